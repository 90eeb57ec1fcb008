#pragma once
// The words a spelling check looks at in help-compiler RTF: the letters a reader sees, with where they stand in
// the source. Control words, hidden text ("{\v ID}": link targets), picture commands ("\{bmc name\}"),
// destinations ("{\*\...}", footnotes, font tables) and escaped symbols are not words; a control word or a
// brace inside a word does not split it ("He{\i ll}o" is "Hello"). A word holding a digit is no word to check.
// The scan can go line by line: the state carries open groups and pictures from one line to the next.
// Standard C++ only.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

struct SpellingWord {
    std::string text;       // the letters as the reader sees them, in the code page (escapes resolved)
    std::size_t begin = 0;  // byte of the source where its first letter stands
    std::size_t end = 0;    // one past the source byte of its last letter
};

struct SpellingScan {
    int depth = 0;          // open groups
    int skipFrom = -1;      // the depth of the group whose text is not shown (hidden or a destination); -1 none
    bool inPicture = false; // between "\{" and "\}"

    // As one non-negative int, for a line-by-line scanner that keeps an int per line.
    int packed() const;
    static SpellingScan unpacked(int state);
    bool operator==(const SpellingScan&) const = default;
};

// The words of `rtf` (Windows-1252), scanned from `state`, which is left as it stands after the text. The end
// of the text ends a word, as a line end of the body does.
std::vector<SpellingWord> spellingWords(std::string_view rtf, SpellingScan& state);
std::vector<SpellingWord> spellingWords(std::string_view rtf);

// Whether a byte of Windows-1252 is a letter.
bool isCp1252Letter(unsigned char byte);

} // namespace kavrin
