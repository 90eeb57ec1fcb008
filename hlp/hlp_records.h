#pragma once
// What the parts of the help file writer share inside the library: the paragraph info bytes of a record, and
// when a list kept in order as it grows is worth ordering again.
#include "hlp/hlp_format.h"

#include <algorithm>
#include <cstddef>
#include <string>

namespace kavrin::hlp {

std::string paragraphInfoBytes(const ParagraphFormat& format);

// Of `count` items the first `sorted` are in order: the rest are sorted and merged in once they are many, so
// that ordering them all when the last has come costs little.
inline bool worthOrdering(std::size_t count, std::size_t sorted)
{
    return count - sorted >= std::max<std::size_t>(4096, sorted / 4);
}

} // namespace kavrin::hlp
