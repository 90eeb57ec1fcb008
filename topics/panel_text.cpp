/*
 * Carries a topic between its stored record and the editing panel, and derives link markup and
 * tree pictures from it. showTopic turns the body's "~" marks into line ends, and commitTopic
 * reverses that while building a whole new record.
 */
#include "topics/panel_text.h"

#include "platform/text_lines.h"

#include <algorithm>

namespace kavrin {

std::string withoutBlanks(std::string_view text)
{
    std::string out(text);
    out.erase(std::remove(out.begin(), out.end(), ' '), out.end());
    return out;
}

std::string showBody(std::string_view body) { return replaceAll(body, "~", "\r\n"); }

std::string storeBody(std::string_view text) { return replaceAll(text, "\r\n", "~"); }

PanelTexts showTopic(const Topic& topic)
{
    return {topic.title, topic.id, topic.keywords, topic.browse, showBody(topic.body)};
}

Topic commitTopic(const PanelTexts& panel)
{
    // The values fill Topic in declaration order, so the title goes in twice: the fifth value is
    // the heading.
    return {panel.title,
            withoutBlanks(panel.id.empty() ? panel.title : panel.id),
            panel.keywords,
            panel.browse,
            panel.title,
            storeBody(panel.body)};
}

std::string linkText(std::string_view title, std::string_view id, bool popup)
{
    std::string out = popup ? "{\\ul " : "{\\uldb ";
    out += title;
    out += "}{\\v ";
    out += id;
    out += "}";
    return out;
}

std::pair<int, int> nodePictures(const TopicTree& tree, const Node& node)
{
    constexpr std::pair normal{0, 23};
    constexpr std::pair popup{21, 22};
    if (!tree.isTopLevel(node))
        return {0, 0};
    // The browse field is child 2, so it exists only from three children on; this test must come
    // before the child is read.
    if (node.childCount() <= BrowseField)
        return normal;
    return node.child(BrowseField).text.empty() ? popup : normal;
}

} // namespace kavrin
