/*
 * Checks the layer between the program's own strings and Qt: file filters, the error box around a
 * command, and bytes that pass through a plain text editor and back. Inside the editor a line end
 * is one newline, while the byte form has CR LF, so the round trips compare bytes. The command
 * test uses scripted dialogs, which record the error box in asked for the test to read.
 */
#include "platform/body_editor.h"
#include "platform/command_runner.h"
#include "platform/editor_text.h"
#include "platform/error.h"
#include "support/scripted_dialogs.h"

#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace kavrin;

TEST(FileDialogFilters, TurnIntoQtsForm)
{
    EXPECT_EQ(qtNameFilters("Text Files|*.txt|Topic Files|*.tpc"),
              QStringList({"Text Files (*.txt)", "Topic Files (*.tpc)"}));
    EXPECT_EQ(qtNameFilters("Pictures|*.bmp;*.dib"), QStringList({"Pictures (*.bmp *.dib)"}));
    EXPECT_TRUE(qtNameFilters("").isEmpty());
}

TEST(CommandRunner, FailureEndsTheCommandInTheErrorBox)
{
    test::ScriptedDialogs dialogs;
    CommandRunner runner(dialogs);
    int steps = 0;
    EXPECT_FALSE(runner.run([&] {
        ++steps;
        // The throw leaves the command at once, so the second increment is not reached and steps
        // stays 1. The box's text gains a full stop that the exception's text lacks.
        throw KavrinError("Cannot open file /x/heading");
        ++steps;
    }));
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(runner.run([&] { ++steps; }));
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].kind, "errorBox");
    EXPECT_EQ(dialogs.asked[0].title, "Kavrin");
    EXPECT_EQ(dialogs.asked[0].text, "Cannot open file /x/heading.");
}

TEST(EditorText, LineEndsAndCaret)
{
    QPlainTextEdit editor;
    editor.setPlainText(toEditorText("one\r\ntwo\xE9"));
    EXPECT_EQ(editor.toPlainText(), QString::fromUtf8("one\ntwo\u00E9"));
    EXPECT_EQ(fromEditorText(editor.toPlainText()).bytes, "one\r\ntwo\xE9");

    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor); // "ne"
    editor.setTextCursor(cursor);
    insertAtCaret(editor, "[a\r\nb]");
    EXPECT_EQ(fromEditorText(editor.toPlainText()).bytes, "o[a\r\nb]\r\ntwo\xE9");
    EXPECT_FALSE(editor.textCursor().hasSelection());
    EXPECT_EQ(editor.textCursor().position(), 6); // after "o[a\nb]": the editor counts a line end once
}

// Every byte a body can hold, line ends as CR LF pairs, comes back from the body editor as it went in: whole,
// selected, and inserted at the caret.
TEST(BodyEditorText, EveryByteComesBackUnchanged)
{
    // Counting starts at 1, so a zero byte is not covered. CR and LF join only as pairs below, the
    // one form of line end that the editor's newline turns back into.
    std::string every;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            every += char(b);
    const std::string body = every + "\r\n" + every + "\r\n\r\n" + every;
    QPlainTextEdit widget;
    QtBodyEditor editor(widget);

    editor.setText(body);
    EXPECT_TRUE(editor.text().ok());
    EXPECT_EQ(editor.text().bytes, body);
    widget.selectAll();
    EXPECT_EQ(editor.selectedText().bytes, body);

    editor.setText("");
    editor.insert(body);
    EXPECT_EQ(editor.text().bytes, body);
}
