// A line far longer than Qt lays out quickly is held in pieces joined by soft breaks; the author never sees
// a soft break in the text, in what the keyboard does, in a copy or after undo.
#include "platform/body_editor.h"
#include "platform/long_line_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

using namespace kavrin;

namespace {
// A line without a blank whose every character tells where it stood.
std::string digits(std::size_t size)
{
    std::string line(size, '0');
    for (std::size_t i = 0; i < size; ++i)
        line[i] = static_cast<char>('0' + (i * 7 + i / 10) % 10);
    return line;
}

// Equal bytes, or where they first differ (the texts are too long to print).
::testing::AssertionResult same(const std::string& got, const std::string& expected)
{
    if (got == expected)
        return ::testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < got.size() && at < expected.size() && got[at] == expected[at])
        ++at;
    return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << expected.size()
                                         << ", first difference at " << at << ": \""
                                         << got.substr(at > 5 ? at - 5 : 0, 12) << "\" against \""
                                         << expected.substr(at > 5 ? at - 5 : 0, 12) << "\"";
}

class LongLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor.resize(400, 300);
        editor.show();
    }
    std::string bytes() const { return body.text().bytes; }
    // Puts the caret at a place of the document (a soft break is a place of its own there).
    void caretAt(int position)
    {
        QTextCursor cursor = editor.textCursor();
        cursor.setPosition(position);
        editor.setTextCursor(cursor);
    }
    int longestParagraph() const
    {
        int longest = 0;
        for (QTextBlock b = editor.document()->begin(); b.isValid(); b = b.next())
            longest = std::max(longest, b.length() - 1);
        return longest;
    }

    LongLineEdit editor;
    QtBodyEditor body{editor};
};
} // namespace

TEST_F(LongLines, EveryByteComesBackAndNoParagraphIsLong)
{
    std::string blanks;
    for (int i = 0; blanks.size() < 20000; ++i)
        blanks += "word" + std::to_string(i) + (i % 5 ? " " : "\t");
    const std::vector<std::string> texts = {
        digits(5'000'000),
        "short\r\n" + digits(longLinePiece) + "\r\n" + digits(longLinePiece + 1) + "\r\n\r\nend",
        blanks + "\r\n" + digits(9000) + "\r\n",
        "\xA0\xE9" + digits(12000) + "\xA0\r\nx",
    };
    for (const std::string& text : texts) {
        body.setText(text);
        EXPECT_TRUE(same(bytes(), text)) << text.substr(0, 40);
        EXPECT_LE(longestParagraph(), longLinePiece) << text.substr(0, 40);
        EXPECT_FALSE(editor.document()->isModified());
        EXPECT_FALSE(editor.document()->isUndoAvailable()) << "showing a text is not an edit";
        EXPECT_EQ(editor.textCursor().position(), 0);
    }
    // A line with blanks is cut after a blank, so words stay whole on screen.
    body.setText(blanks);
    const QString firstPiece = editor.document()->begin().text();
    EXPECT_TRUE(firstPiece.endsWith(' ') || firstPiece.endsWith('\t')) << firstPiece.right(10).toStdString();
}

// The caret stands at the end of the first piece or at the start of the second: both are one place of the
// text, after its byte `longLinePiece` - 1.
TEST_F(LongLines, KeysAtASoftBreakWorkOnTheText)
{
    const std::string line = digits(3 * longLinePiece);
    const std::size_t at = longLinePiece; // the first byte of the second piece
    struct Case {
        const char* what;
        int position; // in the document: the end of the first piece is `at`, the start of the second `at` + 1
        std::vector<int> keys;
        std::string expected;
    };
    const std::string head = line.substr(0, at);
    const std::string tail = line.substr(at);
    const std::vector<Case> cases = {
        {"typing at the end of a piece", int(at), {Qt::Key_A}, head + "a" + tail},
        {"typing at the start of a piece", int(at) + 1, {Qt::Key_A}, head + "a" + tail},
        {"backspace at the start of a piece", int(at) + 1, {Qt::Key_Backspace}, line.substr(0, at - 1) + tail},
        {"delete at the end of a piece", int(at), {Qt::Key_Delete}, head + line.substr(at + 1)},
        {"enter at the start of a piece", int(at) + 1, {Qt::Key_Return}, head + "\r\n" + tail},
        {"enter inside a piece", int(at) + 3, {Qt::Key_Return}, line.substr(0, at + 2) + "\r\n" + line.substr(at + 2)},
        {"enter, then backspace", int(at) + 3, {Qt::Key_Return, Qt::Key_Backspace}, line},
        {"right over the break, then type", int(at), {Qt::Key_Right, Qt::Key_A},
         line.substr(0, at + 1) + "a" + line.substr(at + 1)},
        {"left over the break, then type", int(at) + 2, {Qt::Key_Left, Qt::Key_Left, Qt::Key_A},
         line.substr(0, at - 1) + "a" + line.substr(at - 1)},
    };
    for (const Case& c : cases) {
        body.setText(line);
        caretAt(c.position);
        for (const int key : c.keys)
            QTest::keyClick(&editor, static_cast<Qt::Key>(key));
        EXPECT_TRUE(same(bytes(), c.expected)) << c.what;
        // A real line end typed in the second piece splits it, and the break before it stays soft.
        if (c.expected.find('\r') != std::string::npos)
            EXPECT_EQ(bytes().find("\r\n"), c.expected.find("\r\n")) << c.what;
    }
}

TEST_F(LongLines, UndoRedoCopyAndPasteKeepTheBytes)
{
    const std::string line = digits(3 * longLinePiece);
    body.setText(line);
    // A selection over both soft breaks, cut, then undone and redone.
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(100);
    cursor.setPosition(2 * longLinePiece + 100, QTextCursor::KeepAnchor);
    editor.setTextCursor(cursor);
    const std::string selected = body.selectedText().bytes;
    EXPECT_TRUE(same(selected, line.substr(100, 2 * longLinePiece - 2)));
    editor.cut();
    EXPECT_TRUE(same(QApplication::clipboard()->text().toStdString(), selected));
    EXPECT_TRUE(same(bytes(), line.substr(0, 100) + line.substr(2 * longLinePiece - 2 + 100)));
    editor.undo();
    EXPECT_TRUE(same(bytes(), line));
    editor.redo();
    editor.undo();
    EXPECT_TRUE(same(bytes(), line)) << "undo brings the soft breaks back as soft breaks";
    EXPECT_LE(editor.document()->begin().length() - 1, longLinePiece);

    // A paste of lines: its line ends are real ones, and its long line goes in pieces.
    const std::string pasted = "one\r\n" + digits(2 * longLinePiece + 5) + "\r\nthree";
    QApplication::clipboard()->setText(QString::fromLatin1(pasted).replace("\r\n", "\n"));
    caretAt(longLinePiece + 3);
    editor.paste();
    EXPECT_TRUE(same(bytes(), line.substr(0, longLinePiece + 2) + pasted + line.substr(longLinePiece + 2)));
    EXPECT_LE(longestParagraph(), 2 * longLinePiece);

    // Inserted through the body editor (what the markup commands do), with the caret moved back.
    body.setText(line);
    caretAt(longLinePiece + 1);
    body.insert("{\\b \r\n}", 1);
    EXPECT_TRUE(same(bytes(), line.substr(0, longLinePiece) + "{\\b \r\n}" + line.substr(longLinePiece)));
    QTest::keyClick(&editor, Qt::Key_X);
    EXPECT_TRUE(same(bytes(), line.substr(0, longLinePiece) + "{\\b \r\nx}" + line.substr(longLinePiece)));

    // The caret placed by byte offset steps over soft breaks.
    body.setText(line);
    body.setCaret(2 * longLinePiece + 10);
    QTest::keyClick(&editor, Qt::Key_A);
    EXPECT_TRUE(same(bytes(), line.substr(0, 2 * longLinePiece + 10) + "a" + line.substr(2 * longLinePiece + 10)));
}
