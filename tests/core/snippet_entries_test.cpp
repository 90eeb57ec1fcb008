#include "markup/snippet_entries.h"

#include <gtest/gtest.h>

using namespace kavrin;
using Lines = std::vector<std::string>;

TEST(SnippetEntries, NameAndTextSplitAtTheFirstEquals)
{
    const struct {
        std::string line, name, text;
    } cases[] = {
        {"Note=a~b", "Note", "a~b"},
        {"x=y=z", "x", "y=z"},
        {"Name=", "Name", ""},
        {"=text", "", "text"},
        {"no equals", "", ""},
        {"", "", ""},
        {" a b =  c ", " a b ", "  c "},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entryName(c.line), c.name) << c.line;
        EXPECT_EQ(entryText(c.line), c.text) << c.line;
    }
}

TEST(SnippetEntries, LookupTakesTheFirstEntryOfThatNameInAnyCase)
{
    const Lines library = {"Note=a", "note=b", "x=y=z", "x=later", "no equals", "=bare", "\xc9t\xe9=summer"};
    EXPECT_EQ(findSnippet(library, "Note"), "a");
    EXPECT_EQ(findSnippet(library, "note"), "a");
    EXPECT_EQ(findSnippet(library, "NOTE"), "a");
    EXPECT_EQ(findSnippet(library, "x"), "y=z");
    EXPECT_EQ(findSnippet(library, "missing"), "");
    // The empty name of a line without "=" finds the first line that begins with "=".
    EXPECT_EQ(findSnippet(library, entryName("no equals")), "bare");
    EXPECT_EQ(findSnippet({"no equals"}, ""), "");
    // Letters of the code page beyond ASCII fold too: "ÉTÉ" finds "Été".
    EXPECT_EQ(findSnippet(library, "\xc9T\xc9"), "summer");
    EXPECT_FALSE(equalIgnoringCase("\xf7", "\xd7")); // the division and multiplication signs are no pair
    EXPECT_TRUE(equalIgnoringCase("\x8a\x8c\x8e\x9f", "\x9a\x9c\x9e\xff"));
    EXPECT_FALSE(equalIgnoringCase("ab", "abc"));
}

TEST(SnippetEntries, LineEndsTravelAsLineBreakMarks)
{
    EXPECT_EQ(makeEntry("Note", "a\r\nb"), "Note=a~b");
    EXPECT_EQ(snippetToInsert(entryText(makeEntry("Note", "a\r\nb"))), "a\r\nb");
    EXPECT_EQ(makeEntry("x=y", "z"), "x=y=z");
    EXPECT_EQ(makeEntry("Name", ""), "Name=");
    // A "~" typed into a snippet comes back as a line end.
    EXPECT_EQ(snippetToInsert("a~b~~"), "a\r\nb\r\n\r\n");
    EXPECT_TRUE(fitsLibraryFile(makeEntry("n", "a\r\nb")));
    for (const std::string& bad : {std::string("n=a\rb"), std::string("n=a\nb"), std::string("n=a\0b", 5)})
        EXPECT_FALSE(fitsLibraryFile(bad)) << bad;
}

TEST(SnippetEntries, LibraryFileRoundTrip)
{
    const struct {
        std::string bytes;
        Lines entries;
    } cases[] = {
        {"", {}},
        {"a=1\r\nb=2\r\n", {"a=1", "b=2"}},
        {"a=1\rb=2\r", {"a=1", "b=2"}},
        {"a=1\nb=2", {"a=1", "b=2"}},
        {"a=1\r\n\r\nb=2\r\n", {"a=1", "", "b=2"}},
        {std::string("a=1\r\nb=\0x\r\nc=3\r\n", 15), {"a=1", "b="}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(readLibrary(c.bytes), c.entries) << c.bytes;
        EXPECT_EQ(readLibrary(writeLibrary(c.entries)), c.entries);
    }
    EXPECT_EQ(writeLibrary({"a=1", "", "b=2"}), "a=1\r\n\r\nb=2\r\n");
    EXPECT_EQ(writeLibrary({}), "");
    // A line longer than an entry may be is kept whole.
    const std::string longLine = "long=" + std::string(10000, 'x');
    EXPECT_EQ(readLibrary(writeLibrary({longLine})), Lines{longLine});
}
