#pragma once
// Runs the built kavrinc as a script would: arguments in, exit status and both output streams out.
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kavrin::test {

struct Outcome {
    int exitCode = -1; // -1: it did not start, did not end in time, or died of a signal
    std::string out;
    std::string err;
};

struct RunOptions {
    QString workingFolder = {}; // empty: the test's own
    QStringList prefix = {};    // runs in front of kavrinc, such as {"prlimit", "--as=67108864"}
    std::function<void()> inChild = {}; // runs in the child before kavrinc starts (a file-size limit, say)
    int timeoutMs = 60000;
    QString outputFile = {}; // standard output goes there (such as "/dev/full") instead of `Outcome::out`
    QString errorFile = {};  // the same for standard error
};

inline Outcome kavrinc(const QStringList& args, const RunOptions& options = {})
{
    QProcess process;
    const QString program = KAVRIN_BIN_DIR "/kavrinc";
    const QStringList& prefix = options.prefix;
    if (options.inChild)
        process.setChildProcessModifier(options.inChild);
    if (!options.outputFile.isEmpty())
        process.setStandardOutputFile(options.outputFile);
    if (!options.errorFile.isEmpty())
        process.setStandardErrorFile(options.errorFile);
    if (!options.workingFolder.isEmpty())
        process.setWorkingDirectory(options.workingFolder);
    if (prefix.isEmpty())
        process.start(program, args);
    else
        process.start(prefix.front(), prefix.mid(1) + QStringList{program} + args);
    Outcome run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(options.timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

// A row of a table of runs: the arguments and all that the run must give.
struct ExpectedRun {
    QStringList args;
    int exitCode;
    std::string out;
    std::string err;
};

inline void expectRun(const ExpectedRun& row, const RunOptions& options = {})
{
    const Outcome run = kavrinc(row.args, options);
    const std::string args = row.args.join(' ').toStdString();
    EXPECT_EQ(run.exitCode, row.exitCode) << args;
    EXPECT_EQ(run.out, row.out) << args;
    EXPECT_EQ(run.err, row.err) << args;
}

} // namespace kavrin::test
