#pragma once
// Whole-file reading and writing. Failures throw KavrinError with the message the author sees.
#include <QString>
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

// A whole file's bytes for reading big files: mapped into memory where the platform can, so they are neither
// copied nor zeroed first; read whole otherwise. The same failure as readWholeFile.
class FileBytes {
public:
    explicit FileBytes(const QString& path);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    std::string_view bytes() const { return bytes_; }
    // Lets the memory holding the bytes before `end` go; they must not be read again.
    void release(std::size_t end);

private:
    struct Mapping;
    std::unique_ptr<Mapping> mapping_;
    std::string read_;
    std::string_view bytes_;
};

// Writes a file in pieces to a temporary file beside the target; commit() renames it into place. A write that
// fails part way, or a writer dropped before commit(), leaves the previous file as it was and no temporary
// file behind. Every failure is "Cannot create file %s".
class SafeFileWriter {
public:
    explicit SafeFileWriter(const QString& path);
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    void write(std::string_view bytes);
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
