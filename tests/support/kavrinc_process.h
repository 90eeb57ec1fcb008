#pragma once
// Runs the built kavrinc and keeps its exit status and both outputs.
#include <QProcess>
#include <QStringList>
#include <string>

namespace kavrin::test {

struct KavrincRun {
    int exitCode = -1; // -1 when it did not start, did not finish or crashed
    std::string out;
    std::string err;
};

inline KavrincRun runKavrinc(const QStringList& args)
{
    QProcess process;
    process.start(KAVRIN_BIN_DIR "/kavrinc", args);
    KavrincRun run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(30000))
        return run;
    if (process.exitStatus() == QProcess::NormalExit)
        run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

} // namespace kavrin::test
