#include "hlp/hlp_pictures.h"

#include "hlp/hlp_bytes.h"
#include "hlp/lz77.h"
#include "platform/messages.h"

#include <algorithm>
#include <cmath>

namespace kavrin::hlp {

namespace {

constexpr unsigned pictureDib = 6;
constexpr unsigned packedNone = 0, packedLz77 = 2;

using Reader = ByteReader;

// The compressed unsigned long of picture headers: below 0x8000 two bytes, else four.
void putCulong(std::string& out, std::uint32_t v)
{
    if (v < 0x8000)
        put16(out, v * 2);
    else
        put32(out, v * 2 + 1);
}

bool startsWith(std::string_view bytes, std::string_view magic) { return bytes.substr(0, magic.size()) == magic; }

unsigned dotsPerInch(std::int64_t perMetre)
{
    if (perMetre <= 0 || perMetre > 1000000)
        return 96;
    return unsigned(std::lround(double(perMetre) * 0.0254));
}

PictureRead refused(PictureProblem problem) { return {std::nullopt, problem}; }

// A Windows bitmap: the file header, a core (12-byte) or info (40 bytes or more) header, the palette, the rows.
PictureRead readBitmap(std::string_view file)
{
    Reader r{file};
    r.at = 10;
    const std::uint32_t bitsAt = r.u32();
    const std::uint32_t headerSize = r.u32();
    std::int64_t width = 0, height = 0;
    unsigned planes = 0, bits = 0, compression = 0, paletteEntry = 4;
    std::uint32_t coloursUsed = 0;
    std::int64_t xPerMetre = 0, yPerMetre = 0;
    if (headerSize == 12) {
        width = r.u16();
        height = r.u16();
        planes = r.u16();
        bits = r.u16();
        paletteEntry = 3;
    } else if (headerSize >= 40) {
        width = std::int32_t(r.u32());
        height = std::int32_t(r.u32());
        planes = r.u16();
        bits = r.u16();
        compression = r.u32();
        r.u32(); // image size, often 0
        xPerMetre = std::int32_t(r.u32());
        yPerMetre = std::int32_t(r.u32());
        coloursUsed = r.u32();
    } else {
        return refused(PictureProblem::Damaged);
    }
    if (r.bad)
        return refused(PictureProblem::Damaged);
    if (compression == 1 || compression == 2)
        return refused(PictureProblem::Compressed);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24)
        return refused(PictureProblem::ColourDepth);
    if (compression != 0)
        return refused(PictureProblem::Compressed);
    if (planes != 1 || width <= 0 || height == 0)
        return refused(PictureProblem::Damaged);

    std::uint32_t colours = 0;
    if (bits <= 8) {
        colours = coloursUsed ? coloursUsed : 1u << bits;
        if (colours > (1u << bits))
            return refused(PictureProblem::Damaged);
    }
    const bool topDown = height < 0;
    const std::uint64_t rows = std::uint64_t(topDown ? -height : height);
    const std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
    if (rows > 0x7FFFFFFF || std::uint64_t(width) > 0x7FFFFFFF || stride * rows > maxPictureBytes)
        return refused(PictureProblem::TooLarge);
    const std::size_t paletteAt = 14 + std::size_t(headerSize);
    const std::size_t paletteEnd = paletteAt + std::size_t(colours) * paletteEntry;
    const std::size_t pixelBytes = std::size_t(stride * rows);
    if (paletteEnd > file.size() || bitsAt < paletteAt || std::size_t(bitsAt) + pixelBytes > file.size())
        return refused(PictureProblem::Damaged);

    std::string palette;
    for (std::uint32_t i = 0; i < colours; ++i) {
        palette += file.substr(paletteAt + i * paletteEntry, 3); // blue, green, red
        palette += '\0';
    }
    std::string pixels;
    pixels.reserve(pixelBytes);
    if (topDown) { // the help file's rows run bottom up, as in most bitmaps
        for (std::uint64_t row = rows; row-- > 0;)
            pixels += file.substr(bitsAt + std::size_t(row * stride), std::size_t(stride));
    } else {
        pixels = std::string(file.substr(bitsAt, pixelBytes));
    }
    std::string packed = lz77Compress(pixels);
    const bool usePacked = packed.size() < pixels.size();
    if (!usePacked)
        std::string().swap(packed);
    const std::string& data = usePacked ? packed : pixels;

    std::string head;
    put8(head, pictureDib);
    put8(head, usePacked ? packedLz77 : packedNone);
    putCulong(head, dotsPerInch(xPerMetre));
    putCulong(head, dotsPerInch(yPerMetre));
    putCushort(head, 1);
    putCushort(head, bits);
    putCulong(head, std::uint32_t(width));
    putCulong(head, std::uint32_t(rows));
    putCulong(head, colours);
    putCulong(head, 0); // important colours: 1 would ask the viewer for a transparent background
    putCulong(head, std::uint32_t(data.size()));
    putCulong(head, 0); // no hotspots
    const std::size_t dataAt = head.size() + 8 + palette.size();
    put32(head, std::uint32_t(dataAt));
    put32(head, 0);

    HelpPicture picture;
    put16(picture.bytes, 0x506C);
    put16(picture.bytes, 1);
    put32(picture.bytes, 8);
    picture.bytes += head;
    picture.bytes += palette;
    picture.bytes += data;
    return {std::move(picture), PictureProblem::None};
}

// A hotspot picture: `u16 magic, u16 count, u32 offsets[count]`, then each picture's record. Only its
// structure is checked; the first picture is the one the viewer shows, so its hotspots are the ones counted.
PictureRead readHotspotPicture(std::string_view file)
{
    Reader r{file};
    r.at = 2;
    const unsigned count = r.u16();
    if (count == 0 || 4 + std::size_t(count) * 4 > file.size())
        return refused(PictureProblem::Damaged);
    unsigned hotspots = 0;
    for (unsigned i = 0; i < count; ++i) {
        r.at = 4 + std::size_t(i) * 4;
        const std::uint32_t start = r.u32();
        if (start >= file.size())
            return refused(PictureProblem::Damaged);
        Reader p{file.substr(start)};
        const unsigned type = p.u8(), packing = p.u8();
        if (packing > 3)
            return refused(PictureProblem::Damaged);
        std::uint32_t dataSize = 0, hotspotSize = 0;
        if (type == 5 || type == 6) {
            p.culong(); // dots per inch across and down
            p.culong();
            p.cushort(); // planes, bits a pixel
            p.cushort();
            for (int k = 0; k < 4; ++k) // width, height, colours used, important colours
                p.culong();
            dataSize = p.culong();
            hotspotSize = p.culong();
        } else if (type == 8) {
            p.cushort(); // mapping mode
            p.u16();     // width, height
            p.u16();
            p.culong(); // unpacked size
            dataSize = p.culong();
            hotspotSize = p.culong();
        } else {
            return refused(PictureProblem::Damaged);
        }
        const std::uint32_t dataAt = p.u32(), hotspotAt = p.u32();
        if (p.bad || std::uint64_t(dataAt) + dataSize > p.s.size() ||
            (hotspotSize && (hotspotAt == 0 || std::uint64_t(hotspotAt) + hotspotSize > p.s.size())))
            return refused(PictureProblem::Damaged);
        if (i == 0 && hotspotSize >= 3) {
            p.at = hotspotAt + 1;
            hotspots = p.u16();
        }
    }
    return {HelpPicture{std::string(file), hotspots}, PictureProblem::None};
}

} // namespace

PictureRead readPictureFile(std::string_view bytes)
{
    if (startsWith(bytes, "BM"))
        return readBitmap(bytes);
    if (startsWith(bytes, "lP") || startsWith(bytes, "lp"))
        return readHotspotPicture(bytes);
    if (startsWith(bytes, "GIF8") || startsWith(bytes, "\xFF\xD8\xFF") || startsWith(bytes, "\x89PNG") ||
        startsWith(bytes, "\xD7\xCD\xC6\x9A"))
        return refused(PictureProblem::UnsupportedKind);
    return refused(PictureProblem::NotAPicture);
}

std::string pictureProblemText(const std::string& name, PictureProblem problem)
{
    switch (problem) {
    case PictureProblem::None: return {};
    case PictureProblem::NotAPicture: return msg::pictureNotHeld(name, msg::pictureUnknownKind);
    case PictureProblem::UnsupportedKind: return msg::pictureNotHeld(name, msg::pictureKindNotHeld);
    case PictureProblem::Compressed: return msg::pictureNotHeld(name, msg::pictureCompressed);
    case PictureProblem::ColourDepth: return msg::pictureNotHeld(name, msg::pictureColourDepth);
    case PictureProblem::Damaged: return msg::pictureNotHeld(name, msg::pictureDamaged);
    case PictureProblem::TooLarge: return msg::pictureNotHeld(name, msg::pictureTooLarge);
    case PictureProblem::TooMany: return msg::pictureNotHeld(name, msg::tooManyPictures);
    case PictureProblem::NoRoom: return msg::pictureNotHeld(name, msg::picturesPastFileSize);
    }
    return {};
}

} // namespace kavrin::hlp

// The writer's side: the |bmN files and the commands that show them.
#include "hlp/hlp_format.h"

namespace kavrin::hlp {

PictureAdded HelpFileWriter::addPictureFile(std::string_view bytes)
{
    if (pictures_.size() >= maxPictures)
        return {std::nullopt, PictureProblem::TooMany};
    PictureRead read = readPictureFile(bytes);
    if (!read.picture)
        return {std::nullopt, read.problem};
    if (pictureBytes_ + read.picture->bytes.size() > maxPicturesTotal)
        return {std::nullopt, PictureProblem::NoRoom};
    pictureBytes_ += read.picture->bytes.size();
    pictures_.push_back(std::move(*read.picture));
    return {pictures_.size() - 1, PictureProblem::None};
}

// 0x86..0x88, the kind (3, or 0x22 with hotspots), the size of what follows the hotspot count, the count,
// then "by number" (0) and the picture's number.
void HelpFileWriter::addPicture(PictureNumber picture, PictureAlign align)
{
    if (picture >= pictures_.size())
        return;
    const unsigned hotspots = std::min(pictures_[picture].hotspots, 0x3FFFu);
    room(16 + hotspots);
    std::string bytes(1, char(0x86 + int(align)));
    put8(bytes, hotspots ? 0x22 : 0x03);
    putCslong(bytes, 4);
    if (hotspots)
        putCushort(bytes, hotspots);
    put16(bytes, 0);
    put16(bytes, unsigned(picture));
    command(bytes);
    hotspots_ += hotspots;
}

} // namespace kavrin::hlp
