// Work changed since it was last opened or saved is asked about before Open replaces it or the program
// ends: the topic tree in the main window, the texts of the project and contents windows.
#include "contents/contents_window.h"
#include "project/hc31_window.h"
#include "support/main_window_fixture.h"
#include "topics/topic_commands.h"

#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

using namespace kavrin;
using namespace kavrin::test;

namespace {
// The bytes guide.txt starts with; a test compares the file with them to tell whether anything was
// saved.
const QByteArray twoTopics = "Alpha\r\n\tAlpha\r\n\t\r\n\tgen\r\n\tAlpha\r\n\t\\pard a\r\n"
                             "Beta\r\n\tBeta\r\n\t\r\n\tgen\r\n\tBeta\r\n\t\\pard b\r\n";
const QByteArray otherTopic = "Gamma\r\n\tGamma\r\n\t\r\n\tgen\r\n\tGamma\r\n\t\\pard c\r\n";
} // namespace

// Each test makes unsaved work, leaves by some way and checks which questions came and what is in
// the file. Answers are handed to the dialogs beforehand, since a question comes up in the middle
// of the command that asks it.
class UnsavedTopics : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writeFile(path("guide.txt"), twoTopics);
        writeFile(path("other.txt"), otherTopic);
    }
    // Starts with a new window, needed once a case has closed the last one. The new window is
    // built before the old one is destroyed, and destroying a widget sends no close event, so
    // unsaved work in the old one doesn't bring up its question.
    void restart()
    {
        window = std::make_unique<TKavrinF>(Services{dialogs, help, nullptr, buildFolders(configDir)});
        window->show();
        // The keys and focus changes of the tests need the window to be the active one.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        dialogs.asked.clear();
    }
    void open(const QString& file)
    {
        dialogs.answerFile(file);
        trigger("Open1");
    }
    // Forgets the open dialog, so later checks count just what comes after it.
    void openGuide()
    {
        open(path("guide.txt"));
        dialogs.asked.clear();
    }
    void selectTopic(int row)
    {
        window->topicCommands().selectNode(window->tree().root().children.at(std::size_t(row)).get());
    }
    int topicCount() const { return int(window->tree().topCount()); }
    // Covers the questions about saving alone; the one the Close command asks is of the kind
    // "confirm" and isn't counted here.
    QStringList questions() const { return dialogs.texts("yesNoCancel"); }
};

TEST_F(UnsavedTopics, EveryChangeOfTheTreeIsAskedAboutWhenTheWindowCloses)
{
    writeFile(path("more.csv"), "Delta,k,body\r\n");
    // The flag tells whether the change counts as unsaved work. Looking around, text typed but not
    // committed and a Close answered No leave the tree as opened, so the window must end without a
    // question.
    const struct {
        const char* name;
        std::function<void()> change;
        bool changed;
    } cases[] = {
        {"Append (F3)", [&] { QTest::keyClick(window->Editor, Qt::Key_F3); }, true},
        {"Insert (Shift+F3)",
         [&] {
             selectTopic(1);
             QTest::keyClick(window->Editor, Qt::Key_F3, Qt::ShiftModifier);
         },
         true},
        {"Delete (Ctrl+F3)",
         [&] {
             selectTopic(0);
             QTest::keyClick(window->Editor, Qt::Key_F3, Qt::ControlModifier);
         },
         true},
        {"title typed and committed with Enter",
         [&] {
             selectTopic(0);
             window->TopicTitle->setFocus();
             QTest::keyClicks(window->TopicTitle, "Renamed");
             QTest::keyClick(window->TopicTitle, Qt::Key_Return);
         },
         true},
        {"body committed with F4",
         [&] {
             selectTopic(1);
             window->Editor->setFocus();
             QTest::keyClicks(window->Editor, "more");
             QTest::keyClick(window->Editor, Qt::Key_F4);
         },
         true},
        {"renamed in place (F2)",
         [&] {
             selectTopic(0);
             window->Topics->setFocus();
             QTest::keyClick(window->Topics, Qt::Key_F2);
             auto* editor = qobject_cast<QLineEdit*>(focused());
             // This ends the lambda, not the test; without a rename the checks on closing then
             // fail as well.
             ASSERT_NE(editor, nullptr);
             editor->selectAll();
             QTest::keyClicks(editor, "Moved");
             QTest::keyClick(editor, Qt::Key_Return);
             QCoreApplication::processEvents();
         },
         true},
        {"dragged before another topic",
         [&] {
             // Beta dropped on Alpha's label goes before it, a change of order alone.
             selectTopic(1);
             const QRect first = window->Topics->labelRect(window->model().index(0, 0));
             window->topicCommands().TopicsDragDrop(window->Topics, first.center());
         },
         true},
        {"CSV imported",
         [&] {
             dialogs.answerFile(path("more.csv"));
             trigger("ImportCSV1");
         },
         true},
        {"selected, expanded and looked at",
         [&] {
             selectTopic(0);
             window->Topics->expand(window->model().index(0, 0));
             window->Topics->setFocus();
             QTest::keyClick(window->Topics, Qt::Key_Down);
         },
         false},
        {"body typed but not committed", [&] { QTest::keyClicks(window->Editor, "draft"); }, false},
        {"Close answered No",
         [&] {
             // This answers Close's own question. The topics stay, and as they are unchanged there
             // is nothing to ask later.
             dialogs.answer(Answer::No);
             trigger("Close1");
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A case without a change ends with its window closed, so the next one needs another.
        restart();
        openGuide();
        c.change();
        dialogs.asked.clear();
        // Cancel is handed over just where a question is due, so it isn't left waiting in the
        // other cases.
        if (c.changed)
            dialogs.answer(Answer::Cancel);
        // close() returns false when the window refuses. Cancel must keep it open and leave the
        // file as it was.
        EXPECT_EQ(window->close(), !c.changed);
        EXPECT_EQ(questions(), c.changed ? QStringList{"Save changes to guide.txt?"} : QStringList{});
        EXPECT_EQ(window->isVisible(), c.changed);
        EXPECT_EQ(readFile(path("guide.txt")), twoTopics);
        EXPECT_EQ(dialogs.unanswered, 0);
    }
}

TEST_F(UnsavedTopics, EachWayOutTakesTheAnswer)
{
    // An appended topic that was never filled in is written with the title "name", "gen" in its
    // third field and "\pard" as its body; its other fields are empty but keep their lines.
    const QByteArray saved = twoTopics + "name\r\n\t\r\n\t\r\n\tgen\r\n\t\r\n\t\\pard\r\n"; // the appended topic
    // leave turns three different outcomes into one: whether the way out was taken. It is told
    // beforehand whether it goes on, since Open needs a file to choose only in that case.
    const struct {
        const char* way;
        std::function<bool(bool)> leave; // given whether it goes on; true when the window ended
    } ways[] = {
        {"close button", [&](bool) { return window->close(); }},
        {"File > Exit",
         [&](bool) {
             // The command gives no result, so whether the window is still visible tells the
             // outcome.
             trigger("Exit1");
             return !window->isVisible();
         }},
        {"File > Open",
         [&](bool goesOn) {
             if (goesOn)
                 dialogs.answerFile(path("other.txt"));
             trigger("Open1");
             // Open leaves the window standing; that it went through shows in the name of the file
             // now open.
             return window->topicCommands().topicFileName() == path("other.txt");
         }},
    };
    // Three ways and four answers make twelve runs, each from a fresh window and file.
    for (const auto& way : ways)
        for (const Answer answer : {Answer::Yes, Answer::No, Answer::Cancel, Answer::Closed}) {
            SCOPED_TRACE(std::string(way.way) + ", answer " + std::to_string(int(answer)));
            // A run answered Yes has saved the appended topic into guide.txt, so the file is put
            // back first.
            writeFile(path("guide.txt"), twoTopics);
            restart();
            openGuide();
            QTest::keyClick(window->Editor, Qt::Key_F3);
            dialogs.answer(answer);
            // A question closed without an answer counts as Cancel: nothing is saved and nothing
            // is left.
            const bool goesOn = answer == Answer::Yes || answer == Answer::No;
            EXPECT_EQ(way.leave(goesOn), goesOn);
            EXPECT_EQ(questions(), QStringList{"Save changes to guide.txt?"});
            EXPECT_EQ(readFile(path("guide.txt")), answer == Answer::Yes ? saved : twoTopics);
            if (!goesOn) {
                EXPECT_TRUE(window->isVisible());
                // The two topics opened and the one appended are all still there.
                EXPECT_EQ(topicCount(), 3);
                // openGuide has emptied the list, so an entry here could come only from the Open
                // under test: the question must come before the choice of a file.
                EXPECT_EQ(dialogs.texts("open").size(), 0) << "cancelled before the open dialog";
            }
            EXPECT_EQ(dialogs.unanswered, 0);
        }
}

// No file has been opened, so Yes has no name to save under and leads to the save dialog.
// Cancelling that must stop the closing too, or the topic would be lost after the author asked to
// keep it.
TEST_F(UnsavedTopics, AnUnnamedTreeIsUntitledAndItsSaveAsksForAName)
{
    QTest::keyClick(window->Editor, Qt::Key_F3);
    // The save dialog cancelled: nothing was saved, the window stays.
    dialogs.answer(Answer::Yes);
    dialogs.cancelFile();
    EXPECT_FALSE(window->close());
    EXPECT_EQ(questions(), QStringList{"Save changes to Untitled?"});
    EXPECT_EQ(dialogs.asked.back().kind, "save");
    EXPECT_TRUE(window->isVisible());

    // A name given: saved there, and the window ends.
    dialogs.answer(Answer::Yes);
    // The second try asks again, because the first one saved nothing.
    dialogs.answerFile(path("new.txt"));
    EXPECT_TRUE(window->close());
    EXPECT_EQ(readFile(path("new.txt")), "name\r\n\t\r\n\t\r\n\tgen\r\n\t\r\n\t\\pard\r\n");
}

TEST_F(UnsavedTopics, AFailedSaveKeepsTheWindowOpen)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("gone"));
    writeFile(path("gone/guide.txt"), twoTopics);
    open(path("gone/guide.txt"));
    QTest::keyClick(window->Editor, Qt::Key_F3);
    // The folder goes after the file was opened, so the tree still has its name but Save can't
    // create the file there.
    ASSERT_TRUE(QDir(path("gone")).removeRecursively());
    dialogs.asked.clear();
    dialogs.answer(Answer::Yes);
    trigger("Exit1");
    EXPECT_TRUE(window->isVisible());
    // The failure is shown and the exit given up, with the appended topic still in the tree.
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList{"Cannot create file " + path("gone/guide.txt") + "."});
    EXPECT_EQ(topicCount(), 3);
    // Asked again at the next try, and No lets the program end.
    dialogs.answer(Answer::No);
    EXPECT_TRUE(window->close());
    // One question from the failed exit and one from this close; a failed save must not mark the
    // tree as saved.
    EXPECT_EQ(questions().size(), 2);
}

TEST_F(UnsavedTopics, OpenSaveAndCloseLeaveNothingToAskAbout)
{
    // Each entry runs after a topic was appended and has to leave the tree with nothing unsaved,
    // by writing it, by replacing it or by clearing it.
    const struct {
        const char* name;
        std::function<void()> after; // run after a change
    } cases[] = {
        {"saved", [&] { trigger("Save1"); }},
        {"saved as", [&] {
             dialogs.answerFile(path("copy.txt"));
             trigger("SaveAs1");
         }},
        {"another file opened, No", [&] {
             dialogs.answer(Answer::No);
             open(path("other.txt"));
         }},
        {"closed, Yes", [&] {
             dialogs.answer(Answer::Yes);
             trigger("Close1");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(path("guide.txt"), twoTopics);
        restart();
        openGuide();
        QTest::keyClick(window->Editor, Qt::Key_F3);
        c.after();
        // Opening another file has asked its own question by now, so closing must add none to this
        // number instead of the number being zero.
        const auto asked = questions().size();
        EXPECT_TRUE(window->close());
        EXPECT_EQ(questions().size(), asked) << "nothing more is asked";
        EXPECT_EQ(dialogs.unanswered, 0);
    }
    // Close keeps its own question and asks no other.
    restart();
    // Close on a changed tree asks whether to clear all topics and leaves out the question about
    // saving; two questions for one command would be one too many.
    openGuide();
    QTest::keyClick(window->Editor, Qt::Key_F3);
    dialogs.answer(Answer::Yes);
    trigger("Close1");
    EXPECT_EQ(dialogs.texts("confirm"), QStringList{"Clear All Topics?"});
    EXPECT_EQ(questions(), QStringList{});
}

// ---- The project and contents windows ----

namespace {
// Holds what differs between the two text windows, so that one set of tests runs on both. The
// names are those of actions and windows, looked up at run time.
struct TextWindow {
    const char* name;      // its objectName, the window its questions are shown over
    const char* show;      // the main window's command that shows it
    const char* openText;  // its Open of the text
    const char* newText;   // its New
    const char* extension; // of its files
    // A function rather than a pointer, because the tests replace the main window and the text
    // window has to be found again in the new one.
    std::function<QMainWindow*(TKavrinF&)> window;
    // Casts to the window's own class, so it may be given just the window that the function above
    // returned for the same entry.
    std::function<QPlainTextEdit*(QMainWindow*)> memo;
};

// The list is built at the first call. Tests are registered while the program's globals are still
// being set up, and this way the list is ready whenever it is asked for.
const std::vector<TextWindow>& textWindows()
{
    static const std::vector<TextWindow> all = {
        {"HC31F", "HC31Compiler1", "OpenProject1", "NewProject1", "hpj",
         [](TKavrinF& w) -> QMainWindow* { return &w.projectWindow(); },
         [](QMainWindow* w) { return static_cast<THC31F*>(w)->ProjectFile; }},
        {"HelpContentF", "ContentsFile1", "Open2", "New1", "cnt",
         [](TKavrinF& w) -> QMainWindow* { return w.HelpContentF; },
         [](QMainWindow* w) { return static_cast<THelpContentF*>(w)->Contents; }},
    };
    return all;
}
} // namespace

// Runs each test once for each text window. showIt() has to come first, since the helpers below
// use the window and editor it finds; after restart() it must be called again, as the pointers
// belong to the old main window.
class UnsavedText : public UnsavedTopics, public testing::WithParamInterface<TextWindow> {
protected:
    void showIt()
    {
        trigger(GetParam().show);
        other = GetParam().window(*window);
        ASSERT_NE(other, nullptr);
        memo = GetParam().memo(other);
    }
    // Looks for the action in the text window, not in the main one, where the same name might
    // stand for another command.
    void run(const char* name)
    {
        auto* a = other->findChild<QAction*>(name);
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }
    // Gives file("first") the extension of the window under test: first.hpj or first.cnt.
    QString file(const char* bare) const { return path(QString(bare) + "." + GetParam().extension); }
    void openText(const QString& name)
    {
        dialogs.answerFile(name);
        run(GetParam().openText);
    }
    void type(const char* text)
    {
        // The cursor goes to the end first, so "typed" after "one" and a line end makes
        // "one\ntyped".
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClicks(memo, text);
    }
    // Tells over which window each question about saving was shown, so a question asked for the
    // right text but over the wrong window is noticed.
    QStringList questionWindows() const
    {
        QStringList out;
        for (const Question& q : dialogs.asked)
            if (q.kind == "yesNoCancel")
                out << q.window;
        return out;
    }

    // Both stay null until showIt() sets them, and neither is owned here.
    QMainWindow* other = nullptr;
    QPlainTextEdit* memo = nullptr;
};

TEST_P(UnsavedText, OpenOverChangedTextTakesTheAnswer)
{
    for (const Answer answer : {Answer::Yes, Answer::No, Answer::Cancel}) {
        SCOPED_TRACE(int(answer));
        writeFile(file("first"), "one\r\n");
        writeFile(file("second"), "two\r\n");
        // The restart comes before showIt(), so the pointers it takes are those of the new window.
        restart();
        showIt();
        openText(file("first"));
        type("typed");
        dialogs.asked.clear();
        dialogs.answer(answer);
        // After Cancel no open dialog comes up, so a file is set for the other two answers alone.
        if (answer != Answer::Cancel)
            dialogs.answerFile(file("second"));
        run(GetParam().openText);
        EXPECT_EQ(questions(), QStringList{QString("Save changes to first.") + GetParam().extension + "?"});
        EXPECT_EQ(questionWindows(), QStringList{GetParam().name});
        // The editor holds "\n" and the file "\r\n": the same text is "one\ntyped" in one and
        // "one\r\ntyped" in the other.
        EXPECT_EQ(readFile(file("first")), answer == Answer::Yes ? "one\r\ntyped" : "one\r\n");
        // Cancel keeps the typed text; Yes and No both go on to the second file, and differ just
        // in what the first one holds afterwards.
        EXPECT_EQ(memo->toPlainText(), answer == Answer::Cancel ? "one\ntyped" : "two\n");
        EXPECT_EQ(dialogs.texts("open").size(), answer == Answer::Cancel ? 0 : 1);
        EXPECT_EQ(dialogs.unanswered, 0);
    }
}

TEST_P(UnsavedText, OpenNewAndSaveLeaveNothingToAskAbout)
{
    writeFile(file("first"), "one\r\n");
    showIt();
    openText(file("first"));
    // The QString makes this a comparison of the texts; two const char pointers would be compared
    // by address.
    run(GetParam().openText == QString("Open2") ? "Save2" : "SaveProject1"); // an unchanged text saved
    type("typed");
    run(GetParam().openText == QString("Open2") ? "Save2" : "SaveProject1");
    EXPECT_EQ(readFile(file("first")), "one\r\ntyped");
    // Opening over a text just saved must ask nothing, even when it is the same file.
    openText(file("first"));
    EXPECT_EQ(questions(), QStringList{});
    EXPECT_EQ(memo->toPlainText(), "one\ntyped");

    // New: the template is nothing to save either.
    const bool contents = GetParam().openText == QString("Open2");
    // The contents window asks a question of its own on Close, so an answer has to wait for it;
    // the project window's gets none.
    if (contents)
        dialogs.answer(Answer::Yes); // the contents window's own Close question
    run(contents ? "Close1" : "CloseProject1");
    // New fills in a text the author hasn't typed, so opening a file over it must go through
    // without a question.
    run(GetParam().newText);
    dialogs.answerFile(file("first"));
    run(GetParam().openText);
    EXPECT_EQ(questions(), QStringList{});
    EXPECT_EQ(memo->toPlainText(), "one\ntyped");
}

// Closing a text window just hides it and keeps its text, so nothing is lost and nothing asked.
// The question is put off until the main window closes.
TEST_P(UnsavedText, HidingNeverAsksButTheProgramsEndDoes)
{
    showIt();
    type("typed");
    other->close();
    EXPECT_FALSE(other->isVisible());
    EXPECT_EQ(dialogs.asked.size(), 0u);

    // At the end the hidden window comes back with its text, and is asked over.
    dialogs.answer(Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(questions(), QStringList{"Save changes to Untitled?"});
    EXPECT_EQ(questionWindows(), QStringList{GetParam().name});
    // The window was hidden, so it has to be shown again for the author to see which text is
    // meant.
    EXPECT_TRUE(other->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(memo->toPlainText(), "typed");

    // Yes with its save dialog cancelled still stops; No ends the program.
    dialogs.answer(Answer::Yes);
    // The text has no file yet, so Yes asks for a name. With that cancelled nothing is saved, and
    // the program must not end.
    dialogs.cancelFile();
    EXPECT_FALSE(window->close());
    dialogs.answer(Answer::No);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(dialogs.unanswered, 0);
}

// Names each run after its window, so a failure reads as HC31F or HelpContentF instead of a
// number. These names may hold letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Windows, UnsavedText, testing::ValuesIn(textWindows()),
                         [](const testing::TestParamInfo<TextWindow>& info) { return std::string(info.param.name); });

TEST_F(UnsavedTopics, TheTreeIsAskedAboutFirstAndEachWindowOnce)
{
    // Leaves unsaved work in the tree, the project text and the contents text, one after the
    // other.
    QTest::keyClick(window->Editor, Qt::Key_F3);
    trigger("HC31Compiler1");
    QTest::keyClicks(window->projectWindow().ProjectFile, "p");
    trigger("ContentsFile1");
    QTest::keyClicks(window->HelpContentF->Contents, "c");
    // One No for each of the three; a text asked about twice would find no answer left.
    for (int i = 0; i < 3; ++i)
        dialogs.answer(Answer::No);
    trigger("Exit1");
    EXPECT_FALSE(window->isVisible());
    // Takes in each dialog of whatever kind, so an extra one would show in the list as well as one
    // out of order. The first entry, for the tree, has an empty window name.
    QStringList windows;
    for (const Question& q : dialogs.asked)
        windows << q.window;
    EXPECT_EQ(windows, QStringList({"", "HC31F", "HelpContentF"}));
    EXPECT_EQ(questions().size(), 3);
}
