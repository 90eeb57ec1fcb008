/*
 * Checks edits of a topic tree and the building of browse sequences. The tree tests insert, remove
 * or move nodes, then compare the top-level order through titles, which also compares each node's
 * row with its real place. Rows are renumbered on demand, so one test asks for them in several
 * orders after each change. The last test feeds browse strings through a callback and compares the
 * groups and topic indices that come back.
 */
#include "support/error_of.h"
#include "topics/browse_sequence.h"
#include "topics/topic.h"
#include "topics/topic_tree.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kavrin;

namespace {
std::string titles(const TopicTree& tree)
{
    // A node whose row is stale is marked with "!".
    std::string out;
    const auto& top = tree.root().children;
    // row() may renumber as it answers, and this loop asks from the first node to the last.
    // RowsAreRightInAnyOrderOfAsking therefore asks the nodes directly, in other orders.
    for (std::size_t i = 0; i < top.size(); ++i)
        out += top[i]->text + (top[i]->row() == i ? " " : "! ");
    return out;
}

void fiveTopics(TopicTree& tree)
{
    for (const char* t : {"A", "B", "C", "D", "E"})
        tree.addAtEnd(nullptr, makeTopicNode({t, "", "", "gen", "", ""}));
}
} // namespace

TEST(TopicTree, AddInsertAndRemoveKeepOrderAndRows)
{
    TopicTree tree;
    fiveTopics(tree);
    Node& b = *tree.root().children[1];
    // addAtEnd appends to the sibling list of the node it is given, not below that node: "end"
    // becomes the last top-level node, and the call with b's id field further down gives b a sixth
    // child.
    tree.addAtEnd(&b, std::make_unique<Node>("end"));
    tree.insertBefore(b, std::make_unique<Node>("before B"));
    EXPECT_EQ(titles(tree), "A before B B C D E end ");
    tree.addAtEnd(&b.child(IdField), std::make_unique<Node>("field"));
    EXPECT_EQ(b.childCount(), 6u);
    EXPECT_EQ(b.child(5).text, "field");
    tree.remove(*tree.root().children[0]);
    EXPECT_EQ(titles(tree), "before B B C D E end ");
    EXPECT_EQ(tree.firstTop()->text, "before B");
}

// Rows after a change in the middle are put right only when asked for: whichever node is asked first, in
// whatever order, each answers its place, and the operations that go by rows land where they should.
TEST(TopicTree, RowsAreRightInAnyOrderOfAsking)
{
    const std::function<void(TopicTree&)> changes[] = {
        [](TopicTree& t) { t.insertBefore(*t.root().children[20], std::make_unique<Node>("in")); },
        [](TopicTree& t) { t.remove(*t.root().children[5]); },
        [](TopicTree& t) { t.moveBefore(*t.root().children[30], *t.root().children[2]); },
        [](TopicTree& t) { t.moveBefore(*t.root().children[1], *t.root().children[35]); },
        [](TopicTree& t) { t.insertBefore(*t.root().children[0], std::make_unique<Node>("first")); },
        [](TopicTree& t) { t.remove(*t.root().children.back()); },
        [](TopicTree& t) { t.addAtEnd(nullptr, std::make_unique<Node>("last")); },
    };
    // Each order is tried from a fresh tree through every change.
    const std::function<std::vector<std::size_t>(std::size_t)> orders[] = {
        [](std::size_t n) { std::vector<std::size_t> o; for (std::size_t i = n; i-- > 0;) o.push_back(i); return o; },
        [](std::size_t n) { std::vector<std::size_t> o{n / 2}; for (std::size_t i = 0; i < n; ++i) o.push_back(i); return o; },
        [](std::size_t n) { std::vector<std::size_t> o; for (std::size_t i = 0; i < n; ++i) o.push_back(i * 7 % n); return o; },
    };
    for (std::size_t order = 0; order < std::size(orders); ++order) {
        TopicTree tree;
        for (int i = 0; i < 40; ++i)
            tree.addAtEnd(nullptr, std::make_unique<Node>(std::to_string(i)));
        // The changes pile up on one tree, whose size after each is 40 or 41. The fixed indices up
        // to 35 therefore exist, and the stride of 7 in the last order reaches every node, as 7
        // divides neither size.
        for (std::size_t step = 0; step < std::size(changes); ++step) {
            changes[step](tree);
            const auto& top = tree.root().children;
            for (const std::size_t i : orders[order](top.size()))
                ASSERT_EQ(top[i]->row(), i) << "order " << order << ", change " << step << ", node " << i;
        }
        // By rows: the node before which something goes, and the one after a node.
        Node& middle = *tree.root().children[17];
        // "x" moves middle from 17 to 18, and nextSibling is called before titles asks for the
        // rows, so it has to cope with a stale row by itself. "y" then goes in at 18 and middle
        // ends at 19.
        tree.insertBefore(*tree.root().children[3], std::make_unique<Node>("x"));
        EXPECT_EQ(tree.nextSibling(middle), tree.root().children[19].get());
        tree.insertBefore(middle, std::make_unique<Node>("y"));
        EXPECT_EQ(tree.root().children[18]->text, "y");
        EXPECT_EQ(titles(tree).find('!'), std::string::npos);
    }
}

TEST(TopicTree, MoveBeforeTarget)
{
    // Moving A before D: taking A out shifts D from 3 to 2, so A has to go in at 2, not 3. B
    // before C is already in place and must stay there.
    const struct {
        int node, target;
        const char* result;
    } cases[] = {
        {3, 0, "D A B C E "}, // onto the first topic
        {0, 3, "B C A D E "}, // downwards: lands just before the target
        {1, 1, "A B C D E "}, // its own label
        {1, 2, "A B C D E "}, // the topic right after it
        {4, 3, "A B C E D "},
    };
    for (const auto& c : cases) {
        TopicTree tree;
        fiveTopics(tree);
        // This reference is used again after the move, so the node itself must be relinked with
        // its five fields, not replaced by a copy.
        Node& node = *tree.root().children[static_cast<std::size_t>(c.node)];
        tree.moveBefore(node, *tree.root().children[static_cast<std::size_t>(c.target)]);
        EXPECT_EQ(titles(tree), c.result) << c.node << " before " << c.target;
        EXPECT_EQ(node.childCount(), 5u);
    }
}

TEST(TopicTree, MoveIntoItsOwnSubtreeChangesNothing)
{
    TopicTree tree;
    fiveTopics(tree);
    Node& a = *tree.root().children[0];
    // Carried out, this move would hang a below itself and cut it off from the root.
    tree.moveBefore(a, a.child(BodyField));
    EXPECT_EQ(titles(tree), "A B C D E ");
    EXPECT_EQ(a.childCount(), 5u);
}

TEST(TopicTree, NavigationAndLevels)
{
    TopicTree tree;
    fiveTopics(tree);
    Node& a = *tree.root().children[0];
    EXPECT_EQ(tree.level(a), 0);
    EXPECT_EQ(tree.level(a.child(BodyField)), 1);
    EXPECT_EQ(tree.nextSibling(a)->text, "B");
    EXPECT_EQ(tree.nextSibling(*tree.root().children[4]), nullptr);
    EXPECT_EQ(tree.nextSibling(a.child(BodyField)), nullptr);
    EXPECT_TRUE(isCompleteTopic(tree, a));
    EXPECT_FALSE(isCompleteTopic(tree, a.child(IdField)));
    TopicTree empty;
    EXPECT_EQ(empty.firstTop(), nullptr);
}

TEST(TopicTree, MissingChildIsTheListIndexError)
{
    TopicTree tree;
    Node& short3 = tree.addAtEnd(nullptr, std::make_unique<Node>("short"));
    short3.addChild("id");
    short3.addChild("kw");
    short3.addChild("gen");
    EXPECT_FALSE(isCompleteTopic(tree, short3));
    // Three children fill indices 0 to 2, so the fourth field is the first one missing and the
    // message gives its index, 3.
    EXPECT_EQ(test::errorOf([&] { readTopic(short3); }), "List index out of bounds (3)");
}

// Groups by name, keys in order (equal keys in topic order), popups left out: whether the topics come in
// their order or not, and with groups that take turns.
TEST(BrowseSequences, ChainTheirTopicsByGroupThenKey)
{
    struct Case {
        std::vector<std::string> browse;
        std::vector<std::pair<std::string, std::vector<std::size_t>>> want;
    };
    // An entry splits at the colon into group and key; without a colon it is all key, in the group
    // with the empty name. So "k" and ":k" tie and keep topic order after "j", which gives 3, 0,
    // 1. An empty entry joins no sequence, while "a:" does, with an empty key.
    const std::vector<Case> cases = {
        {{"a:1", "a:2", "", "a:3"}, {{"a", {0, 1, 3}}}},
        {{"a:3", "a:1", "a:2"}, {{"a", {1, 2, 0}}}},
        {{"a:2", "a:1", "a:2", "a:1"}, {{"a", {1, 3, 0, 2}}}},
        {{"b:1", "a:2", "b:0", "a:1", "x"}, {{"", {4}}, {"a", {3, 1}}, {"b", {2, 0}}}},
        {{"k", ":k", "a:", "j"}, {{"", {3, 0, 1}}, {"a", {2}}}},
        {{"", ""}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::pair<std::string, std::vector<std::size_t>>> got;
        for (const BrowseSequence& sequence :
             browseSequences(c.browse.size(), [&](std::size_t t) -> const std::string& { return c.browse[t]; }))
            got.push_back({sequence.group, sequence.members});
        EXPECT_EQ(got, c.want) << ::testing::PrintToString(c.browse);
    }
}
