#pragma once
// Embedded PNG and JPEG pictures, which the help file cannot hold, decoded with Qt's image readers into the
// bitmaps it can. No window system needed.
#include "hlp/hlp_writer.h"

#include <string_view>

namespace kavrin::hlp {

// A 24-bit packed bitmap of the picture, its transparent parts on white. A picture whose declared size is
// past what the help file's bitmaps take is refused before its pixels are read.
DecodedPicture decodeEmbeddedPicture(std::string_view bytes, body::EmbeddedPicture::Kind kind);

} // namespace kavrin::hlp
