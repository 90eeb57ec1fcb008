/*
 * Numbers the topic file's lines in one pass over the tree: a title takes one line, and lineCount
 * gives what each child adds.
 */
#include "topics/topic_lines.h"

#include "topics/topic_file.h"

namespace kavrin {

std::vector<TopicLines> topicsWithLines(const TopicTree& tree)
{
    std::vector<TopicLines> topics;
    topics.reserve(tree.topCount());
    std::size_t line = 1;
    for (const auto& node : tree.root().children) {
        TopicLines& t = topics.emplace_back();
        t.topic = node.get();
        t.line = line++;
        for (std::size_t i = 0; i < node->childCount(); ++i) {
            // Children past the known fields get no entry, yet their lines still count.
            if (i < topicFieldCount)
                t.fields[i] = line;
            line += lineCount(*node->children[i]);
        }
        t.next = line;
    }
    return topics;
}

} // namespace kavrin
