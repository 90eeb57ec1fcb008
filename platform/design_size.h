#pragma once
// The windows are laid out in design sizes at 120 pixels per inch and scaled to the screen's resolution.

namespace kavrin {

// A design size in pixels at the primary screen's resolution.
int px(int design);

} // namespace kavrin
