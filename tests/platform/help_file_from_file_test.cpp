// The help file built straight from the topic file (kavrinc's way) against the same build from the tree the
// window holds: the same file, the same findings, the same refusals and errors.
#include "hlp/hlp_file.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "support/test_files.h"
#include "topics/topic_file.h"
#include "topics/topic_file_read.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace kavrin;

namespace {

struct Built {
    HelpFileResult result;
    std::optional<std::string> bytes; // of the written file
    std::string error;                // what was thrown, with a level error's line
};

template <class Write>
Built build(const QString& output, Write&& write)
{
    Built built;
    QFile::remove(output);
    try {
        built.result = write();
    } catch (const LevelError& error) {
        built.error = error.message() + " at " + std::to_string(error.line());
    } catch (const KavrinError& error) {
        built.error = error.message();
    }
    if (QFile::exists(output))
        built.bytes = readWholeFile(output);
    return built;
}

// The files differ only in the build date in |SYSTEM, when the two builds fall in different seconds.
void expectSameFile(const std::string& a, const std::string& b)
{
    ASSERT_EQ(a.size(), b.size());
    std::size_t first = a.size(), last = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            first = std::min(first, i), last = i;
    EXPECT_TRUE(first == a.size() || last - first < 4) << "differ from " << first << " to " << last;
}

class HelpFileFromFile : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void expectSameAsFromTree(const std::string& topicFile)
    {
        const QString source = dir.filePath("guide.txt");
        test::put(source, topicFile);
        HelpFileRequest request;
        request.topicFile = source;
        request.headingFile = KAVRIN_TEST_DATA "/hlp/header.rtf";
        request.output = dir.filePath("tree.hlp");
        const Built fromTree = build(request.output, [&] {
            TopicTree tree;
            FileBytes bytes(source);
            readTopicFile(bytes, tree);
            return writeHelpFile(tree, request);
        });
        request.output = dir.filePath("file.hlp");
        request.checkThreads = 3;
        const Built fromFile = build(request.output, [&] { return writeHelpFileFromFile(request); });

        EXPECT_EQ(fromFile.error, fromTree.error);
        EXPECT_EQ(fromFile.result.findings, fromTree.result.findings);
        EXPECT_EQ(fromFile.result.refusal, fromTree.result.refusal);
        EXPECT_EQ(fromFile.result.written, fromTree.result.written);
        ASSERT_EQ(fromFile.bytes.has_value(), fromTree.bytes.has_value());
        if (fromTree.bytes)
            expectSameFile(*fromFile.bytes, *fromTree.bytes);
    }

    QTemporaryDir dir;
};

const std::string topic = "Start\r\n\tstart\r\n\tbasics\r\n\tgen:1\r\n\tStart\r\n\t\\pard See {\\uldb it}{\\v next}.\r\n";

TEST_F(HelpFileFromFile, BuildsWhatTheTreeBuilds)
{
    for (const char* file : {"/../../data/help/kavrin.txt", "/hlp/kitchen_sink.txt", "/check/clean.txt", "/check/faults.txt"}) {
        SCOPED_TRACE(file);
        expectSameAsFromTree(readWholeFile(QString(KAVRIN_TEST_DATA) + file));
    }
}

TEST_F(HelpFileFromFile, RefusesAndFailsAsTheTreeDoes)
{
    const std::string next = "Next\r\n\tnext\r\n\t\r\n\tgen:2\r\n\tNext\r\n\t\\pard Back.\r\n";
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"whole topics, LF only", "A\n\ta\n\t\n\tg\n\tA\n\t\\pard {\\uldb b}{\\v b}\nB\n\tb\n\t\n\t\n\t\n\t\\pard x\n"},
        {"no topics", ""},
        {"fields the compiler reads as RTF", topic + "{\\b Bold} \\'e9t\\'e9\r\n\tbold\r\n\ta{\\i b};c\r\n\tgen:3\r\n"
                                                 "\tHead \\{bmc none.bmp\\}\r\n\t\\pard Body \\{bmc gone.bmp\\}\r\n" + next},
        {"a topic without its fields", topic + "Half\r\n\thalf\r\n\tkeys\r\n" + next},
        {"a line too deep", topic + "Deep\r\n\t\t\tdeep\r\n" + next},
        {"the text ended by a NUL", topic + next + std::string("Lost\r\n\tlo\0st\r\n", 14)},
        {"a field with lines below it", topic + "Kids\r\n\tkids\r\n\t\tchild\r\n\t\r\n\t\r\n\t\r\n\t\\pard y\r\n" + next},
        {"an error in the check", topic + next + "Again\r\n\tSTART\r\n\t\r\n\t\r\n\t\r\n\t\\pard z\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        expectSameAsFromTree(c.file);
    }
}

// The topics are read from the file once more for the walk, on a thread of their own: a file written over once
// the walk has begun (here a topic put before the others, so that every topic keeps the line it had) stops the
// build with the message that says so, and no help file is written.
TEST_F(HelpFileFromFile, AFileChangedDuringTheBuildStopsIt)
{
    std::string file; // of short lines, over a megabyte: far more than is read ahead
    for (int t = 0; t < 30000; ++t)
        file += "T" + std::to_string(t) + "\r\n\tt" + std::to_string(t) + "\r\n\t\r\n\t\r\n\t\r\n\t\\pard x\r\n";
    const QString source = dir.filePath("guide.txt");
    test::put(source, file);
    class Rewrite : public Progress {
    public:
        Rewrite(QString path, std::string bytes) : path_(std::move(path)), bytes_(std::move(bytes)) {}
        bool step(std::size_t, std::size_t) override
        {
            if (!done_) { // in place, so that the open file reads the new bytes
                QFile file(path_);
                EXPECT_TRUE(file.open(QIODevice::ReadWrite));
                file.write(bytes_.data(), qint64(bytes_.size()));
                done_ = true;
            }
            return true;
        }

    private:
        QString path_;
        std::string bytes_;
        bool done_ = false;
    } rewrite(source, "Extra\r\n\textra\r\n\t\r\n\t\r\n\t\r\n\t\\pard e\r\n" + file);
    HelpFileRequest request;
    request.topicFile = source;
    request.headingFile = KAVRIN_TEST_DATA "/hlp/header.rtf";
    request.output = dir.filePath("guide.hlp");
    request.progress = &rewrite;
    const Built built = build(request.output, [&] { return writeHelpFileFromFile(request); });
    EXPECT_EQ(built.error, msg::topicFileChanged(source.toStdString()));
    EXPECT_FALSE(built.bytes);
}

} // namespace
