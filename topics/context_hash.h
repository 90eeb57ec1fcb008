#pragma once
// The help compiler's hash of a topic ID (context string): the help file finds topics by this number, so two
// IDs with the same hash cannot both be reached.
#include <cstdint>
#include <string_view>

namespace kavrin {

// h = h * 43 + value(byte) in 32-bit arithmetic: '1'..'9' are 1..9, '0' is 10, '.' is 12, '_' is 13 and the
// letters, either case, 17..42. Other bytes are passed over, as the help viewer does. An empty ID hashes to 1.
std::int32_t contextHash(std::string_view id);

} // namespace kavrin
