/*
 * Checks how lines of CSV and text files become topics. A CSV line is split into fields and the
 * fields fill a topic, in two steps or in one call, while a text file's lines fill a topic
 * directly. Both builders also report the index of the first required field that is absent. A last
 * check, run on the finished topic, refuses texts that begin with a blank or a tab.
 */
#include "topics/import_text.h"

#include <gtest/gtest.h>
#include <ostream>

namespace kavrin {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in Topic's own namespace.
// It makes a failed comparison print the fields.
void PrintTo(const Topic& t, std::ostream* out)
{
    *out << '{' << t.title << '|' << t.id << '|' << t.keywords << '|' << t.browse << '|' << t.heading << '|' << t.body
         << '}';
}
} // namespace kavrin

using namespace kavrin;
using Fields = std::vector<std::string>;

TEST(CsvLine, SplitsByTheQuotingRules)
{
    // The rules show in the pairs: "a,b," has no third field, yet "," alone gives one empty field
    // and a blank line none.
    const struct {
        std::string line;
        Fields fields;
    } cases[] = {
        {R"(Intro,intro,"First line","Second line")", {"Intro", "intro", "First line", "Second line"}},
        // A blank ends an unquoted field; quoting keeps it.
        {"Getting Started,start", {"Getting", "Started", "start"}},
        {R"("Getting Started",start)", {"Getting Started", "start"}},
        {R"("say ""hi"", then go",x)", {R"(say "hi", then go)", "x"}},
        {R"("""")", {"\""}},
        {R"("")", {""}},
        {R"("",a)", {"", "a"}},
        // Empty fields, commas at the ends.
        {"a,,b", {"a", "", "b"}},
        {"a, \t ,b", {"a", "", "b"}},
        {",a,b", {"", "a", "b"}},
        {"a,b,", {"a", "b"}},
        {",", {""}},
        {"", {}},
        {" \t \x01\x1f ", {}},
        // Blanks around commas and at the ends vanish, blanks inside quotes stay.
        {"  a ,  b  ", {"a", "b"}},
        {"\" a \" , b", {" a ", "b"}},
        // Text after a closing quote starts a new field.
        {R"("x"y,k)", {"x", "y", "k"}},
        {R"("x" "y")", {"x", "y"}},
        // An unclosed quote runs to the end of the line, commas and all.
        {R"(a,"b, c)", {"a", "b, c"}},
        {R"(a,")", {"a", ""}},
        {R"(a,"b"")", {"a", "b\""}},
        // A quote inside an unquoted field is an ordinary character.
        {R"(a"b,c)", {"a\"b", "c"}},
        // Bytes above 127 are no blanks.
        {"caf\xe9,\xa0x", {"caf\xe9", "\xa0x"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitCsvLine(c.line), c.fields) << "line: " << c.line;
        // Builds the topic from the expected fields and compares it with the one-call route, so
        // every quoting case also proves that the two routes agree.
        const ImportedTopic whole = csvTopic(c.fields);
        const ImportedTopic direct = csvLineTopic(c.line);
        EXPECT_EQ(direct.topic, whole.topic) << "line: " << c.line;
        EXPECT_EQ(direct.missing, whole.missing) << "line: " << c.line;
    }
}

TEST(ImportBuilders, CsvTopicFromFields)
{
    // The first field is the title, the second the keywords, and each later one adds "~" and its
    // text to the body. The ID is the title without its spaces, though a tab stays: "a\tb c" gives
    // "a\tbc". The heading is filled only once the keywords field exists. An empty field counts as
    // present, so {""} lacks field 1, not field 0.
    const struct {
        Fields fields;
        Topic topic;
        std::optional<std::size_t> missing;
    } cases[] = {
        {{}, {"name", "", "", "gen", "", "\\pard"}, 0},
        {{"Getting Started"}, {"Getting Started", "GettingStarted", "", "gen", "", "\\pard"}, 1},
        {{""}, {"", "", "", "gen", "", "\\pard"}, 1},
        {{"Getting Started", "start"}, {"Getting Started", "GettingStarted", "start", "gen", "Getting Started", "\\pard"}, {}},
        {{"Intro", "intro", "First line", "Second line"}, {"Intro", "Intro", "intro", "gen", "Intro", "\\pard~First line~Second line"}, {}},
        {{"a", "", "b"}, {"a", "a", "", "gen", "a", "\\pard~b"}, {}},
        {{"", "a", "b"}, {"", "", "a", "gen", "", "\\pard~b"}, {}},
        {{"a\tb c", "k", "", "x"}, {"a\tb c", "a\tbc", "k", "gen", "a\tb c", "\\pard~~x"}, {}},
    };
    for (const auto& c : cases) {
        const ImportedTopic imported = csvTopic(c.fields);
        EXPECT_EQ(imported.topic, c.topic) << c.fields.size() << " fields";
        EXPECT_EQ(imported.missing, c.missing) << c.fields.size() << " fields";
    }
}

TEST(ImportBuilders, TxtTopicFromLines)
{
    // Unlike the CSV body, a complete text body repeats the title and keywords, has no \pard and
    // puts "~" after each line. The lines T, empty, empty, b, empty therefore give "T~~~b~~". With
    // fewer than two lines the body is just \pard.
    const struct {
        Fields lines;
        Topic topic;
        std::optional<std::size_t> missing;
    } cases[] = {
        {{}, {"name", "", "", "gen", "", "\\pard"}, 0},
        {{""}, {"", "", "", "gen", "", "\\pard"}, 1},
        {{"My Topic"}, {"My Topic", "MyTopic", "", "gen", "", "\\pard"}, 1},
        {{"My Topic", "kw1;kw2"}, {"My Topic", "MyTopic", "kw1;kw2", "gen", "My Topic", "My Topic~kw1;kw2~"}, {}},
        {{"My Topic", "kw1;kw2", "Body line"},
         {"My Topic", "MyTopic", "kw1;kw2", "gen", "My Topic", "My Topic~kw1;kw2~Body line~"}, {}},
        {{"T", "", "", "b", ""}, {"T", "T", "", "gen", "T", "T~~~b~~"}, {}},
    };
    for (const auto& c : cases) {
        const ImportedTopic imported = txtTopic(c.lines);
        EXPECT_EQ(imported.topic, c.topic) << c.lines.size() << " lines";
        EXPECT_EQ(imported.missing, c.missing) << c.lines.size() << " lines";
    }
}

TEST(ImportBuilders, RefusesTextsTheTopicFileCannotKeep)
{
    // The indented text is accepted because the builder puts "\pard~" before it, so the body
    // itself does not begin with a blank.
    EXPECT_EQ(importRefusal(csvTopic({"Intro", "k", " indented"}).topic, "line 1 of a.csv"), std::nullopt);
    EXPECT_EQ(importRefusal(csvTopic({" Intro", "k"}).topic, "line 2 of a.csv"),
              "The import stopped at line 2 of a.csv: its title text begins with a blank or a tab, which the topic "
              "file could not keep.");
    // value_or turns a missing refusal into an empty string, so the check fails with a readable
    // difference.
    EXPECT_EQ(importRefusal(csvTopic({"Intro", "\tk"}).topic, "x").value_or(""),
              "The import stopped at x: its keywords text begins with a blank or a tab, which the topic file could "
              "not keep.");
    // A text file whose first line is indented would give a body that begins with a blank too; the title
    // is named first.
    EXPECT_NE(importRefusal(txtTopic({"\tT", "k"}).topic, "b.txt").value_or("").find("its title text"),
              std::string::npos);
}
