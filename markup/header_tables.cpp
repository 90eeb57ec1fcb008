/*
 * Reads an RTF header once, at construction, into a font list and a colour list, which the two
 * lookups then search by font number and by position.
 */
#include "markup/header_tables.h"

#include "markup/markup_lists.h"

#include <string>

namespace kavrin {

HeaderTables::HeaderTables(std::string_view header)
{
    body::Body file = body::readRtf(header);
    defaultFont = file.defaultFont;
    fonts = std::move(file.fonts);
    colours = std::move(file.colours);
    if (fonts.empty())
        for (std::size_t i = 0; i < fontFaces.size(); ++i)
            fonts.push_back({int(i), std::string(fontFaces[i]), 0});
    // The member hides the namespace's list of the same name, hence the qualified name.
    if (colours.empty())
        for (const NamedColour& c : kavrin::colours)
            colours.push_back({c.red, c.green, c.blue});
}

const body::Font* HeaderTables::font(int number) const
{
    // Font numbers need not follow positions; the first match wins.
    for (const body::Font& entry : fonts)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

body::Colour HeaderTables::colour(int index) const
{
    return index < 0 || std::size_t(index) >= colours.size() ? body::Colour{} : colours[std::size_t(index)];
}

} // namespace kavrin
