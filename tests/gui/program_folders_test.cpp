// Installed, the program's own files and the files the author's copy writes or adds are in two folders: the
// window takes each file from its own folder and writes nothing into the program folder.
#include "markup/snippet_library.h"
#include "output/rtf_commands.h"
#include "project/tool_commands.h"
#include "support/program_folder_fixture.h"

#include <QComboBox>
#include <QPlainTextEdit>

using namespace kavrin;
using namespace kavrin::test;

using SplitFolders = ProgramFolderTest;

TEST_F(SplitFolders, EachFileComesFromItsOwnFolder)
{
    // The config folder's name holds a space, so the checks below also cover paths with one in
    // them. Its files are put in place before start(), because the window reads the library and
    // looks for hcw.exe as it starts.
    ASSERT_TRUE(QDir(dir.path()).mkpath("my config"));
    configFolder = path("my config") + "/";
    settingsFile = configFolder + "kavrin.ini";
    put(folder + "default.hpj", "[OPTIONS]\nTITLE=Shipped\n");
    put(folder + "heading", "{\\rtf1 shipped header\r\n");
    put(configFolder + "hcw.exe", "MZ");
    put(configFolder + "error.log", "the author's log\n");
    put(configFolder + "KavrinLib.txt", "greeting=Hello\r\n");
    // Taken before start(), so that a file name added to the program folder by any later step
    // shows up in the comparison near the end.
    const QStringList shipped = QDir(folder).entryList(QDir::Files);
    start();

    EXPECT_EQ(window->toolCommands().helpWorkshopPath(), configFolder + "hcw.exe");
    // No settings file was put there, so these bytes are what the window wrote itself after
    // finding hcw.exe.
    EXPECT_EQ(bytesOf(settingsFile), "[Utilities]\r\nHcw=" + utf8(configFolder) + "hcw.exe\r\n");
    ASSERT_EQ(window->cboLib->count(), 1);
    EXPECT_EQ(window->cboLib->itemText(0), "greeting");

    THC31F& hc = window->projectWindow();
    triggerIn(&hc, "NewProject1");
    EXPECT_EQ(hc.ProjectFile->toPlainText(), "[OPTIONS]\nTITLE=Shipped\n");
    triggerIn(&hc, "ShowErrors1");
    EXPECT_EQ(hc.Errors->toPlainText(), "the author's log\n");
    // hcp.exe is in neither folder, so Compile must fail, and its message tells which folder it
    // was looked for in.
    put(path("guide.hpj"), "[FILES]\r\n");
    dialogs.answerFile(path("guide.hpj"));
    triggerIn(&hc, "OpenProject1");
    triggerIn(&hc, "Compile1");
    EXPECT_EQ(dialogs.texts("errorMessage"),
              QStringList({"The help compiler " + configFolder + "hcp.exe could not be started."}));

    put(path("guide.txt"), "Start\r\n\tstart\r\n\t\r\n\t\r\n\tStart\r\n\t\\pard Hello.\r\n");
    dialogs.answerFile(path("guide.txt"));
    trigger("Open1");
    window->rtfCommands().CreateTopicFile();
    // rfind with position 0 can match only at the very start, so 0 means "begins with"; a header
    // found elsewhere or not at all gives npos.
    EXPECT_EQ(bytesOf(path("guide.rtf")).rfind("{\\rtf1 shipped header\r\n", 0), 0u);

    trigger("Contents1");
    EXPECT_EQ(help.requests.value(0), "contents " + folder + "Kavrin.hlp");

    window->Editor->setPlainText("Hi");
    window->Editor->selectAll();
    dialogs.answerInput("short");
    trigger("Add1");
    EXPECT_EQ(bytesOf(configFolder + "KavrinLib.txt"), "greeting=Hello\r\nshort=Hi\r\n");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), shipped) << "nothing is written into the program folder";
    // The failed compile was reported as an "errorMessage", another kind of box, so this list
    // stays empty.
    EXPECT_TRUE(dialogs.texts("errorBox").isEmpty()) << dialogs.texts("errorBox").join("\n").toStdString();
}
