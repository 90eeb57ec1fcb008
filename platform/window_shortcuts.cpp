/*
 * Sees every event of the application before its receiver does, and withholds a ShortcutOverride
 * from a widget of the window when the key is the shortcut of one of the window's enabled actions.
 */
#include "platform/window_shortcuts.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace kavrin {

WindowShortcutsFirst::WindowShortcutsFirst(QWidget& window) : QObject(&window), window_(window)
{
    qApp->installEventFilter(this);
}

bool WindowShortcutsFirst::isWindowShortcut(const QKeySequence& keys) const
{
    // Looked up afresh for each key, so actions added or disabled later count.
    const auto actions = window_.findChildren<QAction*>();
    for (const QAction* action : actions)
        if (action->isEnabled() && action->shortcut() == keys)
            return true;
    return false;
}

bool WindowShortcutsFirst::eventFilter(QObject* watched, QEvent* event)
{
    // A widget that accepts the override takes the key itself; left unaccepted, the shortcut runs.
    if (event->type() == QEvent::ShortcutOverride && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == &window_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Number pad keys carry a modifier of their own, which no action's plain shortcut would
        // equal.
        const QKeySequence keys(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
        if (isWindowShortcut(keys)) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kavrin
