// What a help project carries into its help file beyond the topics: the windows of [WINDOWS] and the jumps
// into them, the charset and language, entry macros and the ALink keywords; each fixture built and read back.
#include "platform/files.h"
#include "support/hlp_read_back.h"
#include "support/hlp_reader.h"
#include "support/run_kavrinc.h"
#include "support/test_files.h"
#include "support/wine_help_viewer.h"
#include "topics/context_hash.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavrin;
using test::put;

namespace {

class ProjectHelpFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // The fixture's files copied here, so that the build writes beside them.
    void copyFixture(const QString& name)
    {
        const QDir from(KAVRIN_TEST_DATA "/project/" + name);
        for (const QString& file : from.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(file), path(file)));
    }
    test::HlpFile readBack(const QString& file) { return test::readBack(readWholeFile(file)); }

    QTemporaryDir dir;
};

// The hotspot whose text is `text`, or an empty run.
test::HlpRun hotspot(const test::HlpFile& file, const std::string& text)
{
    for (const test::HlpTopic& topic : file.topics)
        for (const test::HlpParagraph& p : topic.body)
            for (const test::HlpRun& run : p.runs)
                if (run.text == text && run.link)
                    return run;
    return {};
}

const std::string arial = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n";

} // namespace

// [WINDOWS] lines are |SYSTEM records 6 in their order; a jump opens its topic in the window it names, or
// else in the window of the topic's ">" footnote; a window the project does not define is a warning, and
// its jump stays a plain one. A popup stays a popup. "ID@file" and "ID@file>window" reach another help file.
TEST_F(ProjectHelpFile, SecondaryWindowsAndTheJumpsIntoThem)
{
    copyFixture("windows");
    const test::Outcome run = test::kavrinc({"hlp", "windows.hpj"}, {dir.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "windows.rtf:10: warning: the window nowhere is not defined in the project's [WINDOWS]: the "
                       "jump opens its topic in the main window\n"
                       "windows.rtf:16: warning: the window elsewhere is not defined in the project's [WINDOWS]: the "
                       "topic opens in the main window\n");
    const test::HlpFile file = readBack(path("windows.hlp"));
    ASSERT_EQ(file.windows.size(), 2u);
    const test::HlpWindow& main = file.windows[0];
    EXPECT_EQ(main.name, "main");
    EXPECT_EQ(main.caption, "Windows Test");
    EXPECT_EQ(main.given, 0x037Eu); // name, caption, place, both colours; state 0 is the viewer's own default
    const test::HlpWindow& second = file.windows[1];
    EXPECT_EQ(second.name, "second");
    EXPECT_EQ(second.caption, "Second Window");
    EXPECT_EQ(second.given, 0x077Eu); // and on top
    EXPECT_EQ((std::vector<unsigned>{second.x, second.y, second.width, second.height}),
              (std::vector<unsigned>{520, 380, 480, 360}));
    EXPECT_EQ(second.colour, 0xE0FFFFu);
    EXPECT_EQ(second.nonScrollColour, 0xC0C0C0u);

    struct Jump {
        const char* text;
        int link, window;
        const char* target;
        std::string file = {}, fileWindow = {};
    };
    for (const Jump& jump : std::vector<Jump>{{"Open the second window", 0xEB, 1, "shown_there"},
                                              {"By its footnote", 0xEB, 1, "own_window"},
                                              {"to the main window", 0xEB, 0, "own_window"},
                                              {"nowhere", 0xE3, -1, "shown_there"},
                                              {"a popup", 0xE2, -1, "shown_there"},
                                              {"its topic", 0xEB, -1, "intro", "other.hlp"},
                                              {"its window", 0xEB, -1, "intro", "other.hlp", "side"},
                                              {"its popup", 0xEA, -1, "defn", "other.hlp"}}) {
        SCOPED_TRACE(jump.text);
        const test::HlpRun run = hotspot(file, jump.text);
        EXPECT_EQ(run.link, jump.link);
        EXPECT_EQ(run.window, jump.window);
        EXPECT_EQ(run.hash, contextHash(jump.target));
        EXPECT_EQ(run.file, jump.file);
        EXPECT_EQ(run.fileWindow, jump.fileWindow);
    }
}

// Each field of a [WINDOWS] line is marked given only when the line gives it; a maximized window says so.
TEST_F(ProjectHelpFile, AWindowRecordMarksTheFieldsGiven)
{
    struct Case {
        const char* line;
        unsigned given;
        std::string caption;
        unsigned state;
    };
    const std::vector<Case> cases = {
        {"w = ", 0x0002, "", 0},
        {"w = \"Only a caption\"", 0x0006, "Only a caption", 0},
        {"w = , (10, , 300), 1", 0x00AA, "", 1},
        {"w = \"C\", , , , (1, 2, 3)", 0x0206, "C", 0},
        {"w = \"F\", , , , , f1", 0x0406, "F", 0},
    };
    put(path("one.rtf"), arial + "#{\\footnote one}\\pard {\\uldb in w}{\\v one>w}\\par}");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        put(path("p.hpj"), std::string("[FILES]\none.rtf\n[WINDOWS]\n") + c.line + "\n");
        const test::Outcome run = test::kavrinc({"hlp", "p.hpj"}, {dir.path()});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const test::HlpFile file = readBack(path("p.hlp"));
        ASSERT_EQ(file.windows.size(), 1u);
        EXPECT_EQ(file.windows[0].given, c.given);
        EXPECT_EQ(file.windows[0].caption, c.caption);
        EXPECT_EQ(file.windows[0].state, c.state);
        EXPECT_EQ(hotspot(file, "in w").window, 0);
    }
}

// A Cyrillic RTF file (\ansicpg1251) names the Russian charset in |SYSTEM record 11, its text and keywords stay
// in code page 1251, and LCID becomes record 9.
TEST_F(ProjectHelpFile, ACyrillicFileCarriesItsCharsetAndTheProjectsLanguage)
{
    copyFixture("cyrillic");
    const test::Outcome run = test::kavrinc({"hlp", "cyrillic.hpj"}, {dir.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const test::HlpFile file = readBack(path("cyrillic.hlp"));
    EXPECT_EQ(file.charset, std::string("\xCC"));                   // 204
    EXPECT_EQ(file.lcid, std::string(8, '\0') + std::string("\x19\x04")); // 0x0419
    ASSERT_EQ(file.topics.size(), 2u);
    EXPECT_EQ(file.topics[0].title, "\xD1\xEF\xF0\xE0\xE2\xEA\xE0");
    EXPECT_EQ(file.topics[0].text(), "\xCF\xF0\xE8\xE2\xE5\xF2, \xE4\xE0\xEB\xE5\xE5.");
    EXPECT_EQ(file.topics[1].text(), "\xC6\xE6.");
    ASSERT_EQ(file.keywords.size(), 1u);
    EXPECT_EQ(file.keywords[0].first, "\xCF\xEE\xEC\xEE\xF9\xFC");
}

// Where the charset comes from: the project's CHARSET, else the first file's code page (\ansicpg or the
// default font's \fcharset); a Western file names none, as before; a later file of another code page is said.
TEST_F(ProjectHelpFile, TheCharsetComesFromTheProjectOrTheFirstFile)
{
    struct Case {
        const char* name;
        std::string options;
        std::vector<std::string> headers; // of each RTF file
        std::optional<std::string> charset;
        std::string findings;
    };
    const std::vector<Case> cases = {
        {"Western names none", "", {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"}, std::nullopt, ""},
        {"the default font's charset", "", {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset238 Arial;}}"},
         std::string("\xEE"), ""},
        {"Greek by its code page", "", {"{\\rtf1\\ansi\\ansicpg1253\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"},
         std::string("\xA1"), ""},
        {"the project's CHARSET wins", "CHARSET=162\n",
         {"{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}"}, std::string("\xA2"), ""},
        {"a second file of another code page", "",
         {"{\\rtf1\\ansi\\ansicpg1250\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}",
          "{\\rtf1\\ansi\\ansicpg1257\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"},
         std::string("\xEE"),
         "f1.rtf:1: warning: the code page 1257 of this file is not the help file's 1250: its letters beyond ASCII "
         "show as that code page has them\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir here;
        std::string project = "[OPTIONS]\n" + c.options + "[FILES]\n";
        for (std::size_t f = 0; f < c.headers.size(); ++f) {
            const std::string name = "f" + std::to_string(f) + ".rtf";
            put(here.filePath(QString::fromStdString(name)),
                c.headers[f] + "\n#{\\footnote t" + std::to_string(f) + "}\\pard Text.\\par}");
            project += name + "\n";
        }
        put(here.filePath("p.hpj"), project);
        const test::Outcome run = test::kavrinc({"hlp", "p.hpj"}, {here.path()});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.err, c.findings);
        std::string error;
        const auto file = test::readHlp(readWholeFile(here.filePath("p.hlp")), error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->charset, c.charset);
    }
}

// "!" footnotes are the topic's entry macros, after its title in the topic header, each footnote whole;
// [CONFIG] lines are the start-up macros; "A" footnotes make the ALink index as "K" ones the keyword index.
TEST_F(ProjectHelpFile, EntryMacrosConfigMacrosAndALinkKeywords)
{
    copyFixture("entry");
    const test::Outcome run = test::kavrinc({"hlp", "entry.hpj"}, {dir.path()});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    const test::HlpFile file = readBack(path("entry.hlp"));
    ASSERT_EQ(file.topics.size(), 2u);
    EXPECT_EQ(file.topics[0].title, "Contents");
    EXPECT_EQ(file.topics[0].macros,
              (std::vector<std::string>{"DisableButton(`btn_up')", "SetPopupColor(255, 255, 224);Flush()"}));
    EXPECT_EQ(file.topics[1].macros, std::vector<std::string>{});
    EXPECT_EQ(file.titles[0].second, "Contents"); // the title index holds the title alone
    EXPECT_EQ(file.startMacros, (std::vector<std::string>{"BrowseButtons()",
                                                           "CreateButton(\"btn_up\", \"&Up\", \"JumpId(`entry.hlp', "
                                                           "`contents')\")"}));
    const std::vector<std::pair<std::string, std::vector<std::uint32_t>>> aKeywords = {
        {"first_steps", {file.topics[0].offset}}, {"overview", {file.topics[0].offset, file.topics[1].offset}}};
    EXPECT_EQ(file.aKeywords, aKeywords);
    ASSERT_EQ(file.keywords.size(), 1u);
    EXPECT_EQ(file.keywords[0].first, "start");
}

// Wine's help viewer: the jump of the main window, clicked, opens the secondary window with its own caption,
// its background colour and the topic's red text.
TEST_F(ProjectHelpFile, WinesHelpViewerOpensTheSecondaryWindow)
{
    if (const std::string tool = test::missingViewerTool(); !tool.empty())
        GTEST_SKIP() << "needs " << tool;
    if (QStandardPaths::findExecutable("xdotool").isEmpty())
        GTEST_SKIP() << "needs xdotool";
    copyFixture("windows");
    ASSERT_EQ(test::kavrinc({"hlp", "windows.hpj"}, {dir.path()}).exitCode, 0);
    const test::ViewerShot run = test::clickIntoWinesHelpWindow(path("windows.hlp"), "Windows Test", "Second Window",
                                                                path("second.png"), "kavrin-wine-prefix-windows");
    ASSERT_EQ(run.exitCode, 0) << run.said;
    EXPECT_NE(run.said.find("\"Second Window\""), std::string::npos) << run.said;
    const auto counts = test::colourCounts(path("second.png"));
    const auto count = [&](std::uint32_t colour) {
        const auto found = counts.find(colour);
        return found == counts.end() ? 0L : found->second;
    };
    EXPECT_GT(count(0xFF0000), 50) << run.said;    // "This topic is shown in the second window."
    EXPECT_GT(count(0xFFFFE0), 50000) << run.said; // the window's own colour
}
