// What the author types into the program's editors leaves them as typed: a line break typed with Shift+Enter
// is a line end like any other, and a character that cannot go into a file is named so the author can see it.
#include "contents/contents_window.h"
#include "platform/body_editor.h"
#include "platform/messages.h"
#include "project/hc31_window.h"
#include "support/program_folder_fixture.h"
#include "topics/topic.h"
#include "topics/topic_model.h"
#include "topics/topic_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

using namespace kavrin;
using namespace kavrin::test;

namespace {

class TypedText : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        start();
        window->model().rebuild([](TopicTree& tree) {
            tree.addAtEnd(nullptr, makeTopicNode({"One", "One", "", "gen", "One", ""}));
        });
        window->Topics->setCurrentIndex(window->model().index(0, 0));
    }

    // The window's shortcuts reach the body editor while the main window is the active one.
    void activateMain()
    {
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Typed character by character, as a keyboard or an input method gives them.
    static void typeText(QWidget* editor, const QString& text)
    {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(editor, &press);
        }
    }

    // Two lines typed into the editor, the second after a line break typed with Shift+Enter.
    void typeTwoLines(QPlainTextEdit* editor, const QString& first, const QString& second)
    {
        if (editor == body())
            activateMain();
        editor->setFocus();
        QTest::keyClicks(editor, first);
        QTest::keyClick(editor, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(editor, second);
    }
    static void selectAll(QPlainTextEdit* editor) { QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier); }

    QPlainTextEdit* body() const { return window->Editor; }
    // The contents window, made when first used.
    QPlainTextEdit* contents() const
    {
        if (!window->HelpContentF)
            window->ContentsFile1Click();
        return window->HelpContentF->Contents;
    }
    QPlainTextEdit* project() const { return window->projectWindow().ProjectFile; }
    void run(QWidget* other, const char* command, const QString& file = {})
    {
        if (!file.isEmpty())
            dialogs.answerFile(file);
        triggerIn(other, command);
    }
    std::string storedBody() const { return readTopic(*window->tree().root().children.at(0)).body; }
};

// Each way a typed text leaves an editor, with the line break typed by Shift+Enter in it.
TEST_F(TypedText, ShiftEnterIsALineEndWhereverTheTextGoes)
{
    const struct {
        const char* way;
        std::function<std::string()> type; // types the text, runs the command, gives what came out
        std::string expected;
    } cases[] = {
        {"body, Get Topic Text",
         [&] {
             typeTwoLines(body(), "\\pard one", "two");
             QTest::keyClick(body(), Qt::Key_F4);
             return storedBody();
         },
         "\\pard one~two"},
        {"body, wrapped in bold",
         [&] {
             typeTwoLines(body(), "one", "two");
             selectAll(body());
             QTest::keyClick(body(), Qt::Key_B, Qt::ControlModifier);
             return QtBodyEditor(*body()).text().bytes;
         },
         "{\\b one\r\ntwo}"},
        {"library entry",
         [&] {
             typeTwoLines(body(), "one", "two");
             selectAll(body());
             dialogs.answerInput("pair");
             trigger("Add1");
             return bytesOf(folder + "KavrinLib.txt");
         },
         "pair=one~two\r\n"},
        {"contents text",
         [&] {
             typeTwoLines(contents(), "1 A=a", "1 B=b");
             run(window->HelpContentF, "SaveAs2", path("c.cnt"));
             return bytesOf(path("c.cnt"));
         },
         "1 A=a\r\n1 B=b"},
        {"project text",
         [&] {
             typeTwoLines(project(), "[FILES]", "a.rtf");
             run(&window->projectWindow(), "SaveProject1", path("p.hpj"));
             return bytesOf(path("p.hpj"));
         },
         "[FILES]\r\na.rtf"},
    };
    for (const auto& c : cases) {
        body()->clear();
        project()->clear();
        if (window->HelpContentF)
            contents()->clear();
        dialogs.asked.clear();
        EXPECT_EQ(c.type(), c.expected) << c.way;
        EXPECT_TRUE(dialogs.texts("message").isEmpty()) << c.way << ": " << dialogs.texts("message").join("").toStdString();
    }
}

// A character the code page cannot hold is refused by name; one the author cannot see, by its code.
TEST_F(TypedText, RefusedCharactersAreNamedSoTheAuthorCanSeeThem)
{
    const QString alpha = QString::fromUtf8("\xce\xb1");
    const QString typed = alpha + QChar(0x200B) + "x" + QChar(0x2060) + QChar(0x200B) + alpha;
    const std::string shown = "\xce\xb1 U+200B U+2060";
    const struct {
        const char* way;
        std::function<void()> type;
        std::string message;
    } cases[] = {
        {"body",
         [&] {
             activateMain();
             body()->setFocus();
             typeText(body(), typed);
             QTest::keyClick(body(), Qt::Key_F4);
         },
         msg::notInCodePage("body", shown)},
        {"contents text",
         [&] {
             typeText(contents(), typed);
             run(window->HelpContentF, "SaveAs2");
         },
         msg::contentsNotInCodePage(shown)},
        {"project text",
         [&] {
             typeText(project(), typed);
             run(&window->projectWindow(), "SaveProject1");
         },
         msg::notInCodePage("project text", shown)},
    };
    for (const auto& c : cases) {
        dialogs.asked.clear();
        c.type();
        EXPECT_EQ(dialogs.texts("message").join("\n").toStdString(), c.message) << c.way;
    }
    EXPECT_EQ(storedBody(), "") << "nothing was changed";
    EXPECT_FALSE(QFile::exists(path("p.hpj")));
}

} // namespace
