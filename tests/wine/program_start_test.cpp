// The outside tools started through the real Wine: what it cannot load is reported, what it runs is not.
#include "platform/program_starter.h"
#include "support/program_folder_fixture.h"
#include "wine/wine_support.h"

using namespace kavrin;
using namespace kavrin::test;

namespace {
// Adds a real Wine and a "my tools" folder to the program folder fixture. A test writes its tools
// and settings first and calls startWatching after that.
class WineStart : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // A skip raised in SetUp keeps the test body from running, so the tests need no check of
        // their own.
        if (const QString missing = wineMissing(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString() << ": the starts through the real Wine are skipped";
        ASSERT_TRUE(QDir(dir.path()).mkpath("my tools"));
    }
    // The window's own starter, watching long enough for a busy machine.
    void startWatching()
    {
        window = std::make_unique<TKavrinF>(Services{dialogs, help, &starter, {folder, folder, settingsFile}});
        window->show();
    }
    // The texts of the error messages shown so far, in order; the tests compare the whole list, so
    // an extra message fails them too.
    QStringList failures() const { return dialogs.texts("errorMessage"); }

    QtProgramStarter starter{std::chrono::seconds(30)};
};
} // namespace

// The two files fail at different times: the text file's failure is there when trigger returns,
// while the one beginning with MZ is waited for.
TEST_F(WineStart, WhatWineCannotLoadIsReportedWhatItRunsIsNot)
{
    const struct {
        const char* what;
        std::string bytes;
        QString failure;
    } tools[] = {
        {"a text file named Shed.exe", "not a program\r\n", "Failed to execute Shed.exe"},
        {"a file that only begins as a program", "MZ this is no program at all\r\n", "Failed to execute hcw.exe"},
    };
    put(path("my tools/Shed.exe"), tools[0].bytes);
    put(path("my tools/hcw.exe"), tools[1].bytes);
    put(settingsFile, "[Utilities]\r\nHcw=" + utf8(path("my tools/hcw.exe")) + "\r\nShed=" +
                          utf8(path("my tools/Shed.exe")) + "\r\n");
    startWatching();
    trigger("ShapeEditor1");
    EXPECT_EQ(failures(), QStringList({tools[0].failure})) << tools[0].what << ": said at once";
    trigger("ProjectEditor1");
    EXPECT_TRUE(waitUntil([&] { return failures().size() == 2; }, 30000)) << tools[1].what;
    // The full list again, so that the second failure is known by its text and not just by the
    // count.
    EXPECT_EQ(failures(), QStringList({tools[0].failure, tools[1].failure}));
}

TEST_F(WineStart, TheHelpCompilerWineCannotLoadIsReported)
{
    // The blank after \x90 also ends the hexadecimal escape, which would take in any hexadecimal
    // digits that followed.
    put(folder + "hcp.exe", "MZ\x90 no program\r\n");
    put(path("guide.hpj"), "[FILES]\r\n");
    startWatching();
    dialogs.answerFile(path("guide.hpj"));
    triggerIn(&window->projectWindow(), "OpenProject1");
    triggerIn(&window->projectWindow(), "Compile1");
    // Checked before any waiting: the failure comes from Wine's later end, not from the start
    // itself.
    EXPECT_TRUE(failures().isEmpty()) << "Wine itself started";
    EXPECT_TRUE(waitUntil([&] { return !failures().isEmpty(); }, 30000));
    EXPECT_EQ(failures(), QStringList({"The help compiler " + folder + "hcp.exe could not be started."}));
}

// The program ends with status 3, which must not pass for a failure to load.
TEST_F(WineStart, AProgramThatRunsAndEndsWithItsOwnStatusIsNoFailedStart)
{
    const QString shed = path("my tools/shed.exe");
    if (const QString failed = buildWindowsProgram(KAVRIN_WINE_SOURCES "/exits_with_status.c", shed);
        !failed.isEmpty())
        GTEST_SKIP() << failed.toStdString() << ": no Windows program to start";
    put(settingsFile, "[Utilities]\r\nShed=" + utf8(shed) + "\r\n");
    startWatching();
    trigger("ShapeEditor1");
    // ran.txt shows that the program really ran; without this wait, the absence of failures would
    // prove nothing. A passing test then spends the full 3 seconds below.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(path("my tools/ran.txt")); }, 30000)) << "it ran";
    EXPECT_FALSE(waitUntil([&] { return !failures().isEmpty(); }, 3000)) << failures().join("; ").toStdString();
}
