#pragma once
// What the write-fault tables share: text that does not shrink when compressed, the pages a folder's files
// take, and the folder's entries, to show that nothing was left behind.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <ostream>
#include <random>
#include <string>

namespace kavrin::test {

constexpr int page = 4096;
constexpr std::size_t shortFile = 6000; // below the 16 KiB write buffer, so it is written out only at the end
constexpr std::size_t longFile = 300000;

// One case of a write-fault table: a writer, the way its write is cut short, and about how long the file is.
template <class Writer, class Cut>
struct FaultRow {
    std::string name;
    const Writer* writer;
    Cut cut;
    std::size_t bytes;
};

template <class Writer, class Cut>
void PrintTo(const FaultRow<Writer, Cut>& row, std::ostream* out)
{
    *out << row.name;
}

// Letters and blanks at random, in lines of `lineLength` (0: one line): the help file's compression cannot
// shrink it much, so a file written of it is about as long as the text.
inline std::string randomText(std::size_t bytes, std::size_t lineLength = 0, const char* lineEnd = "\r\n")
{
    std::mt19937 random(static_cast<unsigned>(bytes));
    std::string text;
    text.reserve(bytes + bytes / 40);
    for (std::size_t i = 0; i < bytes; ++i) {
        if (lineLength && i % lineLength == lineLength - 1)
            text += lineEnd;
        else
            text += "abcdefghijklmnopqrstuvwxyz   "[random() % 29];
    }
    return text;
}

inline int pagesFor(qint64 bytes) { return int((bytes + page - 1) / page); }

// The pages the files of `folder` take on a small file system.
inline int pagesIn(const QString& folder)
{
    int pages = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
        pages += pagesFor(file.size());
    return pages;
}

inline QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
}

// Names, sizes and times of the folder's entries: what a reader must leave alone.
inline QStringList stateOf(const QString& folder)
{
    QStringList state;
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System |
                                                                 QDir::Hidden,
                                                             QDir::Name))
        state << entry.fileName() + " " + QString::number(entry.size()) + " " +
                     QString::number(entry.lastModified().toMSecsSinceEpoch());
    return state;
}

inline std::string contentsOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<missing>");
}

} // namespace kavrin::test
