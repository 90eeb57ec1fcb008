#pragma once
// A window's menus and toolbar as data: one row per menu, item, separator and toolbar control, built in
// order by one builder that keeps each action under its name. Every command a row carries runs through the
// window's command runner, so a failure ends in the error box whichever window it came from.
#include "platform/command_runner.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace kavrin {

// `Handler` is what the window's table names a command by: a member function of the window, or a function
// taking the window; called with std::invoke on the window the rows are built for.
template <class Handler>
struct MenuRowOf {
    const char* parent;   // objectName of the menu it stands in; empty for the menu bar
    const char* name;     // objectName
    const char* caption;  // "-" for a separator
    const char* shortcut; // empty for none
    int picture;          // index into the image list, -1 for none
    Handler handler;      // null for an item bound to nothing
    bool submenu = false;
    bool disabledAtStart = false;
    bool popup = false; // a menu of its own, shown where it is asked for, not in the menu bar
    // A separator that ends items the window adds while it runs (before it); hidden while there are none.
    bool dynamic = false;

    static MenuRowOf menu(const char* parent, const char* name, const char* caption, int picture = -1)
    {
        return {parent, name, caption, "", picture, nullptr, true};
    }
    static MenuRowOf separator(const char* parent, const char* name) { return {parent, name, "-", "", -1, nullptr}; }
    static MenuRowOf popupMenu(const char* name) { return {"", name, "", "", -1, nullptr, true, false, true}; }
    static MenuRowOf dynamicSection(const char* parent, const char* name)
    {
        return {parent, name, "-", "", -1, nullptr, false, false, false, true};
    }
};

template <class Handler>
struct ToolRowOf {
    enum Kind { Separator, Button, Box };
    const char* name;
    Kind kind;
    int picture;
    Handler handler;
    int width = 0; // of a box, a design width
};

class MenuBuilder {
public:
    MenuBuilder(QMainWindow& window, const CommandRunner& runner) : window_(window), runner_(runner) {}
    MenuBuilder(const MenuBuilder&) = delete;
    MenuBuilder& operator=(const MenuBuilder&) = delete;

    // The rows in order, each under its parent; a parent comes before its rows.
    template <class Handler, class Window>
    void addMenus(const std::vector<MenuRowOf<Handler>>& rows, Window& window)
    {
        for (const MenuRowOf<Handler>& row : rows)
            addMenuRow({row.parent, row.name, row.caption, row.shortcut, row.picture, bind(row.handler, window),
                        row.submenu, row.disabledAtStart, row.popup, row.dynamic});
    }

    // A box row stands for the drop-down box of its name already made on the toolbar.
    template <class Handler, class Window>
    void addTools(QToolBar& bar, const std::vector<ToolRowOf<Handler>>& rows, Window& window)
    {
        for (const ToolRowOf<Handler>& row : rows)
            addToolRow(bar, {row.name, static_cast<typename ToolRowOf<Command>::Kind>(row.kind), row.picture,
                             bind(row.handler, window), row.width});
    }

    // An item or a dynamic section by its name.
    QAction* action(const QString& name) const;
    QMenu* menu(const QString& name) const;

private:
    using Command = std::function<void()>;

    template <class Handler, class Window>
    static Command bind(Handler handler, Window& window)
    {
        if (!handler)
            return {};
        return [handler, &window] { std::invoke(handler, window); };
    }

    void addMenuRow(const MenuRowOf<Command>& row);
    void addToolRow(QToolBar& bar, const ToolRowOf<Command>& row);
    QAction* makeAction(const char* name, const char* caption, const char* shortcut, int picture,
                        const Command& command);
    void run(const Command& command) const { runner_.run(command); }

    QMainWindow& window_;
    const CommandRunner& runner_;
    std::map<QString, QAction*> actions_;
    std::map<QString, QMenu*> menus_;
};

} // namespace kavrin
