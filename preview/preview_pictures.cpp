/*
 * Finds a picture file by name in a list of folders and reads it into a `QImage`. Ordinary formats
 * go straight to Qt; the hotspot formats are parsed here, their pixels unpacked and wrapped in a
 * bitmap file built in memory, which Qt then reads. A failure at any step ends in an empty name or
 * a null image.
 */
#include "preview/preview_pictures.h"

#include "hlp/hlp_bytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <string>

namespace kavrin {

using hlp::put16;
using hlp::put32;

namespace {


// Stops once `most` bytes are out, so a hostile stream cannot grow past what the picture needs.
std::string lz77Unpack(std::string_view in, std::size_t most)
{
    std::string out;
    std::size_t at = 0;
    while (at < in.size() && out.size() < most) {
        // Each flag byte governs up to eight items, lowest bit first: a clear bit is one literal
        // byte, a set bit a two-byte copy from earlier output.
        const unsigned flags = static_cast<unsigned char>(in[at++]);
        for (int bit = 0; bit < 8 && at < in.size() && out.size() < most; ++bit) {
            if (!(flags & (1u << bit))) {
                out += in[at++];
                continue;
            }
            if (at + 2 > in.size())
                return out;
            const unsigned code = static_cast<unsigned char>(in[at]) | (static_cast<unsigned char>(in[at + 1]) << 8);
            at += 2;
            // Bytes 01 20 make the code 0x2001: length 2 + 3 = 5, distance 1 + 1 = 2. After "ab"
            // that appends "ababa".
            const std::size_t length = (code >> 12) + 3, distance = (code & 0xFFF) + 1;
            if (distance > out.size())
                return out;
            // One byte at a time, since a copy longer than its distance reads bytes it has just
            // written. It may pass `most` by up to 17 bytes.
            for (std::size_t i = 0; i < length; ++i)
                out += out[out.size() - distance];
        }
    }
    return out;
}

// A count byte with its high bit set: that many bytes as they stand; else the next byte that many times.
std::string rleUnpack(std::string_view in, std::size_t most)
{
    std::string out;
    std::size_t at = 0;
    while (at < in.size() && out.size() < most) {
        const unsigned n = static_cast<unsigned char>(in[at++]);
        if (n & 0x80) {
            // 0x83 copies the next three bytes, or as many as are left; 0x05 repeats the next byte
            // five times.
            const std::size_t count = std::min<std::size_t>(n & 0x7F, in.size() - at);
            out.append(in.substr(at, count));
            at += count;
        } else if (at < in.size()) {
            out.append(n, in[at++]);
        }
    }
    return out;
}

// 64 MiB, the limit for the finished pixels and for the intermediate stream of doubly packed ones.
constexpr std::size_t mostPixelBytes = 64u << 20;

} // namespace

QImage hotspotPictureImage(std::string_view bytes)
{
    hlp::ByteReader file{bytes};
    const std::uint32_t magic = file.u16(), count = file.u16();
    if (file.bad || (magic != 0x506C && magic != 0x706C) || count == 0)
        return {};
    const std::uint32_t start = file.u32();
    if (file.bad || start >= bytes.size())
        return {};
    // Offsets inside the picture count from its own start, so the reader gets a view that begins
    // there.
    hlp::ByteReader p{bytes.substr(start)};
    const std::uint32_t type = p.u8(), packing = p.u8();
    if (type != 6 || packing > 3)
        return {};
    // Unused fields are still read, because each read moves on to the next field.
    p.culong(); // dots per inch across and down
    p.culong();
    const std::uint32_t planes = p.cushort(), bits = p.cushort();
    const std::uint32_t width = p.culong(), height = p.culong(), coloursUsed = p.culong();
    p.culong(); // important colours
    const std::uint32_t dataSize = p.culong();
    p.culong(); // hotspot size
    const std::uint32_t dataAt = p.u32();
    p.u32(); // hotspot offset
    if (p.bad || planes != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 24) || width == 0 || height == 0)
        return {};
    // A count of zero means the full palette: 4 bits give 16 colours. 24-bit pixels have no
    // palette.
    const std::uint32_t colours = bits <= 8 ? (coloursUsed ? coloursUsed : 1u << bits) : 0;
    const std::size_t paletteAt = p.at;
    // Rows are padded to four bytes: 10 pixels of 4 bits are 40 bits, which take 8 bytes.
    const std::uint64_t stride = (std::uint64_t(width) * bits + 31) / 32 * 4;
    if (colours > 256 || paletteAt + std::size_t(colours) * 4 > p.s.size() || std::uint64_t(dataAt) + dataSize > p.s.size() ||
        stride * height > mostPixelBytes)
        return {};
    const std::size_t pixelBytes = std::size_t(stride * height);
    std::string pixels(p.s.substr(dataAt, dataSize));
    // Packing 3 is undone in two passes, LZ77 and then runs. The size between them is not known
    // beforehand, so the first pass gets the general limit.
    if (packing == 2 || packing == 3)
        pixels = lz77Unpack(pixels, packing == 2 ? pixelBytes : mostPixelBytes);
    if (packing == 1 || packing == 3)
        pixels = rleUnpack(pixels, pixelBytes);
    // Short data is filled with zeros and surplus cut, so the pixels match the sizes written into
    // the headers below.
    pixels.resize(pixelBytes, '\0');

    // Handed to Qt's own bitmap reader as the bitmap file it stands for.
    std::string bmp = "BM";
    // File header, info header and four bytes a colour: 16 colours put the pixels at 118.
    const std::uint32_t headerSize = 14 + 40 + colours * 4;
    put32(bmp, std::uint32_t(headerSize + pixelBytes));
    put32(bmp, 0);
    put32(bmp, headerSize);
    put32(bmp, 40);
    put32(bmp, width);
    put32(bmp, height);
    put16(bmp, 1);
    put16(bmp, bits);
    put32(bmp, 0);
    put32(bmp, std::uint32_t(pixelBytes));
    put32(bmp, 3780); // 96 dots per inch
    put32(bmp, 3780);
    put32(bmp, colours);
    put32(bmp, 0);
    bmp.append(p.s.substr(paletteAt, std::size_t(colours) * 4));
    bmp += pixels;
    QImage image;
    image.loadFromData(reinterpret_cast<const uchar*>(bmp.data()), int(bmp.size()), "BMP");
    return image;
}

QString findPictureFile(const QString& name, const QStringList& folders)
{
    if (name.isEmpty())
        return {};
    // Each folder is tried for the exact name and then for another letter case before the next
    // one, so folder order outranks an exact match.
    for (const QString& folder : folders) {
        if (folder.isEmpty())
            continue;
        const QDir dir(folder);
        const QString exact = dir.filePath(name);
        if (QFileInfo(exact).isFile())
            return exact;
        // Only a bare name is looked for in another letter case.
        if (name.contains('/') || name.contains('\\'))
            continue;
        for (const QString& entry : dir.entryList(QDir::Files))
            if (entry.compare(name, Qt::CaseInsensitive) == 0)
                return dir.filePath(entry);
    }
    return {};
}

QImage readPreviewPicture(const QString& file)
{
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix == "shg" || suffix == "mrb") {
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        // At most 128 MiB is read; a picture whose data lies beyond that fails the bounds check
        // and comes back null.
        const QByteArray bytes = f.read(qint64(mostPixelBytes) * 2);
        return hotspotPictureImage(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }
    return QImage(file);
}

} // namespace kavrin
