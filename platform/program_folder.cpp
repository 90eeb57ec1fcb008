#include "platform/program_folder.h"

#include "platform/file_name.h"
#include "platform/qt_text.h"

#include <QCoreApplication>
#include <QDir>

namespace kavrin {

QString programFolder()
{
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/");
}

QString settingsFileName()
{
    const QString executable = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    return fromUtf8(replaceExtension(utf8(executable), ".ini"));
}

} // namespace kavrin
