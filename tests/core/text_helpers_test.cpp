/*
 * Tests small text functions, mostly on tables of input and expected output: splitting and joining
 * lines, replacing text, taking file names apart, converting between Windows-1252 and Unicode, and
 * preparing text for an error box or a memo. splitLines and joinLines are counterparts, though
 * joining writes CR LF whatever the line end was. The file name functions take the naming rules as
 * an argument, so both sets are tested on any system.
 */
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/file_name.h"
#include "platform/text_lines.h"

#include <gtest/gtest.h>

using namespace kavrin;
using Lines = std::vector<std::string>;

TEST(TextLines, SplitsAtEveryLineEndForm)
{
    // A line end closes a line and opens none, so "\r\n" is one empty line and "" is no line. In
    // "a\n\r\nb" the LF stands alone and CR LF is one end, which leaves one empty line between. A
    // zero byte ends the text.
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"\r\n\r\n", {"", ""}},
        {"a\r\rb", {"a", "", "b"}},
        {std::string("a\r\nb\0c\r\nd", 10), {"a", "b"}},
        {std::string("\0abc", 4), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitLines(c.text), c.lines) << "text: " << c.text;
}

TEST(TextLines, JoinPutsCrLfAfterEveryLine)
{
    EXPECT_EQ(joinLines({}), "");
    EXPECT_EQ(joinLines({""}), "\r\n");
    EXPECT_EQ(joinLines({"a", "", "b"}), "a\r\n\r\nb\r\n");
}

TEST(TextLines, ReplaceAllDoesNotRescanItsOwnOutput)
{
    // A search that looked at its own output would find the new "~" each time and never finish.
    EXPECT_EQ(replaceAll("~~", "~", "~x"), "~x~x");
    EXPECT_EQ(replaceAll("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replaceAll("", "~", "x"), "");
}

TEST(FileName, PartsFollowTheRulesOfTheSystemGiven)
{
    using enum NameRules;
    // The extension runs from the last dot of the bare name and includes it, so "guide." has ".".
    // The folder keeps its separator, so folder and bare name together give the whole name.
    const struct {
        NameRules rules;
        std::string name, bare, folder, ext;
    } cases[] = {
        {Windows, "C:\\Help\\guide.txt", "guide.txt", "C:\\Help\\", ".txt"},
        {Windows, "/home/a/guide.old.tpc", "guide.old.tpc", "/home/a/", ".tpc"},
        {Windows, "C:guide", "guide", "C:", ""},
        {Windows, "C:\\Help.v2\\guide", "guide", "C:\\Help.v2\\", ""},
        {Windows, "guide.", "guide.", "", "."},
        {Windows, "", "", "", ""},
        // On Linux ":" and "\" are characters of a name like any other.
        {Posix, "/home/a/v2: final.hpj", "v2: final.hpj", "/home/a/", ".hpj"},
        {Posix, "/home/a\\b/c\\d.rtf", "c\\d.rtf", "/home/a\\b/", ".rtf"},
        {Posix, "/tools/hcw:2.exe", "hcw:2.exe", "/tools/", ".exe"},
        {Posix, "C:\\Help.v2\\guide", "C:\\Help.v2\\guide", "", ".v2\\guide"},
        {Posix, "/home/a/guide.old.tpc", "guide.old.tpc", "/home/a/", ".tpc"},
        {Posix, "a.b/guide", "guide", "a.b/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + (c.rules == Windows ? " (Windows)" : " (Linux)"));
        EXPECT_EQ(bareFileName(c.name, c.rules), c.bare);
        EXPECT_EQ(folderPart(c.name, c.rules), c.folder);
        EXPECT_EQ(extension(c.name, c.rules), c.ext);
        EXPECT_EQ(hasFolder(c.name, c.rules), !c.folder.empty());
    }
    EXPECT_EQ(replaceExtension("C:\\Help.v2\\guide", ".rtf", Windows), "C:\\Help.v2\\guide.rtf");
    EXPECT_EQ(replaceExtension("/a/guide.old.txt", ".rtf", Windows), "/a/guide.old.rtf");
    EXPECT_EQ(replaceExtension("/a/v1.0\\guide", ".rtf", Posix), "/a/v1.rtf") << "the bare name is v1.0\\guide";
    EXPECT_EQ(replaceExtension("/a:b/guide", ".rtf", Posix), "/a:b/guide.rtf");
}

TEST(Codepage, EveryByteRoundTrips)
{
    // An int, since an unsigned char would wrap from 255 to 0 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const auto back = unicodeToCp1252(cp1252ToUnicode(static_cast<unsigned char>(b)));
        ASSERT_TRUE(back.has_value()) << b;
        EXPECT_EQ(*back, b);
    }
    EXPECT_EQ(cp1252ToUnicode(0x80), U'\u20AC');
    // A byte with no character in the code page maps to the code point of the same number, which
    // lets it round-trip.
    EXPECT_EQ(cp1252ToUnicode(0x81), U'\u0081');
    EXPECT_FALSE(unicodeToCp1252(U'\u0100').has_value());
    EXPECT_FALSE(unicodeToCp1252(U'\u0080').has_value()); // the euro sign owns byte 0x80
    EXPECT_EQ(cp1252ToUtf8("caf\xE9 \x80"), "caf\xC3\xA9 \xE2\x82\xAC");
}

// The full stop is 0x2E. Letters and the backslash (0x5C) sort after it and get one; the closing
// parenthesis (0x29), the quotation mark (0x22) and the full stop itself do not.
TEST(ErrorBox, AppendsAFullStopOnlyAfterCharactersThatSortAfterIt)
{
    EXPECT_EQ(errorBoxText("Cannot open file /a/b.txt"), "Cannot open file /a/b.txt.");
    EXPECT_EQ(errorBoxText("List index out of bounds (3)"), "List index out of bounds (3)");
    EXPECT_EQ(errorBoxText("Invalid level (3) for item \"kw\""), "Invalid level (3) for item \"kw\"");
    EXPECT_EQ(errorBoxText("Done."), "Done.");
    EXPECT_EQ(errorBoxText("Cannot open file C:\\x\\"), "Cannot open file C:\\x\\.");
    EXPECT_EQ(errorBoxText(""), "");
}

TEST(MemoText, LoneCrAndLoneLfBecomeCrLf)
{
    // A CR LF pair counts as one end: "\n\n\r\r\r\n" is two LF, two CR and one pair, so five ends.
    // Unlike in splitLines, a zero byte does not end the text.
    const struct {
        std::string in, out;
    } cases[] = {
        {"", ""},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\rb", "a\r\nb"},
        {"\n\r", "\r\n\r\n"},       // LF then CR: two lone line ends, not one pair
        {"a\r\r\nb", "a\r\n\r\nb"}, // a lone CR before a pair
        {"no end", "no end"},
        {std::string("a\0\n\xff", 4), std::string("a\0\r\n\xff", 5)}, // other bytes stay
        {"\n\n\r\r\r\n", "\r\n\r\n\r\n\r\n\r\n"},
        {"\r", "\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memoText(c.in), c.out);
}
