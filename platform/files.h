#pragma once
// Whole-file reading and writing. Failures throw KavrinError with the message the author sees.
#include <QString>
#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kavrin {

// Whether the two names lead to one file on this system: the same name, or, on disc, the same file through
// a link or a file system that ignores letter case.
bool sameFile(const QString& first, const QString& second);

// Fails with "Cannot open file %s", or "The file is too large to open: %s" when it does not fit in memory.
std::string readWholeFile(const QString& path);

// Runs `work` on what was read of `path`; running out of memory there is "The file is too large to open: %s".
template <class Work>
auto whileReading(const QString& path, Work&& work) -> decltype(work());

// A big file read in pieces, so that it is never held whole beside what is made of it. Each piece ends just
// after a line feed (the last one at the file's end), so no line end is split between two pieces. Failures
// are "Cannot open file %s", as readWholeFile's.
class FileBytes {
public:
    // `pieceSize`: read at a time; a piece is longer where a line is.
    explicit FileBytes(const QString& path, std::size_t pieceSize = std::size_t(1) << 20);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    // The next piece; empty once the file is read. It stays valid until the next call.
    std::string_view next();
    // Up to `size` bytes at `to` as they come, for a reader that cuts its own pieces; 0 at the end. Not to be
    // mixed with next().
    std::size_t read(char* to, std::size_t size);
    const QString& path() const { return path_; }
    // The file's size on disc when it was opened, for showing how far the reading has come.
    std::size_t size() const;

private:
    [[noreturn]] void fail() const;
    struct Source;
    std::unique_ptr<Source> source_;
    QString path_;
    std::string buffer_;
    std::size_t pieceSize_;
    std::size_t taken_ = 0; // bytes of buffer_ handed out by the last call
    bool atEnd_ = false;
};

// Writes a file in pieces to a temporary file beside the target; commit() renames it into place. A write that
// fails part way, or a writer dropped before commit(), leaves the previous file as it was and no temporary
// file behind. Every failure is "Cannot create file %s". On Linux the temporary file has no name until commit()
// (QSaveFile opens it with O_TMPFILE where the file system allows), so a process killed while it writes leaves
// nothing behind either.
class SafeFileWriter {
public:
    explicit SafeFileWriter(const QString& path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void write(std::string_view bytes);
    // Writes at `offset` (past the end too, the gap left as zeros); write() goes on from the piece's end.
    void writeAt(std::uint64_t offset, std::string_view bytes);
    // The file ends at `size`, shorter or longer (with zeros).
    void resize(std::uint64_t size);
    void commit();

private:
    [[noreturn]] void fail() const;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    QString path_;
};

// Called first by each program: past the file-size limit a write then fails and is reported like any other,
// instead of the signal ending the program with every unsaved edit.
void ignoreFileSizeSignal();

// The whole file through a SafeFileWriter.
void writeWholeFile(const QString& path, std::string_view bytes);

[[noreturn]] void throwTooLarge(const QString& path);

template <class Work>
auto whileReading(const QString& path, Work&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        throwTooLarge(path);
    } catch (const std::length_error&) {
        throwTooLarge(path);
    }
}

} // namespace kavrin
