#include "support/hlp_reader.h"

#include <cstring>

namespace kavrin::test {

namespace {

std::uint32_t u32(std::string_view s, std::size_t at)
{
    if (at + 4 > s.size())
        return 0;
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(s[at + std::size_t(i)]);
    return v;
}
unsigned u16(std::string_view s, std::size_t at)
{
    if (at + 2 > s.size())
        return 0;
    return static_cast<unsigned char>(s[at]) | (unsigned(static_cast<unsigned char>(s[at + 1])) << 8);
}
unsigned u8(std::string_view s, std::size_t at) { return at < s.size() ? static_cast<unsigned char>(s[at]) : 0; }

unsigned cushort(std::string_view s, std::size_t& at)
{
    const unsigned first = u8(s, at);
    if (first & 1) {
        const unsigned v = u16(s, at);
        at += 2;
        return v >> 1;
    }
    ++at;
    return first >> 1;
}
int csshort(std::string_view s, std::size_t& at)
{
    const unsigned first = u8(s, at);
    if (first & 1) {
        const unsigned v = u16(s, at);
        at += 2;
        return int(v >> 1) - 16384;
    }
    ++at;
    return int(first >> 1) - 64;
}
int cslong(std::string_view s, std::size_t& at)
{
    const unsigned first = u8(s, at);
    if (first & 1) {
        const std::uint32_t v = u32(s, at);
        at += 4;
        return int(v >> 1) - 0x40000000;
    }
    const unsigned v = u16(s, at);
    at += 2;
    return int(v >> 1) - 16384;
}

std::string stringz(std::string_view s, std::size_t at)
{
    const std::size_t end = s.find('\0', at);
    return std::string(s.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
}

std::size_t directoryEntry(std::string_view e) { return e.find('\0') + 1 + 4; }
std::size_t contextEntry(std::string_view) { return 8; }
std::size_t titleEntry(std::string_view e) { return 4 + e.find('\0', 4) - 4 + 1; }
std::size_t keywordEntry(std::string_view e) { return e.find('\0') + 1 + 6; }

} // namespace

std::string HlpParagraph::text() const
{
    std::string out;
    for (const HlpRun& run : runs)
        out += run.text;
    return out;
}

std::string HlpTopic::text() const
{
    std::string out;
    for (std::size_t i = 0; i < body.size(); ++i)
        out += (i ? "\n\n" : "") + body[i].text();
    return out;
}

const HlpTopic* HlpFile::topicAt(std::uint32_t offset) const
{
    const HlpTopic* found = nullptr;
    for (const HlpTopic& topic : topics)
        if (topic.offset <= offset && (!found || topic.offset >= found->offset))
            found = &topic;
    return found;
}

// As the viewer finds it: down the index pages to one leaf.
const HlpTopic* HlpFile::topicOfHash(std::int32_t hash) const
{
    const auto tree = files.find("|CONTEXT");
    if (tree == files.end())
        return nullptr;
    for (const std::string& e : searchBtree32(tree->second, hash, contextEntry))
        if (std::int32_t(u32(e, 0)) == hash)
            return topicAt(u32(e, 4));
    return nullptr;
}

std::string lz77Decompress(std::string_view data)
{
    std::string out;
    std::size_t i = 0;
    while (i < data.size()) {
        const unsigned flags = u8(data, i++);
        for (int bit = 0; bit < 8 && i < data.size(); ++bit) {
            if (flags & (1u << bit)) {
                const unsigned code = u16(data, i);
                i += 2;
                const std::size_t len = (code >> 12) + 3, dist = (code & 0xFFF) + 1;
                for (std::size_t k = 0; k < len; ++k)
                    out += dist <= out.size() ? out[out.size() - dist] : '\0';
            } else {
                out += data[i++];
            }
        }
    }
    return out;
}

std::optional<BtreeRead> readBtree(std::string_view file, std::size_t (*entrySize)(std::string_view), std::string& error)
{
    BtreeRead tree;
    if (file.size() < 38 || u16(file, 0) != 0x293B) {
        error = "no B+ tree header";
        return std::nullopt;
    }
    tree.pageSize = std::uint16_t(u16(file, 4));
    tree.root = std::uint16_t(u16(file, 26));
    tree.pages = std::uint16_t(u16(file, 30));
    tree.levels = std::uint16_t(u16(file, 32));
    tree.total = u32(file, 34);
    if (file.size() != 38 + std::size_t(tree.pages) * tree.pageSize) {
        error = "B+ tree size does not match its pages";
        return std::nullopt;
    }
    auto page = [&](unsigned n) { return file.substr(38 + std::size_t(n) * tree.pageSize, tree.pageSize); };
    unsigned n = tree.root;
    for (unsigned level = 1; level < tree.levels; ++level)
        n = u16(page(n), 4);
    for (unsigned guard = 0; guard <= tree.pages; ++guard) {
        const std::string_view p = page(n);
        std::size_t at = 8;
        for (unsigned e = 0; e < u16(p, 2); ++e) {
            const std::size_t size = entrySize(p.substr(at));
            tree.entries.push_back(std::string(p.substr(at, size)));
            at += size;
        }
        if (u16(p, 0) != tree.pageSize - at) {
            error = "leaf page's free count is wrong";
            return std::nullopt;
        }
        const unsigned next = u16(p, 6);
        if (next == 0xFFFF)
            break;
        n = next;
    }
    if (tree.entries.size() != tree.total) {
        error = "B+ tree entry count differs from its header";
        return std::nullopt;
    }
    return tree;
}

std::vector<std::string> searchBtree32(std::string_view file, std::int32_t key, std::size_t (*entrySize)(std::string_view))
{
    const unsigned pageSize = u16(file, 4);
    auto page = [&](unsigned n) { return file.substr(38 + std::size_t(n) * pageSize, pageSize); };
    unsigned n = u16(file, 26);
    for (unsigned level = 1; level < u16(file, 32); ++level) {
        const std::string_view p = page(n);
        unsigned child = u16(p, 4);
        for (unsigned e = 0; e < u16(p, 2); ++e)
            if (std::int32_t(u32(p, 6 + e * 6)) <= key)
                child = u16(p, 6 + e * 6 + 4);
        n = child;
    }
    std::vector<std::string> entries;
    const std::string_view p = page(n);
    std::size_t at = 8;
    for (unsigned e = 0; e < u16(p, 2); ++e) {
        const std::size_t size = entrySize(p.substr(at));
        entries.push_back(std::string(p.substr(at, size)));
        at += size;
    }
    return entries;
}

namespace {

// `ended`: the record closes its paragraph (0x82 before its end); else the next record goes on with it.
bool readParagraph(std::string_view ld1, std::string_view ld2, HlpParagraph& para, bool& ended, std::string& error)
{
    ended = false;
    std::size_t at = 0;
    cslong(ld1, at);
    const unsigned length = cushort(ld1, at);
    if (length != ld2.size()) {
        error = "text length differs from LinkData2";
        return false;
    }
    at += 4;
    para.bits = u16(ld1, at);
    at += 2;
    if (para.bits & 0x0001)
        cslong(ld1, at);
    for (unsigned bit : {0x0002u, 0x0004u, 0x0008u, 0x0010u, 0x0020u, 0x0040u})
        if (para.bits & bit)
            para.fields[bit] = csshort(ld1, at);
    if (para.bits & 0x0100) {
        para.border = std::uint8_t(u8(ld1, at));
        at += 3;
    }
    if (para.bits & 0x0200) {
        const int n = csshort(ld1, at);
        for (int i = 0; i < n; ++i) {
            unsigned pos = cushort(ld1, at), kind = 0;
            if (pos & 0x4000) {
                kind = cushort(ld1, at);
                pos &= 0x3FFF;
            }
            para.tabs.push_back({pos, kind});
        }
    }
    std::size_t text = 0;
    int font = -1, link = 0;
    std::int32_t hash = 0;
    for (unsigned last = 0;; ) {
        const std::size_t nul = ld2.find('\0', text);
        if (nul == std::string_view::npos || at >= ld1.size()) {
            error = "commands and strings do not pair up";
            return false;
        }
        if (nul > text)
            para.runs.push_back({std::string(ld2.substr(text, nul - text)), font, link, hash});
        text = nul + 1;
        const unsigned command = u8(ld1, at++);
        ended = command == 0xFF && last == 0x82;
        last = command;
        switch (command) {
        case 0x80: font = int(u16(ld1, at)); at += 2; break;
        case 0x81: para.runs.push_back({"\n", font, link, hash}); break;
        case 0x82: break;
        case 0x83: para.runs.push_back({"\t", font, link, hash}); break;
        case 0x89: link = 0; hash = 0; break;
        case 0xE2: case 0xE3: link = int(command); hash = std::int32_t(u32(ld1, at)); at += 4; break;
        case 0xFF:
            if (text != ld2.size() || at != ld1.size()) {
                error = "bytes after the end of a text record";
                return false;
            }
            return true;
        default: error = "unknown command " + std::to_string(command); return false;
        }
    }
}

} // namespace

std::optional<HlpFile> readHlp(std::string_view bytes, std::string& error)
{
    if (u32(bytes, 0) != 0x00035F3F) {
        error = "bad magic";
        return std::nullopt;
    }
    if (u32(bytes, 12) != bytes.size()) {
        error = "file size in the header is wrong";
        return std::nullopt;
    }
    auto content = [&](std::uint32_t at, std::string& out) {
        const std::uint32_t reserved = u32(bytes, at), used = u32(bytes, at + 4);
        if (reserved != used + 9 || at + 9 + std::size_t(used) > bytes.size())
            return false;
        out = std::string(bytes.substr(at + 9, used));
        return true;
    };
    std::string directory;
    if (!content(u32(bytes, 4), directory)) {
        error = "bad directory header";
        return std::nullopt;
    }
    const auto dir = readBtree(directory, directoryEntry, error);
    if (!dir)
        return std::nullopt;
    HlpFile file;
    std::string previous;
    for (const std::string& entry : dir->entries) {
        const std::string name = stringz(entry, 0);
        if (!previous.empty() && !(previous < name)) {
            error = "directory not sorted";
            return std::nullopt;
        }
        previous = name;
        if (!content(u32(entry, name.size() + 1), file.files[name])) {
            error = "bad file header of " + name;
            return std::nullopt;
        }
    }
    for (const char* needed : {"|SYSTEM", "|TOPIC", "|FONT", "|CONTEXT"})
        if (!file.files.count(needed)) {
            error = std::string("missing ") + needed;
            return std::nullopt;
        }

    const std::string& system = file.files["|SYSTEM"];
    if (u16(system, 0) != 0x036C || u16(system, 4) != 1) {
        error = "bad |SYSTEM header";
        return std::nullopt;
    }
    file.flags = u16(system, 10);
    for (std::size_t at = 12; at + 4 <= system.size();) {
        const unsigned type = u16(system, at), size = u16(system, at + 2);
        const std::string data = system.substr(at + 4, size);
        if (type == 1)
            file.title = stringz(data, 0);
        else if (type == 3 && size == 4)
            file.contents = u32(data, 0);
        else if (type == 4)
            file.config = stringz(data, 0);
        at += 4 + size;
    }

    const std::string& font = file.files["|FONT"];
    const unsigned faces = u16(font, 0), descriptors = u16(font, 2), faceAt = u16(font, 4), descAt = u16(font, 6);
    const unsigned slot = faces ? (descAt - faceAt) / faces : 0;
    for (unsigned d = 0; d < descriptors; ++d) {
        const std::size_t at = descAt + d * 11;
        HlpFont f;
        f.attributes = std::uint8_t(u8(font, at));
        f.size = std::uint8_t(u8(font, at + 1));
        f.family = std::uint8_t(u8(font, at + 2));
        const unsigned face = u16(font, at + 3);
        if (face < faces)
            f.face = stringz(font.substr(faceAt + face * slot, slot), 0);
        f.red = int(u8(font, at + 5));
        f.green = int(u8(font, at + 6));
        f.blue = int(u8(font, at + 7));
        file.fonts.push_back(f);
    }

    // |TOPIC: every block decompressed on its own.
    const std::string& topic = file.files["|TOPIC"];
    const bool compressed = file.flags != 0;
    std::vector<std::string> blocks;
    for (std::size_t at = 0; at < topic.size(); at += 4096) {
        const std::string_view data = std::string_view(topic).substr(at + 12, 4096 - 12);
        blocks.push_back(compressed ? lz77Decompress(data) : std::string(data));
    }
    file.blocks = blocks.size();
    std::uint32_t pos = 12;
    std::vector<std::size_t> characters(blocks.size(), 0);
    HlpTopic* current = nullptr;
    bool continued = false;
    std::size_t rawOffset = 0;
    file.uncompressedBlocks = 1;
    std::uint32_t scrollAt = 0;
    bool inScroll = false;
    for (std::size_t guard = 0; pos != 0xFFFFFFFF; ++guard) {
        const std::size_t block = (pos - 12) >> 14, offset = (pos - 12) & 0x3FFF;
        if (block >= blocks.size() || offset + 21 > blocks[block].size() || guard > 10000000) {
            error = "link outside the topic blocks";
            return std::nullopt;
        }
        const std::string_view data = std::string_view(blocks[block]).substr(offset);
        const std::uint32_t size = u32(data, 0), len2 = u32(data, 4), len1 = u32(data, 16);
        const unsigned type = u8(data, 20);
        if (size > data.size() || len1 > size || size - len1 != len2) {
            error = "link crosses its block or has bad sizes";
            return std::nullopt;
        }
        const std::string_view ld1 = data.substr(21, len1 - 21), ld2 = data.substr(len1, len2);
        if (rawOffset > 0 && rawOffset + size > 4096 - 12) {
            ++file.uncompressedBlocks;
            rawOffset = 0;
        }
        rawOffset += size;
        if (type == 2) {
            if (continued) {
                error = "a topic begins inside a paragraph";
                return std::nullopt;
            }
            file.topics.push_back({});
            current = &file.topics.back();
            current->title = std::string(ld2);
            current->offset = std::uint32_t(block * 0x8000 + characters[block]);
            current->browseBack = u32(ld1, 4);
            current->browseFore = u32(ld1, 8);
            current->topicNum = u32(ld1, 12);
            scrollAt = u32(ld1, 20);
            inScroll = u32(ld1, 16) == 0xFFFFFFFF;
        } else if (type == 0x20 && current) {
            if (pos == scrollAt)
                inScroll = true;
            HlpParagraph para;
            bool ended = false;
            if (!readParagraph(ld1, ld2, para, ended, error))
                return std::nullopt;
            std::vector<HlpParagraph>& region = inScroll ? current->body : current->heading;
            if (continued) {
                if (region.empty() || region.back().bits != para.bits || region.back().fields != para.fields) {
                    error = "a paragraph goes on in a record with other paragraph info";
                    return std::nullopt;
                }
                for (HlpRun& run : para.runs)
                    region.back().runs.push_back(std::move(run));
                ++region.back().records;
            } else {
                region.push_back(std::move(para));
            }
            continued = !ended;
            characters[block] += len2;
        } else {
            error = "unknown link type";
            return std::nullopt;
        }
        pos = u32(data, 12);
    }
    if (file.topics.empty() || !file.topics.back().title.empty() || !file.topics.back().body.empty()) {
        error = "no closing topic header";
        return std::nullopt;
    }
    file.topics.pop_back();

    const auto context = readBtree(file.files["|CONTEXT"], contextEntry, error);
    if (!context)
        return std::nullopt;
    for (const std::string& e : context->entries) {
        file.context.push_back({std::int32_t(u32(e, 0)), u32(e, 4)});
        if (file.context.size() > 1 && !(file.context[file.context.size() - 2].first < file.context.back().first)) {
            error = "|CONTEXT not sorted by signed hash";
            return std::nullopt;
        }
    }
    if (file.files.count("|CTXOMAP")) {
        const std::string& map = file.files["|CTXOMAP"];
        const unsigned count = u16(map, 0);
        if (map.size() != 2 + 8 * std::size_t(count)) {
            error = "|CTXOMAP size differs from its count";
            return std::nullopt;
        }
        for (unsigned i = 0; i < count; ++i)
            file.map.push_back({u32(map, 2 + 8 * i), u32(map, 6 + 8 * i)});
    }
    if (file.files.count("|TTLBTREE")) {
        const auto titles = readBtree(file.files["|TTLBTREE"], titleEntry, error);
        if (!titles)
            return std::nullopt;
        for (const std::string& e : titles->entries)
            file.titles.push_back({u32(e, 0), stringz(e, 4)});
    }
    if (file.files.count("|KWBTREE")) {
        if (!file.files.count("|KWDATA") || !file.files.count("|KWMAP")) {
            error = "keyword index without its data or map";
            return std::nullopt;
        }
        const auto keywords = readBtree(file.files["|KWBTREE"], keywordEntry, error);
        if (!keywords)
            return std::nullopt;
        const std::string& data = file.files["|KWDATA"];
        for (const std::string& e : keywords->entries) {
            const std::string word = stringz(e, 0);
            const unsigned count = u16(e, word.size() + 1);
            const std::uint32_t at = u32(e, word.size() + 3);
            std::vector<std::uint32_t> offsets;
            for (unsigned k = 0; k < count; ++k)
                offsets.push_back(u32(data, at + 4 * k));
            file.keywords.push_back({word, offsets});
        }
    }
    return file;
}

} // namespace kavrin::test
