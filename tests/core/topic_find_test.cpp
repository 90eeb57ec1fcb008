#include "topics/topic_find.h"

#include "topics/topic.h"

#include <gtest/gtest.h>

using namespace kavrin;

namespace {

struct Found {
    FindField field;
    std::string text; // the stored bytes the match covers
    bool operator==(const Found&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Found& f)
{
    return out << findFieldName(f.field) << ":" << f.text;
}

std::vector<Found> found(const Topic& topic, const FindQuery& query)
{
    TopicTree tree;
    const Node& node = tree.addAtEnd(nullptr, makeTopicNode(topic));
    std::vector<Found> out;
    for (const FindMatch& m : TopicFinder(query).matches(node))
        out.push_back({m.field, findFieldNode(node, m.field).text.substr(m.start, m.length)});
    return out;
}

FindQuery query(std::string text, bool matchCase = false, bool wholeWord = false, bool raw = false)
{
    return {std::move(text), matchCase, wholeWord, raw, std::nullopt};
}

constexpr FindField T = FindField::Title, I = FindField::Id, K = FindField::Keywords, B = FindField::Body;

} // namespace

TEST(TopicFind, FieldsCaseWholeWordAndTheVisibleBody)
{
    const Topic topic{"Printing a Page", "PrintPage", "print;page setup", "gen", "Printing a Page",
                      "\\pard To {\\b print}, press {\\uldb Print}{\\v PrintPage}.~\\par Pr\\'e9cis {\\i pa}ge"};
    const struct {
        FindQuery query;
        std::vector<Found> matches;
    } cases[] = {
        // Every field, in order; the hidden jump target and the control words are not the reader's text.
        {query("print"), {{T, "Print"}, {I, "Print"}, {K, "print"}, {B, "print"}, {B, "Print"}}},
        {query("Print", true), {{T, "Print"}, {I, "Print"}, {B, "Print"}}},
        {query("print", false, true), {{K, "print"}, {B, "print"}, {B, "Print"}}},
        {query("page"), {{T, "Page"}, {I, "Page"}, {K, "page"}, {B, "pa}ge"}}},
        // What the reader sees as one stretch is found across the markup and hidden text inside it.
        {query("print."), {{B, "Print}{\\v PrintPage}."}}},
        {query("par"), {}},
        {query("pard"), {}},
        {query("PrintPage"), {{I, "PrintPage"}}},
        // An escape is the character it stands for, and the match covers its bytes.
        {query("pr\xe9" "cis"), {{B, "Pr\\'e9cis"}}},
        {query("PR\xc9" "CIS"), {{B, "Pr\\'e9cis"}}},
        // Raw: the RTF as it stands, control words and hidden targets too.
        {query("par", false, false, true), {{B, "par"}, {B, "par"}}},
        {query("printpage", false, false, true), {{I, "PrintPage"}, {B, "PrintPage"}}},
        {query("\\'e9", false, false, true), {{B, "\\'e9"}}},
        {query(""), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(topic, c.query), c.matches) << c.query.text << (c.query.rawBody ? " raw" : "");
}

TEST(TopicFind, OneFieldKindAndTheFirstMatchOnly)
{
    TopicTree tree;
    const Node& node = tree.addAtEnd(nullptr, makeTopicNode({"alpha", "alpha", "alpha", "", "alpha", "alpha alpha"}));
    FindQuery q = query("alpha");
    for (const FindField field : {T, I, K, B}) {
        q.field = field;
        const auto matches = TopicFinder(q).matches(node);
        ASSERT_EQ(matches.size(), field == B ? 2u : 1u) << findFieldName(field);
        EXPECT_EQ(matches[0].field, field);
    }
    q.field.reset();
    EXPECT_EQ(TopicFinder(q).matches(node).size(), 5u);
    EXPECT_EQ(TopicFinder(q).matches(node, true), (std::vector<FindMatch>{{T, 0, 5}}));

    // A node that is not a whole topic has nothing to find.
    Node& stub = tree.addAtEnd(nullptr, std::make_unique<Node>("alpha"));
    EXPECT_TRUE(TopicFinder(q).matches(stub).empty());
}

TEST(TopicFind, ReplacingKeepsTheMarkupOfAVisibleMatch)
{
    const struct {
        std::string body;
        std::string find;
        std::string replacement;
        bool raw;
        std::string after;
    } cases[] = {
        {"\\pard Hello {\\b Hel}lo~hello", "hello", "Bye", false, "\\pard Bye {\\b Bye}~Bye"},
        // Text the reader never sees stays, hidden targets and control words alike.
        {"{\\uldb Help}{\\v Help} \\par help", "help", "Aid", false, "{\\uldb Aid}{\\v Help} \\par Aid"},
        {"\\pard par", "par", "x", false, "\\pard x"},
        {"caf\\'e9 caf\\'e9", "caf\xe9", "bar", false, "bar bar"},
        // A replacement stays text: braces and backslashes are escaped in a visible body.
        {"a b", "b", "{\\x}", false, "a \\{\\\\x\\}"},
        // Raw: the bytes as they stand.
        {"\\pard par", "par", "x", true, "\\xd x"},
    };
    for (const auto& c : cases) {
        TopicTree tree;
        const Node& node = tree.addAtEnd(nullptr, makeTopicNode({"t", "t", "", "", "t", c.body}));
        FindQuery q = query(c.find, false, false, c.raw);
        q.field = B;
        const auto matches = TopicFinder(q).matches(node);
        const auto after = replaceMatches(node.child(BodyField).text, B, matches, c.replacement, c.raw);
        ASSERT_TRUE(after.has_value()) << c.body;
        EXPECT_EQ(*after, c.after) << c.body;
    }
}

TEST(TopicFind, VisibleBodyGivesEachCharacterItsBytes)
{
    const VisibleBody shown = visibleBody("a{\\b b}\\'e9\\\\~c");
    EXPECT_EQ(shown.text, "ab\xe9\\\nc\n");
    ASSERT_EQ(shown.spans.size(), shown.text.size());
    const std::pair<std::size_t, std::size_t> spans[] = {{0, 1}, {5, 1}, {7, 4}, {11, 2}, {0, 0}, {14, 1}, {0, 0}};
    for (std::size_t i = 0; i < shown.spans.size(); ++i) {
        EXPECT_EQ(shown.spans[i].start, spans[i].first) << i;
        EXPECT_EQ(shown.spans[i].length, spans[i].second) << i;
    }
}

// The quick tests that pass bodies over must never pass over one the body model shows the text in: across
// bodies made of markup pieces, the finder finds as many matches as a plain search of the visible text.
TEST(TopicFind, TheQuickTestsMissNoMatchTheReaderSees)
{
    const std::string pieces[] = {"{\\b ", "}", "{", "\\v ", "{\\v ", "\\v0 ", "\\plain ", "\\'e9", "\\\\", "\\{",
                                  "~", "\\par ", "\\line ", "{\\*\\x ", "\\bullet ", "\\~", "\\i0 ", "\\S3 ",
                                  "ab", "a", "b", "B", " ", "\xe9", "\\pard ", "{\\fonttbl ", "{\\footnote ",
                                  "\\tab ", "\\S5 ", "\\-", "\\_", "\\'41", "\\'62", "\\u98 ", "\\*"};
    const std::string needles[] = {"ab", "a b", "ba", "bab", "b a", "\xe9" "a", "a\\", "b{", "b-a", "-b"};
    std::uint32_t seed = 12345;
    const auto random = [&seed](std::size_t below) {
        seed = seed * 1664525u + 1013904223u;
        return std::size_t(seed >> 8) % below;
    };
    int bodiesWithMatches = 0;
    for (int n = 0; n < 5000; ++n) {
        std::string body;
        for (std::size_t k = 0, count = 1 + random(12); k < count; ++k)
            body += pieces[random(std::size(pieces))];
        TopicTree tree;
        const Node& node = tree.addAtEnd(nullptr, makeTopicNode({"t", "t", "", "", "t", body}));
        const std::string shown = visibleBody(body).text;
        for (const std::string& needle : needles) {
            std::string folded = shown;
            for (char& c : folded)
                if (c >= 'A' && c <= 'Z')
                    c = char(c + 32);
            std::size_t expected = 0;
            for (std::size_t at = folded.find(needle); at != std::string::npos; at = folded.find(needle, at + needle.size()))
                ++expected;
            FindQuery q = query(needle);
            q.field = B;
            ASSERT_EQ(TopicFinder(q).matches(node).size(), expected) << body << " / " << needle;
            bodiesWithMatches += expected > 0;
        }
    }
    EXPECT_GT(bodiesWithMatches, 500) << "the pieces make matches often enough to test anything";
}
