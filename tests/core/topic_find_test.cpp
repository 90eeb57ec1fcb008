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
