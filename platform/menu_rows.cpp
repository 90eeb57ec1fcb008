/*
 * Turns menu and toolbar rows into Qt objects on the window and files them by name for later
 * lookup. The row's kind picks the path: a popup, a submenu, a separator or an item in the menus;
 * a gap, a button or a box on the toolbar. Items and buttons share makeAction(), which wires the
 * command to run(). Parents are looked up among the menus built so far, so row order matters.
 */
#include "platform/menu_rows.h"

#include "platform/box_picks.h"
#include "platform/design_size.h"
#include "platform/pictures.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>

namespace kavrin {

namespace {
// The toolbar shows pictures only and gives no hints.
// Found again by its name: without a meta-object of its own, a typed findChild would take any child for it.
class NoHints : public QObject {
public:
    explicit NoHints(QObject* parent) : QObject(parent) { setObjectName(name); }
    static constexpr const char* name = "kavrinNoHints";
    // Returning true swallows the tooltip event before the watched widget sees it; other events
    // pass.
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::ToolTip; }
};
} // namespace

QAction* MenuBuilder::makeAction(const char* name, const char* caption, const char* shortcut, int pictureIndex,
                                 const Command& command)
{
    auto* a = new QAction(caption, &window_);
    a->setObjectName(name);
    if (*shortcut)
        a->setShortcut(QKeySequence(shortcut));
    if (pictureIndex >= 0)
        a->setIcon(picture(pictureIndex));
    // The window is the connection's context, so the connection ends with it; the lambda also
    // holds `this`, so the builder must live as long as its actions can fire.
    if (command)
        QObject::connect(a, &QAction::triggered, &window_, [this, command] { run(command); });
    actions_[name] = a;
    return a;
}

void MenuBuilder::addMenuRow(const MenuRowOf<Command>& row)
{
    // at() throws std::out_of_range when the parent has not been built yet.
    QMenu* parent = *row.parent ? menus_.at(row.parent) : nullptr;
    // Tested before `submenu`, because popupMenu() sets both flags.
    if (row.popup) {
        auto* m = new QMenu(&window_);
        m->setObjectName(row.name);
        menus_[row.name] = m;
    } else if (row.submenu) {
        QMenu* m = parent ? parent->addMenu(row.caption) : window_.menuBar()->addMenu(row.caption);
        m->setObjectName(row.name);
        m->menuAction()->setObjectName(QString(row.name) + "Action");
        if (row.picture >= 0)
            m->setIcon(picture(row.picture));
        menus_[row.name] = m;
    } else if (QString(row.caption) == "-") {
        QAction* separator = parent->addSeparator();
        separator->setObjectName(row.name);
        if (row.dynamic) {
            // Starts hidden and is kept by name, so that action() can find it.
            separator->setVisible(false);
            actions_[row.name] = separator;
        }
    } else {
        QAction* a = makeAction(row.name, row.caption, row.shortcut, row.picture, row.handler);
        a->setEnabled(!row.disabledAtStart);
        parent->addAction(a);
    }
}

void MenuBuilder::addToolRow(QToolBar& bar, const ToolRowOf<Command>& row)
{
    // One filter serves the whole bar, across calls.
    QObject* noHints = bar.findChild<QObject*>(NoHints::name, Qt::FindDirectChildrenOnly);
    if (!noHints)
        noHints = new NoHints(&bar);
    QAction* a = nullptr;
    switch (row.kind) {
    case ToolRowOf<Command>::Separator: {
        auto* gap = new QWidget(&bar);
        gap->setObjectName(row.name);
        gap->setFixedWidth(px(8));
        a = bar.addWidget(gap);
        a->setObjectName(QString(row.name) + "Action");
        // A gap needs neither a hint filter nor an entry in `actions_`.
        return;
    }
    case ToolRowOf<Command>::Button:
        // The row's name doubles as the caption, and "" leaves the button without a shortcut.
        a = makeAction(row.name, row.name, "", row.picture, row.handler);
        bar.addAction(a);
        // The design's button width, as far as the picture allows.
        bar.widgetForAction(a)->setFixedWidth(std::max(px(23), bar.iconSize().width() + 4));
        break;
    case ToolRowOf<Command>::Box: {
        // The box must already be a child of the bar: the pointer is used unchecked.
        auto* box = bar.findChild<QComboBox*>(row.name);
        fitEntries(*box, px(row.width));
        // A pick by mouse or arrow keys runs the command; typing or setting the box from the program does not.
        if (const Command& command = row.handler)
            onPick(*box, [this, command] { run(command); });
        a = bar.addWidget(box);
        a->setObjectName(QString(row.name) + "Action");
        break;
    }
    }
    if (QWidget* w = bar.widgetForAction(a))
        w->installEventFilter(noHints);
}

QAction* MenuBuilder::action(const QString& name) const
{
    const auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* MenuBuilder::menu(const QString& name) const
{
    const auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

} // namespace kavrin
