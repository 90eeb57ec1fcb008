#pragma once
// Little-endian fields and the compressed integers of the help file's topic records.
#include <cstdint>
#include <string>
#include <string_view>

namespace kavrin::hlp {

inline void put8(std::string& out, unsigned v) { out.push_back(char(v & 0xFF)); }
inline void put16(std::string& out, unsigned v)
{
    put8(out, v);
    put8(out, v >> 8);
}
inline void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
inline void set16(std::string& out, std::size_t at, unsigned v)
{
    out[at] = char(v & 0xFF);
    out[at + 1] = char((v >> 8) & 0xFF);
}
inline unsigned get16(std::string_view in, std::size_t at)
{
    return unsigned(static_cast<unsigned char>(in[at])) | unsigned(static_cast<unsigned char>(in[at + 1])) << 8;
}
inline void set32(std::string& out, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = char((v >> (8 * i)) & 0xFF);
}
inline constexpr std::uint32_t none32 = 0xFFFFFFFFu;

// Values below 128 take one byte, below 32768 two.
inline void putCushort(std::string& out, unsigned v)
{
    if (v < 128)
        put8(out, v * 2);
    else
        put16(out, v * 2 + 1);
}
// Kept inside -16384..16383 by the callers, so only the one- and two-byte forms occur.
inline void putCsshort(std::string& out, int v)
{
    if (v >= -64 && v < 64)
        put8(out, unsigned(v + 64) * 2);
    else
        put16(out, unsigned(v + 16384) * 2 + 1);
}
inline void putCslong(std::string& out, int v) { put16(out, unsigned(v + 16384) * 2); }

// Reads little-endian fields and the picture records' compressed integers; a read past the end marks it.
struct ByteReader {
    std::string_view s;
    std::size_t at = 0;
    bool bad = false;

    std::uint64_t field(std::size_t bytes)
    {
        if (at + bytes > s.size()) {
            bad = true;
            at = s.size();
            return 0;
        }
        std::uint64_t v = 0;
        for (std::size_t i = bytes; i-- > 0;)
            v = (v << 8) | static_cast<unsigned char>(s[at + i]);
        at += bytes;
        return v;
    }
    unsigned u8() { return unsigned(field(1)); }
    unsigned u16() { return unsigned(field(2)); }
    std::uint32_t u32() { return std::uint32_t(field(4)); }
    unsigned cushort() { return (at < s.size() && (s[at] & 1)) ? u16() >> 1 : u8() >> 1; }
    std::uint32_t culong() { return (at < s.size() && (s[at] & 1)) ? u32() >> 1 : u16() >> 1; }
};

} // namespace kavrin::hlp
