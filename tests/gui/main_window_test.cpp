/*
 * Checks the main window as an author first meets it: its start-up state, its scaled layout, the
 * commands and controls found by object name, the focus order, and a few commands that reach
 * dialogs or help. The tests on the fixture share its window, its scripted dialogs and its record
 * of help requests, so a command is triggered first and its effects are read from those
 * afterwards. The last test builds its own window and a real help viewer instead, because it has
 * to run the event loop to its end. Sizes are compared after the same scaling and rounding
 * throughout.
 */
#include "app/command_map.h"
#include "contents/contents_window.h"
#include "html/html_site.h"
#include "platform/help_viewer.h"
#include "project/hc31_window.h"
#include "support/main_window_fixture.h"
#include "topics/topic_commands.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>

using namespace kavrin;
using namespace kavrin::test;

using StartUp = MainWindowTest;

// Other tests rely on these defaults. The markup tests, for example, step down from "Arial" and
// pick colour row 15, which is the last of the 16 counted here.
TEST_F(StartUp, WindowOpensInItsFirstState)
{
    EXPECT_EQ(window->windowTitle(), "Kavrin 8");
    EXPECT_EQ(window->model().rowCount(), 0);
    EXPECT_TRUE(window->topicCommands().topicFileName().isEmpty());
    EXPECT_FALSE(window->action("ShapeEditor1")->isEnabled());
    EXPECT_FALSE(window->action("ProjectEditor1")->isEnabled());
    EXPECT_EQ(window->fontface->currentText(), "Arial");
    EXPECT_EQ(window->fontsize->currentText(), "10");
    EXPECT_EQ(window->fontcolors->currentIndex(), 0);
    EXPECT_EQ(window->fontcolors->currentText(), "Black");
    EXPECT_EQ(window->fontface->count(), 11);
    EXPECT_EQ(window->fontcolors->count(), 16);
    EXPECT_TRUE(window->Editor->toPlainText().isEmpty());
    // File names are appended to this folder without a separator, as in programFolder() +
    // "Kavrin.hlp", so the slash at the end is part of its contract.
    EXPECT_TRUE(window->programFolder().endsWith('/'));
    EXPECT_TRUE(dialogs.asked.empty());
}

// The layout's sizes and places are at 120 pixels per inch, scaled to the screen's resolution.
TEST_F(StartUp, LayoutIsTheDesignScaledToTheScreen)
{
    // At 96 dots per inch the scale is 0.8, so a design width of 618 gives 494.4 and is rounded to
    // 494.
    const qreal scale = window->screen()->logicalDotsPerInch() / 120.0;
    auto px = [&](int design) { return qRound(design * scale); };
    // The frame geometry includes the title bar and borders, so the design size is the outer size
    // of the window.
    EXPECT_EQ(window->frameGeometry().size(), QSize(px(618), px(473)));
    EXPECT_EQ(window->ToolBar1->height(), px(29));
    EXPECT_EQ(window->Topics->width(), px(145));
    EXPECT_EQ(window->Panel3->height(), px(105));
    EXPECT_EQ(window->Panel1->height(), px(33));
    // A font set in points reports a pixel size of -1, so this also requires that the size was set
    // in pixels.
    EXPECT_EQ(window->font().pixelSize(), px(13));
    const struct {
        const char* name;
        int x, y, width; // width 0: not given
    } places[] = {
        {"Label1", 8, 8, 0},     {"TopicTitle", 64, 8, 369}, {"Label2", 8, 40, 0},        {"TopicID", 64, 40, 185},
        {"Label4", 264, 40, 0},  {"Browse", 328, 40, 105},   {"Label3", 8, 72, 0},        {"Keywords", 64, 72, 369},
        {"cboLib", 16, 4, 145},
    };
    // Positions are relative to each control's own parent, so entries in different panels do not
    // share an origin. Labels carry width 0, which leaves their width unchecked.
    for (const auto& place : places) {
        const auto* control = window->findChild<QWidget*>(place.name);
        ASSERT_NE(control, nullptr) << place.name;
        EXPECT_EQ(control->pos(), QPoint(px(place.x), px(place.y))) << place.name;
        if (place.width) {
            EXPECT_EQ(control->width(), px(place.width)) << place.name;
        }
    }
}

// The project and contents windows are laid out at the same 120 pixels per inch.
TEST_F(StartUp, OtherWindowsAreTheDesignScaledToTheScreen)
{
    const qreal scale = window->screen()->logicalDotsPerInch() / 120.0;
    auto px = [&](int design) { return qRound(design * scale); };
    // HelpContentF is copied into a local pointer below, so the command that shows the contents
    // window runs before that copy is made.
    window->ContentsFile1Click();
    THC31F& project = window->projectWindow();
    QWidget* contents = window->HelpContentF;
    const struct {
        QWidget* widget;
        const char* name; // "" for the window itself
        int width, height; // 0: not given
    } sizes[] = {
        {&project, "", 544, 375},
        {&project, "Errors", 0, 90},
        {contents, "", 560, 420},
        {contents, "CTopics", 180, 0},
        {contents, "StatusPanel1", 180, 0},
    };
    for (const auto& size : sizes) {
        // An empty name fails the first-character test and selects the window itself; otherwise
        // the child is searched inside that window, not in the whole program.
        const QWidget* w = *size.name ? size.widget->findChild<QWidget*>(size.name) : size.widget;
        ASSERT_NE(w, nullptr) << size.name;
        if (size.width) {
            EXPECT_EQ(w->width(), px(size.width)) << w->objectName().toStdString();
        }
        if (size.height) {
            EXPECT_EQ(w->height(), px(size.height)) << w->objectName().toStdString();
        }
    }
}

// Each of the toolbar's boxes shows any entry whole, closed and in its open list, and the toolbar still holds
// every button and box.
TEST_F(StartUp, ToolbarBoxesShowTheirLongestEntryWhole)
{
    // Editable boxes are measured through their line edit, the others through the style, since
    // only the first kind has a caret to ask.
    for (QComboBox* box : {window->fontface, window->fontsize, window->fontcolors}) {
        const QFontMetrics metrics = box->fontMetrics();
        for (int row = 0; row < box->count(); ++row) {
            box->setCurrentIndex(row);
            const QString text = box->itemText(row);
            if (QLineEdit* edit = box->lineEdit()) {
                // The line edit scrolls when the text is wider than it: the caret at the end then stands less
                // than the text's width after the caret at the start.
                const auto caret = [&](int at) {
                    edit->setCursorPosition(at);
                    return edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
                };
                // Moving the caret to 0 scrolls the text back first. An 80 pixel text in a 60
                // pixel field would then put the end caret at most about 60 pixels further on,
                // short of the 80 expected.
                const int start = caret(0).left();
                const QRect end = caret(int(text.size()));
                EXPECT_EQ(end.left() - start, metrics.horizontalAdvance(text)) << text.toStdString();
                EXPECT_LE(end.right(), edit->width()) << text.toStdString();
            } else {
                // initFrom fills in only the general widget state, so text, icon and icon size are
                // added by hand before the style is asked for the field.
                QStyleOptionComboBox option;
                option.initFrom(box);
                option.currentText = text;
                option.currentIcon = box->itemIcon(row);
                option.iconSize = box->iconSize();
                const QRect field =
                    box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
                // With a 16 pixel icon and a 40 pixel text the field must be at least 16 + 4 + 40
                // = 60 pixels wide.
                EXPECT_GE(field.width(), box->iconSize().width() + 4 + metrics.horizontalAdvance(text))
                    << text.toStdString();
            }
        }
        // The list gets its real width only when it is open. The viewport is measured because it
        // leaves out any scroll bar beside the entries.
        box->showPopup();
        QAbstractItemView* list = box->view();
        for (int row = 0; row < box->count(); ++row)
            EXPECT_GE(list->viewport()->width(), list->sizeHintForIndex(list->model()->index(row, 0)).width())
                << box->itemText(row).toStdString();
        box->hidePopup();
    }
    // A toolbar hides the widgets that do not fit and moves them to its extension, so visibility
    // shows whether the row is wide enough.
    for (QAction* a : window->ToolBar1->actions())
        if (QWidget* w = window->ToolBar1->widgetForAction(a)) {
            EXPECT_TRUE(w->isVisible()) << a->objectName().toStdString() << " is on the toolbar";
        }
}

TEST_F(StartUp, EveryCommandOfTheMapIsThereByName)
{
    // A row is a submenu, a separator with the caption "-", or a command. Separators are passed
    // over.
    for (const MenuRow& row : menuRows()) {
        if (row.submenu) {
            auto* menu = window->findChild<QMenu*>(row.name);
            ASSERT_NE(menu, nullptr) << row.name;
            EXPECT_EQ(menu->title(), row.caption);
        } else if (QString(row.caption) != "-") {
            auto* a = window->findChild<QAction*>(row.name);
            ASSERT_NE(a, nullptr) << row.name;
            EXPECT_EQ(a->text(), row.caption);
            EXPECT_EQ(a->shortcut(), QKeySequence(row.shortcut)) << row.name;
            // Comparing the two conditions tests both directions: a negative picture number must
            // mean no icon, and 0 or above must mean there is one.
            EXPECT_EQ(a->icon().isNull(), row.picture < 0) << row.name;
        }
    }
    // Comparing the whole list also catches an extra or misplaced menu, which the lookups by name
    // would let through.
    QStringList menus;
    for (QAction* a : window->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, QStringList({"&File", "&Insert", "&Topic", "&Utilities", "&Help"}));
    for (const char* name : {"doOpen", "doSave", "doBold", "doItalic", "doUnderline", "doFormat", "doBullets",
                             "doNumbers", "Add1", "Delete2"})
        EXPECT_NE(window->findChild<QAction*>(name), nullptr) << name;
    for (const char* name : {"ToolBar1", "Topics", "Splitter1", "Panel2", "Panel3", "Label1", "TopicTitle", "Label2",
                             "TopicID", "Label4", "Browse", "Label3", "Keywords", "Panel1", "cboLib", "Editor",
                             "fontface", "fontsize", "fontcolors", "libpopup", "ToolButton1", "ToolButton8"})
        EXPECT_NE(window->findChild<QWidget*>(name), nullptr) << name;
}

TEST_F(StartUp, KeyboardOrderRunsThroughThePanelFirst)
{
    // The focus chain is a ring that also holds labels, panels and hidden widgets. The inner loop
    // steps over those, leaving the stops that can take the focus.
    QStringList order;
    QWidget* w = window->TopicTitle;
    for (int i = 0; i < 7; ++i) {
        order << w->objectName();
        w = w->nextInFocusChain();
        while (w->focusPolicy() == Qt::NoFocus || !w->isVisible())
            w = w->nextInFocusChain();
    }
    EXPECT_EQ(order, QStringList({"TopicTitle", "Keywords", "Browse", "TopicID", "Editor", "cboLib", "Topics"}));
}

using ShellCommands = MainWindowTest;

TEST_F(ShellCommands, AboutNamesTheProgram)
{
    trigger("About1");
    ASSERT_EQ(dialogs.texts("message").size(), 1);
    EXPECT_TRUE(dialogs.texts("message").first().startsWith("Kavrin 8"));
}

TEST_F(ShellCommands, HelpContentsShowsTheProgramsHelpAtItsTopic)
{
    QTest::keyClick(window.get(), Qt::Key_F1);
    const QString file = window->programFolder() + "Kavrin.hlp";
    // The order counts: the contents are requested before the jump to the topic.
    EXPECT_EQ(help.requests, QStringList({"contents " + file, "jump " + file + " Kavrin"}));
    EXPECT_EQ(qApp->property("helpFile").toString(), file);
    EXPECT_TRUE(QFile::exists(file)) << "the help file goes with the program";
}

TEST_F(ShellCommands, ExitEndsWithoutAQuestionWhenNothingChanged)
{
    trigger("Exit1");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(dialogs.asked.empty());
}

// The help viewer is a window of its own; closing the main window still ends the program.
TEST(Quitting, ClosingTheMainWindowEndsTheProgramWhileHelpIsShown)
{
    // Locals are destroyed in reverse order, so the window goes while the dialogs, the help viewer
    // and the folder still exist.
    ScriptedDialogs dialogs;
    QtHelpViewer help({}, html::topicPageName);
    const QTemporaryDir config;
    TKavrinF window({dialogs, help, nullptr, buildFolders(config)});
    window.show();
    ASSERT_TRUE(help.showContents(window.programFolder() + "Kavrin.hlp"));
    ASSERT_TRUE(help.window()->isVisible());

    // The zero timer fires only once exec() is running, so the close happens inside the event loop
    // that it has to end.
    QTimer::singleShot(0, &window, &QWidget::close);
    // If the loop is still running after 5 seconds it is ended with code 1, so a failure shows as
    // a wrong result rather than a test that hangs.
    QTimer stillRunning;
    stillRunning.setSingleShot(true);
    QObject::connect(&stillRunning, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    stillRunning.start(5000);
    EXPECT_EQ(QApplication::exec(), 0) << "the program went on running with the help window open";
    help.window()->hide();
}
