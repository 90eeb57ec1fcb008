#include "platform/files.h"

#include "platform/error.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kavrin {

std::string readWholeFile(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw KavrinError(msg::cannotOpen(utf8(path)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw KavrinError(msg::cannotOpen(utf8(path)));
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void writeWholeFile(const QString& path, std::string_view bytes)
{
    const QFileInfo target(path);
    // The rename would replace a file we may not write, or a folder standing in its place.
    if (target.exists() && (target.isDir() || !target.isWritable()))
        throw KavrinError(msg::cannotCreate(utf8(path)));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw KavrinError(msg::cannotCreate(utf8(path)));
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) || !file.commit())
        throw KavrinError(msg::cannotCreate(utf8(path)));
}

} // namespace kavrin
