#pragma once
// The toolbar's font face, font size and colour lists. Inserted numbers are positions in these lists, and
// the RTF header's font and colour tables follow them in order.
#include <array>
#include <string_view>

namespace kavrin {

inline constexpr std::array<std::string_view, 11> fontFaces = {
    "Tms Rmn", "Symbol", "Helv", "Courier", "MS Sans Serif", "Helvitica",
    "Arial", "Arial Super", "MS Serif", "Times", "Times New Roman",
};
inline constexpr int defaultFontFace = 6; // "Arial"

inline constexpr std::array<std::string_view, 5> fontSizes = {"10", "12", "14", "16", "18"};

struct NamedColour {
    std::string_view name;
    int red, green, blue;
};
inline constexpr std::array<NamedColour, 16> colours = {{
    {"Black", 0, 0, 0},       {"Maroon", 128, 0, 0},   {"Green", 0, 128, 0},     {"Olive", 128, 128, 0},
    {"Navy", 0, 0, 128},      {"Purple", 128, 0, 128}, {"Teal", 0, 128, 128},    {"Gray", 128, 128, 128},
    {"Silver", 192, 192, 192}, {"Red", 255, 0, 0},     {"Lime", 0, 255, 0},      {"Yellow", 255, 255, 0},
    {"Blue", 0, 0, 255},      {"Fuchsia", 255, 0, 255}, {"Aqua", 0, 255, 255},   {"White", 255, 255, 255},
}};

} // namespace kavrin
