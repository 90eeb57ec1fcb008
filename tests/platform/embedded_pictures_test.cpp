// Pictures embedded in RTF topic files, built by kavrinc hlp PROJECT.hpj: PNG and JPEG decoded into bitmaps,
// what cannot be read a warning on its line, and the viewer drawing the result.
#include "body/rtf_document.h"
#include "platform/files.h"
#include "support/hlp_read_back.h"
#include "support/hlp_reader.h"
#include "support/run_kavrinc.h"
#include "support/test_files.h"
#include "support/wine_help_viewer.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using namespace kavrin;
using test::put;

namespace {

class EmbeddedPictures : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Builds a project of the one RTF file; the help file read back, empty when none was written.
    test::HlpFile build(const std::string& rtf, test::Outcome& run)
    {
        put(path("pictures.rtf"), rtf);
        put(path("pictures.hpj"), "[OPTIONS]\nTITLE=Embedded Pictures\n[FILES]\npictures.rtf\n");
        run = test::kavrinc({"hlp", "pictures.hpj"}, {dir.path()});
        if (!QFile::exists(path("pictures.hlp")))
            return {};
        return test::readBack(readWholeFile(path("pictures.hlp")));
    }

    QTemporaryDir dir;
};

std::string fixture(const char* name) { return readWholeFile(QString(KAVRIN_TEST_DATA "/rtf/") + name); }

std::string hexOf(const QByteArray& bytes) { return bytes.toHex().toStdString(); }

// Blue, green, red of the pixel at (x, y) counted from the top, in a 24-bit picture's bottom-up rows.
std::string pixelAt(const test::HlpPicture& picture, unsigned x, unsigned y)
{
    const std::size_t stride = (picture.width * 24 + 31) / 32 * 4;
    return picture.pixels.substr((picture.height - 1 - y) * stride + x * 3, 3);
}

} // namespace

// The PNG of the fixture (its metafile alternative left aside) is a 24-bit bitmap of its pixels; what was
// transparent shows the page's white, what was half transparent is mixed with it.
TEST_F(EmbeddedPictures, APngBecomesABitmapOnWhite)
{
    test::Outcome run;
    const test::HlpFile file = build(fixture("pict_png.rtf"), run);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    ASSERT_EQ(file.pictures.size(), 1u);
    const test::HlpPicture& png = file.pictures.at(0);
    EXPECT_EQ(png.type, 6u);
    EXPECT_EQ(png.bits, 24u);
    EXPECT_EQ(png.width, 40u);
    EXPECT_EQ(png.height, 30u);
    EXPECT_EQ(png.xDpi, 96u); // 40 pixels in 600 twips
    EXPECT_EQ(pixelAt(png, 0, 0), "\xFF\xFF\xFF");
    EXPECT_EQ(pixelAt(png, 1, 0), "\xFF\x7F\x7F");
    EXPECT_EQ(pixelAt(png, 39, 29), "\x63\xC8\x01");
}

// The word processors' own files: the PNG of LibreOffice's and AbiWord's documents with footnotes, and the
// JPEG and PNG of their conversions of a web page (LibreOffice adds a metafile alternative to each), go in.
TEST_F(EmbeddedPictures, TheWordProcessorsPicturesGoIn)
{
    const struct {
        const char* file;
        std::vector<std::pair<unsigned, unsigned>> sizes;
    } cases[] = {
        {"libreoffice.rtf", {{4, 3}}},
        {"abiword.rtf", {{4, 3}}},
        {"libreoffice_pictures.rtf", {{20, 10}, {12, 8}}},
        {"abiword_pictures.rtf", {{20, 10}, {12, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        test::Outcome run;
        const test::HlpFile file = build(fixture(c.file), run);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err.find("embedded"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("picture left out"), std::string::npos) << run.err;
        std::vector<std::pair<unsigned, unsigned>> sizes;
        for (const auto& [number, picture] : file.pictures) {
            EXPECT_EQ(picture.type, 6u);
            sizes.push_back({picture.width, picture.height});
        }
        EXPECT_EQ(sizes, c.sizes);
    }
}

// A JPEG is decoded too (its colours near, as JPEG keeps them); a PNG or JPEG that cannot be read, and one
// whose header claims more pixels than a help file's bitmap takes, is a warning on its line, read no further.
TEST_F(EmbeddedPictures, AJpegIsReadAndWhatCannotBeIsAWarningOnItsLine)
{
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(qRgb(0x20, 0x90, 0xE0));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG", 95));
    QByteArray png;
    QBuffer pngBuffer(&png);
    pngBuffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&pngBuffer, "PNG"));
    // The signature and a header claiming 100,000 pixels square, with its checksum, and nothing after.
    const std::string huge = "89504e470d0a1a0a0000000d49484452000186a0000186a0080200000027309c9f";

    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\n\\pard #{\\footnote # one}${\\footnote $ One}\n";
    rtf += "A {\\pict\\jpegblip\\picw16\\pich8 " + hexOf(jpeg) + "}\\par\n";
    rtf += "B {\\pict\\pngblip " + hexOf(png.left(png.size() / 2)) + "}\\par\n";
    rtf += "C {\\pict\\jpegblip 0102030405}\\par\n";
    rtf += "D {\\pict\\pngblip " + huge + "}\\par\n}";
    test::Outcome run;
    const test::HlpFile file = build(rtf, run);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err,
              "pictures.rtf:4: warning: The embedded PNG picture cannot go into the help file: its data cannot be "
              "read as one\n"
              "pictures.rtf:5: warning: The embedded JPEG picture cannot go into the help file: its data cannot be "
              "read as one\n"
              "pictures.rtf:6: warning: The embedded PNG picture cannot go into the help file: it has more than 64 MB "
              "of pixels\n");
    ASSERT_EQ(file.pictures.size(), 1u);
    const test::HlpPicture& picture = file.pictures.at(0);
    EXPECT_EQ(picture.width, 16u);
    EXPECT_EQ(picture.height, 8u);
    const std::string pixel = pixelAt(picture, 7, 3);
    ASSERT_EQ(pixel.size(), 3u);
    const int expected[] = {0xE0, 0x90, 0x20};
    for (int i = 0; i < 3; ++i)
        EXPECT_LE(std::abs(int(static_cast<unsigned char>(pixel[std::size_t(i)])) - expected[i]), 8) << i;
    ASSERT_EQ(file.topics.size(), 1u);
    EXPECT_EQ(file.topics[0].text(), "A \n\nB \n\nC \n\nD ");
}

// Wine's help viewer draws the embedded PNG's pixels.
TEST_F(EmbeddedPictures, WinesHelpViewerDrawsTheEmbeddedPng)
{
    if (const std::string tool = test::missingViewerTool(); !tool.empty())
        GTEST_SKIP() << "needs " << tool;
    test::Outcome run;
    build(fixture("pict_png.rtf"), run);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto drawn = [](const std::map<std::uint32_t, long>& counts) {
        const auto green = counts.find(0x01C863);
        return green != counts.end() && green->second >= 40 * 30 - 2;
    };
    const test::ViewerShot shot = test::shootWinesHelpViewer(path("pictures.hlp"), "Embedded Pictures", path("shot.png"),
                                                             "kavrin-wine-prefix-embedded", drawn);
    EXPECT_EQ(shot.exitCode, 0) << shot.said;
    EXPECT_TRUE(drawn(test::colourCounts(path("shot.png"))));
}
