/*
 * Feeds project texts to readHelpProject and compares the two things it returns: the project, with
 * its options and the entries of each section, and the findings, with severity, file, line and
 * message. Good input must give the values and no finding; bad input must give its finding at the
 * right line. Include files come from reader functions made up in the tests, so nothing is read
 * from disk. Where whole findings are compared as text, findingLines prints them, with p.hpj
 * standing for the project file itself.
 */
#include "project/help_project.h"
#include "support/project_findings.h"

#include <gtest/gtest.h>

#include <map>

using namespace kavrin;
using test::findingLines;
using Severity = ProjectFinding::Severity;

namespace {

// The one finding of a project, checked for its severity, line and a part of its message.
void expectOneFinding(const std::string& project, Severity severity, std::size_t line, const std::string& part)
{
    // Exactly one finding is asked for, so a mistake that is reported twice, or that sets off a
    // second complaint on a later line, fails as well.
    const auto findings = readHelpProject(project).findings;
    // Must stop here when the count is wrong, since findings[0] would not exist in an empty list.
    // ASSERT_EQ leaves only this helper; the test that called it goes on to its next case.
    ASSERT_EQ(findings.size(), 1u) << project << "\n" << findingLines(findings);
    EXPECT_EQ(findings[0].severity, severity) << project;
    EXPECT_EQ(findings[0].line, line) << project;
    EXPECT_NE(findings[0].message.find(part), std::string::npos) << project << "\n" << findings[0].message;
}

} // namespace

TEST(HelpProject, ReadsEverySectionOfAProject)
{
    const std::string text =
        "; the project of the guide\r\n"
        "[OPTIONS]\r\n"
        "TITLE=The Guide\r\n"
        "CONTENTS=contents\r\n"
        "COPYRIGHT=(c) The Authors\r\n"
        "ROOT=rtf, ..\\shared\r\n"
        "BMROOT=C:\\HELP\\ART\r\n"
        "COMPRESS=HIGH\r\n"
        "LCID=0x419 0x0 0x0\r\n"
        "CHARSET=204\r\n"
        "HLP=out\\guide.hlp\r\n"
        "ERRORLOG=guide.err\r\n"
        "REPORT=ON\r\n"
        "WARNING=2\r\n"
        "CNT=guide.cnt\r\n"
        "INDEX_SEPARATORS=\";:\"\r\n"
        "\r\n"
        "[FILES]\r\n"
        "intro.rtf\r\n"
        "Chapters\\one.rtf\r\n"
        "[MAP]\r\n"
        "contents 1\r\n"
        "#define idh_one 0x10\r\n"
        "[ALIAS]\r\n"
        "old_intro = contents\r\n"
        "[WINDOWS]\r\n"
        "main = \"The Guide\", (10, 20, 600, 700), 0, (255, 255, 224), (192, 192, 192)\r\n"
        "note = \"Note\", (600, 0, 400, 300), 0, (r16777215), (), f1\r\n"
        "[CONFIG]\r\n"
        "BrowseButtons()\r\n"
        "CreateButton(\"up\", \"&Up\", \"JumpId(`guide.hlp', `contents')\")\r\n"
        "[BITMAPS]\r\n"
        "logo.bmp\r\n"
        "[BAGGAGE]\r\n"
        "data.bin\r\n";
    // The binding keeps the whole result until the test ends, so the references and the pointer
    // taken into p further down stay good.
    const auto [p, findings] = readHelpProject(text);
    EXPECT_TRUE(findings.empty()) << findingLines(findings);
    const ProjectOptions& o = p.options;
    EXPECT_EQ(o.title.value, "The Guide");
    EXPECT_EQ(o.title.line, 3u);
    EXPECT_EQ(o.contents.value, "contents");
    EXPECT_EQ(o.copyright.value, "(c) The Authors");
    // The list is split at commas and the blank after a comma is dropped. Backslashes stay as they
    // are written.
    EXPECT_EQ(o.roots.value, (std::vector<std::string>{"rtf", "..\\shared"}));
    EXPECT_EQ(o.bitmapRoots.value, (std::vector<std::string>{"C:\\HELP\\ART"}));
    EXPECT_EQ(o.compress.value, Compression::High);
    // Three numbers are given, and the first is the one kept. The other two raise no finding.
    EXPECT_EQ(o.lcid.value, 0x419u);
    EXPECT_EQ(o.charset.value, 204);
    EXPECT_EQ(o.helpFile.value, "out\\guide.hlp");
    EXPECT_EQ(o.errorLog.value, "guide.err");
    EXPECT_TRUE(o.report.value);
    EXPECT_EQ(o.warningLevel.value, 2);
    EXPECT_EQ(o.contentsFile.value, "guide.cnt");
    // The quotes are dropped from the value, and they also keep its semicolon from starting a
    // comment.
    EXPECT_EQ(o.indexSeparators.value, ";:");
    // given() tells an option the text never names from one that is set; CITATION does not occur
    // above.
    EXPECT_FALSE(o.citation.given());

    ASSERT_EQ(p.files.size(), 2u);
    EXPECT_EQ(p.files[1].text, "Chapters\\one.rtf");
    EXPECT_EQ(p.files[1].line, 20u);
    ASSERT_EQ(p.map.size(), 2u);
    EXPECT_EQ(p.map[0].context, "contents");
    EXPECT_EQ(p.map[0].number, 1u);
    EXPECT_EQ(p.map[1].context, "idh_one");
    EXPECT_EQ(p.map[1].number, 16u);
    EXPECT_EQ(p.map[1].line, 23u);
    ASSERT_EQ(p.aliases.size(), 1u);
    EXPECT_EQ(p.aliases[0].context, "old_intro");
    EXPECT_EQ(p.aliases[0].target, "contents");

    ASSERT_EQ(p.windows.size(), 2u);
    const HelpWindow& main = p.windows[0];
    EXPECT_EQ(main.name, "main");
    EXPECT_EQ(main.caption, "The Guide");
    EXPECT_EQ(main.x, 10);
    EXPECT_EQ(main.y, 20);
    EXPECT_EQ(main.width, 600);
    EXPECT_EQ(main.height, 700);
    EXPECT_EQ(main.state, 0u);
    EXPECT_EQ(main.colour, (WindowColour{255, 255, 224}));
    EXPECT_EQ(main.nonScrollColour, (WindowColour{192, 192, 192}));
    // The line for main stops after its fifth field, so the flags are absent, which is not the
    // same as a given 0.
    EXPECT_FALSE(main.flags);
    // The window is written as note in the text, so finding it as NOTE shows that the lookup
    // ignores case. The pointer is checked before the lines below go through it.
    const HelpWindow* note = findWindow(p, "NOTE");
    ASSERT_NE(note, nullptr);
    // A colour may be one number after "r": 16777215 is 0xFFFFFF, which makes all three parts 255.
    EXPECT_EQ(note->colour, (WindowColour{255, 255, 255}));
    // Empty parentheses count as a colour left out, not as black and not as a mistake.
    EXPECT_FALSE(note->nonScrollColour);
    EXPECT_EQ(note->flags, 1u);
    EXPECT_EQ(note->line, 28u);

    ASSERT_EQ(p.config.size(), 2u);
    // The macro is kept as it was written, with its nested quotes and commas; nothing in it is
    // taken apart here.
    EXPECT_EQ(p.config[1].text, "CreateButton(\"up\", \"&Up\", \"JumpId(`guide.hlp', `contents')\")");
    ASSERT_EQ(p.bitmaps.size(), 1u);
    EXPECT_EQ(p.bitmaps[0].text, "logo.bmp");
    ASSERT_EQ(p.baggage.size(), 1u);
    EXPECT_EQ(p.baggage[0].text, "data.bin");
}

TEST(HelpProject, DefaultsStandWhereNothingIsGiven)
{
    const auto [p, findings] = readHelpProject("");
    EXPECT_TRUE(findings.empty());
    EXPECT_FALSE(p.options.title.given());
    // With nothing given the warning level is 3, the highest that WARNING accepts.
    EXPECT_EQ(p.options.warningLevel.value, 3);
    EXPECT_EQ(p.options.compress.value, Compression::None);
    EXPECT_FALSE(p.options.report.value);
    EXPECT_TRUE(p.files.empty() && p.map.empty() && p.windows.empty());
}

TEST(HelpProject, CommentsEndAtASemicolonOutsideQuotes)
{
    const struct {
        std::string line, title;
    } cases[] = {
        {"TITLE=My Help ; the caption", "My Help"},
        {"TITLE=My Help;", "My Help"},
        {"TITLE=\"A; B\" ; a comment", "\"A; B\""},          // quotes keep the semicolon, and stay in a title
        {"TITLE=Say `this; that' here", "Say `this; that' here"}, // a macro's quotes count as well
        {"TITLE=Bob's Help; x", "Bob's Help"},               // an apostrophe alone quotes nothing
        {"TITLE=An \"open quote; x", "An \"open quote"},     // an unclosed quote quotes nothing
        {"  ;TITLE=commented out", ""},
    };
    // None of these lines may raise a finding, not even those with a lone or unclosed quote. The
    // line that starts with a semicolon gives no title at all, so the value stays empty.
    for (const auto& c : cases) {
        const auto reading = readHelpProject("[OPTIONS]\n" + c.line + "\n");
        EXPECT_TRUE(reading.findings.empty()) << c.line << "\n" << findingLines(reading.findings);
        EXPECT_EQ(reading.project.options.title.value, c.title) << c.line;
    }
    const auto macros = readHelpProject("[CONFIG]\n"
                                        "CB(\"b1\", \"A;B\", \"JI(`a.hlp', `x;y')\") ; the button\n"
                                        "; BrowseButtons()\n");
    // One macro, not two: a semicolon at the start of a line makes the whole line a comment, even
    // when a macro call follows it.
    ASSERT_EQ(macros.project.config.size(), 1u);
    EXPECT_EQ(macros.project.config[0].text, "CB(\"b1\", \"A;B\", \"JI(`a.hlp', `x;y')\")");
    // Among macros, a ";" before another macro call is the macros' own separator, not a comment.
    const struct {
        std::string line, macro;
    } separated[] = {
        {"BrowseButtons(); CloseWindow(`main')", "BrowseButtons(); CloseWindow(`main')"},
        {"BrowseButtons();CB (\"x\", \"X\", \"Back()\") ; the button", "BrowseButtons();CB (\"x\", \"X\", \"Back()\")"},
        {"BrowseButtons() ; adds the << and >> buttons", "BrowseButtons()"},
        {"BrowseButtons() ; 2(nd) try", "BrowseButtons()"},
    };
    // What follows the semicolon decides. A name and then "(" is another macro, even with a blank
    // between them as in "CB (". In "adds the << and >> buttons" no "(" follows, and "2(nd)"
    // starts with a digit and so is no name; both are comments.
    for (const auto& c : separated) {
        const auto reading = readHelpProject("[CONFIG]\n" + c.line + "\n");
        ASSERT_EQ(reading.project.config.size(), 1u) << c.line;
        EXPECT_EQ(reading.project.config[0].text, c.macro);
    }
    // Elsewhere a ";" before a name and "(" is still a comment.
    EXPECT_EQ(readHelpProject("[OPTIONS]\nTITLE=Help; Title(1)\n").project.options.title.value, "Help");
}

TEST(HelpProject, SectionAndOptionNamesInAnyCaseAndEveryLineEnd)
{
    for (const std::string text : {"[options]\ntitle=T\n[files]\na.rtf\n", "[Options]\r\nTitle = T\r\n[ Files ]\r\na.rtf\r\n",
                                   "[OPTIONS]\rTITLE=T\r[FILES]\ra.rtf", "\xEF\xBB\xBF[OPTIONS]\nTITLE=T\n[FILES]\na.rtf\n"}) {
        const auto [p, findings] = readHelpProject(text);
        EXPECT_TRUE(findings.empty()) << text << findingLines(findings);
        EXPECT_EQ(p.options.title.value, "T") << text;
        EXPECT_EQ(p.options.title.line, 2u) << text;
        ASSERT_EQ(p.files.size(), 1u) << text;
        EXPECT_EQ(p.files[0].line, 4u) << text;
    }
    // The end-of-file mark of DOS ends the text, in the project and in an include file.
    const auto dos = readHelpProject("[FILES]\r\na.rtf\r\n\x1A");
    EXPECT_TRUE(dos.findings.empty()) << findingLines(dos.findings);
    // The mark stands alone on the last line. Were it read as text, it would be listed as a second
    // file.
    EXPECT_EQ(dos.project.files.size(), 1u);
    // The braces fill found, bytes, file and notes in that order. Here the mark has a line end
    // after it, and it still must not be read as a map line.
    const auto included = readHelpProject("[MAP]\n#include <a.h>\n", [](const std::string&, const std::string&) {
        return IncludedFile{true, "a 1\r\n\x1A\r\n", "", {}};
    });
    EXPECT_TRUE(included.findings.empty()) << findingLines(included.findings);
    EXPECT_EQ(included.project.map.size(), 1u);
    // Lines are counted the same over CR LF, blanks and comments.
    expectOneFinding("[OPTIONS]\r\n\r\n; c\r\nWARNING=9\r\n", Severity::Warning, 4, "WARNING takes 1, 2 or 3");
}

TEST(HelpProject, OptionValues)
{
    const struct {
        std::string line;
        Compression compress;
        bool report;
    } cases[] = {
        {"COMPRESS=FALSE", Compression::None, false}, {"COMPRESS=medium", Compression::Medium, false},
        {"COMPRESS=yes", Compression::High, false},   {"COMPRESS=12", Compression::High, false},
        {"COMPRESS=0", Compression::None, false},     {"REPORT=yes", Compression::None, true},
        {"REPORT=Off", Compression::None, false},     {"REPORT=1", Compression::None, true},
    };
    // Each line sets one of the two options, so the other column also shows that the option not
    // named keeps its default. COMPRESS=12 gives High, as "yes" does, and 0 gives None.
    for (const auto& c : cases) {
        const auto [p, findings] = readHelpProject("[OPTIONS]\n" + c.line + "\n");
        EXPECT_TRUE(findings.empty()) << c.line << findingLines(findings);
        EXPECT_EQ(p.options.compress.value, c.compress) << c.line;
        EXPECT_EQ(p.options.report.value, c.report) << c.line;
    }
    // The empty entry between the two commas of ROOT is passed over without a finding, so two
    // roots remain. Quotes are dropped from a root and from the help file's name, while a title
    // keeps its quotes.
    const auto [p, findings] = readHelpProject("[OPTIONS]\nINDEX=home\nLCID=1049\nHLP=\"my help.hlp\"\nROOT=a,,\"b c\"\n");
    EXPECT_TRUE(findings.empty()) << findingLines(findings);
    EXPECT_EQ(p.options.contents.value, "home") << "the oldest compilers' name of CONTENTS";
    // Decimal 1049 is the same number as the 0x419 of the full project above; both ways of writing
    // it are accepted.
    EXPECT_EQ(p.options.lcid.value, 1049u);
    EXPECT_EQ(p.options.helpFile.value, "my help.hlp");
    EXPECT_EQ(p.options.roots.value, (std::vector<std::string>{"a", "b c"}));
}

TEST(HelpProject, MalformedAndUnsupportedLinesNameTheirLine)
{
    // For something given twice the line is that of the second one. Doubles are found by meaning
    // and not by spelling: a.rtf and A.RTF are one file, so are sub/a.rtf and sub\a.rtf, and 0x1
    // clashes with 1. The number 0x100000000 is 2^32, one more than a 32-bit map number can hold.
    const struct {
        std::string text;
        Severity severity;
        std::size_t line;
        std::string part;
    } cases[] = {
        {"TITLE=before\n[OPTIONS]\n", Severity::Warning, 1, "before any section"},
        {"[OPTIONS\nTITLE=x\n", Severity::Error, 1, "closing ]"},
        {"[OPTIONS]\nTITLE My Help\n", Severity::Error, 2, "NAME=value"},
        {"[OPTIONS]\n=x\n", Severity::Error, 2, "NAME=value"},
        {"[OPTIONS]\nCOLOR=red\n", Severity::Warning, 2, "unknown option COLOR"},
        {"[OPTIONS]\nicon=help.ico\n", Severity::Warning, 2, "ICON is not supported yet"},
        {"[OPTIONS]\nTITLE=a\ntitle=b\n", Severity::Warning, 3, "TITLE is given twice"},
        {"[OPTIONS]\nCOMPRESS=lots\n", Severity::Warning, 2, "COMPRESS takes"},
        {"[OPTIONS]\nCHARSET=300\n", Severity::Warning, 2, "CHARSET takes"},
        {"[OPTIONS]\nLCID=russian\n", Severity::Warning, 2, "LCID takes"},
        {"[OPTIONS]\nREPORT=maybe\n", Severity::Warning, 2, "REPORT takes ON or OFF"},
        // An unsupported section is said once; its lines are left alone.
        {"[BUILDTAGS]\nWINDOWS_ONLY\nDRAFT\n", Severity::Warning, 1, "[BUILDTAGS] is not supported"},
        {"[FILES]\n#ifdef DRAFT\n", Severity::Warning, 2, "#ifdef is not supported"},
        {"[FILES]\na.rtf\nA.RTF\n", Severity::Warning, 3, "listed twice"},
        {"[FILES]\nsub/a.rtf\nsub\\a.rtf\n", Severity::Warning, 3, "listed twice"},
        {"[BITMAPS]\nx.bmp\nX.bmp\n", Severity::Warning, 3, "listed twice"},
        {"[MAP]\nlonely\n", Severity::Error, 2, "needs a context string and a number"},
        {"[MAP]\n#define\n", Severity::Error, 2, "needs a context string and a number"},
        {"[MAP]\nid -1\n", Severity::Error, 2, "\"-1\" is not a map number"},
        {"[MAP]\nid 12abc\n", Severity::Error, 2, "\"12abc\" is not a map number"},
        {"[MAP]\nid 0x100000000\n", Severity::Error, 2, "is not a map number"},
        {"[MAP]\nid 1 2\n", Severity::Error, 2, "\"1 2\" is not a map number"},
        {"[MAP]\n#define VERSION \"1.0\"\n", Severity::Warning, 2, "VERSION is not defined as a number"},
        {"[MAP]\n#ifndef X\n", Severity::Warning, 2, "#IFNDEF is not supported"},
        {"[MAP]\na 1\nA 2\n", Severity::Warning, 3, "string A already has a map number"},
        {"[MAP]\na 1\nb 0x1\n", Severity::Warning, 3, "number 1 is given to a as well"},
        {"[MAP]\n#include help.h\n", Severity::Error, 2, "quotes or angle brackets"},
        {"[MAP]\n#include \"\"\n", Severity::Error, 2, "quotes or angle brackets"},
        {"[MAP]\n#include ; nothing\n", Severity::Error, 2, "quotes or angle brackets"},
        {"[ALIAS]\nold\n", Severity::Error, 2, "CONTEXT = CONTEXT"},
        {"[ALIAS]\nold one = new\n", Severity::Error, 2, "CONTEXT = CONTEXT"},
        {"[ALIAS]\nold = \n", Severity::Error, 2, "CONTEXT = CONTEXT"},
        {"[ALIAS]\nold = new\nOLD = other\n", Severity::Warning, 3, "already has an alias"},
    };
    // The count of one matters most for the cases with further lines: the broken "[OPTIONS" must
    // not add a complaint about the TITLE line below it, nor [BUILDTAGS] one for each of its tags.
    for (const auto& c : cases)
        expectOneFinding(c.text, c.severity, c.line, c.part);
}

TEST(HelpProject, MapLines)
{
    const struct {
        std::string line, context;
        std::uint32_t number;
    } cases[] = {
        {"idh_a 10", "idh_a", 10},
        {"idh_a=10", "idh_a", 10},
        {"idh_a = 0X1f", "idh_a", 31},
        {"idh_a\t4294967295", "idh_a", 4294967295u},
        {"#define idh_a 0x20", "idh_a", 32},
        {"# define idh_a (7)", "idh_a", 7},
        {"#DEFINE idh_a 8 // the eighth", "idh_a", 8},
        {"idh.b_2 0 ; a comment", "idh.b_2", 0},
    };
    // The context and its number may be parted by a blank, a tab or "=", and a #define may put the
    // number in parentheses. Both 0 and 4294967295, the two ends of the 32-bit range, are good
    // numbers.
    for (const auto& c : cases) {
        const auto [p, findings] = readHelpProject("[MAP]\n" + c.line + "\n");
        EXPECT_TRUE(findings.empty()) << c.line << findingLines(findings);
        ASSERT_EQ(p.map.size(), 1u) << c.line;
        EXPECT_EQ(p.map[0].context, c.context) << c.line;
        EXPECT_EQ(p.map[0].number, c.number) << c.line;
        // An empty file name means that the entry stands in the project itself; entries from an
        // include carry the name its reader gave.
        EXPECT_EQ(p.map[0].file, "");
        EXPECT_EQ(p.map[0].line, 2u);
    }
    // A name defined without a value is the preprocessor's only.
    const auto guard = readHelpProject("[MAP]\n#define HELP_H\n");
    // Neither a map number nor a finding comes of it, unlike a name defined as a string, which is
    // warned about.
    EXPECT_TRUE(guard.findings.empty() && guard.project.map.empty());
}

TEST(HelpProject, IncludeFilesAddTheirMapNumbers)
{
    const std::map<std::string, std::string> files = {
        {"help.h", "#ifndef HELP_H\r\n#define HELP_H\r\n/* the topics\r\n   of the guide */\r\n"
                   "#define IDH_INTRO 100 // first\r\n#include \"more.hm\"\r\n#define IDH_NAME \"x\"\r\n"},
        {"more.hm", "HID_FILE_OPEN 0x1E101\nint main();\n"},
        {"self.h", "#include <self.h>\n#include \"help.h\"\n"}, // read once each, as C headers guard themselves
    };
    // Keeps each request to the reader in order, as the name wanted and the file that asks for it,
    // so that the checks below can see which files were looked for, and how often.
    std::vector<std::pair<std::string, std::string>> asked;
    const IncludeReader reader = [&](const std::string& name, const std::string& from) {
        asked.emplace_back(name, from);
        IncludedFile file;
        if (const auto it = files.find(name); it != files.end()) {
            file.found = true;
            file.bytes = it->second;
            file.file = "inc/" + name;
        }
        // The name arrives with its single backslashes, just as the project has it: they are not
        // escapes in an include line. The note is set while found stays false, so both a note and
        // a missing file are reported for this one line.
        if (name == "C:\\old\\gone.h")
            file.notes.push_back("a note on the way it was looked for");
        return file;
    };
    const auto [p, findings] = readHelpProject("[MAP]\n#include <help.h>\nidh_x 5\n#include \"C:\\old\\gone.h\"\n"
                                               "#include \"self.h\"\n",
                                               reader);
    ASSERT_EQ(p.map.size(), 3u);
    EXPECT_EQ(p.map[0].context, "IDH_INTRO");
    EXPECT_EQ(p.map[0].number, 100u);
    EXPECT_EQ(p.map[0].file, "inc/help.h");
    EXPECT_EQ(p.map[0].line, 5u);
    EXPECT_EQ(p.map[1].context, "HID_FILE_OPEN");
    EXPECT_EQ(p.map[1].number, 0x1E101u);
    EXPECT_EQ(p.map[1].file, "inc/more.hm");
    EXPECT_EQ(p.map[2].context, "idh_x");
    EXPECT_EQ(p.map[2].line, 3u);
    EXPECT_EQ(asked[1], (std::pair<std::string, std::string>{"more.hm", "inc/help.h"}))
        << "a nested include is asked for with the file that includes it";

    EXPECT_EQ(findingLines(findings),
              "inc/more.hm:2: warning: \"int main();\" is not a map line: it is ignored\n"
              "inc/help.h:7: warning: IDH_NAME is not defined as a number: it is not a map number\n"
              "p.hpj:4: warning: a note on the way it was looked for\n"
              "p.hpj:4: warning: the include file C:\\old\\gone.h is not there: its map numbers are left out\n");
    // The reader is asked again even for a file already read, but that file's text is not gone
    // through a second time. Otherwise help.h would have asked for more.hm once more, making
    // seven.
    EXPECT_EQ(asked.size(), 6u) << "help.h, more.hm, gone.h, self.h, and self.h and help.h again";

    // Deeper than eight files within each other is a mistake the author must see.
    const auto deep = readHelpProject("[MAP]\n#include \"d1\"\n", [](const std::string& name, const std::string&) {
        // The digits after the first letter of the name are the depth: d1 defines ID1 and includes
        // d2, and so on without end. Only the reader's own limit stops the chain.
        const int level = std::stoi(name.substr(1));
        return IncludedFile{true, "#define ID" + std::to_string(level) + " " + std::to_string(level) +
                                      "\n#include \"d" + std::to_string(level + 1) + "\"\n", "", {}};
    });
    // The files d1 to d8 each add one number; the project itself does not count towards the eight.
    EXPECT_EQ(deep.project.map.size(), 8u);
    // The file field was left empty by this reader, so the finding names the include by the name
    // it was asked for, d8.
    EXPECT_EQ(findingLines(deep.findings), "d8:2: error: the include file d9 is nested more than 8 deep: it is not read\n");

    // Without a reader an include is a file that is not there, and the build goes on.
    expectOneFinding("[MAP]\n#include <help.h>\n", Severity::Warning, 2, "help.h is not there");
}

TEST(HelpProject, WindowLines)
{
    const auto window = [](const std::string& line) {
        const auto reading = readHelpProject("[WINDOWS]\n" + line + "\n");
        EXPECT_TRUE(reading.findings.empty()) << line << findingLines(reading.findings);
        EXPECT_EQ(reading.project.windows.size(), 1u) << line;
        // An ASSERT cannot be used in a lambda that returns a value. An empty window is handed
        // back instead, so a line that was not read fails the checks without reaching past the end
        // of the list.
        return reading.project.windows.empty() ? HelpWindow{} : reading.project.windows[0];
    };
    // Every field may be left out; what is given is kept.
    HelpWindow w = window("main = \"Help, the Caption\"");
    // The comma within the quotes belongs to the caption and does not start the next field.
    EXPECT_EQ(w.caption, "Help, the Caption");
    EXPECT_FALSE(w.x || w.state || w.colour || w.flags);
    // Single numbers of the position can be left out as well: x and y stay without a value while
    // width and height are set.
    w = window("sec=,(,,300,200),1");
    EXPECT_FALSE(w.caption || w.x || w.y);
    EXPECT_EQ(w.width, 300);
    EXPECT_EQ(w.height, 200);
    EXPECT_EQ(w.state, 1u);
    w = window("big=\"B\",(0,0,1023,1023),60672,(r14876671),(r12632256),f3");
    EXPECT_EQ(w.state, 60672u);
    // The lowest byte is red and the highest blue: 14876671 is 0xE2FFFF, which gives red 0xFF,
    // green 0xFF and blue 0xE2. A grey such as 0xC0C0C0 would not show parts in the wrong order.
    EXPECT_EQ(w.colour, (WindowColour{0xFF, 0xFF, 0xE2}));
    EXPECT_EQ(w.nonScrollColour, (WindowColour{0xC0, 0xC0, 0xC0}));
    EXPECT_EQ(w.flags, 3u);
    // Fields count by their commas, so the four empty ones before it make this the fifth field,
    // the non-scrolling colour, and leave the main colour without a value.
    w = window("x = , , , , (0, 128, 255)");
    EXPECT_EQ(w.nonScrollColour, (WindowColour{0, 128, 255}));
    EXPECT_FALSE(w.colour);
    // A caption may also stand without quotes.
    w = window("Caption = Plain words");
    EXPECT_EQ(w.caption, "Plain words");
    w = window("x=\"12345678901234567890123456789012345678901234567890\"");
    // Fifty characters are the most a caption may have without a finding; the list below has one
    // of 51, which is cut with a warning.
    EXPECT_EQ(w.caption->size(), 50u);

    const struct {
        // A field that cannot be read is an error, while a field too many or a caption too long is
        // a warning. An unclosed quote is an error here, though a title takes one as plain text.
        // Among the bad positions are a fifth number, a negative one and 70000.
        std::string line;
        Severity severity;
        std::string part;
    } bad[] = {
        {"main", Severity::Error, "NAME = \"caption\""},
        {"= \"x\"", Severity::Error, "NAME = \"caption\""},
        {"toolongname = \"x\"", Severity::Error, "longer than 8 characters"},
        {"two words = \"x\"", Severity::Error, "holds a blank"},
        {"w = \"open", Severity::Error, "caption of the window w"},
        {"w = \"x\", 10, 20", Severity::Error, "position of the window w"},
        {"w = \"x\", (1,2,3,4,5)", Severity::Error, "position"},
        {"w = \"x\", (1,-2,3,4)", Severity::Error, "position"},
        {"w = \"x\", (1,2,3,70000)", Severity::Error, "position"},
        {"w = \"x\", , max", Severity::Error, "state"},
        {"w = \"x\", , , (256,0,0)", Severity::Error, "colour of the window w cannot be read from \"(256,0,0)\""},
        {"w = \"x\", , , (1,2)", Severity::Error, "colour"},
        {"w = \"x\", , , (r0x1000000)", Severity::Error, "colour"},
        {"w = \"x\", , , , red", Severity::Error, "non-scrolling colour"},
        {"w = \"x\", , , , , fx", Severity::Error, "flags"},
        {"w = \"x\", , , , , 1, extra", Severity::Warning, "more fields than are supported"},
        {"w = \"123456789012345678901234567890123456789012345678901\"", Severity::Warning, "cut"},
    };
    for (const auto& c : bad)
        expectOneFinding("[WINDOWS]\n" + c.line + "\n", c.severity, 2, c.part);
    const auto twice = readHelpProject("[WINDOWS]\nmain=\"A\"\nMAIN=\"B\"\n");
    ASSERT_EQ(twice.project.windows.size(), 1u);
    // The first definition stands, and the names are compared without regard to case, so MAIN does
    // not replace main.
    EXPECT_EQ(twice.project.windows[0].caption, "A");
    EXPECT_EQ(findingLines(twice.findings), "p.hpj:3: warning: the window MAIN is defined twice: this line is ignored\n");
}

// The byte 0xFC and the word after it are two literals, because the letters "be" are hex digits
// and would be taken into the escape.
TEST(HelpProject, FindingsInTheCompilersForm)
{
    // Messages are UTF-8 whatever the project's code page.
    EXPECT_EQ(findingLines(readHelpProject("[FILES]\n\xFC" "bersicht.rtf\n\xFC" "bersicht.RTF\n").findings),
              "p.hpj:3: warning: \xC3\xBC" "bersicht.RTF is listed twice: it is taken once\n");
    // A name already in UTF-8 must come out with the same two bytes. Converting it once more, as
    // the single byte 0xFC above is converted, would garble it.
    EXPECT_EQ(findingLines(readHelpProject("[MAP]\n#include \"\xC3\xBC.h\"\n").findings),
              "p.hpj:2: warning: the include file \xC3\xBC.h is not there: its map numbers are left out\n");
    // A finding with an empty file name is printed under the project's name that is passed in; one
    // with a file of its own, as on the next line, is printed under that.
    EXPECT_EQ(formatProjectFinding("guide.hpj", {Severity::Error, "", 12, "bad"}), "guide.hpj:12: error: bad");
    EXPECT_EQ(formatProjectFinding("guide.hpj", {Severity::Warning, "help.h", 3, "odd"}), "help.h:3: warning: odd");
    EXPECT_FALSE(hasErrors({{Severity::Warning, "", 1, "w"}}));
    // One error is enough, wherever it stands in the list; warnings alone do not count.
    EXPECT_TRUE(hasErrors({{Severity::Warning, "", 1, "w"}, {Severity::Error, "", 2, "e"}}));
}
