#include "topics/node_text.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace kavrin;

namespace {
std::string bigFile(int topics)
{
    std::string bytes;
    for (int i = 0; i < topics; ++i)
        bytes += "Topic " + std::to_string(i) + "\r\n\tid" + std::to_string(i) + "\r\n\t\r\n\tgen\r\n\tHeading " +
                 std::to_string(i) + "\r\n\t\\pard " + std::string(static_cast<std::size_t>(i % 300), 'x') + "\r\n";
    return bytes;
}
} // namespace

// A text handed out by an arena reads as it was given, however the arena and the other texts of its block go:
// copies share the block, and the block stays until the last of them is gone.
TEST(NodeText, ArenaTextsOutliveTheirArenaAndEachOther)
{
    std::vector<NodeText> kept;
    {
        TextArena arena;
        std::vector<NodeText> made;
        // More than one block, with texts from tiny to one too long to pack.
        for (std::size_t i = 0; i < 3000; ++i)
            made.push_back(arena.make(std::string(i % 700 + 1, static_cast<char>('a' + i % 26))));
        made.push_back(arena.make(std::string(TextArena::blockSize / 2, 'L')));
#if !defined(__SANITIZE_ADDRESS__) // sanitized builds give every text a block of its own
        EXPECT_TRUE(made.front().inArena());
#endif
        EXPECT_FALSE(made.back().inArena());
        EXPECT_TRUE(arena.make("").empty());
        for (std::size_t i = 0; i < 3000; i += 7)
            kept.push_back(made[i]); // a copy shares the block
        kept.push_back(made.back());
        NodeText moved = std::move(made[1]);
        EXPECT_TRUE(made[1].empty());
        kept.push_back(std::move(moved));
    }
    for (std::size_t k = 0; k + 2 < kept.size(); ++k) {
        const std::size_t i = k * 7;
        EXPECT_EQ(kept[k], std::string(i % 700 + 1, static_cast<char>('a' + i % 26))) << i;
    }
    EXPECT_TRUE(kept[kept.size() - 2] == std::string(TextArena::blockSize / 2, 'L'));
    EXPECT_EQ(kept.back(), "bb");
}

// Setting a text, a part of itself included, gives it a block of its own and leaves its old block's other
// texts as they were.
TEST(NodeText, SettingAndAppendingReplaceOnlyThatText)
{
    TextArena arena;
    NodeText a = arena.make("Hello, world");
    NodeText b = arena.make("neighbour");
    a = a.view().substr(7);
    EXPECT_EQ(a, "world");
    EXPECT_FALSE(a.inArena());
    a += "!";
    b += "s";
    EXPECT_EQ(a, "world!");
    EXPECT_EQ(b, "neighbours");
    a = b;
    b = "";
    EXPECT_EQ(a, "neighbours");
    EXPECT_TRUE(b.empty());
    EXPECT_EQ(std::string("[") + a + "]", "[neighbours]");
    const std::string bytes("a\0b", 3); // bytes as they stand, a NUL among them
    a = bytes;
    EXPECT_EQ(a.size(), 3u);
    EXPECT_EQ(a.str(), bytes);
}

// The window frees an old tree on a worker thread while it reads the next one into fresh blocks; a node kept
// from the old tree (as undo keeps them) still reads its texts, and the file is written back byte for byte.
TEST(NodeText, TreesFreedApartWhileTheNextIsReadKeepTheirTexts)
{
    const std::string file = bigFile(3000);
    TopicTree tree;
    readTopicFile(file, tree);
    std::unique_ptr<Node> kept = std::move(tree.root().children[1234]);
    tree.root().children[1234] = std::make_unique<Node>("stand-in");
    tree.root().children[1234]->parent = &tree.root();
    std::vector<std::thread> freeing;
    for (int round = 0; round < 4; ++round) {
        freeing.emplace_back([old = std::move(tree.root().children)]() mutable { old.clear(); });
        tree.root().children.clear();
        readTopicFile(file, tree);
        EXPECT_EQ(writeTopicFile(tree), file);
    }
    tree.clear();
    for (std::thread& t : freeing)
        t.join();
    EXPECT_EQ(kept->text, "Topic 1234");
    EXPECT_EQ(kept->child(0).text, "id1234");
    EXPECT_EQ(kept->child(4).text, "\\pard " + std::string(1234 % 300, 'x'));
}
