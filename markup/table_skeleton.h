#pragma once
// The table command's pure part: reading the author's answers as integers, and the table skeleton.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kavrin {

// A 32-bit signed integer as the input boxes' answers are read: leading blanks, an optional "+" or "-", then
// decimal digits, or hexadecimal digits after "$", "x", "X", "0x" or "0X". Nothing else may follow, and the
// value must fit the range; otherwise there is no integer.
std::optional<std::int32_t> readInteger(std::string_view text);

inline constexpr int tableWidth = 4320; // twips: three inches

// The skeleton: the column definitions, then per row "\intbl" and a placeholder cell per column, each on a
// line of its own, then " \pard" and a line end. A count of 0 or less gives no columns (or no rows); a column
// count of 0 leaves the column step undefined, which is why tableFits refuses it.
std::string tableSkeleton(std::int32_t columns, std::int32_t rows);
// Its length, worked out without building it; the largest value when it would not even fit that.
std::uint64_t tableSkeletonSize(std::int32_t columns, std::int32_t rows);

// Bounds that keep a mistyped count from freezing the program or eating its memory.
inline constexpr std::int64_t maxTableCells = 100000;
inline constexpr std::uint64_t maxTableBytes = 4u << 20;
// Whether the skeleton stays within those bounds. A column count of 0 never does.
bool tableFits(std::int32_t columns, std::int32_t rows);

} // namespace kavrin
