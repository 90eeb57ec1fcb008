/*
 * Checks which file on disc a name written in a help project leads to, and which notes or findings
 * come with the answer. The fixture lays out a small project in a temporary folder; its tests
 * build a ProjectFiles from the project's path and options and ask it for topic, picture, include
 * and output files. The ProjectOnDisc tests call readProjectOnDisc instead, which reads a .hpj
 * with its include files and returns the findings beside the paths found. Several expectations
 * need a file system that keeps letter case.
 */
#include "project/project_files.h"

#include "platform/error.h"
#include "platform/qt_text.h"
#include "support/project_findings.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavrin;
using test::findingLines;

namespace {

// Ends each note with a line feed, so that one comparison checks the text, number and order of the
// notes.
std::string notes(const FoundFile& file)
{
    std::string text;
    for (const auto& note : file.notes)
        text += note + "\n";
    return text;
}

// A project folder "p" beside a folder "shared", the files named relative to the temporary folder.
class ProjectFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        // The pairs in p/dup must stay two files each, or no name would be ambiguous. The literal
        // with the umlaut is split because a hex escape takes in every hex digit after it, and the
        // b that follows is one.
        for (const char* name : {"p/Intro.RTF", "p/Chapters/One.rtf", "p/rtf/two.rtf", "p/Art/logo.BMP",
                                 "p/dup/Same.rtf", "p/dup/same.RTF", "p/dup/x.rtf", "p/dup/X.rtf", "p/Out/old.hlp",
                                 "p/\xC3\x9C" "bersicht.rtf", "shared/common.rtf"})
            make(name);
    }
    void make(const QString& name)
    {
        const QString path = dir_.filePath(name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        test::put(path, "x");
    }
    // An empty name stays an empty path, the answer expected for a file that is not found;
    // dir_.filePath alone would turn it into the temporary folder.
    QString path(const QString& name) const { return name.isEmpty() ? QString() : QDir::cleanPath(dir_.filePath(name)); }
    QString project() const { return dir_.filePath("p/guide.hpj"); }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(ProjectFilesTest, FindsNamesAsWindowsAuthorsWroteThem)
{
    ProjectOptions options;
    // The number is the project line that findings about these folders carry: the 3 in the next
    // test comes back as p.hpj:3.
    options.roots = {{"rtf"}, 7};
    ProjectFiles files(project(), options);
    EXPECT_TRUE(files.folderFindings().empty()) << findingLines(files.folderFindings());
    // Either slash separates, and . and .. are resolved. A path with a drive, a server or a
    // leading backslash is matched by its tail, so C:\work\old\chapters\one.rtf gives
    // Chapters/One.rtf and a note. In p/dup, x.rtf is spelled exactly as asked, yet the note still
    // comes; SAME.rtf is spelled like neither file and gives Same.rtf. A name that leads nowhere
    // gives no note either.
    const struct {
        std::string name;
        QString found; // relative to the temporary folder; empty: not there
        std::string notes;
    } cases[] = {
        {"Intro.RTF", "p/Intro.RTF", ""},
        {"intro.rtf", "p/Intro.RTF", ""},
        {"chapters\\one.RTF", "p/Chapters/One.rtf", ""},
        {"CHAPTERS/./ONE.rtf", "p/Chapters/One.rtf", ""},
        {" \"two.rtf\" ", "", ""}, // the reader takes the quotes off, not the finder
        {"two.rtf", "p/rtf/two.rtf", ""},
        {"..\\SHARED\\Common.rtf", "shared/common.rtf", ""},
        {"chapters\\..\\intro.rtf", "p/Intro.RTF", ""},
        {"C:\\work\\old\\chapters\\one.rtf", "p/Chapters/One.rtf",
         "C:\\work\\old\\chapters\\one.rtf is a path of another machine: Chapters/One.rtf is taken\n"},
        {"c:intro.rtf", "p/Intro.RTF", "c:intro.rtf is a path of another machine: Intro.RTF is taken\n"},
        {"\\\\server\\share\\help\\intro.rtf", "p/Intro.RTF",
         "\\\\server\\share\\help\\intro.rtf is a path of another machine: Intro.RTF is taken\n"},
        {"\\help\\intro.rtf", "p/Intro.RTF", "\\help\\intro.rtf is a path of another machine: Intro.RTF is taken\n"},
        {"dup\\x.rtf", "p/dup/x.rtf", "dup/x.rtf matches several names that differ only in letter case: dup/x.rtf is taken\n"},
        {"dup\\SAME.rtf", "p/dup/Same.rtf",
         "dup/SAME.rtf matches several names that differ only in letter case: dup/Same.rtf is taken\n"},
        {"\xDC" "bersicht.rtf", "p/\xC3\x9C" "bersicht.rtf", ""}, // the Windows code page's name of a UTF-8 one
        {"\xC3\xBC" "bersicht.RTF", "p/\xC3\x9C" "bersicht.rtf", ""},
        {"missing.rtf", "", ""},
        {"C:\\old\\missing.rtf", "", ""},
        {"chapters", "", ""}, // a folder is not a file
        {"intro.rtf\\", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const FoundFile found = files.topicFile(c.name);
        EXPECT_EQ(found.path, path(c.found)) << c.name;
        EXPECT_EQ(notes(found), c.notes) << c.name;
    }
    // A path of this system is taken as it stands.
    const FoundFile absolute = files.topicFile(utf8(dir_.filePath("shared/COMMON.rtf")));
    EXPECT_EQ(absolute.path, path("shared/common.rtf"));
    EXPECT_TRUE(absolute.notes.empty()) << notes(absolute);
}

TEST_F(ProjectFilesTest, FoldersAndTheirSearchOrder)
{
    // Rivals for the search order: two.rtf and intro.rtf now lie in Art as well, defs.h in two
    // folders, and only.h in p/inc alone.
    for (const char* name : {"p/Art/two.rtf", "p/Art/intro.rtf", "p/inc/defs.h", "p/defs.h", "p/inc/only.h"})
        make(name);
    ProjectOptions options;
    options.roots = {{"RTF", "gone"}, 3};
    options.bitmapRoots = {{"C:\\HELP\\ART\\"}, 4};
    ProjectFiles files(project(), options);
    EXPECT_EQ(findingLines(files.folderFindings()),
              "p.hpj:3: warning: the folder gone is not there: it is not searched\n"
              "p.hpj:4: warning: C:\\HELP\\ART\\ is a path of another machine: Art is taken\n");
    EXPECT_EQ(files.topicFile("two.rtf").path, path("p/rtf/two.rtf")) << "ROOT before the project's folder";
    // p/rtf has no such file, so the project's folder answers; the copy in Art does not count for
    // a topic file.
    EXPECT_EQ(files.topicFile("intro.rtf").path, path("p/Intro.RTF"));
    EXPECT_EQ(files.picture("two.rtf").path, path("p/Art/two.rtf")) << "BMROOT before ROOT";
    EXPECT_EQ(files.picture("LOGO.bmp").path, path("p/Art/logo.BMP"));
    // Subfolders of the searched folders are not entered: One.rtf lies in p/Chapters.
    EXPECT_EQ(files.picture("One.rtf").path, QString());

    // A folder of another machine that is not here at all is the project's own folder.
    options.roots = {{"D:\\Projects\\Guide"}, 5};
    options.bitmapRoots = {};
    ProjectFiles elsewhere(project(), options);
    EXPECT_EQ(findingLines(elsewhere.folderFindings()),
              "p.hpj:5: warning: D:\\Projects\\Guide is a path of another machine: the project's folder is taken\n");

    // Include files: beside the file that includes them first.
    EXPECT_EQ(files.includeFile("defs.h", "inc/help.h").path, path("p/inc/defs.h"));
    // An empty second argument stands for the project file itself, so the search begins in p and
    // not in p/inc.
    EXPECT_EQ(files.includeFile("defs.h", "").path, path("p/defs.h"));
    EXPECT_EQ(files.includeFile("only.h", "").path, QString());
    // Include files are looked for in the ROOT folders too. The object still uses the folders
    // given at its construction, although options has been changed since.
    EXPECT_EQ(files.includeFile("two.rtf", "").path, path("p/rtf/two.rtf"));
}

TEST_F(ProjectFilesTest, FilesTheBuildWrites)
{
    ProjectFiles files(project(), {});
    // An output file need not exist, but its folder must: nowhere\guide.hlp gives an empty path.
    // In C:\HELP\OUT\guide.hlp the tail OUT\guide.hlp is the longest whose folder is there, so the
    // file goes to p/Out; C:\guide.hlp has no folder left and goes beside the project.
    const struct {
        std::string name;
        QString path;
        std::string notes;
    } cases[] = {
        {"guide.hlp", "p/guide.hlp", ""},
        {"out\\guide.hlp", "p/Out/guide.hlp", ""},
        {"OUT\\OLD.HLP", "p/Out/old.hlp", ""}, // the file that is there is replaced, not joined by a second
        {"C:\\HELP\\OUT\\guide.hlp", "p/Out/guide.hlp", "C:\\HELP\\OUT\\guide.hlp is a path of another machine: Out/guide.hlp is taken\n"},
        {"C:\\guide.hlp", "p/guide.hlp", "C:\\guide.hlp is a path of another machine: guide.hlp is taken\n"},
        {"\\guide.hlp", "p/guide.hlp", "\\guide.hlp is a path of another machine: guide.hlp is taken\n"},
        {"nowhere\\guide.hlp", "", ""},
        {"out\\", "", ""},
    };
    for (const auto& c : cases) {
        const FoundFile found = files.outputFile(c.name);
        EXPECT_EQ(found.path, path(c.path)) << c.name;
        EXPECT_EQ(notes(found), c.notes) << c.name;
    }
}

TEST(ProjectOnDisc, ReadsAProjectWithItsIncludeFilesAndFindsItsFiles)
{
    const QString folder = QStringLiteral(KAVRIN_TEST_DATA "/project/guide");
    const ProjectOnDisc disc = readProjectOnDisc(folder + "/guide.hpj");
    EXPECT_EQ(findingLines(disc.reading.findings),
              "p.hpj:7: warning: C:\\WORK\\GUIDE\\TOPICS is a path of another machine: topics is taken\n"
              "p.hpj:8: warning: C:\\WORK\\GUIDE\\ART is a path of another machine: Art is taken\n");
    const HelpProject& p = disc.reading.project;
    EXPECT_EQ(disc.topicFiles, (std::vector<QString>{folder + "/topics/Intro.rtf", folder + "/topics/Secondary.RTF"}));
    EXPECT_EQ(disc.bitmaps, (std::vector<QString>{folder + "/Art/LOGO.BMP"}));
    ASSERT_EQ(p.map.size(), 2u);
    EXPECT_EQ(p.map[0].context, "IDH_NOTE");
    EXPECT_EQ(p.map[0].number, 0x20u);
    EXPECT_EQ(p.map[0].file, "Help.H");
    EXPECT_EQ(p.map[1].context, "contents");
    ASSERT_NE(findWindow(p, "note"), nullptr);
    EXPECT_EQ(findWindow(p, "note")->flags, 1u);
    EXPECT_EQ(p.config.size(), 2u);
}

TEST(ProjectOnDisc, MissingFilesAreWarningsExceptTopicFiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("inc")));
    test::put(dir.filePath("Topic.rtf"), "{\\rtf1}");
    // The include stands on the first line, so the entry of deeper.h comes before IDH_A in the
    // map; deeper.h is found beside Map.h, not beside the project.
    test::put(dir.filePath("inc/Map.h"), "#include \"deeper.h\"\n#define IDH_A 1\n");
    test::put(dir.filePath("inc/deeper.h"), "IDH_B 2\nnonsense\n");
    test::put(dir.filePath("p.hpj"), "[MAP]\r\n"
                                     "#include \"inc\\map.h\"\r\n"
                                     "#include \"C:\\OLD\\gone.h\"\r\n"
                                     "[FILES]\r\n"
                                     "topic.rtf\r\n"
                                     "lost.rtf\r\n"
                                     "C:\\OLD\\TOPIC.RTF\r\n"
                                     "[BITMAPS]\r\n"
                                     "pic.bmp \xA9\r\n"
                                     "[BAGGAGE]\r\n"
                                     "topic.RTF\r\n"
                                     "[OPTIONS]\r\n"
                                     "ROOT=nothere\r\n"
                                     "WARNING=7\r\n");
    const ProjectOnDisc disc = readProjectOnDisc(dir.filePath("p.hpj"));
    EXPECT_EQ(findingLines(disc.reading.findings),
              "inc/deeper.h:2: warning: \"nonsense\" is not a map line: it is ignored\n"
              "p.hpj:3: warning: the include file C:\\OLD\\gone.h is not there: its map numbers are left out\n"
              "p.hpj:6: error: the topic file lost.rtf is not there\n"
              "p.hpj:7: warning: C:\\OLD\\TOPIC.RTF is a path of another machine: Topic.rtf is taken\n"
              "p.hpj:7: warning: C:\\OLD\\TOPIC.RTF is listed twice: it is taken once\n"
              "p.hpj:9: warning: the file pic.bmp \xC2\xA9 is not there: the build goes on without it\n"
              "p.hpj:13: warning: the folder nothere is not there: it is not searched\n"
              "p.hpj:14: warning: WARNING takes 1, 2 or 3, not \"7\": the option is ignored\n");
    EXPECT_TRUE(hasErrors(disc.reading.findings));
    ASSERT_EQ(disc.reading.project.map.size(), 2u);
    EXPECT_EQ(disc.reading.project.map[0].file, "inc/deeper.h");
    // The empty entry holds the place of lost.rtf and keeps the paths in step with project.files.
    // C:\OLD\TOPIC.RTF adds no third entry because it leads to the same file as topic.rtf: the
    // file found decides what is a duplicate, not the spelling.
    EXPECT_EQ(disc.topicFiles, (std::vector<QString>{dir.filePath("Topic.rtf"), QString()}));
    EXPECT_EQ(disc.reading.project.files.size(), 2u) << "missing files keep their places, a second name does not";
    EXPECT_EQ(disc.bitmaps, (std::vector<QString>{QString()}));
    // A file may stand in two lists: topic.RTF is already a topic file and enters the baggage
    // without a warning.
    EXPECT_EQ(disc.baggage, (std::vector<QString>{dir.filePath("Topic.rtf")}));
}

TEST(ProjectOnDisc, AProjectThatCannotBeReadFailsWithItsName)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("none.hpj");
    try {
        readProjectOnDisc(missing);
        // Reached only when nothing was thrown; without it, a read that succeeds would pass the
        // test.
        FAIL() << "a missing project was read";
    } catch (const KavrinError& error) {
        EXPECT_EQ(error.message(), "Cannot open file " + utf8(missing));
    }
}
