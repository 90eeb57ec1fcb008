/*
 * Checks that the RTF topic file built from a header file and a topic tree reaches the disc byte
 * for byte, and that an earlier one survives when nothing is written. The output's name is the
 * topic file's with its extension changed to .rtf. Foreseen outcomes come back as an RtfResult,
 * while a file that cannot be opened or created throws, and errorOf gives the message to compare.
 * The header is read before the tree or the file name is judged, so a missing header is reported
 * first. The last tests use the header in the program folder.
 */
#include "output/rtf_file.h"

#include "output/rtf_writer.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "support/error_of.h"
#include "support/test_files.h"
#include "topics/topic.h"
#include "topics/topic_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

using namespace kavrin;
using test::errorOf;
using test::put;

namespace {

// The group opened by {\rtf1 stays open here: the writer closes it after the last topic.
const std::string header = "{\\rtf1\\ansi\r\n{\\fonttbl{\\f0 Tms Rmn;}}\r\n";
const std::string earlier = "an RTF topic file written earlier";

Topic gettingStarted()
{
    return Topic{"Getting Started", "start_here", "start;basics", "gen", "Getting Started",
                 R"(\pard Welcome.~{\S3 First point}~{\S5 1.\tab First step})"};
}
Topic note() { return Topic{"Note", "note_one", "", "", "Note", R"(\pard A popup.)"}; }

void fillExample(TopicTree& tree)
{
    tree.addAtEnd(nullptr, makeTopicNode(gettingStarted()));
    tree.addAtEnd(nullptr, makeTopicNode(note()));
}

class RtfFile : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        put(headingFile, header);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    // Members are initialised in the order declared, and path() uses dir, so dir must stay above
    // these names.
    const QString topicFile = path("guide.txt");
    const QString rtfFile = path("guide.rtf");
    const QString headingFile = path("heading");
};

} // namespace

TEST_F(RtfFile, WritesTheBuiltBytes)
{
    TopicTree tree;
    fillExample(tree);
    EXPECT_EQ(writeRtfTopicFile(topicFile, headingFile, tree), RtfResult::Written);
    EXPECT_EQ(readWholeFile(rtfFile), buildRtfTopicFile(header, {gettingStarted(), note()}).value());

    // Replaced whole on the next save.
    tree.remove(*tree.firstTop());
    // The second text is shorter than the first, so bytes left over from the earlier file would
    // show.
    EXPECT_EQ(writeRtfTopicFile(topicFile, headingFile, tree), RtfResult::Written);
    EXPECT_EQ(readWholeFile(rtfFile), buildRtfTopicFile(header, {note()}).value());
}

TEST_F(RtfFile, MissingHeaderIsReadFirstEvenWithoutTopics)
{
    const QString missing = path("no-heading");
    TopicTree empty;
    EXPECT_EQ(errorOf([&] { writeRtfTopicFile(topicFile, missing, empty); }), "Cannot open file " + utf8(missing));

    put(rtfFile, earlier);
    TopicTree tree;
    fillExample(tree);
    EXPECT_EQ(errorOf([&] { writeRtfTopicFile(topicFile, missing, tree); }), "Cannot open file " + utf8(missing));
    EXPECT_EQ(readWholeFile(rtfFile), earlier);
}

TEST_F(RtfFile, TopicWithMissingFieldsLeavesTheEarlierFile)
{
    put(rtfFile, earlier);
    TopicTree tree;
    fillExample(tree);
    // This node gets two children, so the read of a third, index 2, throws. The two good topics
    // before it are not written either, and the earlier file stays as it was.
    Node& broken = tree.addAtEnd(nullptr, std::make_unique<Node>("broken"));
    broken.addChild("id");
    broken.addChild("keywords");
    EXPECT_EQ(errorOf([&] { writeRtfTopicFile(topicFile, headingFile, tree); }), "List index out of bounds (2)");
    EXPECT_EQ(readWholeFile(rtfFile), earlier);
}

TEST_F(RtfFile, OutputThatCannotBeCreated)
{
    TopicTree tree;
    fillExample(tree);
    ASSERT_TRUE(QDir(dir.path()).mkdir("guide.rtf"));
    EXPECT_EQ(errorOf([&] { writeRtfTopicFile(topicFile, headingFile, tree); }), "Cannot create file " + utf8(rtfFile));
    EXPECT_TRUE(QFileInfo(rtfFile).isDir());

    const QString inMissingFolder = path("missing/guide.txt");
    EXPECT_EQ(errorOf([&] { writeRtfTopicFile(inMissingFolder, headingFile, tree); }),
              "Cannot create file " + utf8(path("missing/guide.rtf")));
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

TEST_F(RtfFile, NoTopicsLeaveTheEarlierFile)
{
    TopicTree empty;
    EXPECT_EQ(writeRtfTopicFile(topicFile, headingFile, empty), RtfResult::NoTopics);
    EXPECT_FALSE(QFileInfo::exists(rtfFile));

    put(rtfFile, earlier);
    EXPECT_EQ(writeRtfTopicFile(topicFile, headingFile, empty), RtfResult::NoTopics);
    EXPECT_EQ(readWholeFile(rtfFile), earlier);
}

// Whether the RTF topic file would replace the topic file is a question about files, not letters: on a system
// whose names keep case, "topics.RTF" and "topics.rtf" are two files, while a link makes one file of two names.
TEST_F(RtfFile, TopicFileIsNeverReplacedByItsRtf)
{
    TopicTree tree;
    fillExample(tree);
    const std::string rtf = buildRtfTopicFile(header, gatherTopics(tree)).value();
    struct Row {
        const char* topicFile;
        const char* makeRtfName; // made beside it first: a link to the topic file, or an earlier file
        bool link;
        RtfResult result;
    };
    // The output is topics.rtf in the first three rows. Only in the first is that the topic file
    // itself; in the third it is an earlier file, which is overwritten while topics.Rtf stays. The
    // second and third rows need a file system that keeps letter case.
    const std::vector<Row> rows = {
        {"topics.rtf", nullptr, false, RtfResult::WouldReplaceTopicFile},
        {"topics.RTF", nullptr, false, RtfResult::Written},
        {"topics.Rtf", "topics.rtf", false, RtfResult::Written},
        {"linked.txt", "linked.rtf", true, RtfResult::WouldReplaceTopicFile},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.topicFile);
        const QString own = path(row.topicFile);
        const QString output = rtfFileName(own);
        if (row.link) {
            // Here the bytes lie under the RTF name and the topic file's name is a link to them,
            // so the names differ and yet writing linked.rtf would overwrite the topic file.
            put(output, "the topic file");
            ASSERT_TRUE(QFile::link(output, own));
        } else {
            put(own, "the topic file");
            if (row.makeRtfName)
                put(path(row.makeRtfName), earlier);
        }
        EXPECT_EQ(writeRtfTopicFile(own, headingFile, tree), row.result);
        EXPECT_EQ(readWholeFile(own), "the topic file");
        if (row.result == RtfResult::Written) {
            EXPECT_EQ(readWholeFile(output), rtf);
        }
        // The rows share names, so each one clears up after itself. In the first row both names
        // are the same file, and the second remove finds nothing.
        QFile::remove(own);
        QFile::remove(output);
    }
    // Only the header may remain, so a leftover temporary file would show; System also lists links
    // whose target is gone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System),
              QStringList{"heading"});
    EXPECT_EQ(msg::rtfWouldReplaceTopicFile("C:\\Help\\guide.rtf"),
              "The RTF topic file was not written: it would replace the topic file C:\\Help\\guide.rtf. Save the "
              "topic file with another extension, such as .txt or .tpc.");
}

TEST_F(RtfFile, NoTopicFileNameWritesNothing)
{
    TopicTree tree;
    fillExample(tree);
    EXPECT_EQ(writeRtfTopicFile(QString(), headingFile, tree), RtfResult::NoFileName);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"heading"});
    EXPECT_EQ(errorOf([&] { writeRtfTopicFile(QString(), path("none"), tree); }),
              "Cannot open file " + utf8(path("none")));
}

TEST_F(RtfFile, QtOutputName)
{
    // Only the last extension changes, and the rest of the path is kept as written, backslashes
    // included. An empty name stays empty instead of becoming .rtf.
    EXPECT_EQ(rtfFileName(QString("C:\\Help\\guide.old.txt")), QString("C:\\Help\\guide.old.rtf"));
    EXPECT_EQ(rtfFileName(QString::fromUtf8("/home/ä/Grüße.txt")), QString::fromUtf8("/home/ä/Grüße.rtf"));
    EXPECT_EQ(rtfFileName(QString()), QString());
}

// The default header in the program folder follows the toolbar's font and colour lists in order.
TEST(DefaultHeading, FollowsTheToolbarLists)
{
    const std::string heading = readWholeFile(KAVRIN_BIN_DIR "/heading");
    EXPECT_EQ(heading.find('\0'), std::string::npos);
    // Bytes from 128 up fail whether char is signed or not: as negative numbers they are below 32.
    for (char c : heading)
        EXPECT_TRUE(c == '\r' || c == '\n' || (c >= 32 && c < 127)) << int(c);
    EXPECT_EQ(std::regex_search(heading, std::regex("[^\r]\n|\r[^\n]")), false) << "CR LF line ends only";

    const std::vector<std::string> fonts = {"Tms Rmn", "Symbol", "Helv", "Courier", "MS Sans Serif", "Helvitica",
                                            "Arial", "Arial Super", "MS Serif", "Times", "Times New Roman"};
    // Group 1 is the font number and group 2 its name; control words between them are skipped. In
    // {\f1\ftech Symbol;} the groups are 1 and Symbol.
    const std::regex fontEntry(R"(\{\\f(\d+)(?:\\[a-z]+\d*)* ([^;{}]+);\})");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(heading.begin(), heading.end(), fontEntry); it != std::sregex_iterator(); ++it) {
        // The number must equal the count of fonts found so far, so the table has to run from 0
        // without gaps.
        EXPECT_EQ(std::stoul((*it)[1]), found.size());
        found.push_back((*it)[2]);
    }
    EXPECT_EQ(found, fonts);
    EXPECT_NE(heading.find("{\\f1\\ftech"), std::string::npos) << "Symbol carries the bullet";

    const auto table = heading.find("{\\colortbl");
    ASSERT_NE(table, std::string::npos);
    const auto end = heading.find('}', table);
    // 10 is the length of {\colortbl, so the body starts right after that word. Line ends are
    // removed next, since they may fall between entries.
    std::string body = heading.substr(table + 10, end - table - 10);
    std::erase(body, '\r');
    std::erase(body, '\n');
    std::vector<std::string> colours;
    // Each semicolon ends an entry, and text after the last one is dropped. An empty entry is kept
    // as an empty string, so a leading semicolon would shift every colour by one place and fail
    // the comparison.
    for (std::size_t start = 0, semi; (semi = body.find(';', start)) != std::string::npos; start = semi + 1)
        colours.push_back(body.substr(start, semi - start));
    const std::vector<std::string> expected = {
        R"(\red0\green0\blue0)",       R"(\red128\green0\blue0)",     R"(\red0\green128\blue0)",
        R"(\red128\green128\blue0)",   R"(\red0\green0\blue128)",     R"(\red128\green0\blue128)",
        R"(\red0\green128\blue128)",   R"(\red128\green128\blue128)", R"(\red192\green192\blue192)",
        R"(\red255\green0\blue0)",     R"(\red0\green255\blue0)",     R"(\red255\green255\blue0)",
        R"(\red0\green0\blue255)",     R"(\red255\green0\blue255)",   R"(\red0\green255\blue255)",
        R"(\red255\green255\blue255)",
    };
    EXPECT_EQ(colours, expected);
    ASSERT_GT(colours.size(), 12u);
    EXPECT_EQ(colours[12], R"(\red0\green0\blue255)") << "\\cf12 is blue";
}

TEST(DefaultHeading, OpensTheGroupThatTheWriterCloses)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TopicTree tree;
    fillExample(tree);
    ASSERT_EQ(writeRtfTopicFile(dir.filePath("guide.txt"), KAVRIN_BIN_DIR "/heading", tree), RtfResult::Written);
    const std::string rtf = readWholeFile(dir.filePath("guide.rtf"));
    EXPECT_EQ(rtf.rfind("{\\rtf1", 0), 0u);
    ASSERT_GE(rtf.size(), 3u);
    EXPECT_EQ(rtf.substr(rtf.size() - 3), "}\r\n");

    // The document group opened by the header closes at the very last brace, and not before.
    int depth = 0;
    std::size_t closedAt = std::string::npos;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        // A backslash and the character after it are skipped, so \{ and \} do not count as braces.
        // Of a control word such as \pard this skips only the p, which changes no count.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        if (rtf[i] == '}' && --depth == 0) {
            closedAt = i;
            break;
        }
    }
    // CR LF follows the closing brace, which therefore stands three from the end. Had a topic
    // closed the group early, closedAt would be smaller; had nothing closed it, it would still be
    // npos.
    EXPECT_EQ(closedAt, rtf.size() - 3);
}
