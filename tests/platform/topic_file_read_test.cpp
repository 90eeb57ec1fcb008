#include "support/error_of.h"
#include "platform/files.h"
#include "platform/qt_text.h"
#include "topics/topic_file.h"
#include "topics/topic_file_read.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavrin;

namespace {
void writeFile(const QString& name, const std::string& bytes)
{
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
}
} // namespace

// A file bigger than one piece of the reader, with every kind of line end near the piece boundaries and a NUL
// in a later piece, gives the tree that reading the same bytes whole gives.
TEST(TopicFileFromDisc, BigFileInPiecesReadsAsTheWhole)
{
    std::string bytes;
    for (int i = 0; bytes.size() < (20u << 20); ++i)
        bytes += "Topic " + std::to_string(i) + (i % 3 == 0 ? "\r" : i % 3 == 1 ? "\n" : "\r\n") + "\tfield~x\r\n";
    bytes += "last\r";
    bytes += std::string("\tend\r\n\0after\r\n", 14);
    QTemporaryDir dir;
    const QString name = dir.filePath("big.txt");
    writeFile(name, bytes);

    TopicTree whole;
    readTopicFile(bytes, whole);
    TopicTree pieces;
    FileBytes file(name);
    readTopicFile(file, pieces);
    EXPECT_EQ(writeTopicFile(pieces), writeTopicFile(whole));
    EXPECT_EQ(pieces.root().children.back()->text, "last");
}

TEST(TopicFileFromDisc, EmptyAndMissingFiles)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.txt");
    writeFile(empty, "");
    TopicTree tree;
    tree.root().addChild("old");
    FileBytes file(empty);
    readTopicFile(file, tree);
    EXPECT_TRUE(tree.empty());

    const QString missing = dir.filePath("missing.txt");
    EXPECT_EQ(test::errorOf([&] { FileBytes bytes(missing); }), "Cannot open file " + utf8(missing));
    EXPECT_EQ(test::errorOf([&] { FileBytes bytes(dir.path()); }), "Cannot open file " + utf8(dir.path()));
}
