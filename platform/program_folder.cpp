#include "platform/program_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace kavrin {

QString programFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/");
}

} // namespace kavrin
