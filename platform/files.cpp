#include "platform/files.h"

#include "platform/error.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kavrin {

void throwTooLarge(const QString& path) { throw KavrinError(msg::tooLargeToOpen(utf8(path))); }

std::string readWholeFile(const QString& path)
{
    QFile file(path);
    // Only a plain file: a folder cannot be read, and a pipe or a device could keep the program waiting.
    if (!QFileInfo(path).isFile() || file.isSequential() || !file.open(QIODevice::ReadOnly))
        throw KavrinError(msg::cannotOpen(utf8(path)));
    return whileReading(path, [&] {
        const qint64 size = file.size();
        std::string bytes;
        if (size > 0)
            bytes.resize(static_cast<std::size_t>(size));
        // Read in one piece when the size is known; a device that tells none is read to its end.
        qint64 got = size > 0 ? file.read(bytes.data(), size) : 0;
        if (got < 0)
            throw KavrinError(msg::cannotOpen(utf8(path)));
        bytes.resize(static_cast<std::size_t>(got));
        while (!file.atEnd()) {
            char chunk[65536];
            const qint64 more = file.read(chunk, sizeof chunk);
            if (more <= 0)
                break;
            bytes.append(chunk, static_cast<std::size_t>(more));
        }
        if (file.error() != QFileDevice::NoError)
            throw KavrinError(msg::cannotOpen(utf8(path)));
        return bytes;
    });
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
