/*
 * Rebuilds the first picture of a hotspot picture file as a .bmp in memory. One Reader finds where
 * the picture's record starts; a second one, over the bytes from there on, reads its fields in
 * their stored order. The pixels are then copied or unpacked and written after fresh headers and
 * the palette. Reading past the end sets a flag that stays set, so a run of fields is read first
 * and checked once.
 */
#include "html/hotspot_bitmap.h"

#include <cstdint>

namespace kavrin {

namespace {

struct Reader {
    std::string_view s;
    std::size_t at = 0;
    bool bad = false;
    unsigned u8()
    {
        if (at >= s.size()) {
            bad = true;
            return 0;
        }
        return static_cast<unsigned char>(s[at++]);
    }
    // The low byte is read in its own statement because the operands of | have no fixed order of
    // evaluation.
    unsigned u16() { const unsigned low = u8(); return low | u8() << 8; }
    std::uint32_t u32() { const std::uint32_t low = u16(); return low | std::uint32_t(u16()) << 16; }
    // The picture records' compressed numbers: the low bit says whether the short or the long form follows.
    unsigned cushort()
    {
        // Peeks without consuming, as the flag bit is part of the number: byte 0x0A gives 5, bytes
        // 0x01 0x02 give 0x0201 >> 1 = 256.
        if (at < s.size() && (static_cast<unsigned char>(s[at]) & 1))
            return u16() >> 1;
        return u8() >> 1;
    }
    std::uint32_t culong()
    {
        if (at < s.size() && (static_cast<unsigned char>(s[at]) & 1))
            return u32() >> 1;
        return u16() >> 1;
    }
};

void put16(std::string& out, unsigned v)
{
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}
void put32(std::string& out, std::uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// The help file's LZ77: a flag byte, then eight items, a set bit a 16-bit code of distance and length.
std::optional<std::string> unpacked(std::string_view in, std::size_t most)
{
    std::string out;
    std::size_t i = 0;
    while (i < in.size()) {
        const unsigned flags = static_cast<unsigned char>(in[i++]);
        for (int bit = 0; bit < 8 && i < in.size(); ++bit) {
            if (flags & (1u << bit)) {
                if (i + 1 >= in.size())
                    return std::nullopt;
                const unsigned code = static_cast<unsigned char>(in[i]) | static_cast<unsigned char>(in[i + 1]) << 8;
                i += 2;
                // Code 0x2003 means distance 4, length 5.
                const std::size_t distance = (code & 0x0FFF) + 1, length = (code >> 12) + 3;
                if (distance > out.size())
                    return std::nullopt;
                // Copied byte by byte because a match may overlap its own output: distance 1
                // repeats the last byte.
                for (std::size_t k = 0; k < length; ++k)
                    out += out[out.size() - distance];
            } else {
                out += in[i++];
            }
            if (out.size() > most)
                return std::nullopt;
        }
    }
    return out;
}

} // namespace

std::optional<std::string> hotspotPictureBitmap(std::string_view file)
{
    Reader r{file};
    r.at = 2;
    if (r.u16() == 0)
        return std::nullopt;
    const std::uint32_t start = r.u32();
    if (r.bad || start >= file.size())
        return std::nullopt;
    Reader p{file.substr(start)};
    const unsigned type = p.u8(), packing = p.u8();
    if (type != 6 || (packing != 0 && packing != 2)) // a device-independent bitmap, plain or LZ77-packed
        return std::nullopt;
    const std::uint32_t xDpi = p.culong(), yDpi = p.culong();
    const unsigned planes = p.cushort(), bits = p.cushort();
    const std::uint32_t width = p.culong(), height = p.culong(), colours = p.culong(), important = p.culong();
    const std::uint32_t dataSize = p.culong();
    p.culong(); // hotspots' size
    const std::uint32_t dataAt = p.u32();
    p.u32();
    // The size limits keep the arithmetic below within 32 bits: 0x8000 square at 24 bits is
    // 3221225472 bytes.
    if (p.bad || planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 24) || width == 0 || height == 0 ||
        width > 0x8000 || height > 0x8000)
        return std::nullopt;
    // A colour count of 0 stands for the full palette, 16 entries at 4 bits.
    const std::uint32_t paletteSize = bits <= 8 ? (colours ? colours : 1u << bits) : 0;
    // Summed in 64 bits so that a huge offset cannot wrap round and pass.
    if (paletteSize > 256 || p.at + std::size_t(paletteSize) * 4 > p.s.size() ||
        std::uint64_t(dataAt) + dataSize > p.s.size())
        return std::nullopt;
    const std::string_view palette = p.s.substr(p.at, std::size_t(paletteSize) * 4);
    // Rows are padded to four bytes: 10 pixels at 4 bits take 8 bytes.
    const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
    const std::size_t pixelBytes = stride * height;
    std::string pixels;
    if (packing == 2) {
        std::optional<std::string> data = unpacked(p.s.substr(dataAt, dataSize), pixelBytes);
        if (!data)
            return std::nullopt;
        pixels = std::move(*data);
    } else {
        pixels = std::string(p.s.substr(dataAt, dataSize));
    }
    if (pixels.size() < pixelBytes)
        return std::nullopt;
    // Only plain data can be longer here, since unpacking fails once it passes this size.
    pixels.resize(pixelBytes);

    std::string out = "BM";
    const std::uint32_t offBits = 14 + 40 + std::uint32_t(palette.size());
    put32(out, offBits + std::uint32_t(pixelBytes));
    put32(out, 0);
    put32(out, offBits);
    put32(out, 40);
    put32(out, width);
    put32(out, height);
    put16(out, 1);
    put16(out, bits);
    put32(out, 0); // no compression
    put32(out, std::uint32_t(pixelBytes));
    put32(out, std::uint32_t(xDpi * 10000 / 254)); // dots per metre
    put32(out, std::uint32_t(yDpi * 10000 / 254));
    put32(out, paletteSize);
    // Zero tells a bitmap reader that all colours matter.
    put32(out, important > paletteSize ? 0 : important);
    out += palette;
    out += pixels;
    return out;
}

} // namespace kavrin
