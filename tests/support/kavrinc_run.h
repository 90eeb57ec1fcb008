#pragma once
// Runs the built kavrinc and keeps what it said and how it ended.
#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

namespace kavrin::test {

struct Outcome {
    int exitCode = -1; // -1 when it did not start, did not end in time or crashed
    std::string out;
    std::string err;
};

// `workingFolder` empty: the test's own working folder.
inline Outcome kavrinc(const QStringList& args, const QString& workingFolder = {})
{
    QProcess process;
    if (!workingFolder.isEmpty())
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

} // namespace kavrin::test
