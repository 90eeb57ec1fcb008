#pragma once
// Windows' own code under Wine, for the tests that compare with it: a prefix of the test run (made by the
// test set-up, or here when a test runs alone) and small Windows programs built with mingw-w64.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace kavrin::test {

// Why Wine cannot be used here; empty when it can. WINEPREFIX and WINEDEBUG are set by then.
inline QString wineMissing()
{
    if (QStandardPaths::findExecutable("wine").isEmpty())
        return "wine is not installed";
    const QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty() || !QDir(prefix).exists("system.reg")) {
        // Run alone, outside CTest: a prefix of our own, for this process.
        static std::unique_ptr<QTemporaryDir> own;
        if (!own) {
            own = std::make_unique<QTemporaryDir>();
            qputenv("WINEPREFIX", own->path().toUtf8());
            qputenv("WINEDEBUG", "-all");
            QProcess boot;
            boot.start("wine", {"wineboot", "-i"});
            if (!boot.waitForFinished(180000))
                return "wineboot did not finish";
        }
    }
    if (qEnvironmentVariable("WINEDEBUG").isEmpty())
        qputenv("WINEDEBUG", "-all");
    return {};
}

// Builds a Windows program from C source; the error text, empty on success.
inline QString buildWindowsProgram(const QString& source, const QString& program)
{
    const QString compiler = QStandardPaths::findExecutable("x86_64-w64-mingw32-gcc");
    if (compiler.isEmpty())
        return "mingw-w64 (x86_64-w64-mingw32-gcc) is not installed";
    QProcess gcc;
    gcc.setProcessChannelMode(QProcess::MergedChannels);
    gcc.start(compiler, {"-O2", "-o", program, source});
    if (!gcc.waitForFinished(120000) || gcc.exitCode() != 0)
        return "mingw-w64 failed: " + QString::fromLocal8Bit(gcc.readAll());
    return {};
}

// A Linux file name as Wine's drive Z: sees it.
inline QString windowsName(const QString& file) { return "Z:" + QString(file).replace('/', '\\'); }

} // namespace kavrin::test
