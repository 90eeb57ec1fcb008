#pragma once
// Two real ways to cut a write short: a small file system of its own, and the file-size limit.
#include "support/file_size_limit.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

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

    // Fills the disc with a hidden file until only `pages` of 4 KiB are free. Sizing the mount to the inputs
    // alone is not enough: how tmpfs charges a write near its limit varies from run to run.
    bool leaveFree(int pages)
    {
        const QString filler = folder_ + "/.filler";
        const int fd = ::open(QFile::encodeName(filler).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        static const char block[4096] = {};
        bool done = false;
        for (;;) {
            struct statvfs disc {};
            if (::statvfs(QFile::encodeName(folder_).constData(), &disc) != 0)
                break;
            const unsigned long long freeBytes = disc.f_bavail * disc.f_frsize;
            if (freeBytes <= static_cast<unsigned long long>(pages) * sizeof block) {
                done = true;
                break;
            }
            if (::write(fd, block, sizeof block) != static_cast<ssize_t>(sizeof block))
                break;
        }
        ::close(fd);
        return done;
    }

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
