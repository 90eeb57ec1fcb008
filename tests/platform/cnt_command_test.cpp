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

    const QStringList wrong[] = {
        {"cnt"}, {"cnt", bare, "--level", "0"}, {"cnt", bare, "--level", "8"}, {"cnt", bare, "--level", "two"},
        {"cnt", bare, "--level"}, {"cnt", bare, bare}, {"cnt", bare, "--levels", "3"},
    };
    for (const QStringList& args : wrong) {
        const Outcome run = kavrinc(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_NE(run.err.find("kavrinc cnt TOPICFILE [--level N] [--template]"), std::string::npos);
        EXPECT_EQ(run.out, "");
    }
}
