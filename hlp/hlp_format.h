#pragma once
// The help file (.hlp) in its own terms: topics with their regions, paragraphs of text in |FONT descriptors,
// hotspots, context strings, browse chains, keywords and |SYSTEM records, laid out as topic blocks and
// B+ trees in the container. It knows nothing of where the topics come from; hlp/FORMAT.md has the layouts.
//
// The calls come in the file's order: face names and fonts at any time; then each topic with its
// paragraphs; contexts, keywords and browse links once their topics have begun; `finish` last.
#include "hlp/hlp_pictures.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin::hlp {

// Limits of the layout: a record never crosses a topic block; a block's data, decompressed, stays within the
// 14 bits of a record's place, and compressed within the block.
inline constexpr std::size_t topicBlockSize = 4096;
inline constexpr std::size_t blockDataSize = topicBlockSize - 12; // after the block's header
inline constexpr std::size_t blockDataLimit = 0x4000 - 12;        // decompressed
inline constexpr std::size_t recordTextBudget = 3000;
inline constexpr std::size_t maxTopicBlocks = 0x20000; // topic offsets count blocks in 15 bits of 32
inline constexpr std::size_t maxTitleLength = 255;     // topic titles, the file's title, keywords
inline constexpr std::size_t maxKeywordTopics = 0xFFFF;
inline constexpr std::size_t maxTabStops = 32;
inline constexpr std::size_t maxTableColumns = 64;
inline constexpr std::size_t maxPictures = 0x7FFF; // the picture commands number them in a signed 16 bits
inline constexpr std::size_t maxMapNumbers = 0xFFFF; // |CTXOMAP counts them in 16 bits

using TopicNumber = std::size_t; // 0, 1, 2, ... in the order the topics begin
using FontNumber = std::uint16_t;
using PictureNumber = std::size_t; // N of its |bmN file

struct Colour {
    std::uint8_t red = 0, green = 0, blue = 0;
};

// One |FONT descriptor.
struct FontDescriptor {
    std::uint8_t attributes = 0; // 1 bold, 2 italic, 4 underline, 8 strikeout, 0x10 double underline, 0x20 small caps
    std::uint8_t halfPoints = 20;
    std::uint8_t family = 0;     // 0 any, 1 modern, 2 roman, 3 swiss, 4 script, 5 decorative
    std::uint16_t face = 0;      // index of its face name
    Colour colour;
};

struct TabStop {
    unsigned position = 0; // the record's units, 0..0x3FFF
    unsigned kind = 0;     // 0 left, 1 right, 2 centre
};

// The paragraph info of a text record; lengths in the record's units (half-points, as this writer reads
// them), kept within -16000..16000.
struct ParagraphFormat {
    enum Align { Left, Centre, Right } align = Left;
    int spaceBefore = 0, spaceAfter = 0, leftIndent = 0, rightIndent = 0, firstIndent = 0;
    std::uint8_t border = 0; // 1 box, 2 top, 4 left, 8 bottom, 0x10 right
    std::vector<TabStop> tabs; // the first `maxTabStops` are kept
    // Still to come: line spacing (bit 0x0008), keep-with-next (0x1000), border width and double lines.
};

// A table column in the record's units: the cell's width and the gap between it and the next cell. A cell's
// right edge is the sum of the widths and gaps up to it.
struct TableColumn {
    int width = 0, gap = 0; // each kept within 0..16000
};

// Where a picture stands: in the line like a character (0x86), or at the left (0x87) or right (0x88) margin
// with the text flowing beside it.
enum class PictureAlign { Character, Left, Right };

struct PictureAdded {
    std::optional<PictureNumber> number; // nothing when the file is refused
    PictureProblem problem = PictureProblem::None;
};

struct HotspotTarget {
    enum Kind { Jump, Popup } kind = Jump; // green with a solid or a dotted underline
    std::string context;                   // the target topic's context string
    int window = -1; // a jump's: the number of the secondary window (|SYSTEM record 6) it opens; -1 none
    std::string file = {};       // another help file that holds the topic; empty: this one
    std::string fileWindow = {}; // with `file`, a jump's: the window of that file it opens, by name; empty: none
    // Still to come: macro hotspots (0xC8/0xCC).
};

inline constexpr std::size_t maxWindowName = 8;     // |SYSTEM record 6 holds 9 bytes, the NUL included
inline constexpr std::size_t maxWindowCaption = 50; // and 51
inline constexpr std::size_t maxWindows = 255;      // a jump names its window in one byte

// A |SYSTEM record 6: the main window ("main") or a secondary one, each field only when given.
struct WindowRecord {
    std::string name;
    std::optional<std::string> caption; // code-page bytes
    std::optional<int> x, y, width, height; // the viewer's units, 0..1023 across the screen
    std::optional<unsigned> state;          // 1 maximized
    std::optional<Colour> colour, nonScrollColour;
    bool onTop = false;
};

struct SystemHeader {
    std::string title;         // the viewer's caption, code-page bytes
    std::uint32_t genDate = 0; // seconds since 1970
    std::string copyright = {}; // record 2 when not empty, code-page bytes
    bool compress = true;      // false: the topic blocks stay uncompressed
    std::vector<WindowRecord> windows = {}; // record 6 each, numbered in this order (at most `maxWindows`)
    std::optional<std::uint16_t> lcid = {};   // record 9
    std::optional<std::uint8_t> charset = {}; // record 11: the Windows charset of the texts' code page
};

// A keyword given for more topics than the index lists, and the first topic left out.
struct OverfullKeyword {
    char letter = 'K';
    std::string keyword;
    TopicNumber firstLeftOut = 0;
};

class HelpFileWriter {
public:
    explicit HelpFileWriter(SystemHeader system);

    // |FONT: face names in their order (none at all: "Arial"), descriptors numbered in the order added.
    void addFaceName(std::string_view face);
    FontNumber addFont(const FontDescriptor& font);
    std::size_t fontCount() const { return fonts_.size(); }

    // A topic header record; the topic's records follow it. Its region is the scrolling one unless
    // `beginNonScrolling` comes first. A scrolling region left empty gets one empty paragraph, so that every
    // topic has an address of its own.
    TopicNumber beginTopic(std::string_view title);
    // An entry macro of the open topic, run when the viewer shows it: after the title in its header.
    void addTopicMacro(std::string_view macro);
    void beginNonScrolling();
    void beginScrolling();

    // A paragraph: one text record, or several when it is longer than a record holds; each repeats the
    // paragraph info and reopens the hotspot and font it broke in, and only the last ends the paragraph.
    void beginParagraph(const ParagraphFormat& format);
    void addText(FontNumber font, std::string_view text); // NUL bytes are left out
    void addLineBreak();
    void addTab();
    void beginHotspot(const HotspotTarget& hotspot); // ends an open one first
    void endHotspot();
    void endParagraph(); // ends an open hotspot
    // Still to come: several paragraphs in one record (0x82 reusing the paragraph info).

    // Pictures (hlp_pictures.cpp): a .bmp, .shg or .mrb file's bytes become a |bmN file, or are refused with
    // the reason; `addPicture` shows one in the open paragraph or cell, its hotspots counted as characters.
    PictureAdded addPictureFile(std::string_view bytes);
    PictureAdded addPicture(PictureRead read); // one read already (an embedded picture's data)
    void addPicture(PictureNumber picture, PictureAlign align);
    std::size_t pictureCount() const { return pictures_.size(); }

    // Tables (hlp_tables.cpp): one 0x23 record a row. `beginTable` ends an open paragraph; cells come in
    // column order, each with its own paragraph info, and hold text, fonts, hotspots, line breaks, tabs and
    // pictures as a paragraph does; `newParagraphInCell` starts another paragraph in the cell. A cell past
    // the last column begins the next row; a row ends with empty cells for the columns it did not reach; a
    // row longer than a record holds goes on in a further row, in the same column. Any paragraph, region or
    // topic that begins ends the table. Columns past `maxTableColumns` are left out.
    void beginTable(std::vector<TableColumn> columns);
    void beginCell(const ParagraphFormat& format);
    void newParagraphInCell();
    void endCell();
    void endRow();
    void endTable();

    // The browse chain: `to` follows `from`.
    void linkBrowse(TopicNumber from, TopicNumber to);
    // |CONTEXT: a context string of a topic; of two with one hash only the first is kept.
    void addContext(std::string_view context, TopicNumber topic);
    // A keyword index (K the one the viewer's index shows, A the ALink one, any other letter its own): each
    // keyword once, however its letters are cased (Windows-1252 upper case), in the spelling first given,
    // with its topics in order (at most `maxKeywordTopics`).
    void addKeyword(std::string_view keyword, TopicNumber topic, char letter = 'K');
    std::vector<OverfullKeyword> overfullKeywords() const;
    // |SYSTEM record 4: a macro run when the file opens.
    void addStartMacro(std::string_view macro);
    // |CTXOMAP: the number an application asks for the topic by (HELP_CONTEXT); of one number given twice the
    // first is kept.
    void addMapNumber(std::uint32_t number, TopicNumber topic);
    // |SYSTEM record 3: the topic the viewer opens with; the first unless set.
    void setContentsTopic(TopicNumber topic) { contents_ = topic; }
    // Still to come: |Phrases.

    // False when the topics so far need more blocks than topic offsets can count.
    bool fitsOneFile() const;
    // The file's bytes; nothing when it does not fit. Ends the writer. The topic blocks are compressed unless
    // that would make the file larger.
    std::optional<std::string> finish();

    HelpFileWriter(const HelpFileWriter&) = delete;
    HelpFileWriter& operator=(const HelpFileWriter&) = delete;

private:
    struct Link {
        std::uint8_t type = 0;
        std::string ld1, ld2;
        std::size_t block = 0, offset = 0; // where it lies in the decompressed blocks
        std::size_t characters = 0;        // the topic offset count at its start within its block
        std::size_t length = 0;            // what it adds to that count: LD2 bytes and pictures' hotspots

        std::size_t size() const { return 21 + ld1.size() + ld2.size(); }
        std::uint32_t pos() const { return std::uint32_t(block * 0x4000 + 12 + offset); }
        std::uint32_t topicOffset() const { return std::uint32_t(block * 0x8000 + characters); }
    };
    static constexpr std::size_t noLink = SIZE_MAX;
    struct TopicPlace {
        std::size_t header = 0, nonScrolling = noLink, scrolling = noLink; // link numbers
        TopicNumber browseBack = noLink, browseFore = noLink;
    };

    void push(Link link);
    void endTopic();
    void room(std::size_t bytes);
    void command(std::string_view bytes);
    void openHotspot(const HotspotTarget& hotspot);
    std::string hotspotCommand(const HotspotTarget& hotspot) const;
    std::size_t pending() const;
    void splitRow();
    void openCell(std::size_t column, const ParagraphFormat& format);
    void closeCell();
    void emitRow();
    void breakRecord();
    void endRecord(bool endsParagraph);
    std::uint32_t topicOffset(TopicNumber topic) const { return links_[topics_[topic].header].topicOffset(); }
    std::size_t placeUncompressed();
    std::size_t placeCompressed(std::size_t budget);
    void place(std::size_t k, std::size_t block, std::size_t offset, std::size_t characters);
    void setTopicPointers();
    void putRecord(std::string& out, std::size_t k, std::uint32_t next) const;
    std::string topicFile();
    std::string fontFile() const;
    std::string systemFile() const;
    std::string contextFile() const;
    std::string titleFile() const;
    std::string mapFile() const;

    SystemHeader system_;
    TopicNumber contents_ = 0;
    std::vector<std::string> faces_;
    std::vector<FontDescriptor> fonts_;
    std::vector<std::string> startMacros_;

    std::vector<Link> links_;
    std::vector<TopicPlace> topics_;
    std::size_t rawBlocks_ = 1, rawOffset_ = 0; // the uncompressed layout so far, the most the file takes
    bool compressed_ = false;

    // The open paragraph: its info, its commands, the strings before them and the string still open.
    bool inParagraph_ = false;
    std::string info_, commands_, ld2_, string_;
    int font_ = -1;
    std::optional<HotspotTarget> hotspot_;
    std::size_t hotspots_ = 0; // of the pictures in the open record

    struct OpenTable {
        std::vector<TableColumn> columns;
        std::string head;                 // column count, kind and columns, as each row repeats them
        std::string cells;                // the open row's finished cells
        std::size_t next = 0;             // the column the next cell takes
        std::optional<std::size_t> cell;  // the open cell's column
        ParagraphFormat format;           // the open cell's, for a row that goes on
    };
    std::optional<OpenTable> table_;
    std::vector<HelpPicture> pictures_;
    std::uint64_t pictureBytes_ = 0;

    std::vector<std::pair<std::int32_t, TopicNumber>> contexts_;
    struct Keyword {
        std::string spelling;
        std::vector<TopicNumber> topics;
    };
    std::map<char, std::map<std::string, Keyword>> keywords_; // by letter, then by the upper-cased keyword
    std::vector<std::pair<std::uint32_t, TopicNumber>> mapNumbers_;
};

} // namespace kavrin::hlp
