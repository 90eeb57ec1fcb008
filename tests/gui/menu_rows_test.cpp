/*
 * Checks that menus and toolbars match the row tables they are built from, and that their commands
 * run through a runner which turns a thrown error into an error box. A shared check walks a
 * window's menus and compares each table row with the entry at its place. It runs first on a small
 * window with its own tables, filled by the builder, then on the program's main, project and
 * contents windows. Scripted dialogs record each box shown, so a case clears that record before it
 * starts a command and reads it afterwards.
 */
#include "app/command_map.h"
#include "contents/contents_window.h"
#include "platform/error.h"
#include "platform/menu_rows.h"
#include "project/hc31_window.h"
#include "support/main_window_fixture.h"

#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <functional>
#include <map>

using namespace kavrin;
using namespace kavrin::test;

namespace {

// The entries of a menu by its name; the menu bar's for "".
QList<QAction*> entriesOf(const QMainWindow& window, const std::map<QString, const QMenu*>& menus,
                          const QString& parent)
{
    if (parent.isEmpty())
        return window.menuBar()->actions();
    // An unknown name gives an empty list, so the caller's size check fails with a message and no
    // end iterator is dereferenced.
    const auto it = menus.find(parent);
    return it == menus.end() ? QList<QAction*>() : it->second->actions();
}

// Each row stands in its parent at its place in the rows, as the row gives it, and each item is the action
// the window's look-up gives under its name.
template <class Row>
void expectBuiltFrom(const QMainWindow& window, const std::vector<Row>& rows,
                     const std::function<QAction*(const QString&)>& action)
{
    // The window's menus by name: the menu bar's at any depth, and the popup menus the window holds.
    std::map<QString, const QMenu*> menus;
    // A std::function and not auto, because the lambda calls itself to reach submenus.
    std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& entries) {
        for (const QAction* a : entries)
            if (const QMenu* m = a->menu()) {
                menus[m->objectName()] = m;
                walk(m->actions());
            }
    };
    walk(window.menuBar()->actions());
    // Popup menus hang under no menu bar entry, so the walk cannot find them. emplace leaves a
    // name the walk has already stored as it is.
    for (const QMenu* m : window.findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        menus.emplace(m->objectName(), m);

    // A row's expected place is the number of earlier rows with the same parent. In ownerRows,
    // File1 gets Count1 at 0, the separator at 1, More1 at 2, Later1 at 3 and Idle1 at 4, while
    // Fail1 counts from 0 again under More1.
    std::map<QString, int> placed; // entries per parent
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A popup row has no entry in any parent, so it must not use up a place; only its menu has
        // to exist.
        if (row.popup) {
            ASSERT_TRUE(menus.count(row.name));
            continue;
        }
        // An empty parent means the menu bar. A failed ASSERT leaves this helper only, and the
        // calling test goes on.
        ASSERT_TRUE(!*row.parent || menus.count(row.parent)) << row.parent;
        const QList<QAction*> entries = entriesOf(window, menus, row.parent);
        const int at = placed[row.parent]++;
        ASSERT_LT(at, entries.size());
        const QAction* entry = entries[at];
        if (row.submenu) {
            ASSERT_NE(entry->menu(), nullptr);
            EXPECT_EQ(entry->menu()->objectName(), row.name);
            EXPECT_EQ(entry->menu()->title(), row.caption);
            EXPECT_EQ(entry->menu()->icon().isNull(), row.picture < 0);
        } else if (QString(row.caption) == "-") {
            EXPECT_TRUE(entry->isSeparator());
            EXPECT_EQ(entry->objectName(), row.name);
        } else {
            // The same object is wanted here, not just an equal name: the look-up must return the
            // action that stands in the menu.
            EXPECT_EQ(entry, action(row.name));
            EXPECT_EQ(entry->objectName(), row.name);
            EXPECT_EQ(entry->text(), row.caption);
            EXPECT_EQ(entry->shortcut(), QKeySequence(row.shortcut));
            EXPECT_EQ(entry->icon().isNull(), row.picture < 0);
            EXPECT_EQ(entry->isEnabled(), !row.disabledAtStart);
        }
    }
    // Nothing stands in a menu beyond its rows.
    for (const auto& [parent, count] : placed)
        EXPECT_EQ(entriesOf(window, menus, parent).size(), count) << parent.toStdString();
}

// A window with two commands whose effects can be told apart: one raises a counter, the other
// throws. The runner is declared before the menu builder because members are initialised in that
// order and the builder is given the runner.
class Owner : public QMainWindow {
public:
    explicit Owner(Dialogs& dialogs) : runner(dialogs), menus(*this, runner) {}
    void count() { ++runs; }
    void fail() { throw KavrinError("Cannot open file gone.txt"); }

    CommandRunner runner;
    MenuBuilder menus;
    int runs = 0;
};

// Menus name the window's own commands, the toolbar functions taking the window: both forms a table may use.
using Row = MenuRowOf<void (Owner::*)()>;
using Tool = ToolRowOf<void (*)(Owner&)>;

// Covers a submenu, a separator, a disabled item, an item with no command and a popup menu. Each
// menu's row stands before the rows that name it as parent.
const std::vector<Row> ownerRows = {
    Row::menu("", "File1", "&File"),
    {"File1", "Count1", "&Count", "Ctrl+K", 1, &Owner::count},
    Row::separator("File1", "N1"),
    Row::menu("File1", "More1", "&More", 20),
    {"More1", "Fail1", "&Fail", "", -1, &Owner::fail},
    {"File1", "Later1", "&Later", "", -1, &Owner::count, false, true},
    {"File1", "Idle1", "&Idle", "", -1, nullptr},
    Row::menu("", "Help1", "&Help"),
    {"Help1", "About1", "&About", "F1", -1, &Owner::count},
    Row::popupMenu("Popup1"),
    {"Popup1", "FailToo1", "Fail &Too", "", -1, &Owner::fail},
};

void countIn(Owner& owner) { owner.count(); }
void failIn(Owner& owner) { owner.fail(); }

// The box is bound to the failing function, so a pick shows up as an error box and leaves the run
// counter alone.
const std::vector<Tool> ownerTools = {
    {"Gap1", Tool::Separator, -1, nullptr},
    {"doCount", Tool::Button, 3, countIn},
    {"doFail", Tool::Button, 4, failIn},
    {"Box1", Tool::Box, -1, failIn, 60},
};

class Builder : public ::testing::Test {
protected:
    void SetUp() override
    {
        bar = new QToolBar(&owner);
        // The box carries the name of the Box row and exists before addTools runs; the row is
        // expected to place this very widget on the bar.
        box = new QComboBox(bar);
        box->setObjectName("Box1");
        // Filling an empty combo box makes its first item current. This happens before addTools,
        // so no command is bound to the box yet.
        box->addItems({"one", "two"});
        owner.addToolBar(bar);
        owner.menus.addMenus(ownerRows, owner);
        owner.menus.addTools(*bar, ownerTools, owner);
        owner.show();
    }

    ScriptedDialogs dialogs;
    // Declared after dialogs, since it is built with a reference to them and has to be destroyed
    // first.
    Owner owner{dialogs};
    QToolBar* bar = nullptr;
    QComboBox* box = nullptr;
};

} // namespace

TEST_F(Builder, BuildsEachRowInOrderUnderItsName)
{
    expectBuiltFrom(owner, ownerRows, [&](const QString& name) { return owner.menus.action(name); });
    EXPECT_EQ(owner.menus.action("N1"), nullptr); // a separator is no command
    EXPECT_EQ(owner.menus.action("Nowhere"), nullptr);
    QMenu* popup = owner.menus.menu("Popup1");
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->isVisible());

    QStringList tools;
    for (const QAction* a : bar->actions())
        tools << a->objectName();
    // Buttons keep the row's name, while the separator and the box get it with "Action" added.
    EXPECT_EQ(tools, QStringList({"Gap1Action", "doCount", "doFail", "Box1Action"}));
    EXPECT_FALSE(owner.menus.action("doCount")->icon().isNull());
    EXPECT_EQ(bar->widgetForAction(bar->actions()[3]), box);
}

TEST_F(Builder, EveryCommandRunsThroughTheRunner)
{
    // Owner::fail throws this text without the final period, so the expected box text differs from
    // the thrown one by that character.
    const QString failure = "Cannot open file gone.txt.";
    struct Case {
        const char* what;
        std::function<void()> start;
        int runs;
        int errorBoxes;
    };
    const std::vector<Case> cases = {
        {"menu item", [&] { owner.menus.action("Count1")->trigger(); }, 1, 0},
        {"item in a submenu", [&] { owner.menus.action("Fail1")->trigger(); }, 0, 1},
        {"popup item", [&] { owner.menus.action("FailToo1")->trigger(); }, 0, 1},
        {"item bound to nothing", [&] { owner.menus.action("Idle1")->trigger(); }, 0, 0},
        {"toolbar button", [&] { owner.menus.action("doCount")->trigger(); }, 1, 0},
        {"failing toolbar button", [&] { owner.menus.action("doFail")->trigger(); }, 0, 1},
        {"pick in a box",
         [&] {
             // Down moves the box from "one" to "two", a pick by the user. The next case sets
             // index 0 again, which is a real change only because this case left the box at 1, so
             // the order of the two matters.
             box->setFocus();
             QTest::keyClick(box, Qt::Key_Down);
         },
         0, 1},
        {"box set by the program", [&] { box->setCurrentIndex(0); }, 0, 0},
    };
    for (const Case& c : cases) {
        owner.runs = 0;
        dialogs.asked.clear();
        c.start();
        EXPECT_EQ(owner.runs, c.runs) << c.what;
        // A list of errorBoxes copies of the text: 0 gives an empty list, so an unexpected box
        // fails the case too.
        EXPECT_EQ(dialogs.texts("errorBox"), QStringList(c.errorBoxes, failure)) << c.what;
    }
}

// The three windows are built from their tables, and a failure in any of their commands ends in the error box.
using ThreeWindows = MainWindowTest;

TEST_F(ThreeWindows, EachWindowsMenusComeFromItsRows)
{
    // Opens the contents window, which the pointer read next depends on.
    trigger("ContentsFile1");
    THelpContentF* contents = window->HelpContentF;
    ASSERT_NE(contents, nullptr);
    THC31F& project = window->projectWindow();

    {
        SCOPED_TRACE("main window");
        expectBuiltFrom(*window, menuRows(), [&](const QString& name) { return window->action(name); });
        EXPECT_EQ(window->libpopup, window->findChild<QMenu*>("libpopup"));
    }
    {
        SCOPED_TRACE("project window");
        expectBuiltFrom(project, THC31F::menuRows(), [&](const QString& name) { return project.action(name); });
    }
    {
        SCOPED_TRACE("contents window");
        expectBuiltFrom(*contents, THelpContentF::menuRows(),
                        [&](const QString& name) { return contents->action(name); });
        EXPECT_EQ(contents->PopupMenu1, contents->findChild<QMenu*>("PopupMenu1"));
    }

    const QString missing = path("missing.txt");
    // One command from each window is enough to show that its failures reach the same scripted
    // dialogs, and the missing file makes each of them fail the same way.
    for (QAction* open : {window->action("Open1"), project.action("OpenProject1"), contents->action("Open1")}) {
        dialogs.asked.clear();
        dialogs.answerFile(missing);
        open->trigger();
        EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"Cannot open file " + missing + "."}))
            << open->parent()->objectName().toStdString();
    }
}
