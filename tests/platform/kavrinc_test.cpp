#include "output/rtf_file.h"
#include "output/rtf_writer.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "support/test_files.h"
#include "topics/topic.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavrin;
using test::put;

namespace {

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

Outcome kavrinc(const QStringList& args, const QString& workingFolder = {})
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.start(KAVRIN_BIN_DIR "/kavrinc", args);
    Outcome run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(30000))
        return run;
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

const std::string header = "{\\rtf1\\ansi\n{\\fonttbl{\\f0 Tms Rmn;}{\\f1\\ftech Symbol;}}\n";

// Two topics and a popup, written as the program writes them.
std::string sampleTopicFile()
{
    TopicTree tree;
    tree.addAtEnd(nullptr, makeTopicNode({"Getting Started", "start_here", "start;basics", "gen", "Getting Started",
                                          R"(\pard Welcome.~{\S3 First point}~{\S5 1.\tab First step})"}));
    tree.addAtEnd(nullptr, makeTopicNode({"Note", "note_one", "", "", "Note", R"(\pard A popup.)"}));
    tree.addAtEnd(nullptr, makeTopicNode({"Caf\xe9", "cafe", "", "gen", "", "\\pard \xe9t\xe9~"}));
    return writeTopicFile(tree);
}

std::string expectedRtf(const std::string& topicFile, const std::string& heading)
{
    TopicTree tree;
    readTopicFile(topicFile, tree);
    return buildRtfTopicFile(heading, gatherTopics(tree)).value();
}

class Kavrinc : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        put(topicFile, sampleTopicFile());
        put(headingFile, header);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    const QString topicFile = path("guide.txt");
    const QString rtfFile = path("guide.rtf");
    const QString headingFile = path("my heading");
};

} // namespace

TEST_F(Kavrinc, WritesWhatTheProgramWrites)
{
    const Outcome run = kavrinc({"rtf", topicFile, "--heading", headingFile});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(readWholeFile(rtfFile), expectedRtf(sampleTopicFile(), header));

    // The option may come first.
    QFile::remove(rtfFile);
    EXPECT_EQ(kavrinc({"rtf", "--heading", headingFile, topicFile}).exitCode, 0);
    EXPECT_EQ(readWholeFile(rtfFile), expectedRtf(sampleTopicFile(), header));
}

TEST_F(Kavrinc, DefaultHeaderFromTheProgramFolder)
{
    const Outcome run = kavrinc({"rtf", topicFile});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string heading = readWholeFile(KAVRIN_BIN_DIR "/heading");
    EXPECT_EQ(readWholeFile(rtfFile), expectedRtf(sampleTopicFile(), heading));
}

// Messages name files in full and end as the window's error box ends them, however the names were given.
TEST_F(Kavrinc, MissingTopicFile)
{
    const QString missing = path("missing.txt");
    for (const QString& given : {missing, QString("missing.txt")}) {
        const Outcome run = kavrinc({"rtf", given, "--heading", headingFile}, dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "Cannot open file " + utf8(missing) + ".\n") << given.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path("missing.rtf")));
}

TEST_F(Kavrinc, MissingHeaderLeavesTheEarlierFile)
{
    put(rtfFile, "earlier");
    const QString missing = path("nowhere/heading");
    for (const QString& given : {missing, QString("nowhere/heading")}) {
        const Outcome run = kavrinc({"rtf", "guide.txt", "--heading", given}, dir.path());
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "Cannot open file " + utf8(missing) + ".\n");
    }
    EXPECT_EQ(readWholeFile(rtfFile), "earlier");
}

TEST_F(Kavrinc, TopicFileErrors)
{
    put(topicFile, "top\r\n\t\t\tdeep\r\n");
    Outcome run = kavrinc({"rtf", topicFile, "--heading", headingFile});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Invalid level (3) for item \"deep\"\n");
    EXPECT_FALSE(QFileInfo::exists(rtfFile));

    put(topicFile, "short topic\r\n\tid\r\n");
    run = kavrinc({"rtf", topicFile, "--heading", headingFile});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "List index out of bounds (1)\n");
    EXPECT_FALSE(QFileInfo::exists(rtfFile));
}

TEST_F(Kavrinc, NoTopicsIsNotAnError)
{
    put(topicFile, "");
    put(rtfFile, "earlier");
    const Outcome run = kavrinc({"rtf", topicFile, "--heading", headingFile});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "No topics: nothing written\n");
    EXPECT_EQ(readWholeFile(rtfFile), "earlier");
}

TEST_F(Kavrinc, RefusesToReplaceTheTopicFile)
{
    const QString own = path("topics.rtf");
    put(own, sampleTopicFile());
    const Outcome run = kavrinc({"rtf", own, "--heading", headingFile});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, msg::rtfWouldReplaceTopicFile(utf8(own)) + "\n");
    EXPECT_EQ(readWholeFile(own), sampleTopicFile());
}

TEST_F(Kavrinc, OutputThatCannotBeCreated)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("guide.rtf"));
    const Outcome run = kavrinc({"rtf", topicFile, "--heading", headingFile});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Cannot create file " + utf8(rtfFile) + ".\n");
}

TEST(KavrincUsage, Help)
{
    for (const QString option : {"--help", "-h"}) {
        const Outcome run = kavrinc({option});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out.rfind("Usage: kavrinc rtf TOPICFILE [--heading FILE]\n", 0), 0u) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

TEST(KavrincUsage, BadArguments)
{
    const std::vector<QStringList> rows = {
        {},
        {"rtf"},
        {"html", "guide.txt"},
        {"rtf", "a.txt", "b.txt"},
        {"rtf", "a.txt", "--heading"},
        {"rtf", "a.txt", "--heading", "h1", "--heading", "h2"},
        {"rtf", "a.txt", "--frob"},
        {"rtf", ""},
    };
    for (const QStringList& args : rows) {
        const Outcome run = kavrinc(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("Usage: kavrinc", 0), 0u) << run.err;
    }
}
