#pragma once
// Each topic of the tree with the topic-file lines of its title and its fields, so that whatever reports on
// a topic names the line an editor opens.
#include "topics/topic.h"

#include <cstddef>
#include <vector>

namespace kavrin {

struct TopicLines {
    const Node* topic = nullptr;
    std::size_t line = 0;                     // of the title, 1-based
    std::size_t fields[topicFieldCount] = {}; // of each field node; 0 where the topic lacks it
    std::size_t next = 0;                     // the first line after the topic and everything below it
};

// The top-level nodes in order, complete or not.
std::vector<TopicLines> topicsWithLines(const TopicTree& tree);

} // namespace kavrin
