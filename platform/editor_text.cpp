#include "platform/editor_text.h"

#include "platform/long_line_edit.h"

#include <QPlainTextEdit>
#include <QTextCursor>

namespace kavrin {

QString toEditorText(std::string_view bytes)
{
    QString text = fromCp1252(bytes);
    text.replace("\r\n", "\n");
    return text;
}

Cp1252Text fromEditorText(const QString& text)
{
    // The editor's paragraph mark is a line end, and so is the line break typed with Shift+Enter; everything
    // else, a no-break space included, comes back as it was typed.
    QString crlf = text;
    crlf.replace(QChar::ParagraphSeparator, u'\n');
    crlf.replace(QChar::LineSeparator, u'\n');
    crlf.replace("\n", "\r\n");
    return toCp1252(crlf);
}

void insertAtCaret(QPlainTextEdit& editor, std::string_view bytes)
{
    QTextCursor cursor = editor.textCursor();
    insertEditorText(cursor, toEditorText(bytes));
    editor.setTextCursor(cursor);
}

} // namespace kavrin
