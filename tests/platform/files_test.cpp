#include "support/error_of.h"
#include "platform/files.h"
#include "platform/qt_text.h"
#include "support/run_kavrinc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <iostream>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace kavrin;
using test::errorOf;

TEST(Files, ReadAndWriteWholeFilesByteForByte)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.txt");
    const std::string bytes("x\r\n\0\xFF\x81", 6);
    writeWholeFile(file, bytes);
    EXPECT_EQ(readWholeFile(file), bytes);
    writeWholeFile(file, "short");
    EXPECT_EQ(readWholeFile(file), "short") << "a write replaces the whole file";
    writeWholeFile(file, "");
    EXPECT_EQ(QFile(file).size(), 0);
}

// Pieces at their places, before and after the end, and the end set last: the file on commit, and the earlier
// file until then.
TEST(Files, PiecesWrittenInPlaceAndAnEndSetComeOutOnCommit)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("placed.bin");
    writeWholeFile(file, "earlier");
    SafeFileWriter writer(file);
    writer.writeAt(10, "tail");
    writer.writeAt(0, std::string("head\0", 5));
    writer.write("+");
    writer.writeAt(20, std::string(3 << 20, 'z'));
    writer.resize(16);
    EXPECT_EQ(readWholeFile(file), "earlier");
    writer.commit();
    EXPECT_EQ(readWholeFile(file), std::string("head\0+\0\0\0\0tail\0\0", 16));
}

TEST(Files, PiecesEndAfterALineFeedAndALongLineComesWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("long.txt");
    // A line of several pieces' length between short ones, and a last line without a line end.
    const std::string longLine(3 * (1 << 20) + 12345, 'x');
    const std::string bytes = "short\r\n" + longLine + "\r\nnext\n\n" + std::string(1 << 20, 'y') + "\ntail";
    writeWholeFile(file, bytes);
    FileBytes reader(file);
    std::string joined;
    bool longLineWhole = false;
    for (std::string_view piece = reader.next(); !piece.empty(); piece = reader.next()) {
        joined += piece;
        if (joined.size() < bytes.size())
            EXPECT_EQ(piece.back(), '\n') << "a piece ends just after a line feed";
        longLineWhole = longLineWhole || piece.find(longLine + "\r\n") != std::string_view::npos;
    }
    EXPECT_EQ(joined, bytes);
    EXPECT_TRUE(longLineWhole);
}

TEST(Files, AFileThatLooksPlainButWaitsOnReadIsRefusedAtOnce)
{
    // /proc/kmsg is a plain file to stat() and waits for the kernel's next message on a read. Only root may
    // read it (and a read takes the messages it returns away from the system log).
    const QString kmsg = "/proc/kmsg";
    const int fd = ::open("/proc/kmsg", O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        GTEST_SKIP() << "/proc/kmsg cannot be read here";
    ::close(fd);
    for (const char* command : {"check", "cnt"}) {
        const test::Outcome run = test::kavrinc({command, kmsg}, {.timeoutMs = 10000});
        EXPECT_NE(run.exitCode, 0) << command << ": it ends, and not as a success";
        EXPECT_NE(run.exitCode, -1) << command << ": it did not end in time";
        EXPECT_NE(run.err.find("Cannot open file /proc/kmsg"), std::string::npos) << run.err;
    }
}

TEST(Files, FailuresNameTheFullFileAndTouchNothing)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath("missing.txt");
    EXPECT_EQ(errorOf([&] { readWholeFile(missing); }), "Cannot open file " + utf8(missing));
    EXPECT_EQ(errorOf([&] { readWholeFile(dir.path()); }), "Cannot open file " + utf8(dir.path()));

    const QString noFolder = dir.filePath("no/such/out.txt");
    EXPECT_EQ(errorOf([&] { writeWholeFile(noFolder, "x"); }), "Cannot create file " + utf8(noFolder));
    QDir(dir.path()).mkdir("folder.txt");
    const QString folder = dir.filePath("folder.txt");
    EXPECT_EQ(errorOf([&] { writeWholeFile(folder, "x"); }), "Cannot create file " + utf8(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList({"folder.txt"}))
        << "no temporary file is left behind";
}

namespace {
// Sets or clears a file's attribute flag; an empty text when it worked, else why not.
std::string setAttribute(const QString& path, int flag, bool on)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return std::strerror(errno);
    int flags = 0;
    std::string why;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        why = std::strerror(errno);
    flags = on ? flags | flag : flags & ~flag;
    if (why.empty() && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
        why = std::strerror(errno);
    ::close(fd);
    return why;
}
} // namespace

// Where the temporary file could be created but neither renamed over the target nor removed again, nothing
// is created at all.
TEST(Files, ReplacementTheSystemForbidsLeavesNothingBehind)
{
    struct Row {
        const char* name;
        bool onFolder; // the flag on the folder, or on the target file
        int flag;
    };
    for (const Row row : {Row{"append-only folder", true, FS_APPEND_FL}, Row{"append-only file", false, FS_APPEND_FL},
                          Row{"immutable file", false, FS_IMMUTABLE_FL}}) {
        SCOPED_TRACE(row.name);
        QTemporaryDir dir;
        const QString target = dir.filePath("guide.txt");
        writeWholeFile(target, "old bytes");
        const QString flagged = row.onFolder ? dir.path() : target;
        if (const std::string why = setAttribute(flagged, row.flag, true); !why.empty()) {
            std::cout << "[  SKIPPED ] " << row.name << ": cannot set the attribute here: " << why << "\n";
            continue;
        }
        EXPECT_EQ(errorOf([&] { writeWholeFile(target, "new bytes"); }), "Cannot create file " + utf8(target));
        const QStringList entries = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
        const std::string kept = readWholeFile(target);
        EXPECT_EQ(setAttribute(flagged, row.flag, false), "");
        EXPECT_EQ(kept, "old bytes");
        EXPECT_EQ(entries.join(' ').toStdString(), "guide.txt") << "no temporary file is left behind";
    }
}

// A rewrite is the same file to the author: its permissions stay, and a link stays a link to the new bytes.
TEST(Files, ARewriteKeepsPermissionsAndLinks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("guide.txt");
    writeWholeFile(file, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    const QString link = dir.filePath("link.txt");
    ASSERT_TRUE(QFile::link(file, link));
    writeWholeFile(link, "new");
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readWholeFile(file), "new");
}

// A name that leads to something other than a plain file (a pipe, a device, through a link or not) is not
// replaced by a file: that would take the pipe or the device away from every other program.
TEST(Files, WhatIsNoPlainFileIsNotReplaced)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = dir.filePath("device"); // a node of our own, like the system's null device
    const bool haveDevice = ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    ASSERT_TRUE(QFile::link(pipe, dir.filePath("link to pipe")));
    ASSERT_TRUE(QFile::link(device, dir.filePath("link to device")));
    const QStringList before = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System);
    for (const char* name : {"pipe", "link to pipe", "device", "link to device"}) {
        SCOPED_TRACE(name);
        if (!haveDevice && QString(name).contains("device"))
            continue; // making a device node needs root
        const QString target = dir.filePath(name);
        EXPECT_EQ(errorOf([&] { writeWholeFile(target, "new bytes"); }), "Cannot create file " + utf8(target));
    }
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(pipe).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    if (haveDevice) {
        EXPECT_EQ(::stat(QFile::encodeName(device).constData(), &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System), before);
}

TEST(CodePageAtTheWidgetBoundary, AllBytesRoundTripAndOthersAreReported)
{
    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const Cp1252Text back = toCp1252(fromCp1252(all));
    EXPECT_TRUE(back.ok());
    EXPECT_EQ(back.bytes, all);

    EXPECT_EQ(fromCp1252("\x80\x93x\x94"), QString::fromUtf8("\u20AC\u201Cx\u201D"));
    const Cp1252Text mixed = toCp1252(QString::fromUtf8("a\u0100b\u0100\U0001F600\u20AC"));
    EXPECT_FALSE(mixed.ok());
    EXPECT_EQ(mixed.unmappable, QString::fromUtf8("\u0100\U0001F600"));
    EXPECT_EQ(mixed.bytes, "ab\x80");
}
