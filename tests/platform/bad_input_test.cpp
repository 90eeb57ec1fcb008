// Files that no author means to give, handed to every reader: each is answered with a clear message or read
// as what it is, never a crash or a hang, and nothing on disc changes.
#include "support/bad_files.h"
#include "support/fault_files.h"
#include "support/run_kavrinc.h"
#include "support/test_files.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <random>
#include <string>

using namespace kavrin;
using test::kavrinc;
using test::Outcome;
using test::put;
using test::BadFile;
using test::badFiles;
using test::manyTopics;
using test::stateOf;

namespace {

// What a reader may answer: its result, or one of the program's own messages; never a signal or a hang.
void expectAnswered(const Outcome& run, const std::string& what)
{
    ASSERT_NE(run.exitCode, -1) << what << ": crashed or hung";
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << what << ": exit " << run.exitCode;
    if (run.exitCode == 1) {
        EXPECT_FALSE(run.err.empty() && run.out.empty()) << what << ": failed without a word";
    }
    for (const char* internal : {"std::", "bad_alloc", "basic_string", "terminate"})
        EXPECT_EQ(run.err.find(internal), std::string::npos) << what << ": " << run.err;
}

// Each kavrinc command that reads a file, with the bad file in one place of its arguments. The other
// inputs are sound: a topic file guide.txt, the heading heading.rtf.
struct Reader {
    const char* name;
    std::function<QStringList(const QString& bad, const QString& folder)> args;
    bool slowToo;             // also given the large files
    bool writesBadFile = false; // the file given is the one the command writes
};

const std::vector<Reader>& readers()
{
    static const std::vector<Reader> all = {
        {"rtf, the topic file", [](const QString& b, const QString& f) { return QStringList{"rtf", b, "--heading", f + "/heading.rtf"}; }, true},
        {"rtf, the heading", [](const QString& b, const QString& f) { return QStringList{"rtf", f + "/guide.txt", "--heading", b}; }, false},
        {"cnt", [](const QString& b, const QString&) { return QStringList{"cnt", b}; }, false},
        {"check", [](const QString& b, const QString&) { return QStringList{"check", b}; }, true},
        {"hlp, the topic file", [](const QString& b, const QString& f) { return QStringList{"hlp", b, "--heading", f + "/heading.rtf"}; }, false},
        {"hlp, the heading", [](const QString& b, const QString& f) { return QStringList{"hlp", f + "/guide.txt", "--heading", b}; }, false},
        {"import, the topic file", [](const QString& b, const QString& f) { return QStringList{"import", b, "--txt", f + "/one.txt"}; }, false, true},
        {"import, the CSV file", [](const QString& b, const QString& f) { return QStringList{"import", f + "/guide.txt", "--csv", b}; }, true},
        {"import, the text file", [](const QString& b, const QString& f) { return QStringList{"import", f + "/guide.txt", "--txt", b}; }, false},
    };
    return all;
}

void PrintTo(const Reader& reader, std::ostream* out) { *out << reader.name; }

class EveryReaderOfKavrinc : public testing::TestWithParam<Reader> {};

TEST_P(EveryReaderOfKavrinc, AnswersEveryFile)
{
    const Reader& reader = GetParam();
    {
        for (const BadFile& bad : badFiles()) {
            if (test::skipped(bad, reader.slowToo))
                continue;
            const std::string what = std::string(reader.name) + ", " + bad.name;
            QTemporaryDir dir;
            put(dir.filePath("guide.txt"), "Guide\r\n\tguide\r\n\t\r\n\t\r\n\tGuide\r\n\t\\pard A topic.\r\n");
            put(dir.filePath("heading.rtf"), "{\\rtf1\\ansi\r\n");
            put(dir.filePath("one.txt"), "One\r\none\r\nA line.\r\n");
            const QString file = dir.filePath("bad.txt");
            bad.make(file);
            const QStringList before = stateOf(dir.path());
            // The large files take their time under the sanitizers; a hang still ends the run.
            const Outcome run = kavrinc(reader.args(file, dir.path()), {.timeoutMs = bad.slow ? 300000 : 60000});
            expectAnswered(run, what);
            // What was read stays as it was; a refused run leaves the folder as it was.
            if (run.exitCode != 0) {
                EXPECT_EQ(stateOf(dir.path()), before) << what;
            } else {
                const QStringList after = stateOf(dir.path());
                if (!reader.writesBadFile) {
                    EXPECT_EQ(after.filter("bad.txt "), before.filter("bad.txt ")) << what;
                }
                EXPECT_EQ(after.filter("heading.rtf "), before.filter("heading.rtf ")) << what;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BadInput, EveryReaderOfKavrinc, testing::ValuesIn(readers()),
                         [](const testing::TestParamInfo<Reader>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// kavrinc import writes the topic file back whole, but every reader stops at a NUL byte: such a file is
// refused, not cut short.
TEST(BadInput, ImportLeavesATopicFileWithANulWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("guide.txt");
    const char text[] = "Before\r\n\tbefore\r\n\0After\r\n\tafter\r\n";
    const std::string bytes(text, sizeof text - 1);
    put(file, bytes);
    put(dir.filePath("one.txt"), "One\r\none\r\n");
    const Outcome run = kavrinc({"import", file, "--txt", dir.filePath("one.txt")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "Cannot append to " + file.toStdString() +
                           ": it holds a NUL byte, and what follows it would be lost.\n");
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll().toStdString(), bytes);
}

TEST(BadInput, FilesThatCannotBeReadAreNamed)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder.txt");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString pipe = dir.filePath("pipe.txt");
    ASSERT_EQ(mkfifo(pipe.toLocal8Bit(), 0600), 0);
    for (const QString& file : {folder, pipe}) {
        const Outcome run = kavrinc({"rtf", file});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.err, "Cannot open file " + file.toStdString() + ".\n");
    }
}

TEST(BadInput, RunningOutOfMemoryIsSaidPlainly)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#else
    if (QProcess::execute("prlimit", {"--version"}) != 0)
        GTEST_SKIP() << "prlimit is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("huge.txt");
    put(file, manyTopics(800000)); // about 40 MB, more as a tree
    // 96 MiB: kavrinc maps Qt's picture library too (for the web site's pictures) before it reads a byte.
    const Outcome run = kavrinc({"rtf", file}, {.prefix = {"prlimit", "--as=" + QString::number(96 << 20)}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "The file is too large to open: " + file.toStdString() + ".\n");
#endif
}

} // namespace
