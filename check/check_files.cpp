#include "check/check_files.h"

#include "platform/qt_text.h"

#include <QDir>
#include <QFileInfo>

namespace kavrin {

CheckOptions pictureFolderOptions(const QString& topicFile)
{
    CheckOptions options;
    if (topicFile.isEmpty())
        return options;
    options.havePictureFolder = true;
    const QDir folder = QFileInfo(topicFile).absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        // A name the code page cannot hold cannot be what a body names either.
        if (const Cp1252Text bytes = toCp1252(name); bytes.ok())
            options.folderFiles.push_back(bytes.bytes);
    }
    return options;
}

} // namespace kavrin
