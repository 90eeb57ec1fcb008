// Pictures in the help file: bitmaps turned into |bmN files, hotspot pictures taken as they are, and the
// commands that show them, read back as a viewer reads them.
#include "body/rtf_document.h"
#include "hlp/hlp_format.h"
#include "hlp/hlp_pictures.h"
#include "hlp/hlp_writer.h"
#include "support/hlp_read_back.h"
#include "support/test_pictures.h"
#include "topics/context_hash.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace kavrin;
using namespace kavrin::hlp;
using kavrin::test::readBack;
using test::makeBmp;

namespace {

// Neighbouring pixels differ along a row and down a column, so pixels read from the wrong place
// tend to show. Taken modulo 2 it is a checkerboard; (1, 0) gives 7 and (0, 1) gives 3.
std::uint32_t pattern(int x, int y) { return std::uint32_t(x * 7 + y * 3); }

// Lays the colours out as a help picture's palette does, four bytes each with the lowest first:
// 0x123456 becomes 56 34 12 00, which is blue, green, red and a zero.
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
    // Every width here leaves a row short of a 4-byte boundary, so the padding is tested as well:
    // 13 pixels of 1 bit fill 2 bytes of 4, 7 of 4 bits fill 3.5 of 4, and 3 of 24 bits fill 9 of
    // 12.
    const std::vector<Case> cases = {{1, 13, 5, false}, {1, 9, 4, true},  {4, 7, 3, false},
                                     {8, 5, 6, true},   {24, 3, 4, false}, {24, 6, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits " << c.width << "x" << c.height << (c.topDown ? " top down" : ""));
        // A full palette of 2 to the power of the depth, 256 entries at 8 bits, and none at 24
        // bits. One repeated colour is enough, since the pixels are compared as palette indexes
        // and not as colours.
        const std::vector<std::uint32_t> palette =
            c.bits == 24 ? std::vector<std::uint32_t>{} : std::vector<std::uint32_t>(std::size_t(1) << c.bits, 0x123456);
        // At 24 bits the three bytes are the pattern times 1, 3 and 5, so swapped colour channels
        // show: pixel (1, 0) gives 7 and so 0x071523. The largest value, 38 in the 6x2 case, still
        // carries nothing from one byte into the next. At the lower depths the modulo keeps the
        // index inside the palette.
        const test::PixelAt pixel = [&](int x, int y) {
            return c.bits == 24 ? pattern(x, y) * 0x010305u : pattern(x, y) % (1u << c.bits);
        };
        HelpFileWriter writer({"Pictures", 0});
        writer.addFont({});
        const PictureAdded added = writer.addPictureFile(makeBmp(c.width, c.height, c.bits, palette, pixel, c.topDown));
        // Stops here when the file is refused, as the number is dereferenced below; the message
        // then carries the problem's value.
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
        // The expected rows are made without the row direction, so a top-down file must come out
        // with the same stored rows as a bottom-up one.
        EXPECT_EQ(picture.pixels, test::bitmapRows(c.width, c.height, c.bits, pixel));
    }
}

TEST(HlpPictures, AnEvenBitmapIsPackedAndANoisyOneIsKeptRaw)
{
    HelpFileWriter writer({"Pictures", 0});
    const std::string even = makeBmp(64, 64, 24, {}, [](int, int) { return 0x336699u; });
    // A generator with a fixed seed: the unsigned product wraps, so each run gives the same noise.
    // The value depends on the calls before it, so the noisy pixels cannot be computed a second
    // time for a comparison, and only their packing is checked.
    std::uint32_t seed = 1;
    const std::string noisy = makeBmp(16, 16, 24, {}, [&](int, int) { return seed = seed * 1103515245u + 12345u; });
    ASSERT_TRUE(writer.addPictureFile(even).number);
    ASSERT_TRUE(writer.addPictureFile(noisy).number);
    const test::HlpFile file = readBack(writer);
    EXPECT_EQ(file.pictures.at(0).packing, 2u);
    // The pixels alone are 64 rows of 192 bytes, 12288 in all; the whole |bm0 file, its header
    // included, must stay under a fifth of the bitmap file.
    EXPECT_LT(file.files.at("|bm0").size(), even.size() / 5);
    EXPECT_EQ(file.pictures.at(1).packing, 0u);
    // Packing must lose nothing: the reader unpacks the rows and they have to match the plain
    // ones.
    EXPECT_EQ(file.pictures.at(0).pixels, test::bitmapRows(64, 64, 24, [](int, int) { return 0x336699u; }));
}

TEST(HlpPictures, WhatTheHelpFileCannotHoldIsRefusedWithItsReason)
{
    const auto grey = [](int x, int) { return std::uint32_t(x % 4); };
    const std::string good = makeBmp(8, 8, 8, std::vector<std::uint32_t>(4, 0), grey);
    std::string tooManyColours = good;
    // Offset 46 is 14 bytes of file header plus 32 into the info header, where the number of
    // colours used stands, low byte first. 01 01 reads as 257, one more than 8 bits can index.
    tooManyColours[46] = char(0x01), tooManyColours[47] = char(0x01); // 257 colours at 8 bits
    std::string shgWithoutPictures = "lP";
    test::le(shgWithoutPictures, 0, 2);
    std::string shgPastItsEnd = "lP";
    // One picture, said to start at offset 400 of a file that is 8 bytes long: 2 of signature, 2
    // of count and 4 of offset.
    test::le(shgPastItsEnd, 1, 2);
    test::le(shgPastItsEnd, 400, 4);
    // A literal turned into a std::string ends at its first NUL, so the GIF arrives as 7 bytes and
    // the JPEG as 4. The kind has to be recognised from these leading bytes alone, ahead of any
    // check of the rest.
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
    // One writer takes all the refused files in turn, so that the good one after the loop shows
    // whether any of them left something behind.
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
    // Thirteen refusals and one accepted file leave a count of one.
    EXPECT_EQ(writer.pictureCount(), 1u);
}

TEST(HlpPictures, AnOs2BitmapWithItsShortHeaderIsRead)
{
    std::string file = "BM";
    test::le(file, 14 + 12 + 6 + 8, 4);
    test::le(file, 0, 4);
    test::le(file, 14 + 12 + 6, 4);
    // The short header is 12 bytes: its own size in 4, then four fields of 2 each. The value 12
    // occurs only as the size, so it can pick the width of the field.
    for (unsigned v : {12u, 2u, 2u, 1u, 1u}) // header size, width, height, planes, bits
        test::le(file, v, v == 12 ? 4 : 2);
    file += std::string("\x00\x00\xFF\xFF\xFF\xFF", 6); // red, white as blue-green-red triples
    // Two rows of 2 pixels, each padded to 4 bytes. The length is given explicitly because the
    // bytes contain NULs, which would otherwise end the string.
    file += std::string("\x80\0\0\0\x40\0\0\0", 8);
    HelpFileWriter writer({"Pictures", 0});
    ASSERT_TRUE(writer.addPictureFile(file).number);
    // A copy, not a reference: the file read back is a temporary and is gone at the end of this
    // statement.
    const test::HlpPicture picture = readBack(writer).pictures.at(0);
    EXPECT_EQ(picture.width, 2u);
    // The palette's triples are widened to four bytes with a zero after each, so 00 00 FF becomes
    // 00 00 FF 00.
    EXPECT_EQ(picture.palette, std::string("\x00\x00\xFF\x00\xFF\xFF\xFF\x00", 8));
    EXPECT_EQ(picture.pixels, std::string("\x80\0\0\0\x40\0\0\0", 8));
}

// The hotspot picture goes in byte for byte; its hotspots count as characters, so the offsets after it
// (the next topic's, in the same block) take them in.
TEST(HlpPictures, AHotspotPictureKeepsItsBytesAndItsHotspotsCountInTopicOffsets)
{
    // Two hotspots of 3 by 3 side by side cover the 6 by 3 picture, the left one naming "second"
    // and the right one "defn".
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
    // Run 0 is the text "See ", so the picture is run 1.
    const test::HlpRun& run = file.topics.at(0).body.at(0).runs.at(1);
    EXPECT_EQ(run.pictureKind, 0x22u);
    EXPECT_EQ(run.pictureHotspots, 2u);
    // Topic one's text record holds the strings before the font, the picture, 0x82 and 0xFF: "", "See ", "",
    // "" with their NULs, 8 bytes; the two hotspots make 10.
    const std::uint32_t expected = 10;
    EXPECT_EQ(file.topics.at(1).offset, expected);
    ASSERT_EQ(file.context.size(), 1u);
    // The context entry must hold the same offset as the topic. If the hotspots were left out of
    // the count in one place only, a jump to "second" would miss the start of topic Two.
    EXPECT_EQ(file.context[0].second, expected);
}

TEST(HlpPictures, EachPlacementHasItsCommandAndTheRightPictureNumber)
{
    HelpFileWriter writer({"Pictures", 0});
    writer.addFont({});
    const auto dot = [](int, int) { return 0u; };
    // The pictures are 1, 2 and 3 pixels wide, so the width tells which one a number stands for.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(writer.addPictureFile(makeBmp(1 + i, 1, 1, {0, 0xFFFFFF}, dot)).number);
    writer.beginTopic("One");
    writer.beginParagraph({});
    // The numbers are used in the order 2, 0, 1, so a command that stored its position in the
    // paragraph instead of the picture's number would be caught.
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

// Embedded pictures of RTF topic files, built as a help project builds them.

std::string rtfFixture(const std::string& name)
{
    // Binary mode keeps the bytes as they are on platforms that translate line ends. A file that
    // cannot be opened gives an empty string, so the failure shows up in the test that uses it.
    std::ifstream in(std::string(KAVRIN_TEST_DATA) + "/rtf/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The build's result with the same bytes read back. The file stays empty when the build gave no
// bytes, so the tests assert the bytes before they look at it.
struct Built {
    HelpBuild build;
    test::HlpFile file;
};

Built buildDocument(const std::string& rtf)
{
    // The document is passed on by address, so it has to live until the compile call returns. The
    // name given beside it is the one the build's notes carry.
    const body::RtfDocument document = body::readRtfDocument(rtf);
    Built out{compileHelpDocuments({{"pict.rtf", &document}}, {"Pictures"}), {}};
    if (out.build.bytes)
        out.file = readBack(*out.build.bytes);
    return out;
}

// Lists the picture numbers in reading order with repeats kept, so a picture shown twice gives {0,
// 0}. Only the body paragraphs' own runs are searched, not a topic's heading or the cells of a
// table row.
std::vector<int> picturesOf(const test::HlpTopic& topic)
{
    std::vector<int> numbers;
    for (const test::HlpParagraph& p : topic.body)
        for (const test::HlpRun& run : p.runs)
            if (run.picture >= 0)
                numbers.push_back(run.picture);
    return numbers;
}

// The fixture's first topic has a DIB with a metafile alternative, then the same DIB again; its second a
// black-and-white device bitmap. The alternative is never taken, the repeated picture is stored once.
TEST(EmbeddedPictures, BitmapsGoInWithTheirPixelsAndTheAlternativeIsLeftAside)
{
    const Built built = buildDocument(rtfFixture("pict_dib.rtf"));
    ASSERT_TRUE(built.build.bytes);
    // The message is evaluated only when the check fails, that is when there is a note, so front()
    // is not called on an empty list.
    EXPECT_TRUE(built.build.notes.empty()) << built.build.notes.front().message;
    const test::HlpFile& file = built.file;
    ASSERT_EQ(file.topics.size(), 2u);
    EXPECT_EQ(file.pictures.size(), 2u);
    EXPECT_EQ(picturesOf(file.topics[0]), (std::vector<int>{0, 0}));
    EXPECT_EQ(picturesOf(file.topics[1]), (std::vector<int>{1}));
    // A picture adds no characters to the text: the spaces on either side of it stay and stand
    // together.
    EXPECT_EQ(file.topics[0].text(), "A bitmap:  and again .");

    const test::HlpPicture& dib = file.pictures.at(0);
    EXPECT_EQ(dib.type, 6u);
    EXPECT_EQ(dib.bits, 24u);
    EXPECT_EQ(dib.width, 3u);
    EXPECT_EQ(dib.height, 2u);
    // 45 twips are 45/1440 or 1/32 of an inch, and 3 pixels in that space make 96 to the inch.
    EXPECT_EQ(dib.xDpi, 96u); // 3 pixels in 45 twips
    // Bottom row first: (1,2,3) (200,100,50) white, then red, green, blue; blue-green-red, padded to 12 bytes.
    EXPECT_EQ(dib.pixels, std::string("\x03\x02\x01\x32\x64\xC8\xFF\xFF\xFF\0\0\0"
                                      "\0\0\xFF\0\xFF\0\xFF\0\0\0\0\0", 24));

    const test::HlpPicture& mono = file.pictures.at(1);
    EXPECT_EQ(mono.bits, 1u);
    // A device bitmap brings no palette of its own, so black and white are supplied, with index 0
    // black.
    EXPECT_EQ(mono.palette, std::string("\0\0\0\0\xFF\xFF\xFF\0", 8));
    EXPECT_EQ(mono.pixels, std::string("\x40\0\0\0\xA0\0\0\0", 8)); // its rows ran top down
}

// A metafile keeps its records; its extent is the goal size scaled, in hundredths of a millimetre.
TEST(EmbeddedPictures, AMetafileKeepsItsRecordsAndTakesItsGoalSize)
{
    const std::string rtf = rtfFixture("pict_wmf.rtf");
    const Built built = buildDocument(rtf);
    ASSERT_TRUE(built.build.bytes);
    EXPECT_TRUE(built.build.notes.empty());
    ASSERT_EQ(built.file.pictures.size(), 1u);
    const test::HlpPicture& wmf = built.file.pictures.at(0);
    // The bitmaps above read back as type 6; a metafile has a type of its own.
    EXPECT_EQ(wmf.type, 8u);
    EXPECT_EQ(wmf.mappingMode, 8u);
    // 600 twips doubled are 1200, and 1200 * 2540 / 1440 is 2116.67, rounded to 2117. The height,
    // 900 * 2540 / 1440, is exactly 1587.5 and goes up to 1588.
    EXPECT_EQ(wmf.width, 2117u);  // 600 twips at 200 %
    EXPECT_EQ(wmf.height, 1588u); // 450 twips at 200 %
    // For a metafile this field holds the records. They must equal what the RTF reader took from
    // the document, so it is read a second time here.
    EXPECT_EQ(wmf.pixels, body::readRtfDocument(rtf).topics.at(0).scrolling.embedded.at(0).bytes);
    EXPECT_EQ(picturesOf(built.file.topics.at(0)), (std::vector<int>{0}));
}

std::string hexOf(std::string_view bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // The bytes are taken as unsigned: a negative char would give a negative index into the
    // digits. 0xC8 becomes "c8".
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// What the help file cannot hold is a warning on the picture's line, and the rest of the topic is built.
TEST(EmbeddedPictures, WhatCannotGoInIsAWarningOnItsLineAndTheBuildGoesOn)
{
    // Dropping the 14-byte file header leaves the info header first, which is how RTF embeds a
    // bitmap.
    const std::string dib = makeBmp(2, 2, 24, {}, [](int, int) { return 0x102030u; }).substr(14);
    std::string huge = dib;
    // Bytes 4 to 7 are the width and 8 to 11 the height, low byte first; the top bytes stay 0, so
    // both are positive. The data is far too short for that size as well, yet the warning expected
    // is the one about size, so the limit has to be checked first.
    huge[4] = huge[5] = huge[6] = huge[8] = huge[9] = huge[10] = '\x7F'; // 0x7F7F7F pixels square
    std::string wmf = rtfFixture("pict_wmf.rtf");
    // The variable first holds the RTF text and from here on the metafile's bytes.
    wmf = body::readRtfDocument(wmf).topics.at(0).scrolling.embedded.at(0).bytes;
    std::string wmfPastItsEnd = wmf;
    // Byte 6 is the low byte of the metafile's length, counted in 16-bit words. With 0x7F there it
    // claims at least 127 words, 254 bytes.
    wmfPastItsEnd[6] = '\x7F';
    const struct {
        const char* what;
        std::string pict; // "{\pict ...}" without the braces
        std::string warning;
    } cases[] = {
        {"bitmap cut short", "\\dibitmap0 " + hexOf(dib.substr(0, dib.size() - 3)),
         "The embedded bitmap picture cannot go into the help file: its data is damaged: it is shorter than it "
         "says, or its header contradicts itself"},
        {"bitmap of huge size", "\\dibitmap0 " + hexOf(huge),
         "The embedded bitmap picture cannot go into the help file: it has more than 64 MB of pixels"},
        {"device bitmap of 8 bits", "\\wbitmap0\\picw2\\pich2\\wbmbitspixel8\\wbmwidthbytes2 00000000",
         "The embedded bitmap picture cannot go into the help file: the help file holds bitmaps of 1, 4, 8 or 24 "
         "bits a pixel"},
        {"metafile longer than its data", "\\wmetafile8\\picwgoal100\\pichgoal100 " + hexOf(wmfPastItsEnd),
         "The embedded metafile picture cannot go into the help file: its data is damaged: it is shorter than it "
         "says, or its header contradicts itself"},
        {"metafile of no size", "\\wmetafile8 " + hexOf(wmf),
         "The embedded metafile picture cannot go into the help file: it gives no size: neither a goal size "
         "(\\picwgoal, \\pichgoal) nor its own"},
        {"EMF", "\\emfblip 0100000000",
         "The embedded EMF picture cannot go into the help file: the help file holds bitmaps and metafiles, and "
         "this kind cannot be turned into one: save it as PNG"},
        {"no format", "\\picw2\\pich2 0000", "an embedded picture names no format: it is left out"},
    };
    std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\n\\pard #{\\footnote # one}${\\footnote $ One}Start\\par\n";
    for (const auto& c : cases)
        rtf += "Before {\\pict" + c.pict + "} after\\par\n";
    // A good bitmap comes last, to show that the refusals before it do not stop later pictures
    // from going in.
    rtf += "\\pard {\\pict\\dibitmap0 " + hexOf(dib) + "}\\par\n}";
    const Built built = buildDocument(rtf);
    ASSERT_TRUE(built.build.bytes);
    std::vector<std::pair<std::size_t, std::string>> notes;
    for (const Note& note : built.build.notes) {
        EXPECT_FALSE(note.error);
        EXPECT_EQ(note.file, "pict.rtf");
        notes.push_back({note.line, note.message});
    }
    std::vector<std::pair<std::size_t, std::string>> expected;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        expected.push_back({3 + i, cases[i].warning});
    EXPECT_EQ(notes, expected);
    EXPECT_EQ(built.file.pictures.size(), 1u); // the good one at the end
    const std::string text = built.file.topics.at(0).text();
    // The two spaces are those on either side of the picture left out; nothing is written in its
    // place.
    EXPECT_NE(text.find("Before  after"), std::string::npos) << text;
}

// A picture the help file cannot take, with the alternative a word processor writes beside it for such
// readers, goes in as that alternative; without one, it is a warning (above).
TEST(EmbeddedPictures, AnEmfGoesInAsTheMetafileWrittenBesideIt)
{
    const std::string wmf = body::readRtfDocument(rtfFixture("pict_wmf.rtf")).topics.at(0).scrolling.embedded.at(0).bytes;
    // The EMF and the metafile stand in neighbouring groups on separate lines. Line ends in RTF
    // source are not text, so only the spaces after "A" and before "drawing" reach the topic.
    const std::string rtf = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\n\\pard #{\\footnote # one}${\\footnote $ One}\n"
                            "A {\\*\\shppict{\\pict\\emfblip 0100000000}}\n{\\nonshppict {\\pict\\wmetafile8\\picwgoal720"
                            "\\pichgoal360 " + hexOf(wmf) + "}} drawing\\par\n}";
    const Built built = buildDocument(rtf);
    ASSERT_TRUE(built.build.bytes);
    EXPECT_TRUE(built.build.notes.empty()) << built.build.notes.front().message;
    ASSERT_EQ(built.file.pictures.size(), 1u);
    EXPECT_EQ(built.file.pictures.at(0).type, 8u);
    // 720 twips are half an inch, 12.7 mm, or 1270 hundredths of a millimetre.
    EXPECT_EQ(built.file.pictures.at(0).width, 1270u); // half an inch
    EXPECT_EQ(built.file.topics.at(0).text(), "A  drawing");
}

} // namespace
