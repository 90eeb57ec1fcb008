#include "platform/body_editor.h"

#include "platform/editor_text.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace kavrin {

Cp1252Text QtBodyEditor::text() const { return fromEditorText(editor_.document()->toRawText()); }

void QtBodyEditor::setText(std::string_view bytes) { editor_.setPlainText(toEditorText(bytes)); }

Cp1252Text QtBodyEditor::selectedText() const
{
    return fromEditorText(editor_.textCursor().selectedText());
}

void QtBodyEditor::insert(std::string_view bytes, int back)
{
    insertAtCaret(editor_, bytes);
    if (back <= 0)
        return;
    QTextCursor cursor = editor_.textCursor();
    cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::MoveAnchor, back);
    editor_.setTextCursor(cursor);
}

void QtBodyEditor::setFocus() { editor_.setFocus(); }

void QtBodyEditor::setCaret(std::size_t offset)
{
    // The widget holds one "\n" where text() has CR LF.
    const QString shown = editor_.toPlainText();
    int position = 0;
    for (std::size_t counted = 0; position < shown.size() && counted < offset; ++position)
        counted += shown[position] == '\n' ? 2 : 1;
    QTextCursor cursor = editor_.textCursor();
    cursor.setPosition(position);
    editor_.setTextCursor(cursor);
}

} // namespace kavrin
