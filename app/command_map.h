#pragma once
// The main window's menus and toolbar as data: one row per menu, item, separator and toolbar control.
#include "app/main_window.h"

#include <vector>

namespace kavrin {

// A command reaches the subsystem that carries it through the window that owns it.
using Command = void (*)(TKavrinF&);

struct MenuRow {
    const char* parent;   // objectName of the menu it stands in; empty for the menu bar
    const char* name;     // objectName
    const char* caption;  // "-" for a separator
    const char* shortcut; // empty for none
    int picture;          // index into the image list, -1 for none
    Command handler;      // null until the command is built
    bool submenu = false;
    bool disabledAtStart = false;
};

struct ToolRow {
    enum Kind { Separator, Button, Box };
    const char* name;
    Kind kind;
    int picture;
    Command handler;
    int width = 0; // of a box
};

const std::vector<MenuRow>& menuRows();
const std::vector<ToolRow>& toolRows();

} // namespace kavrin
