#include "platform/program_starter.h"
#include "support/fake_program.h"

#include <QDir>
#include <QTemporaryDir>

using namespace kavrin;
using namespace kavrin::test;

namespace {
class ProgramStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(dir.path()).mkpath("my tools"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("work here"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("fake bin"));
    }
    QString path(const QString& name) const { return dir.filePath(name); }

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
    ASSERT_TRUE(starter.start(program, {"a b.hpj", "", "-x"}, path("work here")));
    EXPECT_EQ(waitForRecord(path("record.txt")), QStringList({path("work here"), program, "a b.hpj", "", "-x"}));
    EXPECT_FALSE(QFile::exists(path("wrong.txt")));

    ASSERT_TRUE(QFile::remove(path("record.txt")));
    ASSERT_TRUE(starter.start(program, {}, {}));
    EXPECT_EQ(waitForRecord(path("record.txt")), QStringList({QDir::currentPath(), program}))
        << "no folder given: it starts in this program's own";
}

TEST_F(ProgramStart, WhatCannotStartReportsFailure)
{
    QFile plain(path("my tools/not executable"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write("#!/bin/sh\n");
    plain.close();
    makeFakeProgram(path("my tools/tool"), path("record.txt"));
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
    EXPECT_FALSE(QFile::exists(path("record.txt")));
}

TEST_F(ProgramStart, WindowsProgramsStartThroughWine)
{
    makeFakeProgram(path("fake bin/wine"), path("wine.txt"));
    makeFakeProgram(path("my tools/Shed.EXE"), path("direct.txt"));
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

    EXPECT_FALSE(starter.start(path("my tools/gone.exe"), {}, {})) << "Wine is not asked about a missing file";
}

TEST_F(ProgramStart, WithoutWineAWindowsProgramCannotStart)
{
    makeFakeProgram(path("my tools/hcp.exe"), path("direct.txt"));
    const ScopedPath only(path("fake bin").toUtf8());
    EXPECT_FALSE(starter.start(path("my tools/hcp.exe"), {}, {}));
    EXPECT_FALSE(starter.start("winhlp32.exe", {"a.hlp"}, {}));
    QThread::msleep(100);
    EXPECT_FALSE(QFile::exists(path("direct.txt")));
}
