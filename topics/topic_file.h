#pragma once
// The topic file: one line per node in depth-first pre-order, a TAB per level, CR LF after every line.
#include "topics/topic_tree.h"

#include <string>
#include <string_view>

namespace kavrin {

std::string writeTopicFile(const TopicTree& tree);

// Replaces the tree's content with the tree the bytes hold. A level error throws KavrinError and leaves
// the nodes read before the faulty line in the tree.
void readTopicFile(std::string_view bytes, TopicTree& tree);

// A text the topic file cannot carry: it begins with a blank or a tab, or holds a CR or an LF.
bool fitsTopicFile(std::string_view text);

} // namespace kavrin
