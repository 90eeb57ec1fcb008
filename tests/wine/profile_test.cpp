// Our settings file reader against Windows' own (GetPrivateProfileStringA under Wine), on the same bytes.
#include "platform/ini_text.h"
#include "wine/wine_support.h"

#include <QFile>
#include <QTemporaryDir>
#include <string>
#include <vector>

using namespace kavrin;
using namespace kavrin::test;

namespace {
// One settings file and the key asked of it. A row that leaves out the last two members asks for
// Hcw in Utilities; the bracket rows name another section, such as "a]b", and keep the key. The
// bytes come from C literals, which end at the first zero byte, so a row holding one would need an
// explicit length.
struct Row {
    const char* what;
    std::string bytes;
    std::string section = "Utilities";
    std::string key = "Hcw";
};

// ASCII only: Windows' reader hands back other bytes in its own code page, our settings file holds UTF-8.
const std::vector<Row> rows = {
    {"plain", "[Utilities]\r\nHcw=C:\\Tools\\Hcw.exe\r\nShed=s\r\n"},
    {"letter case of names", "[uTILITIES]\r\nhCW=v\r\n"},
    {"a missing key", "[Utilities]\r\nShed=s\r\n"},
    {"a key before any section", "Hcw=top\r\n[Utilities]\r\n"},
    {"a key of another section", "[Other]\r\nHcw=o\r\n[Utilities]\r\nShed=s\r\n"},
    {"two sections of a name, the key in the second", "[Utilities]\r\nShed=s\r\n[Other]\r\n[Utilities]\r\nHcw=2\r\n"},
    {"two sections of a name, the key in both", "[Utilities]\r\nHcw=1\r\n[utilities]\r\nHcw=2\r\n"},
    {"a key twice", "[Utilities]\r\nHcw=1\r\nHcw=2\r\n"},
    {"a byte order mark", "\xEF\xBB\xBF[Utilities]\r\nHcw=v\r\n"},
    {"a byte order mark and a blank line", "\xEF\xBB\xBF\r\n[Utilities]\r\nHcw=v\r\n"},
    {"a byte order mark before a key", "\xEF\xBB\xBFHcw=v\r\n[Utilities]\r\nHcw=w\r\n"},
    {"two byte order marks", "\xEF\xBB\xBF\xEF\xBB\xBF[Utilities]\r\nHcw=v\r\n"},
    {"a part of a byte order mark", "\xEF\xBB[Utilities]\r\nHcw=v\r\n"},
    {"blanks around the value", "[Utilities]\r\nHcw= \t C:\\a b.exe \t \r\n"},
    {"vertical tab and form feed", "[Utilities]\r\n\vHcw\f=\v v \f\r\n"},
    {"Ctrl+Z", "\x1A[Utilities]\x1A\r\n\x1AHcw\x1A=\x1Av\x1A\r\n"},
    {"blanks inside the brackets", "[\t Utilities\v ]\r\nHcw=v\r\n"},
    {"blanks around the section line", "  [Utilities]  \r\nHcw=v\r\n"},
    {"control characters that are no blanks", "[Utilities]\r\nHcw=\x01v\x1F\x7F\r\n"},
    {"a control character before a key", "[Utilities]\r\n\x1CHcw=v\r\n"},
    {"a control character before a section", "\x08[Utilities]\r\nHcw=v\r\n"},
    {"text after the ]", "[Utilities] ; mine\r\nHcw=v\r\n"},
    {"a ] after the name", "[Utilities]junk]\r\nHcw=v\r\n"},
    {"a name holding a ]", "[a]b]\r\nHcw=v\r\n", "a]b"},
    {"a name ending in ]", "[a]]\r\nHcw=v\r\n", "a]"},
    {"a [ in the name", "[[a]\r\nHcw=v\r\n", "[a"},
    {"no ]", "[Utilities\r\nHcw=v\r\n"},
    {"a comment", "[Utilities]\r\n;Hcw=c\r\nHcw=d\r\n"},
    {"no =", "[Utilities]\r\nHcw\r\n"},
    {"an empty value", "[Utilities]\r\nHcw=\r\nHcw=x\r\n"},
    {"a second =", "[Utilities]\r\nHcw==v\r\n"},
    {"an empty key", "[Utilities]\r\n=v\r\nHcw=x"},
    {"quotes", "[Utilities]\r\nHcw= \"C:\\a b.exe\" \r\n"},
    {"single quotes, blanks inside", "[Utilities]\r\nHcw=' v '\r\n"},
    {"quotes that do not pair", "[Utilities]\r\nHcw=\"v'\r\n"},
    {"one quote", "[Utilities]\r\nHcw=\"\r\n"},
    {"an open quote", "[Utilities]\r\nHcw=\"v\r\n"},
    {"lone CR line ends", "[Utilities]\rHcw=v\rShed=w\r"},
    {"lone LF line ends", "[Utilities]\nShed=w\nHcw=v"},
    {"LF CR", "[Utilities]\n\rHcw=v\n\r"},
};

// The split at LF may leave a CR at the end of a line, which trimmed takes off: "76" and CR gives
// "v". An empty line gives an empty string, the probe's answer for an empty value.
std::string fromHex(const QByteArray& hex) { return QByteArray::fromHex(hex.trimmed()).toStdString(); }
} // namespace

// Writes each row to a file of its own, has one run of the probe read them all, then asks
// iniReadString the same questions of the same bytes. One run spares a Wine start per row.
TEST(WindowsProfileReader, OurReaderReadsEveryRowAsWindowsDoes)
{
    // This comes before Wine is started below, since wineMissing may set WINEPREFIX in this
    // process's environment, which the child inherits.
    if (const QString missing = wineMissing(); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString() << ": the comparison with Windows' own reader is skipped";
    QTemporaryDir dir;
    const QString probe = dir.filePath("profile_probe.exe");
    if (const QString failed = buildWindowsProgram(KAVRIN_WINE_SOURCES "/profile_probe.c", probe); !failed.isEmpty())
        GTEST_SKIP() << failed.toStdString() << ": the comparison with Windows' own reader is skipped";

    // The default handed to the probe has to be the one given to iniReadString below. Not being
    // empty, it tells a missing key from a key with an empty value.
    QStringList arguments{"?default"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const QString file = dir.filePath(QString("row%1.ini").arg(i));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(rows[i].bytes.data(), static_cast<qint64>(rows[i].bytes.size()));
        // QFile buffers what is written; closing puts the bytes on disk before the probe opens the
        // file.
        out.close();
        // Three arguments a row, in the order file, section, key that the probe steps through;
        // with the default in front, 2 rows make 7 arguments.
        arguments << windowsName(file) << QString::fromStdString(rows[i].section) << QString::fromStdString(rows[i].key);
    }
    QProcess wine;
    wine.start("wine", QStringList{probe} + arguments);
    ASSERT_TRUE(wine.waitForFinished(120000)) << "the probe did not end";
    // The output ends in a line end, so the split gives one empty piece more than there are rows;
    // hence at least, not equal, below.
    const QList<QByteArray> answers = wine.readAllStandardOutput().split('\n');
    // Guards the indexing in the loop: a probe that stopped early would leave fewer answers than
    // rows.
    ASSERT_GE(answers.size(), static_cast<qsizetype>(rows.size())) << wine.readAllStandardError().toStdString();
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(iniReadString(rows[i].bytes, rows[i].section, rows[i].key, "?default"),
                  fromHex(answers[static_cast<qsizetype>(i)]))
            << rows[i].what;
}
