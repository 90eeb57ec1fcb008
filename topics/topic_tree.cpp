#include "topics/topic_tree.h"

#include "platform/error.h"
#include "platform/messages.h"

namespace kavrin {

Node::~Node()
{
    std::vector<std::unique_ptr<Node>> pending = std::move(children);
    while (!pending.empty()) {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        for (auto& c : node->children)
            pending.push_back(std::move(c));
        node->children.clear();
    }
}

Node& Node::child(std::size_t index) const
{
    if (index >= children.size())
        throw KavrinError(msg::listIndex(static_cast<long long>(index)));
    return *children[index];
}

Node& Node::addChild(std::string t)
{
    auto node = std::make_unique<Node>(std::move(t));
    node->parent = this;
    node->row = children.size();
    // A node that gets children is almost always a topic, with its five field nodes.
    if (children.empty())
        children.reserve(5);
    children.push_back(std::move(node));
    return *children.back();
}

void TopicTree::renumber(Node& parent, std::size_t from)
{
    for (std::size_t i = from; i < parent.children.size(); ++i)
        parent.children[i]->row = i;
}

Node& TopicTree::insert(Node& parent, std::size_t row, std::unique_ptr<Node> node)
{
    if (row > parent.children.size())
        row = parent.children.size();
    node->parent = &parent;
    Node& inserted = *node;
    parent.children.insert(parent.children.begin() + static_cast<std::ptrdiff_t>(row), std::move(node));
    renumber(parent, row);
    return inserted;
}

Node& TopicTree::addAtEnd(const Node* sibling, std::unique_ptr<Node> node)
{
    Node& parent = sibling ? *sibling->parent : root_;
    return insert(parent, parent.children.size(), std::move(node));
}

Node& TopicTree::insertBefore(const Node& before, std::unique_ptr<Node> node)
{
    return insert(*before.parent, before.row, std::move(node));
}

std::unique_ptr<Node> TopicTree::take(Node& node)
{
    Node& parent = *node.parent;
    const std::size_t row = node.row;
    std::unique_ptr<Node> taken = std::move(parent.children[row]);
    parent.children.erase(parent.children.begin() + static_cast<std::ptrdiff_t>(row));
    renumber(parent, row);
    taken->parent = nullptr;
    return taken;
}

void TopicTree::remove(Node& node) { take(node); }

bool TopicTree::isWithin(const Node& node, const Node& ancestor)
{
    for (const Node* n = &node; n; n = n->parent)
        if (n == &ancestor)
            return true;
    return false;
}

void TopicTree::moveBefore(Node& node, const Node& target)
{
    if (isWithin(target, node))
        return;
    Node& parent = *target.parent;
    std::unique_ptr<Node> taken = take(node);
    // Taking the node out may have shifted the target up by one.
    insert(parent, target.row, std::move(taken));
}

void TopicTree::clear()
{
    std::vector<std::unique_ptr<Node>> old = std::move(root_.children);
    root_.children.clear();
}

int TopicTree::level(const Node& node) const
{
    int level = 0;
    for (const Node* n = node.parent; n && n != &root_; n = n->parent)
        ++level;
    return level;
}

Node* TopicTree::nextSibling(const Node& node) const
{
    const Node& parent = *node.parent;
    return node.row + 1 < parent.children.size() ? parent.children[node.row + 1].get() : nullptr;
}

} // namespace kavrin
