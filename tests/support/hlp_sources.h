#pragma once
// Topics as the help file writer takes them: in a tree, with their lines counted as in the topic file.
#include "hlp/hlp_writer.h"
#include "topics/topic.h"
#include "topics/topic_tree.h"

#include <vector>

namespace kavrin::test {

inline std::vector<hlp::SourceTopic> sources(const std::vector<Topic>& topics)
{
    TopicTree tree;
    for (const Topic& topic : topics)
        tree.addAtEnd(nullptr, makeTopicNode(topic));
    return hlp::gatherSourceTopics(tree);
}

} // namespace kavrin::test
