#pragma once
// The image list `ImageList1`: the small pictures shared by the tree, the toolbar and the menus.
#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace kavrin {

inline constexpr int pictureCount = 27;

// Indexes the tree asks for; the menus and the toolbar use the others by number.
inline constexpr int pictureTopic = 0;          // normal topic, and every field node
inline constexpr int picturePopup = 21;         // popup topic
inline constexpr int picturePopupSelected = 22; // popup topic, drawn selected
inline constexpr int pictureTopicSelected = 23; // normal topic, drawn selected

// 16 x 16 (with a sharper copy for high-density screens); a null icon outside 0..pictureCount-1.
// Built once, on first use; needs the application object.
QIcon picture(int index);

// The 16 x 16 pixmap of picture(index) in its normal state; a null pixmap outside the range.
QPixmap picturePixmap(int index);

// The program's own icon at size x size pixels: a topic page with the help book over its corner, drawn with
// the pictures above.
QImage programIcon(int size);

} // namespace kavrin
