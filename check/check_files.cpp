/*
 * Lists the picture folders once, into a map from folded file name to full path, and turns that
 * map into the options of the topic check: the names for finding missing pictures and a callback
 * that reads a picture to see if it can be used. Lookups go to the map and not to the disc, so a
 * file added after construction is not found. The spelling check joins the same options as a
 * second callback.
 */
#include "check/check_files.h"

#include "hlp/hlp_pictures.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/qt_text.h"
#include "platform/spell_checker.h"
#include "topics/topic.h"

#include <QDir>
#include <QFileInfo>

namespace kavrin {

PictureFolders::PictureFolders(const QString& topicFile, const QStringList& pictureFolders)
    : files_(std::make_shared<std::map<std::string, QString>>())
{
    // The map exists even here, empty, so find() and checkOptions() can use files_ without a test
    // for null.
    if (topicFile.isEmpty())
        return;
    searched_ = true;
    named_ = !pictureFolders.isEmpty();
    QList<QDir> folders{QFileInfo(topicFile).absoluteDir()};
    for (const QString& folder : pictureFolders)
        folders.push_back(QDir(folder));
    // try_emplace keeps the first path for a name, so the order of the folders decides: "Logo.bmp"
    // beside the topic file wins over "LOGO.BMP" in a picture folder.
    for (const QDir& folder : folders)
        for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
            // A name the code page cannot hold cannot be what a body names either.
            if (const Cp1252Text bytes = toCp1252(name); bytes.ok())
                files_->try_emplace(folded(bytes.bytes), folder.absoluteFilePath(name));
        }
}

CheckOptions PictureFolders::checkOptions() const
{
    CheckOptions options;
    options.havePictureFolder = searched_;
    options.pictureFolders = named_;
    for (const auto& [name, file] : *files_)
        options.folderFiles.push_back(name);
    // The callback shares ownership of the map instead of holding `this`, because
    // pictureFolderOptions() returns options whose PictureFolders is a temporary.
    if (searched_)
        options.pictureProblem = [files = files_](const std::string& name) -> std::string {
            const auto at = files->find(folded(name));
            if (at == files->end())
                return {};
            try {
                const hlp::PictureRead read = hlp::readPictureFile(readWholeFile(at->second));
                return read.picture ? std::string() : hlp::pictureProblemText(cp1252ToUtf8(name), read.problem);
            } catch (const KavrinError&) {
                return {}; // a file that cannot be read is the build's error, said when it reads it
            }
        };
    return options;
}

QString PictureFolders::find(const std::string& name) const
{
    const auto at = files_->find(folded(name));
    return at == files_->end() ? QString() : at->second;
}

CheckOptions pictureFolderOptions(const QString& topicFile, const QStringList& pictureFolders)
{
    return PictureFolders(topicFile, pictureFolders).checkOptions();
}

void checkSpellingWith(CheckOptions& options, const SpellChecker& checker)
{
    options.misspelt = [&checker](const std::string& word) { return !checker.correct(word); };
}

} // namespace kavrin
