#include "platform/files.h"

#include "platform/error.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace kavrin {

std::string readWholeFile(const QString& path)
{
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw KavrinError(msg::cannotOpen(utf8(path)));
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
}

struct FileBytes::Mapping {
    explicit Mapping(const QString& path) : file(path) {}
    QFile file;
    uchar* data = nullptr;
};

FileBytes::FileBytes(const QString& path) : mapping_(std::make_unique<Mapping>(path))
{
    QFile& file = mapping_->file;
    if (!QFileInfo(path).isDir() && file.open(QIODevice::ReadOnly) && !file.isSequential() && file.size() > 0)
        mapping_->data = file.map(0, file.size());
    if (mapping_->data) {
        bytes_ = std::string_view(reinterpret_cast<const char*>(mapping_->data), static_cast<std::size_t>(file.size()));
        return;
    }
    mapping_.reset();
    read_ = readWholeFile(path);
    bytes_ = read_;
}

FileBytes::~FileBytes() = default; // closing the file unmaps it

void FileBytes::release([[maybe_unused]] std::size_t end)
{
#ifdef Q_OS_UNIX
    if (!mapping_)
        return;
    // Whole pages only; the mapping starts on a page boundary.
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t length = std::min(end, bytes_.size()) / page * page;
    if (length > 0)
        madvise(mapping_->data, length, MADV_DONTNEED);
#endif
}

struct SafeFileWriter::Impl {
    explicit Impl(const QString& path) : file(path) {}
    QSaveFile file;
};

SafeFileWriter::SafeFileWriter(const QString& path) : impl_(std::make_unique<Impl>(path)), path_(path)
{
    const QFileInfo target(path);
    // The rename would replace a file we may not write, or a folder standing in its place.
    if (target.exists() && (target.isDir() || !target.isWritable()))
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

void SafeFileWriter::commit()
{
    // Buffered bytes that cannot reach the disc must fail the write before the rename.
    if (!impl_->file.flush() || !impl_->file.commit())
        fail();
}

void writeWholeFile(const QString& path, std::string_view bytes)
{
    SafeFileWriter file(path);
    file.write(bytes);
    file.commit();
}

} // namespace kavrin
