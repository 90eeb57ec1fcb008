/*
 * Drives the contents window through its menu actions, mouse and keyboard, and checks the text it
 * builds and the files it writes. The fixture opens the window from the main one, and its helpers
 * write real files in a temporary folder, queue the answer the file dialog will give, then trigger
 * the action. Topics loaded into the tree become "level title=id" lines in the memo, by a click on
 * one topic or by All for the whole tree. The memo is compared as bytes, with CR LF line ends,
 * while caret positions are the editor's own, where a line end counts one. The last test holds the
 * same lines against the output of the kavrinc command.
 */
#include "contents/contents_window.h"
#include "platform/body_editor.h"
#include "platform/qt_text.h"
#include "support/run_kavrinc.h"
#include "support/main_window_fixture.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTextBlock>

#include <csignal>
#include <sys/resource.h>

using namespace kavrin;
using namespace kavrin::test;

namespace {
// Each topic is a line at the margin with its fields indented by one tab below it, and the first
// field is the ID. The third topic has an empty ID and a title with the byte E9, so one set of
// data covers both the line that ends in "=" and a character outside ASCII.
const QByteArray threeTopics = "Getting started\r\n\tstart\r\n\tk\r\n\tgen\r\n\tGetting started\r\n\t\\pard a\r\n"
                               "Menu commands\r\n\tmenu_cmds\r\n\t\r\n\tgen\r\n\tMenu commands\r\n\t\\pard b\r\n"
                               "Caf\xe9 notes\r\n\t\r\n\t\r\n\t\r\n\tx\r\n\t\\pard c\r\n";
// The typed-level cases go back to this before typing. None of them expects 2, so a level left
// unchanged cannot pass for a right one.
constexpr int startLevel = 2;
const QByteArray templateText = ":Base yourhelp.hlp\r\n:Title yourtitle\r\n";
} // namespace

// Holds the contents window in cnt, which belongs to the program: tests reach it through the
// pointer and do not delete it.
class ContentsWindow : public MainWindowTest {
protected:
    // The base class has to go first, as it sets up the main window whose command opens this one.
    // The wait for activation matters to the tests that type or look at the focus, since keyboard
    // focus is given within the active window.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        trigger("ContentsFile1");
        cnt = window->HelpContentF;
        ASSERT_NE(cnt, nullptr);
        QApplication::setActiveWindow(cnt);
        ASSERT_TRUE(QTest::qWaitForWindowActive(cnt));
    }

    // Looks the action up in the contents window; the main window has commands with the same
    // names, such as Open1. A failed assertion here ends this helper and not the test that called
    // it.
    void run(const char* name)
    {
        QAction* a = cnt->action(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    // The answer is queued before the action runs, because the dialog is asked for while trigger()
    // is still running.
    void openTopics(const QByteArray& bytes, const QString& name = "guide.txt")
    {
        writeFile(path(name), bytes);
        dialogs.answerFile(path(name));
        run("Open1");
    }
    void openContents(const QString& name, const QByteArray& bytes)
    {
        writeFile(path(name), bytes);
        dialogs.answerFile(path(name));
        run("Open2");
    }
    // Item rectangles are in viewport coordinates, so the click goes to the viewport. An item
    // under a collapsed parent has no valid rectangle: expand the parent before clicking a field.
    void click(const QModelIndex& index)
    {
        const QRect rect = cnt->CTopics->visualRect(index);
        ASSERT_TRUE(rect.isValid());
        QTest::mouseClick(cnt->CTopics->viewport(), Qt::LeftButton, {}, rect.center());
    }
    QModelIndex topic(int row) const { return cnt->model().index(row, 0); }
    // The memo as the file would hold it.
    QByteArray memo() const { return QByteArray::fromStdString(QtBodyEditor(*cnt->Contents).text().bytes); }
    // Setting the plain text puts the caret at the start and clears the undo history, so a pick
    // made straight afterwards lands in front of this text.
    void setMemo(const QString& text) { cnt->Contents->setPlainText(text); }
    // Counts a line end as one place, where memo() has two bytes for it; the two agree on offsets
    // only up to the first line end.
    int caret() const { return cnt->Contents->textCursor().position(); }

    THelpContentF* cnt = nullptr;
};

// Closing hides the window and does not destroy it: the second command must give the same pointer,
// with the memo, the tree and the first panel as they were left.
TEST_F(ContentsWindow, MadeOnFirstUseAndKeptWithItsContent)
{
    EXPECT_TRUE(cnt->isVisible());
    EXPECT_EQ(cnt->windowTitle(), "Kavrin Contents");
    EXPECT_EQ(cnt->Level->value(), 2);
    EXPECT_EQ(cnt->Level->minimum(), 1);
    EXPECT_EQ(cnt->Level->maximum(), 7);
    EXPECT_EQ(cnt->Level->toolTip(), "Contents Level");
    EXPECT_EQ(cnt->panelText(0), "");
    EXPECT_EQ(cnt->panelText(1), "");
    EXPECT_EQ(cnt->model().rowCount(), 0);
    EXPECT_EQ(cnt->CTopics->editTriggers(), QAbstractItemView::NoEditTriggers);

    openTopics(threeTopics);
    setMemo("kept");
    cnt->close();
    EXPECT_FALSE(cnt->isVisible());
    trigger("ContentsFile1");
    EXPECT_EQ(window->HelpContentF, cnt);
    EXPECT_TRUE(cnt->isVisible());
    EXPECT_EQ(cnt->Contents->toPlainText(), "kept");
    EXPECT_EQ(cnt->model().rowCount(), 3);
    EXPECT_EQ(cnt->panelText(0), "guide.txt");
}

TEST_F(ContentsWindow, PicksWriteLinesAtTheCaretInClickOrderWithTheLevelOfTheMoment)
{
    // Leaves a different filter chosen beforehand, so the check for index 1 below shows that the
    // command sets the filter itself.
    cnt->OpenDialog1.filterIndex = 2;
    openTopics(threeTopics);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].dialog.filter, "Topic Files|*.txt|Content Files|*.cnt|Kavrin Topic Files|*.tpc");
    EXPECT_EQ(dialogs.asked[0].dialog.filterIndex, 1);
    EXPECT_EQ(dialogs.asked[0].dialog.defaultExt, "txt");
    EXPECT_EQ(cnt->panelText(0), "guide.txt");
    EXPECT_EQ(cnt->sourceFileName(), path("guide.txt"));
    EXPECT_EQ(cnt->model().rowCount(), 3);

    setMemo("[]");
    QTextCursor cursor = cnt->Contents->textCursor();
    // Between the two brackets. Each pick leaves the caret behind its line, so the lines follow
    // one another in click order and "]" stays last.
    cursor.setPosition(1);
    cnt->Contents->setTextCursor(cursor);
    click(topic(1));
    cnt->Level->setValue(5);
    click(topic(0));
    // The second click on the same topic changes no selection, yet must write a second line: a
    // pick follows the click and not a change of selection.
    click(topic(0));
    cnt->Level->setValue(1);
    click(topic(2)); // an empty ID ends the line in "="

    // A field node and the empty space below the topics insert nothing.
    cnt->CTopics->expand(topic(0));
    click(cnt->model().index(0, 0, topic(0)));
    const QRect last = cnt->CTopics->visualRect(cnt->model().index(2, 0));
    // The field clicked just before is still selected, so this click finds no topic to write. With
    // a topic selected it would write that topic's line again, as the next test shows.
    QTest::mouseClick(cnt->CTopics->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 40));
    QTest::keyClick(cnt->CTopics, Qt::Key_Down); // moving with the keyboard is no pick

    EXPECT_EQ(memo(), "[2 Menu commands=menu_cmds\r\n5 Getting started=start\r\n5 Getting started=start\r\n"
                      "1 Caf\xe9 notes=\r\n]");
    // A pick writes into the memo without moving the keyboard focus there.
    EXPECT_NE(focused(), cnt->Contents);
    EXPECT_EQ(dialogs.asked.size(), 1u);
}

// A click on the empty area below the topics changes no selection: the selected topic's line goes in again.
TEST_F(ContentsWindow, ClickBelowTheTopicsPicksTheSelectedTopicAgain)
{
    openTopics(threeTopics);
    click(topic(1));
    const QRect last = cnt->CTopics->visualRect(topic(2));
    // The point is 40 pixels under the last topic, so it hits no item.
    QTest::mouseClick(cnt->CTopics->viewport(), Qt::LeftButton, {}, QPoint(last.center().x(), last.bottom() + 40));
    EXPECT_EQ(cnt->CTopics->selectionModel()->selectedIndexes(), QModelIndexList({topic(1)}));
    EXPECT_EQ(memo().toStdString(), "2 Menu commands=menu_cmds\r\n2 Menu commands=menu_cmds\r\n");
}

// The author types a level and leaves the box: a whole number outside 1 to 7 becomes the nearer bound, anything
// else 1; the next pick writes that level.
TEST_F(ContentsWindow, TypedLevelIsHeldToOneToSevenWhenTheBoxIsLeft)
{
    openTopics(threeTopics);
    const struct {
        const char* typed;
        bool byTab; // else by a click on a topic
        const char* shown;
    } cases[] = {
        {"9", false, "7"}, {"9", true, "7"}, {"12", false, "7"}, {"0", false, "1"},
        {"-3", true, "1"}, {"", false, "1"},  {"5", false, "5"},
    };
    for (const auto& c : cases) {
        // Empties the memo so that each case sees just the one line its own click writes.
        setMemo("");
        cnt->Level->setValue(startLevel);
        QTest::mouseClick(cnt->Level->findChild<QLineEdit*>(), Qt::LeftButton);
        ASSERT_EQ(focused(), cnt->Level);
        // Select all and delete leave the box empty, so the case with "" types nothing and tests
        // leaving an empty box.
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focused(), Qt::Key_Delete);
        QTest::keyClicks(focused(), c.typed);
        if (c.byTab)
            QTest::keyClick(focused(), Qt::Key_Tab);
        // Without the Tab, this click is also what takes the focus from the box. The typed text
        // must be corrected before the line is written: "12" has to give "7 Getting
        // started=start", not a line with the old level 2.
        click(topic(0));
        EXPECT_EQ(cnt->Level->text(), c.shown) << c.typed;
        EXPECT_EQ(memo().toStdString(), std::string(c.shown) + " Getting started=start\r\n") << c.typed;
    }
}

TEST_F(ContentsWindow, AllWritesEveryTopicAsOneInsertionWhateverIsSelected)
{
    openTopics(threeTopics);
    cnt->CTopics->expand(topic(1));
    // Makes a field the current item, where a click would write nothing; All must still write the
    // three topics.
    cnt->CTopics->setCurrentIndex(cnt->model().index(2, 0, topic(1)));
    setMemo("before <sel> after");
    QTextCursor cursor = cnt->Contents->textCursor();
    // "before " is 7 characters and "<sel>" is 5, so 7 to 12 selects exactly "<sel>", which the
    // insertion replaces.
    cursor.setPosition(7);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    cnt->Contents->setTextCursor(cursor);
    cnt->Level->setValue(3);

    run("All1");
    const QByteArray lines = "3 Getting started=start\r\n3 Menu commands=menu_cmds\r\n3 Caf\xe9 notes=\r\n";
    EXPECT_EQ(memo(), "before " + lines + " after");
    // The three lines take 24, 26 and 14 places with their line ends counted as one, so the caret
    // is expected at 7 + 64 = 71, right before " after".
    EXPECT_EQ(caret(), 7 + cnt->Contents->toPlainText().mid(7).indexOf(" after"));
    EXPECT_FALSE(cnt->Contents->textCursor().hasSelection());
    cnt->Contents->undo(); // one insertion: one undo brings the selection's text back
    EXPECT_EQ(memo(), "before <sel> after");

    // A level box that holds no whole number reads as level 1.
    setMemo("");
    // Clears the text without leaving the box, so no correction on leaving has run. The level was
    // last set to 3, and All must go by the empty text and write 1.
    cnt->Level->findChild<QLineEdit*>()->setText("");
    run("All1");
    EXPECT_EQ(memo(), "1 Getting started=start\r\n1 Menu commands=menu_cmds\r\n1 Caf\xe9 notes=\r\n");
    EXPECT_TRUE(dialogs.texts("errorBox").isEmpty());

    // The right button opens the tree's popup menu, which holds only "All".
    const QPoint at = cnt->CTopics->visualRect(topic(0)).center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, cnt->CTopics->viewport()->mapToGlobal(at));
    QApplication::sendEvent(cnt->CTopics->viewport(), &menuEvent);
    EXPECT_TRUE(cnt->PopupMenu1->isVisible());
    cnt->PopupMenu1->hide();
    ASSERT_EQ(cnt->PopupMenu1->actions().size(), 1);
    EXPECT_EQ(cnt->PopupMenu1->actions()[0]->text(), "All");
}

TEST_F(ContentsWindow, EmptyTreeInsertsNothing)
{
    // An empty tree is no error: neither All nor a click may change the memo or bring up a
    // message.
    setMemo("text");
    run("All1");
    QTest::mouseClick(cnt->CTopics->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(memo(), "text");
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ContentsWindow, TopicWithoutIdFieldStopsPickAndAllWithNothingInserted)
{
    // "Bare" has no fields at all, which differs from an empty ID field: that one gives a line
    // ending in "=", this one an error.
    openTopics("First\r\n\tfirst\r\nBare\r\nLast\r\n\tlast\r\n");
    setMemo("x");
    // "First" comes before the faulty topic, yet none of its line may reach the memo, so the lines
    // must be complete before the insertion starts.
    run("All1");
    click(topic(1));
    click(topic(0)); // the topics around it still pick
    // One error from All and one from the click on "Bare". The click on "First" then writes its
    // line in front of "x", where the caret still is.
    EXPECT_EQ(dialogs.texts("errorBox"),
              QStringList({"List index out of bounds (0)", "List index out of bounds (0)"}));
    EXPECT_EQ(memo(), "2 First=first\r\nx");
}

TEST_F(ContentsWindow, TopicFileErrors)
{
    openTopics(threeTopics);
    // A file that cannot be opened leaves the tree and the first panel as they were.
    dialogs.answerFile(path("missing.txt"));
    run("Open1");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot open file " + path("missing.txt") + "."}));
    EXPECT_EQ(cnt->model().rowCount(), 3);
    EXPECT_EQ(cnt->panelText(0), "guide.txt");

    // The reader's own failure: the lines before the faulty one are in the tree.
    openTopics("One\r\n\tone\r\n\t\t\tdeep\r\n", "bad.txt");
    // "deep" has three tabs but follows a node at level 1, so it skips a level. Unlike a file that
    // cannot be opened, this one has already replaced the old tree and the panel's name.
    EXPECT_EQ(dialogs.texts("errorBox").last(), "Invalid level (3) for item \"deep\"");
    EXPECT_EQ(cnt->panelText(0), "bad.txt");
    EXPECT_EQ(cnt->model().rowCount(), 1);
}

TEST_F(ContentsWindow, NewAndCloseWithNoFileNamedAskNothing)
{
    setMemo("typed by hand");
    // With no file named, Close leaves even typed text alone, while New replaces it, also without
    // a question.
    run("Close1");
    EXPECT_EQ(memo(), "typed by hand");
    run("New1");
    EXPECT_EQ(memo(), templateText);
    EXPECT_EQ(caret(), 0);
    EXPECT_TRUE(dialogs.asked.empty());

    // Still unnamed: Save asks for a name and writes the two template lines and nothing else.
    dialogs.answerFile(path("new.cnt"));
    run("Save2");
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, "save");
    EXPECT_EQ(dialogs.asked[0].dialog.filter, "Content Files|*.cnt");
    EXPECT_EQ(dialogs.asked[0].dialog.defaultExt, "cnt");
    EXPECT_EQ(readFile(path("new.cnt")), templateText);
}

TEST_F(ContentsWindow, NewAndCloseWithAFileNamedGoOnOnlyOnYes)
{
    const struct {
        const char* command;
        Answer answer;
        bool goesOn;
    } cases[] = {
        {"New1", Answer::Yes, true},   {"New1", Answer::No, false},   {"New1", Answer::Closed, false},
        {"Close1", Answer::Yes, true}, {"Close1", Answer::No, false}, {"Close1", Answer::Closed, false},
    };
    openTopics(threeTopics);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(int(c.answer)));
        openContents("a.cnt", "1 A=a\r\n");
        // Opening the file was itself recorded as a question, as were the earlier rounds; clearing
        // leaves just what this command asks.
        dialogs.asked.clear();
        dialogs.answer(c.answer);
        run(c.command);
        EXPECT_EQ(dialogs.texts("confirm"), QStringList({"Close Content?"}));
        const bool isNew = QString(c.command) == "New1";
        // Refused, the memo keeps the file's text; accepted, New puts in the template and Close
        // empties it. The file itself stays unchanged in each case.
        EXPECT_EQ(memo(), !c.goesOn ? QByteArray("1 A=a\r\n") : isNew ? templateText : QByteArray());
        EXPECT_EQ(cnt->contentsFileName(), c.goesOn ? QString() : path("a.cnt"));
        EXPECT_EQ(cnt->panelText(1), c.goesOn ? "" : "a.cnt");
        EXPECT_EQ(cnt->model().rowCount(), 3); // the tree is never touched
        EXPECT_EQ(readFile(path("a.cnt")), "1 A=a\r\n");
    }
}

TEST_F(ContentsWindow, SaveAsLeavesTheSecondPanelAndSaveThenWritesThere)
{
    openContents("a.cnt", "1 A=a\r\n");
    EXPECT_EQ(dialogs.asked[0].dialog.filterIndex, 2);
    EXPECT_EQ(dialogs.asked[0].dialog.defaultExt, "txt");
    EXPECT_EQ(cnt->panelText(1), "a.cnt");

    dialogs.answerFile(path("b.cnt"));
    run("SaveAs2");
    // The panel names the file last opened, while contentsFileName() is where Save writes; after
    // Save As the two differ.
    EXPECT_EQ(cnt->panelText(1), "a.cnt");
    EXPECT_EQ(cnt->contentsFileName(), path("b.cnt"));
    EXPECT_EQ(readFile(path("b.cnt")), "1 A=a\r\n");

    // The last line has no line end, and Save must not add one.
    setMemo("1 A=a\n2 B=b");
    const auto asked = dialogs.asked.size();
    run("Save2");
    EXPECT_EQ(dialogs.asked.size(), asked);
    EXPECT_EQ(readFile(path("b.cnt")), "1 A=a\r\n2 B=b");
    EXPECT_EQ(readFile(path("a.cnt")), "1 A=a\r\n");

    // After New the panel is empty and Save As keeps it so.
    dialogs.answer(Answer::Yes);
    run("New1");
    dialogs.answerFile(path("c.cnt"));
    run("SaveAs2");
    EXPECT_EQ(cnt->panelText(1), "");
    EXPECT_EQ(readFile(path("c.cnt")), templateText);
}

TEST_F(ContentsWindow, LoneLineEndsComeInAsCrLfAndEveryByteGoesBackOut)
{
    QByteArray bytes = "a\nb\n\nc\rd\r\n";
    // Adds the 253 byte values other than 0, CR and LF. Among them are bytes that code page 1252
    // leaves undefined, such as 81, and the no-break space A0, which Qt's plain text gives back as
    // an ordinary space.
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            bytes += char(b);
    openContents("lf.cnt", bytes);
    EXPECT_EQ(caret(), 0);
    // The first 10 bytes are the line-end samples, whose lone LF and lone CR each become CR LF;
    // the bytes after them must come back unchanged.
    QByteArray expected = "a\r\nb\r\n\r\nc\r\nd\r\n" + bytes.mid(10);
    EXPECT_EQ(memo(), expected);
    run("Save2");
    EXPECT_EQ(readFile(path("lf.cnt")), expected);
}

TEST_F(ContentsWindow, AMebibyteLineComesBackWithWhatWasTyped)
{
    const QByteArray line(1 << 20, 'q');
    openContents("long.cnt", ":Title " + line + "\r\n1 x=y\r\n");
    QTest::keyClick(cnt->Contents, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(cnt->Contents, "!");
    run("Save2");
    // Compared inside EXPECT_TRUE, so a failure does not print two texts of a mebibyte each.
    EXPECT_TRUE(readFile(path("long.cnt")) == ":Title " + line + "\r\n1 x=y\r\n!");
    // The first block stays under 8192 places although the line has over a million characters: the
    // editor holds the line in pieces, and the saved file must show no trace of the joins.
    EXPECT_LT(cnt->Contents->document()->begin().length(), 1 << 13);
}

TEST_F(ContentsWindow, FailedOpenKeepsTheNameSoSaveCannotOverwriteTheFailedFile)
{
    openContents("a.cnt", "1 A=a\r\n");
    dialogs.answerFile(path("gone.cnt"));
    run("Open2");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot open file " + path("gone.cnt") + "."}));
    EXPECT_EQ(cnt->contentsFileName(), path("a.cnt"));
    EXPECT_EQ(cnt->panelText(1), "a.cnt");
    EXPECT_EQ(memo(), "1 A=a\r\n");
    // Had the failed open taken over the name, this Save would create gone.cnt with the text of
    // a.cnt.
    run("Save2");
    EXPECT_FALSE(QFile::exists(path("gone.cnt")));
}

TEST_F(ContentsWindow, FailedWritesKeepTheOldFile)
{
    openContents("a.cnt", "1 A=a\r\n");
    dialogs.answerFile(path("no/such/folder.cnt"));
    run("SaveAs2");
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot create file " + path("no/such/folder.cnt") + "."}));

    // A file-size limit makes the write fail part way, for real.
    dialogs.answerFile(path("a.cnt"));
    // Names a.cnt again, so the Save below has an existing file to lose.
    run("SaveAs2");
    // Each line is 15 bytes once its end is CR LF, 150000 in all, well over the limit of 65536 set
    // below.
    setMemo(QString("1 Topic=topic\n").repeated(10000));
    // By default this signal ends the process when a write passes the limit; ignored, the write
    // returns an error that the program can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit small = old;
    // Lowers just the soft limit. The hard one stays, so the process may raise the soft limit back
    // without privileges.
    small.rlim_cur = 64 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    run("Save2");
    // The limit covers the whole process, so it is lifted before the checks and later tests write
    // anything.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(dialogs.texts("errorBox").last(), "Cannot create file " + path("a.cnt") + ".");
    EXPECT_EQ(readFile(path("a.cnt")), "1 A=a\r\n");
    // No half-written or temporary file may be left beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"a.cnt"}));
}

TEST_F(ContentsWindow, TextTheCodePageCannotHoldIsNotWritten)
{
    // The Greek alpha has no place in code page 1252.
    setMemo(QString::fromUtf8("1 \xce\xb1=alpha"));
    run("SaveAs2");
    EXPECT_EQ(dialogs.texts("message"),
              QStringList({QString::fromUtf8("The contents text holds characters that a contents file cannot carry: "
                                             "\xce\xb1. The file was not written.")}));
    EXPECT_EQ(cnt->contentsFileName(), "");
    // The text is checked before a name is asked for, so no save dialog appears and the contents
    // file stays unnamed.
    EXPECT_EQ(dialogs.texts("save").size(), 0);
}

TEST_F(ContentsWindow, HelpJumpsToTheContentsTopicAndExitDoesNothing)
{
    QTest::keyClick(cnt->Contents, Qt::Key_F1);
    // The order counts: the help file is opened at its contents first, and then jumps to the
    // topic.
    EXPECT_EQ(help.requests, QStringList({"contents " + window->programFolder() + "Kavrin.hlp",
                                          "jump " + window->programFolder() + "Kavrin.hlp ContentFile"}));
    run("Exit1");
    EXPECT_TRUE(cnt->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(ContentsWindow, KavrincPrintsWhatAllWrites)
{
    openTopics(threeTopics);
    cnt->Level->setValue(4);
    // No contents file is named yet, so New asks nothing. It leaves the caret at 0, and the caret
    // must move to the end for the topic lines to follow the template, as the command prints them.
    run("New1");
    QTextCursor end = cnt->Contents->textCursor();
    end.movePosition(QTextCursor::End);
    cnt->Contents->setTextCursor(end);
    run("All1");

    const Outcome printed = kavrinc({"cnt", path("guide.txt"), "--level", "4", "--template"});
    EXPECT_EQ(printed.exitCode, 0) << printed.err;
    EXPECT_EQ(QByteArray::fromStdString(printed.out), memo());
    EXPECT_EQ(printed.err, "");

    // Without options the command uses level 2, the window's own starting level, and leaves the
    // template out.
    const Outcome plain = kavrinc({"cnt", path("guide.txt")});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out, "2 Getting started=start\r\n2 Menu commands=menu_cmds\r\n2 Caf\xe9 notes=\r\n");
}
