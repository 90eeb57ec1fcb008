#include "topics/topic_tree.h"

#include "platform/error.h"
#include "platform/messages.h"

#include <algorithm>
#include <atomic>
#include <iterator>
#include <new>
#include <thread>
#include <utility>

namespace kavrin {

namespace {
// Fixed-size blocks carved from big slabs, kept on a free list for reuse. A spin lock guards it: nodes are
// made on the window's thread, and old trees may be freed on a worker thread at the same time. A thread that
// finds it taken yields rather than waits on the flag: where atomic waits are emulated (the Windows runtime),
// such a wait could miss its wake-up and hang both threads. Sanitized builds use the ordinary allocator, so
// use-after-free stays detectable.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool pooled = false;
#else
constexpr bool pooled = true;
#endif

class NodePool {
public:
    void* take()
    {
        Lock lock(busy_);
        if (!free_) {
            constexpr std::size_t perSlab = 16384;
            auto* slab = static_cast<Block*>(::operator new(perSlab * sizeof(Block)));
            for (std::size_t i = 0; i < perSlab; ++i)
                slab[i].next = i + 1 < perSlab ? &slab[i + 1] : nullptr;
            free_ = slab;
        }
        Block* block = free_;
        free_ = block->next;
        return block;
    }
    void give(void* p)
    {
        auto* block = static_cast<Block*>(p);
        Lock lock(busy_);
        block->next = free_;
        free_ = block;
    }

private:
    union Block {
        Block* next;
        alignas(Node) unsigned char bytes[sizeof(Node)];
    };
    struct Lock {
        explicit Lock(std::atomic_flag& f) : flag(f)
        {
            while (flag.test_and_set(std::memory_order_acquire))
                std::this_thread::yield();
        }
        ~Lock() { flag.clear(std::memory_order_release); }
        std::atomic_flag& flag;
    };
    std::atomic_flag busy_;
    Block* free_ = nullptr;
};

NodePool& nodePool()
{
    static NodePool* pool = new NodePool; // never destroyed: nodes may outlive every static
    return *pool;
}
} // namespace

void* Node::operator new(std::size_t size)
{
    if (!pooled || size != sizeof(Node))
        return ::operator new(size);
    return nodePool().take();
}

void Node::operator delete(void* node, std::size_t size) noexcept
{
    if (!pooled || size != sizeof(Node))
        return ::operator delete(node);
    nodePool().give(node);
}

Node::~Node()
{
    NodeList pending = std::move(children);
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

Node& Node::addChild(NodeText t)
{
    auto node = std::make_unique<Node>(std::move(t));
    node->parent = this;
    node->row_ = static_cast<std::uint32_t>(children.size());
    if (rowsKnown_ == children.size())
        ++rowsKnown_;
    // A node that gets children is almost always a topic, with its five field nodes.
    if (children.empty())
        children.reserve(5);
    children.push_back(std::move(node));
    return *children.back();
}

std::size_t Node::row() const
{
    if (!parent)
        return 0;
    const auto& siblings = parent->children;
    if (row_ < siblings.size() && siblings[row_].get() == this)
        return row_;
    // From the first row not known; from the start when that misses (a node taken out, or a list emptied).
    for (std::size_t from : {std::min<std::size_t>(parent->rowsKnown_, siblings.size()), std::size_t{0}}) {
        for (std::size_t i = from; i < siblings.size(); ++i) {
            siblings[i]->row_ = static_cast<std::uint32_t>(i);
            if (siblings[i].get() == this) {
                parent->rowsKnown_ = static_cast<std::uint32_t>(std::max<std::size_t>(parent->rowsKnown_, i + 1));
                return i;
            }
        }
        parent->rowsKnown_ = 0;
    }
    return row_;
}

void TopicTree::rowsMoved(Node& parent, std::size_t from)
{
    parent.rowsKnown_ = static_cast<std::uint32_t>(std::min<std::size_t>(parent.rowsKnown_, from));
}

Node& TopicTree::insert(Node& parent, std::size_t row, std::unique_ptr<Node> node)
{
    if (row > parent.children.size())
        row = parent.children.size();
    node->parent = &parent;
    node->row_ = static_cast<std::uint32_t>(row);
    Node& inserted = *node;
    parent.children.insert(parent.children.begin() + static_cast<std::ptrdiff_t>(row), std::move(node));
    rowsMoved(parent, row);
    return inserted;
}

Node& TopicTree::addAtEnd(const Node* sibling, std::unique_ptr<Node> node)
{
    Node& parent = sibling ? *sibling->parent : root_;
    return insert(parent, parent.children.size(), std::move(node));
}

Node& TopicTree::insertBefore(const Node& before, std::unique_ptr<Node> node)
{
    return insert(*before.parent, before.row(), std::move(node));
}

std::unique_ptr<Node> TopicTree::take(Node& node)
{
    Node& parent = *node.parent;
    const std::size_t row = node.row();
    std::unique_ptr<Node> taken = std::move(parent.children[row]);
    parent.children.erase(parent.children.begin() + static_cast<std::ptrdiff_t>(row));
    rowsMoved(parent, row);
    taken->parent = nullptr;
    return taken;
}

void TopicTree::remove(Node& node) { take(node); }

std::vector<std::unique_ptr<Node>> TopicTree::takeFrom(Node& parent, std::size_t first)
{
    auto& children = parent.children;
    first = std::min(first, children.size());
    const auto from = children.begin() + static_cast<std::ptrdiff_t>(first);
    std::vector<std::unique_ptr<Node>> taken(std::make_move_iterator(from), std::make_move_iterator(children.end()));
    children.erase(from, children.end());
    rowsMoved(parent, first);
    for (auto& node : taken)
        node->parent = nullptr;
    return taken;
}

void TopicTree::appendAll(Node& parent, std::vector<std::unique_ptr<Node>> nodes)
{
    auto& children = parent.children;
    const std::size_t first = children.size();
    children.reserve(first + nodes.size());
    for (auto& node : nodes) {
        node->parent = &parent;
        node->row_ = children.size();
        children.push_back(std::move(node));
    }
    rowsMoved(parent, first);
}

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
    insert(parent, target.row(), std::move(taken));
}

void TopicTree::clear()
{
    NodeList old = std::move(root_.children);
    root_.children.clear();
    root_.rowsKnown_ = 0;
}

void TopicTree::swap(TopicTree& other)
{
    std::swap(root_.children, other.root_.children);
    std::swap(root_.rowsKnown_, other.root_.rowsKnown_);
    for (const auto& node : root_.children)
        node->parent = &root_;
    for (const auto& node : other.root_.children)
        node->parent = &other.root_;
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
    const std::size_t next = node.row() + 1;
    return next < parent.children.size() ? parent.children[next].get() : nullptr;
}

} // namespace kavrin
