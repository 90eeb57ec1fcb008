// A body written with the markup commands reaches the topic file and an RTF topic file that an RTF reader
// opens.
#include "support/main_window_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>

using namespace kavrin;
using namespace kavrin::test;

namespace {
// Groups open and close in order and all are closed; "\{" and "\}" are literal braces.
bool bracesBalance(const QByteArray& rtf)
{
    int depth = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        // Skipping the character after a backslash also handles a doubled backslash: the pair is
        // passed together, so a brace right after it still counts.
        if (rtf[i] == '\\')
            ++i;
        else if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    // Text such as "}{" also adds up to 0, which is why the loop gives up as soon as the depth
    // falls below 0.
    return depth == 0;
}
} // namespace

using MarkupSaved = MainWindowTest;

TEST_F(MarkupSaved, MarkupReachesBothFilesAndTheRtfReads)
{
    trigger("Append1");
    window->TopicTitle->setText("Markup");
    window->Editor->setPlainText("\\pard A bold word here.");
    QTextCursor cursor = window->Editor->textCursor();
    // "\\pard A bold " is 13 characters long, so positions 13 to 17 select "word".
    cursor.setPosition(13);
    cursor.setPosition(17, QTextCursor::KeepAnchor);
    window->Editor->setTextCursor(cursor);
    trigger("Bold1");
    // Bold leaves the caret inside its group, and the other group and border commands also leave
    // text behind it. Moving to the end keeps the next command out of them.
    window->Editor->moveCursor(QTextCursor::End);
    trigger("Bottom1");
    QTest::keyClicks(window->Editor, "Framed");
    window->Editor->moveCursor(QTextCursor::End);
    trigger("LineBreak1");
    trigger("doBullets");
    QTest::keyClicks(window->Editor, "Point");
    window->Editor->moveCursor(QTextCursor::End);
    trigger("doNumbers");
    QTest::keyClicks(window->Editor, "Step");
    window->Editor->moveCursor(QTextCursor::End);
    dialogs.answerFile("/Art/logo.bmp");
    trigger("CharacterAligned1");
    trigger("ParaDefault1");
    dialogs.answerInput("2");
    dialogs.answerInput("2");
    trigger("Table2");
    // Carries the editor's text into the topic, so that the save below has it.
    trigger("GetTopic");

    dialogs.answerFile(path("guide.txt"));
    trigger("SaveAs1");
    ASSERT_TRUE(dialogs.texts("errorBox").isEmpty());
    // A line break in the body is stored as "~", which keeps the whole topic on one line of the
    // file.
    const QByteArray body = "\t\\pard A bold {\\b word} here.\\brdrb~Framed\\pard\\line {\\S3 Point}{\\S5 1.\\tab Step}"
                            "\\{bmc logo.bmp\\}\\pard \\cellx2160\\cellx4320~\\intbl~R1C1 \\cell~R1C2 \\cell \\row~"
                            "\\intbl~R2C1 \\cell~R2C2 \\cell \\row \\pard~\r\n";
    EXPECT_TRUE(readFile(path("guide.txt")).endsWith(body)) << readFile(path("guide.txt")).toStdString();

    const QByteArray rtf = readFile(path("guide.rtf"));
    EXPECT_TRUE(bracesBalance(rtf));
    EXPECT_TRUE(rtf.contains("{\\b word}"));
    // In the RTF file the same line break becomes \\par and a real new line.
    EXPECT_TRUE(rtf.contains("\\brdrb\\par\r\nFramed\\pard"));
    EXPECT_FALSE(rtf.contains("\\S3") || rtf.contains("\\S5")) << "the list tokens are expanded";

    // The checks above need no outside program, so they have already run when the test is skipped
    // here.
    const QString reader = QStandardPaths::findExecutable("unrtf");
    if (reader.isEmpty())
        GTEST_SKIP() << "unrtf is not installed (scripts/install-deps.sh installs it)";
    QProcess unrtf;
    unrtf.start(reader, {"--text", path("guide.rtf")});
    ASSERT_TRUE(unrtf.waitForFinished(30000));
    EXPECT_EQ(unrtf.exitCode(), 0);
    const QByteArray text = unrtf.readAllStandardOutput();
    for (const char* expected : {"A bold word here.", "Framed", "Point", "Step", "logo.bmp", "R1C1", "R2C2"})
        EXPECT_TRUE(text.contains(expected)) << expected << " in\n" << text.toStdString();
}
