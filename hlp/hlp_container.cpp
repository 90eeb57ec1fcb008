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
    std::size_t total = 16;
    for (const InternalFile& file : files)
        total += 9 + (file.source ? file.sourceSize : file.content.size());
    std::string out;
    out.reserve(total + 2048);
    writeContainer(std::move(files), [&](std::string_view bytes) { out += bytes; });
    return out;
}

// Every file's place is known from the sizes, so the header and the directory are made first.
void writeContainer(std::vector<InternalFile> files, const std::function<void(std::string_view)>& write)
{
    auto sizeOf = [](const InternalFile& file) { return file.source ? file.sourceSize : file.content.size(); };
    std::vector<BtreeEntry> entries;
    std::size_t at = 16;
    for (const InternalFile& file : files) {
        BtreeEntry entry{file.name + '\0', file.name + '\0'};
        put32(entry.leaf, std::uint32_t(at));
        entries.push_back(std::move(entry));
        at += 9 + sizeOf(file);
    }
    std::sort(entries.begin(), entries.end(),
              [](const BtreeEntry& a, const BtreeEntry& b) { return a.key < b.key; });
    const std::size_t directory = at;
    const Btree tree = buildBtree(directoryTree, entries);
    std::string head;
    put32(head, 0x00035F3F);
    put32(head, std::uint32_t(directory));
    put32(head, none32); // no free list
    put32(head, std::uint32_t(directory + 9 + tree.bytes.size()));
    write(head);
    for (InternalFile& file : files) {
        write(fileHeader(sizeOf(file)));
        if (file.source)
            file.source(write);
        else
            write(file.content);
        std::string().swap(file.content);
    }
    write(fileHeader(tree.bytes.size()));
    write(tree.bytes);
}

} // namespace kavrin::hlp
