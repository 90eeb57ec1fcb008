/*
 * Checks the way from a topic tree to the bytes of an RTF topic file. gatherTopics reads the
 * topics out of the tree, topicBlock turns a topic into a list of entries with the marks of its
 * body expanded, and buildRtfTopicFile writes the header's lines, the font settings, the blocks
 * and a closing brace, each ended by CR LF. Two example topics and their expected lines serve the
 * tests of the whole path; tables try the single steps. rtfFileName is tested apart, as it works
 * on names alone.
 */
#include "output/rtf_writer.h"

#include "support/error_of.h"
#include "topics/topic.h"
#include "topics/topic_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavrin;

namespace {

std::string crlf(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& line : lines)
        out += line + "\r\n";
    return out;
}

// The fields stand in the order title, ID, keywords, browse sequence, heading, body. The body has
// two line-break marks, so it fills three lines of exampleLines.
Topic gettingStarted()
{
    return Topic{"Getting Started", "start_here", "start;basics", "gen", "Getting Started",
                 R"(\pard Welcome.~{\S3 First point}~{\S5 1.\tab First step})"};
}

Topic note() { return Topic{"Note", "note_one", "", "", "Note", R"(\pard A popup.)"}; }

// The group opened by the first brace stays open here; the lone brace that the writer puts after
// the last topic closes it.
const std::string exampleHeader = "{\\rtf1\\ansi\\deff0\r\n{\\fonttbl{\\f0\\froman Tms Rmn;}}\r\n";

// The replacement for \S5 ends in a space and the space after the mark is kept too, hence the two
// blanks before "1."; the one for \S3 ends in \tab without a space, so "First point" has one.
const std::vector<std::string> exampleLines = {
    R"({\rtf1\ansi\deff0)",
    R"({\fonttbl{\f0\froman Tms Rmn;}})",
    R"(\f2\fs20\f5)",
    R"({${\footnote $ Getting Started})",
    R"(#{\footnote # start_here})",
    R"(K{\footnote Kstart;basics})",
    R"(+{\footnote + gen})",
    R"({\keepn\sb50\sa50\f2\fs24\b\cf12 Getting Started \fs20\par})",
    R"(\pard Welcome.\par)",
    R"({\tx360\li360\fi-360 {\f1\'B7}\tab First point}\par)",
    R"({\fi-480\li480\tqr\tx360\tx480\sa100\tab  1.\tab First step})",
    R"(}\page)",
    R"({${\footnote $ Note})",
    R"(#{\footnote # note_one})",
    R"(\pard A popup.)",
    R"(}\page)",
    R"(})",
};

} // namespace

TEST(RtfWriter, WorkedExampleByteForByte)
{
    const auto bytes = buildRtfTopicFile(exampleHeader, {gettingStarted(), note()});
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, crlf(exampleLines));
}

TEST(RtfWriter, SavingTwiceGivesTheSameBytes)
{
    EXPECT_EQ(buildRtfTopicFile(exampleHeader, {gettingStarted(), note()}),
              buildRtfTopicFile(exampleHeader, {gettingStarted(), note()}));
}

// The title and ID footnotes, the body and the closing entry are there for every topic, even when
// empty. Keywords and browse sequence bring a footnote only when not empty, and the heading line
// needs both a heading and a browse sequence.
TEST(RtfWriter, TopicBlockConditions)
{
    struct Row {
        const char* name;
        Topic topic;
        // One element for each entry, not for each line of output: the body "a~" is a single
        // element with a CR LF inside it.
        std::vector<std::string> block;
    };
    const std::vector<Row> rows = {
        {"popup with a heading gets neither browse footnote nor heading line",
         {"T", "t", "k", "", "Heading", "b"},
         {R"({${\footnote $ T})", R"(#{\footnote # t})", R"(K{\footnote Kk})", "b", R"(}\page)"}},
        {"browse sequence with an empty heading gets the browse footnote only",
         {"T", "t", "k", "gen", "", "b"},
         {R"({${\footnote $ T})", R"(#{\footnote # t})", R"(K{\footnote Kk})", R"(+{\footnote + gen})", "b",
          R"(}\page)"}},
        {"empty keywords give no keyword footnote",
         {"T", "t", "", "gen", "H", "b"},
         {R"({${\footnote $ T})", R"(#{\footnote # t})", R"(+{\footnote + gen})",
          R"({\keepn\sb50\sa50\f2\fs24\b\cf12 H \fs20\par})", "b", R"(}\page)"}},
        {"empty ID still gets its footnote",
         {"T", "", "", "", "", "b"},
         {R"({${\footnote $ T})", R"(#{\footnote # })", "b", R"(}\page)"}},
        {"empty body gives an empty line",
         {"T", "t", "", "", "", ""},
         {R"({${\footnote $ T})", R"(#{\footnote # t})", "", R"(}\page)"}},
        {"body ending in a line-break mark ends in an empty line",
         {"T", "t", "", "", "", "a~"},
         {R"({${\footnote $ T})", R"(#{\footnote # t})", "a\\par\r\n", R"(}\page)"}},
        {"a line-break mark, braces and backslashes outside the body are copied as they stand",
         {"A~{\\b}", "i~d", "k~w", "b~r", "h~\\i}", "x"},
         {R"({${\footnote $ A~{\b}})", R"(#{\footnote # i~d})", R"(K{\footnote Kk~w})", R"(+{\footnote + b~r})",
          R"({\keepn\sb50\sa50\f2\fs24\b\cf12 h~\i} \fs20\par})", "x", R"(}\page)"}},
        {"empty title",
         {"", "", "", "", "", ""},
         {R"({${\footnote $ })", R"(#{\footnote # })", "", R"(}\page)"}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(topicBlock(row.topic), row.block) << row.name;
}

TEST(RtfWriter, BodyEntryEndsUpOnItsOwnLines)
{
    // The body entry already ends in CR LF and the writer adds another after it, so an empty line
    // stands before "}\page".
    const auto bytes = buildRtfTopicFile("", {Topic{"T", "t", "", "", "", "a~"}});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, crlf({R"(\f2\fs20\f5)", R"({${\footnote $ T})", R"(#{\footnote # t})", R"(a\par)", "",
                            R"(}\page)", "}"}));
}

TEST(RtfWriter, BodyExpansion)
{
    const std::string bullet = R"(\tx360\li360\fi-360 {\f1\'B7}\tab)";
    const std::string number = R"(\fi-480\li480\tqr\tx360\tx480\sa100\tab )";
    // Marks are replaced as plain text wherever they stand: \S30 is \S3 followed by "0", and a
    // backslash in front protects nothing, so "\~" becomes a backslash and then \par. Only the
    // exact spellings \S3 and \S5 count, not lower case, a blank in between or another digit.
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"", ""},
        {"plain {\\b text}", "plain {\\b text}"},
        {"~", "\\par\r\n"},
        {"~~", "\\par\r\n\\par\r\n"},
        {"a~b", "a\\par\r\nb"},
        {"\\~", "\\\\par\r\n"},
        {"\\S3", bullet},
        {"\\S5", number},
        {"\\S30", bullet + "0"},
        {"\\S55", number + "5"},
        {"x\\S3\\S3y", "x" + bullet + bullet + "y"},
        {"\\S3~\\S5", bullet + "\\par\r\n" + number},
        {"{\\S3 one}~{\\S3 two}", "{" + bullet + " one}\\par\r\n{" + bullet + " two}"},
        {"\\s3 \\s5 \\S 3 S3 \\S4", "\\s3 \\s5 \\S 3 S3 \\S4"},
        {"\\\\S3", "\\" + bullet},
    };
    for (const auto& [body, expanded] : rows)
        EXPECT_EQ(expandBody(body), expanded) << body;
}

TEST(RtfWriter, HeaderLines)
{
    // CR LF, LF and CR each end a line, and one at the very end opens no further line. A zero byte
    // ends the header, so "c" and "d" are lost; such rows give their length, as the literal alone
    // would stop at that byte.
    const std::vector<std::pair<std::string, std::vector<std::string>>> rows = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb\n", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {std::string("a\r\nb\0c\r\nd", 9), {"a", "b"}},
        {std::string("\0a", 2), {}},
    };
    const Topic topic{"T", "t", "", "", "", "b"};
    for (const auto& [header, lines] : rows) {
        std::vector<std::string> expected = lines;
        expected.push_back(R"(\f2\fs20\f5)");
        for (const auto& entry : topicBlock(topic))
            expected.push_back(entry);
        expected.push_back("}");
        EXPECT_EQ(buildRtfTopicFile(header, {topic}), crlf(expected)) << testing::PrintToString(header);
    }
}

TEST(RtfWriter, EmptyHeaderStartsWithFontSettings)
{
    const auto bytes = buildRtfTopicFile("", {note()});
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->rfind("\\f2\\fs20\\f5\r\n{${\\footnote $ Note}\r\n", 0), 0u);
}

TEST(RtfWriter, NoTopicsGiveNothing)
{
    EXPECT_FALSE(buildRtfTopicFile(exampleHeader, {}).has_value());
    EXPECT_FALSE(buildRtfTopicFile("", {}).has_value());
}

TEST(RtfWriter, GatherTopicsInTreeOrder)
{
    TopicTree tree;
    tree.addAtEnd(nullptr, makeTopicNode(gettingStarted()));
    Node& second = tree.addAtEnd(nullptr, makeTopicNode(note()));
    // Extra children and anything below a field node are ignored, and field nodes are never topics.
    second.addChild("extra");
    second.child(BodyField).addChild("below the body");
    EXPECT_EQ(gatherTopics(tree), (std::vector<Topic>{gettingStarted(), note()}));
    EXPECT_EQ(buildRtfTopicFile(exampleHeader, gatherTopics(tree)), crlf(exampleLines));

    TopicTree empty;
    EXPECT_TRUE(gatherTopics(empty).empty());
}

// Fields are read in rising order and the first one missing raises the error, so the index in the
// message equals the number of children: with two children, 0 and 1 are read and 2 fails.
TEST(RtfWriter, TopicWithMissingFieldsIsTheListIndexError)
{
    for (std::size_t fields = 0; fields < topicFieldCount; ++fields) {
        TopicTree tree;
        tree.addAtEnd(nullptr, makeTopicNode(note()));
        Node& broken = tree.addAtEnd(nullptr, std::make_unique<Node>("broken"));
        for (std::size_t i = 0; i < fields; ++i)
            broken.addChild("field");
        tree.addAtEnd(nullptr, makeTopicNode(note()));
        EXPECT_EQ(test::errorOf([&] { gatherTopics(tree); }),
                  "List index out of bounds (" + std::to_string(fields) + ")");
    }
}

TEST(RtfWriter, OutputName)
{
    using enum NameRules;
    // The bare name is cut at its last dot and gets .rtf; without a dot .rtf is added, and an
    // empty name stays empty. The rules decide where the bare name starts: under Windows a
    // backslash or colon ends the folder, so the dot in "C:\Help.v2\guide" is left alone.
    const struct {
        NameRules rules;
        std::string topicFile, rtf;
    } rows[] = {
        {Windows, "", ""},
        {Windows, R"(C:\Help\guide.txt)", R"(C:\Help\guide.rtf)"},
        {Windows, R"(C:\Help\guide.tpc)", R"(C:\Help\guide.rtf)"},
        {Windows, R"(C:\Help\guide)", R"(C:\Help\guide.rtf)"},
        {Windows, R"(C:\Help.v2\guide)", R"(C:\Help.v2\guide.rtf)"},
        {Windows, R"(C:\Help\guide.old.txt)", R"(C:\Help\guide.old.rtf)"},
        {Windows, R"(C:\Help\guide.)", R"(C:\Help\guide.rtf)"},
        {Windows, R"(C:guide.txt)", R"(C:guide.rtf)"},
        {Windows, R"(C:.v2)", R"(C:.rtf)"},
        {Windows, R"(C:\Help\guide.rtf)", R"(C:\Help\guide.rtf)"},
        {Posix, "", ""},
        {Posix, "/home/a/guide.txt", "/home/a/guide.rtf"},
        {Posix, "/home/a.b/guide", "/home/a.b/guide.rtf"},
        {Posix, "/home/v2: a/guide", "/home/v2: a/guide.rtf"},
        {Posix, R"(/home/a/Help.v2\guide)", "/home/a/Help.rtf"}, // one name, "Help.v2\guide"
        {Posix, "guide.txt", "guide.rtf"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(rtfFileName(r.topicFile, r.rules), r.rtf) << r.topicFile;
}
