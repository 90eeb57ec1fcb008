#pragma once
// The help file's LZ77: groups of one flag byte and up to eight items, a set bit (from the low bit up) being
// a 16-bit code of length 3..18 and distance 1..4096, a clear bit one literal byte.
#include <string>
#include <string_view>

namespace kavrin::hlp {

std::string lz77Compress(std::string_view data);

} // namespace kavrin::hlp
