/*
 * Maps topic records to tree nodes and back, and holds the small text helpers for comparing and
 * trimming. A field's place among the children is its TopicField value, so both makeTopicNode
 * versions and readTopic must keep to one order.
 */
#include "topics/topic.h"

namespace kavrin {

const char* fieldName(TopicField field)
{
    // Listed in the order of TopicField, whose value is the index; nothing checks the range.
    static const char* const names[topicFieldCount] = {"ID", "keywords", "browse sequence", "heading", "body"};
    return names[field];
}

Topic newTopic() { return Topic{"name", "", "", "gen", "", "\\pard"}; }

std::unique_ptr<Node> makeTopicNode(const Topic& topic)
{
    auto node = std::make_unique<Node>(topic.title);
    // The order here decides each child's index, which readTopic later relies on.
    for (const std::string* field : {&topic.id, &topic.keywords, &topic.browse, &topic.heading, &topic.body})
        node->addChild(*field);
    return node;
}

std::unique_ptr<Node> makeTopicNode(Topic&& topic)
{
    auto node = std::make_unique<Node>(std::move(topic.title));
    for (std::string* field : {&topic.id, &topic.keywords, &topic.browse, &topic.heading, &topic.body})
        node->addChild(std::move(*field));
    return node;
}

bool isCompleteTopic(const TopicTree& tree, const Node& node)
{
    return tree.isTopLevel(node) && node.childCount() == topicFieldCount;
}

Topic readTopic(const Node& node)
{
    return Topic{node.text.str(),
                 node.child(IdField).text.str(),
                 node.child(KeywordsField).text.str(),
                 node.child(BrowseField).text.str(),
                 node.child(HeadingField).text.str(),
                 node.child(BodyField).text.str()};
}

std::string_view trimBlanks(std::string_view text)
{
    std::size_t a = 0, b = text.size();
    // The a < b guard makes a text of blanks alone end as an empty view. The result points into
    // the caller's characters, which must outlive it.
    while (a < b && (text[a] == ' ' || text[a] == '\t'))
        ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t'))
        --b;
    return text.substr(a, b - a);
}

std::string folded(std::string_view text)
{
    std::string out(text);
    // Only A to Z change; bytes above 127 stay, so accented capitals and small letters remain
    // different.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

} // namespace kavrin
