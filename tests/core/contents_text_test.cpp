/*
 * Checks how topics become contents lines of the form "level title=id", ended by CR LF, and how a
 * typed level becomes a number from 1 to 7. The tests build small trees through addTopic and
 * compare the whole text byte for byte, so a changed blank or line end fails. No test shares a
 * tree with another.
 */
#include "contents/contents_text.h"
#include "platform/error.h"
#include "platform/text_lines.h"
#include "support/error_of.h"
#include "topics/topic.h"

#include <gtest/gtest.h>

using namespace kavrin;

namespace {
void addTopic(TopicTree& tree, const std::string& title, const std::string& id)
{
    // The second string is the ID that a contents line prints after "="; the other fields must not
    // show up in the text.
    tree.addAtEnd(nullptr, makeTopicNode({title, id, "keys", "gen", title, "\\pard body"}));
}
} // namespace

TEST(ContentsText, LineIsLevelTitleAndIdExactly)
{
    const struct {
        int level;
        std::string title, id, line;
    } cases[] = {
        {2, "Getting started", "start", "2 Getting started=start\r\n"},
        {1, "Menu commands", "menu_cmds", "1 Menu commands=menu_cmds\r\n"},
        {7, "Empty ID", "", "7 Empty ID=\r\n"},
        // Nothing is escaped: "=", blanks, braces and 8-bit characters go out as they stand.
        {3, "a=b {\\b x}", " id=1", "3 a=b {\\b x}= id=1\r\n"},
        {4, "Caf\xe9", "caf\xe9", "4 Caf\xe9=caf\xe9\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(contentsLine(c.level, c.title, c.id), c.line) << c.title;
}

TEST(ContentsText, AllTopicsInTreeOrderSkippingFields)
{
    TopicTree tree;
    EXPECT_EQ(allTopicsText(2, tree), "");
    addTopic(tree, "One", "one");
    addTopic(tree, "Two", "two");
    addTopic(tree, "Three", "");
    EXPECT_EQ(allTopicsText(3, tree), "3 One=one\r\n3 Two=two\r\n3 Three=\r\n");
}

TEST(ContentsText, TopicWithoutChildrenIsTheListIndexErrorForTheWholeText)
{
    // The bare node has no child 0 to take an ID from. The good topic before it does not save the
    // call: the error replaces the whole text.
    TopicTree tree;
    addTopic(tree, "One", "one");
    tree.addAtEnd(nullptr, std::make_unique<Node>("Bare"));
    addTopic(tree, "Three", "three");
    EXPECT_EQ(test::errorOf([&] { allTopicsText(2, tree); }), "List index out of bounds (0)");
    EXPECT_EQ(test::errorOf([&] { contentsLine(2, *tree.root().children[1]); }), "List index out of bounds (0)");
}

TEST(ContentsText, TemplateIsTheBaseAndTitleLines)
{
    EXPECT_EQ(contentsTemplate(), ":Base yourhelp.hlp\r\n:Title yourtitle\r\n");
}

TEST(ContentsText, LevelTextIsHeldToOneToSevenAndReadsAsOneOtherwise)
{
    const struct {
        std::string text;
        int level;
    } cases[] = {
        {"2", 2}, {"7", 7}, {"1", 1}, {"0", 1}, {"9", 7}, {"-3", 1}, {"", 1}, {"abc", 1}, {"3x", 1},
        {"99999999999999999999", 7}, {"-99999999999999999999", 1}, {" 5 ", 5},
    };
    // Text that is no whole number, such as "3x", reads as 1, while a number too long for an int
    // is still held to the nearer end: twenty nines give 7.
    for (const auto& c : cases)
        EXPECT_EQ(contentsLevel(c.text), c.level) << '"' << c.text << '"';
}
