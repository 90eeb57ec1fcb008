// kavrinc check over the planted faults of tests/data/check.
#include "platform/files.h"
#include "platform/qt_text.h"
#include "support/run_kavrinc.h"
#include "support/test_files.h"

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
//   lines  1-6   clean: a forward jump, ">main" and "@other.hlp" suffixes, a macro, a "%" target, a picture
//                named in another case, escaped braces and an escaped backslash at the end
//   lines  7-12  clean: a popup topic, whose empty heading is no fault
//   line  14     "START" repeats "Start" of line 2 in another case
//   line  26     "AOAAAUA" has the context hash of "BAJMAAQ" (line 20)
//   line  36     two targets that name no topic, one with a window suffix: reported in column order
//   line  42     a "{" never closed; the escaped "\}" before it closes nothing
//   line  48     a "}" with no group open (the second one is not reported again)
//   line  49     a topic with three field nodes
//   line  54     an ID field with a child and a grandchild (lines 55-56), which shift every later line
//   lines 62, 68 an ID with "-" and "!", an ID of 256 characters
//   line  78     "LOGO.bmp" is there, "missing.bmp" is not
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
