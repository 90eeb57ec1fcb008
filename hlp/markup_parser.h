#pragma once
// The help file's view of a topic body: the body model (body/body.h) as paragraphs of formatted pieces.
// Only what the help file shows is kept: pictures and tables are left out, and control words the reader
// does not know are skipped; each gives a warning. A hotspot's target drops its blanks, the look prefix
// "%" or "*" and its window suffix.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::hlp {

enum Attribute : std::uint8_t {
    Bold = 1, Italic = 2, Underline = 4, Strikeout = 8, DoubleUnderline = 0x10, SmallCaps = 0x20,
};

struct CharFormat {
    int font = 0;    // N of "\fN"
    int size = 20;   // half-points
    int colour = 0;  // N of "\cfN"
    std::uint8_t attributes = 0;
    bool operator==(const CharFormat&) const = default;
};

struct Tab {
    int position = 0; // twips
    int kind = 0;     // 0 left, 1 right, 2 centre
};

struct ParaFormat {
    enum Align { Left, Centre, Right } align = Left;
    int leftIndent = 0, rightIndent = 0, firstIndent = 0, spaceBefore = 0, spaceAfter = 0; // twips
    std::uint8_t border = 0; // the help file's border bits: 1 box, 2 top, 4 left, 8 bottom, 0x10 right
    std::vector<Tab> tabs;
};

struct Piece {
    enum Kind { Text, LineBreak, TabStop } kind = Text;
    std::string text;
    CharFormat format;
    int hotspot = -1; // index into the paragraph's hotspots
};

struct Hotspot {
    bool popup = false;
    std::string target; // the topic ID, window suffix dropped
};

struct Paragraph {
    ParaFormat format;
    std::vector<Piece> pieces;
    std::vector<Hotspot> hotspots;
};

struct ParsedText {
    std::vector<Paragraph> paragraphs;
    std::vector<std::string> warnings; // code-page bytes
};

// `rtf` is the text the RTF topic file would hold (line-break marks and list tokens already expanded).
// Character formatting belongs to its group; paragraph formatting lasts until "\pard", so a list item's
// indents hold for the paragraph that ends after its group.
ParsedText parseMarkup(std::string_view rtf);

// A topic body as the help file shows it: the RTF topic file's body text, read in the font that file starts
// its topics with.
ParsedText parseBody(std::string_view body);
// The non-scrolling heading line of a topic, as the RTF topic file writes it.
ParsedText parseHeading(std::string_view heading);

} // namespace kavrin::hlp
