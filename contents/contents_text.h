#pragma once
// The texts the contents window writes into a contents file: one line per picked topic, the lines of a
// whole tree, and the template a new contents file starts from.
#include "topics/topic_tree.h"

#include <string>
#include <string_view>

namespace kavrin {

inline constexpr int minContentsLevel = 1;
inline constexpr int maxContentsLevel = 7;
inline constexpr int startContentsLevel = 2;

// "2 Getting started=start" CR LF: the title and the ID go out exactly as they are.
std::string contentsLine(int level, std::string_view title, std::string_view topicId);

// The contents line of one topic node: its text and the text of its first child (the ID field). A topic
// node without children throws the list-index error.
std::string contentsLine(int level, const Node& topic);

// The contents lines of every top-level node in tree order; field nodes are skipped. Nothing for an empty
// tree, and nothing at all (the error) when one topic node has no children.
std::string allTopicsText(int level, const TopicTree& tree);

// The base line and the title line, each ended by CR LF, for the author to fill in.
std::string contentsTemplate();

// The level box's text as a level: a whole number is held to 1..7, anything else reads as 1.
int contentsLevel(std::string_view text);

} // namespace kavrin
