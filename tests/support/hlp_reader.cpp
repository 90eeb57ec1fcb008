/*
 * Turns the bytes of a help file into an `HlpFile`, stopping with a reason in `error` at the first
 * structural check that fails. `readHlp` copies the internal files out through the directory tree,
 * then decodes settings, fonts, topic records, pictures and indexes from those copies. Topic
 * records pass through `readParagraph`, which pairs the commands of one data part with the strings
 * of the other by two cursors moving together. The integer readers give 0 past the end of their
 * data, so the parsers rely on size and cursor checks around them. `topicAt` and `topicOfHash`
 * then answer lookups on the finished result, the latter by descending the index pages instead of
 * walking the leaves.
 */
#include "support/hlp_reader.h"

#include <cstring>

namespace kavrin::test {

namespace {

// Little-endian, built from the highest byte down: 3F 5F 03 00 gives 0x00035F3F. Fewer than four
// bytes left give 0, not a partial value.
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

// The low bit of the first byte tells the width and is shifted out of the value: 0A gives 5 from
// one byte, 91 01 gives 200 from two. The cursor moves on even past the end, where the value reads
// as 0.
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
// Like `cushort`, but with a bias so that negative values fit: one byte holds -64 to 63, two bytes
// -16384 to 16383. The byte 8A is 69 after the shift and so means 5.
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
// Two bytes, or four if the low bit is set, again biased: 08 80 is 0x8008, shifted 16388, and so
// means 4. Past the end it gives -16384, not 0.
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

// Without a NUL the string runs to the end of the view. `at` may equal the size, which gives an
// empty string, but must not exceed it, since `substr` throws then.
std::string stringz(std::string_view s, std::size_t at)
{
    const std::size_t end = s.find('\0', at);
    return std::string(s.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
}

// These four tell the B+ tree readers how long the entry at the start of a view is. Here: a name,
// its NUL and a 4-byte file position, so "|FONT" takes 5 + 1 + 4 = 10 bytes.
std::size_t directoryEntry(std::string_view e) { return e.find('\0') + 1 + 4; }
std::size_t contextEntry(std::string_view) { return 8; }
// A 4-byte topic offset, then the title and its NUL. `find` counts from the entry's start, so the
// two 4s cancel out: for "Ab" the NUL is at 6 and the size is 7.
std::size_t titleEntry(std::string_view e) { return 4 + e.find('\0', 4) - 4 + 1; }
// The word and its NUL, a 2-byte count and a 4-byte position in the data file: "cat" takes 10
// bytes.
std::size_t keywordEntry(std::string_view e) { return e.find('\0') + 1 + 6; }

} // namespace

// `readParagraph` puts a table row's text into its cells and other text into the runs, so a
// paragraph it made has content for just one of the two loops. Cells "a" and "b" give "a |b |".
std::string HlpParagraph::text() const
{
    std::string out;
    for (const HlpParagraph& cell : cells)
        out += cell.text() + " |";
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

// The topics need not be sorted: the scan keeps the highest offset not above the one asked for,
// and `>=` lets the later topic win a tie. With topics at 0 and 0x40, 0x50 gives the second. An
// offset before the first topic gives null. The pointer is into `topics` and lasts until that
// vector changes.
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
    // The search ends in some leaf even for a hash that is not in the tree, so the leaf's entries
    // are compared for an exact match here.
    for (const std::string& e : searchBtree32(tree->second, hash, contextEntry))
        if (std::int32_t(u32(e, 0)) == hash)
            return topicAt(u32(e, 4));
    return nullptr;
}

// A flag byte governs the next eight items, lowest bit first. A clear bit means one literal byte;
// a set bit means a 2-byte code with the length less 3 in the top four bits and the distance less
// 1 in the lower twelve. Lengths therefore run from 3 to 18 and distances from 1 to 4096.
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
                // Copied byte by byte because the source may overlap what is being written: after
                // "ab", code 0x2001 means length 5 at distance 2 and appends "ababa". A distance
                // reaching before the output's start gives zero bytes.
                for (std::size_t k = 0; k < len; ++k)
                    out += dist <= out.size() ? out[out.size() - dist] : '\0';
            } else {
                out += data[i++];
            }
        }
    }
    return out;
}

// Collects the leaf entries in key order and checks page sizes, free counts and the total on the
// way. A 38-byte header comes first, then pages of equal size addressed by number.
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
    // An exact match, so that each page number below `pages` names a full page.
    if (file.size() != 38 + std::size_t(tree.pages) * tree.pageSize) {
        error = "B+ tree size does not match its pages";
        return std::nullopt;
    }
    auto page = [&](unsigned n) { return file.substr(38 + std::size_t(n) * tree.pageSize, tree.pageSize); };
    // The word at 4 of an index page is its leftmost child. Following it `levels` - 1 times ends
    // at the first leaf; a tree of one level has its root as the leaf.
    unsigned n = tree.root;
    for (unsigned level = 1; level < tree.levels; ++level)
        n = u16(page(n), 4);
    // The guard ends the walk if the NextPage links form a loop. The repeated entries then show up
    // in the total compared below.
    for (unsigned guard = 0; guard <= tree.pages; ++guard) {
        const std::string_view p = page(n);
        std::size_t at = 8;
        for (unsigned e = 0; e < u16(p, 2); ++e) {
            const std::size_t size = entrySize(p.substr(at));
            tree.entries.push_back(std::string(p.substr(at, size)));
            at += size;
        }
        // The first word of a leaf is its count of unused bytes: with pages of 1024 bytes and
        // entries ending at 100 it must be 924. This also catches an `entrySize` that does not fit
        // the entries.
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

// Checks nothing itself; `readHlp` has already run |CONTEXT through `readBtree` when `topicOfHash`
// comes here. The result is a whole leaf, so the caller still has to look for its key in it.
std::vector<std::string> searchBtree32(std::string_view file, std::int32_t key, std::size_t (*entrySize)(std::string_view))
{
    const unsigned pageSize = u16(file, 4);
    auto page = [&](unsigned n) { return file.substr(38 + std::size_t(n) * pageSize, pageSize); };
    unsigned n = u16(file, 26);
    for (unsigned level = 1; level < u16(file, 32); ++level) {
        const std::string_view p = page(n);
        // An index page holds a first child, then pairs of a 4-byte key and a 2-byte child. The
        // last key not above the wanted one decides, which needs ascending keys: with children 0,
        // 1, 2 around the keys 10 and 20, both 10 and 15 lead to child 1, and 9 to child 0.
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

// The paragraph info from its `00 80 00 00` on.
void readParagraphInfo(std::string_view ld1, std::size_t& at, HlpParagraph& para)
{
    // The cursor must stand on those four bytes; they are stepped over without a check.
    at += 4;
    para.bits = u16(ld1, at);
    at += 2;
    // Read only to move the cursor: the value has no place in `HlpParagraph`, but its length
    // varies, so it can't be skipped by a fixed count.
    if (para.bits & 0x0001)
        cslong(ld1, at);
    // The fields lie in the record in this order, one for each bit set, so the order of the list
    // matters as much as the bits in it.
    for (unsigned bit : {0x0002u, 0x0004u, 0x0008u, 0x0010u, 0x0020u, 0x0040u})
        if (para.bits & bit)
            para.fields[bit] = csshort(ld1, at);
    // Three bytes, of which the first is kept.
    if (para.bits & 0x0100) {
        para.border = std::uint8_t(u8(ld1, at));
        at += 3;
    }
    // The count is a signed number, so one of zero or less adds no tabs. Bit 0x4000 of a position
    // says that a kind follows: 0x4048 means position 0x48 with its kind read next. Without the
    // bit the kind is 0.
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
}

// The commands up to 0xFF, each after its string; `hotspots` adds up the pictures' hotspots.
// `ended`: the commands close their paragraph (0x82 before 0xFF); else the next record goes on with it.
bool readCommands(std::string_view ld1, std::size_t& at, std::string_view ld2, std::size_t& text, bool inTable,
                  HlpParagraph& para, unsigned& hotspots, bool& ended, std::string& error)
{
    ended = false;
    // These start afresh on each call, so a table cell or a continuing record has font -1 and no
    // link until its own commands set them.
    int font = -1, link = 0, window = -1;
    std::int32_t hash = 0;
    std::string file, fileWindow;
    // Each round takes one NUL-ended string and then one command, so an empty string stands before
    // a command that has no text in front of it. With strings "Hi", "" and commands 82 FF, "Hi"
    // becomes a run, 82 closes the paragraph and FF ends the list with `ended` true.
    for (unsigned last = 0;; ) {
        const std::size_t nul = ld2.find('\0', text);
        if (nul == std::string_view::npos || at >= ld1.size()) {
            error = "commands and strings do not pair up";
            return false;
        }
        // The text is stored before its command is carried out, so it gets the font and link set
        // by earlier commands. Empty strings make no run.
        if (nul > text) {
            para.runs.push_back({std::string(ld2.substr(text, nul - text)), font, link, hash, window});
            para.runs.back().file = file;
            para.runs.back().fileWindow = fileWindow;
        }
        text = nul + 1;
        const unsigned command = u8(ld1, at++);
        ended = command == 0xFF && last == 0x82;
        last = command;
        switch (command) {
        case 0x80: font = int(u16(ld1, at)); at += 2; break;
        case 0x81: para.runs.push_back({"\n", font, link, hash, window}); break;
        case 0x82:
            // Inside a cell a paragraph end counts as a break only if more commands follow;
            // directly before 0xFF it just closes the cell.
            if (inTable && u8(ld1, at) != 0xFF)
                para.runs.push_back({"\n\n", font, link, hash, window});
            break;
        case 0x83: para.runs.push_back({"\t", font, link, hash, window}); break;
        // After the command come a kind byte, the size of the picture data and, for kind 0x22, a
        // hotspot count. The data must be four bytes: a zero word, then the picture's number.
        case 0x86: case 0x87: case 0x88: {
            HlpRun run{"", font, link, hash, window};
            run.placement = command;
            run.pictureKind = u8(ld1, at++);
            const int size = cslong(ld1, at);
            if (run.pictureKind == 0x22)
                run.pictureHotspots = cushort(ld1, at);
            else if (run.pictureKind != 3) {
                error = "unknown picture kind";
                return false;
            }
            if (size != 4 || u16(ld1, at) != 0) {
                error = "picture command not by number";
                return false;
            }
            run.picture = int(u16(ld1, at + 2));
            at += std::size_t(size);
            // The record's stated length includes one for each hotspot, though the strings hold
            // nothing for them; `readParagraph` needs the sum for its check.
            hotspots += run.pictureHotspots;
            para.runs.push_back(run);
            break;
        }
        // Ends a link and clears what belongs to it. The font stays.
        case 0x89: link = 0; hash = 0; window = -1; file.clear(); fileWindow.clear(); break;
        case 0xE2: case 0xE3: link = int(command); hash = std::int32_t(u32(ld1, at)); at += 4; break;
        // A size word, a kind byte, a 4-byte hash, then the rest. The size counts from the kind
        // byte, so the rest has size - 5 bytes. Kind 1 has one byte for the window number, hence
        // 6; kind 4 with a file name of 5 letters has 5 + 5 + 1 = 11; kind 6 has two NUL-ended
        // strings, the window's name before the file's.
        case 0xEA: case 0xEB: {
            const std::size_t size = u16(ld1, at), kind = u8(ld1, at + 2);
            const std::string rest(ld1.substr(at + 7, size - 5));
            link = int(command);
            hash = std::int32_t(u32(ld1, at + 3));
            if (kind == 1 && size == 6 && command == 0xEB) {
                window = int(u8(ld1, at + 7));
            } else if (kind == 4 && size == 5 + stringz(rest, 0).size() + 1) {
                file = stringz(rest, 0);
            } else if (kind == 6 && command == 0xEB) {
                fileWindow = stringz(rest, 0);
                file = stringz(rest, fileWindow.size() + 1);
                if (size != 5 + fileWindow.size() + file.size() + 2) {
                    error = "a jump into another file's window of the wrong size";
                    return false;
                }
            } else {
                error = "a jump into a window or file of an unknown form";
                return false;
            }
            // The size word does not count itself, hence the 2.
            at += 2 + size;
            break;
        }
        case 0xFF: return true;
        default: error = "unknown command " + std::to_string(command); return false;
        }
    }
}

// A text record (0x20) or a table row (0x23).
bool readParagraph(unsigned type, std::string_view ld1, std::string_view ld2, HlpParagraph& para, bool& ended,
                   std::string& error)
{
    // Both cursors run through the whole record. In a table row the cells share them, as the
    // strings of one cell follow directly on those of the cell before.
    std::size_t at = 0, text = 0;
    // Skipped for its varying length; the text length comes after it.
    cslong(ld1, at);
    const unsigned length = cushort(ld1, at);
    unsigned hotspots = 0;
    if (type == 0x23) {
        para.tableRow = true;
        const unsigned columns = u8(ld1, at++);
        para.tableKind = u8(ld1, at++);
        // Row kinds 0 and 2 have one more word before the columns.
        if (para.tableKind == 0 || para.tableKind == 2)
            at += 2;
        for (unsigned c = 0; c < columns; ++c, at += 4)
            para.columns.push_back({std::int16_t(u16(ld1, at)), std::int16_t(u16(ld1, at + 2))});
        // Each cell starts with its column number and three more bytes, then has paragraph info
        // and commands like a text record. A column of -1 ends the row.
        for (;;) {
            const int column = std::int16_t(u16(ld1, at));
            at += 2;
            if (column == -1)
                break;
            if (column < 0 || unsigned(column) >= columns || at + 3 > ld1.size()) {
                error = "table cell outside its columns";
                return false;
            }
            at += 3;
            HlpParagraph cell;
            cell.column = column;
            readParagraphInfo(ld1, at, cell);
            if (!readCommands(ld1, at, ld2, text, true, cell, hotspots, ended, error))
                return false;
            para.cells.push_back(std::move(cell));
        }
        ended = true; // a row never goes on in the next record
    } else {
        readParagraphInfo(ld1, at, para);
        if (!readCommands(ld1, at, ld2, text, false, para, hotspots, ended, error))
            return false;
    }
    // Both parts must be used up exactly. A command read with the wrong length leaves one of the
    // cursors off its end.
    if (text != ld2.size() || at != ld1.size()) {
        error = "bytes after the end of a text record";
        return false;
    }
    // For example, 12 bytes of strings and a picture with 2 hotspots need a stated length of 14.
    if (length != ld2.size() + hotspots) {
        error = "text length differs from LinkData2 and the pictures' hotspots";
        return false;
    }
    return true;
}

// The unsigned counterpart of `cslong`: 90 01 gives 200 from two bytes, and a set low bit means
// four bytes.
unsigned culong(std::string_view s, std::size_t& at)
{
    if (u8(s, at) & 1) {
        const std::uint32_t v = u32(s, at);
        at += 4;
        return v >> 1;
    }
    const unsigned v = u16(s, at);
    at += 2;
    return v >> 1;
}

// A byte with the high bit set is followed by that many literal bytes, its low seven bits being
// the count; otherwise the next byte is repeated. 03 41 82 42 43 gives "AAABC".
std::string unpackRle(std::string_view data)
{
    std::string out;
    for (std::size_t i = 0; i < data.size();) {
        const unsigned n = u8(data, i++);
        if (n & 0x80) {
            out += data.substr(i, n & 0x7F);
            i += n & 0x7F;
        } else {
            out.append(n, i < data.size() ? data[i] : '\0');
            ++i;
        }
    }
    return out;
}

bool readPicture(std::string_view file, HlpPicture& picture, std::string& error)
{
    if (u16(file, 2) == 0 || file.size() < 8) {
        error = "picture file without pictures";
        return false;
    }
    const std::uint32_t start = u32(file, 4);
    // A start past the end leaves an empty view, whose type reads as 0 and is refused below.
    const std::string_view p = file.substr(std::min<std::size_t>(start, file.size()));
    std::size_t at = 0;
    picture.type = u8(p, at++);
    picture.packing = u8(p, at++);
    std::uint32_t size = 0, packedSize = 0, hotspotSize = 0;
    if (picture.type == 5 || picture.type == 6) {
        picture.xDpi = culong(p, at);
        picture.yDpi = culong(p, at);
        picture.planes = cushort(p, at);
        picture.bits = cushort(p, at);
        picture.width = culong(p, at);
        picture.height = culong(p, at);
        picture.colours = culong(p, at);
        picture.important = culong(p, at);
        packedSize = culong(p, at);
        hotspotSize = culong(p, at);
        // Rows are rounded up to whole 4-byte units: a width of 10 at 4 bits is 40 bits, so 8
        // bytes a row, and 5 rows need 40 bytes. A metafile states its unpacked size instead.
        size = (picture.width * picture.bits + 31) / 32 * 4 * picture.height;
    } else if (picture.type == 8) {
        picture.mappingMode = cushort(p, at);
        picture.width = u16(p, at);
        picture.height = u16(p, at + 2);
        at += 4;
        size = culong(p, at);
        packedSize = culong(p, at);
        hotspotSize = culong(p, at);
    } else {
        error = "unknown picture type";
        return false;
    }
    // Both positions count from the picture's start, not from that of the file.
    const std::uint32_t dataAt = u32(p, at), hotspotAt = u32(p, at + 4);
    at += 8;
    if (picture.type == 6) {
        // With no colour count, a picture of up to 8 bits has a full palette: 4 bits give 16
        // colours, 64 bytes. Above 8 bits there is then no palette.
        const unsigned colours = picture.colours ? picture.colours : picture.bits <= 8 ? 1u << picture.bits : 0;
        picture.palette = std::string(p.substr(at, colours * 4));
        if (at + colours * 4 > dataAt) {
            error = "palette runs into the pixels";
            return false;
        }
    }
    if (std::size_t(dataAt) + packedSize > p.size()) {
        error = "picture data past the file's end";
        return false;
    }
    const std::string_view data = p.substr(dataAt, packedSize);
    switch (picture.packing) {
    case 0: picture.pixels = std::string(data); break;
    case 1: picture.pixels = unpackRle(data); break;
    case 2: picture.pixels = lz77Decompress(data); break;
    // Run-length coding lies under the LZ77 layer, so LZ77 has to be undone first.
    case 3: picture.pixels = unpackRle(lz77Decompress(data)); break;
    default: error = "unknown picture packing"; return false;
    }
    if (picture.pixels.size() != size) {
        error = "picture data unpacks to the wrong size";
        return false;
    }
    if (hotspotSize) {
        const std::string_view h = p.substr(std::min<std::size_t>(hotspotAt, p.size()), hotspotSize);
        const unsigned count = u16(h, 1);
        // The strings come after a 7-byte header, 15 bytes for each hotspot and a block of extra
        // data whose size is at 3: 2 hotspots without extra data put them at 37. Each hotspot has
        // two strings, its name and its target.
        std::size_t s = 7 + 15 * std::size_t(count) + u32(h, 3);
        for (unsigned i = 0; i < count && s < h.size(); ++i) {
            s += stringz(h, s).size() + 1; // its name
            picture.hotspotTargets.push_back(stringz(h, s));
            s += picture.hotspotTargets.back().size() + 1;
        }
        // The loop stops early at the end of the data, which leaves fewer targets than the count
        // says.
        if (picture.hotspotTargets.size() != count) {
            error = "hotspots run past their data";
            return false;
        }
    }
    return true;
}

} // namespace

// Gives nothing, with `error` set, when a check fails. The order of the steps matters: flags must
// be known before topics are unpacked, and pictures read before the topics' picture numbers are
// checked.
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
    // Copies one internal file. Its 9-byte header is part of the reserved size: 100 bytes used
    // need 109 reserved. A position outside the bytes reads as 0 and 0, which fails this test too.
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
        // Strictly ascending, so a name that comes twice is refused as well.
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
    // Records follow one another from 12 on, each with a type word, a size word and its data.
    // Types not handled below are stepped over by their size.
    for (std::size_t at = 12; at + 4 <= system.size();) {
        const unsigned type = u16(system, at), size = u16(system, at + 2);
        const std::string data = system.substr(at + 4, size);
        if (type == 1)
            file.title = stringz(data, 0);
        else if (type == 3 && size == 4)
            file.contents = u32(data, 0);
        else if (type == 4) {
            file.config = stringz(data, 0);
            file.startMacros.push_back(file.config);
        } else if (type == 2)
            file.copyright = stringz(data, 0);
        else if (type == 6) {
            if (size != 90) {
                error = "a window record not of 90 bytes";
                return std::nullopt;
            }
            HlpWindow w;
            w.given = u16(data, 0);
            // The name has 9 bytes from 12 and the caption 51 from 21, so the numbers start at 72.
            // `stringz` cuts each text at its NUL within its own field.
            w.name = stringz(data.substr(12, 9), 0);
            w.caption = stringz(data.substr(21, 51), 0);
            w.x = u16(data, 72);
            w.y = u16(data, 74);
            w.width = u16(data, 76);
            w.height = u16(data, 78);
            w.state = u16(data, 80);
            w.colour = u32(data, 82);
            w.nonScrollColour = u32(data, 86);
            file.windows.push_back(w);
        } else if (type == 9)
            file.lcid = data;
        else if (type == 11)
            file.charset = data;
        at += 4 + size;
    }

    const std::string& font = file.files["|FONT"];
    const unsigned faces = u16(font, 0), descriptors = u16(font, 2), faceAt = u16(font, 4), descAt = u16(font, 6);
    // The size of one face name is not stored but follows from the two table positions: 3 faces
    // between 16 and 112 have 32 bytes each.
    const unsigned slot = faces ? (descAt - faceAt) / faces : 0;
    for (unsigned d = 0; d < descriptors; ++d) {
        const std::size_t at = descAt + d * 11;
        HlpFont f;
        f.attributes = std::uint8_t(u8(font, at));
        f.size = std::uint8_t(u8(font, at + 1));
        f.family = std::uint8_t(u8(font, at + 2));
        const unsigned face = u16(font, at + 3);
        // A descriptor whose face number is out of range stays in the list with an empty name, so
        // that the font numbers in runs still match.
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
        // Each 4096-byte block starts with a 12-byte header, which leaves 4084 bytes of data.
        const std::string_view data = std::string_view(topic).substr(at + 12, 4096 - 12);
        blocks.push_back(compressed ? lz77Decompress(data) : std::string(data));
    }
    file.blocks = blocks.size();
    std::uint32_t pos = 12;
    std::vector<std::size_t> characters(blocks.size(), 0);
    HlpTopic* current = nullptr;
    std::uint32_t scrollAt = 0;
    bool inScroll = false;
    bool continued = false;
    std::size_t rawOffset = 0;
    file.uncompressedBlocks = 1;
    std::uint32_t before = 0xFFFFFFFF; // the record read last: the one each record names as its previous
    for (std::size_t guard = 0; pos != 0xFFFFFFFF; ++guard) {
        // A record position less 12 holds the block number above its low 14 bits and the offset in
        // the unpacked block within them: 0x800C gives block 2, offset 0. The first record is
        // therefore at 12.
        const std::size_t block = (pos - 12) >> 14, offset = (pos - 12) & 0x3FFF;
        if (block >= blocks.size() || offset + 21 > blocks[block].size() || guard > 10000000) {
            error = "link outside the topic blocks";
            return std::nullopt;
        }
        const std::string_view data = std::string_view(blocks[block]).substr(offset);
        const std::uint32_t size = u32(data, 0), len2 = u32(data, 4), len1 = u32(data, 16);
        const unsigned type = u8(data, 20);
        // The record size covers its 21-byte header, which `len1` includes: with size 100 and
        // `len1` 60 the commands have 39 bytes and the strings 40.
        if (size > data.size() || len1 > size || size - len1 != len2) {
            error = "link crosses its block or has bad sizes";
            return std::nullopt;
        }
        // The first record must name 0xFFFFFFFF as its previous one. A chain that jumps back to an
        // earlier record is caught here, since that record names another one.
        if (u32(data, 8) != before) {
            error = "a link's previous link is not the one before it";
            return std::nullopt;
        }
        before = pos;
        const std::string_view ld1 = data.substr(21, len1 - 21), ld2 = data.substr(len1, len2);
        // Works out the layout without compression: a record that no longer fits the 4084 bytes
        // opens a new block. At 4000, one of 100 bytes does so.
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
            // Taken anew after each `push_back`, which may move the topics and leave an older
            // pointer dangling.
            current = &file.topics.back();
            const std::string header(ld2);
            current->title = header.substr(0, header.find('\0'));
            // Title and macros are parted by NULs: "T", "A" and "B" in a row give title T and
            // macros A and B. Without a NUL there are no macros; a NUL at the very end adds an
            // empty one.
            for (std::size_t from = header.find('\0'); from != std::string::npos;) {
                const std::size_t next = header.find('\0', from + 1);
                current->macros.push_back(header.substr(from + 1, next == std::string::npos ? next : next - from - 1));
                from = next;
            }
            // Block number times 0x8000 plus the characters of the text records begun in that
            // block so far: in block 2 after 300 characters it is 0x1012C.
            current->offset = std::uint32_t(block * 0x8000 + characters[block]);
            current->browseBack = u32(ld1, 4);
            current->browseFore = u32(ld1, 8);
            current->topicNum = u32(ld1, 12);
            scrollAt = u32(ld1, 20);
            // Without a heading the body starts at once. Otherwise records go to `heading` until
            // the one at `scrollAt`.
            inScroll = u32(ld1, 16) == 0xFFFFFFFF;
        } else if ((type == 0x20 || type == 0x23) && current) {
            if (pos == scrollAt)
                inScroll = true;
            HlpParagraph para;
            bool ended = false;
            if (!readParagraph(type, ld1, ld2, para, ended, error))
                return std::nullopt;
            std::vector<HlpParagraph>& region = inScroll ? current->body : current->heading;
            if (continued) {
                // A continuing record has to repeat the paragraph info of the one it goes on from.
                // Its runs are then added to that paragraph instead of making a new one.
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
            // The stated length is read a second time to count characters for later topic offsets.
            // It includes the pictures' hotspots and goes to the block the record starts in.
            std::size_t lengthAt = 0;
            cslong(ld1, lengthAt);
            characters[block] += cushort(ld1, lengthAt);
        } else {
            error = "unknown link type";
            return std::nullopt;
        }
        pos = u32(data, 12);
    }
    // The chain must end in a header with neither title nor body. It marks the end and is no
    // topic, so it is dropped.
    if (file.topics.empty() || !file.topics.back().title.empty() || !file.topics.back().body.empty()) {
        error = "no closing topic header";
        return std::nullopt;
    }
    file.topics.pop_back();

    for (const auto& [name, content] : file.files) {
        if (name.rfind("|bm", 0) != 0)
            continue;
        HlpPicture picture;
        if (!readPicture(content, picture, error)) {
            error = name + ": " + error;
            return std::nullopt;
        }
        // The number after "|bm" is the key, so |bm12 becomes picture 12, as picture commands name
        // it.
        file.pictures[std::stoi(name.substr(3))] = std::move(picture);
    }
    // Cells are checked apart from their row, as their runs are not among the row's own.
    const auto named = [&](const HlpParagraph& para) {
        for (const HlpRun& run : para.runs)
            if (run.picture >= 0 && !file.pictures.count(run.picture))
                return false;
        return true;
    };
    for (const HlpTopic& topic : file.topics)
        for (const auto* part : {&topic.heading, &topic.body})
            for (const HlpParagraph& para : *part) {
                bool ok = named(para);
                for (const HlpParagraph& cell : para.cells)
                    ok = ok && named(cell);
                if (!ok) {
                    error = "a picture command names no |bm file";
                    return std::nullopt;
                }
            }

    const auto context = readBtree(file.files["|CONTEXT"], contextEntry, error);
    if (!context)
        return std::nullopt;
    for (const std::string& e : context->entries) {
        file.context.push_back({std::int32_t(u32(e, 0)), u32(e, 4)});
        // `searchBtree32` compares keys as signed numbers and depends on this order. Equal hashes
        // are refused too.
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
    // K and A indexes have the same form and differ in the letter of their file names and the list
    // they fill. An index may be missing, but a tree without its data and map files is an error.
    for (const char letter : {'K', 'A'}) {
        const std::string name = std::string("|") + letter + "W";
        if (!file.files.count(name + "BTREE"))
            continue;
        if (!file.files.count(name + "DATA") || !file.files.count(name + "MAP")) {
            error = "keyword index without its data or map";
            return std::nullopt;
        }
        const auto keywords = readBtree(file.files[name + "BTREE"], keywordEntry, error);
        if (!keywords)
            return std::nullopt;
        const std::string& data = file.files[name + "DATA"];
        for (const std::string& e : keywords->entries) {
            const std::string word = stringz(e, 0);
            // For "cat" the count is at 4 and the position at 6. The position is a byte offset
            // into the data file, where that many 4-byte topic offsets follow one another.
            const unsigned count = u16(e, word.size() + 1);
            const std::uint32_t at = u32(e, word.size() + 3);
            std::vector<std::uint32_t> offsets;
            for (unsigned k = 0; k < count; ++k)
                offsets.push_back(u32(data, at + 4 * k));
            (letter == 'K' ? file.keywords : file.aKeywords).push_back({word, offsets});
        }
    }
    return file;
}

} // namespace kavrin::test
