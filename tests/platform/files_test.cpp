#include "support/error_of.h"
#include "platform/files.h"
#include "platform/qt_text.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
