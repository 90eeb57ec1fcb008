#pragma once
// A pick in a drop-down box: an entry chosen with the mouse in the open list or stepped to with the arrow
// keys. Typing into an editable box is no pick, however the box is left (Tab, Return, a click elsewhere),
// and neither is choosing again the entry the box already shows.
#include <functional>

class QComboBox;

namespace kavrin {

// Runs `command` after each pick in `box`.
void onPick(QComboBox& box, std::function<void()> command);

// Makes the closed box wide enough to show each of its entries whole, never narrower than `width`, and its
// open list wide enough for the longest entry.
void fitEntries(QComboBox& box, int width);

} // namespace kavrin
