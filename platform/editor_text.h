#pragma once
// The body editor holds Unicode with "\n" paragraph ends; the program's texts are 8-bit with CR LF.
#include "platform/qt_text.h"

#include <string_view>

class QPlainTextEdit;

namespace kavrin {

QString toEditorText(std::string_view bytes);
// From the editor's raw text (not toPlainText(), which turns a no-break space into a blank).
Cp1252Text fromEditorText(const QString& text);

// Replaces the editor's selection with the text (or puts it in at the caret) and leaves the caret after it
// with nothing selected.
void insertAtCaret(QPlainTextEdit& editor, std::string_view bytes);

} // namespace kavrin
