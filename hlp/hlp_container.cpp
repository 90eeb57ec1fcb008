#include "hlp/hlp_container.h"

#include "hlp/btree.h"
#include "hlp/hlp_bytes.h"

#include <algorithm>

namespace kavrin::hlp {

namespace {
// Reserved space is exactly the used space plus this header: the viewer reads up to the reserved end.
std::string fileHeader(std::size_t used)
{
    std::string out;
    put32(out, std::uint32_t(used + 9));
    put32(out, std::uint32_t(used));
    put8(out, 4);
    return out;
}
} // namespace

std::string buildContainer(std::vector<InternalFile> files)
{
    std::sort(files.begin(), files.end(), [](const InternalFile& a, const InternalFile& b) { return a.name < b.name; });
    std::size_t total = 16;
    for (const InternalFile& file : files)
        total += 9 + file.content.size();
    std::string out;
    out.reserve(total + 2048);
    out.resize(16);
    std::vector<BtreeEntry> entries;
    for (InternalFile& file : files) {
        BtreeEntry entry{file.name + '\0', file.name + '\0'};
        put32(entry.leaf, std::uint32_t(out.size()));
        entries.push_back(std::move(entry));
        out += fileHeader(file.content.size());
        out += file.content;
        std::string().swap(file.content);
    }
    const std::size_t directory = out.size();
    const Btree tree = buildBtree(directoryTree, entries);
    out += fileHeader(tree.bytes.size());
    out += tree.bytes;
    std::string head;
    put32(head, 0x00035F3F);
    put32(head, std::uint32_t(directory));
    put32(head, none32); // no free list
    put32(head, std::uint32_t(out.size()));
    out.replace(0, 16, head);
    return out;
}

} // namespace kavrin::hlp
