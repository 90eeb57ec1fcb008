#pragma once
// The Windows code pages a help file's text can be in: their upper halves against Unicode. Standard C++ only.
#include <cstdint>

namespace kavrin::body {

// The byte that stands for `codePoint` in `codePage` (ASCII as itself); -1 when it has none there or the
// code page is not one listed here (874 and 1250 to 1258).
int codePageByte(std::uint32_t codePoint, int codePage);

} // namespace kavrin::body
