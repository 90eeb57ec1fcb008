#pragma once
// What the topic check and the help file writer need from the disc: the picture files a body names, looked
// for beside the topic file and in the folders the author names.
#include "check/topic_check.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <string>

namespace kavrin {

// The topic file's folder first, then the picture folders in their order; a name is found in the first that
// holds it, without regard to letter case. A name is a bare file name: one with a folder in it is found
// nowhere. An empty topic file name (a tree not saved yet) searches nothing.
class PictureFolders {
public:
    PictureFolders(const QString& topicFile, const QStringList& pictureFolders = {});

    // The check options: the names found, the picture check skipped when nothing is searched; a file found
    // is read to tell whether the help file can hold it.
    CheckOptions checkOptions() const;
    // The file a body's picture name (code-page bytes) stands for; empty when there is none.
    QString find(const std::string& name) const;
    bool named() const { return named_; } // the author named picture folders

private:
    bool searched_ = false, named_ = false;
    std::shared_ptr<std::map<std::string, QString>> files_; // folded code-page name -> the file
};

// The check options of a topic file and its picture folders.
CheckOptions pictureFolderOptions(const QString& topicFile, const QStringList& pictureFolders = {});

class SpellChecker;
// The titles and bodies checked against the dictionary too; the checker must outlive the check.
void checkSpellingWith(CheckOptions& options, const SpellChecker& checker);

} // namespace kavrin
