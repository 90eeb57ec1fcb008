// kavrinc hlp PROJECT.hpj: a help project and its RTF topic files built into one help file, read back.
#include "body/rtf_document.h"
#include "platform/files.h"
#include "platform/qt_text.h"
#include "support/hlp_read_back.h"
#include "support/hlp_reader.h"
#include "support/run_kavrinc.h"
#include "support/test_files.h"
#include "support/wine_help_viewer.h"
#include "topics/context_hash.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavrin;
using test::put;

namespace {

// A fresh folder for each test takes the projects, the topic files and the built help, so a build
// writes nothing into the test data.
class ProjectBuild : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The result is returned by value; pointers to its topics stay valid only while the caller
    // keeps it.
    test::HlpFile readBack(const QString& file) { return test::readBack(readWholeFile(file)); }
    // The fixture project copied here, so that the build writes beside it.
    void copyGuide()
    {
        const QString from = KAVRIN_TEST_DATA "/project/guide";
        // Yields files but no folders, so a folder is made when a file in it comes up.
        QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString to = path(QDir(from).relativeFilePath(file));
            // QFile::copy makes no folders, while mkpath also succeeds on one that is already
            // there, so it can run for each file.
            QDir().mkpath(QFileInfo(to).path());
            // QFile::copy does not overwrite, so the guide has to be copied into a folder that
            // does not hold it yet. A failure ends this helper, not the test that called it.
            ASSERT_TRUE(QFile::copy(file, to));
        }
    }
    // Keeps the order of the topics in the file, so comparing two of these lists also checks their
    // number and order.
    std::vector<std::string> titles(const test::HlpFile& file)
    {
        std::vector<std::string> out;
        for (const test::HlpTopic& topic : file.topics)
            out.push_back(topic.title);
        return out;
    }

    QTemporaryDir dir;
};

const std::string arial = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";

} // namespace

// The fixture as authors wrote it on Windows: C:\ folders, an include file, aliases, [CONFIG], a picture.
TEST_F(ProjectBuild, TheGuideProjectBuildsWithItsOptions)
{
    copyGuide();
    // The project is given by its bare name and found from the folder of the run, so the findings
    // say guide.hpj and not a temporary path.
    const test::Outcome run = test::kavrinc({"hlp", "guide.hpj"}, {dir.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Compared as a whole, so an additional finding fails too. The four warnings leave the exit
    // code at 0.
    EXPECT_EQ(run.err, "guide.hpj:7: warning: C:\\WORK\\GUIDE\\TOPICS is a path of another machine: topics is taken\n"
                       "guide.hpj:8: warning: C:\\WORK\\GUIDE\\ART is a path of another machine: Art is taken\n"
                       "guide.hpj:10: warning: the option WARNING is not supported yet: it is ignored\n"
                       "guide.hpj:11: warning: the option REPORT is not supported yet: it is ignored\n");
    const test::HlpFile file = readBack(path("guide.hlp"));
    EXPECT_EQ(file.title, "The Guide");
    EXPECT_EQ(file.copyright, "Written for the tests");
    EXPECT_EQ(file.flags, 0u); // COMPRESS=FALSE
    ASSERT_EQ(titles(file), (std::vector<std::string>{"Contents", "A Note"}));
    EXPECT_EQ(file.contents, file.topics[0].offset);
    EXPECT_EQ(file.startMacros, (std::vector<std::string>{
                                    "BrowseButtons()",
                                    "CreateButton(\"btn_note\", \"&Note\", \"JumpId(`guide.hlp>note', `note')\")"}));
    // The alias reaches its target; the include file's number and the project's own reach theirs.
    EXPECT_EQ(file.topicOfHash(contextHash("welcome")), &file.topics[0]);
    // Addresses are compared, not titles: the hash has to lead to this very element of
    // file.topics.
    EXPECT_EQ(file.topicOfHash(contextHash("IDH_NOTE")), &file.topics[1]);
    ASSERT_EQ(file.map.size(), 2u);
    // A number other than 1 and 0x20 is compared with "?", a title neither topic has, and so
    // fails.
    for (const auto& [number, address] : file.map)
        EXPECT_EQ(file.topicAt(address)->title, number == 1 ? "Contents" : number == 0x20 ? "A Note" : "?");
    ASSERT_EQ(file.keywords.size(), 2u);
    EXPECT_EQ(file.keywords[0].first, "contents");
    EXPECT_EQ(file.pictures.size(), 1u); // logo.bmp through BMROOT
    EXPECT_EQ(file.topics[0].text().substr(0, 21), "Welcome to the guide.");
    // Looks through the runs of the first topic instead of a fixed position, but one single run
    // has to meet all four conditions. Its window 1 matches the index of the window checked below,
    // whose caption is "A Note".
    bool jump = false;
    for (const test::HlpParagraph& p : file.topics[0].body)
        for (const test::HlpRun& r : p.runs)
            jump |= r.link == 0xEB && r.window == 1 && r.hash == contextHash("IDH_NOTE") && r.text == "the note";
    EXPECT_TRUE(jump); // into the window "note"
    ASSERT_EQ(file.windows.size(), 2u);
    EXPECT_EQ(file.windows[1].caption, "A Note");
}

// Each row: the project, its RTF files, the findings and whether the file is written.
TEST_F(ProjectBuild, OptionsFindingsAndRefusals)
{
    const std::string one = arial + "#{\\footnote first}${\\footnote First}K{\\footnote a;b}\n\\pard One.\\par\\page\n"
                                    "#{\\footnote second}${\\footnote Second}\n\\pard Two.\\par}";
    // findings is the whole error output, not a part of it, and an empty written also stands for
    // exit code 1. contentsTopic is an index into the topics of the built file; 0 means that the
    // first one opens it.
    struct Case {
        const char* name;
        std::string project;
        std::vector<std::pair<QString, std::string>> rtf;
        std::string findings; // FILE stands for the project's name
        QString written;      // empty: nothing written
        std::size_t contentsTopic = 0;
    };
    // CONTENTS=second makes the file open at topic 1, while CONTENTS=none falls back to topic 0
    // with a warning. With HLP=OUT\Other.HLP the folder is matched to the existing out, but the
    // file keeps the spelling of the project: out/Other.HLP. ONE.RTF finds one.rtf in the same
    // way.
    const std::vector<Case> cases = {
        {"contents by context", "[OPTIONS]\nCONTENTS=second\n[FILES]\none.rtf\n", {{"one.rtf", one}}, "", "p.hlp", 1},
        {"contents names no topic", "[OPTIONS]\nCONTENTS=none\n[FILES]\none.rtf\n", {{"one.rtf", one}},
         "p.hpj:2: warning: CONTENTS names none, which is no topic's context string: the first topic opens the file\n",
         "p.hlp"},
        {"HLP names the output, any letter case", "[OPTIONS]\nHLP=OUT\\Other.HLP\n[FILES]\nONE.RTF\n",
         {{"one.rtf", one}}, "", "out/Other.HLP"},
        {"alias of nothing", "[FILES]\none.rtf\n[ALIAS]\nthird=nowhere\n", {{"one.rtf", one}},
         "p.hpj:4: warning: the alias third stands for nowhere, which names no topic: it is left out\n", "p.hlp"},
        {"a missing topic file", "[FILES]\none.rtf\ngone.rtf\n", {{"one.rtf", one}},
         "p.hpj:3: error: the topic file gone.rtf is not there\n"
         "The help file was not written: the project has errors.\n",
         ""},
        {"one context in two files names the second file's line",
         "[FILES]\none.rtf\ntwo.rtf\n",
         {{"one.rtf", one}, {"two.rtf", arial + "\n\n#{\\footnote first}${\\footnote Again}\\pard Three.\\par}"}},
         "two.rtf:4: error: topic ID \"first\" is also the ID of the topic on line 2\n"
         "The help file was not written: the project has errors.\n",
         ""},
        {"a footnote the compiler does not know", "[FILES]\nthree.rtf\n",
         {{"three.rtf", arial + "#{\\footnote t}\n!{\\footnote CloseWindow()}\nQ{\\footnote q}\\pard T.\\par}"}},
         "three.rtf:4: warning: a footnote marked Q means nothing to the help compiler: it is ignored\n",
         "p.hlp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows reuse the names p.hpj and one.rtf, and a help file left by an earlier row would
        // spoil the count below, so each row gets a folder of its own.
        QTemporaryDir here;
        put(here.filePath("p.hpj"), c.project);
        // Has to exist before the build for the row whose output goes into OUT; the other rows
        // leave it empty.
        QDir(here.path()).mkpath("out");
        for (const auto& [name, text] : c.rtf)
            put(here.filePath(name), text);
        const test::Outcome run = test::kavrinc({"hlp", "p.hpj"}, {here.path()});
        EXPECT_EQ(run.err, c.findings);
        EXPECT_EQ(run.exitCode, c.written.isEmpty() ? 1 : 0);
        // Both folders are counted together, so a build that wrote its file to the wrong one, or
        // to both, does not pass unnoticed.
        EXPECT_EQ(QDir(here.path()).entryList({"*.hlp"}).size() + QDir(here.filePath("out")).entryList({"*.HLP"}).size(),
                  c.written.isEmpty() ? 0 : 1);
        // After a refused build there is no help file to read back.
        if (c.written.isEmpty())
            continue;
        std::string error;
        const auto file = test::readHlp(readWholeFile(here.filePath(c.written)), error);
        ASSERT_TRUE(file) << error;
        // The contents entry is an offset, so it is compared with the offset of the expected
        // topic. at() throws if the file has fewer topics, instead of reading past the end.
        EXPECT_EQ(file->contents, file->topics.at(c.contentsTopic).offset);
    }
}

TEST_F(ProjectBuild, TopicFileOptionsAreRefusedForAProject)
{
    // The capitals show that the extension counts in either letter case. The listed one.rtf is
    // never made, yet the exit code is 2 and not the 1 of a failed build: the option is refused
    // before the topic files matter.
    put(path("p.HPJ"), "[FILES]\none.rtf\n");
    const test::Outcome run = test::kavrinc({"hlp", path("p.HPJ"), "--title", "x"});
    EXPECT_EQ(run.exitCode, 2);
    // Only the first line is compared; without a line end find() gives npos and substr() takes the
    // whole text.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')),
              "kavrinc hlp: --title is for topic files: a help project names it in its [OPTIONS]");
}

// The RTF topic file Save writes, listed in a project, gives the help file the topic file gives: the same
// topics, titles, keywords, browse order and text of each paragraph.
TEST_F(ProjectBuild, TheRtfTopicFileRoundTripsToTheSameHelpFile)
{
    // The browse entries gen:2 and gen:1 run against the file order, so an order merely taken from
    // the file would show up. The third topic leaves its middle fields empty and has bytes above
    // 0x7F in its title and text, which must survive the way through RTF.
    put(path("guide.txt"), "Getting Started\r\n\tstart_here\r\n\tstart;basics\r\n\tgen:2\r\n\tGetting Started\r\n"
                           "\t\\pard Welcome, see {\\uldb the note}{\\v note_one}.~{\\S3 First point}~{\\S3 Second}\r\n"
                           "Note\r\n\tnote_one\r\n\tbasics\r\n\tgen:1\r\n\tA Note\r\n\t\\pard A {\\b bold} word.~Next\r\n"
                           "Caf\xe9\r\n\tcafe\r\n\t\r\n\t\r\n\t\r\n\t\\pard \xe9t\xe9\\tab end\r\n");
    const QString heading = KAVRIN_DATA "/heading";
    ASSERT_EQ(test::kavrinc({"rtf", path("guide.txt"), "--heading", heading}).exitCode, 0);
    put(path("p.hpj"), "[FILES]\nguide.rtf\n");
    // This build writes p.hlp and the one below guide.hlp, so the two results stand side by side.
    // Both ways use the same heading folder, because the headings are compared as well.
    const test::Outcome fromProject = test::kavrinc({"hlp", path("p.hpj")});
    ASSERT_EQ(fromProject.exitCode, 0) << fromProject.err;
    EXPECT_EQ(fromProject.err, "");
    const test::Outcome fromTopics = test::kavrinc({"hlp", path("guide.txt"), "--heading", heading});
    ASSERT_EQ(fromTopics.exitCode, 0) << fromTopics.err;
    const test::HlpFile project = readBack(path("p.hlp")), topics = readBack(path("guide.hlp"));

    // Offsets depend on how each file is laid out and cannot be compared across two files, so they
    // are turned into topic positions: the third topic gives 2. The value 0xFFFFFFFF and an offset
    // in no topic both give -1.
    auto index = [](const test::HlpFile& file, std::uint32_t offset) -> int {
        const test::HlpTopic* topic = offset == 0xFFFFFFFF ? nullptr : file.topicAt(offset);
        return topic ? int(topic - file.topics.data()) : -1;
    };
    auto texts = [](const std::vector<test::HlpParagraph>& paragraphs) {
        std::vector<std::string> out;
        for (const test::HlpParagraph& p : paragraphs)
            out.push_back(p.text());
        return out;
    };
    // Has to stop the test on a difference, since the loop below uses one index for both files.
    ASSERT_EQ(titles(project), titles(topics));
    for (std::size_t t = 0; t < topics.topics.size(); ++t) {
        SCOPED_TRACE(topics.topics[t].title);
        EXPECT_EQ(texts(project.topics[t].heading), texts(topics.topics[t].heading));
        EXPECT_EQ(texts(project.topics[t].body), texts(topics.topics[t].body));
        EXPECT_EQ(index(project, project.topics[t].browseBack), index(topics, topics.topics[t].browseBack));
        EXPECT_EQ(index(project, project.topics[t].browseFore), index(topics, topics.topics[t].browseFore));
    }
    ASSERT_EQ(project.keywords.size(), topics.keywords.size());
    for (std::size_t k = 0; k < topics.keywords.size(); ++k) {
        EXPECT_EQ(project.keywords[k].first, topics.keywords[k].first);
        // A keyword can lead to several topics: basics is listed by the first two, so its entry
        // holds two offsets, and their order is compared too.
        std::vector<int> a, b;
        for (std::uint32_t offset : project.keywords[k].second)
            a.push_back(index(project, offset));
        for (std::uint32_t offset : topics.keywords[k].second)
            b.push_back(index(topics, offset));
        EXPECT_EQ(a, b);
    }
    // Equal titles do not prove that the IDs came through RTF, so one is looked up by its hash,
    // which is what a jump carries.
    EXPECT_EQ(project.topicOfHash(contextHash("note_one"))->title, "Note");
}

// RTF as word processors write it builds: every topic of each file, in file order, with its title; what the
// help file cannot take yet (a picture not there) is a warning; the embedded PNG goes in.
TEST_F(ProjectBuild, WordProcessorFilesBuildWithTheirTopics)
{
    std::vector<std::string> expected;
    std::string project = "[FILES]\n";
    // The expected titles come from the program's own RTF reader, in the order in which the
    // project lists the files. The test therefore shows that the build keeps what the reader
    // finds, not that the reader finds everything.
    for (const char* name : {"libreoffice.rtf", "word_processor.rtf", "kavrin_clean.rtf"}) {
        const std::string bytes = readWholeFile(QString(KAVRIN_TEST_DATA "/rtf/") + name);
        put(path(name), bytes);
        project += std::string(name) + "\n";
        for (const body::RtfTopic& topic : body::readRtfDocument(bytes).topics)
            expected.push_back(topic.title.text);
    }
    put(path("wp.hpj"), project);
    const test::Outcome run = test::kavrinc({"hlp", "wp.hpj"}, {dir.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // No finding may name this line, not even a warning. Findings on other lines are left open, as
    // long as none is an error.
    EXPECT_EQ(run.err.find("libreoffice.rtf:74:"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("word_processor.rtf:38: warning: The picture \"shot.bmp\" is not in the project's BMROOT "
                           "or ROOT folders nor beside the project: it is left out\n"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find("error:"), std::string::npos) << run.err;
    const test::HlpFile file = readBack(path("wp.hlp"));
    // Guards the comparison below: two empty lists would be equal as well.
    EXPECT_GT(expected.size(), 3u);
    EXPECT_EQ(titles(file), expected);
}

// Wine's help viewer opens the built project at its contents topic, with the jump drawn in the viewer's green.
TEST_F(ProjectBuild, WinesHelpViewerShowsTheBuiltProject)
{
    if (const std::string tool = test::missingViewerTool(); !tool.empty())
        GTEST_SKIP() << "needs " << tool;
    copyGuide();
    ASSERT_EQ(test::kavrinc({"hlp", "guide.hpj"}, {dir.path()}).exitCode, 0);
    // Serves twice, as the condition handed to the viewer run and as the check of the saved
    // picture. The map is const, so find() is used in place of operator[], and a colour that does
    // not occur counts as not shown.
    const auto shown = [](const std::map<std::uint32_t, long>& counts) {
        const auto green = counts.find(0x008000);
        return green != counts.end() && green->second >= 20;
    };
    const test::ViewerShot run =
        test::shootWinesHelpViewer(path("guide.hlp"), "The Guide", path("shot.png"), "kavrin-wine-prefix-project", shown);
    EXPECT_EQ(run.exitCode, 0) << run.said;
    EXPECT_TRUE(shown(test::colourCounts(path("shot.png"))));
    EXPECT_EQ(run.said.find("Error"), std::string::npos) << run.said;
}

// A project that cannot be read, or an output that would replace it, writes nothing and exits 1.
TEST_F(ProjectBuild, AnUnreadableProjectOrAnOutputOverItWritesNothing)
{
    const test::Outcome missing = test::kavrinc({"hlp", path("gone.hpj")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "Cannot open file " + utf8(path("gone.hpj")) + ".\n");

    // Project and topic file are complete, so the output path is the one thing that can make this
    // build fail.
    const std::string project = "[FILES]\none.rtf\n";
    put(path("p.hpj"), project);
    put(path("one.rtf"), arial + "#{\\footnote one}\\pard One.\\par}");
    const test::Outcome over = test::kavrinc({"hlp", path("p.hpj"), "--output", path("p.hpj")});
    EXPECT_EQ(over.exitCode, 1);
    EXPECT_EQ(readWholeFile(path("p.hpj")), project);
    // The refused build must not fall back to a help file under another name either.
    EXPECT_EQ(QDir(dir.path()).entryList({"*.hlp"}).size(), 0);
}
