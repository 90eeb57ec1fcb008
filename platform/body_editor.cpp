#include "platform/body_editor.h"

#include "platform/editor_text.h"
#include "platform/long_line_edit.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace kavrin {

Cp1252Text QtBodyEditor::text() const { return fromEditorText(editorText(*editor_.document())); }

void QtBodyEditor::setText(std::string_view bytes) { setEditorText(editor_, toEditorText(bytes)); }

Cp1252Text QtBodyEditor::selectedText() const
{
    return fromEditorText(selectedEditorText(editor_.textCursor()));
}

void QtBodyEditor::insert(std::string_view bytes, int back)
{
    // The caret's place is a place in the bytes, where a line end is two characters; the editor counts it
    // as one. So the text goes in as the part before that place and the part after it, and the caret comes
    // back to where the first part ended, whatever the editor counts in between.
    const std::size_t stepsBack = back > 0 ? std::size_t(back) : 0;
    std::size_t split = stepsBack < bytes.size() ? bytes.size() - stepsBack : 0;
    if (split > 0 && split < bytes.size() && bytes[split - 1] == '\r' && bytes[split] == '\n')
        --split; // no place between CR and LF: before the line end
    QTextCursor edit = editor_.textCursor();
    edit.beginEditBlock(); // one step to undo
    insertAtCaret(editor_, bytes.substr(0, split));
    const int caret = editor_.textCursor().position();
    if (split < bytes.size())
        insertAtCaret(editor_, bytes.substr(split));
    edit.endEditBlock();
    QTextCursor cursor = editor_.textCursor();
    cursor.setPosition(caret);
    editor_.setTextCursor(cursor);
}

void QtBodyEditor::setFocus() { editor_.setFocus(); }

int QtBodyEditor::position(std::size_t offset) const
{
    // The widget holds one "\n" where text() has CR LF, and soft breaks that text() leaves out.
    const QString shown = editor_.toPlainText();
    const std::vector<int> soft = softBreaks(*editor_.document());
    auto nextSoft = soft.begin();
    int position = 0;
    for (std::size_t counted = 0; position < shown.size() && counted < offset; ++position) {
        if (nextSoft != soft.end() && *nextSoft == position) {
            ++nextSoft;
            continue;
        }
        counted += shown[position] == '\n' ? 2 : 1;
    }
    return position;
}

void QtBodyEditor::setCaret(std::size_t offset)
{
    QTextCursor cursor = editor_.textCursor();
    cursor.setPosition(position(offset));
    editor_.setTextCursor(cursor);
}

void QtBodyEditor::select(std::size_t offset, std::size_t length)
{
    QTextCursor cursor = editor_.textCursor();
    cursor.setPosition(position(offset));
    cursor.setPosition(position(offset + length), QTextCursor::KeepAnchor);
    editor_.setTextCursor(cursor);
}

} // namespace kavrin
