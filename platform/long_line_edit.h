#pragma once
// A plain text editor that stays quick on a line of megabytes. Qt lays out and shapes a paragraph whole, on
// every key typed in it, and breaks a paragraph without a blank in time that grows with the square of its
// length. So a line longer than `longLinePiece` characters is held as several paragraphs, joined by soft
// breaks: a soft break shows as a line break, but holds no character of the text. Every text read back here
// leaves soft breaks out, so the bytes shown are the bytes given back.
//
// The functions work on any QPlainTextEdit; `LongLineEdit` adds what the keyboard and the clipboard need so
// that soft breaks stay out of sight: Enter, a paste and a drop always make real line ends, Backspace and
// Delete next to a soft break take the character beyond it, the arrow keys step over it, and a copy leaves
// it out.
#include <QPlainTextEdit>
#include <QString>

#include <cstddef>
#include <vector>

class QTextCursor;
class QTextDocument;

namespace kavrin {

inline constexpr int longLinePiece = 4096;

// Shows the text ("\n" line ends), long lines in pieces; the caret goes to the start, nothing to undo.
void setEditorText(QPlainTextEdit& editor, const QString& text);
// The document's raw text without its soft breaks: real line ends are U+2029, as in toRawText().
QString editorText(const QTextDocument& document);
// The cursor's selection as selectedText() gives it, without soft breaks.
QString selectedEditorText(const QTextCursor& cursor);
// Replaces the cursor's selection with the text (or puts it in at the cursor): every line end in it is a
// real one, and long lines of it go in pieces. One step to undo when the caller makes it one.
void insertEditorText(QTextCursor& cursor, const QString& text);
// The positions of the document's soft breaks (the separator before each soft-started paragraph), in order.
std::vector<int> softBreaks(const QTextDocument& document);
// Whether the paragraph starting at `position` starts with a soft break.
bool startsSoftly(const QTextDocument& document, int position);

class LongLineEdit : public QPlainTextEdit {
public:
    explicit LongLineEdit(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    bool deleteOverSoftBreak(bool forward);
};

} // namespace kavrin
