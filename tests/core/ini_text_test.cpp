/*
 * Checks reading and writing one value in INI text that is held in a string. iniReadString takes
 * the text, a section, a key and a default, and gives the value found or the default;
 * iniWriteString gives back the whole text with the change, or nothing when it refuses the value.
 * Most tables run each row on its own text, while the round-trip test hands each written text to
 * the next write. Both functions must agree on which line is meant: names match in any letter
 * case, and the first section of a name is the one that counts.
 */
#include "platform/ini_text.h"

#include <gtest/gtest.h>

using namespace kavrin;

namespace {
// [Other] stands before the wanted section and has an Hcw of its own, so a search that ignored
// sections would give "other section" for Utilities/Hcw.
const std::string file = "; tools\r\n"
                         "[Other]\r\n"
                         "Hcw=other section\r\n"
                         "\r\n"
                         "[ utilities ]\r\n"
                         "  HCW  =   C:\\Tools\\Hcw.exe   \r\n"
                         "Shed=\"C:\\Program Files\\Shed.exe\"\r\n"
                         "Quoted=' inner blanks '\r\n"
                         "Half=\"open\r\n"
                         "Twice=\"\"x\"\"\r\n"
                         ";Hidden=comment\r\n"
                         "NoValue\r\n"
                         "Empty=\r\n"
                         "\r\n"
                         "[Last]\r\n"
                         "k=v";
} // namespace

TEST(IniRead, FindsTheValueAsTheProfileFunctionsGiveIt)
{
    // Blanks are cut before the quotes are, and not again afterwards: Quoted=' inner blanks '
    // loses its quotes and keeps the blank at each end.
    struct Case {
        std::string section, key, expected;
    } cases[] = {
        {"Utilities", "Hcw", "C:\\Tools\\Hcw.exe"},          // letter case, blanks around key and value
        {"UTILITIES", "shed", "C:\\Program Files\\Shed.exe"}, // one pair of quotes dropped, inner blank kept
        {"Utilities", "Quoted", " inner blanks "},            // single quotes too; blanks inside stay
        {"Utilities", "Half", "\"open"},                      // an unmatched quote stays
        {"Utilities", "Twice", "\"x\""},                      // only one pair goes
        {"Utilities", "Empty", ""},
        {"Utilities", "Hidden", "default"},  // a comment is no key
        {"Utilities", "NoValue", "default"}, // nor a line without "="
        {"Utilities", "k", "default"},       // keys of another section
        {"Other", "Hcw", "other section"},
        {"Last", "K", "v"}, // last line without a line end
        {"Missing", "Hcw", "default"},
    };
    // The word "default" is in no line of the text, so it can only come from the fallback. Empty
    // expects an empty value instead: a key with nothing after "=" counts as found.
    for (const Case& c : cases)
        EXPECT_EQ(iniReadString(file, c.section, c.key, "default"), c.expected) << c.section << "/" << c.key;
    EXPECT_EQ(iniReadString("", "Utilities", "Hcw", ""), "");
}

// What Windows' own reader gives on these bytes (found with GetPrivateProfileString; the comparison with it
// row by row is in the Wine tests).
TEST(IniRead, ReadsAsWindowsDoes)
{
    // The "?" is the default passed below and marks "not found". In the first row the search ends
    // with the first [Utilities], which has only Shed, and never reaches the second. With two byte
    // order marks the second one stays in front of the "[", so that line no longer opens a
    // section. In "[Utilities]junk]" the name is "Utilities]junk", which is not the one asked for.
    const struct {
        const char* what;
        std::string text, section, expected;
    } cases[] = {
        {"only the first section of a name counts", "[Utilities]\r\nShed=s\r\n[Utilities]\r\nHcw=second\r\n",
         "Utilities", "?"},
        {"the first of two", "[Utilities]\r\nHcw=first\r\n[UTILITIES]\r\nHcw=second\r\n", "Utilities", "first"},
        {"a byte order mark is skipped", "\xEF\xBB\xBF[Utilities]\r\nHcw=v\r\n", "Utilities", "v"},
        {"only one", "\xEF\xBB\xBF\xEF\xBB\xBF[Utilities]\r\nHcw=v\r\n", "Utilities", "?"},
        {"a part of one is no mark", "\xEF\xBB[Utilities]\r\nHcw=v\r\n", "Utilities", "?"},
        {"vertical tab, form feed and Ctrl+Z are blanks", "\v[\fUtilities\x1A]\t\r\n\x1AHcw\v=\f v\x1A\v\r\n",
         "Utilities", "v"},
        {"other control characters are not", "[Utilities]\r\nHcw=\x01v\x1F\r\n", "Utilities", "\x01v\x1F"},
        {"nor in a key", "[Utilities]\r\n\x1CHcw=v\r\n", "Utilities", "?"},
        {"nor a no-break space", "[Utilities]\r\nHcw=\xA0v\xA0\r\n", "Utilities", "\xA0v\xA0"},
        {"a name ends at the last ]", "[Utilities]junk]\r\nHcw=v\r\n", "Utilities", "?"},
        {"so it may hold one", "[a]b]\r\nHcw=v\r\n", "a]b", "v"},
        {"and text after the last ] is passed over", "[ a ] x\r\nHcw=v\r\n", "a", "v"},
        {"a [ inside is part of the name", "[[a]\r\nHcw=v\r\n", "[a", "v"},
        {"a line without ] is no section", "[Utilities\r\nHcw=v\r\n", "Utilities", "?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(iniReadString(c.text, c.section, "Hcw", "?"), c.expected) << c.what;
}

TEST(IniWrite, ChangesOnlyTheKeysLine)
{
    // A replaced line is built anew from the caller's key and value: "  hcw = old " becomes
    // "Hcw=new", without the old blanks and spelling. Added lines take the line end the text
    // already uses, LF after "[A]\nx=1", and CR LF where the text has none. A last line without an
    // end gets one first, or the new line would run into it. With a section name given twice, a
    // key found only in the second is still added to the first, because reading looks only there.
    struct Case {
        const char* what;
        std::string text, section, key, value, expected;
    } cases[] = {
        {"missing file", "", "Utilities", "Hcw", "C:\\Hcw.exe", "[Utilities]\r\nHcw=C:\\Hcw.exe\r\n"},
        {"missing section, other content kept", "; mine\r\n[A]\r\nx=1\r\n", "Utilities", "Shed", "s",
         "; mine\r\n[A]\r\nx=1\r\n[Utilities]\r\nShed=s\r\n"},
        {"missing section after a last line without line end", "[A]\nx=1", "Utilities", "Hcw", "h",
         "[A]\nx=1\n[Utilities]\nHcw=h\n"},
        {"key replaced in place, any letter case", "[a]\r\n[utilities]\r\n  hcw = old \r\nShed=s\r\n;c\r\n",
         "Utilities", "Hcw", "new", "[a]\r\n[utilities]\r\nHcw=new\r\nShed=s\r\n;c\r\n"},
        {"missing key goes after the section's last line, before the blank line",
         "[Utilities]\r\nHcw=h\r\n; note\r\n\r\n[B]\r\n", "Utilities", "Shed", "s",
         "[Utilities]\r\nHcw=h\r\n; note\r\nShed=s\r\n\r\n[B]\r\n"},
        {"missing key in a last section without line end", "[Utilities]\nHcw=h", "Utilities", "Shed", "s",
         "[Utilities]\nHcw=h\nShed=s\n"},
        {"value written as given", "[Utilities]\r\n", "Utilities", "Hcw", "  C:\\a b\\Hcw.exe  ",
         "[Utilities]\r\nHcw=  C:\\a b\\Hcw.exe  \r\n"},
        {"only the first section of a name is written to", "[Utilities]\r\nShed=s\r\n\r\n[Utilities]\r\nHcw=old\r\n",
         "Utilities", "Hcw", "new", "[Utilities]\r\nShed=s\r\nHcw=new\r\n\r\n[Utilities]\r\nHcw=old\r\n"},
        {"a byte order mark stays", "\xEF\xBB\xBF[Utilities]\r\nHcw=old\r\n", "Utilities", "Hcw", "new",
         "\xEF\xBB\xBF[Utilities]\r\nHcw=new\r\n"},
        {"a byte order mark alone", "\xEF\xBB\xBF", "Utilities", "Hcw", "h", "\xEF\xBB\xBF[Utilities]\r\nHcw=h\r\n"},
        {"a name with a ] in it", "[Utilities]x]\r\n[Utilities]\r\n", "Utilities", "Hcw", "h",
         "[Utilities]x]\r\n[Utilities]\r\nHcw=h\r\n"},
        {"lone CR line ends and bytes of any value kept", "[Z]\rk=\xFF\x01\r[Utilities]\rHcw=1\r", "Utilities",
         "Hcw", "2", "[Z]\rk=\xFF\x01\r[Utilities]\rHcw=2\r"},
    };
    for (const Case& c : cases) {
        const auto written = iniWriteString(c.text, c.section, c.key, c.value);
        // ASSERT leaves the test here, since the next line dereferences the result and an empty
        // optional must not be read.
        ASSERT_TRUE(written) << c.what;
        EXPECT_EQ(*written, c.expected) << c.what;
    }
}

TEST(IniWrite, WhatIsWrittenReadsBackTrimmed)
{
    // The writer stores blanks and quotes as they are, and the reader takes them off: the tab
    // after Hcw.exe counts as a blank, and the quotes around C:\q.exe go once the blanks outside
    // them are gone.
    const std::pair<std::string, std::string> cases[] = {
        {"  C:\\My Tools\\Hcw.exe\t", "C:\\My Tools\\Hcw.exe"},
        {" \"C:\\q.exe\" ", "C:\\q.exe"},
        {"", ""},
    };
    std::string text;
    for (const auto& [value, readBack] : cases) {
        // Each write starts from the text of the one before: the first creates the section and the
        // key, the later ones must replace that line. The result is dereferenced unchecked, which
        // holds as long as no value in the table has a CR, LF or NUL.
        text = *iniWriteString(text, "Utilities", "Hcw", value);
        EXPECT_EQ(iniReadString(text, "utilities", "HCW", "d"), readBack);
    }
    EXPECT_EQ(text, "[Utilities]\r\nHcw=\r\n") << "one line per key, however often it is written";
}

TEST(IniWrite, RefusesAValueThatWouldBreakTheLine)
{
    // Written as it stands, "a\r\nShed=x" would add a second key to the section. The NUL case
    // needs its length of 3, because a string built from the bare literal would end at the NUL and
    // be just "a", a value with nothing to refuse.
    for (const std::string& value : {std::string("a\r\nShed=x"), std::string("a\nb"), std::string("a\rb"),
                                    std::string("a\0b", 3)})
        EXPECT_FALSE(iniWriteString("[Utilities]\r\n", "Utilities", "Hcw", value));
}
