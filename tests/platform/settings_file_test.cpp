/*
 * Checks how single keys of an ini file are read and written: the exact bytes on disc, which lines
 * survive a change, and what the caller sees on failure. Reading a missing file gives the caller's
 * default, while a write that fails throws an error naming the file and leaves the old bytes in
 * place. The helpers read the raw bytes back past the class under test, and cap the file size so
 * that a write can be made to fail.
 */
#include "platform/settings_file.h"
#include "platform/qt_text.h"
#include "support/error_of.h"
#include "support/test_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace kavrin;
using namespace kavrin::test;

namespace {
// A file that cannot be opened gives "<missing>", so it cannot be mistaken for an empty one.
std::string bytesOf(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<missing>";
}

// Files may grow to `bytes` only, for the life of the object: a write past it fails as on a full disc.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The old limits come first: the new limit reuses their hard value, and the destructor
        // puts them back.
        getrlimit(RLIMIT_FSIZE, &old_);
        // By default this signal ends the process. Ignored, it lets the write return an error that
        // the code under test can report.
        std::signal(SIGXFSZ, SIG_IGN);
        // Just the soft limit is lowered. A process without privileges could not raise a lowered
        // hard limit again.
        const rlimit limit{bytes, old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};
} // namespace

TEST(SettingsFile, ReadsAndWritesOneKeyAtATime)
{
    QTemporaryDir dir;
    const SettingsFile settings(dir.filePath("kavrin.ini"));
    EXPECT_EQ(settings.readString("Utilities", "Hcw", "none"), "none");
    EXPECT_FALSE(QFile::exists(settings.fileName())) << "reading creates nothing";

    settings.writeString("Utilities", "Hcw", "C:\\Tools\\Hcw.exe");
    settings.writeString("Utilities", "Shed", QString::fromUtf8("/home/\u00E9l\u00E8ve/my tools/Shed.exe"));
    EXPECT_EQ(bytesOf(settings.fileName()), "[Utilities]\r\nHcw=C:\\Tools\\Hcw.exe\r\nShed=/home/\xC3\xA9l\xC3\xA8ve/my "
                                            "tools/Shed.exe\r\n");
    // Section and key are found whatever their case, and the accented path comes back from its
    // UTF-8 bytes.
    EXPECT_EQ(settings.readString("utilities", "SHED", {}), QString::fromUtf8("/home/\u00E9l\u00E8ve/my tools/Shed.exe"));

    // The author's own lines and sections stay byte for byte.
    put(settings.fileName(), "; mine\n[Other]\nHcw=keep\n[Utilities]\nHcw=old\n");
    // The same key stands under [Other] and must keep its value. The file's bare \n line ends stay
    // too, though a new file gets \r\n.
    settings.writeString("Utilities", "Hcw", "new");
    EXPECT_EQ(bytesOf(settings.fileName()), "; mine\n[Other]\nHcw=keep\n[Utilities]\nHcw=new\n");
}

TEST(SettingsFile, AFileThatCannotBeReadReadsAsEmpty)
{
    QTemporaryDir dir;
    // A folder under the file's name cannot be read as a file, even by root, whom file permissions
    // would not stop.
    ASSERT_TRUE(QDir(dir.path()).mkdir("kavrin.ini"));
    EXPECT_EQ(SettingsFile(dir.filePath("kavrin.ini")).readString("Utilities", "Hcw", {}), "");
}

TEST(SettingsFile, AFailedWriteSaysSoAndLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const std::string old = "[Utilities]\r\nHcw=C:\\Hcw.exe\r\n";
    const QString file = dir.filePath("kavrin.ini");
    put(file, old);
    const SettingsFile settings(file);
    const std::string unable = "Unable to write to " + utf8(file);

    {
        // The old file has 29 bytes, so the cap is 39, while the new line alone takes 207. The
        // inner block lifts the cap before the later writes, which must fail for their own
        // reasons.
        const FileSizeLimit limit(old.size() + 10);
        EXPECT_EQ(errorOf([&] { settings.writeString("Utilities", "Shed", QString(200, 'x')); }), unable);
    }
    EXPECT_EQ(bytesOf(file), old);
    // Hidden files are listed too, so a leftover whose name starts with a dot would show.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"kavrin.ini"}))
        << "no temporary file is left behind";

    EXPECT_EQ(errorOf([&] { settings.writeString("Utilities", "Shed", "a\nHcw=/evil"); }), unable)
        << "a line end would add a key of its own";
    EXPECT_EQ(bytesOf(file), old);

    const QString noFolder = dir.filePath("gone/kavrin.ini");
    EXPECT_EQ(errorOf([&] { SettingsFile(noFolder).writeString("Utilities", "Hcw", "x"); }),
              "Unable to write to " + utf8(noFolder));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.ini"));
    const QString folder = dir.filePath("folder.ini");
    EXPECT_EQ(errorOf([&] { SettingsFile(folder).writeString("Utilities", "Hcw", "x"); }),
              "Unable to write to " + utf8(folder));
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
