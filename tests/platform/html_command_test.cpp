// kavrinc html, run as a build script runs it: the kitchen-sink topic file as a site that Debian's tidy finds
// valid, linkchecker finds whole and a headless Chromium shows and searches; pictures as PNG; and a failed
// export (a full disc, the file-size limit) that leaves the earlier site as it was.
#include "support/fault_files.h"
#include "support/run_kavrinc.h"
#include "support/short_writes.h"
#include "support/test_files.h"
#include "support/test_pictures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <map>
#include <memory>
#include <set>
#include <string>

using namespace kavrin;
using namespace kavrin::test;

namespace {

// Each test runs the program in a child process on topic files it has written to a temporary
// folder, then checks the exit code, the messages and the folder that comes out. A site is held as
// a map from relative path to bytes, so pages can be looked up by name and two states of a folder
// compared in one step. The first test hands the pages to outside tools; the later ones cover
// pictures, refusals and failed writes, where it matters as much what is left on disk.
std::string kitchenSink()
{
    std::string text = contentsOf(KAVRIN_TEST_DATA "/hlp/kitchen_sink.txt");
    // Its one link to nowhere would refuse the export, as it refuses the help file.
    const std::string bad = "{\\uldb dbl}{\\v x}";
    // Points the link at a topic that exists. If the data file no longer holds this text, find()
    // gives npos and replace() throws, so the test fails instead of running on other input.
    text.replace(text.find(bad), bad.size(), "{\\uldb dbl}{\\v second}");
    return text;
}

struct ToolRun {
    // Stays -1 when the tool does not start, runs out of time or crashes.
    int exitCode = -1;
    std::string out;
};

ToolRun tool(const QString& program, const QStringList& args, int seconds = 120)
{
    QProcess process;
    // One merged stream keeps messages in the order they were written and puts the whole of them
    // into a failure's text.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    ToolRun run;
    // On a time-out the tool is killed and waited for, and the run goes back with -1 and no
    // output.
    if (!process.waitForStarted(10000) || !process.waitForFinished(seconds * 1000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAll().toStdString();
    return run;
}

// Every file of the folder, below it too, with its bytes.
std::map<QString, std::string> filesOf(const QString& folder)
{
    std::map<QString, std::string> files;
    // Hidden files are included, so a temporary file with a leading dot would show up as a
    // difference too.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // Keyed by the path below the folder, with its separators, such as "pictures/logo.png".
        files[QDir(folder).relativeFilePath(file)] = contentsOf(file);
    }
    return files;
}

class KavrincHtml : public testing::Test {
protected:
    void SetUp() override
    {
        // QTemporaryDir makes its folder for the owner alone, which is why the mode is opened up
        // next.
        ASSERT_TRUE(dir.isValid());
        // linkchecker, run as root, reads as "nobody".
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
        put(path("heading"), contentsOf(KAVRIN_TEST_DATA "/hlp/header.rtf"));
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // Returns a list by value, so a test can add further options to it with <<.
    QStringList args(const QString& topicFile, const QString& output) const
    {
        return {"html", topicFile, "--heading", path("heading"), "--output", output};
    }
    QTemporaryDir dir;
};

// The browser, where one is installed, with nothing of its own running in the background.
QStringList chromiumArgs(const QString& profile)
{
    // The profile lies in the test's own folder, so the browser neither reads nor changes the
    // user's.
    QStringList args{"--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--user-data-dir=" + profile};
    // Chromium refuses to start as root while its sandbox is on.
    if (::geteuid() == 0)
        args << "--no-sandbox";
    return args;
}

} // namespace

TEST_F(KavrincHtml, TheKitchenSinkIsValidWholeShownAndSearchable)
{
    put(path("kitchen.txt"), kitchenSink());
    // The contents file brings the site's title and a tree of entries. The title's byte E9 must
    // come out in the page as the UTF-8 bytes C3 A9. The entry "SECOND>main" names the topic in
    // capitals and with a window, and still has to become a link to second.html.
    put(path("kitchen.cnt"), ":Base kitchen.hlp\r\n:Title Kitchen \xe9\r\n1 Everything\r\n2 Kitchen sink=first\r\n"
                             "2 Second=SECOND>main\r\n1 Elsewhere=x@other.hlp\r\n");
    // The first column is blue and the rest red, so pixel (0, 0) later shows swapped colour
    // channels or a mirrored row.
    put(path("logo.bmp"), makeBmp(4, 2, 24, {}, [](int x, int) { return x ? 0xFF0000u : 0x0000FFu; }));
    const Outcome run = kavrinc(args(path("kitchen.txt"), path("site")));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // Warnings are allowed here; a line marked as an error is not, even with exit code 0.
    EXPECT_EQ(run.err.find("error:"), std::string::npos) << run.err;
    const std::map<QString, std::string> site = filesOf(path("site"));
    for (const char* name : {"index.html", "keywords.html", "search.html", "search.js", "search-index.js", "style.css",
                             "first.html", "second.html", "defn.html", "many.html", "topic.html", "empty.html",
                             "longtitle.html", "pictures/logo.png"})
        EXPECT_TRUE(site.count(name)) << name;
    EXPECT_NE(site.at("index.html").find("<title>Kitchen \xc3\xa9</title>"), std::string::npos);
    EXPECT_NE(site.at("index.html").find("<a href=\"second.html\">Second</a>"), std::string::npos);
    EXPECT_EQ(QImage(path("site/pictures/logo.png")).pixel(0, 0), qRgb(0, 0, 255));

    const QString tidy = QStandardPaths::findExecutable("tidy");
    // A missing checker is a failure, unlike a missing browser below, so the pages cannot go
    // unchecked without notice. The test carries on with its other checks.
    if (tidy.isEmpty()) {
        ADD_FAILURE() << "tidy is not installed (scripts/install-deps.sh installs it)";
    } else {
        for (const auto& [name, bytes] : site) {
            if (!name.endsWith(".html"))
                continue;
            // 0: clean, 1: warnings, 2: errors.
            const ToolRun checked = tool(tidy, {"-q", "-e", "--gnu-emacs", "yes", path("site/" + name)});
            // Warnings pass. A time-out gives -1 and so fails along with real errors.
            EXPECT_TRUE(checked.exitCode == 0 || checked.exitCode == 1) << checked.out;
        }
    }
    const QString linkchecker = QStandardPaths::findExecutable("linkchecker");
    if (linkchecker.isEmpty()) {
        ADD_FAILURE() << "linkchecker is not installed (scripts/install-deps.sh installs it)";
    } else {
        // Starts at the index page and follows the links from there.
        const ToolRun checked = tool(linkchecker, {"--no-status", "--no-warnings", path("site/index.html")});
        EXPECT_EQ(checked.exitCode, 0) << checked.out;
        // The space before the 0 matters: without it "10 errors found" would match as well.
        EXPECT_NE(checked.out.find(" 0 errors found"), std::string::npos) << checked.out;
    }

    const QString chromium = QStandardPaths::findExecutable("chromium");
    // A skip leaves the test at once, so the checks that need the browser have to come last.
    if (chromium.isEmpty())
        GTEST_SKIP() << "chromium is not installed: the page is not shown";
    const QString page = "file://" + path("site/first.html");
    const ToolRun shot = tool(chromium, chromiumArgs(path("profile")) << "--window-size=400,700"
                                                                  << "--screenshot=" + path("shot.png") << page);
    ASSERT_EQ(shot.exitCode, 0) << shot.out;
    const QImage image(path("shot.png"));
    ASSERT_FALSE(image.isNull());
    std::set<QRgb> colours;
    // Every third pixel in both directions is enough: at 400 x 700 that is 134 x 234 = 31,356
    // samples.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    // A blank page has hardly more than one colour, while smoothed text and the picture bring many
    // shades.
    EXPECT_GT(colours.size(), 10u) << "the page looks blank";
    // The last topic's text, found by the script from the query in the address.
    const ToolRun found = tool(chromium, chromiumArgs(path("profile")) << "--dump-dom"
                                                                   << "file://" + path("site/search.html") + "?q=Too");
    // The page is printed after its script has run, so the results below are not in the file on
    // disk but made from the query.
    ASSERT_EQ(found.exitCode, 0) << found.out;
    // Exactly one topic may match, so a search that returned every topic would fail here.
    EXPECT_NE(found.out.find("<p id=\"found\">1 topic found</p>"), std::string::npos) << found.out;
    EXPECT_NE(found.out.find("<li><a href=\"longtitle.html\">TTTT"), std::string::npos) << found.out;
}

TEST_F(KavrincHtml, PicturesBecomePngAndThoseThatCannotAreNamed)
{
    // Green on the diagonal and dark red elsewhere, so a picture that is shifted or has its
    // channels swapped gives a wrong colour at one of the two points tested.
    const PixelAt pixel = [](int x, int y) { return x == y ? 0x00FF00u : 0x800000u; };
    ASSERT_TRUE(QDir().mkpath(path("pics")));
    put(path("pics/one.bmp"), makeBmp(3, 3, 24, {}, pixel));
    put(path("pics/two.shg"), makeShg(3, 3, pixel, {}));
    // Begins like a bitmap but is none: the file is found and then cannot be read, a different
    // warning from that for gone.gif, which is nowhere.
    put(path("pics/broken.bmp"), "BM not really");
    QImage jpeg(3, 3, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    jpeg.fill(Qt::white);
    // Saved with capitals in its name while the topic asks for three.jpg; the site's file is
    // expected in the topic's spelling.
    ASSERT_TRUE(jpeg.save(path("pics/Three.JPG"), "JPEG"));
    put(path("guide.txt"), "Pictures\r\n\tpics\r\n\t\r\n\tmain\r\n\tPictures\r\n"
                           "\t\\{bmc one.bmp\\} \\{bml two.shg\\} \\{bmr three.jpg\\} \\{bmc broken.bmp\\} \\{bmc gone.gif\\}\r\n");
    const Outcome run = kavrinc(args(path("guide.txt"), path("site")) << "--pictures" << path("pics"));
    // Pictures that are missing or unreadable bring warnings and do not fail the export.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The missing picture is reported before the unreadable one, although the body names
    // broken.bmp first.
    EXPECT_EQ(run.err, path("guide.txt").toStdString() +
                           ":6: warning: The picture \"gone.gif\" is not in the topic file's folder nor in the picture folders\n" +
                           path("guide.txt").toStdString() +
                           ":6: warning: The picture \"broken.bmp\" is left out of the site: it is not a picture that "
                           "can be read (bmp, gif, jpg, png, shg, mrb)\n");
    for (const char* name : {"site/pictures/one.png", "site/pictures/two.png"}) {
        const QImage image(path(name));
        ASSERT_EQ(image.size(), QSize(3, 3)) << name;
        // (1, 1) lies on the diagonal and (2, 0) beside it; 0x80 is the 128 in the second colour.
        EXPECT_EQ(image.pixel(1, 1), qRgb(0, 255, 0)) << name;
        EXPECT_EQ(image.pixel(2, 0), qRgb(128, 0, 0)) << name;
    }
    // Only the size is compared, since JPEG does not keep colours exactly.
    EXPECT_EQ(QImage(path("site/pictures/three.png")).size(), QSize(3, 3));
    EXPECT_FALSE(QFile::exists(path("site/pictures/broken.png")));
}

TEST_F(KavrincHtml, RefusesWhatWouldLoseWorkAndSaysWhy)
{
    // The link in the sixth line has no topic to go to, which is an error and stops the export.
    const std::string guide = "Guide\r\n\tguide\r\n\t\r\n\tmain\r\n\tGuide\r\n\tSee {\\uldb nothing}{\\v nope}.\r\n";
    put(path("bad.txt"), guide);
    put(path("good.txt"), "Guide\r\n\tguide\r\n\t\r\n\tmain\r\n\tGuide\r\n\tText.\r\n");
    ASSERT_TRUE(QDir().mkpath(path("mine")));
    // Someone else's file in the output folder: replacing the folder would delete it, so the
    // export has to refuse.
    put(path("mine/notes.txt"), "the author's own file\n");
    // A plain file at the path where the site's folder should go.
    put(path("file"), "a file, not a folder\n");
    const std::string file = path("file").toStdString();
    const std::string mine = path("mine").toStdString();
    const struct {
        QStringList args;
        std::string err;
    } rows[] = {
        {args(path("bad.txt"), path("site")),
         path("bad.txt").toStdString() + ":6: error: The link target \"nope\" names no topic of this file\n"
                                         "The web site was not written: the topics have errors.\n"},
        {args(path("good.txt"), path("mine")),
         "The web site was not written: " + mine +
             " holds files of another kind, and an export replaces its folder whole. Choose an empty folder.\n"},
        {args(path("good.txt"), path("file")), "Cannot create file " + file + ".\n"},
        {args(path("good.txt"), path("site")) << "--title" << "\xce\xa9",
         "The site's title holds characters that a help file cannot carry: \xce\xa9."},
    };
    for (const auto& row : rows) {
        const Outcome run = kavrinc(row.args);
        EXPECT_EQ(run.exitCode, 1) << row.err;
        // Compares the beginning only, so a row may give the first part of a longer message, as
        // the title row does.
        EXPECT_EQ(run.err.substr(0, row.err.size()), row.err);
    }
    // Two of the rows aim at this folder, and neither may have created it.
    EXPECT_FALSE(QFileInfo::exists(path("site")));
    EXPECT_EQ(entriesOf(path("mine")), QStringList{"notes.txt"});
    EXPECT_EQ(contentsOf(path("file")), "a file, not a folder\n");
    // Names the whole parent folder, so a half-built site left under another name would show.
    EXPECT_EQ(entriesOf(dir.path()), (QStringList{"bad.txt", "file", "good.txt", "heading", "mine"}));

    // An earlier site is replaced whole: a page of a topic gone since goes with it.
    put(path("good.txt"), "Guide\r\n\tguide\r\n\t\r\n\tmain\r\n\tGuide\r\n\tText.\r\nOld\r\n\told\r\n\t\r\n\tmain\r\n\t\r\n\tx\r\n");
    ASSERT_EQ(kavrinc(args(path("good.txt"), path("site"))).exitCode, 0);
    // Shows that the page was there before, without which its absence after the second export
    // would prove nothing.
    EXPECT_TRUE(QFile::exists(path("site/old.html")));
    put(path("good.txt"), "Guide\r\n\tguide\r\n\t\r\n\tmain\r\n\tGuide\r\n\tNew text.\r\n");
    ASSERT_EQ(kavrinc(args(path("good.txt"), path("site"))).exitCode, 0);
    EXPECT_FALSE(QFile::exists(path("site/old.html")));
    EXPECT_NE(contentsOf(path("site/guide.html")).find("New text."), std::string::npos);
    // By default the site goes beside the topic file.
    ASSERT_EQ(kavrinc({"html", path("good.txt"), "--heading", path("heading")}).exitCode, 0);
    // The default folder is the topic file's base name with "_html" added.
    EXPECT_TRUE(QFile::exists(path("good_html/guide.html")));
    EXPECT_EQ(entriesOf(dir.path()),
              (QStringList{"bad.txt", "file", "good.txt", "good_html", "heading", "mine", "site"}));
}

// A write cut short for real leaves the earlier site byte for byte and nothing beside it.
TEST_F(KavrincHtml, AFailedExportLeavesTheEarlierSiteAsItWas)
{
    const std::string oldTopics = "Old\r\n\told\r\n\t\r\n\tmain\r\n\tOld\r\n\tThe earlier site.\r\n";
    // 300,000 characters of text, three times the limit of 100,000 bytes set below, so the new
    // page cannot be written whole.
    const std::string newTopics = "New\r\n\tnew\r\n\t\r\n\tmain\r\n\tNew\r\n\t" + randomText(300000) + "\r\n";
    for (const bool fullDisc : {true, false}) {
        SCOPED_TRACE(fullDisc ? "a full disc" : "the file-size limit");
        // Declared inside the loop, so the disc lasts through the checks of its round and is gone
        // before the next.
        std::unique_ptr<SmallDisc> disc;
        QString folder = dir.filePath(fullDisc ? "disc" : "limit");
        if (fullDisc) {
            disc = std::make_unique<SmallDisc>(400); // the inputs and the old site fit, the new site does not
            // Where the small disc cannot be mounted, this round is left out with a note and the
            // file-size round still runs.
            if (!disc->mounted()) {
                std::cout << "skipped the full disc: " << disc->why() << "\n";
                continue;
            }
            folder = disc->folder();
        }
        QDir().mkpath(folder);
        put(folder + "/heading", "{\\rtf1\\ansi\r\n");
        put(folder + "/guide.txt", oldTopics);
        // With no --output the site goes beside the topic file, and so onto the small disc in that
        // round.
        const QStringList exportArgs{"html", folder + "/guide.txt", "--heading", folder + "/heading"};
        ASSERT_EQ(kavrinc(exportArgs).exitCode, 0);
        const std::map<QString, std::string> before = filesOf(folder + "/guide_html");
        // Makes sure the snapshot holds a real site; two empty ones would compare equal later.
        ASSERT_TRUE(before.count("old.html"));
        put(folder + "/guide.txt", newTopics);
        // Taken after the topics are rewritten and just before the failing run, so a difference
        // afterwards comes from that run.
        const QStringList entries = entriesOf(folder);

        RunOptions options;
        if (!fullDisc)
            options.inChild = [] {
                std::signal(SIGXFSZ, SIG_DFL); // kavrinc itself must keep the signal from ending it
                // The soft and the hard limit are both 100,000 bytes. Set in the child, they do
                // not hold back the test program's own writes.
                const rlimit lowered{100000, 100000};
                ::setrlimit(RLIMIT_FSIZE, &lowered);
            };
        const Outcome run = kavrinc(exportArgs, options);
        // An exit with 1 shows that the program met the error itself; ended by the signal it would
        // have no such code.
        EXPECT_EQ(run.exitCode, 1);
        const std::string cannot = "Cannot create file " + (folder + "/guide_html/").toStdString();
        // Fixes the folder and leaves open which of its files was the first that could not be
        // written.
        EXPECT_EQ(run.err.substr(0, cannot.size()), cannot) << run.err;
        // Compares names and bytes, so a single replaced, added or removed page in the old site is
        // noticed.
        EXPECT_EQ(filesOf(folder + "/guide_html"), before);
        EXPECT_EQ(entriesOf(folder), entries);
    }
}
