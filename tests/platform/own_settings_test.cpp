/*
 * Stores settings through OwnSettings in a kavrin.conf inside a temporary folder, then checks both
 * what reads back and the exact bytes on disk. The folder is passed with a trailing slash. The
 * file appears with the first write, so a read before that yields the caller's default. List
 * entries are kept as quoted values under keys numbered from 1, and a failed write must leave the
 * earlier bytes as they were.
 */
#include "platform/own_settings.h"
#include "platform/qt_text.h"
#include "support/error_of.h"
#include "support/fault_files.h"
#include "support/test_files.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kavrin;
using namespace kavrin::test;

TEST(OwnSettings, ValuesComeBackAsTheyWereWritten)
{
    QTemporaryDir dir;
    const OwnSettings settings(dir.path() + "/");
    EXPECT_EQ(settings.fileName(), dir.filePath("kavrin.conf"));
    EXPECT_EQ(settings.number("Window", "TreeWidth", 7), 7);
    EXPECT_FALSE(QFile::exists(settings.fileName())) << "reading creates nothing";

    // Blanks and quotes around a value are the INI reading's to take off: a written value keeps its own.
    for (const QString value : {QString(" /a b/guide.txt "), QString("\"quoted\""), QString("x=y;z"),
                                QString::fromUtf8("/home/\u00E9l\u00E8ve/guide.tpc"), QString()}) {
        // The last value is a null QString: it must read back as empty, not as "default", since a
        // key holding nothing differs from a missing key.
        settings.setValue("Some", "Key", value);
        EXPECT_EQ(settings.value("Some", "Key", "default"), value) << utf8(value);
    }
    settings.setNumber("Window", "TreeWidth", 233);
    EXPECT_EQ(settings.number("Window", "TreeWidth", 0), 233);
    settings.setValue("Window", "TreeWidth", "wide");
    EXPECT_EQ(settings.number("Window", "TreeWidth", 5), 5) << "a text that is no number";
}

TEST(OwnSettings, AShorterListEmptiesTheKeysBeyondIt)
{
    QTemporaryDir dir;
    const OwnSettings settings(dir.path() + "/");
    settings.setList("Recent Files", {"/a.txt", "/b.txt", "/c.txt"}, 4);
    EXPECT_EQ(contentsOf(settings.fileName()),
              "[Recent Files]\r\n1=\"/a.txt\"\r\n2=\"/b.txt\"\r\n3=\"/c.txt\"\r\n4=\r\n");
    // Keys 2 and 3 still hold the old paths at this point; left alone, list() would return them
    // after /c.txt.
    settings.setList("Recent Files", {"/c.txt"}, 4);
    EXPECT_EQ(settings.list("Recent Files", 4), QStringList({"/c.txt"}));

    // A hand-edited gap is skipped; lines the program does not know stay.
    put(settings.fileName(), "; mine\r\n[Recent Files]\r\n1=/x.txt\r\n3=/y.txt\r\n");
    EXPECT_EQ(settings.list("Recent Files", 4), QStringList({"/x.txt", "/y.txt"}));
    settings.setList("Recent Files", {"/z.txt"}, 4);
    // Keys 1 and 3 are rewritten where they stand, while 2 and 4 were not in the edited file and
    // are appended, hence the order 1, 3, 2, 4.
    EXPECT_EQ(contentsOf(settings.fileName()), "; mine\r\n[Recent Files]\r\n1=\"/z.txt\"\r\n3=\r\n2=\r\n4=\r\n");
}

TEST(OwnSettings, AWriteThatFailsLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const OwnSettings settings(dir.path() + "/");
    settings.setList("Recent Files", {"/a.txt"}, 2);
    const std::string before = contentsOf(settings.fileName());
    // A name with a line end cannot be one value: nothing of the list is written.
    EXPECT_EQ(errorOf([&] { settings.setList("Recent Files", {"/b.txt", "/c\nd.txt"}, 2); }),
              "Unable to write to " + utf8(settings.fileName()));
    EXPECT_EQ(contentsOf(settings.fileName()), before);

    // The folder gone is not created here, so the write has no place for its file.
    const OwnSettings nowhere(dir.filePath("gone") + "/");
    EXPECT_EQ(errorOf([&] { nowhere.setNumber("Window", "TreeWidth", 1); }),
              "Unable to write to " + utf8(nowhere.fileName()));
}
