/*
 * Scales design sizes to the primary screen.
 */
#include "platform/design_size.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

namespace kavrin {

int px(int design)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // At 96 dots per inch, 100 becomes 80.
    return screen ? qRound(design * screen->logicalDotsPerInch() / 120.0) : design;
}

} // namespace kavrin
