/*
 * Folds an ID's bytes into one number, multiplying by 43 and adding each byte's value: "Ab" gives
 * 17 * 43 + 18 = 749.
 */
#include "topics/context_hash.h"

namespace kavrin {

namespace {
int hashValue(unsigned char c)
{
    if (c >= '1' && c <= '9')
        return c - '0';
    if (c == '0')
        return 10;
    if (c == '.')
        return 12;
    if (c == '_')
        return 13;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 17;
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 17;
    return -1;
}
} // namespace

std::int32_t contextHash(std::string_view id)
{
    if (id.empty())
        return 1;
    // Unsigned, because long IDs overflow 32 bits and wrapping is defined for unsigned numbers.
    std::uint32_t hash = 0;
    for (const char c : id)
        if (const int value = hashValue(static_cast<unsigned char>(c)); value >= 0)
            hash = hash * 43u + static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(hash);
}

} // namespace kavrin
