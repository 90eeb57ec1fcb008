#pragma once
// Two real ways to cut a write short: a small file system of its own, and the file-size limit.
#include "support/file_size_limit.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <sys/mount.h>

namespace kavrin::test {

// A tmpfs of a few pages mounted on a fresh folder; mounting needs root, so `why()` says what stopped it.
class SmallDisc {
public:
    explicit SmallDisc(long kibibytes)
    {
        folder_ = QDir(holder_.path()).filePath("disc");
        QDir().mkpath(folder_);
        const std::string options = "size=" + std::to_string(kibibytes) + "k";
        if (::mount("none", QFile::encodeName(folder_).constData(), "tmpfs", 0, options.c_str()) == 0)
            mounted_ = true;
        else
            why_ = std::string("cannot mount a small file system here: ") + std::strerror(errno);
    }
    ~SmallDisc()
    {
        if (mounted_)
            ::umount2(QFile::encodeName(folder_).constData(), MNT_DETACH);
    }
    SmallDisc(const SmallDisc&) = delete;
    SmallDisc& operator=(const SmallDisc&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    const QString& folder() const { return folder_; }

private:
    QTemporaryDir holder_;
    QString folder_;
    bool mounted_ = false;
    std::string why_;
};

} // namespace kavrin::test
