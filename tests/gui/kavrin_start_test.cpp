// kavrin started from a terminal: options it does not know, and a session with no display to show it on.
#include "platform/messages.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int stillRunning = -2; // the window came up: the process was there after a while and was ended

struct Started {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// `display`: the DISPLAY to give, empty for none; `platform`: QT_QPA_PLATFORM, empty for none.
Started startKavrin(const QStringList& args, const QString& display, const QString& platform)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    if (!display.isEmpty())
        environment.insert("DISPLAY", display);
    if (!platform.isEmpty())
        environment.insert("QT_QPA_PLATFORM", platform);
    QTemporaryDir home; // the window's settings stay out of the tester's own
    environment.insert("HOME", home.path());
    environment.insert("XDG_CONFIG_HOME", home.path());

    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    process.start(KAVRIN_BIN_DIR "/kavrin", args);
    Started run;
    if (!process.waitForStarted(10000))
        return run;
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished();
        run.exitCode = stillRunning;
    } else if (process.exitStatus() == QProcess::NormalExit) {
        run.exitCode = process.exitCode();
    }
    run.out = process.readAllStandardOutput().toStdString();
    run.err = process.readAllStandardError().toStdString();
    return run;
}

} // namespace

TEST(KavrinStart, OptionsAndTheDisplay)
{
    const std::string noDisplay = std::string(kavrin::msg::needsGraphicalSession) + "\n";
    const struct {
        const char* what;
        QStringList args;
        QString display;
        QString platform;
        int exitCode;
        std::string out;
        std::string errHas; // standard error holds this (Qt may say more when a window comes up)
    } rows[] = {
        {"no display at all", {}, "", "", 1, "", noDisplay},
        {"a display that is not there", {"guide.txt"}, ":9876", "", 1, "", noDisplay},
        {"an unknown option without a display", {"--bogus"}, "", "", 1, "", noDisplay},
        {"--version needs no display", {"--version"}, "", "", 0, std::string(kavrin::msg::versionText) + "\n", ""},
        {"--help needs no display", {"-h"}, "", "", 0, "Usage: kavrin [--] [TOPICFILE]\n", ""},
        {"an unknown option", {"--bogus"}, "", "offscreen", 2, "", "kavrin: unknown option --bogus\nUsage: kavrin"},
        {"an unknown short option", {"-x", "guide.txt"}, "", "offscreen", 2, "", "kavrin: unknown option -x\n"},
        {"a platform named on the command line", {"-platform", "offscreen", "--bogus"}, "", "", 2, "",
         "kavrin: unknown option --bogus\n"},
        {"an explicit platform without a display", {}, "", "offscreen", stillRunning, "", ""},
        {"--help after -- is a file name", {"--", "--help"}, "", "offscreen", stillRunning, "", ""},
    };
    for (const auto& row : rows) {
        const Started run = startKavrin(row.args, row.display, row.platform);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.what << "\n" << run.err;
        if (row.exitCode == 0)
            EXPECT_EQ(run.out.rfind(row.out, 0), 0u) << row.what << ": " << run.out;
        else
            EXPECT_EQ(run.out, "") << row.what;
        if (row.errHas == noDisplay)
            EXPECT_EQ(run.err, noDisplay) << row.what; // that one line alone
        else
            EXPECT_NE(run.err.find(row.errHas), std::string::npos) << row.what << ": " << run.err;
    }
}
