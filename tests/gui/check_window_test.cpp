// Utilities > Check Topics: the list of findings beside the window and the jump to the place of a finding.
#include "check/check_commands.h"
#include "platform/messages.h"
#include "support/main_window_fixture.h"
#include "support/test_pictures.h"
#include "topics/topic_commands.h"

#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>

namespace kavrin::test {
namespace {

class CheckWindow : public MainWindowTest {
protected:
    QListWidget* list() const { return window->findChild<QListWidget*>("CheckFindings"); }
    QDockWidget* dock() const { return window->findChild<QDockWidget*>("CheckResults"); }

    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < list()->count(); ++i)
            texts << list()->item(i)->text();
        return texts;
    }

    void doubleClick(int row)
    {
        QApplication::processEvents(); // lays out the list that has just been shown
        const QRect rect = list()->visualItemRect(list()->item(row));
        // A real double-click: a click, then the second press that the platform reports as a double-click.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
        QTest::mouseDClick(list()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    const Node& topic(std::size_t row) const { return *window->tree().root().children[row]; }
};

TEST_F(CheckWindow, ItemFollowsTheUtilitiesOfTheProgram)
{
    // After "&Contents File", the last of the menu's own items; "Build Help File" follows it.
    const QList<QAction*> items = window->findChild<QMenu*>("Utilities1")->actions();
    const qsizetype at = items.indexOf(window->findChild<QAction*>("CheckTopics1"));
    ASSERT_GE(at, 1);
    ASSERT_LT(at, items.size() - 1);
    EXPECT_EQ(items[at]->text(), "Check Topics");
    EXPECT_EQ(items[at - 1]->objectName(), "ContentsFile1");
    EXPECT_EQ(items[at + 1]->objectName(), "BuildHelpFile1");
}

TEST_F(CheckWindow, ListsTheFindingsAndJumpsToThePlaceInTheBody)
{
    // The broken target stands after a line end of the body, so the caret must count it.
    writeFile(path("guide.txt"), "Home\r\n\tHome\r\n\t\r\n\tgen\r\n\tHome\r\n"
                                 "\t\\pard First~{\\uldb Gone}{\\v Nowhere} \\{bmc Art.bmp\\}\\{bmc gone.bmp\\}\r\n"
                                 "Other\r\n\tOther\r\n\t\r\n\t\r\n\t\r\n\t\\pard\r\n");
    writeFile(path("art.bmp"), QByteArray::fromStdString(test::makeBmp(1, 1, 24, {}, [](int, int) { return 0u; })));
    dialogs.answerFile(path("guide.txt"));
    trigger("Open1");
    window->topicCommands().selectNode(&topic(1));

    trigger("CheckTopics1");
    EXPECT_EQ(items(), QStringList({
                           "guide.txt:6: error: The link target \"Nowhere\" names no topic of this file",
                           "guide.txt:6: warning: The picture \"gone.bmp\" is not in the topic file's folder",
                       }));
    EXPECT_TRUE(dock()->isVisible());
    EXPECT_TRUE(dialogs.texts("message").isEmpty());

    doubleClick(0);
    EXPECT_EQ(window->topicCommands().selectedNode(), &topic(0));
    EXPECT_EQ(window->TopicTitle->text(), "Home");
    // "\pard First" and the line end take 12 places in the editor, "{\uldb Gone}{\v " 16 more.
    EXPECT_EQ(window->Editor->textCursor().position(), 28);
    EXPECT_FALSE(window->Editor->textCursor().hasSelection());
    EXPECT_EQ(focused(), window->Editor);
}

TEST_F(CheckWindow, AChangedTreeMakesTheListStale)
{
    writeFile(path("guide.txt"), "Home\r\n\tHome\r\n\t\r\n\tgen\r\n\t\r\n\t\\pard\r\n");
    dialogs.answerFile(path("guide.txt"));
    trigger("Open1");
    trigger("CheckTopics1");
    ASSERT_EQ(list()->count(), 1);

    window->topicCommands().selectNode(&topic(0));
    trigger("Delete1");
    ASSERT_TRUE(window->tree().empty());
    EXPECT_EQ(items(), QStringList({msg::checkOutOfDate}));
    doubleClick(0); // points at nothing now
    EXPECT_EQ(window->topicCommands().selectedNode(), nullptr);
    EXPECT_TRUE(dialogs.texts("errorBox").isEmpty());
}

TEST_F(CheckWindow, ACleanTreeSaysSo)
{
    trigger("Append1");
    window->TopicTitle->setText("Start");
    QTest::keyClick(window->TopicTitle, Qt::Key_Return); // fills the ID and commits
    trigger("CheckTopics1");
    EXPECT_EQ(dialogs.texts("message"), QStringList({msg::topicsAreClean}));
    EXPECT_FALSE(dock()->isVisible());
}

} // namespace
} // namespace kavrin::test
