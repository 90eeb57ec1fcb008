#pragma once
// Reads a written help file back for the tests: walks the directory and the B+ trees, decompresses |TOPIC
// and gives back what a viewer would show. Any fault in the structure is an error with its reason.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::test {

struct HlpRun {
    std::string text;     // "\n" for a line break, "\t" for a tab
    int font = -1;        // index into the |FONT descriptors
    int link = 0;         // 0, or 0xE3 jump, 0xE2 popup, 0xEB jump into a window or file, 0xEA popup from a file
    std::int32_t hash = 0;
    int window = -1;      // 0xEB's window number
    int picture = -1;           // a picture command's |bmN number (its text is empty)
    unsigned placement = 0;     // 0x86 in the line, 0x87 left, 0x88 right
    unsigned pictureKind = 0;   // 3, or 0x22 with hotspots
    unsigned pictureHotspots = 0;
    std::string file = {}, fileWindow = {}; // 0xEA/0xEB into another help file: its name and the window named there
};

struct HlpParagraph {
    unsigned bits = 0;
    std::map<unsigned, int> fields; // 0x10 left indent, ... as read
    std::uint8_t border = 0;
    std::vector<std::pair<unsigned, unsigned>> tabs; // position, kind
    std::vector<HlpRun> runs; // a paragraph ending inside a table cell is a run "\n\n"
    std::size_t records = 1; // text records it takes, the later ones going on without a paragraph end
    std::string text() const; // a table row: its cells' texts, each followed by " |"

    // A table row (record 0x23): its kind, columns (width, gap) and cells, each a paragraph of its own.
    bool tableRow = false;
    unsigned tableKind = 0;
    std::vector<std::pair<int, int>> columns;
    std::vector<HlpParagraph> cells;
    int column = -1; // a cell's column
};

// The first picture of a |bmN file, its pixels unpacked.
struct HlpPicture {
    unsigned type = 0, packing = 0; // 5 device bitmap, 6 device-independent, 8 metafile; 0 raw .. 3
    unsigned xDpi = 0, yDpi = 0, planes = 0, bits = 0, width = 0, height = 0, colours = 0, important = 0;
    unsigned mappingMode = 0; // a metafile's; its width and height are its extent
    std::string palette; // 4 bytes a colour: blue, green, red, 0
    std::string pixels;  // rows bottom up, each padded to 4 bytes; a metafile's records
    std::vector<std::string> hotspotTargets; // each hotspot's target context
};

struct HlpTopic {
    std::string title;
    std::vector<std::string> macros; // the entry macros after the title in its header
    std::uint32_t offset = 0; // its TOPICOFFSET, counted by the reader
    std::uint32_t browseBack = 0, browseFore = 0, topicNum = 0;
    std::vector<HlpParagraph> heading, body;
    std::string text() const; // the body's text, paragraphs joined with "\n\n"
};

struct HlpFont {
    std::uint8_t attributes = 0, size = 0, family = 0;
    std::string face;
    int red = 0, green = 0, blue = 0;
};

// A |SYSTEM record 6, its fields as read, whether given or not.
struct HlpWindow {
    unsigned given = 0; // 2 name, 4 caption, 8 x, 0x10 y, 0x20 width, 0x40 height, 0x80 state, 0x100 colour,
                        // 0x200 non-scrolling colour, 0x400 on top
    std::string name, caption;
    unsigned x = 0, y = 0, width = 0, height = 0, state = 0;
    std::uint32_t colour = 0, nonScrollColour = 0; // red in the low byte
};

struct HlpFile {
    std::map<std::string, std::string> files; // internal files by name
    std::string title;
    std::optional<std::uint32_t> contents;
    std::string config;
    std::vector<std::string> startMacros; // every |SYSTEM record 4, in order (`config` is the last)
    std::string copyright;
    unsigned flags = 0;
    std::vector<HlpFont> fonts;
    std::vector<HlpTopic> topics; // without the closing empty topic header
    std::vector<std::pair<std::int32_t, std::uint32_t>> context;
    std::vector<std::pair<std::uint32_t, std::string>> titles;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> map; // |CTXOMAP: number, topic address
    std::vector<std::pair<std::string, std::vector<std::uint32_t>>> keywords;
    std::vector<std::pair<std::string, std::vector<std::uint32_t>>> aKeywords; // |AWBTREE, |AWDATA
    std::vector<HlpWindow> windows;        // |SYSTEM records 6 in order
    std::optional<std::string> lcid;       // record 9's bytes
    std::optional<std::string> charset;    // record 11's bytes
    std::size_t blocks = 0;
    std::map<int, HlpPicture> pictures; // by N of |bmN
    std::size_t uncompressedBlocks = 0; // the same records laid out uncompressed, none crossing a block

    const HlpTopic* topicAt(std::uint32_t offset) const; // the viewer's rule: the last one at or before
    const HlpTopic* topicOfHash(std::int32_t hash) const;
};

std::string lz77Decompress(std::string_view data);

// The leaf entries of a B+ tree in order (first leaf, then the NextPage chain), each from its start to the
// page's end; `entrySize` tells each entry's size from its bytes.
struct BtreeRead {
    std::uint16_t pageSize = 0, levels = 0, pages = 0, root = 0;
    std::uint32_t total = 0;
    std::vector<std::string> entries;
};
std::optional<BtreeRead> readBtree(std::string_view file, std::size_t (*entrySize)(std::string_view), std::string& error);
// Walks the index pages from the root to the leaf where `key` (4-byte keys compared signed) would lie,
// and returns that leaf's entries.
std::vector<std::string> searchBtree32(std::string_view file, std::int32_t key, std::size_t (*entrySize)(std::string_view));

std::optional<HlpFile> readHlp(std::string_view bytes, std::string& error);

} // namespace kavrin::test
