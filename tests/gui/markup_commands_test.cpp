// The markup commands from their menu items, toolbar controls and shortcuts: what goes into the body editor,
// where the caret lands and who has the focus.
#include "markup/markup_commands.h"
#include "platform/editor_text.h"
#include "support/main_window_fixture.h"
#include "topics/topic.h"
#include "topics/topic_commands.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

using namespace kavrin;
using namespace kavrin::test;

// Puts the editor's text, caret and selection into one marked string and back, so that a single
// comparison covers all three. The tests start a command between setEditor and editorWithCaret.
class MarkupWindow : public MainWindowTest {
protected:
    // The editor's bytes with "[" and "]" around the selection, or "|" at the caret.
    std::string editorWithCaret() const
    {
        // Cursor positions count editor characters while the result is in topic bytes, so each
        // piece is cut in the editor and converted on its own. In "one\r\n[XY]" the selection
        // starts at position 4 but at byte 5, because a line break is one character in the editor.
        const QTextCursor cursor = window->Editor->textCursor();
        const QString text = window->Editor->toPlainText();
        const auto bytes = [&](int from, int to) { return fromEditorText(text.mid(from, to - from)).bytes; };
        if (!cursor.hasSelection())
            return bytes(0, cursor.position()) + "|" + bytes(cursor.position(), int(text.size()));
        // Start and end are in text order whichever way the selection was made, so the notation
        // does not tell at which end the caret stands.
        return bytes(0, cursor.selectionStart()) + "[" + bytes(cursor.selectionStart(), cursor.selectionEnd()) +
               "]" + bytes(cursor.selectionEnd(), int(text.size()));
    }

    // The editor set from the same notation.
    void setEditor(const std::string& marked)
    {
        // The text must hold one "|" or one "[" with its "]", and neither opening mark may occur
        // earlier as plain text, since the first one found is taken.
        const auto open = marked.find_first_of("[|");
        const auto close = marked[open] == '[' ? marked.find(']') : open;
        std::string plain = marked;
        // The closing mark goes first so that the index of the opening one stays right. For
        // "a[XY]b" the marks are at 1 and 4; erasing 4 and then 1 leaves "aXYb", where the
        // selection ends at 3, one less than the old closing index.
        plain.erase(close, 1);
        if (close != open)
            plain.erase(open, 1);
        window->Editor->setPlainText(toEditorText(plain));
        // Converts the bytes before the mark and counts the characters that result, so "one\r\n"
        // gives 4 rather than 5.
        const auto position = [&](std::size_t bytes) { return int(toEditorText(plain.substr(0, bytes)).size()); };
        QTextCursor cursor = window->Editor->textCursor();
        cursor.setPosition(position(open));
        // The first call drops any old selection and this one extends from there. For a "|" both
        // positions are equal, which leaves a bare caret.
        cursor.setPosition(position(close == open ? open : close - 1), QTextCursor::KeepAnchor);
        // textCursor() hands out a copy, so the changes take effect only when it is set back.
        window->Editor->setTextCursor(cursor);
    }

    void select(int row) { window->Topics->setCurrentIndex(window->model().index(row, 0)); }

    // keyClick delivers the key to the widget even when the focus is elsewhere. Setting the focus
    // first gives the command the same state as a real key press.
    void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        widget->setFocus();
        QTest::keyClick(widget, key, modifiers);
    }
};

// Every command that needs no dialog, started with the focus in the tree, with and without a selection. In
// the expected text "|" is the caret; "XY" is the selection, gone where the command replaces it.
TEST_F(MarkupWindow, EveryCommandInsertsItsTextAndLeavesTheCaretAndFocusInPlace)
{
    // The last field tells where the focus must end: true for the editor, false for the tree where
    // it started. Most character commands keep "XY" inside their group, with the caret before the
    // closing brace; SmallCaps1 puts it after the brace. The paragraph commands replace the
    // selection.
    const struct {
        const char* command;
        std::string inserted;
        bool focus;
    } cases[] = {
        {"Bold1", "{\\b XY|}", true},
        {"doBold", "{\\b XY|}", true},
        {"Italic1", "{\\i XY|}", true},
        {"doItalic", "{\\i XY|}", true},
        {"Underline1", "{\\ul XY|}", true},
        {"doUnderline", "{\\ul XY|}", true},
        {"Format1", "{XY|}", true},
        {"doFormat", "{XY|}", true},
        {"SmallCaps1", "{\\scaps XY}|", true},
        {"doBullets", "{\\S3 XY|}", true},
        {"LineBreak1", "\\line |", true},
        {"ParaDefault1", "\\pard |", false},
        {"Box1", "\\box |\\pard", false},
        {"Bottom1", "\\brdrb\r\n|\\pard", false},
        {"Left2", "\\brdrl\r\n|\\pard", false},
        {"Right2", "\\brdrr\r\n|\\pard", false},
        {"Top1", "\\brdrt\r\n|\\pard", false},
        {"Bar1", "\\brdrbar\r\n|\\pard", false},
        {"Left1", "\\ql |\\pard", false},
        {"Center1", "\\qc |\\pard", false},
        {"Right1", "\\qr |\\pard", false},
        {"Justify1", "\\qj |\\pard", false},
        {"IndentLeft1", "\\li1440|", true},
        {"IndentRight1", "\\ri1440|", true},
        {"window21", ">windowname|", true},
        {"mainwindow1", ">main|", true},
        {"Cell1", "| \\cell", true},
        {"Row1", " \\row\r\n|", true},
    };
    for (const auto& c : cases) {
        for (const bool selected : {true, false}) {
            window->Topics->setFocus();
            // The lines before and after show that a command touches nothing outside the selection
            // or caret.
            setEditor(selected ? "one\r\n[XY]\r\ntwo" : "one\r\n|\r\ntwo");
            trigger(c.command);
            std::string expected = c.inserted;
            // Without a selection the placeholder drops out: "{\\b XY|}" becomes "{\\b |}", while
            // "\\line |" has none and stays as it is.
            if (!selected)
                if (const auto at = expected.find("XY"); at != std::string::npos)
                    expected.erase(at, 2);
            EXPECT_EQ(editorWithCaret(), "one\r\n" + expected + "\r\ntwo") << c.command << " selected " << selected;
            // The cast gives both branches a common pointer type, as the editor and the tree are
            // different widget classes.
            EXPECT_EQ(focused(), c.focus ? static_cast<QWidget*>(window->Editor) : window->Topics) << c.command;
        }
    }
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(MarkupWindow, NumberingRunsOnAcrossTopicsUntilParaDefault)
{
    load({{"One", "One", "", "gen", "One", ""}, {"Two", "Two", "", "gen", "Two", ""}});
    EXPECT_EQ(window->markupCommands().numberingCounter(), 1);
    select(0);
    setEditor("[first]");
    trigger("doNumbers");
    // The first item leaves the caret before its closing brace. Without this move the second item
    // would be nested inside the first.
    window->Editor->moveCursor(QTextCursor::End);
    trigger("doNumbers");
    EXPECT_EQ(editorWithCaret(), "{\\S5 1.\\tab first}{\\S5 2.\\tab |}");
    trigger("GetTopic");
    // GetTopic has carried the editor's text into the current topic, so the first topic holds
    // items 1 and 2 before the second is selected.
    EXPECT_EQ(stored(0).body, "{\\S5 1.\\tab first}{\\S5 2.\\tab }");

    select(1); // another topic: the count goes on
    setEditor("|");
    trigger("doNumbers");
    window->Editor->moveCursor(QTextCursor::End);
    // F6 is the shortcut of Para Default. The first item here took number 3; after the reset the
    // next one is 1 instead of 4.
    QTest::keyClick(window->Editor, Qt::Key_F6);
    trigger("doNumbers");
    EXPECT_EQ(editorWithCaret(), "{\\S5 3.\\tab }\\pard {\\S5 1.\\tab |}");

    // Para Default resets it also where no item was numbered.
    trigger("doNumbers");
    // Items 1 and 2 have been numbered since the last reset, so without the reset from the other
    // topic the next item would be 3.
    select(0);
    trigger("ParaDefault1");
    setEditor("|");
    trigger("doNumbers");
    EXPECT_EQ(editorWithCaret(), "{\\S5 1.\\tab |}");
}

TEST_F(MarkupWindow, ToolbarBoxesInsertTheirPickedPositionOnlyWhenTheAuthorPicks)
{
    EXPECT_TRUE(window->Editor->toPlainText().isEmpty()) << "the first picks at start-up insert nothing";
    setEditor("a|b");
    // Picks with a real click in the open list, because a change made through setCurrentIndex
    // counts as the program's and inserts nothing. The row is scrolled into view first, since a
    // click on a row outside the viewport would miss it.
    const auto pick = [&](QComboBox* box, int row) {
        box->showPopup();
        QAbstractItemView* list = box->view();
        const QModelIndex index = list->model()->index(row, 0);
        list->scrollTo(index);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    };
    // The colour box has shown this entry since start-up, so even a genuine click on it is no
    // change.
    pick(window->fontcolors, 0); // "Black" again, as shown since start-up
    EXPECT_EQ(editorWithCaret(), "a|b");

    // By the arrow keys: the next entry below "Arial" is "Arial Super", position 7.
    press(window->fontface, Qt::Key_Down);
    // The number is the entry's row in the box, not anything read from its caption.
    EXPECT_EQ(editorWithCaret(), "a\\f7|b");
    EXPECT_EQ(focused(), window->Editor);

    // Set by the program: nothing; then one step down by the author, to "18".
    window->fontsize->setCurrentIndex(3);
    // Row 3 was set without inserting anything, and the key moves to row 4, "18". RTF gives font
    // sizes in half points, so 18 becomes \\fs36.
    press(window->fontsize, Qt::Key_Down);
    EXPECT_EQ(editorWithCaret(), "a\\f7\\fs36 |b");

    // By the mouse, in the open list: "White" is position 15; "Tms Rmn" position 0.
    pick(window->fontcolors, 15);
    pick(window->fontface, 0);
    EXPECT_EQ(editorWithCaret(), "a\\f7\\fs36 \\cf15 \\f0|b");

    // Picking again the entry the box shows is no change: nothing goes in.
    pick(window->fontcolors, 15);
    pick(window->fontface, 0);
    EXPECT_EQ(editorWithCaret(), "a\\f7\\fs36 \\cf15 \\f0|b");
    EXPECT_TRUE(dialogs.asked.empty());
}

// The author selects text, clicks into an editable box, types an entry's caption and leaves the box: the
// selection stays as it was, however the box is left.
TEST_F(MarkupWindow, TypingIntoTheFaceAndSizeBoxesInsertsNothing)
{
    const struct {
        const char* box;
        const char* typed;
        const char* leave; // "Tab", "Return", "Enter" (keypad), "click" (on the title box)
    } cases[] = {
        {"fontsize", "16", "Tab"},     {"fontsize", "16", "Return"},   {"fontsize", "16", "Enter"},
        {"fontsize", "16", "click"},   {"fontface", "Courier", "Return"}, {"fontface", "Courier", "Tab"},
        {"fontface", "cour", "Enter"}, {"fontface", "Times New Roman", "click"},
    };
    for (const auto& c : cases) {
        // Every round starts from the same rows, since the typing of the round before may have
        // changed what the boxes show. Row 6 is "Arial", the one above position 7.
        window->fontface->setCurrentIndex(6);
        window->fontsize->setCurrentIndex(0);
        setEditor("a[XY]b");
        auto* box = window->findChild<QComboBox*>(c.box);
        QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
        // A combo box is the focus proxy of its line edit, so a click in the line edit gives the
        // focus to the box itself.
        ASSERT_EQ(focused(), box) << c.box;
        // Selects the old caption so that the typed text replaces it instead of being added to it.
        QTest::keyClick(focused(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focused(), c.typed);
        const std::string leave = c.leave;
        if (leave == "Tab")
            QTest::keyClick(focused(), Qt::Key_Tab);
        else if (leave == "Return")
            QTest::keyClick(focused(), Qt::Key_Return);
        else if (leave == "Enter")
            QTest::keyClick(focused(), Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::mouseClick(window->TopicTitle, Qt::LeftButton);
        // The marks show that the selection survived as well as the text, even though the focus
        // left the editor.
        EXPECT_EQ(editorWithCaret(), "a[XY]b") << c.box << " " << c.typed << " " << c.leave;
    }
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(MarkupWindow, PictureCommandsInsertTheBareFileName)
{
    // The filter numbers count from 1: 5 is the entry at index 4 of the picture filter, "Bitmaps",
    // and 3 is the entry at index 2 of the other filter, "HotSpot Files".
    const struct {
        const char* command;
        const char* dialog;
        int filter;
        std::string inserted;
    } cases[] = {
        {"CharacterAligned1", "openPicture", 5, "\\{bmc my logo.BMP\\}|"},
        {"LeftAligned1", "openPicture", 5, "\\{bml my logo.BMP\\}|"},
        {"RightAligned1", "openPicture", 5, "\\{bmr my logo.BMP\\}|"},
        {"CharacterAligned2", "open", 3, "\\{bmc my logo.BMP\\}|"},
        {"LeftAligned2", "open", 3, "\\{bml my logo.BMP\\}|"},
        {"RightAligned2", "open", 3, "\\{bmr my logo.BMP\\}|"},
    };
    for (const auto& c : cases) {
        window->Topics->setFocus();
        setEditor("x[sel]y");
        dialogs.pickFilter(1); // whatever the author picked last time, each command presets its own entry
        // Only the part after the last slash may reach the text. The colon in the folder name must
        // not be taken for a separator, and the space and capitals of the file name are kept.
        dialogs.answerFile("/Art Work/pictures: old/my logo.BMP");
        trigger(c.command);
        EXPECT_EQ(editorWithCaret(), "x" + c.inserted + "y") << c.command;
        EXPECT_EQ(focused(), window->Editor);
        ASSERT_FALSE(dialogs.asked.empty());
        EXPECT_EQ(dialogs.asked.back().kind, c.dialog) << c.command;
        EXPECT_EQ(dialogs.asked.back().dialog.filterIndex, c.filter) << c.command;
    }
    // The first question came from an openPicture command and the last from an open command, so
    // front and back give one filter of each kind.
    const QString pictureFilter = dialogs.asked.front().dialog.filter;
    EXPECT_EQ(qtNameFilters(pictureFilter).size(), 8);
    EXPECT_EQ(qtNameFilters(pictureFilter).at(0), "All (*.gif *.jpg *.jpeg *.bmp *.ico *.emf *.wmf)");
    EXPECT_EQ(qtNameFilters(pictureFilter).at(4), "Bitmaps (*.bmp)");
    EXPECT_EQ(qtNameFilters(dialogs.asked.back().dialog.filter).at(2), "HotSpot Files (*.shg)");

    // Cancelled, or a name that the topic file cannot carry: nothing goes in, the editor still gets the focus.
    for (const QString& answer : {QString(), QString::fromUtf8("/art/\u0141\u00f3d\u017a.bmp")}) {
        // An empty answer stands for Cancel here; the other answer is a file name with letters
        // that the topic file cannot hold.
        window->Topics->setFocus();
        setEditor("x[sel]y");
        if (answer.isEmpty())
            dialogs.cancelFile();
        else
            dialogs.answerFile(answer);
        trigger("CharacterAligned1");
        EXPECT_EQ(editorWithCaret(), "x[sel]y");
        EXPECT_EQ(focused(), window->Editor);
    }
    // One message for the whole test means that neither Cancel nor the six successful commands
    // reported anything. Only the refused name did.
    ASSERT_EQ(dialogs.texts("message").size(), 1);
    EXPECT_TRUE(dialogs.texts("message").first().contains(QString::fromUtf8("\u0141")));
}

TEST_F(MarkupWindow, TableAsksTwiceAndInsertsTheSkeleton)
{
    setEditor("before\r\n[old]");
    dialogs.answerInput("2");
    // A blank before the number is accepted; the next test shows that one after it is not.
    dialogs.answerInput(" 2");
    trigger("Table2");
    // The columns share a width of 4320, and each \\cellx gives a right edge: two columns end at
    // 2160 and 4320, three at 1440, 2880 and 4320. The last cell of a row adds \\row, the last row
    // also \\pard, and the caret lands on the line after the table.
    EXPECT_EQ(editorWithCaret(), "before\r\n"
                                 "\\cellx2160\\cellx4320\r\n"
                                 "\\intbl\r\n"
                                 "R1C1 \\cell\r\n"
                                 "R1C2 \\cell \\row\r\n"
                                 "\\intbl\r\n"
                                 "R2C1 \\cell\r\n"
                                 "R2C2 \\cell \\row \\pard\r\n|");
    EXPECT_EQ(focused(), window->Editor);
    ASSERT_EQ(dialogs.asked.size(), 2u);
    for (const Question& q : dialogs.asked) {
        EXPECT_EQ(q.title, "Kavrin Table");
        EXPECT_EQ(q.value, "3");
    }
    EXPECT_EQ(dialogs.texts("input"), QStringList({"Enter number of columns:", "Enter number of rows:"}));

    // Cancel answers the default: 3 by 3.
    setEditor("|");
    dialogs.cancelInput();
    dialogs.cancelInput();
    trigger("Table2");
    const std::string three = editorWithCaret();
    // Three entries of 10 characters each and the carriage return make 31.
    EXPECT_EQ(three.substr(0, 31), "\\cellx1440\\cellx2880\\cellx4320\r");
    EXPECT_NE(three.find("R3C3 \\cell \\row \\pard\r\n|"), std::string::npos);
}

TEST_F(MarkupWindow, TableAnswersThatCannotBeUsedStopIt)
{
    // The question count shows how far the command got: a column answer that is not a number, or
    // is 0, stops it before the rows are asked for. "$0" is read as a number and refused as zero,
    // and 2147483648 is one more than a signed 32-bit integer holds. The size limit needs both
    // answers; -1 times 2000000 is negative, and so under the cell limit, yet it is refused too.
    const struct {
        QStringList answers;
        QString message;
        int questions;
    } cases[] = {
        {{""}, " is not a valid integer!", 1},
        {{"3", "12 "}, "12  is not a valid integer!", 2},
        {{"three"}, "three is not a valid integer!", 1},
        {{"2147483648"}, "2147483648 is not a valid integer!", 1},
        {{"0"}, "A table needs a number of columns other than 0. Nothing was inserted.", 1},
        {{"$0"}, "A table needs a number of columns other than 0. Nothing was inserted.", 1},
        {{"30000", "30000"}, "A table of 30000 columns and 30000 rows is too large to insert: at most 100000 cells "
                             "and 4 MB of text. Nothing was inserted.", 2},
        {{"-1", "2000000"}, "A table of -1 columns and 2000000 rows is too large to insert: at most 100000 cells "
                            "and 4 MB of text. Nothing was inserted.", 2},
    };
    for (const auto& c : cases) {
        // The messages and questions counted below must come from this round alone.
        dialogs.asked.clear();
        window->TopicTitle->setFocus();
        setEditor("x[sel]y");
        for (const QString& answer : c.answers)
            dialogs.answerInput(answer);
        trigger("Table2");
        EXPECT_EQ(editorWithCaret(), "x[sel]y") << c.message.toStdString();
        // A refused table leaves the focus where it was, unlike a cancelled picture command, which
        // moves it to the editor.
        EXPECT_EQ(focused(), window->TopicTitle);
        EXPECT_EQ(dialogs.texts("message"), QStringList({c.message}));
        EXPECT_EQ(dialogs.texts("input").size(), c.questions) << c.message.toStdString();
    }
    EXPECT_EQ(dialogs.unanswered, 0);
}

// The window's shortcuts, pressed where an edit box has the focus: the command runs, the box keeps its text.
TEST_F(MarkupWindow, ShortcutsReachTheirCommandsFromTheTitleBox)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string inserted;
    } cases[] = {
        {Qt::Key_B, Qt::ControlModifier, "{\\b |}"},
        {Qt::Key_I, Qt::ControlModifier, "{\\i |}"},
        {Qt::Key_U, Qt::ControlModifier, "{\\ul |}"},
        {Qt::Key_F5, Qt::NoModifier, "{|}"},
        {Qt::Key_F6, Qt::NoModifier, "\\pard |"},
        {Qt::Key_F7, Qt::NoModifier, "\\brdrb\r\n|\\pard"},
        {Qt::Key_R, Qt::ControlModifier, " \\row\r\n|"},
        {Qt::Key_C, Qt::ControlModifier | Qt::AltModifier, "| \\cell"},
        {Qt::Key_M, Qt::ControlModifier, "\\{bmc a.bmp\\}|"},
        {Qt::Key_T, Qt::ControlModifier | Qt::AltModifier, "\\cellx4320\r\n\\intbl\r\nR1C1 \\cell \\row \\pard\r\n|"},
    };
    for (const auto& c : cases) {
        setEditor("|");
        window->TopicTitle->setText("Title");
        window->TopicTitle->setCursorPosition(5);
        // The answers are queued for every key although only the picture and table commands use
        // them. The queue is emptied at the end of the round.
        dialogs.answerFile("a.bmp");
        dialogs.answerInput("1");
        dialogs.answerInput("1");
        press(window->TopicTitle, c.key, c.modifiers);
        EXPECT_EQ(editorWithCaret(), c.inserted) << c.inserted;
        EXPECT_EQ(window->TopicTitle->text(), "Title") << c.inserted;
        // Assigning a new object drops unused answers, which would otherwise go to the next
        // command that asks.
        dialogs = ScriptedDialogs();
    }
}

// Wrapped as bytes, a character the code page cannot hold would come back changed: the selection stays as it is.
TEST_F(MarkupWindow, SelectionTheTopicFileCannotCarryIsNotWrapped)
{
    // The text is set directly because setEditor works with bytes, which cannot carry this letter.
    // Positions 1 to 4 cover it and the blank on each side.
    window->Editor->setPlainText(QString::fromUtf8("a \u0151 b"));
    QTextCursor cursor = window->Editor->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(4, QTextCursor::KeepAnchor);
    window->Editor->setTextCursor(cursor);
    trigger("Bold1");
    trigger("doNumbers");
    EXPECT_EQ(window->Editor->toPlainText(), QString::fromUtf8("a \u0151 b"));
    EXPECT_EQ(window->Editor->textCursor().selectedText(), QString::fromUtf8(" \u0151 "));
    // One message for each of the two commands: the refusal applies to numbering as well as to
    // bold.
    ASSERT_EQ(dialogs.texts("message").size(), 2);
    EXPECT_TRUE(dialogs.texts("message").first().contains(QString::fromUtf8("\u0151")));
    // A refused item must not use up a number, or the next list would start at 2.
    EXPECT_EQ(window->markupCommands().numberingCounter(), 1) << "no item numbered";
}
