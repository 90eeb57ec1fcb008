/*
 * Turns bitmaps and metafiles into one-picture |bmN files for a help file, then stores them and
 * writes the commands that show them. readPictureFile picks a reader by the leading bytes;
 * readPackedBitmap and readDeviceBitmap first rebuild a bitmap file in memory so that readBitmap
 * does the checking and conversion for all three. Metafiles have their own reader, and a
 * ready-made hotspot picture is checked and kept byte for byte. Each reader returns either a
 * picture or the problem that stopped it. HelpFileWriter stores the picture and hands back its
 * index, which must exist before a command can show it.
 */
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
    // The lowest bit tells a reader the length: 96 becomes 192 in two bytes, 0x8000 becomes
    // 0x10001 in four. Doubling leaves 31 bits for the value, so callers must stay at or below
    // 0x7FFFFFFF.
    if (v < 0x8000)
        put16(out, v * 2);
    else
        put32(out, v * 2 + 1);
}

// substr stops at the end of the data, so input shorter than the magic compares unequal instead of
// failing.
bool startsWith(std::string_view bytes, std::string_view magic) { return bytes.substr(0, magic.size()) == magic; }

unsigned dotsPerInch(std::int64_t perMetre)
{
    // A missing, negative or absurd resolution falls back to 96.
    if (perMetre <= 0 || perMetre > 1000000)
        return 96;
    // A metre is 1/0.0254 inches, so 3780 dots per metre give 96.012, rounded to 96.
    return unsigned(std::lround(double(perMetre) * 0.0254));
}

PictureRead refused(PictureProblem problem) { return {std::nullopt, problem}; }

// The resolution that shows `pixels` at `goal` twips scaled by `scale` percent; 0 when no goal is given.
unsigned goalDotsPerInch(std::uint64_t pixels, int goal, int scale)
{
    if (goal <= 0 || scale <= 0 || pixels == 0)
        return 0;
    // 1440 twips make an inch. 200 pixels at a goal of 1440 twips and 50 percent fill half an
    // inch, hence 400. The clamp below keeps a real result from becoming 0, which callers take as
    // "no goal".
    const double dpi = double(pixels) * 1440.0 * 100.0 / (double(goal) * double(scale));
    return unsigned(std::lround(std::clamp(dpi, 1.0, 65535.0)));
}

// Packs `data` with LZ77 when that makes it smaller; returns whether it did.
bool packSmaller(std::string& data)
{
    std::string packed = lz77Compress(data);
    // A tie counts as no gain, so the data stays unpacked and the caller must write packedNone.
    if (packed.size() >= data.size())
        return false;
    data = std::move(packed);
    return true;
}

// A one-picture |bmN file around the picture's record `head` (its offsets relative to the record), then
// `tail` (palette and data).
HelpPicture onePicture(const std::string& head, const std::string& tail)
{
    HelpPicture picture;
    // Written low byte first this is "lP", the magic readPictureFile looks for. A count of 1
    // follows, then the offset 8, which is the size of these three fields, so the record starts
    // right behind them.
    put16(picture.bytes, 0x506C);
    put16(picture.bytes, 1);
    put32(picture.bytes, 8);
    picture.bytes += head;
    picture.bytes += tail;
    return picture;
}

// A Windows bitmap: the file header, a core (12-byte) or info (40 bytes or more) header, the palette, the rows.
PictureRead readBitmap(std::string_view file, const PictureSize& goal = {})
{
    Reader r{file};
    // Skips the magic, file size and reserved fields. Reads are not checked one by one; r.bad is
    // tested once after the header, before the values are relied on.
    r.at = 10;
    const std::uint32_t bitsAt = r.u32();
    const std::uint32_t headerSize = r.u32();
    std::int64_t width = 0, height = 0;
    unsigned planes = 0, bits = 0, compression = 0, paletteEntry = 4;
    std::uint32_t coloursUsed = 0;
    std::int64_t xPerMetre = 0, yPerMetre = 0;
    // The core header has 16-bit unsigned sizes, no compression or resolution fields, and palette
    // entries of three bytes instead of four.
    if (headerSize == 12) {
        width = r.u16();
        height = r.u16();
        planes = r.u16();
        bits = r.u16();
        paletteEntry = 3;
    } else if (headerSize >= 40) {
        // The casts through a signed 32-bit type keep a negative height negative, which marks rows
        // stored top down.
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
    // Run-length compression is reported before the depth. Other compression values wait until
    // after the depth test, so a 32-bit bitmap with compression 3 is refused for its depth.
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
        // Zero colours used means a full palette, 16 entries at 4 bits. At 24 bits the count stays
        // 0 and a palette in the file is not copied.
        colours = coloursUsed ? coloursUsed : 1u << bits;
        if (colours > (1u << bits))
            return refused(PictureProblem::Damaged);
    }
    const bool topDown = height < 0;
    // The height is held in 64 bits, so negating even the lowest 32-bit value is defined; it gives
    // 0x80000000 rows, which the limit below refuses.
    const std::uint64_t rows = std::uint64_t(topDown ? -height : height);
    // Rows are padded to whole 4-byte units: 9 pixels at 24 bits are 216 bits, which round up to 7
    // units or 28 bytes.
    const std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
    // The two side limits keep both numbers within putCulong's 31 bits and stop stride * rows from
    // wrapping in 64 bits before it is compared.
    if (rows > 0x7FFFFFFF || std::uint64_t(width) > 0x7FFFFFFF || stride * rows > maxPictureBytes)
        return refused(PictureProblem::TooLarge);
    const std::size_t paletteAt = 14 + std::size_t(headerSize);
    const std::size_t paletteEnd = paletteAt + std::size_t(colours) * paletteEntry;
    const std::size_t pixelBytes = std::size_t(stride * rows);
    // The substr calls below depend on this test: a start past the end of the file would throw,
    // and a short tail would give fewer bytes than the header promises.
    if (paletteEnd > file.size() || bitsAt < paletteAt || std::size_t(bitsAt) + pixelBytes > file.size())
        return refused(PictureProblem::Damaged);

    std::string palette;
    // Each entry is written as four bytes with a zero last, whether the source had three or four,
    // because the record has a single palette layout.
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
    // Packing replaces the pixels, so it must come before the head, which records both the packing
    // code and the final data size. The palette stays unpacked.
    const bool usePacked = packSmaller(pixels);
    const std::string& data = pixels;
    const unsigned xGoal = goalDotsPerInch(std::uint64_t(width), goal.goalWidth, goal.scaleX);
    const unsigned yGoal = goalDotsPerInch(rows, goal.goalHeight, goal.scaleY);

    std::string head;
    put8(head, pictureDib);
    put8(head, usePacked ? packedLz77 : packedNone);
    // A goal size wins over the file's own resolution, separately for each direction.
    putCulong(head, xGoal ? xGoal : dotsPerInch(xPerMetre));
    putCulong(head, yGoal ? yGoal : dotsPerInch(yPerMetre));
    putCushort(head, 1);
    putCushort(head, bits);
    putCulong(head, std::uint32_t(width));
    putCulong(head, std::uint32_t(rows));
    putCulong(head, colours);
    putCulong(head, 0); // important colours: 1 would ask the viewer for a transparent background
    putCulong(head, std::uint32_t(data.size()));
    putCulong(head, 0); // no hotspots
    // Offsets count from the start of the record. The 8 covers the two offset fields still to be
    // written, so this must be worked out before either is appended.
    const std::size_t dataAt = head.size() + 8 + palette.size();
    put32(head, std::uint32_t(dataAt));
    put32(head, 0);
    return {onePicture(head, palette + data), PictureProblem::None};
}

// A hotspot picture: `u16 magic, u16 count, u32 offsets[count]`, then each picture's record. Only its
// structure is checked; the first picture is the one the viewer shows, so its hotspots are the ones counted.
PictureRead readHotspotPicture(std::string_view file)
{
    Reader r{file};
    r.at = 2;
    const unsigned count = r.u16();
    // Tests that the whole offset table fits before any entry is read. One bad picture later in
    // the loop refuses the whole file.
    if (count == 0 || 4 + std::size_t(count) * 4 > file.size())
        return refused(PictureProblem::Damaged);
    unsigned hotspots = 0;
    for (unsigned i = 0; i < count; ++i) {
        r.at = 4 + std::size_t(i) * 4;
        const std::uint32_t start = r.u32();
        if (start >= file.size())
            return refused(PictureProblem::Damaged);
        // Starts the reader at the record, so the offsets inside it, which count from there, can
        // be used directly and p.s.size() is what remains of the file.
        Reader p{file.substr(start)};
        const unsigned type = p.u8(), packing = p.u8();
        // Codes this code never writes itself are accepted too, since the data is copied without
        // being unpacked.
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
        // The sums are made in 64 bits, so a huge offset plus a size cannot wrap round and pass. A
        // hotspot offset matters only when the hotspot size is not zero.
        if (p.bad || std::uint64_t(dataAt) + dataSize > p.s.size() ||
            (hotspotSize && (hotspotAt == 0 || std::uint64_t(hotspotAt) + hotspotSize > p.s.size())))
            return refused(PictureProblem::Damaged);
        // The count sits behind one leading byte, so three bytes are needed to hold it; the test
        // above has placed them inside the file.
        if (i == 0 && hotspotSize >= 3) {
            p.at = hotspotAt + 1;
            hotspots = p.u16();
        }
    }
    return {HelpPicture{std::string(file), hotspots}, PictureProblem::None};
}

// A bitmap file's 14-byte header before `rest` (the info header, palette and rows), the rows at `bitsAt`.
std::string bitmapFile(std::string_view rest, std::uint32_t bitsAt)
{
    std::string file = "BM";
    // The file size includes this 14-byte header: 2 for the magic and three fields of 4. bitsAt
    // must likewise count from the start of the file, not of `rest`.
    put32(file, std::uint32_t(14 + rest.size()));
    put32(file, 0);
    put32(file, bitsAt);
    file += rest;
    return file;
}

constexpr std::uint32_t placeableKey = 0x9AC6CDD7;
constexpr std::size_t placeableSize = 22, metaHeaderSize = 18;
constexpr unsigned isotropic = 7, anisotropic = 8, pictureMetafile = 8;

// A metafile extent from the goal size, in the mapping mode's units; 0 when no goal is given.
std::int64_t goalExtent(int goal, int scale, bool metric)
{
    if (goal <= 0 || scale <= 0)
        return 0;
    const double twips = double(goal) * double(scale) / 100.0;
    // The metric unit is a hundredth of a millimetre, 2540 to the inch. A goal of 1440 twips at 50
    // percent is 720 twips: 1270 when metric, 48 otherwise.
    return std::llround(metric ? twips * 2540.0 / 1440.0 : twips / 15.0);
}

} // namespace

PictureRead readPackedBitmap(std::string_view dib, const PictureSize& size)
{
    // The data lacks a file header and so does not say where its rows begin. That place is worked
    // out from the header size and palette, then handed to readBitmap in a file header.
    Reader r{dib};
    const std::uint32_t headerSize = r.u32();
    std::uint64_t colours = 0, entry = 4;
    if (headerSize == 12) {
        // Jumps to the bit count, at byte 10 of a core header and byte 14 of an info header; the
        // colours used are at byte 32 of the latter.
        r.at = 10;
        const unsigned bits = r.u16();
        colours = bits <= 8 ? 1u << bits : 0;
        entry = 3;
    } else if (headerSize >= 40) {
        r.at = 14;
        const unsigned bits = r.u16();
        r.at = 32;
        const std::uint32_t used = r.u32();
        // A stated count is used at 24 bits as well, because such a palette still takes up space
        // before the rows.
        colours = used ? used : bits <= 8 ? 1u << bits : 0;
    } else {
        return refused(PictureProblem::Damaged);
    }
    // For a 40-byte header at 4 bits this is 14 + 40 + 16 * 4 = 118. The 64-bit sum cannot wrap
    // even for the largest colour count.
    const std::uint64_t bitsAt = 14 + std::uint64_t(headerSize) + colours * entry;
    if (r.bad || bitsAt > 14 + dib.size())
        return refused(PictureProblem::Damaged);
    return readBitmap(bitmapFile(dib, std::uint32_t(bitsAt)), size);
}

PictureRead readDeviceBitmap(std::string_view bits, const PictureSize& size, int widthBytes, int bitsPerPixel,
                             int planes)
{
    if (planes > 1 || (bitsPerPixel != 1 && bitsPerPixel != 24))
        return refused(PictureProblem::ColourDepth);
    const std::int64_t width = size.width, height = size.height;
    if (width <= 0 || height <= 0 || widthBytes <= 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return refused(PictureProblem::Damaged);
    // rowBytes is what the pixels need, stride what a bitmap file row takes, and widthBytes the
    // spacing in the source. 10 pixels at 24 bits need 30 bytes and have a stride of 32.
    const std::uint64_t rowBytes = (std::uint64_t(width) * unsigned(bitsPerPixel) + 7) / 8;
    const std::uint64_t stride = (std::uint64_t(width) * unsigned(bitsPerPixel) + 31) / 32 * 4;
    if (stride * std::uint64_t(height) > maxPictureBytes)
        return refused(PictureProblem::TooLarge);
    // A source row may be longer than its pixels but not shorter, and all rows must be there,
    // since the loop below cuts them out by position.
    if (std::uint64_t(widthBytes) < rowBytes || std::uint64_t(widthBytes) * std::uint64_t(height) > bits.size())
        return refused(PictureProblem::Damaged);

    std::string info;
    put32(info, 40);
    put32(info, std::uint32_t(width));
    // readBitmap sees the negative height and turns the rows round, so they can be copied here in
    // source order.
    put32(info, std::uint32_t(-height)); // top down, as a device bitmap's rows run
    put16(info, 1);
    put16(info, unsigned(bitsPerPixel));
    for (int i = 0; i < 6; ++i) // no compression, image size, resolution, colours
        put32(info, 0);
    // A device bitmap brings no palette, so 0 becomes black and 1 white. The zero colour count
    // above makes readBitmap expect exactly these two entries.
    if (bitsPerPixel == 1) {
        put32(info, 0x000000);
        put32(info, 0xFFFFFF);
    }
    // Taken after the palette and before the rows are appended: 62 at 1 bit, 54 at 24 bits.
    const std::uint32_t bitsAt = std::uint32_t(14 + info.size());
    for (std::int64_t row = 0; row < height; ++row) {
        const std::size_t at = std::size_t(row) * std::size_t(widthBytes);
        // Copies only the bytes that hold pixels, drops the source's own padding and fills up to
        // the stride with zeros.
        info += bits.substr(at, std::size_t(rowBytes));
        info.append(std::size_t(stride - rowBytes), '\0');
    }
    return readBitmap(bitmapFile(info, bitsAt), size);
}

PictureRead readMetafile(std::string_view wmf, int mappingMode, const PictureSize& size)
{
    std::int64_t placedWidth = 0, placedHeight = 0; // of a placeable header, in hundredths of a millimetre
    Reader r{wmf};
    if (r.u32() == placeableKey) {
        // Skips the key and a 16-bit field to reach the bounds. The full length must be tested
        // before remove_prefix, which is undefined past the end.
        r.at = 6;
        const std::int16_t left = std::int16_t(r.u16()), top = std::int16_t(r.u16());
        const std::int16_t right = std::int16_t(r.u16()), bottom = std::int16_t(r.u16());
        const unsigned inch = r.u16();
        if (r.bad || wmf.size() < placeableSize)
            return refused(PictureProblem::Damaged);
        // The bounds are in units of `inch` to the inch: a width of 2880 at 1440 gives 5080. Zero
        // would divide by zero, so the placed size then stays 0 and is ignored later.
        if (inch) {
            placedWidth = std::abs(right - left) * 2540ll / inch;
            placedHeight = std::abs(bottom - top) * 2540ll / inch;
        }
        wmf.remove_prefix(placeableSize);
    }
    Reader h{wmf};
    const unsigned type = h.u16(), headerWords = h.u16(), version = h.u16();
    // The header gives the size in 16-bit words. Anything after that size is dropped when the data
    // is copied.
    const std::uint64_t bytes = std::uint64_t(h.u32()) * 2;
    if (h.bad || (type != 1 && type != 2) || headerWords != metaHeaderSize / 2 ||
        (version != 0x100 && version != 0x300) || bytes < metaHeaderSize || bytes > wmf.size())
        return refused(PictureProblem::Damaged);
    if (bytes > maxPictureBytes)
        return refused(PictureProblem::TooLarge);

    // A mode outside 1 to 8 is treated as anisotropic.
    const unsigned mode = mappingMode > 0 && mappingMode <= int(anisotropic) ? unsigned(mappingMode) : anisotropic;
    const bool metric = mode == isotropic || mode == anisotropic;
    std::int64_t xExt = goalExtent(size.goalWidth, size.scaleX, metric);
    std::int64_t yExt = goalExtent(size.goalHeight, size.scaleY, metric);
    // A goal counts only if both directions have one; otherwise both are replaced. The placeable
    // header's size is in metric units, so it serves only the metric modes, and size.width and
    // size.height are the last resort.
    if (xExt <= 0 || yExt <= 0) {
        xExt = metric && placedWidth > 0 ? placedWidth : size.width;
        yExt = metric && placedHeight > 0 ? placedHeight : size.height;
    }
    if (xExt <= 0 || yExt <= 0)
        return refused(PictureProblem::NoSize);

    std::string data(wmf.substr(0, std::size_t(bytes)));
    const bool usePacked = packSmaller(data);
    std::string head;
    put8(head, pictureMetafile);
    put8(head, usePacked ? packedLz77 : packedNone);
    putCushort(head, mode);
    // Caps the extent at 0xFFFF so that a larger one does not wrap to a small 16-bit number.
    put16(head, unsigned(std::min<std::int64_t>(xExt, 0xFFFF)));
    put16(head, unsigned(std::min<std::int64_t>(yExt, 0xFFFF)));
    putCulong(head, std::uint32_t(bytes));
    putCulong(head, std::uint32_t(data.size()));
    putCulong(head, 0); // no hotspots
    // With no palette, the data follows directly after the two 4-byte offsets, and head.size() is
    // read before the first is appended.
    put32(head, std::uint32_t(head.size() + 8));
    put32(head, 0);
    return {onePicture(head, data), PictureProblem::None};
}

PictureRead readPictureFile(std::string_view bytes)
{
    if (startsWith(bytes, "BM"))
        return readBitmap(bytes);
    if (startsWith(bytes, "lP") || startsWith(bytes, "lp"))
        return readHotspotPicture(bytes);
    // Known picture kinds get a more exact refusal than unknown data. The last magic is
    // placeableKey as stored in a file, so a placeable metafile given as a picture file is refused
    // here; readMetafile is reached only by a direct call.
    if (startsWith(bytes, "GIF8") || startsWith(bytes, "\xFF\xD8\xFF") || startsWith(bytes, "\x89PNG") ||
        startsWith(bytes, "\xD7\xCD\xC6\x9A"))
        return refused(PictureProblem::UnsupportedKind);
    return refused(PictureProblem::NotAPicture);
}

std::string pictureProblemText(const std::string& name, PictureProblem problem)
{
    // None gives an empty text, as does a value without a case.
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
    case PictureProblem::NoSize: return msg::pictureNotHeld(name, msg::pictureNoSize);
    }
    return {};
}

} // namespace kavrin::hlp

// The writer's side: the |bmN files and the commands that show them.
#include "hlp/hlp_format.h"

namespace kavrin::hlp {

PictureAdded HelpFileWriter::addPictureFile(std::string_view bytes)
{
    // addPicture tests this again; testing here first avoids reading and packing a picture that
    // cannot be stored.
    if (pictures_.size() >= maxPictures)
        return {std::nullopt, PictureProblem::TooMany};
    return addPicture(readPictureFile(bytes));
}

PictureAdded HelpFileWriter::addPicture(PictureRead read)
{
    // The writer changes only after all three tests pass, so a refused picture uses up neither a
    // number nor any of the total size.
    if (pictures_.size() >= maxPictures)
        return {std::nullopt, PictureProblem::TooMany};
    if (!read.picture)
        return {std::nullopt, read.problem};
    if (pictureBytes_ + read.picture->bytes.size() > maxPicturesTotal)
        return {std::nullopt, PictureProblem::NoRoom};
    // The size must be added before the move below, which leaves the picture's bytes unspecified.
    pictureBytes_ += read.picture->bytes.size();
    pictures_.push_back(std::move(*read.picture));
    return {pictures_.size() - 1, PictureProblem::None};
}

// 0x86..0x88, the kind (3, or 0x22 with hotspots), the size of what follows the hotspot count, the count,
// then "by number" (0) and the picture's number.
void HelpFileWriter::addPicture(PictureNumber picture, PictureAlign align)
{
    // An unknown number writes nothing at all.
    if (picture >= pictures_.size())
        return;
    // The capped count is used for the room, the command and the running total alike, so the three
    // agree.
    const unsigned hotspots = std::min(pictures_[picture].hotspots, 0x3FFFu);
    room(16 + hotspots);
    std::string bytes(1, char(0x86 + int(align)));
    put8(bytes, hotspots ? 0x22 : 0x03);
    // The 4 covers the two 16-bit fields at the end, the zero and the picture number.
    putCslong(bytes, 4);
    if (hotspots)
        putCushort(bytes, hotspots);
    put16(bytes, 0);
    // The number is written in 16 bits, so maxPictures must not exceed 0x10000.
    put16(bytes, unsigned(picture));
    command(bytes);
    hotspots_ += hotspots;
}

} // namespace kavrin::hlp
