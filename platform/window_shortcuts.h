#pragma once
// A window's own shortcuts come before the edit boxes inside it: a box that would claim a key for itself
// (Ctrl+U clears a line edit on X11) lets the window's command have it, as menu shortcuts do on Windows.
#include <QObject>

class QWidget;

namespace kavrin {

class WindowShortcutsFirst : public QObject {
public:
    // Watches every widget of `window`, including the editors it makes later, such as a tree's label editor.
    explicit WindowShortcutsFirst(QWidget& window);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool isWindowShortcut(const QKeySequence& keys) const;
    QWidget& window_;
};

} // namespace kavrin
