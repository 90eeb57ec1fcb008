#pragma once
// What the fuzz targets share: a failed check aborts, so the fuzzer keeps the input that broke it.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#define FUZZ_CHECK(condition)                                                                                     \
    do {                                                                                                          \
        if (!(condition)) {                                                                                       \
            std::fprintf(stderr, "check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__);                  \
            std::abort();                                                                                         \
        }                                                                                                         \
    } while (false)

namespace kavrin::fuzz {

inline std::string_view bytes(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// Splits the input at its first NUL into two parts, so one input can drive two readers.
inline std::pair<std::string_view, std::string_view> twoParts(std::string_view input)
{
    const std::size_t nul = input.find('\0');
    if (nul == std::string_view::npos)
        return {input, {}};
    return {input.substr(0, nul), input.substr(nul + 1)};
}

// Splits the input at its first count - 1 NULs into count parts (the last keeps any further NULs); parts the
// input lacks are empty.
inline std::vector<std::string_view> parts(std::string_view input, std::size_t count)
{
    std::vector<std::string_view> out;
    while (out.size() + 1 < count) {
        const auto [head, tail] = twoParts(input);
        out.push_back(head);
        input = tail;
    }
    out.push_back(input);
    return out;
}

} // namespace kavrin::fuzz
