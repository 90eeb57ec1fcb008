#pragma once
// What the parts of the help file writer share inside the library: the paragraph info bytes of a record.
#include "hlp/hlp_format.h"

#include <string>

namespace kavrin::hlp {

std::string paragraphInfoBytes(const ParagraphFormat& format);

} // namespace kavrin::hlp
