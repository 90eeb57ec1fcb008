// Files that no author means to give, handed to every reader: each is answered with a clear message or read
// as what it is, never a crash or a hang, and nothing on disc changes.
#include "support/run_kavrinc.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <string>

using namespace kavrin;
using test::kavrinc;
using test::Outcome;
using test::put;

namespace {

std::string garbage(std::size_t size)
{
    std::mt19937 random(20261222);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

// Each line one level deeper than the one before.
std::string staircase(std::size_t levels)
{
    std::string bytes;
    bytes.reserve(levels * (levels + 3) / 2 + levels * 3);
    for (std::size_t level = 0; level < levels; ++level) {
        bytes.append(level, '\t');
        bytes += "x\r\n";
    }
    return bytes;
}

std::string manyTopics(std::size_t count)
{
    std::string bytes;
    for (std::size_t i = 0; i < count; ++i)
        bytes += "T" + std::to_string(i) + "\r\n\tt" + std::to_string(i) + "\r\n\tk\r\n\tgen\r\n\tT\r\n\t\\pard x\r\n";
    return bytes;
}

QString headingFile(const QTemporaryDir& dir)
{
    const QString file = dir.filePath("heading");
    put(file, "{\\rtf1\\ansi\r\n");
    return file;
}

struct BadFile {
    const char* name;
    std::function<void(const QString& path)> make;
};

const std::vector<BadFile>& badFiles()
{
    static const std::vector<BadFile> files = {
        {"binary garbage", [](const QString& p) { put(p, garbage(1 << 16)); }},
        {"a 100 MB single line", [](const QString& p) { put(p, std::string(100u << 20, 'x')); }},
        {"a staircase 20,000 levels deep", [](const QString& p) { put(p, staircase(20000)); }},
        {"a million topics", [](const QString& p) { put(p, manyTopics(1000000)); }},
        {"a NUL at the first byte", [](const QString& p) { put(p, std::string("\0Topic\r\n\tid\r\n", 13)); }},
        {"an empty file", [](const QString& p) { put(p, ""); }},
        {"a folder", [](const QString& p) { ASSERT_TRUE(QDir().mkpath(p)); }},
        {"a pipe, which would never end", [](const QString& p) { ASSERT_EQ(mkfifo(p.toLocal8Bit(), 0600), 0); }},
        {"a file that cannot be read",
         [](const QString& p) {
             put(p, "Topic\r\n");
             ASSERT_EQ(chmod(p.toLocal8Bit(), 0), 0);
         }},
    };
    return files;
}

// What a reader may answer: its result, or one of the program's own messages; never a signal or a hang.
void expectAnswered(const Outcome& run, const std::string& what)
{
    ASSERT_NE(run.exitCode, -1) << what << ": crashed or hung";
    EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 1) << what << ": exit " << run.exitCode;
    if (run.exitCode == 1) {
        EXPECT_FALSE(run.err.empty()) << what << ": failed without a word";
    }
    for (const char* internal : {"std::", "bad_alloc", "basic_string", "terminate"})
        EXPECT_EQ(run.err.find(internal), std::string::npos) << what << ": " << run.err;
}

TEST(BadInput, TopicFileReadersAnswerEveryFile)
{
    const bool root = geteuid() == 0;
    for (const BadFile& bad : badFiles()) {
        if (root && std::string(bad.name) == "a file that cannot be read")
            continue; // root reads every file
        QTemporaryDir dir;
        const QString file = dir.filePath("bad.txt");
        bad.make(file);
        const Outcome run = kavrinc({"rtf", file, "--heading", headingFile(dir)});
        expectAnswered(run, bad.name);
        // Whatever the reader made of it, no RTF topic file stands where none was.
        if (run.exitCode != 0) {
            EXPECT_FALSE(QFile::exists(dir.filePath("bad.rtf"))) << bad.name;
        }
    }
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
    put(file, manyTopics(400000)); // about 20 MB, far more as a tree
    const Outcome run = kavrinc({"rtf", file}, {.prefix = {"prlimit", "--as=" + QString::number(64 << 20)}});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "The file is too large to open: " + file.toStdString() + ".\n");
#endif
}

} // namespace
