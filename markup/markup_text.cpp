#include "markup/markup_text.h"

#include <array>
#include <cstddef>

namespace kavrin {

namespace {

// In the order of Mark. Back 1 leaves the caret before the closing "}", back 5 before the closing "\pard"
// (for the borders the start of its line), back 6 at the start of " \cell".
constexpr std::array<MarkupEntry, 31> entries = {{
    {"{\\b %s}", 1, true},                       // Bold
    {"{\\i %s}", 1, true},                       // Italic
    {"{\\ul %s}", 1, true},                      // Underline
    {"{%s}", 1, true},                           // Format: an empty group
    {"{\\scaps %s}", 0, true},                   // SmallCaps
    {"{\\S3 %s}", 1, true},                      // Bullet: a token the RTF writer expands
    {"{\\S5 %n.\\tab %s}", 1, true},             // Numbered: the same
    {"\\f%n", 0, true},                          // FontFace
    {"\\fs%n ", 0, true},                        // FontSize
    {"\\cf%n ", 0, true},                        // FontColour
    {"\\line ", 0, true},                        // LineBreak
    {"\\pard ", 0, false},                       // ParaDefault
    {"\\box \\pard", 5, false},                  // Box
    {"\\brdrb\r\n\\pard", 5, false},             // BorderBottom
    {"\\brdrl\r\n\\pard", 5, false},             // BorderLeft
    {"\\brdrr\r\n\\pard", 5, false},             // BorderRight
    {"\\brdrt\r\n\\pard", 5, false},             // BorderTop
    {"\\brdrbar\r\n\\pard", 5, false},           // BarLeft
    {"\\ql \\pard", 5, false},                   // AlignLeft
    {"\\qc \\pard", 5, false},                   // Centre
    {"\\qr \\pard", 5, false},                   // AlignRight
    {"\\qj \\pard", 5, false},                   // Justify
    {"\\li1440", 0, true},                       // IndentLeft
    {"\\ri1440", 0, true},                       // IndentRight
    {">windowname", 0, true},                    // WindowSuffix
    {">main", 0, true},                          // MainWindowSuffix
    {"\\{bmc %s\\}", 0, true},                   // PictureCharacter: literal braces around a file name
    {"\\{bml %s\\}", 0, true},                   // PictureLeft
    {"\\{bmr %s\\}", 0, true},                   // PictureRight
    {" \\cell", 6, true},                        // CellEnd
    {" \\row\r\n", 0, true},                     // RowEnd
}};

} // namespace

const MarkupEntry& markupEntry(Mark mark) { return entries.at(static_cast<std::size_t>(mark)); }

Insertion buildMarkup(Mark mark, std::string_view slot, long long number)
{
    const MarkupEntry& entry = markupEntry(mark);
    std::string text;
    // Filled piece by piece, so that a "%" in the slot itself stays as it is.
    const std::string_view t = entry.text;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i] == '%' && i + 1 < t.size() && (t[i + 1] == 's' || t[i + 1] == 'n')) {
            if (t[i + 1] == 's')
                text += slot;
            else
                text += std::to_string(number);
            ++i;
        } else {
            text += t[i];
        }
    }
    return {std::move(text), entry.back, entry.focus};
}

} // namespace kavrin
