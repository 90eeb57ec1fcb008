#include "hlp/picture_decoder.h"

#include "hlp/hlp_bytes.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <limits>

namespace kavrin::hlp {

namespace {

std::uint32_t bigEndian(std::string_view bytes, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

std::uint32_t crc32(std::string_view bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : bytes) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// Whether a PNG's chunks are all there, each with its checksum, up to its end chunk. A damaged one is not
// given to the image reader, whose library would say so on the console.
bool pngWhole(std::string_view bytes)
{
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const std::uint64_t length = bigEndian(bytes, at);
        if (length > bytes.size() - at - 12)
            return false;
        const std::string_view chunk = bytes.substr(at + 4, std::size_t(length) + 4); // its type and data
        if (crc32(chunk) != bigEndian(bytes, at + 8 + std::size_t(length)))
            return false;
        if (chunk.substr(0, 4) == "IEND")
            return true;
        at += 12 + std::size_t(length);
    }
    return false;
}

} // namespace

DecodedPicture decodeEmbeddedPicture(std::string_view bytes, body::EmbeddedPicture::Kind kind)
{
    const char* format = kind == body::EmbeddedPicture::Png ? "png" : kind == body::EmbeddedPicture::Jpeg ? "jpeg" : nullptr;
    if (!format || bytes.size() > std::size_t(std::numeric_limits<int>::max()))
        return {{}, PictureProblem::NotAPicture};
    const auto tooLarge = [](std::uint64_t width, std::uint64_t height) {
        return (width * 24 + 31) / 32 * 4 * height > maxPictureBytes;
    };
    // A PNG's size stands in its first chunk: a picture claiming too many pixels is refused unread.
    if (kind == body::EmbeddedPicture::Png) {
        if (bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR" && tooLarge(bigEndian(bytes, 16), bigEndian(bytes, 20)))
            return {{}, PictureProblem::TooLarge};
        if (!pngWhole(bytes))
            return {{}, PictureProblem::NotAPicture};
    }

    // Qt's image readers say what they find wrong on the console; the author gets the build's own warning.
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    QSize declared;
    QImage image;
    bool large = false, read = false;
    {
        QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, format);
        declared = reader.size();
        const bool sized = declared.isValid() && !declared.isEmpty();
        large = sized && tooLarge(std::uint64_t(declared.width()), std::uint64_t(declared.height()));
        read = sized && !large && reader.read(&image) && !image.isNull() && image.size() == declared;
    } // the reader says its last on closing
    qInstallMessageHandler(before);
    if (large)
        return {{}, PictureProblem::TooLarge};
    if (!read)
        return {{}, PictureProblem::NotAPicture};
    const std::uint64_t stride = (std::uint64_t(declared.width()) * 24 + 31) / 32 * 4;

    // The viewer draws no transparency: what shows through is the page's white.
    image = image.convertToFormat(QImage::Format_ARGB32);

    DecodedPicture out;
    std::string& dib = out.dib;
    const int width = image.width(), height = image.height();
    dib.reserve(40 + std::size_t(stride) * std::size_t(height));
    put32(dib, 40);
    put32(dib, std::uint32_t(width));
    put32(dib, std::uint32_t(height));
    put16(dib, 1);
    put16(dib, 24);
    put32(dib, 0); // no compression
    put32(dib, std::uint32_t(stride * std::uint64_t(height)));
    put32(dib, 3780); // 96 dots an inch, in dots a metre
    put32(dib, 3780);
    put32(dib, 0);
    put32(dib, 0);
    for (int y = height; y-- > 0;) { // bottom up, blue green red
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        const std::size_t start = dib.size();
        for (int x = 0; x < width; ++x) {
            const int alpha = qAlpha(row[x]);
            const auto onWhite = [&](int c) { return char((c * alpha + 255 * (255 - alpha) + 127) / 255); };
            dib.push_back(onWhite(qBlue(row[x])));
            dib.push_back(onWhite(qGreen(row[x])));
            dib.push_back(onWhite(qRed(row[x])));
        }
        dib.append(std::size_t(stride) - (dib.size() - start), '\0');
    }
    return out;
}

} // namespace kavrin::hlp
