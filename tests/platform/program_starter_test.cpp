/*
 * Starts fake programs that record their working folder, their own path and their arguments, and
 * reads the records back to see what QtProgramStarter really ran. Windows programs go through a
 * wine looked up on PATH, so the tests swap PATH for a folder that holds a fake wine or none.
 * start() answers true or false at once; a refusal that Wine prints later arrives through a
 * callback, which needs a running event loop and a living context object.
 */
#include "platform/program_starter.h"
#include "support/fake_program.h"

#include <QDir>
#include <QObject>
#include <QTemporaryDir>
#include <memory>
#include <vector>

using namespace kavrin;
using namespace kavrin::test;

namespace {
// The folder names hold blanks so that a path split at a blank shows up as a wrong program, folder
// or argument.
class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("my tools"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("work here"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("fake bin"));
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Declared before the starter, so the starter is destroyed first and the folder is removed
    // after it.
    QTemporaryDir dir;
    QtProgramStarter starter;
};
} // namespace

TEST_F(ProgramStart, StartsExactlyThatFileWithWholeArgumentsInTheFolderGiven)
{
    // A leading part of the path names another program that must never start.
    makeFakeProgram(path("my"), path("wrong.txt"));
    const QString program = path("my tools/the tool");
    makeFakeProgram(program, path("record.txt"));
    // The empty argument has to arrive as one of its own: the record holds the folder, the program
    // and then three arguments, not two.
    ASSERT_TRUE(starter.start(program, {"a b.hpj", "", "-x"}, path("work here")));
    EXPECT_EQ(waitForRecord(path("record.txt")), QStringList({path("work here"), program, "a b.hpj", "", "-x"}));
    EXPECT_FALSE(QFile::exists(path("wrong.txt")));

    // Without this the wait below could be satisfied by the record of the first start.
    ASSERT_TRUE(QFile::remove(path("record.txt")));
    ASSERT_TRUE(starter.start(program, {}, {}));
    EXPECT_EQ(waitForRecord(path("record.txt")), QStringList({QDir::currentPath(), program}))
        << "no folder given: it starts in this program's own";
}

TEST_F(ProgramStart, WhatCannotStartReportsFailure)
{
    // Its first line is a script's, but a file created by QFile gets no execute permission, and
    // that alone must stop it.
    QFile plain(path("my tools/not executable"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\n");
    plain.close();
    makeFakeProgram(path("my tools/tool"), path("record.txt"));
    // With an empty folder as the whole PATH, the bare name in the last row cannot match a program
    // of the machine the test runs on.
    const ScopedPath only(path("fake bin").toUtf8());
    struct Case {
        const char* what;
        QString program;
        QString folder;
    } cases[] = {
        {"no such file", path("my tools/gone"), {}},
        {"a folder", path("my tools"), {}},
        {"not a program", path("my tools/not executable"), {}},
        {"nothing named", {}, {}},
        {"a working folder that is gone", path("my tools/tool"), path("gone")},
        {"a bare name the program search does not find", "no-such-program", {}},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(starter.start(c.program, {}, c.folder)) << c.what;
    // The tool in the row with the missing folder could start by itself, so a record here would
    // mean that it ran somewhere else instead.
    EXPECT_FALSE(QFile::exists(path("record.txt")));
}

TEST_F(ProgramStart, WindowsProgramsStartThroughWine)
{
    makeFakeProgram(path("fake bin/wine"), path("wine.txt"));
    makeFakeProgram(path("my tools/Shed.EXE"), path("direct.txt"));
    // Opening for writing empties the file but keeps its permissions, so what changes is the
    // content, which now begins with the MZ of a Windows program.
    QFile program(path("my tools/Shed.EXE"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly)); // a Windows program: never started as a script
    program.write("MZ\x90");
    program.close();
    const ScopedPath onPath(path("fake bin").toUtf8());

    ASSERT_TRUE(starter.start(path("my tools/Shed.EXE"), {"x y.shg"}, path("work here")));
    EXPECT_EQ(waitForRecord(path("wine.txt")),
              QStringList({path("work here"), path("fake bin/wine"), path("my tools/Shed.EXE"), "x y.shg"}));
    EXPECT_FALSE(QFile::exists(path("direct.txt")));

    // A bare name is Wine's to find, as the help viewer is.
    QFile::remove(path("wine.txt"));
    ASSERT_TRUE(starter.start("winhlp32.exe", {path("work here/guide.hlp")}, path("work here")));
    EXPECT_EQ(waitForRecord(path("wine.txt")), QStringList({path("work here"), path("fake bin/wine"), "winhlp32.exe",
                                                            path("work here/guide.hlp")}));

    // The fake wine is still on PATH, so a false here comes from the missing file and not from a
    // missing Wine.
    EXPECT_FALSE(starter.start(path("my tools/gone.exe"), {}, {})) << "Wine is not asked about a missing file";
}

TEST_F(ProgramStart, WithoutWineAWindowsProgramCannotStart)
{
    // This is a runnable script under an .exe name: a starter that fell back to running it
    // directly would succeed and write direct.txt.
    makeFakeProgram(path("my tools/hcp.exe"), path("direct.txt"));
    const ScopedPath only(path("fake bin").toUtf8());
    EXPECT_FALSE(starter.start(path("my tools/hcp.exe"), {}, {}));
    EXPECT_FALSE(starter.start("winhlp32.exe", {"a.hlp"}, {}));
    // A started program needs a moment to write its record, so its absence means something only
    // after a pause.
    QThread::msleep(100);
    EXPECT_FALSE(QFile::exists(path("direct.txt")));
}

namespace {
// A failed ASSERT leaves only this helper, and the calling test goes on with the failure recorded.
// The bytes are flushed when f goes out of scope.
void put(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

// The prefix "wine: " does not decide by itself, because the messages about the configuration
// folder carry it too. Too wide a match would report a failure for a program that runs; too narrow
// a one would hide a real refusal.
TEST(WineRefusal, OnlyTheLoadersOwnWordsCount)
{
    const struct {
        const char* said;
        bool refused;
    } cases[] = {
        {"wine: failed to open \"/tmp/nope.exe\": c0000135\n", true},
        {"wine: Bad EXE format for Z:\\tmp\\x.exe.\n", true},
        {"wine: cannot find L\"C:\\\\windows\\\\system32\\\\winhlp32.exe\"\n", true},
        // The fallback start of a file that is no program.
        {"Application could not be started, or no application associated with the specified file.\r\n"
         "ShellExecuteEx failed: File not found.\r\n",
         true},
        {"wine: created the configuration directory '/root/.wine'\n"
         "wine: configuration in L\"/root/.wine\" has been updated.\n",
         false},
        {"it looks like wine32 is missing, you should install it.\nmultiarch needs to be enabled first.\n", false},
        {"0044:err:winediag:nodrv_CreateWindow Application tried to create a window\n", false},
        {"usage: hcp file.hpj\n", false}, // the program's own words
        {"the program says wine: hello\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wineRefusedToLoad(c.said), c.refused) << c.said;
}

TEST_F(ProgramStart, AFileThatIsNoWindowsProgramIsNotHandedToWine)
{
    makeFakeProgram(path("fake bin/wine"), path("wine.txt"));
    const ScopedPath onPath(path("fake bin").toUtf8());
    put(path("my tools/Shed.exe"), "hello, I am text\n");
    put(path("my tools/empty.exe"), "");
    put(path("my tools/locked.exe"), "MZ");
    // Taking away the read permission stops an ordinary user but not root, so the next line tries
    // it out and the result decides whether this file is tested.
    ASSERT_TRUE(QFile::setPermissions(path("my tools/locked.exe"), QFileDevice::WriteOwner));
    const bool canStillRead = QFile(path("my tools/locked.exe")).open(QIODevice::ReadOnly); // as root
    EXPECT_FALSE(starter.start(path("my tools/Shed.exe"), {}, {}));
    EXPECT_FALSE(starter.start(path("my tools/empty.exe"), {}, {}));
    if (!canStillRead) {
        EXPECT_FALSE(starter.start(path("my tools/locked.exe"), {}, {})) << "what cannot be read, Wine cannot open";
    }
    QThread::msleep(100);
    EXPECT_FALSE(QFile::exists(path("wine.txt")));
}

TEST_F(ProgramStart, WhatWineSaysWithinTheWatchIsALateFailureAndTheExitStatusNeverIs)
{
    const QByteArray badFormat = "wine: Bad EXE format for Z:\\x\\hcp.exe.\n";
    const QByteArray hint = "it looks like wine32 is missing, you should install it.\n";
    // The times are in seconds: before is the wait ahead of Wine's words, after is how long it
    // runs on behind them. Against a watch of 1000 ms, 0.2 falls inside and 1.6 outside. Status 7
    // is no failure, while a refusal with status 0 is one, so only the words count.
    const struct {
        const char* what;
        QByteArray said;
        int status;
        double before, after;
        bool failed;
    } cases[] = {
        {"the loader refuses", hint + badFormat, 53, 0, 0, true},
        {"the fallback start refuses", "ShellExecuteEx failed: File not found.\r\n", 1, 0.2, 0, true},
        {"a refusal that is still running", badFormat, 0, 0, 2, true},
        {"the program ends with its own status", hint, 7, 0, 0, false},
        {"the program runs on", hint, 0, 0, 3, false},
        {"Wine speaks after the watch", badFormat, 1, 1.6, 0, false},
    };
    // All at once, each with a Wine of its own, so the test waits for one watch only.
    QtProgramStarter watching(std::chrono::milliseconds(1000));
    put(path("my tools/hcp.exe"), "MZ\x90");
    // Sized once and not resized afterwards, because the callbacks write into it by index long
    // after the loop.
    std::vector<int> reports(std::size(cases));
    std::vector<std::unique_ptr<QObject>> contexts;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const QString bin = path("wine " + QString::number(i));
        ASSERT_TRUE(QDir().mkpath(bin));
        makeFakeWine(bin + "/wine", c.said, c.status, c.before, c.after);
        // Lives for one round, so this start finds the wine of its own folder and not that of
        // another row.
        const ScopedPath onPath(bin.toUtf8());
        contexts.push_back(std::make_unique<QObject>());
        // The index is captured by value, since the loop variable is gone when the callback runs.
        ASSERT_TRUE(watching.start(path("my tools/hcp.exe"), {}, {}, {contexts.back().get(), [&, i] { ++reports[i]; }}));
        EXPECT_EQ(reports[i], 0) << "never while start() runs";
    }
    // Long enough for the 1000 ms watch to end and for the words at 1.6 seconds to be spoken, so a
    // report that comes too late would still be counted. The row that runs on for 3 seconds is not
    // waited for.
    const QDeadlineTimer deadline(2200);
    while (!deadline.hasExpired()) {
        // Nothing else runs the event loop in a test, and without it no late report would be
        // delivered.
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    // Exactly one report is expected for a refusal, so a second one for the same start fails as
    // well.
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(reports[i], cases[i].failed ? 1 : 0) << cases[i].what;
}

TEST_F(ProgramStart, ALateFailureNeverReachesAContextThatIsGone)
{
    makeFakeWine(path("fake bin/wine"), "wine: Bad EXE format for Z:\\x.exe.\n", 1, 0.3);
    const ScopedPath onPath(path("fake bin").toUtf8());
    ASSERT_TRUE(QDir(dir.path()).mkpath("temp"));
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // Set before start(), so that a temporary file of the watch lands in a folder the test can
    // look into.
    qputenv("TMPDIR", path("temp").toUtf8());
    put(path("my tools/x.exe"), "MZ");
    int reports = 0;
    {
        // The context dies at the closing brace, about 0.3 seconds before the fake Wine speaks.
        // The callback must be dropped with it.
        QObject context;
        ASSERT_TRUE(starter.start(path("my tools/x.exe"), {}, {}, {&context, [&] { ++reports; }}));
    }
    // The refusal comes after 0.3 seconds, so events are handled well past the moment a report
    // could arrive.
    const QDeadlineTimer deadline(1500);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    EXPECT_EQ(reports, 0);
    EXPECT_TRUE(QDir(path("temp")).isEmpty()) << "the watch leaves no file behind";
    qputenv("TMPDIR", oldTemp);
}
