/*
 * Checks how panel texts become a stored topic and are shown again, and which link text and tree
 * pictures belong to a topic.
 */
#include "topics/panel_text.h"

#include <gtest/gtest.h>

using namespace kavrin;

TEST(PanelText, CommitDerivesIdHeadingAndBody)
{
    // Spaces are taken out of the id, whether given or made from the title, but a tab stays. Only
    // the pair CR LF becomes "~"; a lone CR or LF is stored unchanged.
    const struct {
        PanelTexts panel;
        Topic topic;
    } cases[] = {
        {{"Getting Started", "", "k", "gen", "a\r\nb"}, {"Getting Started", "GettingStarted", "k", "gen", "Getting Started", "a~b"}},
        {{"T", "my  id", "", "", ""}, {"T", "myid", "", "", "T", ""}},
        {{"a\tb c", "", "", "", "x\ry\nz\r\n"}, {"a\tb c", "a\tbc", "", "", "a\tb c", "x\ry\nz~"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(commitTopic(c.panel), c.topic) << c.panel.title;
}

TEST(PanelText, ShowTurnsLineBreakMarksIntoLineEnds)
{
    EXPECT_EQ(showTopic({"t", "i", "k", "b", "h", "~a~~b~"}).body, "\r\na\r\n\r\nb\r\n");
    EXPECT_EQ(storeBody(showBody("x~y")), "x~y");
}

TEST(PanelText, LinkTexts)
{
    EXPECT_EQ(linkText("Getting Started", "GettingStarted", false), "{\\uldb Getting Started}{\\v GettingStarted}");
    EXPECT_EQ(linkText("a{b}", "", true), "{\\ul a{b}}{\\v }");
}

TEST(PanelText, PicturesFollowTheBrowseField)
{
    TopicTree tree;
    Node& normal = tree.addAtEnd(nullptr, makeTopicNode({"n", "", "", "gen", "", ""}));
    Node& popup = tree.addAtEnd(nullptr, makeTopicNode({"p", "", "", "", "", ""}));
    Node& stub = tree.addAtEnd(nullptr, std::make_unique<Node>("stub"));
    stub.addChild("id");
    // An empty browse field is what gives popup 21 and 22. The stub has one child and so no browse
    // field at all, and gets the same pictures as a topic with one.
    EXPECT_EQ(nodePictures(tree, normal), std::pair(0, 23));
    EXPECT_EQ(nodePictures(tree, popup), std::pair(21, 22));
    EXPECT_EQ(nodePictures(tree, popup.child(BrowseField)), std::pair(0, 0));
    EXPECT_EQ(nodePictures(tree, stub), std::pair(0, 23));
}
