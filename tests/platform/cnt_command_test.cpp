#include "platform/qt_text.h"
#include "support/run_kavrinc.h"
#include "support/test_files.h"
#include "contents/contents_text.h"
#include "topics/topic_file.h"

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

// A file of many read pieces: every topic is listed as All lists the tree that Open reads, and the faults of
// the file come first, wherever they lie.
TEST(KavrincCnt, BigFilesListEveryTopicAndReportFaultsAsAWholeRead)
{
    QTemporaryDir dir;
    std::string topics;
    for (int i = 0; topics.size() < 3u << 20; ++i)
        topics += "Topic " + std::to_string(i) + "\r\n\tid_" + std::to_string(i) + "\r\n\t\r\n\t\r\n\tTopic\r\n\t\\pard " +
                  std::string(200, 'b') + "\r\n";
    const QString good = dir.filePath("good.txt");
    put(good, topics + "Last\r\n\tlast");
    TopicTree tree;
    readTopicFile(topics + "Last\r\n\tlast", tree);
    const Outcome listed = kavrinc({"cnt", good, "--level", "3"});
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_TRUE(listed.out == allTopicsText(3, tree)) << listed.out.size();

    const std::string bare = "Bare\r\n";
    const struct {
        const char* what;
        std::string bytes;
        std::string err; // after the file's name when it starts with a colon
    } faults[] = {
        {"a topic without fields early", bare + topics, "List index out of bounds (0)\n"},
        {"a topic without fields last", topics + bare, "List index out of bounds (0)\n"},
        {"then a level fault late", bare + topics + "\t\t\tdeep\r\n",
         ":" + std::to_string(1 + 6 * (tree.topCount() - 1) + 1) + ": error: Invalid level (3) for item \"deep\"\n"},
    };
    for (const auto& fault : faults) {
        const QString file = dir.filePath("fault.txt");
        put(file, fault.bytes);
        const Outcome run = kavrinc({"cnt", file, "--template"});
        EXPECT_EQ(run.exitCode, 1) << fault.what;
        EXPECT_EQ(run.out, "") << fault.what;
        const std::string err = fault.err[0] == ':' ? utf8(file) + fault.err : fault.err;
        EXPECT_EQ(run.err, err) << fault.what;
    }

    // A NUL byte in a later piece ends the text there.
    const QString cut = dir.filePath("cut.txt");
    put(cut, topics + std::string(1, '\0') + bare);
    const Outcome ended = kavrinc({"cnt", cut, "--level", "3"});
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    EXPECT_TRUE(ended.out == allTopicsText(3, tree).substr(0, allTopicsText(3, tree).rfind("3 Last"))) << ended.out.size();
}
