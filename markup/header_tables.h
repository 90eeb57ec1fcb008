#pragma once
// The font and colour tables of the RTF header file, as the body model reads them: the markup's "\\fN" and
// "\\cfN" name their entries. A header without a font table gets the toolbar's font list, one without a colour
// table its colour list, so the markup commands' numbers always mean what the toolbar showed.
#include "body/body.h"

#include <string_view>
#include <vector>

namespace kavrin {

struct HeaderTables {
    std::vector<body::Font> fonts;
    std::vector<body::Colour> colours; // position N is "\\cfN"; an empty entry is black
    int defaultFont = 0;               // "\\deffN"

    explicit HeaderTables(std::string_view header);

    const body::Font* font(int number) const;
    body::Colour colour(int index) const;
};

} // namespace kavrin
