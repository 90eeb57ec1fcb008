// kavrinc hlp, run as a build script runs it, and the written file in Wine's help viewer where it is there.
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "support/hlp_read_back.h"
#include "support/hlp_reader.h"
#include "support/wine_help_viewer.h"
#include "support/kitchen_pictures.h"
#include "support/test_files.h"
#include "topics/context_hash.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

using namespace kavrin;
using test::put;

namespace {

// The tests run the built program in a child process and judge it by its exit code, its printed
// text and the files left in a temporary folder. The fixture writes a topic file and puts the
// program's path into the environment, and the small shell scripts read it from there, so a run is
// possible only after SetUp. A written help file is parsed back into topics, fonts, pictures and
// map entries, and the checks look at those and not at raw bytes. The two viewer tests skip
// themselves when a needed tool is not installed.
struct Outcome {
    // Stays -1 when the process could not start, ran out of time or was ended by a signal, so it
    // cannot be mistaken for an exit code of the program.
    int exitCode = -1;
    // Holds both output streams, so a test that compares it whole also fails on unexpected text on
    // standard output.
    std::string err;
};

// Through the shell, so a test can set limits first.
Outcome shell(const QString& script, const QStringList& args, int seconds = 30)
{
    QProcess process;
    // The word "script" fills $0, so the arguments start at $1 and "$@" hands them on unchanged.
    process.start("bash", QStringList{"-c", script, "script"} + args);
    Outcome run;
    // Starting may take ten seconds, the run itself the given number of seconds. After that the
    // process is killed and waited for, so that it has ended before QProcess is destroyed, and the
    // untouched Outcome goes back.
    if (!process.waitForStarted(10000) || !process.waitForFinished(seconds * 1000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // A signal that ends the program is a crash exit here and leaves -1 in place.
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    // Standard error comes first, whatever order the program wrote in.
    run.err = process.readAllStandardError().toStdString() + process.readAllStandardOutput().toStdString();
    return run;
}

// With exec the program takes the shell's place, so the exit code or signal seen is its own. The
// quotes round "$@" keep a path with a space, such as "guide map.h" below, in one piece.
Outcome kavrinc(const QStringList& args) { return shell("exec \"$KAVRINC\" hlp \"$@\"", args); }

const std::string topics = "Getting Started\r\n\tstart_here\r\n\tstart;basics\r\n\tgen\r\n\tGetting Started\r\n"
                           "\t\\pard Welcome, see {\\uldb the note}{\\v note_one}.~{\\S3 First point}\r\n"
                           "Note\r\n\tnote_one\r\n\tbasics\r\n\t\r\n\tNote\r\n\t\\pard A popup \\{bmc pic.bmp\\}.\r\n"
                           "Caf\xe9\r\n\tcafe\r\n\t\r\n\tgen\r\n\t\r\n\t\\pard \xe9t\xe9\r\n";

class KavrincHlp : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The child inherits the environment, so the path reaches the script without being quoted
        // into its text.
        qputenv("KAVRINC", KAVRIN_BIN_DIR "/kavrinc");
        // The starting content for a test; several tests write their own topics over it.
        put(topicFile, topics);
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    test::HlpFile readBack(const QString& file) { return test::readBack(readWholeFile(file)); }

    // Must stay above the two paths below: members are initialised in the order they are declared,
    // and path() reads dir.
    QTemporaryDir dir;
    const QString topicFile = path("guide.txt");
    // Where the help file goes when no --output is given: the topic file's folder and base name.
    const QString helpFile = path("guide.hlp");
};

} // namespace

TEST_F(KavrincHlp, WritesTheHelpFileBesideTheTopicFileWithItsWarnings)
{
    const Outcome run = kavrinc({topicFile});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The topic check's warnings and the build's own, in line order.
    EXPECT_EQ(run.err, utf8(topicFile) + ":12: warning: The picture \"pic.bmp\" is not in the topic file's folder\n" +
                           utf8(topicFile) +
                           ":17: warning: The topic has no heading: the help file shows no heading line for it\n");
    const test::HlpFile file = readBack(helpFile);
    // No --title was given, so the title is the topic file's base name.
    EXPECT_EQ(file.title, "guide");
    // An assertion and not an expectation, because the lines below index up to the third topic.
    ASSERT_EQ(file.topics.size(), 3u);
    EXPECT_EQ(file.topics[2].title, "Caf\xe9");
    EXPECT_EQ(file.topics[2].text(), "\xe9t\xe9");
    // Looked up by the hash of the ID that the first topic's link names, so this also shows that
    // the link has somewhere to go.
    EXPECT_EQ(file.topicOfHash(contextHash("note_one"))->title, "Note");
    // The program folder's header: the body's font 5 is "Helvitica".
    EXPECT_EQ(file.fonts.at(std::size_t(file.topics[1].body.at(0).runs.at(0).font)).face, "Helvitica");
}

TEST_F(KavrincHlp, OutputTitleAndHeadingOptions)
{
    // The space in the name tests that the option's value stays whole. Font 5 is the one the body
    // uses, so the new face must turn up in the first run of a topic's text.
    put(path("my heading"), "{\\rtf1{\\fonttbl{\\f5\\froman Courier New;}}}");
    const QString output = path("out/other.hlp");
    // The folder is made first because a missing one is an error, as the "no folder" row further
    // down shows.
    QDir().mkpath(path("out"));
    const Outcome run = kavrinc({topicFile, "--output", output, "--title", "My Guide \u00e9", "--heading", path("my heading")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // --output takes the place of the default path; no second file appears there.
    EXPECT_FALSE(QFileInfo::exists(helpFile));
    const test::HlpFile file = readBack(output);
    // The accented letter goes in as a Unicode character on the command line and comes back as the
    // single byte E9.
    EXPECT_EQ(file.title, "My Guide \xe9");
    const auto& body = file.fonts.at(std::size_t(file.topics.at(1).body.at(0).runs.at(0).font));
    EXPECT_EQ(body.face, "Courier New");
    EXPECT_EQ(body.family, 2); // roman
}

// The map file's findings name it and its lines, after the topic file's; its numbers reach their topics.
TEST_F(KavrincHlp, MapOptionWritesTheMapNumbers)
{
    const QString map = path("guide map.h");
    put(map, "#ifndef GUIDE_MAP\n#define GUIDE_MAP\n#define IDH_START 0x10\nnote_one 20\nlost 30\nnot a line\n");
    const Outcome run = kavrinc({topicFile, "--map", map});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Cuts away the topic file's own warnings, which come first, and keeps all that follows, so an
    // extra line at the end fails the comparison. If the map is not mentioned, substr throws and
    // the test fails.
    const std::string findings = run.err.substr(run.err.find(utf8(map)));
    EXPECT_EQ(findings, utf8(map) + ":3: warning: ID \"IDH_START\" names no topic: its number is left out\n" +
                            utf8(map) + ":5: warning: ID \"lost\" names no topic: its number is left out\n" +
                            utf8(map) + ":6: warning: \"not a line\" is not a map line: it is ignored\n");
    const test::HlpFile file = readBack(helpFile);
    // One entry out of three numbered lines: the two without a topic are left out of the file and
    // not written with an empty target.
    ASSERT_EQ(file.map.size(), 1u);
    EXPECT_EQ(file.map[0].first, 20u);
    EXPECT_EQ(file.topicAt(file.map[0].second)->title, "Note");

    // The first run's file has to go, or its presence would hide whether the failed run wrote one.
    QFile::remove(helpFile);
    const Outcome missing = kavrinc({topicFile, "--map", path("none.h")});
    EXPECT_NE(missing.exitCode, 0);
    EXPECT_FALSE(QFileInfo::exists(helpFile));
}

TEST_F(KavrincHlp, ErrorsAndFailuresWriteNothing)
{
    // Marks the output path with known bytes; they must still be there after each row, whatever
    // stopped the build.
    put(helpFile, "earlier");
    const struct {
        const char* what;
        QStringList args;
        std::string topicText;
        int exitCode;
        // The whole expected output, except in the usage row, which is checked for its command
        // line only.
        std::string err;
    } rows[] = {
        {"same hash", {topicFile},
         "One\r\n\tBAJMAAQ\r\n\t\r\n\tgen\r\n\tOne\r\n\tx\r\nTwo\r\n\tAOAAAUA\r\n\t\r\n\tgen\r\n\tTwo\r\n\ty\r\n", 1,
         utf8(topicFile) + ":8: error: The topic ID \"AOAAAUA\" has the same context hash as \"BAJMAAQ\" on line 2: "
                           "the help file cannot tell them apart\nThe help file was not written: the topics have errors.\n"},
        {"no topics", {topicFile}, "", 1, "The topic tree holds no topics: no help file was written.\n"},
        {"short topic", {topicFile}, "short\r\n\tid\r\n", 1, "List index out of bounds (1)\n"},
        {"level", {topicFile}, "x\r\n\t\t\tdeep\r\n", 1,
         utf8(topicFile) + ":2: error: Invalid level (3) for item \"deep\"\n" + msg::helpNotWritten + "\n"},
        {"missing header", {topicFile, "--heading", path("none")}, topics, 1, "Cannot open file " + utf8(path("none")) + ".\n"},
        {"no folder", {topicFile, "--output", path("none/x.hlp")}, topics, 1,
         "Cannot create file " + utf8(path("none/x.hlp")) + ".\n"},
        {"title", {topicFile, "--title", "\u4e00"}, topics, 1,
         "The help file's title holds characters that a help file cannot carry: \u4e00. Nothing was changed.\n"},
        {"replaces topic file", {topicFile, "--output", topicFile}, topics, 1,
         "The help file was not written: it would replace the topic file " + utf8(topicFile) + ".\n"},
        {"usage", {topicFile, "--output"}, topics, 2, ""},
    };
    for (const auto& row : rows) {
        // Written again for each row, since the rows differ in their topics as well as in their
        // arguments.
        put(topicFile, row.topicText);
        const Outcome run = kavrinc(row.args);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.what;
        // Exit code 2 stands for a wrong command line and 1 for a build that failed. The usage
        // text is searched for one line, so its other wording can change freely.
        if (row.exitCode == 2)
            EXPECT_NE(run.err.find("kavrinc hlp TOPICFILE"), std::string::npos) << row.what;
        else
            EXPECT_EQ(run.err, row.err) << row.what;
        EXPECT_EQ(readWholeFile(helpFile), "earlier") << row.what;
        // Matters most for the row that names the topic file as its own output: a build that
        // opened the output before comparing the paths would have emptied it.
        EXPECT_EQ(readWholeFile(topicFile), row.topicText) << row.what;
    }
}

// Noise takes more blocks compressed than uncompressed: the blocks already written into the help file are
// written again uncompressed, and the file ends where its header says, shorter than the first layout and the
// earlier file.
TEST_F(KavrincHlp, AFileLaidOutTwiceEndsWhereItsHeaderSays)
{
    // One megabyte, against about 60 x 1900 = 114,000 bytes of topic text, so old bytes left
    // behind the new end would make the file far too long.
    put(helpFile, std::string(std::size_t(1) << 20, 'x'));
    // The seed is fixed and the generator's sequence is laid down by the C++ standard, so each run
    // builds the same text.
    std::mt19937 random(7);
    std::string text;
    std::vector<std::string> bodies;
    for (int t = 0; t < 60; ++t) {
        std::string body;
        while (body.size() < 1900) {
            // Values 0 to 61 give letters and digits, 62 to 119 the bytes C0 to F9. None of these
            // is a backslash, a brace, a tab or a line end, so the body is plain text to the
            // reader, and with 120 likely characters a repeat worth compressing is rare.
            const unsigned c = random() % 120;
            body += char(c < 62 ? "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"[c] : 0xC0 + (c - 62));
        }
        // The space after \pard ends the control word; without it the body's first letters would
        // be read as part of its name.
        text += "Noise " + std::to_string(t) + "\r\n\tnoise_" + std::to_string(t) + "\r\n\t\r\n\t\r\n\t\r\n\t\\pard " +
                body + "\r\n";
        // Kept for the comparison at the end, where the text read back must match character for
        // character.
        bodies.push_back(body);
    }
    put(topicFile, text);
    const Outcome run = kavrinc({topicFile});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const test::HlpFile file = readBack(helpFile);
    EXPECT_EQ(file.flags, 0u) << "laid out again without compression";
    ASSERT_EQ(file.topics.size(), bodies.size());
    // Compares the text as well as the layout, so a block left over from the compressed attempt
    // would show up as a wrong body.
    for (std::size_t t = 0; t < bodies.size(); ++t)
        EXPECT_EQ(file.topics[t].text(), bodies[t]) << t;
}

TEST_F(KavrincHlp, AWriteThatHitsTheFileSizeLimitLeavesTheEarlierFile)
{
    put(helpFile, "earlier");
    // 4 KB is less than any help file: the write fails part way.
    const Outcome run = shell("trap '' XFSZ; ulimit -f 4; exec \"$KAVRINC\" hlp \"$@\"", {topicFile});
    // The script ignores the signal for a file grown too large, and an ignored signal stays
    // ignored across exec. The write then returns an error to the program, which can report it and
    // exit with 1; killed by the signal, it would give -1.
    EXPECT_EQ(run.exitCode, 1);
    // Searched for and not compared whole, because the topic file's warnings are in the output
    // too.
    EXPECT_NE(run.err.find("Cannot create file " + utf8(helpFile) + ".\n"), std::string::npos) << run.err;
    EXPECT_EQ(readWholeFile(helpFile), "earlier");
    // The listing is sorted by name. A temporary file left by the failed write would appear as a
    // third entry, unless hidden.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"guide.hlp", "guide.txt"}));
}

// Wine's help viewer opens the written file and shows its window, titled with the help file's title.
TEST_F(KavrincHlp, WinesHelpViewerOpensTheFile)
{
    for (const char* tool : {"wine", "xvfb-run", "xwininfo"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << "needs " << tool << " (apt-get install wine xvfb x11-utils)";
    // The script below finds the window by this title, so the two texts must stay the same.
    ASSERT_EQ(kavrinc({topicFile, "--title", "Kavrin Viewer Check"}).exitCode, 0);
    const QString prefix = test::winePrefix("kavrin-wine-prefix");
    // Set in the test program itself, so that the script and the Wine processes it starts inherit
    // it.
    qputenv("WINEPREFIX", prefix.toUtf8());
    qputenv("WINEDEBUG", "-all");
    // The outer shell gets the help file as $1 and the lock file as $2, and the inner one gets the
    // help file as $0. The viewer runs in the background while the loop looks for its title up to
    // 120 times, a second apart, which leaves room inside the 180 seconds allowed. The window list
    // goes to standard error so that it reaches the check for an error box.
    const Outcome run = shell(
        "flock \"$2\" xvfb-run -a -s '-screen 0 1024x768x24' bash -c '"
        "wine winhlp32.exe \"$0\" >/dev/null 2>&1 & viewer=$!; "
        "for i in $(seq 120); do "
        "  if xwininfo -root -tree | grep -q \"Kavrin Viewer Check\"; then "
        "    xwininfo -root -tree | grep -i winhlp32 >&2; kill $viewer; exit 0; fi; "
        "  sleep 1; done; kill $viewer; exit 1' \"$1\"",
        {helpFile, QDir::temp().filePath("kavrin-xvfb.lock")}, 180); // one virtual display at a time
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // No error box beside the help window.
    EXPECT_EQ(run.err.find("Error"), std::string::npos) << run.err;
    // Wine's server can outlive the viewer, so it is stopped here for this prefix.
    shell("WINEPREFIX=\"$1\" wineserver -k", {prefix});
}

// Pictures beside the topic file come first, then each --pictures folder in turn, names in any letter case;
// a file named twice goes in once; one the help file cannot hold, or that is nowhere, is a finding that
// kavrinc check and kavrinc hlp word alike.
TEST_F(KavrincHlp, PicturesComeFromBesideTheTopicFileAndThePictureFolders)
{
    // The second and fourth directives below name one picture in different letter case across two
    // topics, and the files on disk use lower case.
    put(topicFile, "Pics\r\n\tpics\r\n\t\r\n\tgen\r\n\tPics\r\n"
                   "\t\\pard \\{bmc near.bmp\\} \\{bml Far.BMP\\} \\{bmr anim.gif\\} \\{bmc gone.bmp\\}\r\n"
                   "Again\r\n\tagain\r\n\t\r\n\tgen\r\n\tAgain\r\n\t\\pard \\{bmc far.bmp\\}\r\n");
    const auto one = [](int, int) { return std::uint32_t(1); };
    // The two bitmaps differ in colour depth, 8 and 24 bits, so the depth read back tells which
    // file was taken.
    const std::string near = test::makeBmp(8, 8, 8, {0, 0xFF0000}, one), far = test::makeBmp(9, 9, 24, {}, one);
    // The folder "first" stays empty, so the search has to go on to "second" to find anything.
    ASSERT_TRUE(QDir(dir.path()).mkpath("first") && QDir(dir.path()).mkpath("second"));
    put(path("near.bmp"), near);
    put(path("second/near.bmp"), far); // beside the topic file wins
    put(path("second/far.bmp"), far);
    // Carries the GIF signature and filler: enough to be found by name and turned down for its
    // kind.
    put(path("second/anim.gif"), "GIF89a" + std::string(8, '\1'));

    const std::string file = utf8(topicFile);
    const std::string gone =
        file + ":6: warning: The picture \"gone.bmp\" is not in the topic file's folder nor in the picture folders\n";
    const std::string gif = file + ":6: warning: The picture \"anim.gif\" cannot go into the help file: the help "
                                   "file holds bitmaps and hotspot pictures, not GIF, JPEG, PNG or metafile pictures\n";
    // Gives the option once with a separate value and once with an equals sign, so both spellings
    // are covered.
    const Outcome run = kavrinc({topicFile, "--pictures", path("first"), "--pictures=" + path("second")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, gif + gone); // said once, in the order of the body
    const test::HlpFile help = readBack(helpFile);
    ASSERT_EQ(help.pictures.size(), 2u);
    // Collects the picture numbers in reading order: near.bmp, Far.BMP, then far.bmp from the
    // second topic. A negative number marks a run without a picture.
    std::vector<int> shown;
    for (const test::HlpTopic& topic : help.topics)
        for (const test::HlpRun& run : topic.body.at(0).runs)
            if (run.picture >= 0)
                shown.push_back(run.picture);
    ASSERT_EQ(shown.size(), 3u);
    // Eight bits means the file beside the topic file; the one of the same name in "second" has
    // 24.
    EXPECT_EQ(help.pictures.at(shown[0]).bits, 8u);
    EXPECT_EQ(help.pictures.at(shown[1]).bits, 24u);
    // The same number twice: the later reference reuses the stored picture.
    EXPECT_EQ(shown[2], shown[1]);

    const Outcome check = shell("exec \"$KAVRINC\" check \"$@\"", {topicFile, "--pictures", path("second")});
    EXPECT_EQ(check.exitCode, 0);
    EXPECT_EQ(check.err, gif + gone);
    // Without picture folders Far.BMP is missing as well, and the message drops its words about
    // them.
    const Outcome alone = shell("exec \"$KAVRINC\" check \"$@\"", {topicFile});
    EXPECT_NE(alone.err.find(file + ":6: warning: The picture \"Far.BMP\" is not in the topic file's folder\n"),
              std::string::npos)
        << alone.err;
    // An empty folder name is a wrong command line, hence exit code 2.
    EXPECT_EQ(shell("exec \"$KAVRINC\" hlp \"$@\"", {topicFile, "--pictures="}).exitCode, 2);
}

// The kitchen sink as `kavrinc hlp` writes it, its pictures in a picture folder, opened in Wine's help
// viewer: the first topic's three pictures and its table's coloured cells are on the screen.
TEST_F(KavrincHlp, WinesHelpViewerShowsTheKitchenSinksPicturesAndTable)
{
    for (const char* tool : {"wine", "xvfb-run", "xwininfo", "import", "convert"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << "needs " << tool << " (apt-get install wine xvfb x11-utils imagemagick)";
    const QString data = KAVRIN_TEST_DATA "/hlp/";
    put(path("kitchen.txt"), readWholeFile(data + "kitchen_sink.txt"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("pictures"));
    // The pictures go into a subfolder, so they are found through --pictures and not because they
    // lie beside the topic file.
    for (const auto& [name, bytes] : test::kitchenSinkPictures())
        put(path("pictures/" + QString::fromStdString(name)), bytes);
    const Outcome built = kavrinc({path("kitchen.txt"), "--heading", data + "header.rtf", "--pictures",
                                   path("pictures"), "--title", "Kavrin Kitchen Sink"});
    ASSERT_EQ(built.exitCode, 0) << built.err;

    using Counts = std::map<std::uint32_t, long>;
    // A colour that is not on the screen counts as 0, where at() alone would throw.
    auto count = [](const Counts& counts, std::uint32_t colour) { return counts.count(colour) ? counts.at(colour) : 0; };
    auto shown = [&](const Counts& counts) {
        // The least number of pixels for a picture shown whole: 60 x 40 = 2400 green, 50 x 30 =
        // 1500 blue and 15 x 30 = 450 yellow. Text has thin strokes, so 50 pixels are enough for
        // it.
        return count(counts, test::kitchenGreen) >= 60 * 40 && count(counts, test::kitchenBlue) >= 50 * 30 &&
               count(counts, test::kitchenYellow) >= 15 * 30 && count(counts, 0xC80000) >= 50;
    };
    const QString shot = path("shot.png");
    const test::ViewerShot run = test::shootWinesHelpViewer(path("kitchen.hlp"), "Kavrin Kitchen Sink", shot,
                                                            "kavrin-wine-prefix-kitchen", shown);
    EXPECT_EQ(run.exitCode, 0) << run.said;

    // Counted again from the saved screenshot and checked one colour at a time, so that a failure
    // names the colour that is missing.
    const Counts counts = test::colourCounts(shot);
    EXPECT_GE(count(counts, test::kitchenGreen), 60 * 40);
    EXPECT_GE(count(counts, test::kitchenBlue), 50 * 30);
    EXPECT_GE(count(counts, test::kitchenYellow), 15 * 30);
    EXPECT_GE(count(counts, 0xC80000), 50); // the cells' bold text, in the header's fourth colour
}
