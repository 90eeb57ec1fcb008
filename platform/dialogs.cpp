#include "platform/dialogs.h"

namespace kavrin {

QStringList qtNameFilters(const QString& filter)
{
    const QStringList parts = filter.split('|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        // A name that already shows its patterns, "Bitmaps (*.bmp)", shows them once.
        if (name.endsWith(" (" + parts[i + 1] + ")"))
            name.chop(parts[i + 1].size() + 3);
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << name + " (" + patterns + ")";
    }
    return filters;
}

} // namespace kavrin
