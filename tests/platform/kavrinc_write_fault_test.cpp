// Every file kavrinc writes, with the write failing for real: on a full small file system and at the
// file-size limit (for a file short enough to sit in the write buffer to the end and for a long one), into a
// folder that is missing, over a folder standing in the file's place, and with kavrinc killed while it
// writes. The file that was there stays byte for byte (or, killed too late, the new one is whole), kavrinc
// says why and exits 1, and nothing else is left in the folder.
#include "support/fault_files.h"
#include "support/run_kavrinc.h"
#include "support/short_writes.h"
#include "support/test_files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <memory>
#include <ostream>

using namespace kavrin;
using namespace kavrin::test;

namespace {

enum class Cut { FullDisc, FileSizeLimit, MissingFolder, FolderInPlace, Killed };

constexpr std::size_t largeFile = 30u << 20;   // long enough to be caught while it is written

const std::string oldBytes = "the file that was here before\r\n";
const std::string oldTopicFile = "Old\r\n\told\r\n\t\r\n\tgen\r\n\tOld\r\n\t\\pard The earlier topic.\r\n";

std::string topicFileOf(std::size_t bodyBytes)
{
    return "Guide\r\n\tguide\r\n\tk\r\n\tgen\r\n\tGuide\r\n\t\\pard " + randomText(bodyBytes) + "\r\n";
}

struct Laid {
    QStringList args;
    QString target; // the file the command writes
};

struct Writer {
    const char* name;
    bool targetElsewhere; // whether the written file may be named in another folder than the inputs
    // The inputs in `folder` for a written file of about `bytes`, and the file there before at the target.
    std::function<Laid(const QString& folder, const QString& targetFolder, std::size_t bytes)> lay;
};

void putIfFolder(const QString& file, const std::string& bytes)
{
    if (QFileInfo(file).absoluteDir().exists())
        put(file, bytes);
}

const Writer rtf{"Rtf", false, [](const QString& folder, const QString&, std::size_t bytes) {
                     put(folder + "/guide.txt", topicFileOf(bytes));
                     put(folder + "/heading", "{\\rtf1\\ansi\r\n");
                     put(folder + "/guide.rtf", oldBytes);
                     return Laid{{"rtf", folder + "/guide.txt", "--heading", folder + "/heading"},
                                 folder + "/guide.rtf"};
                 }};

const Writer import{"Import", true, [](const QString& folder, const QString& targetFolder, std::size_t bytes) {
                        put(folder + "/topic.txt", "Imported\r\nimported\r\n" + randomText(bytes, 80));
                        const QString target = targetFolder + "/guide.txt";
                        putIfFolder(target, oldTopicFile);
                        return Laid{{"import", target, "--txt", folder + "/topic.txt"}, target};
                    }};

const Writer hlp{"Hlp", true, [](const QString& folder, const QString& targetFolder, std::size_t bytes) {
                     put(folder + "/guide.txt", topicFileOf(bytes));
                     put(folder + "/heading", "{\\rtf1\\ansi\r\n");
                     const QString target = targetFolder + "/guide.hlp";
                     putIfFolder(target, oldBytes);
                     return Laid{{"hlp", folder + "/guide.txt", "--output", target, "--heading", folder + "/heading"},
                                 target};
                 }};

using Row = FaultRow<Writer, Cut>;

std::vector<Row> rows()
{
    std::vector<Row> all;
    for (const Writer* writer : {&rtf, &import, &hlp}) {
        const std::string w = writer->name;
        all.push_back({w + "ShortOnAFullDisc", writer, Cut::FullDisc, shortFile});
        all.push_back({w + "LongOnAFullDisc", writer, Cut::FullDisc, longFile});
        all.push_back({w + "ShortAtTheSizeLimit", writer, Cut::FileSizeLimit, shortFile});
        all.push_back({w + "LongAtTheSizeLimit", writer, Cut::FileSizeLimit, longFile});
        if (writer->targetElsewhere)
            all.push_back({w + "IntoAMissingFolder", writer, Cut::MissingFolder, shortFile});
        all.push_back({w + "OverAFolder", writer, Cut::FolderInPlace, shortFile});
        all.push_back({w + "KilledWhileWriting", writer, Cut::Killed, largeFile});
    }
    return all;
}

// What the command writes when nothing stands in its way, and the pages its inputs take.
struct DryRun {
    std::string written;
    int pagesBefore = 0;
};

DryRun dryRun(const Writer& writer, std::size_t bytes)
{
    QTemporaryDir scratch;
    const Laid laid = writer.lay(scratch.path(), scratch.path(), bytes);
    DryRun run{{}, pagesIn(scratch.path())};
    const Outcome outcome = kavrinc(laid.args, {.timeoutMs = 120000});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    run.written = contentsOf(laid.target);
    return run;
}

// Kills kavrinc once its temporary file is open: the write has begun and the old file is not replaced yet.
// Returns whether it was caught so; a run that ended first is no proof.
bool killWhileWriting(const Laid& laid, const QString& folder, const QStringList& entriesBefore)
{
    QProcess process;
    process.start(KAVRIN_BIN_DIR "/kavrinc", laid.args);
    if (!process.waitForStarted(10000))
        return false;
    const QString fds = "/proc/" + QString::number(process.processId()) + "/fd";
    QElapsedTimer timer;
    timer.start();
    bool caught = false;
    while (!caught && timer.elapsed() < 120000 && process.state() == QProcess::Running) {
        for (const QFileInfo& fd : QDir(fds).entryInfoList(QDir::System | QDir::Files)) {
            const QString open = fd.symLinkTarget();
            const bool ours = open.startsWith(folder + "/") && !entriesBefore.contains(QFileInfo(open).fileName());
            if (ours && open != laid.target) {
                ::kill(pid_t(process.processId()), SIGKILL);
                caught = true;
                break;
            }
        }
    }
    process.waitForFinished(30000);
    return caught && process.exitStatus() == QProcess::CrashExit;
}

class KavrincWriteFault : public testing::TestWithParam<Row> {};

} // namespace

TEST_P(KavrincWriteFault, TheOldFileStaysAndKavrincSaysWhy)
{
    const Row row = GetParam();
    const DryRun dry = dryRun(*row.writer, row.bytes);
    const qint64 newSize = qint64(dry.written.size());
    const int freePages = std::max(1, int(newSize / (2 * page)));

    std::unique_ptr<SmallDisc> disc;
    QTemporaryDir plain;
    QString folder = plain.path();
    if (row.cut == Cut::FullDisc) {
        ASSERT_LT(qint64(freePages) * page, newSize);
        disc = std::make_unique<SmallDisc>((2 * dry.pagesBefore + freePages + 64) * page / 1024);
        if (!disc->mounted())
            GTEST_SKIP() << disc->why();
        folder = disc->folder();
    }
    const QString targetFolder = row.cut == Cut::MissingFolder ? folder + "/gone" : folder;
    const Laid laid = row.writer->lay(folder, targetFolder, row.bytes);
    if (row.cut == Cut::FolderInPlace) {
        ASSERT_TRUE(QFile::remove(laid.target));
        ASSERT_TRUE(QDir().mkpath(laid.target + "/inside"));
    }
    if (disc) {
        ASSERT_TRUE(disc->leaveFree(freePages));
    }
    const std::string before = contentsOf(laid.target);
    const QStringList entriesBefore = entriesOf(folder);

    if (row.cut == Cut::Killed) {
        bool caught = false;
        for (int attempt = 0; attempt < 5 && !caught; ++attempt)
            caught = killWhileWriting(laid, folder, entriesBefore);
        ASSERT_TRUE(caught) << "kavrinc was never caught while it wrote";
        const std::string after = contentsOf(laid.target);
        EXPECT_TRUE(after == before || after == dry.written) << "a half-written file, " << after.size() << " bytes";
    } else {
        RunOptions options;
        if (row.cut == Cut::FileSizeLimit)
            options.inChild = [limit = rlim_t(newSize / 2)] {
                std::signal(SIGXFSZ, SIG_DFL); // kavrinc itself must keep the signal from ending it
                const rlimit lowered{limit, limit};
                ::setrlimit(RLIMIT_FSIZE, &lowered);
            };
        const Outcome run = kavrinc(laid.args, options);
        ASSERT_NE(run.exitCode, -1) << "ended by a signal or hung";
        EXPECT_EQ(run.exitCode, 1);
        // A folder in the topic file's own place is met by the read that comes first.
        const bool readFirst = row.cut == Cut::FolderInPlace && row.writer == &import;
        EXPECT_EQ(run.err, (readFirst ? "Cannot open file " : "Cannot create file ") + laid.target.toStdString() + ".\n");
        EXPECT_EQ(contentsOf(laid.target), before);
        if (row.cut == Cut::FolderInPlace) {
            EXPECT_EQ(entriesOf(laid.target), QStringList{"inside"});
        }
    }
    EXPECT_EQ(entriesOf(folder), entriesBefore) << "no temporary file is left behind";
    EXPECT_FALSE(QFileInfo::exists(folder + "/gone"));
}

INSTANTIATE_TEST_SUITE_P(Cases, KavrincWriteFault, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row>& info) { return info.param.name; });
