/*
 * Cuts RTF into words in one forward pass over its bytes, noting where each word stands in the
 * source. Braces and control words change the caller's SpellingScan, characters of the text go
 * through shown(), which builds the current word, and endWord() alone hands a word over. A Scanner
 * serves one text: the open groups and pictures carry on to the next through the state, a
 * half-built word does not. packed() and unpacked() turn that state into an int and back.
 */
#include "check/spelling_words.h"

#include <algorithm>
#include <array>

namespace kavrin {

namespace {

constexpr int depthLimit = 0xFFF; // deeper groups count as this deep: the scan state stays one int

bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// 0x92 is the curly apostrophe of Windows-1252.
bool isApostrophe(unsigned char c) { return c == '\'' || c == 0x92; }

// Words whose group holds text that is not shown: hidden text and the destinations of RTF.
bool startsUnshownGroup(std::string_view word)
{
    static constexpr std::array<std::string_view, 16> words = {
        "footnote", "fonttbl", "colortbl", "stylesheet", "info", "pict", "fldinst", "xe",
        "tc", "bkmkstart", "bkmkend", "object", "header", "footer", "txe", "rxe"};
    return std::find(words.begin(), words.end(), word) != words.end();
}

// Control words that show as a break between words: paragraph and line ends, tabs, table ends, dashes,
// bullets and double quotes.
bool breaksWords(std::string_view word)
{
    // "rquote" is left out because it may be an apostrophe; controlWord() passes it on as a
    // character.
    static constexpr std::array<std::string_view, 14> words = {
        "par", "line", "tab", "cell", "row", "page", "sect", "emdash", "endash", "bullet",
        "ldblquote", "rdblquote", "lquote", "column"};
    return std::find(words.begin(), words.end(), word) != words.end();
}

class Scanner {
public:
    Scanner(std::string_view text, SpellingScan& state) : text_(text), state_(state) {}

    std::vector<SpellingWord> run()
    {
        std::size_t i = 0;
        const std::size_t size = text_.size();
        while (i < size) {
            const unsigned char c = static_cast<unsigned char>(text_[i]);
            if (c == '{') {
                state_.depth = std::min(state_.depth + 1, depthLimit);
                ++i;
            } else if (c == '}') {
                // Tested before the depth drops, so that only the brace of the skipped group
                // itself ends the skipping: with skipFrom 2, a "}" at depth 3 changes nothing and
                // the next one, at depth 2, resets it to -1.
                if (state_.skipFrom >= 0 && state_.skipFrom >= state_.depth)
                    state_.skipFrom = -1;
                // A surplus "}" leaves the depth at 0, so later groups are still counted from
                // there.
                state_.depth = std::max(state_.depth - 1, 0);
                ++i;
            } else if (c == '\\') {
                i = control(i);
            } else if (c == '\r' || c == '\n') {
                ++i; // RTF leaves line ends of its source out
            } else {
                shown(c, i, i + 1);
                ++i;
            }
        }
        endWord();
        return std::move(words_);
    }

private:
    bool showing() const { return state_.skipFrom < 0 && !state_.inPicture; }

    // The control word or symbol at `at` (its backslash); where the text goes on after it.
    std::size_t control(std::size_t at)
    {
        const std::size_t size = text_.size();
        std::size_t i = at + 1;
        // A backslash as the last byte has nothing to escape and is passed over.
        if (i == size)
            return i;
        const unsigned char next = static_cast<unsigned char>(text_[i]);
        if (isAsciiLetter(next)) {
            while (i < size && isAsciiLetter(static_cast<unsigned char>(text_[i])))
                ++i;
            const std::string_view word = text_.substr(at + 1, i - at - 1);
            const std::size_t numberAt = i;
            if (i < size && text_[i] == '-')
                ++i;
            while (i < size && isDigit(static_cast<unsigned char>(text_[i])))
                ++i;
            const std::string_view number = text_.substr(numberAt, i - numberAt);
            // In "He\b llo" this blank must not reach shown(), where it would end the word;
            // skipped here, it leaves "Hello" whole.
            if (i < size && text_[i] == ' ')
                ++i; // the blank that ends a control word is part of it
            controlWord(word, number, at, i);
            return i;
        }
        switch (next) {
        case '\'': {
            // "\'hh": a byte by its hex code
            const auto hex = [](unsigned char h) -> int {
                if (isDigit(h))
                    return h - '0';
                if (h >= 'a' && h <= 'f')
                    return h - 'a' + 10;
                if (h >= 'A' && h <= 'F')
                    return h - 'A' + 10;
                return -1;
            };
            const int high = i + 1 < size ? hex(static_cast<unsigned char>(text_[i + 1])) : -1;
            const int low = i + 2 < size ? hex(static_cast<unsigned char>(text_[i + 2])) : -1;
            if (high >= 0 && low >= 0) {
                // "\'e9" gives 14 * 16 + 9 = 233, one letter from four source bytes, which is why
                // shown() is given both ends of the place.
                shown(static_cast<unsigned char>(high * 16 + low), at, i + 3);
                return i + 3;
            }
            // Without two hex digits only the backslash and the quote are skipped, and what
            // follows is read as ordinary text.
            endWord();
            return i + 1;
        }
        case '{':
            endWord();
            state_.inPicture = true;
            return i + 1;
        case '}':
            endWord();
            state_.inPicture = false;
            return i + 1;
        case '*':
            unshownGroup();
            return i + 1;
        case '-':
            return i + 1; // an optional hyphen: the word goes on
        default:
            endWord(); // "\\", "\~", "\_" and the other symbols stand between words
            return i + 1;
        }
    }

    void controlWord(std::string_view word, std::string_view number, std::size_t at, std::size_t end)
    {
        if (word == "v") {
            if (number == "0") {
                // A "\v0" in a group nested inside the skipped one does not match its depth and
                // brings no text back.
                if (state_.skipFrom == state_.depth)
                    state_.skipFrom = -1;
            } else {
                unshownGroup();
            }
        } else if (startsUnshownGroup(word)) {
            unshownGroup();
        } else if (word == "rquote") {
            // This keeps "don\rquote t" one word; outside a word shown() lets the apostrophe start
            // nothing.
            shown(0x92, at, end);
        } else if (breaksWords(word)) {
            endWord();
        }
    }

    // Hides the rest of the current group without ending the open word, so "He{\v ID}llo" still
    // comes out as "Hello".
    void unshownGroup()
    {
        // The outermost skipped group is kept: a destination nested in it must not move skipFrom
        // deeper, or the text would show again too early.
        if (state_.skipFrom < 0)
            state_.skipFrom = state_.depth;
    }

    // A character a reader may see, standing at [at, end) of the source.
    void shown(unsigned char c, std::size_t at, std::size_t end)
    {
        if (!showing())
            return;
        const bool letter = isCp1252Letter(c);
        // Digits are taken into the word so that endWord() can drop it whole: "MP3" yields
        // nothing, not "MP". An apostrophe counts only inside a word, so an opening quote starts
        // none.
        if (letter || isDigit(c) || (isApostrophe(c) && inWord_)) {
            if (!inWord_) {
                inWord_ = true;
                word_.clear();
                begin_ = at;
                digit_ = false;
            }
            word_ += static_cast<char>(c);
            digit_ = digit_ || isDigit(c);
            if (!isApostrophe(c)) {
                // For "dogs'" word_ grows to 5 bytes while lettersEnd_ stays at 4, and endWord()
                // cuts back to "dogs". A word starts with a letter or digit, so both ends are set
                // before they are read.
                lettersEnd_ = word_.size();
                end_ = end;
            }
        } else {
            endWord();
        }
    }

    void endWord()
    {
        if (!inWord_)
            return;
        inWord_ = false;
        if (digit_)
            return;
        word_.resize(lettersEnd_); // an apostrophe after the word is a closing quote
        words_.push_back({word_, begin_, end_});
    }

    std::string_view text_;
    SpellingScan& state_;
    std::vector<SpellingWord> words_;
    bool inWord_ = false;
    bool digit_ = false;
    std::string word_;
    std::size_t lettersEnd_ = 0;
    std::size_t begin_ = 0, end_ = 0;
};

} // namespace

int SpellingScan::packed() const
{
    // Bits 0 to 11 hold the depth, bits 12 to 24 skipFrom plus one, so that "none" is 0, and bit
    // 25 the picture flag. Depth 2 with skipFrom 1 gives 2 + (2 << 12) = 8194. The clamps keep
    // each value within its own bits.
    return std::clamp(depth, 0, depthLimit) | (std::clamp(skipFrom + 1, 0, depthLimit + 1) << 12) |
           (inPicture ? 1 << 25 : 0);
}

SpellingScan SpellingScan::unpacked(int state)
{
    // packed() never makes a negative number, so one stands for no state yet and the scan starts
    // afresh.
    if (state < 0)
        return {};
    return {state & depthLimit, ((state >> 12) & 0x1FFF) - 1, (state & (1 << 25)) != 0};
}

std::vector<SpellingWord> spellingWords(std::string_view rtf, SpellingScan& state)
{
    return Scanner(rtf, state).run();
}

std::vector<SpellingWord> spellingWords(std::string_view rtf)
{
    // A fresh state for each call, so a group left open in one text does not hide words in the
    // next.
    SpellingScan state;
    return spellingWords(rtf, state);
}

bool isCp1252Letter(unsigned char c)
{
    if (isAsciiLetter(c))
        return true;
    // Below 0xC0 the accented and other letters lie scattered among signs and are listed singly;
    // from 0xC0 on all are letters but the multiplication and division signs, 0xD7 and 0xF7.
    switch (c) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
        return true;
    default:
        return c >= 0xC0 && c != 0xD7 && c != 0xF7;
    }
}

} // namespace kavrin
