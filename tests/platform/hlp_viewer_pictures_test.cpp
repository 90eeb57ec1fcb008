// A help file with pictures and a table, written through the format library and shown by Wine's help
// viewer: the window's screenshot must hold the pictures' colours and the table cells' coloured text.
#include "hlp/hlp_format.h"
#include "support/hlp_reader.h"
#include "support/wine_help_viewer.h"
#include "support/test_files.h"
#include "support/test_pictures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace kavrin;
using namespace kavrin::hlp;

namespace {

constexpr std::uint32_t pictureColour = 0x01C863, hotspotColour = 0x0A14E6, cellColour = 0xC80000;

std::string helpFileWithPicturesAndATable()
{
    HelpFileWriter writer({"Kavrin Picture Check", 0});
    writer.addFaceName("Arial");
    const FontNumber plain = writer.addFont({0, 20, 3, 0, {}});
    const FontNumber red = writer.addFont({1, 28, 3, 0, {0xC8, 0, 0}});
    const auto bitmap = writer.addPictureFile(test::makeBmp(60, 40, 24, {}, [](int, int) { return pictureColour; }));
    const auto hotspots = writer.addPictureFile(
        test::makeShg(50, 30, [](int, int) { return hotspotColour; }, {{0xE7, 0, 0, 50, 30, "all", "second"}}));
    const auto small = writer.addPictureFile(
        test::makeBmp(30, 30, 4, {0x000000, 0xFFFF00}, [](int x, int) { return std::uint32_t(x / 15); }));
    writer.beginTopic("Pictures");
    writer.beginParagraph({});
    writer.addText(plain, "A picture ");
    writer.addPicture(*bitmap.number, PictureAlign::Character);
    writer.addText(plain, " and a hotspot picture ");
    writer.addPicture(*hotspots.number, PictureAlign::Left);
    writer.addPicture(*small.number, PictureAlign::Right);
    writer.beginTable({{1500, 30}, {1500, 30}});
    for (const char* text : {"Left cell", "Right cell", "Below", "Last"}) {
        writer.beginCell({});
        writer.addText(red, text);
    }
    writer.endTable();
    writer.beginParagraph({});
    writer.addText(plain, "After the table.");
    writer.endParagraph();
    writer.beginTopic("Second");
    writer.addContext("second", 1);
    return writer.finish().value_or("");
}

} // namespace

TEST(HlpViewer, WinesHelpViewerShowsThePicturesAndTheTable)
{
    if (const std::string tool = test::missingViewerTool(); !tool.empty())
        GTEST_SKIP() << "needs " << tool << " (apt-get install wine xvfb x11-utils imagemagick)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string bytes = helpFileWithPicturesAndATable();
    std::string error;
    ASSERT_TRUE(test::readHlp(bytes, error)) << error;
    const QString helpFile = dir.filePath("pictures.hlp"), shot = dir.filePath("shot.png");
    test::put(helpFile, bytes);

    using Counts = std::map<std::uint32_t, long>;
    auto count = [](const Counts& counts, std::uint32_t colour) { return counts.count(colour) ? counts.at(colour) : 0; };
    auto pictures = [&](const Counts& counts) { return count(counts, pictureColour) >= 60 * 40; };
    auto hotspots = [&](const Counts& counts) { return count(counts, hotspotColour) >= 50 * 30; };
    auto yellow = [&](const Counts& counts) { return count(counts, 0xFFFF00) >= 15 * 30; }; // the four-bit picture's half
    auto cells = [&](const Counts& counts) { return count(counts, cellColour) >= 50; };     // the cells' bold red text
    const test::ViewerShot run = test::shootWinesHelpViewer(
        helpFile, "Kavrin Picture Check", shot, "kavrin-wine-prefix-pictures",
        [&](const Counts& counts) { return pictures(counts) && hotspots(counts) && yellow(counts) && cells(counts); });
    EXPECT_EQ(run.exitCode, 0) << run.said;
    const Counts counts = test::colourCounts(shot);
    EXPECT_TRUE(pictures(counts));
    EXPECT_TRUE(hotspots(counts));
    EXPECT_TRUE(yellow(counts));
    EXPECT_TRUE(cells(counts));
}
