#pragma once
// The body model: a topic's help-compiler RTF (its body or heading, and in the same terms a whole RTF topic
// file) read once into plain parts that the check and every writer walk. Nothing here reads RTF again.
// Standard C++ only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::body {

// Where a piece stands in its source. For a stored body or any topic-file field: the topic file's line of
// the field and the 0-based byte of the field text (a list token or line-break mark counts from its first
// byte). For RTF text as it stands: the line counted from the first line given and the byte within it.
struct Position {
    std::size_t line = 0;
    std::size_t column = 0;
    bool operator==(const Position&) const = default;
};

struct CharFormat {
    int font = 0;    // N of "\fN"
    int size = 20;   // half-points
    int colour = 0;  // N of "\cfN"
    bool bold = false, italic = false, underline = false, doubleUnderline = false, strike = false,
         smallCaps = false, hidden = false;
    bool operator==(const CharFormat&) const = default;
};

struct Tab {
    enum Kind { Left, Right, Centre } kind = Left;
    int position = 0; // twips
    bool operator==(const Tab&) const = default;
};

// Border bits, as the help file keeps them.
enum Border : std::uint8_t { BoxBorder = 1, TopBorder = 2, LeftBorder = 4, BottomBorder = 8, RightBorder = 0x10 };

struct ParaFormat {
    enum Align { Left, Centre, Right, Justify } align = Left;
    int leftIndent = 0, rightIndent = 0, firstIndent = 0; // twips
    int spaceBefore = 0, spaceAfter = 0, lineSpacing = 0; // twips
    std::uint8_t borders = 0;
    bool keepWithNext = false; // "\keepn": in a topic, the non-scrolling region
    bool keepTogether = false; // "\keep"
    bool inTable = false;      // "\intbl"
    std::vector<Tab> tabs;     // in position order, one per position; at most 1,024
};

// The list tokens of a stored body and the paragraph they turn into (the RTF topic file's formatting words,
// a bullet or the author's number, then a tab).
enum class ListItem { None, Bullet, Number };

struct Run {
    enum Kind { Text, LineBreak, Tab, Picture, PageBreak } kind = Text;
    std::string text;     // Text: the characters, escapes resolved, in the code page
    CharFormat format;
    int hotspot = -1;     // index into Body::hotspots when the run is a hotspot's visible part
    int picture = -1;     // Picture: index into Body::pictures
    Position at;          // of its first character
};

struct Paragraph {
    ParaFormat format; // as it stood at the paragraph's end
    ListItem list = ListItem::None;
    std::vector<Run> runs;
    int table = -1, row = -1, cell = -1; // the cell it lies in, when "\intbl" held
    bool ended = true; // false: the text ended before a paragraph mark
    Position at;
};

// Hidden text after a run of jump or popup text makes that run a hotspot: "{\uldb text}{\v ID}",
// "{\uldb text\v ID}", "{\ul text}{\v ID}", strikeout for double underline, nested groups either side.
// Hidden text after nothing that could be a hotspot is a target with no visible text (Hidden).
struct Hotspot {
    enum Kind { Jump, Popup, Macro, Hidden } kind = Jump;
    bool popup = false;      // a Macro or Hidden: whether its text was single-underlined
    std::string text;        // the visible text, pictures left out
    std::string target;      // the topic ID (no blanks around it), or the macro after "!"
    bool otherFile = false;  // an "@" named another help file
    std::string file;        // after "@"
    std::string window;      // after ">"
    std::string hidden;      // the hidden text as it was read
    bool noColour = false;   // "%" before the target
    bool noUnderline = false; // "*" before the target
    Position textAt;         // of the first visible run (the target's position for Hidden)
    Position targetAt;       // of the target's first character after blanks and "%"/"*"; the end when empty
    int paragraph = -1;      // of its visible text; -1 when hidden text stood outside any paragraph
    bool closed = true;      // false: the hidden text ran to the end of the text, its group never closed
};

// "\{bmc name\}" (character), "bml" (left), "bmr" (right) and the other "bm" words of the help compiler.
struct Picture {
    enum Placement { Character, Left, Right, Other } placement = Character;
    std::string command;  // "bmc" as written
    std::string name;     // the file, blanks around it removed; empty unless a blank follows the command
    bool named = false;   // the command was followed by a blank (the form "\{bmc name\}")
    std::string text;     // everything between "\{" and "\}"
    int hotspot = -1;
    Position at;          // of the backslash of "\{"
};

struct Table {
    struct Row {
        std::vector<int> cellRight; // "\cellxN" of the row's definition, twips
        int gap = 0;                // "\trgaphN": the space between a cell's edge and its text, twips
        std::size_t cells = 0;      // "\cell" ends counted in the row
    };
    std::vector<Row> rows;
    Position at; // of its first table word
};

// "${\footnote $ Title}": the footnotes of an RTF topic file. `mark` is the character just before the group
// (it stays in the text around it; a reader of topics takes it out).
struct Footnote {
    char mark = 0;
    std::string text;
    Position at;
    int paragraph = -1;        // the paragraph its mark lies in, or the next one to open when it has no mark
    int run = -1;              // the run holding its mark; -1 when no text stood before the group
    std::size_t markIndex = 0; // the mark's byte within that run's text
};

struct Diagnostic {
    enum Kind { UnknownWord, UnknownSymbol, StrayClose, UnclosedGroup } kind = UnknownWord;
    std::string word; // the word or symbol without its backslash
    Position at;      // of the backslash or the brace
};

// The font and colour tables of an RTF file's header: "\fN" and "\cfN" name their entries.
struct Font {
    int number = 0;   // N of "\fN"
    std::string face; // "Arial", blanks around it removed
    int family = 0;   // 0 any, 1 modern, 2 roman, 3 swiss, 4 script, 5 decorative
    int charset = -1; // N of "\fcharsetN"; -1 when the entry names none
};
struct Colour {
    int red = 0, green = 0, blue = 0; // an empty entry is black
};

struct Body {
    std::vector<Paragraph> paragraphs;
    std::vector<Hotspot> hotspots;
    std::vector<Picture> pictures;
    std::vector<Table> tables;
    std::vector<Footnote> footnotes;
    std::vector<Font> fonts;     // of the first font table
    std::vector<Colour> colours; // of the first colour table
    int defaultFont = 0;         // "\deffN"
    int codePage = 0;            // "\ansicpgN" of the header; 0 when there is none
    // In reading order, unclosed groups last and outermost first (of the first 4,096 levels). At most 100,000,
    // but the first stray "}" and the outermost unclosed "{" are always there.
    std::vector<Diagnostic> diagnostics;
};

// A stored body read as the RTF topic file writes it: each "~" a "\par" and a line end, "\S3" and "\S5" the
// list items' formatting. Positions are on `line`, columns count bytes of the stored text.
Body readBody(std::string_view storedBody, std::size_t line = 1);

// What a stored body links to and shows as pictures, and how its braces stand, by the same reader in the same
// pass without the paragraphs: `hotspots`, `pictures` and `diagnostics` as readBody gives them, apart from a
// hotspot's `text` (empty) and a picture's `hotspot` (-1); the rest of the Body stays empty. For the topic
// check, which reads every body of a file.
Body scanBody(std::string_view storedBody, std::size_t line = 1);

// RTF text as it stands: a heading, a title or keywords as they go into the RTF topic file, or a whole file
// (its topics are the parts between page breaks, their footnotes among `footnotes`). Positions count lines
// from `line`, except with `oneLine`, where every byte counts on `line` (a topic-file field).
Body readRtf(std::string_view rtf, std::size_t line = 1, bool oneLine = false);
// The same into `body`, which is replaced whole; the room of what it held (its lists, the runs and their texts)
// is used again, for a reader of many texts in a row.
void readRtf(Body& body, std::string_view rtf, std::size_t line = 1, bool oneLine = false);

// A whole RTF file as word processors write it. As readRtf, and besides: the words they add for their own
// use are known and change nothing (styles, revision ids, list and page tables, layout); "{\*\footnote}"
// and "{\*\shppict}" are read, "\nonshppict" skipped; a field shows its result; "\binN" data is passed
// over; "\uN" is its byte in `codePage` (1252 when 0; a symbol font's character its low byte), else its fallback
// characters show; "\page" and
// "\pagebb" end the paragraph with a page break; an embedded "{\pict}" is a picture run where it stands;
// and a group's end restores the paragraph formatting it began with, as word processors read it.
Body readDocumentRtf(std::string_view rtf, std::size_t line = 1, int codePage = 0);

// The characters a reader sees in the text, as the help compiler reads a footnote: escapes resolved, control
// words, groups and hidden text gone, paragraphs joined by a blank.
std::string shownText(std::string_view rtf);
// Whether the text holds a brace or a backslash: without one, RTF is the text as it stands.
bool holdsMarkup(std::string_view text);

} // namespace kavrin::body
