/*
 * Runs the window's tool commands against real files: a test puts tools and a settings file in
 * place, starts the window, triggers menu items by name, then compares stored paths, enabled
 * items, recorded dialogs and the settings file's bytes. Programs to be launched are fakes that
 * write a record of their working folder, their own path and their arguments, so a launch is
 * judged by that record. The settings file and the search path have to be ready before the start,
 * because discovery runs there, and a dialog's answer has to be queued before the command that
 * opens it. Both suite names stand for the same fixture.
 */
#include "project/tool_commands.h"
#include "support/program_folder_fixture.h"

#include <QComboBox>

using namespace kavrin;
using namespace kavrin::test;

using ToolDiscovery = ProgramFolderTest;

// The two launch items need a path and start out disabled, while the two items that choose a path
// have to stay usable, or no tool could ever be set.
TEST_F(ToolDiscovery, NoSettingsAndNoToolsLeaveTheLaunchItemsDisabled)
{
    start();
    EXPECT_FALSE(enabled("ProjectEditor1"));
    EXPECT_FALSE(enabled("ShapeEditor1"));
    EXPECT_TRUE(enabled("ProjectEditor2"));
    EXPECT_TRUE(enabled("SetHotspotEditor1"));
    EXPECT_FALSE(QFile::exists(settingsFile)) << "no settings file is created";
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ToolDiscovery, AToolInTheProgramFolderReplacesTheStoredPathAtEveryStart)
{
    // The name on disc in any letter case; where letter case matters the stored name is the one on disc.
    const std::pair<QString, QString> cases[] = {{"Hcw.exe", "Hcw.exe"}, {"hcw.exe", "hcw.exe"}, {"HCW.EXE", "HCW.EXE"}};
    for (const auto& [onDisc, stored] : cases) {
        SCOPED_TRACE(onDisc.toStdString());
        put(folder + onDisc, "MZ");
        // Written anew in each round, since the start before it has already replaced the Hcw value
        // with the path it found.
        put(settingsFile, "; my tools\r\n[Utilities]\r\nHcw=C:\\Chosen\\Hcw.exe\r\nShed=C:\\Gone\\Shed.exe\r\n");
        dialogs.asked.clear();
        start();
        EXPECT_EQ(window->toolCommands().helpWorkshopPath(), folder + stored);
        EXPECT_EQ(window->toolCommands().hotspotEditorPath(), "C:\\Gone\\Shed.exe") << "a stored path is not tested";
        // Compared byte for byte: the comment line, the order of the keys and the line ends
        // survive, and just the value after "Hcw=" changes.
        EXPECT_EQ(bytesOf(settingsFile),
                  "; my tools\r\n[Utilities]\r\nHcw=" + utf8(folder + stored) + "\r\nShed=C:\\Gone\\Shed.exe\r\n");
        EXPECT_TRUE(enabled("ProjectEditor1"));
        EXPECT_TRUE(enabled("ShapeEditor1"));
        EXPECT_TRUE(dialogs.asked.empty());
        // Where letter case matters, the next round's name would be a second file beside this one,
        // and the start could find either.
        ASSERT_TRUE(QFile::remove(folder + onDisc));
    }
}

TEST_F(ToolDiscovery, AFolderNamedLikeAToolIsNoTool)
{
    // The name matches a tool, so a search that looked at names without asking for a plain file
    // would store this folder and enable the item.
    ASSERT_TRUE(QDir(folder).mkdir("shed.exe"));
    start();
    EXPECT_FALSE(enabled("ShapeEditor1"));
    EXPECT_FALSE(QFile::exists(settingsFile));
}

TEST_F(ToolDiscovery, ASettingsFileThatCannotBeWrittenEndsTheStartUpHandler)
{
    // The folder "gone" does not exist, so writing the settings fails while both tools can still
    // be found.
    settingsFile = path("gone/kavrin.ini");
    put(folder + "hcw.exe", "MZ");
    put(folder + "shed.exe", "MZ");
    start();
    // One box for two tools: the first failed write ends the handler, so no second write is tried.
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Unable to write to " + settingsFile + "."}));
    EXPECT_FALSE(enabled("ProjectEditor1"));
    EXPECT_FALSE(enabled("ShapeEditor1")) << "the rest of the discovery is skipped";
    EXPECT_NE(window->fontface->currentText(), "Arial") << "so are the later start-up steps";
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->projectWindow().isVisible());
}

using ToolSettings = ProgramFolderTest;

TEST_F(ToolSettings, ACancelledSetChangesNothing)
{
    start();
    dialogs.cancelFile();
    trigger("SetHotspotEditor1");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, "open");
    EXPECT_EQ(dialogs.asked[0].dialog.filterIndex, 4) << "Program Files";
    EXPECT_FALSE(QFile::exists(settingsFile));
    EXPECT_TRUE(window->toolCommands().hotspotEditorPath().isEmpty());
    EXPECT_FALSE(enabled("ShapeEditor1"));
}

TEST_F(ToolSettings, SetStoresThePathAndLaunchStartsExactlyThatProgram)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("my tools"));
    const QString shed = path("my tools/shed editor");
    makeFakeProgram(shed, path("shed.txt"));
    // A decoy for a command line split at its blanks: "my tools/shed editor" would then start "my"
    // with the rest as arguments, and wrong.txt would appear.
    makeFakeProgram(path("my"), path("wrong.txt"));
    put(settingsFile, "[Utilities]\r\nHcw=C:\\Hcw.exe\r\n");
    start();

    // The blanks the dialog hands over around the name are gone once the value is read back.
    dialogs.answerFile("  " + shed + "\t");
    window->OpenDialog1.filterIndex = 2;
    trigger("SetHotspotEditor1");
    EXPECT_EQ(window->toolCommands().hotspotEditorPath(), shed);
    // The file keeps the blanks just as the dialog gave them; they are dropped on reading, which
    // is why the path above equals the bare name.
    EXPECT_EQ(bytesOf(settingsFile), "[Utilities]\r\nHcw=C:\\Hcw.exe\r\nShed=  " + utf8(shed) + "\t\r\n");
    EXPECT_TRUE(enabled("ShapeEditor1"));

    trigger("ShapeEditor1");
    EXPECT_EQ(waitForRecord(path("shed.txt")), QStringList({path("my tools"), shed}))
        << "in its own folder, with no arguments";
    // Checked after the right program's record has arrived, so a launch has certainly taken place
    // by now.
    EXPECT_FALSE(QFile::exists(path("wrong.txt")));
    EXPECT_TRUE(dialogs.texts("errorMessage").isEmpty());
}

TEST_F(ToolSettings, LaunchFailuresNameTheTool)
{
    put(settingsFile, "[Utilities]\r\nHcw=" + utf8(path("gone/hcw.exe")) + "\r\nShed=\r\n");
    start();
    dialogs.answerFile(path("gone/Shed.exe"));
    trigger("SetHotspotEditor1");
    trigger("ShapeEditor1");
    trigger("ProjectEditor1");
    // The name is the last part of the stored path in its own letter case, hence "Shed.exe" as
    // chosen but "hcw.exe" as written in the settings.
    EXPECT_EQ(dialogs.texts("errorMessage"), QStringList({"Failed to execute Shed.exe", "Failed to execute hcw.exe"}));
    EXPECT_EQ(dialogs.asked.back().title, "Error");
}

TEST_F(ToolSettings, AToolFoundAtStartUpStartsThroughWine)
{
    put(folder + "hcw.exe", "MZ");
    makeFakeProgram(path("fake bin/wine"), path("wine.txt"));
    const ScopedPath onPath(path("fake bin").toUtf8());
    start();
    trigger("ProjectEditor1");
    // Working folder, started program, then its arguments: Wine gets the tool's whole path as a
    // single argument.
    EXPECT_EQ(waitForRecord(path("wine.txt")), QStringList({dir.filePath("my kavrin"), path("fake bin/wine"),
                                                            folder + "hcw.exe"}));
}

TEST_F(ToolSettings, AFailedWriteKeepsTheChosenPathForLaunchButLeavesTheMenuAlone)
{
    settingsFile = path("gone/kavrin.ini");
    const QString hcw = path("fake hcw");
    makeFakeProgram(hcw, path("hcw.txt"));
    start();
    dialogs.answerFile(hcw);
    trigger("ProjectEditor2");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Unable to write to " + settingsFile + "."}));
    EXPECT_EQ(window->toolCommands().helpWorkshopPath(), hcw);
    EXPECT_FALSE(enabled("ProjectEditor1"));
    // Called directly because the menu item is still disabled, and a disabled action does not
    // fire.
    window->toolCommands().ProjectEditor1Click();
    EXPECT_EQ(waitForRecord(path("hcw.txt")), QStringList({dir.path(), hcw}));
}

TEST_F(ToolSettings, NothingDisablesALaunchItemAgain)
{
    put(settingsFile, "[Utilities]\r\nHcw=C:\\Hcw.exe\r\n");
    start();
    ASSERT_TRUE(enabled("ProjectEditor1"));
    dialogs.answerFile("   ");
    trigger("ProjectEditor2");
    EXPECT_TRUE(window->toolCommands().helpWorkshopPath().isEmpty()) << "the blanks read back as nothing";
    // Enabling goes one way: storing an empty path leaves the item as it was.
    EXPECT_TRUE(enabled("ProjectEditor1"));
}

TEST_F(ToolSettings, AToolThatIsNoWindowsProgramOrThatWineCannotLoadIsReported)
{
    // Wine itself would start on either; only the text file is refused before it is asked.
    ASSERT_TRUE(QDir(dir.path()).mkpath("my tools"));
    put(path("my tools/Shed.exe"), "these are my notes\n");
    // The leading "MZ" marks a Windows program, so this file passes the check that stops the notes
    // and gets as far as Wine.
    put(path("my tools/hcw.exe"), "MZ\x90");
    makeFakeWine(path("fake bin/wine"), "wine: Bad EXE format for Z:\\my tools\\hcw.exe.\n", 1);
    put(settingsFile, "[Utilities]\r\nHcw=" + utf8(path("my tools/hcw.exe")) + "\r\nShed=" +
                          utf8(path("my tools/Shed.exe")) + "\r\n");
    const ScopedPath onPath(path("fake bin").toUtf8());
    start();
    trigger("ShapeEditor1");
    EXPECT_EQ(dialogs.texts("errorMessage"), QStringList({"Failed to execute Shed.exe"}));
    trigger("ProjectEditor1");
    EXPECT_EQ(dialogs.texts("errorMessage").size(), 1) << "Wine's answer comes a moment later";
    // This failure is known once Wine has answered, so the test waits up to five seconds for the
    // second message, whereas the refused text file was reported at once.
    EXPECT_TRUE(waitUntil([&] { return dialogs.texts("errorMessage").size() == 2; }, 5000));
    EXPECT_EQ(dialogs.texts("errorMessage"), QStringList({"Failed to execute Shed.exe", "Failed to execute hcw.exe"}));
}

TEST_F(ToolSettings, AProgramsOwnExitStatusIsNoFailedStart)
{
    put(folder + "shed.exe", "MZ");
    makeFakeWine(path("fake bin/wine"), "it looks like wine32 is missing, you should install it.\n", 3);
    const ScopedPath onPath(path("fake bin").toUtf8());
    start();
    trigger("ShapeEditor1");
    // Passing means waiting out the full 2.6 seconds without a message. Neither the status 3 nor
    // the line about wine32 counts as a failed start, unlike the "Bad EXE format" answer with
    // status 1.
    EXPECT_FALSE(waitUntil([&] { return !dialogs.texts("errorMessage").isEmpty(); }, 2600));
}

TEST_F(ToolSettings, AColonOrABackslashInAToolsNameIsPartOfTheName)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("v2: tools\\old"));
    // The last slash alone parts folder from name: the folder is "v2: tools\old" and the tool
    // "hcw:2.exe". Taking the colon or backslash as a separator would give a wrong working folder.
    const QString hcw = path("v2: tools\\old/hcw:2.exe");
    put(hcw, "MZ");
    makeFakeProgram(path("fake bin/wine"), path("wine.txt"));
    put(settingsFile, "[Utilities]\r\nHcw=" + utf8(hcw) + "\r\n");
    const ScopedPath onPath(path("fake bin").toUtf8());
    start();
    trigger("ProjectEditor1");
    EXPECT_EQ(waitForRecord(path("wine.txt")), QStringList({path("v2: tools\\old"), path("fake bin/wine"), hcw}))
        << "in the tool's own folder";
    EXPECT_TRUE(dialogs.texts("errorMessage").isEmpty());
}

TEST_F(ToolSettings, TheSettingsFileIsReadAndWrittenAsWindowsDoes)
{
    // A byte order mark, Windows' blanks, and a second section of the same name that counts for nothing.
    const std::string first = "\xEF\xBB\xBF[Utilities]\r\nHcw\v=\fC:\\Hcw.exe\x1A\r\n";
    const std::string second = "[Utilities]\r\nShed=C:\\Shed.exe\r\n";
    put(settingsFile, first + second);
    start();
    EXPECT_EQ(window->toolCommands().helpWorkshopPath(), "C:\\Hcw.exe");
    EXPECT_TRUE(window->toolCommands().hotspotEditorPath().isEmpty());
    EXPECT_TRUE(enabled("ProjectEditor1"));
    EXPECT_FALSE(enabled("ShapeEditor1"));

    dialogs.answerFile(path("shed.exe"));
    trigger("SetHotspotEditor1");
    // The new key goes at the end of the first section, although the second already has a Shed
    // line; the byte order mark, the odd blanks and the second section stay untouched.
    EXPECT_EQ(bytesOf(settingsFile), first + "Shed=" + utf8(path("shed.exe")) + "\r\n" + second);
    EXPECT_EQ(window->toolCommands().hotspotEditorPath(), path("shed.exe"));
}
