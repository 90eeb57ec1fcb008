/*
 * Tests the help project window: its project text, its error memo, and the commands that edit,
 * save, compile, build and show a project. The fixture starts the program with a template in the
 * program folder, and each test writes the project it needs, opens it through a queued dialog
 * answer and runs actions by name. External programs are replaced by fakes put on PATH, which
 * record how they were started, so a test waits for the record. The built-in compiler is run for
 * real and its help file read back. Most checks compare bytes on disc, since the memo shows LF
 * while files are saved with CR LF.
 */
#include "project/hc31_window.h"
#include "support/hlp_reader.h"
#include "support/program_folder_fixture.h"

#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace kavrin;
using namespace kavrin::test;

namespace {
// Holds what the tests share: a folder with a blank in its name, so that paths passed on unquoted
// would break, a template for New, and the project window itself.
class ProjectWindow : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the folders used below are its work, and start() must
        // precede the last line, which takes the project window from the main window.
        ProgramFolderTest::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkpath("proj dir"));
        project = path("proj dir/guide.hpj");
        put(folder + "default.hpj", "[OPTIONS]\nTITLE=New\n\n[FILES]\n");
        start();
        hc = &window->projectWindow();
    }

    void run(const char* name)
    {
        // A fatal assertion leaves just this helper, not the calling test, so after a misspelt
        // action name the test runs on and may report further failures.
        QAction* a = hc->action(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    QString text() const { return hc->ProjectFile->toPlainText(); }
    QString errors() const { return hc->Errors->toPlainText(); }
    void openProject(const QString& file)
    {
        // The answer is queued first because the dialog is shown while the action runs.
        dialogs.answerFile(file);
        run("OpenProject1");
    }

    // Borrowed from the main window; the fixture does not delete it.
    THC31F* hc = nullptr;
    // A path alone: SetUp does not create the file, so a test that opens it has to write it first.
    QString project;
};
} // namespace

TEST_F(ProjectWindow, StartsHiddenWithItsMenu)
{
    EXPECT_FALSE(hc->isVisible());
    EXPECT_EQ(hc->windowTitle(), "Kavrin HC31");
    EXPECT_TRUE(text().isEmpty());
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(hc->projectFileName().isEmpty());

    // Each menu is flattened to one line with "-" for a separator, so that order, wording and
    // mnemonics are checked in one comparison.
    QStringList menus;
    for (QAction* m : hc->menuBar()->actions()) {
        QStringList items;
        for (QAction* a : m->menu()->actions()) {
            items << (a->isSeparator() ? "-" : a->text());
            EXPECT_TRUE(a->shortcut().isEmpty()) << a->text().toStdString();
        }
        menus << m->text() + ": " + items.join(", ");
    }
    EXPECT_EQ(menus, QStringList({"&Project: &New, &Open..., &Save, &Close, -, E&xit",
                                  "&Edit: Insert &Root, Insert &File",
                                  "&Compiler: &Compile, Show &Errors, &Show Help File, &Build Help File"}));
}

TEST_F(ProjectWindow, HidingKeepsTextNameAndCaption)
{
    // No line end follows a.rtf, so the appended line comes directly below it and not after an
    // empty one.
    put(project, "[FILES]\r\na.rtf");
    trigger("HC31Compiler1");
    EXPECT_TRUE(hc->isVisible());
    openProject(project);
    hc->Errors->setPlainText("typed");
    hc->ProjectFile->appendPlainText("b.rtf");

    // The second round begins with what the first left, so the text has to survive hiding twice,
    // once in each way.
    for (const char* how : {"Exit1", "close button"}) {
        SCOPED_TRACE(how);
        if (QString(how) == "Exit1")
            run("Exit1");
        else
            hc->close();
        EXPECT_FALSE(hc->isVisible());
        EXPECT_TRUE(window->isVisible()) << "the program runs on";
        trigger("HC31Compiler1");
        EXPECT_TRUE(hc->isVisible());
        EXPECT_EQ(text(), "[FILES]\na.rtf\nb.rtf");
        EXPECT_EQ(errors(), "typed");
        EXPECT_EQ(hc->projectFileName(), project);
        EXPECT_EQ(hc->windowTitle(), "Kavrin HC31guide.hpj");
    }
    EXPECT_FALSE(hc->testAttribute(Qt::WA_QuitOnClose)) << "only the main window ends the program";
    EXPECT_TRUE(dialogs.texts("errorBox").isEmpty());
}

TEST_F(ProjectWindow, NewStartsFromTheTemplateOnlyWhileNothingIsNamed)
{
    hc->ProjectFile->setPlainText("old text");
    hc->Errors->setPlainText("old errors");
    run("NewProject1");
    EXPECT_EQ(text(), "[OPTIONS]\nTITLE=New\n\n[FILES]\n");
    // The caret goes to the start, so the author sees the top of the template.
    EXPECT_EQ(hc->ProjectFile->textCursor().position(), 0);
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(hc->windowTitle(), "Kavrin HC31");
    EXPECT_TRUE(hc->projectFileName().isEmpty());

    // Unnamed, so nothing compiles or shows, and Save asks for a name.
    run("Compile1");
    run("ShowHelpFile1");
    dialogs.cancelFile();
    run("SaveProject1");
    // The first message is from Compile and the second from Show Help File; the two commands word
    // it differently.
    EXPECT_EQ(dialogs.texts("message"), QStringList({"No Project File loaded", "No Project File Open"}));
    EXPECT_EQ(dialogs.asked.back().kind, "save");
    EXPECT_TRUE(hc->projectFileName().isEmpty()) << "a cancelled save changes nothing";

    // From here a project is named, and New must refuse and leave text, errors and caption alone
    // until it is closed.
    put(project, "named");
    openProject(project);
    hc->Errors->setPlainText("kept");
    dialogs.asked.clear();
    run("NewProject1");
    EXPECT_EQ(dialogs.texts("message"), QStringList({"First close: " + project}));
    EXPECT_EQ(text(), "named");
    EXPECT_EQ(errors(), "kept");
    EXPECT_EQ(hc->windowTitle(), "Kavrin HC31guide.hpj");
}

TEST_F(ProjectWindow, NewWithoutATemplateLeavesBothMemos)
{
    // Removed after the program started, so this also shows that New reads the template when it is
    // chosen. Errors may be cleared only once that read has succeeded.
    ASSERT_TRUE(QFile::remove(folder + "default.hpj"));
    hc->ProjectFile->setPlainText("mine");
    hc->Errors->setPlainText("errors");
    run("NewProject1");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot open file " + folder + "default.hpj."}));
    EXPECT_EQ(text(), "mine");
    EXPECT_EQ(errors(), "errors");
}

TEST_F(ProjectWindow, OpenReplacesTheTextAndAFailedOpenKeepsTheOldName)
{
    hc->Errors->setPlainText("errors stay");
    // One line end of each kind: LF, a lone CR and CR LF. Each becomes a single line break in the
    // memo, and the save at the end of the test writes all three as CR LF.
    put(project, "[FILES]\na.rtf\rb.rtf\r\n");
    openProject(project);
    EXPECT_EQ(dialogs.asked.back().dialog.filterIndex, 1);
    EXPECT_EQ(text(), "[FILES]\na.rtf\nb.rtf\n");
    EXPECT_EQ(hc->ProjectFile->textCursor().position(), 0);
    EXPECT_EQ(errors(), "errors stay");
    EXPECT_EQ(hc->windowTitle(), "Kavrin HC31guide.hpj");

    dialogs.cancelFile();
    run("OpenProject1");
    EXPECT_EQ(hc->projectFileName(), project);

    // This file is never written, so the open fails after a name has been chosen. The window must
    // take over the name only when the text has been read.
    const QString gone = path("gone.hpj");
    openProject(gone);
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot open file " + gone + "."}));
    EXPECT_EQ(hc->projectFileName(), project);
    EXPECT_EQ(hc->windowTitle(), "Kavrin HC31guide.hpj");
    run("SaveProject1");
    EXPECT_FALSE(QFile::exists(gone)) << "the shown text is not written under the name that failed to load";
    EXPECT_EQ(bytesOf(project), "[FILES]\r\na.rtf\r\nb.rtf\r\n");
}

TEST_F(ProjectWindow, SaveWritesTheMemoExactlyWithCrLfLineEnds)
{
    // Every byte but the line ends, and no line end added after the last line.
    std::string all = "[FILES]\n";
    // NUL, CR and LF are left out; the other 253 bytes must come back unchanged. Among them are
    // bytes Windows-1252 leaves undefined, such as 0x81, and the no-break space 0xA0, which Qt's
    // toPlainText() turns into a blank, so a save that relied on it would fail here.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all += static_cast<char>(b);
    put(project, all);
    openProject(project);
    run("SaveProject1");
    // "[FILES]\n" is 8 bytes long, so everything after the first line is expected exactly as it
    // was put in.
    EXPECT_EQ(bytesOf(project), "[FILES]\r\n" + all.substr(8));
    EXPECT_EQ(dialogs.asked.size(), 1u) << "a named project saves without a question";
    EXPECT_EQ(hc->windowTitle(), "Kavrin HC31guide.hpj");
}

// A line of a mebibyte without a blank is shown in pieces; typing in it and saving give back every byte.
TEST_F(ProjectWindow, AMebibyteLineComesBackWithWhatWasTyped)
{
    const std::string line(1 << 20, 'q');
    put(project, "[FILES]\r\n" + line + "\r\nlast");
    openProject(project);
    // Ctrl+End goes to the end of the whole document, so the "!" lands after "last", beyond the
    // long line.
    QTest::keyClick(hc->ProjectFile, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(hc->ProjectFile, "!");
    run("SaveProject1");
    // Compared inside EXPECT_TRUE so that a failure prints the size and not two strings of a
    // mebibyte.
    EXPECT_TRUE(bytesOf(project) == "[FILES]\r\n" + line + "\r\nlast!") << bytesOf(project).size();
    // The block after "[FILES]" is the first piece of the long line. It must be shorter than 8192
    // characters, though the line has 1048576; the breaks between pieces are display only and must
    // not reach the file.
    EXPECT_LT(hc->ProjectFile->document()->begin().next().length(), 1 << 13);
}

TEST_F(ProjectWindow, SaveAsksForANameOnce)
{
    // Nothing is named yet, so the first Save asks; the later ones in this test go to the same
    // file without a question.
    hc->ProjectFile->setPlainText("[OPTIONS]\nTITLE=x\n");
    const QString other = path("proj dir/other.hpj");
    dialogs.answerFile(other);
    run("SaveProject1");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, "save");
    EXPECT_EQ(dialogs.asked[0].dialog.filter, "Help Project Files|*.hpj");
    EXPECT_EQ(dialogs.asked[0].dialog.filterIndex, 1);
    EXPECT_EQ(dialogs.asked[0].dialog.defaultExt, "hpj");
    EXPECT_EQ(bytesOf(other), "[OPTIONS]\r\nTITLE=x\r\n");
    EXPECT_EQ(hc->projectFileName(), other);
    EXPECT_EQ(hc->windowTitle(), "Kavrin HC31other.hpj");

    // U+0100 has no place in the code page. The check must come before the file is touched, or the
    // saved project would be lost or cut short.
    hc->ProjectFile->setPlainText(QString::fromUtf8("TITLE=\u0100"));
    run("SaveProject1");
    EXPECT_EQ(dialogs.texts("message"),
              QStringList({QString::fromUtf8("The project text holds characters that a help file cannot carry: "
                                             "\u0100. Nothing was changed.")}));
    EXPECT_EQ(bytesOf(other), "[OPTIONS]\r\nTITLE=x\r\n");

    // A write that fails leaves the file on disc as it was.
    hc->ProjectFile->setPlainText("new");
    // Moving the folder away makes the stored path impossible to write, while the file saved
    // earlier can still be read under the new folder name.
    ASSERT_TRUE(QFile::rename(path("proj dir"), path("moved")));
    run("SaveProject1");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot create file " + other + "."}));
    EXPECT_EQ(bytesOf(path("moved/other.hpj")), "[OPTIONS]\r\nTITLE=x\r\n");
}

TEST_F(ProjectWindow, CloseDiscardsWithoutAQuestion)
{
    put(project, "text");
    openProject(project);
    hc->ProjectFile->appendPlainText("unsaved");
    hc->Errors->setPlainText("e");
    run("CloseProject1");
    EXPECT_TRUE(text().isEmpty());
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(hc->windowTitle(), "Kavrin HC31");
    EXPECT_TRUE(hc->projectFileName().isEmpty());
    // The one question recorded is the file dialog of openProject, so Close itself asked nothing.
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(bytesOf(project), "text");
}

TEST_F(ProjectWindow, InsertRootPutsTheFolderAtTheCaret)
{
    // The test creates none of these files: the folder is taken from the chosen name alone. A file
    // directly under "/" gives an empty root, so the line becomes "ROOT=" with nothing after it.
    const std::pair<QString, QString> cases[] = {
        {"/guide.rtf", ""}, // the root folder
        {"/Help/v2: topics\\old/guide.rtf", "/Help/v2: topics\\old"}, // ":" and "\\" are a Linux name's own
        {path("proj dir/guide.rtf"), path("proj dir")},
    };
    for (const auto& [chosen, root] : cases) {
        hc->ProjectFile->setPlainText("ROOT=OLD\n[FILES]");
        QTextCursor cursor = hc->ProjectFile->textCursor();
        // Positions 5 to 8 cover "OLD" after the five characters of "ROOT=". The caret must end
        // behind the inserted folder, at 5 plus its length, which is 5 itself for the empty root.
        cursor.setPosition(5);
        cursor.setPosition(8, QTextCursor::KeepAnchor);
        hc->ProjectFile->setTextCursor(cursor);
        dialogs.answerFile(chosen);
        run("InsertRoot1");
        EXPECT_EQ(text(), "ROOT=" + root + "\n[FILES]") << "the selection is replaced, no line end added";
        EXPECT_EQ(hc->ProjectFile->textCursor().position(), 5 + root.size());
        EXPECT_FALSE(hc->ProjectFile->textCursor().hasSelection());
        EXPECT_EQ(dialogs.asked.back().kind, "open");
        EXPECT_EQ(dialogs.asked.back().dialog.filterIndex, 2);
    }
    dialogs.cancelFile();
    run("InsertRoot1");
    // A cancelled dialog leaves the text of the last round.
    EXPECT_EQ(text(), "ROOT=" + path("proj dir") + "\n[FILES]");
}

TEST_F(ProjectWindow, InsertFileListsTheChosenFilesInTheDialogsOrder)
{
    hc->ProjectFile->setPlainText("[FILES]\nX\nend");
    QTextCursor cursor = hc->ProjectFile->textCursor();
    // "[FILES]\n" takes positions 0 to 7, so 8 to 10 is "X" with its line end. Each inserted name
    // brings its own line end, which is why "end" still starts a line.
    cursor.setPosition(8);
    cursor.setPosition(10, QTextCursor::KeepAnchor); // "X\n"
    hc->ProjectFile->setTextCursor(cursor);
    // The names are in no sorted order, so a list that got sorted on the way would show. They lose
    // their folders, even one that lies elsewhere.
    dialogs.answerFiles({path("proj dir/zeta.rtf"), "/Help/v2: alpha.rtf", path("proj dir/mid.rtf")});
    run("InsertTopicFile1");
    EXPECT_EQ(text(), "[FILES]\nzeta.rtf\nv2: alpha.rtf\nmid.rtf\nend");
    EXPECT_EQ(hc->ProjectFile->textCursor().position(), QString("[FILES]\nzeta.rtf\nv2: alpha.rtf\nmid.rtf\n").size());
    EXPECT_EQ(dialogs.asked.back().kind, "openMany");
    EXPECT_EQ(dialogs.asked.back().dialog.filterIndex, 2);

    // Cancelled, it inserts nothing, and the next dialog asks for one file again.
    dialogs.cancelFile();
    run("InsertTopicFile1");
    EXPECT_EQ(text(), "[FILES]\nzeta.rtf\nv2: alpha.rtf\nmid.rtf\nend");
    // Opening another project over changed text first asks whether to save it, so the answers are
    // queued in that order: the question, then the file dialog.
    dialogs.answer(Answer::No); // the inserted names are not kept
    dialogs.cancelFile();
    run("OpenProject1");
    EXPECT_EQ(dialogs.asked.back().kind, "open");
}

TEST_F(ProjectWindow, CompileStartsTheHelpCompilerOfTheProgramFolderOnTheSavedFile)
{
    put(folder + "hcp.exe", "MZ");
    makeFakeProgram(path("fake bin/wine"), path("wine.txt"));
    // A decoy: if the command line were taken apart wrongly and this program started, it would
    // leave wrong.txt.
    makeFakeProgram(path("my"), path("wrong.txt"));
    const ScopedPath onPath(path("fake bin").toUtf8());
    put(project, "[FILES]\r\n");
    openProject(project);
    hc->ProjectFile->appendPlainText("unsaved.rtf");
    hc->Errors->setPlainText("old log");
    run("Compile1");
    EXPECT_TRUE(errors().isEmpty());
    // The record holds the working folder, then the program and its arguments. Working in the
    // project's folder lets the compiler find topic files named without a path.
    EXPECT_EQ(waitForRecord(path("wine.txt")),
              QStringList({path("proj dir"), path("fake bin/wine"), folder + "hcp.exe", project}));
    EXPECT_EQ(bytesOf(project), "[FILES]\r\n") << "the project is not saved first";
    EXPECT_FALSE(QFile::exists(path("wrong.txt")));
    EXPECT_TRUE(dialogs.texts("errorMessage").isEmpty());

    // With the compiler gone the start fails at once, so the message can be checked without
    // waiting.
    ASSERT_TRUE(QFile::remove(folder + "hcp.exe"));
    hc->Errors->setPlainText("old log");
    run("Compile1");
    EXPECT_EQ(dialogs.texts("errorMessage"),
              QStringList({"The help compiler " + folder + "hcp.exe could not be started."}));
    EXPECT_EQ(dialogs.asked.back().title, "Error");
    EXPECT_TRUE(errors().isEmpty()) << "cleared even when the compiler does not start";
}

TEST_F(ProjectWindow, ShowHelpFileStartsTheViewerOnTheCompiledHelpFile)
{
    makeFakeProgram(path("fake bin/wine"), path("wine.txt"));
    put(project, "");
    // No help file exists here: the viewer is started on the project's name with hlp in place of
    // hpj, whether or not it has been built.
    openProject(project);
    {
        const ScopedPath onPath(path("fake bin").toUtf8());
        run("ShowHelpFile1");
        EXPECT_EQ(waitForRecord(path("wine.txt")), QStringList({path("proj dir"), path("fake bin/wine"),
                                                                "winhlp32.exe", path("proj dir/guide.hlp")}));
    }
    // This folder holds no wine, so the start itself fails.
    const ScopedPath noWine(path("proj dir").toUtf8());
    run("ShowHelpFile1");
    EXPECT_EQ(dialogs.texts("errorMessage"), QStringList({"The help viewer winhlp32.exe could not be started for " +
                                                          path("proj dir/guide.hlp") + "."}));
}

TEST_F(ProjectWindow, ColonsAndBackslashesAreCharactersOfALinuxName)
{
    // On Linux this is one folder name. Code that split at a backslash or took the part before a
    // colon for a drive would get the working folder, the caption or the help file name wrong.
    const QString projDir = path("v1\\old: proj");
    ASSERT_TRUE(QDir().mkpath(projDir));
    const QString named = projDir + "/v2: final.hpj";
    put(named, "[FILES]\r\n");
    put(folder + "hcp.exe", "MZ");
    makeFakeProgram(path("fake bin/wine"), path("wine.txt"));
    const ScopedPath onPath(path("fake bin").toUtf8());
    openProject(named);
    EXPECT_EQ(hc->windowTitle(), "Kavrin HC31v2: final.hpj");
    run("Compile1");
    EXPECT_EQ(waitForRecord(path("wine.txt")), QStringList({projDir, path("fake bin/wine"), folder + "hcp.exe", named}));
    // The old record must go, or the next wait would be satisfied by the one Compile left.
    ASSERT_TRUE(QFile::remove(path("wine.txt")));
    run("ShowHelpFile1");
    EXPECT_EQ(waitForRecord(path("wine.txt")),
              QStringList({projDir, path("fake bin/wine"), "winhlp32.exe", projDir + "/v2: final.hlp"}));
    EXPECT_TRUE(dialogs.texts("errorMessage").isEmpty());
}

TEST_F(ProjectWindow, AHelpCompilerOrViewerThatWineCannotLoadIsReported)
{
    const QString compilerFailed = "The help compiler " + folder + "hcp.exe could not be started.";
    const QString viewerFailed = "The help viewer winhlp32.exe could not be started for " + path("proj dir/guide.hlp") + ".";
    put(project, "");
    openProject(project);
    // Starts with "rem", not "MZ", so the window has to report it without starting Wine.
    put(folder + "hcp.exe", "rem not a program\r\n");
    makeFakeProgram(path("fake bin/wine"), path("wine.txt"));
    const ScopedPath onPath(path("fake bin").toUtf8());
    run("Compile1");
    EXPECT_EQ(dialogs.texts("errorMessage"), QStringList({compilerFailed})) << "not handed to Wine";
    // The absence of a record proves something only if a wrongly started program has had time to
    // write one.
    QThread::msleep(100);
    EXPECT_FALSE(QFile::exists(path("wine.txt")));

    put(folder + "hcp.exe", "MZ\x90");
    // Now the compiler file passes the first check, and the failure shows only in what Wine says
    // and how it ends.
    makeFakeWine(path("fake bin/wine"), "wine: Bad EXE format for Z:\\x\\hcp.exe.\n", 1);
    run("Compile1");
    // Wine starts successfully here, so the failure is reported later, once it has ended; the test
    // has to wait and not look at once.
    EXPECT_TRUE(waitUntil([&] { return dialogs.texts("errorMessage").size() == 2; }, 5000));
    makeFakeWine(path("fake bin/wine"), "wine: cannot find L\"C:\\\\windows\\\\system32\\\\winhlp32.exe\"\n", 53);
    run("ShowHelpFile1");
    EXPECT_TRUE(waitUntil([&] { return dialogs.texts("errorMessage").size() == 3; }, 5000));
    EXPECT_EQ(dialogs.texts("errorMessage"), QStringList({compilerFailed, compilerFailed, viewerFailed}));
}

TEST_F(ProjectWindow, ShowErrorsShowsTheErrorLogOfTheProgramFolder)
{
    hc->Errors->setPlainText("before");
    run("ShowErrors1");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot open file " + folder + "error.log."}));
    EXPECT_EQ(errors(), "before");

    // A lone CR after the first line is a line end here as well, as in project files.
    put(folder + "error.log", "guide.rtf: warning 4113\rline two\nline three\r\n");
    run("ShowErrors1");
    EXPECT_EQ(errors(), "guide.rtf: warning 4113\nline two\nline three\n");
}

// The built-in compiler builds the saved project beside it, where Show Help File looks; the findings go to the
// error log Show Errors reads, or to the project's ERRORLOG, and into Errors. An error writes no help file.
TEST_F(ProjectWindow, BuildHelpFileBuildsTheSavedProjectAndLogsItsFindings)
{
    // In help topics the "#" footnote holds the topic's ID and the "$" footnote its title, which
    // is why the title read back below is "The One".
    put(path("proj dir/one.rtf"), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
                                  "#{\\footnote one}${\\footnote The One}\\pard Built here.\\par}");
    // The topic file is listed in capitals while the one on disc is in small letters: it must be
    // found all the same. REPORT is the third line, hence "guide.hpj:3" in the warning, which does
    // not stop the build.
    put(project, "[OPTIONS]\r\nTITLE=Built\r\nREPORT=ON\r\n[FILES]\r\nONE.RTF\r\n");
    openProject(project);
    hc->Errors->setPlainText("before");
    run("BuildHelpFile1");
    const QString helpFile = path("proj dir/guide.hlp");
    const QString said = "guide.hpj:3: warning: the option REPORT is not supported yet: it is ignored\n"
                         "Help file written: " + helpFile + "\n";
    EXPECT_EQ(errors(), said);
    // The memo shows LF, the log on disc has CR LF.
    EXPECT_EQ(bytesOf(folder + "error.log"), QString(said).replace("\n", "\r\n").toStdString());
    // Cleared so that the text checked next can come only from the log.
    hc->Errors->clear();
    run("ShowErrors1");
    EXPECT_EQ(errors(), said);
    std::string error;
    const auto built = readHlp(bytesOf(helpFile), error);
    ASSERT_TRUE(built) << error;
    EXPECT_EQ(built->title, "Built");
    ASSERT_EQ(built->topics.size(), 1u);
    EXPECT_EQ(built->topics[0].title, "The One");
    EXPECT_EQ(built->topics[0].text(), "Built here.");

    // An edited text is saved first; a missing topic file is an error, and the help file stays as it was.
    const std::string before = bytesOf(helpFile);
    hc->ProjectFile->setPlainText("[OPTIONS]\nERRORLOG=Build.log\n[FILES]\none.rtf\ngone.rtf\n");
    hc->ProjectFile->document()->setModified(true); // as typing leaves it
    // Answers the question whether to save the edited text, which the build needs because it reads
    // the project from disc.
    dialogs.answer(Answer::Yes);
    run("BuildHelpFile1");
    EXPECT_EQ(bytesOf(project), "[OPTIONS]\r\nERRORLOG=Build.log\r\n[FILES]\r\none.rtf\r\ngone.rtf\r\n");
    // gone.rtf is the fifth line of the new text, after the two option lines, the section heading
    // and one.rtf.
    const QString failed = "guide.hpj:5: error: the topic file gone.rtf is not there\n"
                           "The help file was not written: the project has errors.\n";
    EXPECT_EQ(errors(), failed);
    // A relative ERRORLOG is taken from the project's folder, not the program folder.
    EXPECT_EQ(bytesOf(path("proj dir/Build.log")), QString(failed).replace("\n", "\r\n").toStdString());
    EXPECT_EQ(bytesOf(helpFile), before);
}

// Build Help File writes its log in UTF-8, and Show Errors reads it so: a finding naming a file "café.rtf"
// shows as written. A log hcp.exe wrote in Windows-1252 still reads as before.
TEST_F(ProjectWindow, ShowErrorsReadsTheBuiltInLogAndTheCompilersLogAlike)
{
    put(path("proj dir/one.rtf"), "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n"
                                  "#{\\footnote one}${\\footnote One}\\pard {\\uldb J}{\\v one>f\\'eate}.\\par}");
    // The project file is in Windows-1252, where the byte E9 is the accented letter; in the log
    // the same letter takes two bytes of UTF-8.
    put(project, "[FILES]\r\none.rtf\r\ncaf\xe9.rtf\r\n");
    openProject(project);
    run("BuildHelpFile1");
    const QString failed = QString::fromUtf8("guide.hpj:3: error: the topic file caf\u00e9.rtf is not there\n"
                                             "The help file was not written: the project has errors.\n");
    EXPECT_EQ(errors(), failed);
    EXPECT_EQ(bytesOf(folder + "error.log"), QString(failed).replace("\n", "\r\n").toStdString());
    hc->Errors->clear();
    run("ShowErrors1");
    EXPECT_EQ(errors(), failed);

    put(project, "[FILES]\r\none.rtf\r\n");
    openProject(project);
    run("BuildHelpFile1");
    const QString warned = QString::fromUtf8("one.rtf:2: warning: the window f\u00eate is not defined in the "
                                             "project's [WINDOWS]: the jump opens its topic in the main window\n");
    // Only the beginning is compared; the lines after the warning are not this test's concern.
    EXPECT_EQ(errors().left(warned.size()), warned);
    hc->Errors->clear();
    run("ShowErrors1");
    EXPECT_EQ(errors().left(warned.size()), warned);

    // Here E9 is followed by a full stop, which is not valid UTF-8, so the log has to be read as
    // Windows-1252. There 93 and 94 are the curly quotation marks.
    put(folder + "error.log", "caf\xe9.rtf: warning 4113: \x93quoted\x94\r\n");
    run("ShowErrors1");
    EXPECT_EQ(errors(), QString::fromUtf8("caf\u00e9.rtf: warning 4113: \u201cquoted\u201d\n"));
}

// Needs no window: it reads the template that lies with the built programs, where the other tests
// write their own.
TEST(ShippedTemplate, IsBesideTheExecutables)
{
    QFile file(QString(KAVRIN_BIN_DIR) + "/default.hpj");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\r\n[OPTIONS]\r\n"));
    EXPECT_TRUE(text.contains("\r\n[FILES]\r\n"));
    // Turning LF into CR LF in a text that already has CR LF would give CR CR LF, and this catches
    // it.
    EXPECT_FALSE(text.contains("\r\r")) << "CR LF line ends, as the help compiler's own files have";
}
