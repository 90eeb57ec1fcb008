#pragma once
// The topic tree: an ordered forest of 8-bit text nodes, kept byte for byte. It is the one document of the
// main window; the tree view adapts it in place.
#include "topics/node_list.h"
#include "topics/node_text.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kavrin {

struct Node {
    // Read and set like a string; a tree read from a file keeps its texts packed together (see NodeText).
    NodeText text;
    Node* parent = nullptr; // the tree's invisible root for a top-level node
    NodeList children;

    explicit Node(NodeText t = {}) : text(std::move(t)) {}
    ~Node(); // iterative, so a deep hand-made file cannot exhaust the stack
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Nodes come from a pool of their own: a big tree is hundreds of thousands of them, made and freed at once.
    static void* operator new(std::size_t size);
    static void operator delete(void* node, std::size_t size) noexcept;

    std::size_t childCount() const { return children.size(); }
    // The child at that position; asking for one that does not exist is the list-index error.
    Node& child(std::size_t index) const;
    Node& addChild(NodeText text);

    // Position among the parent's children. Kept lazily: an insert or a remove in the middle of a million
    // topics would otherwise renumber half a million nodes. A stored row is trusted only when the parent holds
    // this node there; otherwise the rows are put right from the first one not known up to this node.
    std::size_t row() const;

private:
    friend class TopicTree;
    // 32 bits: a tree holds at most a few million nodes, and a node's size counts at a million topics.
    mutable std::uint32_t row_ = 0;
    // As a parent: how many of its first children are known to have their rows right. Only where a stale
    // row's search starts; a row is never taken from here.
    mutable std::uint32_t rowsKnown_ = 0;
};

class TopicTree {
public:
    TopicTree() = default;
    TopicTree(const TopicTree&) = delete;
    TopicTree& operator=(const TopicTree&) = delete;

    const Node& root() const { return root_; }
    Node& root() { return root_; }
    bool isRoot(const Node& node) const { return &node == &root_; }
    bool empty() const { return root_.children.empty(); }
    std::size_t topCount() const { return root_.children.size(); }
    Node* firstTop() const { return root_.children.empty() ? nullptr : root_.children.front().get(); }

    // The new node becomes the last child of the sibling's parent; with no sibling the last top-level node.
    Node& addAtEnd(const Node* sibling, std::unique_ptr<Node> node);
    // The new node takes the given node's place; the given node and its followers move one place down.
    Node& insertBefore(const Node& before, std::unique_ptr<Node> node);
    Node& insert(Node& parent, std::size_t row, std::unique_ptr<Node> node);
    void remove(Node& node);
    // Takes the node with everything below it out of the tree, to be put back later or dropped.
    std::unique_ptr<Node> take(Node& node);
    // The parent's children from `first` on, taken out in order; and put back at the end of its children.
    std::vector<std::unique_ptr<Node>> takeFrom(Node& parent, std::size_t first);
    void appendAll(Node& parent, std::vector<std::unique_ptr<Node>> nodes);
    // Takes the node with everything below it out and puts it just before the target, among the target's
    // siblings. Moving a node before itself or into its own subtree changes nothing.
    void moveBefore(Node& node, const Node& target);
    void clear();
    // Trades contents with `other`: a tree read apart takes this one's place at once.
    void swap(TopicTree& other);

    // Whether `node` is `ancestor` itself or lies below it.
    static bool isWithin(const Node& node, const Node& ancestor);
    int level(const Node& node) const;
    Node* nextSibling(const Node& node) const;
    bool isTopLevel(const Node& node) const { return node.parent == &root_; }

private:
    // The rows from `from` on have moved; they are put right when next asked for.
    static void rowsMoved(Node& parent, std::size_t from);
    Node root_;
};

} // namespace kavrin
