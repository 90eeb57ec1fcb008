#include "platform/qt_text.h"
#include "support/run_kavrinc.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavrin;
using namespace kavrin::test;

TEST(KavrincCnt, ErrorsAndWrongArguments)
{
    QTemporaryDir dir;
    const QString bare = dir.filePath("bare.txt");
    put(bare, "First\r\n\tfirst\r\nBare\r\n");
    const Outcome faulty = kavrinc({"cnt", bare, "--template"});
    EXPECT_EQ(faulty.exitCode, 1);
    EXPECT_EQ(faulty.out, ""); // not even the template or the lines before the faulty topic
    EXPECT_EQ(faulty.err, "List index out of bounds (0)\n");

    const QString missing = dir.filePath("missing.txt");
    const Outcome gone = kavrinc({"cnt", missing});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_EQ(gone.err, "Cannot open file " + utf8(missing) + ".\n");

    const QString deep = dir.filePath("deep.txt");
    put(deep, "First\r\n\tfirst\r\n\t\t\tdeep\r\n");
    const Outcome tooDeep = kavrinc({"cnt", deep});
    EXPECT_EQ(tooDeep.exitCode, 1);
    EXPECT_EQ(tooDeep.out, "");
    EXPECT_EQ(tooDeep.err, utf8(deep) + ":3: error: Invalid level (3) for item \"deep\"\n");

    const struct {
        QStringList args;
        std::string what;
    } wrong[] = {
        {{"cnt"}, "no topic file given"},
        {{"cnt", bare, "--level", "0"}, "--level takes 1 to 7, not 0"},
        {{"cnt", bare, "--level", "8"}, "--level takes 1 to 7, not 8"},
        {{"cnt", bare, "--level=9"}, "--level takes 1 to 7, not 9"},
        {{"cnt", bare, "--level", "two"}, "--level takes 1 to 7, not two"},
        {{"cnt", bare, "--level"}, "--level needs a value"},
        {{"cnt", bare, bare}, "takes one topic file, not 2"},
        {{"cnt", bare, "--levl", "3"}, "unknown option --levl"},
    };
    for (const auto& row : wrong) {
        const Outcome run = kavrinc(row.args);
        EXPECT_EQ(run.exitCode, 2) << row.what;
        EXPECT_EQ(run.err.rfind("kavrinc cnt: " + row.what + "\nUsage: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("kavrinc cnt TOPICFILE [--level N] [--template]"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}
