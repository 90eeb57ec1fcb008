// kavrinc check over the planted faults of tests/data/check.
#include "platform/files.h"
#include "platform/qt_text.h"
#include "support/hlp_reader.h"
#include "support/run_kavrinc.h"
#include "support/test_files.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavrin;
using test::kavrinc;
using test::Outcome;

namespace {

const QString checkData = KAVRIN_TEST_DATA "/check";

// faults.txt plants one fault per topic; its folder holds logo.bmp for the picture references.
//   lines  1-6   clean but for the picture the help file leaves out (named in another case): a forward
//                jump, ">main" and "@other.hlp" suffixes, a macro, a "%" target, escaped braces and an
//                escaped backslash at the end
//   lines  7-12  clean: a popup topic, whose empty heading is no fault
//   line  14     "START" repeats "Start" of line 2 in another case
//   line  26     "AOAAAUA" has the context hash of "BAJMAAQ" (line 20)
//   line  36     two targets that name no topic, one with a window suffix: reported in column order
//   line  42     a "{" never closed; the escaped "\}" before it closes nothing
//   line  48     a "}" with no group open (the second one is not reported again)
//   line  49     a topic with three field nodes
//   line  54     an ID field with a child and a grandchild (lines 55-56), which shift every later line
//   lines 62, 68 an ID with "-" and "!", an ID of 256 characters
//   line  78     "LOGO.bmp" is there, "missing.bmp" is not; the help file leaves both out
//   lines 79, 85 an empty title, a title of 128 characters
//   line  95     a normal topic with an empty heading
//   line  98     an empty ID
TEST(KavrincCheck, ReportsEveryPlantedFaultInLineOrder)
{
    const Outcome run = kavrinc({"check", "faults.txt"}, {.workingFolder = checkData});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, readWholeFile(checkData + "/faults.expected"));
    EXPECT_EQ(run.err, "");
}

TEST(KavrincCheck, ExitStatus)
{
    QTemporaryDir dir;
    const QString warningsOnly = dir.filePath("warnings.txt");
    test::put(warningsOnly, "Odd\r\n\todd-id\r\n\t\r\n\tgen\r\n\tOdd\r\n\t\\pard\r\n");
    const std::string warning = utf8(warningsOnly) +
                                ":2: warning: The topic ID \"odd-id\" holds characters other than letters, digits, "
                                "\".\" and \"_\": older help compilers refuse it\n";
    const QString clean = checkData + "/clean.txt";
    const QString missing = dir.filePath("missing.txt");
    const QString tooDeep = dir.filePath("deep.txt");
    test::put(tooDeep, "Top\r\n\t\t\tdeep\r\n");
    // The file is read in pieces of about a megabyte: the line count runs on across them.
    std::string longText = "Top\r\n";
    for (int i = 0; i < 300000; ++i)
        longText += "\tfield\r\n";
    const QString deepAfterALongStart = dir.filePath("long.txt");
    test::put(deepAfterALongStart, longText + "\t\t\tdeep\r\n");
    const test::ExpectedRun rows[] = {
        {{"check", clean}, 0, "", ""},
        {{"check", clean, "--werror"}, 0, "", ""},
        {{"check", warningsOnly}, 0, warning, ""},
        {{"check", "--werror", warningsOnly}, 1, warning, ""},
        {{"check", missing}, 1, "", "Cannot open file " + utf8(missing) + ".\n"},
        {{"check", tooDeep}, 1, utf8(tooDeep) + ":2: error: Invalid level (3) for item \"deep\"\n", ""},
        {{"check", deepAfterALongStart}, 1,
         utf8(deepAfterALongStart) + ":300002: error: Invalid level (3) for item \"deep\"\n", ""},
    };
    for (const auto& row : rows)
        test::expectRun(row);
}

// kavrinc check and kavrinc hlp over the same file read its links, pictures and fields alike: the check says
// what the help file writer would warn about, in the same words, each finding on one line, and kavrinc hlp
// says it once.
TEST(KavrincCheck, SaysWhatTheHelpFileWriterSays)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("t.txt");
    const std::string name = utf8(file);
    const struct {
        const char* topicFile;
        std::string out;  // of kavrinc check
        int hlpExit;
        const char* title; // of the help file's topic, when it is written
    } rows[] = {
        // A link whose hidden text stands in the link's own group.
        {"Go\r\n\tgo\r\n\t\r\n\tgen\r\n\tGo\r\n\t\\pard Go {\\uldb there\\v nowhere} now\r\n",
         name + ":6: error: The link target \"nowhere\" names no topic of this file\n", 1, nullptr},
        // A picture reference across a line-break mark: the quoted reference stays on one line. The table
        // goes into the help file.
        {"Pic\r\n\tpic\r\n\t\r\n\tgen\r\n\tPic\r\n\t\\pard \\{bmc~pic.bmp\\} and a table\\cellx100\r\n",
         name + ":6: warning: picture {bmc\\par\\r\\npic.bmp} left out\n", 0, "Pic"},
        // A title that would break the RTF topic file; the help file carries what the help compiler reads.
        {"A}{\\page}B\r\n\tab\r\n\t\r\n\tgen\r\n\tAB\r\n\t\\pard x\r\n",
         name + ":1: warning: The braces in the title do not balance: the RTF topic file takes them as markup, "
                "which can break the rest of the file\n" +
             name + ":1: warning: There is a \"\\\" in the title: the RTF topic file reads what follows it as "
                    "markup, not as text\n",
         0, "AB"},
    };
    for (const auto& row : rows) {
        test::put(file, row.topicFile);
        const Outcome check = kavrinc({"check", file});
        EXPECT_EQ(check.out, row.out) << row.topicFile;
        const Outcome hlp = kavrinc({"hlp", file});
        EXPECT_EQ(hlp.exitCode, row.hlpExit) << hlp.err;
        EXPECT_EQ(hlp.err.substr(0, row.out.size()), row.out) << row.topicFile;
        if (row.title) {
            EXPECT_EQ(hlp.err, row.out); // nothing said twice
            std::string error;
            const auto help = test::readHlp(readWholeFile(dir.filePath("t.hlp")), error);
            ASSERT_TRUE(help) << error;
            ASSERT_EQ(help->topics.size(), 1u);
            EXPECT_EQ(help->topics[0].title, row.title);
        } else {
            EXPECT_FALSE(QFileInfo::exists(dir.filePath("t.hlp")));
        }
    }
}

TEST(KavrincCheck, BadArguments)
{
    const std::vector<QStringList> rows = {
        {"check"},
        {"check", "a.txt", "b.txt"},
        {"check", "a.txt", "--werror", "--werror"},
        {"check", "a.txt", "--heading", "h"},
    };
    for (const QStringList& args : rows) {
        const Outcome run = kavrinc(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("kavrinc check TOPICFILE [--werror]"), std::string::npos) << run.err;
    }
}

} // namespace
