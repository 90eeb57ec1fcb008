#pragma once
// The B+ tree that the help file's directory and look-up files are built of: leaf pages filled in order,
// index levels over them, the root last.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::hlp {

struct BtreeEntry {
    std::string leaf; // the whole leaf entry
    std::string key;  // its key as the index pages hold it
};

struct BtreeKind {
    std::uint16_t flags;
    std::uint16_t pageSize;
    const char* structure; // "z4", "L4", "Lz", "F24"
};

inline constexpr BtreeKind directoryTree{0x0402, 1024, "z4"};
inline constexpr BtreeKind contextTree{0x0002, 2048, "L4"};
inline constexpr BtreeKind titleTree{0x0002, 2048, "Lz"};
inline constexpr BtreeKind keywordTree{0x0002, 2048, "F24"};

struct Btree {
    std::string bytes;                  // header and pages, the internal file's content
    std::vector<std::size_t> leafFirst; // for each leaf page, the number of its first entry
};

// The entries given one at a time, in the tree's own order, straight into the leaf pages: a big index is not
// held a second time as entries. An entry too big for a page is a caller's error.
class BtreeBuilder {
public:
    explicit BtreeBuilder(const BtreeKind& kind);
    void add(std::string_view leaf, std::string_view key);
    Btree finish();

private:
    void closeLeaf();

    BtreeKind kind_;
    std::string leaves_, page_; // the full leaf pages, and the open one
    std::vector<std::string> firstKeys_;
    std::vector<std::size_t> leafFirst_;
    std::size_t entries_ = 0, count_ = 0;
};

// `entries` must be sorted in the tree's own order.
Btree buildBtree(const BtreeKind& kind, const std::vector<BtreeEntry>& entries);

} // namespace kavrin::hlp
