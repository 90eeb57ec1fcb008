#pragma once
// The picture inside a hotspot picture file (.shg, .mrb), when it is a plain bitmap: the first picture of
// the file as a Windows bitmap file (.bmp) that any image reader takes. Pure: bytes in, bytes out.
#include <optional>
#include <string>
#include <string_view>

namespace kavrin {

// Nothing for a file that is damaged or whose first picture is a metafile or a device-dependent bitmap.
std::optional<std::string> hotspotPictureBitmap(std::string_view file);

} // namespace kavrin
