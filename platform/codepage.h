#pragma once
// The program's 8-bit code page: Windows-1252, with its five unused bytes mapped to the C1 controls
// U+0081, U+008D, U+008F, U+0090 and U+009D so that every byte survives the trip to Unicode and back.
#include <optional>
#include <string>
#include <string_view>

namespace kavrin {

char32_t cp1252ToUnicode(unsigned char byte);
// The byte for a code point, or nothing when Windows-1252 cannot hold it.
std::optional<unsigned char> unicodeToCp1252(char32_t codePoint);

// For messages and standard error, which speak UTF-8.
std::string cp1252ToUtf8(std::string_view bytes);

} // namespace kavrin
