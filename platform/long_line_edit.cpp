#include "platform/long_line_edit.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace kavrin {

namespace {
// Set on the block format of a paragraph that a soft break starts. Undo and redo keep block formats, so a
// soft break taken away and brought back stays soft.
constexpr int softProperty = QTextFormat::UserProperty + 0x4b4c;

// The characters Qt's text cursor turns into a paragraph end when they are inserted.
bool isParagraphEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xFDD0) || c == QChar(0xFDD1);
}

// Calls piece(from, length, soft) for every paragraph the text makes, in order; `soft` says the paragraph
// starts with a soft break rather than with one of the text's own line ends (CR LF counting as one). A line
// of more than `longLinePiece` characters is cut after its last blank in the second half of a piece, or else
// at the piece's end, never inside a surrogate pair.
template <typename PieceFn>
void forEachPiece(QStringView text, PieceFn&& piece)
{
    const qsizetype size = text.size();
    qsizetype at = 0;
    bool soft = false;
    for (;;) {
        qsizetype end = at;
        while (end < size && !isParagraphEnd(text[end]))
            ++end;
        qsizetype from = at;
        while (end - from > longLinePiece) {
            qsizetype cut = from + longLinePiece;
            for (qsizetype i = cut; i > from + longLinePiece / 2; --i)
                if (text[i - 1] == u' ' || text[i - 1] == u'\t') {
                    cut = i;
                    break;
                }
            if (text[cut - 1].isHighSurrogate())
                --cut;
            piece(from, cut - from, soft);
            soft = true;
            from = cut;
        }
        piece(from, end - from, soft);
        if (end == size)
            return;
        soft = false;
        at = end + (text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n' ? 2 : 1);
    }
}

bool hasLongLine(QStringView text)
{
    qsizetype run = 0;
    for (const QChar c : text) {
        run = isParagraphEnd(c) ? 0 : run + 1;
        if (run > longLinePiece)
            return true;
    }
    return false;
}

bool isSoft(const QTextBlock& block) { return block.blockFormat().boolProperty(softProperty); }

// The text with the characters at `breaks` (ascending positions into it, counted from `offset`) left out.
QString without(const QString& text, const std::vector<int>& breaks, int offset = 0)
{
    if (breaks.empty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    for (const int at : breaks) {
        out += QStringView(text).mid(from, at - offset - from);
        from = at - offset + 1;
    }
    out += QStringView(text).mid(from);
    return out;
}
} // namespace

void setEditorText(QPlainTextEdit& editor, const QString& text)
{
    if (!hasLongLine(text)) {
        editor.setPlainText(text);
        return;
    }
    QString shown;
    shown.reserve(text.size() + text.size() / longLinePiece + 1);
    std::vector<int> softStarts;
    bool first = true;
    forEachPiece(text, [&](qsizetype from, qsizetype length, bool soft) {
        if (!first) {
            shown += u'\n';
            if (soft)
                softStarts.push_back(static_cast<int>(shown.size()));
        }
        first = false;
        shown += QStringView(text).mid(from, length);
    });
    editor.setPlainText(shown);
    QTextDocument& document = *editor.document();
    const bool modified = document.isModified();
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false); // marking the breaks is part of showing the text, not an edit
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const int at : softStarts) {
        cursor.setPosition(at);
        QTextBlockFormat format = cursor.blockFormat();
        format.setProperty(softProperty, true);
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
    document.setModified(modified);
}

std::vector<int> softBreaks(const QTextDocument& document)
{
    std::vector<int> breaks;
    int format = -1;
    bool soft = false;
    for (QTextBlock block = document.begin().next(); block.isValid(); block = block.next()) {
        if (block.blockFormatIndex() != format) { // most paragraphs share one format: look it up once a run
            format = block.blockFormatIndex();
            soft = isSoft(block);
        }
        if (soft)
            breaks.push_back(block.position() - 1);
    }
    return breaks;
}

bool startsSoftly(const QTextDocument& document, int position)
{
    const QTextBlock block = document.findBlock(position);
    return block.isValid() && block.position() == position && block != document.begin() && isSoft(block);
}

QString editorText(const QTextDocument& document) { return without(document.toRawText(), softBreaks(document)); }

QString selectedEditorText(const QTextCursor& cursor)
{
    const QString text = cursor.selectedText();
    if (!cursor.hasSelection())
        return text;
    const QTextDocument& document = *cursor.document();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    std::vector<int> breaks;
    for (QTextBlock block = document.findBlock(start).next(); block.isValid() && block.position() <= end;
         block = block.next())
        if (isSoft(block))
            breaks.push_back(block.position() - 1);
    return without(text, breaks, start);
}

void insertEditorText(QTextCursor& cursor, const QString& text)
{
    cursor.beginEditBlock();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    // A new paragraph takes the format of the one it is split from, soft mark included: say what it is.
    QTextBlockFormat hard = cursor.blockFormat();
    hard.clearProperty(softProperty);
    QTextBlockFormat soft = hard;
    soft.setProperty(softProperty, true);
    bool first = true;
    forEachPiece(text, [&](qsizetype from, qsizetype length, bool softStart) {
        if (!first)
            cursor.insertBlock(softStart ? soft : hard);
        first = false;
        if (length > 0)
            cursor.insertText(text.mid(from, length));
    });
    cursor.endEditBlock();
}

void LongLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isReadOnly()) {
        if (event->matches(QKeySequence::InsertParagraphSeparator)) {
            QTextCursor cursor = textCursor();
            insertEditorText(cursor, QStringLiteral("\n"));
            setTextCursor(cursor);
            ensureCursorVisible();
            event->accept();
            return;
        }
        const bool backspace = event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier);
        if ((backspace || event->matches(QKeySequence::Delete)) && deleteOverSoftBreak(!backspace)) {
            event->accept();
            return;
        }
    }
    const bool right = event->matches(QKeySequence::MoveToNextChar) || event->matches(QKeySequence::SelectNextChar);
    const bool left =
        event->matches(QKeySequence::MoveToPreviousChar) || event->matches(QKeySequence::SelectPreviousChar);
    const int before = textCursor().position();
    QPlainTextEdit::keyPressEvent(event);
    // End of one piece and start of the next are one place in the text: one key press steps over both.
    QTextCursor cursor = textCursor();
    const int after = cursor.position();
    const auto mode = cursor.hasSelection() ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
    if ((right && after == before + 1 && startsSoftly(*document(), after)) ||
        (left && after == before - 1 && startsSoftly(*document(), before))) {
        cursor.movePosition(right ? QTextCursor::NextCharacter : QTextCursor::PreviousCharacter, mode);
        setTextCursor(cursor);
    }
}

bool LongLineEdit::deleteOverSoftBreak(bool forward)
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection())
        return false;
    const QTextDocument& document = *this->document();
    int at = cursor.position();
    if (forward) {
        if (!startsSoftly(document, at + 1))
            return false;
        while (startsSoftly(document, at + 1))
            ++at;
        cursor.setPosition(at);
        cursor.deleteChar();
    } else {
        if (!startsSoftly(document, at))
            return false;
        while (startsSoftly(document, at))
            --at;
        cursor.setPosition(at);
        cursor.deletePreviousChar();
    }
    setTextCursor(cursor);
    ensureCursorVisible();
    return true;
}

QMimeData* LongLineEdit::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    const QString withBreaks = cursor.selectedText();
    QString text = selectedEditorText(cursor);
    if (text.size() == withBreaks.size())
        return QPlainTextEdit::createMimeDataFromSelection();
    // As the plain copy gives it, without the soft breaks.
    text.replace(QChar::ParagraphSeparator, u'\n');
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::Nbsp, u' ');
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void LongLineEdit::insertFromMimeData(const QMimeData* source)
{
    if (isReadOnly() || !source || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    insertEditorText(cursor, source->text());
    setTextCursor(cursor);
    ensureCursorVisible();
}

} // namespace kavrin
