#include "topics/node_text.h"

#include <cstdlib>
#if defined(_WIN32)
#include <malloc.h>
#else
#include <sys/mman.h>
#endif
#include <cstring>
#include <new>
#include <ostream>

namespace kavrin {

namespace {
// Sanitized builds give every text a block of its own, so a text used after its node is freed stays detectable.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool packed = false;
#else
constexpr bool packed = true;
#endif

// A text longer than this gets a block of its own: a few of them would fill an arena block.
constexpr std::size_t longestPacked = TextArena::blockSize / 16;

// What an open block's count starts at, so that texts freed while the block is still being filled never bring
// it to nothing; closing the block takes back what its texts did not use.
constexpr std::size_t openHold = std::size_t{1} << 40;

void* alignedBlock()
{
#if defined(_WIN32)
    return _aligned_malloc(TextArena::blockSize, TextArena::blockSize);
#else
    void* p = std::aligned_alloc(TextArena::blockSize, TextArena::blockSize);
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // A block is one huge page where the system allows it: a big tree's texts then cost a page fault per block
    // instead of one per 4 KiB.
    if (p)
        madvise(p, TextArena::blockSize, MADV_HUGEPAGE);
#endif
    return p;
#endif
}

void freeBlock(void* p)
{
#if defined(_WIN32)
    _aligned_free(p);
#else
    std::free(p);
#endif
}
} // namespace

void NodeText::own(std::string_view text)
{
    if (text.empty()) {
        forget();
        return;
    }
    char* p = new char[text.size()];
    std::memcpy(p, text.data(), text.size());
    data_ = p;
    size_ = text.size();
}

void NodeText::release() noexcept
{
    if (!data_)
        return;
    if (inArena())
        TextArena::unref(TextArena::blockOf(data_), 1);
    else
        delete[] data_;
    forget();
}

NodeText::NodeText(const NodeText& other)
{
    if (other.inArena()) {
        TextArena::blockOf(other.data_)->refs.fetch_add(1, std::memory_order_relaxed);
        data_ = other.data_;
        size_ = other.size_;
    } else {
        own(other.view());
    }
}

NodeText& NodeText::operator=(const NodeText& other)
{
    if (this != &other) {
        NodeText copy(other);
        *this = std::move(copy);
    }
    return *this;
}

NodeText& NodeText::operator=(NodeText&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = other.data_;
        size_ = other.size_;
        other.forget();
    }
    return *this;
}

NodeText& NodeText::operator=(std::string_view text)
{
    // The new text may be a part of the old one: copy it before the old one goes.
    NodeText copy(text);
    return *this = std::move(copy);
}

NodeText& NodeText::operator+=(std::string_view more)
{
    if (more.empty())
        return *this;
    std::string joined;
    joined.reserve(size() + more.size());
    joined.append(view()).append(more);
    return *this = std::string_view(joined);
}

std::ostream& operator<<(std::ostream& out, const NodeText& text) { return out << text.view(); }

void TextArena::unref(Block* block, std::size_t count) noexcept
{
    if (block->refs.fetch_sub(count, std::memory_order_acq_rel) == count) {
        block->~Block();
        freeBlock(block);
    }
}

void TextArena::close() noexcept
{
    if (!open_)
        return;
    unref(open_, openHold - given_);
    open_ = nullptr;
    used_ = given_ = 0;
}

NodeText TextArena::make(std::string_view text)
{
    if (!packed || text.empty() || text.size() > longestPacked)
        return NodeText(text);
    if (!open_ || used_ + text.size() > blockSize) {
        close();
        void* p = alignedBlock();
        if (!p)
            throw std::bad_alloc();
        open_ = new (p) Block{{openHold}};
        used_ = sizeof(Block);
    }
    char* at = reinterpret_cast<char*>(open_) + used_;
    std::memcpy(at, text.data(), text.size());
    used_ += text.size();
    ++given_;
    NodeText made;
    made.data_ = at;
    made.size_ = text.size() | NodeText::arenaBit;
    return made;
}

} // namespace kavrin
