/*
 * Offers a move-only list whose single pointer leads to a heap block with size, capacity and
 * items, or is null when there is none. The accessors treat null as size 0 and an empty range, so
 * loops over a leaf need no test. Members that add, drop or free nodes are defined out of line,
 * since they may have to delete a Node.
 */
#pragma once
// A node's children: the part of std::vector the tree uses, in one pointer. Most nodes of a topic tree are
// leaves (five of every six), and an empty list here costs 8 bytes where a vector costs 24.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>

namespace kavrin {

struct Node;

// Owns its nodes. Growing moves the unique_ptrs and not the nodes, so a Node* stays good where an
// iterator does not.
class NodeList {
public:
    using value_type = std::unique_ptr<Node>;
    using iterator = value_type*;
    using const_iterator = const value_type*;
    using reverse_iterator = std::reverse_iterator<iterator>;
    using const_reverse_iterator = std::reverse_iterator<const_iterator>;

    NodeList() = default;
    NodeList(NodeList&& other) noexcept : store_(other.store_) { other.store_ = nullptr; }
    NodeList& operator=(NodeList&& other) noexcept;
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;
    ~NodeList();

    std::size_t size() const { return store_ ? store_->size : 0; }
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return store_ ? store_->capacity : 0; }

    iterator begin() { return store_ ? store_->items() : nullptr; }
    iterator end() { return begin() + size(); }
    const_iterator begin() const { return store_ ? store_->items() : nullptr; }
    const_iterator end() const { return begin() + size(); }
    reverse_iterator rbegin() { return reverse_iterator(end()); }
    reverse_iterator rend() { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

    // Unchecked, like front() and back(): item i must exist. at() throws std::out_of_range
    // instead.
    value_type& operator[](std::size_t i) { return begin()[i]; }
    const value_type& operator[](std::size_t i) const { return begin()[i]; }
    value_type& at(std::size_t i);
    const value_type& at(std::size_t i) const { return const_cast<NodeList*>(this)->at(i); }
    value_type& front() { return begin()[0]; }
    const value_type& front() const { return begin()[0]; }
    value_type& back() { return end()[-1]; }
    const value_type& back() const { return end()[-1]; }

    void reserve(std::size_t count);
    void push_back(value_type node);
    void pop_back();
    iterator insert(const_iterator at, value_type node);
    iterator erase(const_iterator at);
    iterator erase(const_iterator first, const_iterator last);
    void clear(); // frees the nodes and the list's own block

private:
    struct Store {
        std::size_t size;
        std::size_t capacity;
        value_type* items() { return reinterpret_cast<value_type*>(this + 1); }
    };
    // Items start right behind the header, so its size must be a multiple of their alignment. With
    // 8-byte words, room for four items takes 16 + 4 * 8 = 48 bytes.
    static_assert(sizeof(Store) % alignof(value_type) == 0);
    void grow(std::size_t atLeast);
    Store* store_ = nullptr;
};

} // namespace kavrin
