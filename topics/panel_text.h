#pragma once
// What the editing panel shows of a topic and what a commit writes back into it.
#include "topics/topic.h"

#include <string>
#include <string_view>
#include <utility>

namespace kavrin {

// The panel's texts, 8-bit; the body with CR LF line ends.
struct PanelTexts {
    std::string title;
    std::string id;
    std::string keywords;
    std::string browse;
    std::string body;
};

std::string withoutBlanks(std::string_view text);
// Every line-break mark "~" as CR LF.
std::string showBody(std::string_view body);
// Every CR LF as "~"; a lone CR or LF stays.
std::string storeBody(std::string_view text);

PanelTexts showTopic(const Topic& topic);
// The ID field is the ID box without blanks, or the title without blanks when the box is empty; the
// heading follows the title.
Topic commitTopic(const PanelTexts& panel);

// "{\uldb title}{\v ID}" for a jump, "{\ul title}{\v ID}" for a popup.
std::string linkText(std::string_view title, std::string_view id, bool popup);

// Picture indexes of a node drawn normally and drawn selected: popup topics (empty browse field) have their
// own; field nodes, and top-level nodes too short to have a browse field, draw as normal topics.
std::pair<int, int> nodePictures(const TopicTree& tree, const Node& node);

} // namespace kavrin
