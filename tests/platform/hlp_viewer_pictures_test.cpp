// A help file with pictures and a table, written through the format library and shown by Wine's help
// viewer: the window's screenshot must hold the pictures' colours and the table cells' coloured text.
#include "hlp/hlp_format.h"
#include "support/hlp_reader.h"
#include "support/screen_colours.h"
#include "support/test_files.h"
#include "support/test_pictures.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace kavrin;
using namespace kavrin::hlp;

namespace {

// A help file is built in memory by a series of writer calls: fonts and pictures first, since the
// text refers to them by number, then two topics. The test has the bytes parsed by the reader,
// gives them to the viewer on a virtual display, takes a screenshot and counts its pixels by exact
// colour. These three colours tie the two halves together: they are drawn into the file and then
// looked for on the screen.
constexpr std::uint32_t pictureColour = 0x01C863, hotspotColour = 0x0A14E6, cellColour = 0xC80000;

std::string helpFileWithPicturesAndATable()
{
    HelpFileWriter writer({"Kavrin Picture Check", 0});
    writer.addFaceName("Arial");
    const FontNumber plain = writer.addFont({0, 20, 3, 0, {}});
    // The three bytes spell out cellColour again, so the two have to be changed together.
    const FontNumber red = writer.addFont({1, 28, 3, 0, {0xC8, 0, 0}});
    const auto bitmap = writer.addPictureFile(test::makeBmp(60, 40, 24, {}, [](int, int) { return pictureColour; }));
    // The hotspot covers the whole 50 x 30 picture and names the context "second", which is given
    // to the second topic further down.
    const auto hotspots = writer.addPictureFile(
        test::makeShg(50, 30, [](int, int) { return hotspotColour; }, {{0xE7, 0, 0, 50, 30, "all", "second"}}));
    // x / 15 is 0 for columns 0 to 14 and 1 for 15 to 29, so the left half is black and the right
    // half yellow: 15 x 30 = 450 pixels.
    const auto small = writer.addPictureFile(
        test::makeBmp(30, 30, 4, {0x000000, 0xFFFF00}, [](int x, int) { return std::uint32_t(x / 15); }));
    writer.beginTopic("Pictures");
    writer.beginParagraph({});
    writer.addText(plain, "A picture ");
    writer.addPicture(*bitmap.number, PictureAlign::Character);
    writer.addText(plain, " and a hotspot picture ");
    writer.addPicture(*hotspots.number, PictureAlign::Left);
    writer.addPicture(*small.number, PictureAlign::Right);
    // Two columns are declared, so the four cells below fill two rows: "Left cell" and "Right
    // cell", then "Below" and "Last".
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
    // If finish() yields no file the result is an empty string, which the caller hands to the
    // reader before a viewer is started.
    return writer.finish().value_or("");
}


} // namespace

TEST(HlpViewer, WinesHelpViewerShowsThePicturesAndTheTable)
{
    for (const char* tool : {"wine", "xvfb-run", "xwininfo", "import", "convert"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << "needs " << tool << " (apt-get install wine xvfb x11-utils imagemagick)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string bytes = helpFileWithPicturesAndATable();
    std::string error;
    // Read back first, so that a malformed file is reported with the reader's error and not as a
    // viewer that shows nothing for two minutes.
    ASSERT_TRUE(test::readHlp(bytes, error)) << error;
    const QString helpFile = dir.filePath("pictures.hlp"), shot = dir.filePath("shot.png");
    test::put(helpFile, bytes);

    // A prefix of its own: the other viewer test ends its Wine server when done, which would end this viewer.
    const QString prefix = QDir::temp().filePath("kavrin-wine-prefix-pictures");
    QProcess run;
    QStringList environment = QProcess::systemEnvironment();
    environment << "WINEPREFIX=" + prefix << "WINEDEBUG=-all";
    // Set on this process alone; the test program's own environment stays as it was.
    run.setEnvironment(environment);
    // The window has its title before its content is drawn, hence the three seconds before the
    // screenshot. The word "script" is $0, the help file $1 and the screenshot $2. If no window
    // appears in 120 tries, the script exits with 1.
    run.start("xvfb-run", {"-a", "-s", "-screen 0 1024x768x24", "bash", "-c",
                           "wine winhlp32.exe \"$1\" >/dev/null 2>&1 & viewer=$!; "
                           "for i in $(seq 120); do "
                           "  if xwininfo -root -tree | grep -q \"Kavrin Picture Check\"; then "
                           "    sleep 3; import -window root \"$2\"; kill $viewer; exit 0; fi; "
                           "  sleep 1; done; kill $viewer; exit 1",
                           "script", helpFile, shot});
    ASSERT_TRUE(run.waitForFinished(180000));
    EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    // Ends the Wine server of this prefix, which can outlive the viewer.
    QProcess::execute("bash", {"-c", "WINEPREFIX=\"$1\" wineserver -k", "script", prefix});

    const std::map<std::uint32_t, long> counts = test::colourCounts(shot);
    auto count = [&](std::uint32_t colour) { return counts.count(colour) ? counts.at(colour) : 0; };
    // The counts are lower bounds taken from the picture sizes, so further pixels of the same
    // colour on the screen do no harm, while a picture cut off or scaled down falls short.
    EXPECT_GE(count(pictureColour), 60 * 40);
    EXPECT_GE(count(hotspotColour), 50 * 30);
    EXPECT_GE(count(0xFFFF00), 15 * 30); // the four-bit picture's yellow half
    EXPECT_GE(count(cellColour), 50);   // the cells' bold red text
}
