// Topic > Undo and Redo of the topic tree through the window: each edit one step, back to the bytes of the
// file opened, the keys taken only in the tree, the items' state and the question about unsaved work.
#include "support/main_window_fixture.h"
#include "topics/topic_commands.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

using namespace kavrin;
using namespace kavrin::test;

namespace {
// Each topic is a title line and five fields, each after a tab: ID, keywords, a third field,
// heading and body. Alpha alone has a keyword and Gamma's third field is empty, so a field lost or
// filled in by undo shows in the saved bytes.
const QByteArray threeTopics = "Alpha\r\n\tAlpha\r\n\tfirst\r\n\tgen\r\n\tAlpha\r\n\t\\pard a\r\n"
                               "Beta\r\n\tBeta\r\n\t\r\n\tgen\r\n\tBeta\r\n\t\\pard b\r\n"
                               "Gamma\r\n\tGamma\r\n\t\r\n\t\r\n\tGamma\r\n\t\\pard c\r\n";

// Edits the tree through the window as a user does and judges the result by the bytes Save writes,
// so a node, a field or an order that undo fails to restore shows up as a difference from
// threeTopics.
class TreeUndoWindow : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        writeFile(path("guide.txt"), threeTopics);
        open();
    }
    // Brings the window back to the three topics with no steps. The answers are set before the
    // command, as the dialogs come up while it runs, and the list of questions is emptied so that
    // a test sees its own.
    void open()
    {
        // Open asks first when there is unsaved work; No lets it go on without writing over the
        // file.
        if (window->topicCommands().unsaved())
            dialogs.answer(Answer::No);
        dialogs.answerFile(path("guide.txt"));
        trigger("Open1");
        dialogs.asked.clear();
    }
    // The tree as Save writes it.
    QByteArray saved()
    {
        // This writes over guide.txt and makes the present tree the saved one, so a test that
        // needs the first bytes again has to write them itself.
        trigger("Save1");
        return readFile(path("guide.txt"));
    }
    // Finds the node by its present row, so after an edit the same number may give another topic.
    // A row out of range throws.
    Node& topic(int row) const { return *window->tree().root().children.at(std::size_t(row)); }
    void selectTopic(int row) { window->topicCommands().selectNode(&topic(row)); }
    // A marker stands for no selection, so a comparison fails with a readable text instead of
    // reading through a null pointer.
    QString selectedText() const
    {
        const Node* node = window->topicCommands().selectedNode();
        return node ? QString::fromStdString(node->text.str()) : QString("<none>");
    }
    // The focus is set first because these keys undo the tree only while the tree has it.
    void treeKey(Qt::Key key)
    {
        window->Topics->setFocus();
        QTest::keyClick(window->Topics, key, Qt::ControlModifier);
    }
    void undoKey() { treeKey(Qt::Key_Z); }
    void redoKey() { treeKey(Qt::Key_Y); }
    bool canUndo() const { return window->action("Undo1")->isEnabled(); }
    bool canRedo() const { return window->action("Redo1")->isEnabled(); }
    // Calls the drop handler directly with a point on the target's label; no mouse is moved. The
    // topic dragged is the selected one, and it lands just before the target.
    void dragOnto(int selectedRow, int targetRow)
    {
        selectTopic(selectedRow);
        const QRect target = window->Topics->labelRect(window->model().index(targetRow, 0));
        window->topicCommands().TopicsDragDrop(window->Topics, target.center());
    }
    // Leaves the label editor open with the text typed but not committed. F2 gives the editor the
    // focus, which is how it is found; null means that no line edit opened. It returns null
    // instead of asserting, because ASSERT macros need a function returning void.
    QLineEdit* renameSelected(const QString& text)
    {
        window->Topics->setFocus();
        QTest::keyClick(window->Topics, Qt::Key_F2);
        auto* editor = qobject_cast<QLineEdit*>(focused());
        if (!editor)
            return nullptr;
        // Typing then replaces the old label instead of adding to it.
        editor->selectAll();
        QTest::keyClicks(editor, text);
        return editor;
    }
    // Return commits the name, and processing the events lets work still queued for the editor
    // finish before the caller goes on. A failed assertion here leaves this function, not the
    // test.
    void rename(const QString& text)
    {
        QLineEdit* editor = renameSelected(text);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
};
} // namespace

TEST_F(TreeUndoWindow, EachEditIsOneStepBackToTheFileAndForwardToTheEdit)
{
    writeFile(path("more.csv"), "Delta,delta,body d\r\nEpsilon,eps,body e\r\n");
    // Delta comes before the short line, so the import has already changed the tree when it stops,
    // and that part has to be undone as one step.
    writeFile(path("short.csv"), "Delta,delta,body d\r\nEpsilon\r\nZeta,zeta,body z\r\n"); // stops at its 2nd line
    writeFile(path("one.txt"), "Eta\r\neta\r\nbody\r\n");
    writeFile(path("two.txt"), "Theta\r\ntheta\r\nbody\r\n");
    // After undoing an append there is nothing left at the new topic's place, so Gamma, the last
    // one, is selected. After undoing an insert before Beta, Beta stands at that place again.
    const struct {
        const char* name;
        std::function<void()> edit;
        QString selectedAfterUndo; // the node the step touched, or the one at its place
    } cases[] = {
        {"Append (F3)", [&] { QTest::keyClick(window->Editor, Qt::Key_F3); }, "Gamma"},
        {"Insert (Shift+F3)",
         [&] {
             selectTopic(1);
             QTest::keyClick(window->Editor, Qt::Key_F3, Qt::ShiftModifier);
         },
         "Beta"},
        {"Delete (Ctrl+F3) of a topic with its fields",
         [&] {
             selectTopic(0);
             QTest::keyClick(window->Editor, Qt::Key_F3, Qt::ControlModifier);
         },
         "Alpha"},
        {"Delete of the last topic",
         [&] {
             selectTopic(2);
             QTest::keyClick(window->Editor, Qt::Key_F3, Qt::ControlModifier);
         },
         "Gamma"},
        {"dragged up", [&] { dragOnto(2, 0); }, "Gamma"},
        {"dragged down",
         [&] {
             // Alpha dropped on Gamma gives Beta, Alpha, Gamma: taking Alpha out moves the target
             // up a row, so Alpha ends at row 1, not 2.
             dragOnto(0, 2);
             EXPECT_EQ(QString::fromStdString(topic(1).text.str()), "Alpha") << "just before the target";
         },
         "Alpha"},
        {"renamed in place (F2)",
         [&] {
             selectTopic(1);
             rename("Renamed");
         },
         "Beta"},
        {"a field renamed in place",
         [&] {
             window->topicCommands().selectNode(&topic(0).child(KeywordsField));
             rename("renamed");
         },
         "first"},
        {"body committed with F4",
         [&] {
             selectTopic(1);
             window->Editor->setFocus();
             QTest::keyClicks(window->Editor, "more ");
             QTest::keyClick(window->Editor, Qt::Key_F4);
         },
         "Beta"},
        {"title committed with Enter, which sets the ID too",
         [&] {
             selectTopic(2);
             // With the ID empty, committing the title fills it in as well. One undo must then
             // bring back both the old title and the old ID.
             window->TopicID->clear();
             window->TopicTitle->setFocus();
             window->TopicTitle->selectAll();
             QTest::keyClicks(window->TopicTitle, "New Title");
             QTest::keyClick(window->TopicTitle, Qt::Key_Return);
         },
         "Gamma"},
        {"CSV imported",
         [&] {
             dialogs.answerFile(path("more.csv"));
             trigger("ImportCSV1");
         },
         "Gamma"},
        {"CSV import stopped by a short line",
         [&] {
             dialogs.answerFile(path("short.csv"));
             trigger("ImportCSV1");
         },
         "Gamma"},
        {"two text files imported",
         [&] {
             dialogs.answerFiles({path("one.txt"), path("two.txt")});
             trigger("ImportTXT1");
         },
         "Gamma"},
        {"texts of fields of two topics set at once",
         [&] {
             // Two nodes in different topics change and the third keeps its text. All of it is one
             // step, and undoing selects Alpha, the topic of the first node in the list.
             window->topicCommands().treeUndo().setTexts({{&topic(0).child(BodyField), "\\pard x"},
                                                          {&topic(2).child(KeywordsField), "k"},
                                                          {&topic(2), "Gamma"}}); // this one stays
         },
         "Alpha"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The case before left its edit in the file, so the bytes are written anew before Open
        // reads them.
        writeFile(path("guide.txt"), threeTopics);
        open();
        c.edit();
        dialogs.asked.clear();
        // Saving between the edit, the undo and the redo also shows that Save keeps the steps.
        const QByteArray edited = saved();
        EXPECT_NE(edited, threeTopics) << "the edit changed the tree";

        undoKey();
        EXPECT_EQ(selectedText(), c.selectedAfterUndo);
        // An edit recorded as two steps would leave Undo enabled here.
        EXPECT_FALSE(canUndo()) << "one step";
        EXPECT_EQ(saved(), threeTopics);

        redoKey();
        EXPECT_FALSE(canRedo());
        EXPECT_EQ(saved(), edited);
        EXPECT_EQ(dialogs.unanswered, 0);
    }
}

// Five steps: append, commit of the title, move, delete and insert. The order goes from Alpha,
// Beta, Gamma, Delta to Delta, Alpha, Beta, Gamma, then Delta, Alpha, Gamma, and at last the new
// topic stands between Delta and Alpha.
TEST_F(TreeUndoWindow, StepsUndoneInTurnKeepTheirPlaces)
{
    // Each step's places are those the step before it left: a topic appended and committed, moved to the
    // top, another deleted, a third inserted before it.
    QTest::keyClick(window->Editor, Qt::Key_F3);
    QTest::keyClicks(window->TopicTitle, "Delta");
    QTest::keyClick(window->TopicTitle, Qt::Key_Return);
    dragOnto(3, 0);
    // Row 2 is Beta, since Delta now stands at the top.
    selectTopic(2);
    QTest::keyClick(window->Editor, Qt::Key_F3, Qt::ControlModifier);
    selectTopic(1);
    QTest::keyClick(window->Editor, Qt::Key_F3, Qt::ShiftModifier);
    const QByteArray edited = saved();
    ASSERT_EQ(window->tree().topCount(), 4u);
    EXPECT_EQ(QString::fromStdString(topic(0).text.str()), "Delta");

    // Undoing from the last step back puts each one on the very tree it was made on; out of turn,
    // row numbers such as 3 and 0 would mean other topics.
    for (int i = 0; i < 5; ++i)
        trigger("Undo1");
    EXPECT_FALSE(canUndo());
    EXPECT_EQ(saved(), threeTopics);
    for (int i = 0; i < 5; ++i)
        trigger("Redo1");
    EXPECT_FALSE(canRedo());
    EXPECT_EQ(saved(), edited);
}

// Commits, moves and sets that leave the tree as it was must add no step; otherwise Undo would
// seem to do nothing and closing would ask about work that isn't there.
TEST_F(TreeUndoWindow, ChangesThatChangeNothingAreNoSteps)
{
    selectTopic(1);
    QTest::keyClick(window->Editor, Qt::Key_F4); // the panel as the topic holds it
    dragOnto(1, 2);                              // already just before the target
    window->topicCommands().treeUndo().setTexts({{&topic(0), "Alpha"}});
    EXPECT_FALSE(canUndo());
    EXPECT_FALSE(window->topicCommands().unsaved());
}

TEST_F(TreeUndoWindow, TheKeysUndoTheTreeOnlyWhereTheTreeHasTheFocus)
{
    // Each box is reached in its own way, so typeIn gives the widget the keys must go to. text
    // reads the box again after the undo.
    const struct {
        const char* name;
        std::function<QWidget*()> typeIn; // types "xyz" into a box and gives it
        std::function<QString()> text;
    } boxes[] = {
        {"body editor",
         [&]() -> QWidget* {
             window->Editor->setFocus();
             window->Editor->moveCursor(QTextCursor::End);
             QTest::keyClicks(window->Editor, "xyz");
             return window->Editor;
         },
         [&] { return window->Editor->toPlainText(); }},
        {"title box",
         [&]() -> QWidget* {
             window->TopicTitle->setFocus();
             window->TopicTitle->end(false);
             QTest::keyClicks(window->TopicTitle, "xyz");
             return window->TopicTitle;
         },
         [&] { return window->TopicTitle->text(); }},
        {"label editor",
         [&]() -> QWidget* {
             // The selected label is replaced as a whole, so here "xyz" is all the editor holds.
             selectTopic(0);
             return renameSelected("xyz");
         },
         [&] { return qobject_cast<QLineEdit*>(focused())->text(); }},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.name);
        // The topic appended for the box before is dropped, so each round starts at three topics
        // and the count below is 4.
        open();
        QTest::keyClick(window->Editor, Qt::Key_F3); // a step of the tree to undo
        selectTopic(0);
        QWidget* widget = box.typeIn();
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(box.text().endsWith("xyz"));
        // The tree has a step waiting, so if the key reached it the count would fall to 3.
        QTest::keyClick(widget, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_FALSE(box.text().endsWith("xyz")) << "the box's own undo";
        EXPECT_EQ(window->tree().topCount(), 4u) << "the tree's step stays";
        EXPECT_TRUE(canUndo());
        // Closes a label editor still open, so that it doesn't stand in the way of what follows.
        QTest::keyClick(widget, Qt::Key_Escape);
    }
    // The same key, now with the focus in the tree, takes back the topic appended in the last
    // round.
    undoKey();
    EXPECT_EQ(window->tree().topCount(), 3u);
}

TEST_F(TreeUndoWindow, TheItemsAreEnabledWhileThereIsAStepToUndoOrRedo)
{
    EXPECT_EQ(window->action("Undo1")->text(), "&Undo");
    EXPECT_EQ(window->action("Redo1")->text(), "&Redo");
    // The pair reads as undo, then redo: two appends give (true, false), one undo (true, true),
    // the second (false, true).
    const auto state = [&] { return std::pair{canUndo(), canRedo()}; };
    EXPECT_EQ(state(), std::pair(false, false)) << "opened";
    QTest::keyClick(window->Editor, Qt::Key_F3);
    QTest::keyClick(window->Editor, Qt::Key_F3);
    EXPECT_EQ(state(), std::pair(true, false));
    trigger("Undo1");
    EXPECT_EQ(state(), std::pair(true, true));
    trigger("Undo1");
    EXPECT_EQ(state(), std::pair(false, true));
    trigger("Undo1"); // nothing left: changes nothing
    EXPECT_EQ(window->tree().topCount(), 3u);
    // From three topics the redo makes four and the append five. The second append of the start,
    // still undone, can't be redone after that.
    trigger("Redo1");
    QTest::keyClick(window->Editor, Qt::Key_F3); // a new step drops the one undone
    EXPECT_EQ(state(), std::pair(true, false));
    EXPECT_EQ(window->tree().topCount(), 5u);

    open();
    EXPECT_EQ(state(), std::pair(false, false)) << "Open forgets the steps";
    QTest::keyClick(window->Editor, Qt::Key_F3);
    dialogs.answer(Answer::Yes);
    trigger("Close1");
    EXPECT_EQ(state(), std::pair(false, false)) << "Close forgets the steps";
}

// Saved means a place in the row of steps, not just having no steps: Save is pressed after the
// append, so one undo too many makes the tree unsaved again, and a redo brings it back to saved.
TEST_F(TreeUndoWindow, UndoneBackToTheSavedTreeIsNotUnsaved)
{
    const auto unsaved = [&] { return window->topicCommands().unsaved(); };
    QTest::keyClick(window->Editor, Qt::Key_F3);
    EXPECT_TRUE(unsaved());
    trigger("Undo1");
    EXPECT_FALSE(unsaved()) << "back at the opened file";
    trigger("Redo1");
    trigger("Save1");
    EXPECT_FALSE(unsaved());
    selectTopic(0);
    QTest::keyClick(window->Editor, Qt::Key_F3, Qt::ControlModifier);
    EXPECT_TRUE(unsaved());
    trigger("Undo1");
    EXPECT_FALSE(unsaved()) << "back at the saved tree";
    trigger("Undo1");
    EXPECT_TRUE(unsaved()) << "before the saved tree";
    trigger("Redo1");
    EXPECT_FALSE(unsaved());

    // The question on leaving follows.
    trigger("Redo1");
    dialogs.answer(Answer::Cancel);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(dialogs.texts("yesNoCancel"), QStringList{"Save changes to guide.txt?"});
    // Takes back the repeated delete, which is the state Save wrote, so closing asks nothing.
    trigger("Undo1");
    dialogs.asked.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(dialogs.texts("yesNoCancel").isEmpty());
}

TEST_F(TreeUndoWindow, AChangeMadeByNoStepIsUnsavedAndEndsTheSteps)
{
    // Makes a step first, so that there is something for the rebuild to end.
    QTest::keyClick(window->Editor, Qt::Key_F3);
    // As a file read straight into the tree does.
    window->model().rebuild([](TopicTree& tree) { tree.addAtEnd(nullptr, std::make_unique<Node>("Loose")); });
    EXPECT_TRUE(window->topicCommands().unsaved());
    EXPECT_FALSE(canUndo()) << "the step no longer fits the tree";
}
