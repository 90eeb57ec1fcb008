// The help window, driven by its keys: Back and Forward through the topics shown, Find on the page and the
// keyword index of the help's topic file.
#include "hlp/help_index.h"
#include "html/html_site.h"
#include "platform/help_viewer.h"
#include "platform/messages.h"
#include "support/test_files.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTest>
#include <QTextBrowser>
#include <gtest/gtest.h>

using namespace kavrin;

namespace {

// The help's site: three topic pages, each tall enough to scroll; "needle" stands twice on One and Three.
std::string page(const std::string& id)
{
    std::string html = "<html><body><h1>" + id + "</h1>";
    for (int i = 0; i < 60; ++i) {
        html += "<p>Line " + std::to_string(i) + " of " + id + ".</p>";
        if (i == 30 && id != "Two")
            html += "<p>The first needle of " + id + ".</p>";
    }
    if (id != "Two")
        html += "<p>A needle in " + id + ".</p>";
    return html + "<p><a href=\"One.html\">Back to one</a></p></body></html>";
}

void putSite(const QTemporaryDir& dir)
{
    QDir(dir.path()).mkdir("help");
    for (const char* id : {"One", "Two", "Three"})
        test::put(dir.filePath(QString("help/") + id + ".html"), page(id));
    test::put(dir.filePath("help/index.html"), "<html><body><h1>Contents</h1></body></html>");
}

// The topic file beside the page: "print" in two spellings, "shared" in two topics, an escape resolved.
const std::string topics = "One\r\n\tOne\r\n\tPrint;shared\r\n\tmain:1\r\n\tOne\r\n\t\\pard One.\r\n"
                           "Two\r\n\tTwo\r\n\tprint ; Caf\\'e9;;\r\n\tmain:2\r\n\tTwo\r\n\t\\pard Two.\r\n"
                           "Three\r\n\tThree\r\n\tshared;zebra\r\n\tmain:3\r\n\tThree\r\n\t\\pard Three.\r\n";

class HelpWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        putSite(dir);
        test::put(dir.filePath("Guide.txt"), topics);
        ASSERT_TRUE(help.showContents(helpFile));
        help.jumpId(helpFile, "One");
        QApplication::setActiveWindow(help.window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(help.window()));
        browser()->setFocus();
    }
    void TearDown() override
    {
        if (help.window())
            help.window()->hide();
    }
    QTextBrowser* browser() const { return help.browser(); }
    template <class T> T* part(const char* name) const { return help.window()->findChild<T*>(name); }
    QString shown() const { return QFileInfo(browser()->source().toLocalFile()).completeBaseName(); }
    // Keys go where the focus is, as the author's keyboard sends them.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : help.window(), key, modifiers);
    }
    void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }

    QTemporaryDir dir;
    const QString helpFile = dir.filePath("Guide.hlp");
    QtHelpViewer help{readHelpIndex, html::topicPageName};
};

} // namespace

TEST_F(HelpWindowTest, BackAndForwardGoThroughTheTopicsShown)
{
    help.jumpId(helpFile, "Two");
    help.jumpId(helpFile, "Three");
    ASSERT_EQ(shown(), "Three");
    press(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(shown(), "Two");
    press(Qt::Key_Backspace);
    EXPECT_EQ(shown(), "One");
    // The first topic shown is the start: there is nothing before it, not even the page's top.
    EXPECT_FALSE(part<QAction>("HelpBack")->isEnabled());
    press(Qt::Key_Backspace);
    EXPECT_EQ(shown(), "One");
    press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(shown(), "Two");
    press(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(shown(), "Three");
    EXPECT_FALSE(part<QAction>("HelpForward")->isEnabled());

    // A link followed on the page is a step of its own, and it ends the way forward.
    press(Qt::Key_Left, Qt::AltModifier);
    browser()->setSource(QUrl(browser()->source()).resolved(QUrl("One.html")));
    EXPECT_EQ(shown(), "One");
    EXPECT_FALSE(part<QAction>("HelpForward")->isEnabled());
    press(Qt::Key_Backspace);
    EXPECT_EQ(shown(), "Two");
    // An ID without a page shows the contents.
    help.jumpId(helpFile, "Nowhere");
    EXPECT_EQ(shown(), "index");
    EXPECT_TRUE(browser()->toPlainText().contains("Contents"));
}

TEST_F(HelpWindowTest, FindGoesFromPlaceToPlaceRoundThePage)
{
    press(Qt::Key_F, Qt::ControlModifier);
    auto* findText = part<QLineEdit>("HelpFindText");
    ASSERT_TRUE(part<QWidget>("HelpFindBar")->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), findText);
    type("needle");
    // Backspace in the find box deletes: it does not go back.
    press(Qt::Key_Backspace);
    EXPECT_EQ(findText->text(), "needl");
    EXPECT_EQ(shown(), "One");
    type("e");

    auto selected = [&] { return browser()->textCursor(); };
    press(Qt::Key_Return);
    const int first = selected().selectionStart();
    EXPECT_EQ(selected().selectedText(), "needle");
    press(Qt::Key_Return);
    const int second = selected().selectionStart();
    EXPECT_GT(second, first);
    EXPECT_EQ(selected().selectedText(), "needle");
    press(Qt::Key_Return); // round the end to the first again
    EXPECT_EQ(selected().selectionStart(), first);
    press(Qt::Key_Return, Qt::ShiftModifier); // and back round the start to the last
    EXPECT_EQ(selected().selectionStart(), second);
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(selected().selectionStart(), first);
    EXPECT_TRUE(part<QLabel>("HelpFindNote")->text().isEmpty());

    // A word not on the page is said so, and the place found stays.
    findText->selectAll();
    type("haystack");
    press(Qt::Key_Return);
    EXPECT_EQ(part<QLabel>("HelpFindNote")->text(), msg::helpTextNotFound);
    EXPECT_EQ(selected().selectionStart(), first);

    // Once another topic is shown, Find looks on its page.
    help.jumpId(helpFile, "Three");
    findText->selectAll();
    type("needle");
    press(Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(selected().block().text(), "A needle in Three.");

    press(Qt::Key_Escape);
    EXPECT_FALSE(part<QWidget>("HelpFindBar")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), browser());
    // Opened again, the bar holds the last word, selected for typing over.
    press(Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(findText->selectedText(), "needle");
    EXPECT_TRUE(part<QLabel>("HelpFindNote")->text().isEmpty());
}

TEST_F(HelpWindowTest, TheIndexListsTheKeywordsAndGoesToTheirTopics)
{
    press(Qt::Key_I, Qt::ControlModifier);
    auto* list = part<QListWidget>("HelpIndexList");
    ASSERT_TRUE(part<QWidget>("HelpIndexPanel")->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), part<QLineEdit>("HelpIndexFilter"));
    QStringList items;
    for (int row = 0; row < list->count(); ++row)
        items << list->item(row)->text();
    EXPECT_EQ(items, QStringList({"Café", "Print (One)", "Print (Two)", "shared (One)", "shared (Three)", "zebra"}));

    // The first letters pick the nearest keyword; Enter shows its topic.
    type("pri");
    EXPECT_EQ(list->currentItem()->text(), "Print (One)");
    press(Qt::Key_Down);
    EXPECT_EQ(list->currentItem()->text(), "Print (Two)");
    press(Qt::Key_Return);
    EXPECT_EQ(shown(), "Two");
    EXPECT_EQ(QApplication::focusWidget(), browser());

    press(Qt::Key_I, Qt::ControlModifier);
    type("y"); // between "shared" and "zebra": the one after
    EXPECT_EQ(list->currentItem()->text(), "zebra");
    press(Qt::Key_Return);
    EXPECT_EQ(shown(), "Three");
    // The index's steps are steps of the history too.
    press(Qt::Key_Backspace);
    EXPECT_EQ(shown(), "Two");
}

// F1 in the program: the site and the index beside the program's own help file, at the asked topic's page,
// whose links lead to the other pages.
TEST(HelpWindow, TheProgramsHelpShowsItsPageAndIndexAtTheTopic)
{
    QtHelpViewer help(readHelpIndex, html::topicPageName);
    applicationHelpJump(help, KAVRIN_BIN_DIR "/", "ContentFile");
    ASSERT_TRUE(help.window());
    EXPECT_TRUE(help.window()->isVisible());
    EXPECT_EQ(help.browser()->source().toLocalFile(), QDir(KAVRIN_BIN_DIR "/help").absoluteFilePath("ContentFile.html"));
    EXPECT_TRUE(help.browser()->toPlainText().contains("contents")) << help.browser()->toPlainText().toStdString();
    help.jumpId(KAVRIN_BIN_DIR "/Kavrin.hlp", "Kavrin");
    EXPECT_TRUE(help.browser()->toPlainText().contains("Your first help file"));
    // Every link the browser sees on the first page leads to a page of the site.
    QStringList hrefs;
    for (QTextBlock block = help.browser()->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QString href = it.fragment().charFormat().anchorHref(); !href.isEmpty() && !hrefs.contains(href))
                hrefs << href;
    EXPECT_GT(hrefs.size(), 5);
    for (const QString& href : hrefs) {
        const QUrl target = help.browser()->source().resolved(QUrl(href));
        EXPECT_TRUE(QFileInfo(target.toLocalFile()).isFile()) << href.toStdString();
    }
    help.browser()->setSource(help.browser()->source().resolved(QUrl("ContentFile.html")));
    EXPECT_TRUE(help.browser()->toPlainText().contains("contents"));
    const auto* list = help.window()->findChild<QListWidget*>("HelpIndexList");
    EXPECT_FALSE(list->findItems("contents window", Qt::MatchExactly).isEmpty());
    help.window()->hide();
}

// Without a topic file beside the help there is no index, and the rest works as before.
TEST(HelpWindow, APageWithoutTopicFileHasNoIndex)
{
    QTemporaryDir dir;
    putSite(dir);
    QtHelpViewer help(readHelpIndex, html::topicPageName);
    ASSERT_TRUE(help.showContents(dir.filePath("Other.hlp")));
    EXPECT_FALSE(help.window()->findChild<QAction*>("HelpIndex")->isVisible());
    help.window()->hide();
}
