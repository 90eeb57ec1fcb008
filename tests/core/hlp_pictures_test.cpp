// Pictures in the help file: bitmaps turned into |bmN files, hotspot pictures taken as they are, and the
// commands that show them, read back as a viewer reads them.
#include "hlp/hlp_format.h"
#include "hlp/hlp_pictures.h"
#include "support/hlp_read_back.h"
#include "support/test_pictures.h"
#include "topics/context_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavrin;
using namespace kavrin::hlp;
using kavrin::test::readBack;
using test::makeBmp;

namespace {

std::uint32_t pattern(int x, int y) { return std::uint32_t(x * 7 + y * 3); }

std::string paletteBytes(const std::vector<std::uint32_t>& palette)
{
    std::string out;
    for (std::uint32_t colour : palette)
        test::le(out, colour, 4);
    return out;
}

TEST(HlpPictures, BitmapsOfEachDepthKeepTheirPixelsAndPaletteWhicheverWayTheirRowsRun)
{
    struct Case {
        unsigned bits;
        int width, height;
        bool topDown;
    };
    const std::vector<Case> cases = {{1, 13, 5, false}, {1, 9, 4, true},  {4, 7, 3, false},
                                     {8, 5, 6, true},   {24, 3, 4, false}, {24, 6, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits " << c.width << "x" << c.height << (c.topDown ? " top down" : ""));
        const std::vector<std::uint32_t> palette =
            c.bits == 24 ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>(std::size_t(1) << c.bits, 0x123456);
        const test::PixelAt pixel = [&](int x, int y) {
            return c.bits == 24 ? pattern(x, y) * 0x010305u : pattern(x, y) % (1u << c.bits);
        };
        HelpFileWriter writer({"Pictures", 0});
        writer.addFont({});
        const PictureAdded added = writer.addPictureFile(makeBmp(c.width, c.height, c.bits, palette, pixel, c.topDown));
        ASSERT_TRUE(added.number) << int(added.problem);
        writer.beginTopic("One");
        writer.beginParagraph({});
        writer.addPicture(*added.number, PictureAlign::Character);
        writer.endParagraph();
        const test::HlpFile file = readBack(writer);
        ASSERT_EQ(file.pictures.count(0), 1u);
        const test::HlpPicture& picture = file.pictures.at(0);
        EXPECT_EQ(picture.type, 6u);
        EXPECT_EQ(picture.bits, c.bits);
        EXPECT_EQ(picture.planes, 1u);
        EXPECT_EQ(picture.width, unsigned(c.width));
        EXPECT_EQ(picture.height, unsigned(c.height));
        EXPECT_EQ(picture.xDpi, 96u);
        EXPECT_EQ(picture.important, 0u); // 1 would make the viewer draw it transparent
        EXPECT_EQ(picture.palette, paletteBytes(palette));
        EXPECT_EQ(picture.pixels, test::bitmapRows(c.width, c.height, c.bits, pixel));
    }
}

TEST(HlpPictures, AnEvenBitmapIsPackedAndANoisyOneIsKeptRaw)
{
    HelpFileWriter writer({"Pictures", 0});
    const std::string even = makeBmp(64, 64, 24, {}, [](int, int) { return 0x336699u; });
    std::uint32_t seed = 1;
    const std::string noisy = makeBmp(16, 16, 24, {}, [&](int, int) { return seed = seed * 1103515245u + 12345u; });
    ASSERT_TRUE(writer.addPictureFile(even).number);
    ASSERT_TRUE(writer.addPictureFile(noisy).number);
    const test::HlpFile file = readBack(writer);
    EXPECT_EQ(file.pictures.at(0).packing, 2u);
    EXPECT_LT(file.files.at("|bm0").size(), even.size() / 5);
    EXPECT_EQ(file.pictures.at(1).packing, 0u);
    EXPECT_EQ(file.pictures.at(0).pixels, test::bitmapRows(64, 64, 24, [](int, int) { return 0x336699u; }));
}

TEST(HlpPictures, WhatTheHelpFileCannotHoldIsRefusedWithItsReason)
{
    const auto grey = [](int x, int) { return std::uint32_t(x % 4); };
    const std::string good = makeBmp(8, 8, 8, std::vector<std::uint32_t>(4, 0), grey);
    std::string tooManyColours = good;
    tooManyColours[46] = char(0x01), tooManyColours[47] = char(0x01); // 257 colours at 8 bits
    std::string shgWithoutPictures = "lP";
    test::le(shgWithoutPictures, 0, 2);
    std::string shgPastItsEnd = "lP";
    test::le(shgPastItsEnd, 1, 2);
    test::le(shgPastItsEnd, 400, 4);
    const struct {
        const char* what;
        std::string bytes;
        PictureProblem problem;
    } cases[] = {
        {"run-length bitmap", makeBmp(8, 8, 8, std::vector<std::uint32_t>(4, 0), grey, false, 1), PictureProblem::Compressed},
        {"16-bit bitmap", makeBmp(4, 4, 16, {}, grey), PictureProblem::ColourDepth},
        {"32-bit bitmap", makeBmp(4, 4, 32, {}, grey), PictureProblem::ColourDepth},
        {"GIF", "GIF89a\x01\x00\x01\x00", PictureProblem::UnsupportedKind},
        {"JPEG", "\xFF\xD8\xFF\xE0\x00\x10JFIF", PictureProblem::UnsupportedKind},
        {"PNG", "\x89PNG\r\n\x1A\n", PictureProblem::UnsupportedKind},
        {"bitmap cut short", good.substr(0, good.size() - 1), PictureProblem::Damaged},
        {"bitmap header only", good.substr(0, 20), PictureProblem::Damaged},
        {"palette larger than the depth", tooManyColours, PictureProblem::Damaged},
        {"hotspot picture with no pictures", shgWithoutPictures, PictureProblem::Damaged},
        {"hotspot picture pointing past its end", shgPastItsEnd, PictureProblem::Damaged},
        {"text", "Just some words", PictureProblem::NotAPicture},
        {"nothing", "", PictureProblem::NotAPicture},
    };
    HelpFileWriter writer({"Pictures", 0});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PictureAdded added = writer.addPictureFile(c.bytes);
        EXPECT_FALSE(added.number);
        EXPECT_EQ(added.problem, c.problem);
        EXPECT_NE(pictureProblemText("pic", c.problem).find("The picture \"pic\" cannot go into the help file: "),
                  std::string::npos);
    }
    // A refused file takes no number: the next one is |bm0.
    EXPECT_EQ(writer.addPictureFile(good).number, std::optional<PictureNumber>(0));
    EXPECT_EQ(writer.pictureCount(), 1u);
}

TEST(HlpPictures, AnOs2BitmapWithItsShortHeaderIsRead)
{
    std::string file = "BM";
    test::le(file, 14 + 12 + 6 + 8, 4);
    test::le(file, 0, 4);
    test::le(file, 14 + 12 + 6, 4);
    for (unsigned v : {12u, 2u, 2u, 1u, 1u}) // header size, width, height, planes, bits
        test::le(file, v, v == 12 ? 4 : 2);
    file += std::string("\x00\x00\xFF\xFF\xFF\xFF", 6); // red, white as blue-green-red triples
    file += std::string("\x80\0\0\0\x40\0\0\0", 8);
    HelpFileWriter writer({"Pictures", 0});
    ASSERT_TRUE(writer.addPictureFile(file).number);
    const test::HlpPicture picture = readBack(writer).pictures.at(0);
    EXPECT_EQ(picture.width, 2u);
    EXPECT_EQ(picture.palette, std::string("\x00\x00\xFF\x00\xFF\xFF\xFF\x00", 8));
    EXPECT_EQ(picture.pixels, std::string("\x80\0\0\0\x40\0\0\0", 8));
}

// The hotspot picture goes in byte for byte; its hotspots count as characters, so the offsets after it
// (the next topic's, in the same block) take them in.
TEST(HlpPictures, AHotspotPictureKeepsItsBytesAndItsHotspotsCountInTopicOffsets)
{
    const std::string shg = test::makeShg(6, 3, [](int x, int) { return x < 3 ? 0xFF0000u : 0x0000FFu; },
                                          {{0xE7, 0, 0, 3, 3, "left", "second"}, {0xE6, 3, 0, 3, 3, "right", "defn"}});
    HelpFileWriter writer({"Pictures", 0});
    writer.addFont({});
    const PictureAdded added = writer.addPictureFile(shg);
    ASSERT_TRUE(added.number);
    writer.beginTopic("One");
    writer.beginParagraph({});
    writer.addText(0, "See ");
    writer.addPicture(*added.number, PictureAlign::Character);
    writer.endParagraph();
    writer.beginTopic("Two");
    writer.addContext("second", 1);
    writer.beginParagraph({});
    writer.addText(0, "Here.");
    writer.endParagraph();
    const test::HlpFile file = readBack(writer);

    EXPECT_EQ(file.files.at("|bm0"), shg);
    EXPECT_EQ(file.pictures.at(0).hotspotTargets, (std::vector<std::string>{"second", "defn"}));
    const test::HlpRun& run = file.topics.at(0).body.at(0).runs.at(1);
    EXPECT_EQ(run.pictureKind, 0x22u);
    EXPECT_EQ(run.pictureHotspots, 2u);
    // Topic one's text record holds the strings before the font, the picture, 0x82 and 0xFF: "", "See ", "",
    // "" with their NULs, 8 bytes; the two hotspots make 10.
    const std::uint32_t expected = 10;
    EXPECT_EQ(file.topics.at(1).offset, expected);
    ASSERT_EQ(file.context.size(), 1u);
    EXPECT_EQ(file.context[0].second, expected);
}

TEST(HlpPictures, EachPlacementHasItsCommandAndTheRightPictureNumber)
{
    HelpFileWriter writer({"Pictures", 0});
    writer.addFont({});
    const auto dot = [](int, int) { return 0u; };
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(writer.addPictureFile(makeBmp(1 + i, 1, 1, {0, 0xFFFFFF}, dot)).number);
    writer.beginTopic("One");
    writer.beginParagraph({});
    writer.addPicture(2, PictureAlign::Character);
    writer.addPicture(0, PictureAlign::Left);
    writer.addPicture(1, PictureAlign::Right);
    writer.addPicture(7, PictureAlign::Right); // no such picture: nothing is written
    writer.addText(0, "text");
    writer.endParagraph();
    const test::HlpFile file = readBack(writer);
    std::vector<std::pair<unsigned, int>> placed;
    for (const test::HlpRun& run : file.topics.at(0).body.at(0).runs)
        if (run.picture >= 0)
            placed.push_back({run.placement, run.picture});
    EXPECT_EQ(placed, (std::vector<std::pair<unsigned, int>>{{0x86, 2}, {0x87, 0}, {0x88, 1}}));
    EXPECT_EQ(file.topics.at(0).text(), "text");
    EXPECT_EQ(file.pictures.at(2).width, 3u);
}

} // namespace
