#pragma once
// Small pictures made in the tests: Windows bitmaps of any depth and hotspot pictures, built field by field.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kavrin::test {

inline void le(std::string& out, std::uint64_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// The pixel at (x, y), y counted from the top: a palette index, or 0xRRGGBB at 24 bits.
using PixelAt = std::function<std::uint32_t(int x, int y)>;

// The rows as the help file keeps them: bottom up, each padded to 4 bytes.
inline std::string bitmapRows(int width, int height, unsigned bits, const PixelAt& pixel)
{
    const std::size_t stride = (std::size_t(width) * bits + 31) / 32 * 4;
    std::string rows;
    for (int y = height - 1; y >= 0; --y) {
        std::string row(stride, '\0');
        for (int x = 0; x < width; ++x) {
            const std::uint32_t v = pixel(x, y);
            if (bits % 8 == 0) { // 8 bits and more: whole bytes, low byte first
                for (unsigned k = 0; k < bits / 8; ++k)
                    row[std::size_t(x) * (bits / 8) + k] = char((v >> (8 * k)) & 0xFF);
            } else {
                const std::size_t bit = std::size_t(x) * bits;
                const unsigned shift = 8 - bits - unsigned(bit % 8);
                row[bit / 8] = char(static_cast<unsigned char>(row[bit / 8]) | ((v & ((1u << bits) - 1)) << shift));
            }
        }
        rows += row;
    }
    return rows;
}

// A .bmp with a 40-byte header; `topDown` stores the rows from the top (a negative height).
inline std::string makeBmp(int width, int height, unsigned bits, const std::vector<std::uint32_t>& palette,
                           const PixelAt& pixel, bool topDown = false, std::uint32_t compression = 0)
{
    std::string rows = bitmapRows(width, height, bits, pixel);
    if (topDown) {
        const std::size_t stride = rows.size() / std::size_t(height);
        std::string flipped;
        for (int y = height - 1; y >= 0; --y)
            flipped += rows.substr(std::size_t(y) * stride, stride);
        rows = flipped;
    }
    std::string info;
    le(info, 40, 4);
    le(info, std::uint32_t(width), 4);
    le(info, std::uint32_t(topDown ? -height : height), 4);
    le(info, 1, 2);
    le(info, bits, 2);
    le(info, compression, 4);
    le(info, rows.size(), 4);
    le(info, 3780, 4); // 96 dots an inch
    le(info, 3780, 4);
    le(info, palette.size(), 4);
    le(info, 0, 4);
    for (std::uint32_t colour : palette)
        le(info, colour, 4); // 0x00RRGGBB is blue, green, red, 0 in the file
    std::string file = "BM";
    le(file, 14 + info.size() + rows.size(), 4);
    le(file, 0, 4);
    le(file, 14 + info.size(), 4);
    return file + info + rows;
}

struct TestHotspot {
    std::uint8_t kind = 0xE7; // 0xE7 jump, 0xE6 popup
    int x = 0, y = 0, width = 0, height = 0;
    std::string name, target;
};

// A hotspot picture: one raw 24-bit device-independent bitmap with its hotspots.
inline std::string makeShg(int width, int height, const PixelAt& pixel, const std::vector<TestHotspot>& hotspots)
{
    const std::string rows = bitmapRows(width, height, 24, pixel);
    std::string spots;
    le(spots, 1, 1);
    le(spots, hotspots.size(), 2);
    le(spots, 0, 4); // no macro data
    for (const TestHotspot& h : hotspots) {
        le(spots, h.kind, 1);
        le(spots, 4, 1);
        le(spots, 0, 1);
        le(spots, h.x, 2);
        le(spots, h.y, 2);
        le(spots, h.width, 2);
        le(spots, h.height, 2);
        le(spots, 0, 4);
    }
    for (const TestHotspot& h : hotspots)
        spots += h.name + '\0' + h.target + '\0';
    auto culong = [](std::string& out, std::uint32_t v) {
        if (v < 0x8000)
            le(out, v * 2, 2);
        else
            le(out, v * 2 + 1, 4);
    };
    std::string head;
    le(head, 6, 1);
    le(head, 0, 1);
    culong(head, 96);
    culong(head, 96);
    le(head, 2, 1); // planes 1
    le(head, 48, 1); // 24 bits
    culong(head, std::uint32_t(width));
    culong(head, std::uint32_t(height));
    culong(head, 0);
    culong(head, 0);
    culong(head, std::uint32_t(rows.size()));
    culong(head, std::uint32_t(spots.size()));
    const std::size_t dataAt = head.size() + 8;
    le(head, dataAt, 4);
    le(head, dataAt + rows.size(), 4);
    std::string file;
    le(file, 0x706C, 2);
    le(file, 1, 2);
    le(file, 8, 4);
    return file + head + rows + spots;
}

} // namespace kavrin::test
