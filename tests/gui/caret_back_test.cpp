// Insertion at the caret through the body editor: the caret goes back by characters of the inserted text,
// where a line end is two, and lands at the same place in the text whatever the editor counts.
#include "platform/body_editor.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <gtest/gtest.h>

using namespace kavrin;

TEST(CaretBack, LandsAtThePlaceInTheText)
{
    const struct {
        std::string before; // "[...]" is the selection
        std::string text;
        int back;
        std::string after; // "|" is the caret
    } cases[] = {
        {"a[b]c", "{\\b }", 1, "a{\\b |}c"},
        {"a[b]c", "\\brdrb\r\n\\pard", 5, "a\\brdrb\r\n|\\pardc"},
        {"[x]", "ab\r\ncd", 4, "ab|\r\ncd"},           // just before the line end
        {"[x]", "ab\r\ncd", 3, "ab|\r\ncd"},           // no place between CR and LF: before them
        {"[x]", "ab\r\ncd", 2, "ab\r\n|cd"},
        {"one\r\n[x]", "\r\n\r\nz", 5, "one\r\n|\r\n\r\nz"},
        {"p[sel]q", " \\cell", 6, "p| \\cellq"},        // the selection goes all the same
        {"p[sel]q", "ab", 9, "p|abq"},                  // never before the inserted text
        {"p[sel]q", "ab", 0, "pab|q"},
        {"p[sel]q", "", 0, "p|q"},
    };
    for (const auto& c : cases) {
        QPlainTextEdit widget;
        QtBodyEditor editor(widget);
        const auto open = c.before.find('['), close = c.before.find(']');
        std::string plain = c.before;
        plain.erase(close, 1);
        plain.erase(open, 1);
        editor.setText(plain);
        // Positions in the editor: a line end is one there.
        const auto at = [&](std::size_t bytes) {
            int n = 0;
            for (std::size_t i = 0; i < bytes; ++i)
                n += !(plain[i] == '\n' && i > 0 && plain[i - 1] == '\r');
            return n;
        };
        QTextCursor cursor = widget.textCursor();
        cursor.setPosition(at(open));
        cursor.setPosition(at(close - 1), QTextCursor::KeepAnchor);
        widget.setTextCursor(cursor);

        editor.insert(c.text, c.back);

        const QTextCursor after = widget.textCursor();
        EXPECT_FALSE(after.hasSelection());
        QTextCursor left = after;
        left.movePosition(QTextCursor::Start, QTextCursor::KeepAnchor);
        QTextCursor right = after;
        right.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        const auto bytesOf = [](QTextCursor& part) {
            QString t = part.selectedText();
            t.replace(QChar::ParagraphSeparator, QString("\r\n"));
            return toCp1252(t).bytes;
        };
        EXPECT_EQ(bytesOf(left) + "|" + bytesOf(right), c.after) << c.text << " back " << c.back;
    }
}

TEST(CaretBack, OneInsertionIsOneUndoStep)
{
    QPlainTextEdit widget;
    QtBodyEditor editor(widget);
    editor.setText("keep");
    widget.moveCursor(QTextCursor::End);
    editor.insert("\\brdrb\r\n\\pard", 5);
    widget.undo();
    EXPECT_EQ(editor.text().bytes, "keep");
}
