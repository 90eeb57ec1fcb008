/*
 * Keeps a node's children as owning pointers in one heap block: a header, then the items.
 * Additions pass through grow(), which may move the pointers to a larger block, so iterators can
 * go stale while the nodes stay in place. Removals close the gap, pop the spare slots at the end
 * and keep the block, which clear() gives back.
 */
#include "topics/node_list.h"

#include "topics/topic_tree.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

namespace kavrin {

NodeList& NodeList::operator=(NodeList&& other) noexcept
{
    if (this != &other) {
        clear();
        store_ = std::exchange(other.store_, nullptr);
    }
    return *this;
}

NodeList::~NodeList() { clear(); }

NodeList::value_type& NodeList::at(std::size_t i)
{
    if (i >= size())
        throw std::out_of_range("NodeList::at");
    return begin()[i];
}

void NodeList::grow(std::size_t atLeast)
{
    if (atLeast <= capacity())
        return;
    // Doubling keeps repeated push_back() cheap: capacities run 1, 2, 4, 8, so a fifth item moves
    // the other four once.
    const std::size_t capacity = std::max(atLeast, this->capacity() * 2);
    auto* store = static_cast<Store*>(::operator new(sizeof(Store) + capacity * sizeof(value_type)));
    store->size = size();
    store->capacity = capacity;
    // unique_ptr moves are plain pointer copies: moving the old items and not destroying them is enough.
    value_type* to = store->items();
    for (value_type& item : *this)
        new (to++) value_type(item.release());
    ::operator delete(store_);
    store_ = store;
}

void NodeList::reserve(std::size_t count) { grow(count); }

void NodeList::push_back(value_type node)
{
    grow(size() + 1);
    new (end()) value_type(std::move(node));
    ++store_->size;
}

void NodeList::pop_back()
{
    back().~value_type();
    --store_->size;
}

NodeList::iterator NodeList::insert(const_iterator at, value_type node)
{
    // Kept as an index because push_back() may move the block. Inserting X at 1 in A B C gives A B
    // C X, then rotates to A X B C.
    const std::size_t index = static_cast<std::size_t>(at - begin());
    push_back(std::move(node));
    iterator first = begin() + index;
    std::rotate(first, end() - 1, end());
    return first;
}

NodeList::iterator NodeList::erase(const_iterator at)
{
    const std::size_t index = static_cast<std::size_t>(at - begin());
    iterator first = begin() + index;
    std::move(first + 1, end(), first);
    pop_back();
    return begin() + index;
}

NodeList::iterator NodeList::erase(const_iterator first, const_iterator last)
{
    const std::size_t index = static_cast<std::size_t>(first - begin());
    const std::size_t count = static_cast<std::size_t>(last - first);
    iterator from = begin() + index;
    std::move(from + count, end(), from);
    // Erasing [1, 3) of A B C D moves D over B, which frees B; the two pops then drop D's emptied
    // slot and free C.
    for (std::size_t i = 0; i < count; ++i)
        pop_back();
    return begin() + index;
}

void NodeList::clear()
{
    if (!store_)
        return;
    // Taken out first, so a node freed from here never sees a half-emptied list.
    Store* store = std::exchange(store_, nullptr);
    for (std::size_t i = store->size; i-- > 0;)
        store->items()[i].~value_type();
    ::operator delete(store);
}

} // namespace kavrin
