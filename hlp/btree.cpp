/*
 * Packs entries into fixed-size leaf pages and builds index levels over them until a single root
 * remains. add() fills the open page and closeLeaf() moves it to the finished ones; finish()
 * closes the last leaf, derives the index from each page's first key and writes the header in
 * front. Leaves are numbered from 0 and index pages follow level by level, so the root is the last
 * page. finish() empties the builder, so it ends the sequence of calls.
 */
#include "hlp/btree.h"

#include "hlp/hlp_bytes.h"

#include <cstring>

namespace kavrin::hlp {

namespace {
constexpr std::size_t leafHeader = 8;
constexpr std::size_t indexHeader = 6;

struct Page {
    std::string bytes;
    std::string firstKey;
};

// The page padded to its size, with its free byte count and its entry count.
void finishPage(std::string& page, std::size_t pageSize, std::size_t count)
{
    // Measured before the padding, since afterwards the size no longer tells how much is free.
    const std::size_t used = page.size();
    page.resize(pageSize, '\0');
    set16(page, 0, pageSize - used);
    set16(page, 2, count);
}
} // namespace

BtreeBuilder::BtreeBuilder(const BtreeKind& kind) : kind_(kind), page_(leafHeader, '\0')
{
    // The first leaf exists from the start, so a tree without entries still gets one page, which
    // is also its root.
    leafFirst_.push_back(0);
    firstKeys_.emplace_back();
}

void BtreeBuilder::add(std::string_view leaf, std::string_view key)
{
    // An exact fit stays: with 1024-byte pages and 1000 bytes used, a 24-byte entry goes in and a
    // 25-byte one opens a new leaf. The count test keeps an empty leaf from being closed.
    if (count_ > 0 && page_.size() + leaf.size() > kind_.pageSize)
        closeLeaf();
    if (count_ == 0)
        firstKeys_.back() = key;
    page_ += leaf;
    ++count_;
    ++entries_;
}

// Leaves are linked to their neighbours: the next one's number is set when it opens.
void BtreeBuilder::closeLeaf()
{
    const std::size_t p = leafFirst_.size() - 1;
    finishPage(page_, kind_.pageSize, count_);
    set16(page_, 4, p == 0 ? 0xFFFF : p - 1);
    set16(page_, 6, p + 1);
    leaves_ += page_;
    page_.assign(leafHeader, '\0');
    count_ = 0;
    // The entry that caused the close is not counted yet, so this is the number it will get.
    leafFirst_.push_back(entries_);
    firstKeys_.emplace_back();
}

Btree BtreeBuilder::finish()
{
    const std::size_t pageSize = kind_.pageSize;
    const std::size_t leaves = leafFirst_.size();
    finishPage(page_, pageSize, count_);
    set16(page_, 4, leaves == 1 ? 0xFFFF : leaves - 2);
    set16(page_, 6, 0xFFFF);
    leaves_ += page_;
    std::string().swap(page_);

    // Index levels until one page holds the rest.
    std::vector<Page> index;
    auto firstKey = [&](std::size_t p) -> const std::string& {
        return p < leaves ? firstKeys_[p] : index[p - leaves].firstKey;
    };
    std::size_t levelStart = 0, levelEnd = leaves, levels = 1;
    while (levelEnd - levelStart > 1) {
        std::size_t child = levelStart;
        const std::size_t nextStart = leaves + index.size();
        while (child < levelEnd) {
            std::string page(indexHeader, '\0');
            std::string first = firstKey(child);
            // The first child stands in the page header without a key; its key goes up as this
            // page's own. Children 0, 1 and 2 give header 0, then key 1, 1, key 2, 2, with a count
            // of 2.
            set16(page, 4, child);
            ++child;
            std::size_t count = 0;
            while (child < levelEnd && page.size() + firstKey(child).size() + 2 <= pageSize) {
                page += firstKey(child);
                put16(page, unsigned(child));
                ++child;
                ++count;
            }
            finishPage(page, pageSize, count);
            index.push_back({std::move(page), std::move(first)});
        }
        // The pages just made are the next level's children. Three leaves under one index page
        // give the range 3 to 4, which ends the loop with two levels and root 3.
        levelStart = nextStart;
        levelEnd = leaves + index.size();
        ++levels;
    }
    const std::size_t pages = leaves + index.size();

    Btree tree;
    std::string& out = tree.bytes;
    put16(out, 0x293B);
    put16(out, kind_.flags);
    put16(out, kind_.pageSize);
    char structure[16] = {};
    // Copying at most 15 characters into the zeroed array leaves a terminating zero in the fixed
    // 16-byte field.
    std::strncpy(structure, kind_.structure, sizeof structure - 1);
    out.append(structure, sizeof structure);
    put16(out, 0);
    put16(out, unsigned(pages - levels));
    put16(out, unsigned(pages - 1));
    put16(out, 0xFFFF);
    put16(out, unsigned(pages));
    put16(out, unsigned(levels));
    put32(out, std::uint32_t(entries_));
    out.reserve(out.size() + pages * pageSize);
    out += leaves_;
    std::string().swap(leaves_);
    for (const Page& page : index)
        out += page.bytes;
    tree.leafFirst = std::move(leafFirst_);
    return tree;
}

Btree buildBtree(const BtreeKind& kind, const std::vector<BtreeEntry>& entries)
{
    BtreeBuilder builder(kind);
    for (const BtreeEntry& entry : entries)
        builder.add(entry.leaf, entry.key);
    return builder.finish();
}

} // namespace kavrin::hlp
