#pragma once
// The pictures tests/data/hlp/kitchen_sink.txt names, made here: a 24-bit bitmap in the line, a hotspot
// picture at the left whose one hotspot jumps to the topic "second", a 4-bit bitmap at the right. Each has
// colours of its own, so a screenshot tells them apart.
#include "support/test_pictures.h"

#include <cstdint>
#include <map>
#include <string>

namespace kavrin::test {

inline constexpr std::uint32_t kitchenGreen = 0x01C863, kitchenBlue = 0x0A14E6, kitchenYellow = 0xFFFF00;

inline std::map<std::string, std::string> kitchenSinkPictures()
{
    return {
        {"green.bmp", makeBmp(60, 40, 24, {}, [](int, int) { return kitchenGreen; })},
        {"spots.shg", makeShg(50, 30, [](int, int) { return kitchenBlue; }, {{0xE7, 0, 0, 50, 30, "all", "second"}})},
        {"yellow.bmp", makeBmp(30, 30, 4, {0x000000, kitchenYellow}, [](int x, int) { return std::uint32_t(x / 15); })},
    };
}

} // namespace kavrin::test
