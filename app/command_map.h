#pragma once
// The main window's menus and toolbar as data: one row per menu, item, separator and toolbar control.
#include "app/main_window.h"
#include "platform/menu_rows.h"

#include <vector>

namespace kavrin {

// A command reaches the subsystem that carries it through the window that owns it.
using Command = void (*)(TKavrinF&);

using MenuRow = MenuRowOf<Command>;
using ToolRow = ToolRowOf<Command>;

const std::vector<MenuRow>& menuRows();
const std::vector<ToolRow>& toolRows();

} // namespace kavrin
