/*
 * Checks that the RTF topic file on disc is byte for byte the one built in memory, and that a
 * failure on the way leaves an earlier file untouched. Both tests put a heading file in a
 * temporary folder, fill a tree with thousands of topics and call writeRtfTopicFile, which takes a
 * .txt name and puts its result in the .rtf of the same name.
 */
#include "output/rtf_file.h"

#include "output/rtf_writer.h"
#include "platform/files.h"
#include "support/error_of.h"
#include "topics/topic.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavrin;

namespace {
// Enough topics that the RTF topic file goes out in several pieces; bodies with every body token.
void fillBig(TopicTree& tree)
{
    // The first test wants more than 2,097,152 bytes, about 350 a topic for 6000 topics, and the
    // run of x gives 200 of them. Fewer topics or shorter bodies can break that check.
    for (int i = 0; i < 6000; ++i) {
        const std::string n = std::to_string(i);
        // Empty fields are mixed in: topic 10 has neither key nor "gen", topic 5 has a key but no
        // "gen", topic 1 has both.
        tree.addAtEnd(nullptr, makeTopicNode({"Topic " + n, "T" + n, i % 2 ? "key" + n : "", i % 5 ? "gen" : "",
                                              "Heading " + n,
                                              "\\pard " + std::string(200, 'x') + "~{\\S3 a}~{\\S5 1.}\\s3~" + n}));
    }
}
} // namespace

TEST(RtfTopicFileInPieces, BigFileIsTheWholeFileByteForByte)
{
    QTemporaryDir dir;
    const QString heading = dir.filePath("heading");
    writeWholeFile(heading, "{\\rtf1\\ansi\r\n{\\fonttbl{\\f0 Tms Rmn;}}");
    TopicTree tree;
    fillBig(tree);
    ASSERT_EQ(writeRtfTopicFile(dir.filePath("big.txt"), heading, tree), RtfResult::Written);
    const std::string written = readWholeFile(dir.filePath("big.rtf"));
    EXPECT_GT(written.size(), 2u << 20) << "several pieces";
    EXPECT_EQ(written, buildRtfTopicFile(readWholeFile(heading), gatherTopics(tree)).value());
}

// The last topic lacks field nodes: the failure comes before the first piece could replace anything.
TEST(RtfTopicFileInPieces, IncompleteLastTopicLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString heading = dir.filePath("heading");
    writeWholeFile(heading, "{\\rtf1}");
    const QString old = dir.filePath("big.rtf");
    writeWholeFile(old, "written earlier");
    TopicTree tree;
    fillBig(tree);
    // The node gets one child, at index 0, so asking for the next field fails with index 1, the
    // number in the expected message.
    tree.addAtEnd(nullptr, std::make_unique<Node>("no fields")).addChild("id only");
    EXPECT_EQ(test::errorOf([&] { writeRtfTopicFile(dir.filePath("big.txt"), heading, tree); }),
              "List index out of bounds (1)");
    EXPECT_EQ(readWholeFile(old), "written earlier");
    // big.txt serves as a name and is not created, so the old RTF file and the heading are the
    // whole list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"big.rtf", "heading"}));
}
