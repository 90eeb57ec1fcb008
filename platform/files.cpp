#include "platform/files.h"

#include "platform/error.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#if defined(Q_OS_UNIX)
#include <sys/stat.h>
#endif

#include <csignal>
#include <cstring>

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#elif defined(Q_OS_UNIX)
#include <fcntl.h>
#include <unistd.h>
#elif defined(Q_OS_WIN)
#include <io.h>
#endif

namespace kavrin {

void throwTooLarge(const QString& path) { throw KavrinError(msg::tooLargeToOpen(utf8(path))); }

// Whether the two names lead to one file on this system: the same name, or, on disc, the same file through
// a link or a file system that ignores letter case.
bool sameFile(const QString& first, const QString& second)
{
    if (first == second)
        return true;
#if defined(Q_OS_UNIX)
    struct stat a {};
    struct stat b {};
    return ::stat(QFile::encodeName(first).constData(), &a) == 0 &&
           ::stat(QFile::encodeName(second).constData(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
#else
    const QString a = QFileInfo(first).canonicalFilePath();
    return !a.isEmpty() && a.compare(QFileInfo(second).canonicalFilePath(), Qt::CaseInsensitive) == 0;
#endif
}

namespace {
// Only a plain file: a folder cannot be read, and a pipe or a device could keep the program waiting. Some
// files look plain and still wait for data on a read (/proc/kmsg): opened without blocking, such a read fails
// at once instead, while for a file on disc the flag changes nothing.
bool openPlainFile(QFile& file, const QString& path)
{
    if (!QFileInfo(path).isFile())
        return false;
#if defined(Q_OS_UNIX)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
#else
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
#endif
    return !file.isSequential();
}
} // namespace

std::string readWholeFile(const QString& path)
{
    QFile file;
    if (!openPlainFile(file, path))
        throw KavrinError(msg::cannotOpen(utf8(path)));
    return whileReading(path, [&] {
        // Read straight into the string, so a big file is never held twice.
        std::string bytes;
        std::size_t used = 0;
        bytes.resize(static_cast<std::size_t>(std::max<qint64>(file.size(), 0)) + 1);
        for (;;) {
            if (used == bytes.size())
                bytes.resize(bytes.size() * 2);
            const qint64 n = file.read(bytes.data() + used, static_cast<qint64>(bytes.size() - used));
            if (n < 0)
                throw KavrinError(msg::cannotOpen(utf8(path)));
            if (n == 0)
                break;
            used += static_cast<std::size_t>(n);
        }
        bytes.resize(used);
        return bytes;
    });
}
struct FileBytes::Source {
    QFile file;
};

FileBytes::FileBytes(const QString& path, std::size_t pieceSize)
    : source_(std::make_unique<Source>()), path_(path), pieceSize_(std::max<std::size_t>(pieceSize, 1))
{
    // Reading, not mapping, so a file cut short by another program while it is read ends the read instead of
    // the program.
    if (!openPlainFile(source_->file, path))
        fail();
}

FileBytes::~FileBytes() = default;

std::size_t FileBytes::size() const { return static_cast<std::size_t>(std::max<qint64>(source_->file.size(), 0)); }

void FileBytes::fail() const { throw KavrinError(msg::cannotOpen(utf8(path_))); }

std::size_t FileBytes::read(char* to, std::size_t size)
{
    const qint64 got = source_->file.read(to, static_cast<qint64>(size));
    if (got < 0)
        fail();
    return static_cast<std::size_t>(got);
}

std::string_view FileBytes::next()
{
    buffer_.erase(0, taken_); // what is left is the start of a line that the last piece did not end
    taken_ = 0;
    while (!atEnd_) {
        const std::size_t searched = buffer_.size();
        buffer_.resize(searched + pieceSize_);
        const qint64 got = source_->file.read(buffer_.data() + searched, static_cast<qint64>(pieceSize_));
        if (got < 0)
            fail();
        buffer_.resize(searched + static_cast<std::size_t>(got));
        atEnd_ = got == 0;
        // Only the new bytes: the rest holds no line feed, and searching it again would make a long line cost
        // the square of its length. A quick forward look first, so a piece inside a long line is passed over
        // at memchr's pace.
        const std::string_view added = std::string_view(buffer_).substr(searched);
        if (std::memchr(added.data(), '\n', added.size()) != nullptr) {
            taken_ = searched + added.rfind('\n') + 1;
            return std::string_view(buffer_).substr(0, taken_);
        }
    }
    taken_ = buffer_.size();
    return buffer_;
}

namespace {

// QSaveFile's commit() ignores a sync that fails; on some file systems that is where a full disc shows.
bool syncToDisc(QSaveFile& file)
{
#if defined(Q_OS_UNIX)
    return ::fsync(file.handle()) == 0;
#elif defined(Q_OS_WIN)
    return ::_commit(file.handle()) == 0;
#else
    return true;
#endif
}

// An append-only or immutable folder lets the temporary file be created but neither renamed nor removed, and
// such a target cannot be replaced: refused before anything is created, so nothing is left behind.
bool renameForbidden(const QString& path)
{
#if defined(Q_OS_LINUX)
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return known && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
#else
    Q_UNUSED(path);
    return false;
#endif
}

} // namespace

struct SafeFileWriter::Impl {
    explicit Impl(const QString& path) : file(path) {}
    QSaveFile file;
};

SafeFileWriter::SafeFileWriter(const QString& path) : impl_(std::make_unique<Impl>(path)), path_(path)
{
    const QFileInfo target(path);
    // The rename would replace a file we may not write, or a folder standing in its place; and where the name
    // leads (through a link too) to a pipe or a device, that would take it away from every other program.
    if (target.exists() && (!target.isFile() || !target.isWritable()))
        fail();
    if (renameForbidden(target.absolutePath()) || (target.exists() && renameForbidden(target.absoluteFilePath())))
        fail();
    if (!impl_->file.open(QIODevice::WriteOnly))
        fail();
}

SafeFileWriter::~SafeFileWriter() = default; // an uncommitted QSaveFile removes its temporary file

void SafeFileWriter::fail() const { throw KavrinError(msg::cannotCreate(utf8(path_))); }

void SafeFileWriter::write(std::string_view bytes)
{
    if (impl_->file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()))
        fail();
}

void SafeFileWriter::writeAt(std::uint64_t offset, std::string_view bytes)
{
    // A seek writes out the buffer even when it goes nowhere: pieces written in order need none.
    if (impl_->file.pos() != static_cast<qint64>(offset) && !impl_->file.seek(static_cast<qint64>(offset)))
        fail();
    write(bytes);
}

void SafeFileWriter::resize(std::uint64_t size)
{
    if (!impl_->file.flush() || !impl_->file.resize(static_cast<qint64>(size)))
        fail();
}

void SafeFileWriter::commit()
{
    // QSaveFile holds up to 16 KiB in its buffer, and its commit() renames even when writing that buffer out
    // fails: the flush and the sync are checked here, before the rename.
    if (!impl_->file.flush() || !syncToDisc(impl_->file) || !impl_->file.commit())
        fail();
}

void ignoreFileSizeSignal()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

void writeWholeFile(const QString& path, std::string_view bytes)
{
    SafeFileWriter file(path);
    file.write(bytes);
    file.commit();
}

} // namespace kavrin
