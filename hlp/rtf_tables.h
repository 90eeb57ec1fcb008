#pragma once
// The font and colour tables of the RTF header file, as the body model reads them. The markup's "\fN" and
// "\cfN" name their entries.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::hlp {

struct FontEntry {
    int number = 0;    // N of "\fN"
    std::string face;  // "Arial"
    int family = 0;    // 0 any, 1 modern, 2 roman, 3 swiss, 4 script, 5 decorative
};

struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

struct RtfTables {
    std::vector<FontEntry> fonts;
    std::vector<Rgb> colours; // position N is "\cfN"; an empty entry is black
    int defaultFont = 0;      // "\deffN"

    const FontEntry* font(int number) const;
    Rgb colour(int index) const;
};

// A header without a font table gets the toolbar's font list, one without a colour table its colour list,
// so the markup commands' numbers always mean what the toolbar showed.
RtfTables readRtfTables(std::string_view header);

} // namespace kavrin::hlp
