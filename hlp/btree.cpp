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

void set16(std::string& page, std::size_t at, std::size_t value)
{
    page[at] = char(value & 0xFF);
    page[at + 1] = char((value >> 8) & 0xFF);
}

// The page padded to its size, with its free byte count and its entry count.
std::string finishPage(std::string page, std::size_t pageSize, std::size_t count)
{
    const std::size_t used = page.size();
    page.resize(pageSize, '\0');
    set16(page, 0, pageSize - used);
    set16(page, 2, count);
    return page;
}
} // namespace

Btree buildBtree(const BtreeKind& kind, const std::vector<BtreeEntry>& entries)
{
    const std::size_t pageSize = kind.pageSize;
    Btree tree;
    std::vector<Page> pages;

    // Leaves, each linked to its neighbours.
    std::size_t i = 0;
    do {
        std::string page(leafHeader, '\0');
        std::size_t count = 0;
        tree.leafFirst.push_back(i);
        const std::string firstKey = i < entries.size() ? entries[i].key : std::string();
        while (i < entries.size() && page.size() + entries[i].leaf.size() <= pageSize) {
            page += entries[i].leaf;
            ++i;
            ++count;
        }
        pages.push_back({finishPage(std::move(page), pageSize, count), firstKey});
    } while (i < entries.size());
    const std::size_t leaves = pages.size();
    for (std::size_t p = 0; p < leaves; ++p) {
        set16(pages[p].bytes, 4, p == 0 ? 0xFFFF : p - 1);
        set16(pages[p].bytes, 6, p + 1 == leaves ? 0xFFFF : p + 1);
    }

    // Index levels until one page holds the rest.
    std::size_t levelStart = 0, levelEnd = leaves, levels = 1;
    while (levelEnd - levelStart > 1) {
        std::size_t child = levelStart;
        const std::size_t nextStart = pages.size();
        while (child < levelEnd) {
            std::string page(indexHeader, '\0');
            const std::string firstKey = pages[child].firstKey;
            set16(page, 4, child);
            ++child;
            std::size_t count = 0;
            while (child < levelEnd && page.size() + pages[child].firstKey.size() + 2 <= pageSize) {
                page += pages[child].firstKey;
                put16(page, unsigned(child));
                ++child;
                ++count;
            }
            pages.push_back({finishPage(std::move(page), pageSize, count), firstKey});
        }
        levelStart = nextStart;
        levelEnd = pages.size();
        ++levels;
    }

    std::string& out = tree.bytes;
    put16(out, 0x293B);
    put16(out, kind.flags);
    put16(out, kind.pageSize);
    char structure[16] = {};
    std::strncpy(structure, kind.structure, sizeof structure - 1);
    out.append(structure, sizeof structure);
    put16(out, 0);
    put16(out, unsigned(pages.size() - levels));
    put16(out, unsigned(pages.size() - 1));
    put16(out, 0xFFFF);
    put16(out, unsigned(pages.size()));
    put16(out, unsigned(levels));
    put32(out, std::uint32_t(entries.size()));
    out.reserve(out.size() + pages.size() * pageSize);
    for (const Page& page : pages)
        out += page.bytes;
    return tree;
}

} // namespace kavrin::hlp
