#pragma once
// The topic record laid on the tree: a top-level node (the title) with five field nodes.
#include "topics/topic_tree.h"

#include <memory>
#include <string>
#include <string_view>

namespace kavrin {

enum TopicField : std::size_t { IdField = 0, KeywordsField = 1, BrowseField = 2, HeadingField = 3, BodyField = 4 };
inline constexpr std::size_t topicFieldCount = 5;

struct Topic {
    std::string title;
    std::string id;
    std::string keywords;
    std::string browse; // empty marks a popup topic
    std::string heading;
    std::string body;   // help-compiler RTF, line ends stored as "~"

    bool operator==(const Topic&) const = default;
};

// How messages name a topic's texts.
inline constexpr const char* titleName = "title";
const char* fieldName(TopicField field); // "ID", "keywords", "browse sequence", "heading", "body"

// The text without the blanks and tabs at its ends, as keywords and contents lines are read.
std::string_view trimBlanks(std::string_view text);

// The text with A to Z made small. Topic IDs, link targets, picture and window names compare so, without regard
// to letter case, as the help compiler and the file system of its platform do.
std::string folded(std::string_view text);

// The texts of a newly created topic.
Topic newTopic();

// A detached topic node with its five field nodes, ready to go into the tree in one step.
std::unique_ptr<Node> makeTopicNode(const Topic& topic);
std::unique_ptr<Node> makeTopicNode(Topic&& topic); // the same, the texts moved in

// A top-level node with exactly five children; only such a node is shown and committed.
bool isCompleteTopic(const TopicTree& tree, const Node& node);

// The record of a topic node; a node with fewer than five children gives the list-index error.
Topic readTopic(const Node& node);

} // namespace kavrin
