/*
 * Copies the font and colour tables that the body reader finds in an RTF header, fills an empty
 * one from the built-in lists, and looks up entries by number.
 */
#include "hlp/rtf_tables.h"

#include "body/body.h"
#include "markup/markup_lists.h"

namespace kavrin::hlp {

const FontEntry* RtfTables::font(int number) const
{
    // Searched by number, as numbers need not follow positions; the first of two equal ones wins.
    for (const FontEntry& entry : fonts)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

Rgb RtfTables::colour(int index) const
{
    if (index < 0 || std::size_t(index) >= colours.size())
        return {};
    return colours[std::size_t(index)];
}

RtfTables readRtfTables(std::string_view header)
{
    const body::Body file = body::readRtf(header);
    RtfTables tables;
    tables.defaultFont = file.defaultFont;
    for (const body::Font& font : file.fonts)
        tables.fonts.push_back({font.number, font.face, font.family});
    for (const body::Colour& colour : file.colours)
        tables.colours.push_back({colour.red, colour.green, colour.blue});
    // Each table falls back separately. Here the position in the list becomes the font's number.
    if (tables.fonts.empty())
        for (std::size_t i = 0; i < fontFaces.size(); ++i)
            tables.fonts.push_back({int(i), std::string(fontFaces[i]), 0});
    if (tables.colours.empty())
        for (const NamedColour& c : colours)
            tables.colours.push_back({c.red, c.green, c.blue});
    return tables;
}

} // namespace kavrin::hlp
