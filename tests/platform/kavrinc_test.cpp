/*
 * Runs the kavrinc command line as a child process on files in a temporary folder and checks its
 * exit code, its two output streams and the files it leaves. The rtf, hlp, cnt and import commands
 * are covered, with expected bytes mostly built by calling the same library functions that the
 * tests link in, so command and library have to agree. Tests for file work share a fixture that
 * lays out a topic file and a heading file before the body runs; tests for usage errors need no
 * files. Exit codes follow one scheme: 0 for success, 1 for a run that failed, 2 for bad
 * arguments. Failure tests also check that an earlier file keeps its old content.
 */
#include "output/rtf_file.h"
#include "output/rtf_writer.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "support/hlp_reader.h"
#include "support/run_kavrinc.h"
#include "support/test_files.h"
#include "topics/import_text.h"
#include "topics/topic.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <sys/resource.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace kavrin;
using test::kavrinc;
using test::Outcome;
using test::put;
using test::RunOptions;

namespace {

// The outer RTF group is left open on purpose of use: a heading is only the start of the output,
// and the topics put after it still fall inside that group.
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

// Goes through the written text and not through a tree in memory, so it starts from the same bytes
// that kavrinc reads. value() needs a result, so the topic file given must hold at least one
// topic.
std::string expectedRtf(const std::string& topicFile, const std::string& heading)
{
    TopicTree tree;
    readTopicFile(topicFile, tree);
    return buildRtfTopicFile(heading, gatherTopics(tree)).value();
}

// Gives every test its own folder with a valid guide.txt and a heading file. The RTF file is only
// named, not created, so a test can tell whether the command wrote it.
class Kavrinc : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on paths in
        // a folder that was never made.
        ASSERT_TRUE(dir.isValid());
        put(topicFile, sampleTopicFile());
        put(headingFile, header);
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Must stay declared before the three paths: members are initialised in declaration order, and
    // path() reads dir.
    QTemporaryDir dir;
    const QString topicFile = path("guide.txt");
    // The tests pass no output name for rtf. The command derives it from the topic file, guide.txt
    // giving guide.rtf in the same folder.
    const QString rtfFile = path("guide.rtf");
    // The blank in the name checks that an argument with a space arrives as one word.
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
    // The first output was removed above, so the comparison below can only succeed if this run
    // wrote the file again.
    EXPECT_EQ(kavrinc({"rtf", "--heading", headingFile, topicFile}).exitCode, 0);
    EXPECT_EQ(readWholeFile(rtfFile), expectedRtf(sampleTopicFile(), header));
}

TEST_F(Kavrinc, DefaultHeaderFromTheProgramFolder)
{
    const Outcome run = kavrinc({"rtf", topicFile});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // With no --heading the command falls back to the file named heading beside the program, so
    // the expected bytes are built from that same file.
    const std::string heading = readWholeFile(KAVRIN_BIN_DIR "/heading");
    EXPECT_EQ(readWholeFile(rtfFile), expectedRtf(sampleTopicFile(), heading));
}

// Messages name files in full and end as the window's error box ends them, however the names were given.
TEST_F(Kavrinc, MissingTopicFile)
{
    const QString missing = path("missing.txt");
    for (const QString& given : {missing, QString("missing.txt")}) {
        const Outcome run = kavrinc({"rtf", given, "--heading", headingFile}, {.workingFolder = dir.path()});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "Cannot open file " + utf8(missing) + ".\n") << given.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path("missing.rtf")));
}

TEST_F(Kavrinc, MissingHeaderLeavesTheEarlierFile)
{
    // The heading failure must come before the output is touched, or a mistyped option would cost
    // the user the RTF file already there.
    put(rtfFile, "earlier");
    const QString missing = path("nowhere/heading");
    for (const QString& given : {missing, QString("nowhere/heading")}) {
        const Outcome run = kavrinc({"rtf", "guide.txt", "--heading", given}, {.workingFolder = dir.path()});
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
    EXPECT_EQ(run.err, utf8(topicFile) + ":2: error: Invalid level (3) for item \"deep\"\n");
    EXPECT_FALSE(QFileInfo::exists(rtfFile));

    // The topic has one field, at index 0. Reading the next one asks for index 1, which is the
    // number in the message. Unlike the level error, this one carries no file name or line.
    put(topicFile, "short topic\r\n\tid\r\n");
    run = kavrinc({"rtf", topicFile, "--heading", headingFile});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "List index out of bounds (1)\n");
    EXPECT_FALSE(QFileInfo::exists(rtfFile));
}

TEST_F(Kavrinc, NoTopicsIsNotAnError)
{
    // An empty topic file counts as success, but the notice goes to standard error and the earlier
    // RTF file is kept, not replaced by an empty one.
    put(topicFile, "");
    put(rtfFile, "earlier");
    const Outcome run = kavrinc({"rtf", topicFile, "--heading", headingFile});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "No topics: nothing written\n");
    EXPECT_EQ(readWholeFile(rtfFile), "earlier");
}

TEST_F(Kavrinc, RefusesToReplaceTheTopicFile)
{
    // The output name comes from swapping the suffix for .rtf, so topics.rtf would be written over
    // itself. The command has to notice this before it writes.
    const QString own = path("topics.rtf");
    put(own, sampleTopicFile());
    const Outcome run = kavrinc({"rtf", own, "--heading", headingFile});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, msg::rtfWouldReplaceTopicFile(utf8(own)) + "\n");
    EXPECT_EQ(readWholeFile(own), sampleTopicFile());
}

TEST_F(Kavrinc, OutputThatCannotBeCreated)
{
    // A folder in the output's place makes creation fail whatever rights the user has, which a
    // read-only file would not do for root.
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
        // rfind with position 0 can match only at the start, so this is a prefix test: the usage
        // must be the first thing printed.
        EXPECT_EQ(run.out.rfind("Usage: kavrinc rtf TOPICFILE [--heading FILE]\n", 0), 0u) << run.out;
        EXPECT_NE(run.out.find("\n       kavrinc --version\n"), std::string::npos) << run.out;
        EXPECT_EQ(run.err, "");
    }
}

// Each bad argument is named in one line, the usage follows.
TEST(KavrincUsage, BadArguments)
{
    // The text in what is the whole first line of standard error. An empty value after
    // "--heading=" is treated like a missing one, and an empty file name is refused as an
    // argument, before it could become a failed open.
    const struct {
        QStringList args;
        std::string what;
    } rows[] = {
        {{}, "kavrinc: no command given"},
        {{"--levl"}, "kavrinc: unknown option --levl"},
        {{"pdf", "guide.txt"}, "kavrinc: unknown command pdf"},
        {{"rtf"}, "kavrinc rtf: no topic file given"},
        {{"rtf", "a.txt", "b.txt"}, "kavrinc rtf: takes one topic file, not 2"},
        {{"rtf", "a.txt", "--heading"}, "kavrinc rtf: --heading needs a value"},
        {{"rtf", "a.txt", "--heading="}, "kavrinc rtf: --heading needs a value"},
        {{"rtf", "a.txt", "--heading", "h1", "--heading", "h2"}, "kavrinc rtf: --heading is given twice"},
        {{"rtf", "a.txt", "--frob"}, "kavrinc rtf: unknown option --frob"},
        {{"rtf", "-x", "a.txt"}, "kavrinc rtf: unknown option -x"},
        {{"cnt", "a.txt", "--template=yes"}, "kavrinc cnt: --template takes no value"},
        {{"rtf", ""}, "kavrinc rtf: a file name is empty"},
    };
    for (const auto& row : rows) {
        const Outcome run = kavrinc(row.args);
        // Code 2 sets a wrong call apart from a command that ran and failed with 1.
        EXPECT_EQ(run.exitCode, 2) << row.what;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind(row.what + "\nUsage: kavrinc rtf TOPICFILE", 0), 0u) << run.err;
    }
}

// After "--", or as an option's value, "--help" and "--version" are words like any other.
TEST_F(Kavrinc, HelpAndVersionCountOnlyWhereAnOptionStands)
{
    // The hlp row names no output, so its help file lands beside guide.txt under this name.
    const QString helpFile = path("guide.hlp");
    // In the first two rows "--" ends the options, so the word becomes a file name and fails to
    // open. In the third, --title takes "--help" as its value. Only the last has --version where
    // an option can stand, and there it replaces the cnt command.
    const test::ExpectedRun rows[] = {
        {{"rtf", "--", "--help"}, 1, "", "Cannot open file " + utf8(path("--help")) + ".\n"},
        {{"cnt", "--", "--version"}, 1, "", "Cannot open file " + utf8(path("--version")) + ".\n"},
        {{"hlp", "guide.txt", "--title", "--help", "--heading", "my heading"}, 0, "",
         "guide.txt:17: warning: The topic has no heading: the help file shows no heading line for it\n"},
        {{"cnt", "guide.txt", "--version"}, 0, std::string(msg::versionText) + "\n", ""},
    };
    for (const auto& row : rows)
        test::expectRun(row, {.workingFolder = dir.path()});
    std::string error;
    // Must follow the loop, since the third row creates the file. The title read back proves that
    // "--help" was stored as text.
    const std::optional<test::HlpFile> built = test::readHlp(readWholeFile(helpFile), error);
    ASSERT_TRUE(built) << error;
    EXPECT_EQ(built->title, "--help");
}

// A script must not take lost output for success: every write to standard output is checked, and a message
// that cannot be written to standard error fails the command too.
TEST_F(Kavrinc, OutputThatCannotBeWrittenIsAnError)
{
    // /dev/full is a Linux device on which every write fails with "no space left"; systems without
    // it cannot run this test.
    if (!QFileInfo::exists("/dev/full"))
        GTEST_SKIP() << "needs /dev/full";
    TopicTree many;
    for (int i = 0; i < 5000; ++i)
        many.addAtEnd(nullptr, makeTopicNode({"Topic " + std::to_string(i), "t" + std::to_string(i), "", "", "", ""}));
    const QString manyFile = path("many.txt");
    put(manyFile, writeTopicFile(many)); // its contents lines are far more than one buffer of output
    const std::string full = "Cannot write to standard output: No space left on device.\n";
    // Small output may fail only when it is flushed at the end, large output already while it is
    // being written, so both kinds are listed. The last row expects an empty err because standard
    // error itself goes to the full device, leaving the exit code as the only sign.
    const struct {
        QStringList args;
        bool errorsLost; // standard error is the full one
        std::string err;
    } rows[] = {
        {{"cnt", topicFile}, false, full},
        {{"cnt", manyFile, "--template"}, false, full},
        {{"check", KAVRIN_TEST_DATA "/check/faults.txt"}, false, full},
        {{"--help"}, false, full},
        {{"rtf", "--version"}, false, full},
        {{"hlp", topicFile, "--heading", headingFile}, true, ""}, // written, but its warning is lost
    };
    for (const auto& row : rows) {
        // Made afresh for each row, so a redirection set for one does not carry over to the next.
        RunOptions options;
        (row.errorsLost ? options.errorFile : options.outputFile) = "/dev/full";
        const Outcome run = kavrinc(row.args, options);
        EXPECT_EQ(run.exitCode, 1) << row.args.join(' ').toStdString();
        EXPECT_EQ(run.err, row.err) << row.args.join(' ').toStdString();
    }
}

// kavrinc import: topics appended as the window's imports make them.
class KavrincImport : public Kavrinc {
protected:
    // Every topic of the file, as the topic file reader gives them back.
    std::vector<Topic> topicsIn(const QString& file) const
    {
        TopicTree tree;
        readTopicFile(readWholeFile(file), tree);
        std::vector<Topic> out;
        // Topics are the top-level nodes; the nodes below them are their fields, which readTopic
        // collects.
        for (const auto& node : tree.root().children)
            out.push_back(readTopic(*node));
        return out;
    }
};

TEST_F(KavrincImport, CsvAppendsToTheTopicFileByteForByte)
{
    put(topicFile, "Old\r\n\tOld\r\n\t\r\n\tgen\r\n\tOld\r\n\t\\pard\r\n");
    // Columns are title, keywords, then body lines. The id is the title without its blanks,
    // "Getting Started" giving GettingStarted, and the body lines are joined with "~" after \pard.
    // The last line has no line end and must still be imported.
    put(path("new.csv"), "Intro,intro,\"First line\",\"Second line\"\n\"Getting Started\",start");
    const Outcome run = kavrinc({"import", topicFile, "--csv", path("new.csv")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out + run.err, "");
    EXPECT_EQ(readWholeFile(topicFile), "Old\r\n\tOld\r\n\t\r\n\tgen\r\n\tOld\r\n\t\\pard\r\n"
                                        "Intro\r\n\tIntro\r\n\tintro\r\n\tgen\r\n\tIntro\r\n"
                                        "\t\\pard~First line~Second line\r\n"
                                        "Getting Started\r\n\tGettingStarted\r\n\tstart\r\n\tgen\r\n"
                                        "\tGetting Started\r\n\t\\pard\r\n");
}

// A CSV file of several read pieces gives the bytes of the window's tree with every line appended, and a
// faulty line in its last piece still leaves the topic file as it was.
TEST_F(KavrincImport, ABigCsvFileGivesTheTreesBytes)
{
    const std::string old = "Old\r\n\tOld\r\n\t\r\n\tgen\r\n\tOld\r\n\t\\pard\r\n";
    std::string csv;
    // The shift binds tighter than the comparison, so lines are added until the text reaches 3
    // MiB. The doubled quotes inside the last field stand for single ones and make the splitting
    // depend on the quoting state.
    for (int i = 0; csv.size() < 3u << 20; ++i)
        csv += "\"Topic " + std::to_string(i) + "\",key" + std::to_string(i) + ",\"" + std::string(300, 'b') +
               "\",\"say \"\"hi\"\"\"\r\n";
    TopicTree tree;
    readTopicFile(old, tree);
    forEachLine(csv, [&](std::string_view line) {
        tree.addAtEnd(nullptr, makeTopicNode(csvTopic(splitCsvLine(line)).topic));
    });
    put(topicFile, old);
    put(path("big.csv"), csv);
    const Outcome run = kavrinc({"import", topicFile, "--csv", path("big.csv")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Compared with == inside EXPECT_TRUE so that a mismatch does not print megabytes of text.
    EXPECT_TRUE(readWholeFile(topicFile) == writeTopicFile(tree));

    put(topicFile, old);
    // "lone" has a title but no keywords column, which is an error. It comes after 3 MiB of good
    // lines, so none of those may have reached the topic file by then.
    put(path("big.csv"), csv + "lone\r\n");
    EXPECT_EQ(kavrinc({"import", topicFile, "--csv", path("big.csv")}).exitCode, 1);
    EXPECT_EQ(readWholeFile(topicFile), old);
}

TEST_F(KavrincImport, TextFilesMakeANewTopicFileInTheirOrder)
{
    const QString created = path("new topics.txt");
    // Given as b before a, so the result shows the order of the command line and not that of the
    // names. The first line is the title and the second the keywords, yet both also stay in the
    // body, where each line ends with "~".
    put(path("b.txt"), "My Topic\r\nkw1;kw2\r\nBody line");
    put(path("a.txt"), "Second\nkeys\n");
    const Outcome run = kavrinc({"import", created, "--txt", path("b.txt"), path("a.txt")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(topicsIn(created),
              (std::vector<Topic>{{"My Topic", "MyTopic", "kw1;kw2", "gen", "My Topic", "My Topic~kw1;kw2~Body line~"},
                                  {"Second", "Second", "keys", "gen", "Second", "Second~keys~"}}));
    // The options may stand anywhere.
    EXPECT_EQ(kavrinc({"import", "--txt", created, path("a.txt")}).exitCode, 0);
    EXPECT_EQ(topicsIn(created).size(), 3u);
}

TEST_F(KavrincImport, AnyErrorLeavesTheTopicFileAsItWas)
{
    // The empty second line has no fields, so asking for the title fails at index 0. one.txt below
    // has a title but no second line, so it fails at index 1.
    put(path("short.csv"), "a,b\r\n\r\nc,d\r\n");
    // Leading tabs carry the level in a topic file, so a title that starts with one would be read
    // back at another depth.
    put(path("indented.csv"), "a,b\r\n\"\tb\",k\r\n");
    put(path("one.txt"), "just a title\r\n");
    // A good file placed ahead of the faulty one in two cases: its topic must not be saved when a
    // later source fails.
    put(path("ok.txt"), "T\r\nk\r\n");
    put(path("bad level.txt"), "top\r\n\t\t\tdeep\r\n");
    const struct {
        QStringList args;
        std::string err;
    } cases[] = {
        {{"--csv", path("missing.csv")}, "Cannot open file " + utf8(path("missing.csv"))},
        {{"--csv", path("short.csv")},
         "The import stopped at line 2 of " + utf8(path("short.csv")) + ": List index out of bounds (0)."},
        {{"--txt", path("ok.txt"), path("one.txt")},
         "The import stopped at " + utf8(path("one.txt")) + ": List index out of bounds (1)."},
        {{"--txt", path("ok.txt"), path("missing.txt")}, "Cannot open file " + utf8(path("missing.txt"))},
        {{"--csv", path("indented.csv")}, "The import stopped at line 2 of " + utf8(path("indented.csv")) +
                                              ": its title text begins with a blank or a tab, which the topic file "
                                              "could not keep."},
    };
    for (const auto& c : cases) {
        const Outcome run = kavrinc(QStringList{"import", topicFile} + c.args);
        EXPECT_EQ(run.exitCode, 1) << c.err;
        EXPECT_EQ(run.err, errorBoxText(c.err) + "\n"); // as the error box shows it
        EXPECT_EQ(readWholeFile(topicFile), sampleTopicFile()) << c.err;
    }
    // A topic file that does not read is not written over.
    const Outcome run = kavrinc({"import", "bad level.txt", "--txt", path("ok.txt")}, {.workingFolder = dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "bad level.txt:2: error: Invalid level (3) for item \"deep\"\n");
    EXPECT_EQ(readWholeFile(path("bad level.txt")), "top\r\n\t\t\tdeep\r\n");
    // A topic file that does not exist yet must not be created by an import that fails.
    EXPECT_EQ(kavrinc({"import", path("never.txt"), "--txt", path("missing.txt")}).exitCode, 1);
    EXPECT_FALSE(QFileInfo::exists(path("never.txt")));
}

TEST_F(KavrincImport, WriteThatFailsPartWayLeavesTheTopicFile)
{
    // Each topic takes at least 61 bytes once written, so 200 of them come to over 12,000, well
    // past the limit of 4096, and the write breaks off in the middle.
    std::string csv;
    for (int i = 0; i < 200; ++i)
        csv += "Topic " + std::to_string(i) + ",keys,a body line\r\n";
    put(path("big.csv"), csv);
    // Runs in the child, because a lowered hard limit could not be raised again in the test
    // process. Ignoring SIGXFSZ turns the write past the limit into an error that kavrinc can
    // report; by default the signal would end it.
    const auto limitFiles = [] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
    };
    const Outcome run = kavrinc({"import", topicFile, "--csv", path("big.csv")}, {.inChild = limitFiles});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Cannot create file " + utf8(topicFile) + ".\n");
    EXPECT_EQ(readWholeFile(topicFile), sampleTopicFile());
    // The three are guide.txt, the heading file and big.csv.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 3); // no temporary file left
}

TEST(KavrincUsage, BadImportArguments)
{
    // The texts leave out the "kavrinc import: " prefix, which the check below adds. In the last
    // row a.txt has no --txt before it, so it does not count as a source.
    const struct {
        QStringList args;
        std::string what;
    } rows[] = {
        {{"import"}, "no topic file given"},
        {{"import", "t.txt"}, msg::importNeedsSource},
        {{"import", "t.txt", "--csv"}, "--csv needs a value"},
        {{"import", "t.txt", "--txt"}, msg::importTxtNeedsFile},
        {{"import", "t.txt", "--csv", "a.csv", "b.csv"}, msg::importCsvOneFile},
        {{"import", "t.txt", "--csv", "a.csv", "--txt", "b.txt"}, msg::importCsvOrTxt},
        {{"import", "t.txt", "--txt", "a.txt", "--txt", "b.txt"}, "--txt is given twice"},
        {{"import", "t.txt", "a.txt"}, msg::importNeedsSource},
    };
    for (const auto& row : rows) {
        const Outcome run = kavrinc(row.args);
        EXPECT_EQ(run.exitCode, 2) << row.args.join(' ').toStdString();
        EXPECT_EQ(run.err.rfind("kavrinc import: " + row.what + "\n", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("kavrinc import TOPICFILE --csv FILE.csv"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(QFileInfo::exists("t.txt"));
}
