#pragma once
// The help file (.hlp) in its own terms: topics with their regions, paragraphs of text in |FONT descriptors,
// hotspots, context strings, browse chains, keywords and |SYSTEM records, laid out as topic blocks and
// B+ trees in the container. It knows nothing of where the topics come from; hlp/FORMAT.md has the layouts.
//
// The calls come in the file's order: face names and fonts at any time; then each topic with its
// paragraphs; contexts, keywords and browse links once their topics have begun (the browse links may instead
// all come before the first topic, `browseLinksGiven`); `finish` last.
#include "hlp/hlp_pictures.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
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
    std::size_t margin = 32;   // what a compressed block leaves free for the pointers measured as guesses
    // Compressed, the records are measured into blocks in runs of about this many bytes, each run starting a
    // block, on threads of their own when there are three cores or more; 0: all in one run.
    std::size_t measureAhead = std::size_t(1) << 20;
};

// A keyword given for more topics than the index lists, and the first topic left out.
struct OverfullKeyword {
    char letter = 'K';
    std::string keyword;
    TopicNumber firstLeftOut = 0;
};

class BlockPool;

// Where the finished topic blocks wait while the rest of the file is made: in memory unless the caller gives
// a store of its own. |TOPIC is the help file's first internal file: a store that is the help file's own
// output puts block n at `firstFileData` + n * `topicBlockSize` as it comes, and has nothing to give back.
class BlockStore {
public:
    virtual ~BlockStore() = default;
    virtual void clear() = 0;
    // Block number `block` (4096 bytes); blocks come in any order, each once.
    virtual void put(std::size_t block, std::string_view bytes) = 0;
    // The blocks put since `clear`, in order, in pieces; called when the help file's bytes have reached them.
    virtual void readBack(const std::function<void(std::string_view)>& piece) = 0;
};

using ByteSink = std::function<void(std::string_view)>;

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
    // `macros`: the topic's entry macros, run when the viewer shows it; they follow the title in its header.
    TopicNumber beginTopic(std::string_view title, std::span<const std::string> macros = {});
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
    std::vector<OverfullKeyword> overfullKeywords();
    // The keywords given so far put in order once many have come since the last time, so that ordering the
    // index when the last is given costs little.
    void orderKeywords();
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

    // Every browse link has been given (none may follow): from here on the topic blocks are laid out on a
    // thread of their own while the topics come, compressed on worker threads and put in the store as soon
    // as their records and pointers are known, and their records let go. Without it the records are held
    // until `finish`, and browse links may come at any time.
    void browseLinksGiven();
    // The store of the finished topic blocks; the writer's own in memory unless set before the first topic.
    void setBlockStore(BlockStore& store);

    // A topic's texts made into records apart, by a writer of their own on another thread, and added to the
    // file's writer in topic order: the same records, each font number in them renumbered as it is added.
    // A recording writer makes no topics of its own; tables and pictures are not recorded.
    struct Recorded;
    // `file`: the writer the records are for, whose layout lets go of strings the records can reuse.
    void beginRecording(HelpFileWriter* file = nullptr);
    Recorded takeRecorded(); // the records since `beginRecording` or the last take
    // The topic header, made where the records are: taken by `beginTopic(Recorded&)`.
    void recordTopicHeader(std::string_view title);
    TopicNumber beginTopic(Recorded& recorded);
    void recycle(Recorded& used); // records taken and added: their room is made the next ones' own
    // Records [from, to) of `recorded` into the open region of the open topic, font number n given as fonts[n].
    void addRecorded(Recorded& recorded, std::size_t from, std::size_t to, std::span<const FontNumber> fonts);

    // Every topic is given: the layout takes the last records now, while the rest of the file is made. Called
    // by finish() when not before.
    void endTopics();
    // The file's bytes; nothing when it does not fit. Ends the writer. The topic blocks are compressed unless
    // that would make the file larger.
    std::optional<std::string> finish();
    // The same written in pieces. `Again`: the blocks already let go turned out to need another layout (the
    // file compresses to more blocks than it takes uncompressed, or a block ran over): a new writer given the
    // same calls with `secondPass()` as its header writes the file.
    enum class Finished { Written, TooBig, Again };
    Finished finish(const ByteSink& write);
    SystemHeader secondPass() const;

    HelpFileWriter(const HelpFileWriter&) = delete;
    HelpFileWriter& operator=(const HelpFileWriter&) = delete;
    ~HelpFileWriter();

private:
    struct Link {
        std::uint8_t type = 0;
        std::uint32_t ld1Size = 0; // `bytes` holds its LD1, then its LD2: one string a record
        std::string bytes;
        std::size_t length = 0; // what it adds to the topic offset count: LD2 bytes and pictures' hotspots
        std::size_t topic = SIZE_MAX; // the topic whose header it is
        // Its place in the uncompressed layout (the guesses) and in the one written.
        std::uint32_t rawPos = 0, pos = 0, address = 0;

        std::size_t size() const { return 21 + bytes.size(); }
        std::string_view ld1() const { return std::string_view(bytes).substr(0, ld1Size); }
        std::string_view ld2() const { return std::string_view(bytes).substr(ld1Size); }
    };
    static constexpr std::size_t noLink = SIZE_MAX;
    struct TopicPlace {
        std::size_t header = 0, nonScrolling = noLink, scrolling = noLink; // link numbers
        std::uint32_t textBytes = 0;                  // of its records after the header
        std::uint32_t rawAddress = 0, address = 0;    // its topic offset uncompressed and as written
    };

    void push(Link link);
    static Link topicHeader(std::string_view title, std::span<const std::string> macros);
    TopicNumber openTopic(Link head);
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
    std::uint32_t topicOffset(TopicNumber topic) const { return laidTopics_[topic].address; }
    std::size_t received() const { return heldFrom_ + held_.size(); }
    const Link& held(std::size_t k) const { return held_[k - heldFrom_]; }
    Link& held(std::size_t k) { return held_[k - heldFrom_]; }
    std::size_t nextHeader(TopicNumber topic) const;
    TopicNumber browseOf(const std::vector<TopicNumber>& links, TopicNumber topic) const
    {
        return topic < links.size() ? links[topic] : noLink;
    }
    // Where the fields of browse targets not laid out yet lie in a block's data.
    using Patches = std::vector<std::pair<std::size_t, TopicNumber>>;
    struct Closed { // a block laid out, its records still held
        std::size_t first = 0, end = 0, block = 0;
        std::string head;          // the block's header
        std::uint32_t before = 0;  // the place of the record before its first
        std::string parse;         // compressed: how its measured bytes were encoded
        std::string data;          // compressed: those bytes
    };
    struct Parked { // a block's data, waiting for its browse targets to be laid out
        std::size_t block = 0;
        std::string head, data, parse;
        Patches patches;
    };
    void putHeaderFields(std::string& out, const Link& link, bool guessed, Patches* patches) const;
    void putRecord(std::string& out, std::size_t k, std::uint32_t prev, std::uint32_t next, bool guessed,
                   Patches* patches) const;
    static void putLinkHead(std::string& out, const Link& link, std::uint32_t prev, std::uint32_t next);
    // Runs of records measured into blocks ahead of the layout (`SystemHeader::measureAhead`).
    struct Ahead;
    static void measure(Ahead& run);
    void measureAhead(bool finishing);
    void startRun();
    void takeRuns(bool finishing);
    void startLayout(bool compressed, std::size_t margin, bool writing);
    bool canPlace(std::size_t k) const;
    bool laidOut(TopicNumber topic) const;
    void place(std::size_t k);
    void openBlock();
    void placeHere(std::size_t k);
    void closeBlock(std::size_t end, std::string parse = {}, std::string data = {});
    bool nextHeadersKnown(const Closed& block) const;
    void renderBlock(Closed& block);
    void sendParked();
    void sendBlock(Parked& block);
    void storeBlock(std::size_t block, std::string data);
    void advance(bool finishing);
    struct Batch {
        std::vector<Link> links;
        std::vector<std::pair<TopicNumber, TopicPlace>> topics;
        bool last = false;
        std::size_t end = SIZE_MAX;
    };
    void handOff(bool last);
    void receive(Batch batch);
    void layOut();
    void takeCompressed(bool waitAll);
    std::string fontFile() const;
    std::string systemFile() const;
    std::string contextFile() const;
    std::string titleFile() const;
    std::string mapFile() const;
    bool topicsEnded() const { return endLink_ != noLink; } // the closing topic header is written

    SystemHeader system_;
    TopicNumber contents_ = 0;
    std::vector<std::string> faces_;
    std::vector<FontDescriptor> fonts_;
    std::vector<std::string> startMacros_;

    // The writer's side: the records and topics as they come, until handed to the layout.
    std::vector<Link> outbox_;
    std::size_t outgoing_ = 0, sentTopics_ = 0, linkCount_ = 0, endLink_ = noLink;
    // The layout's side (its own thread when streaming): the records from number heldFrom_ on, the topics as
    // handed over, the closing header's number once known.
    std::deque<Link> held_;
    // The runs measured ahead, in order (they read records of `held_`: declared after it, they end before it
    // goes); records from aheadFrom_ on are in none yet, those up to placeable_ are measurable and counted in
    // aheadBytes_.
    std::deque<std::unique_ptr<Ahead>> ahead_;
    std::size_t aheadFrom_ = 0, placeable_ = 0, aheadBytes_ = 0;
    bool runEnded_ = false; // a run has been measured since the layout last looked (under inboxMutex_)
    // The strings of records let go, handed back from the layout thread for the next records to fill, so that
    // neither thread allocates or frees them one by one (nor one frees what the other allocated).
    std::mutex spareMutex_;
    std::vector<std::string> spare_, mySpare_;
    HelpFileWriter* spareFrom_ = nullptr; // a recording writer's file, whose spare strings it takes
    std::atomic<bool> spareWaiting_ = false; // spare_ holds strings: the writer need not take the lock else
    std::string spareString();
    std::size_t heldFrom_ = 0, laidEnd_ = noLink;
    std::vector<TopicPlace> laidTopics_;
    std::thread layoutThread_;
    std::mutex inboxMutex_;
    std::condition_variable inboxWake_, inboxRoom_;
    std::deque<Batch> inbox_;
    std::exception_ptr layoutError_;
    std::atomic<bool> abandoned_ = false;
    std::vector<TopicPlace> pendingTopics_; // from topic sentTopics_ on, the last still being written
    std::size_t topicCount_ = 0;
    std::vector<TopicNumber> browseBack_, browseFore_; // by topic; given before the topics when streaming
    std::string titles_;         // each topic's stored title, NUL-ended, for |TTLBTREE
    std::size_t rawBlocks_ = 1, rawOffset_ = 0, rawCharacters_ = 0; // the uncompressed layout so far
    bool compressed_ = false, streaming_ = false, overran_ = false;

    // The layout being written: links placed so far, the open block, the blocks placed but not yet written.
    std::size_t placed_ = 0, block_ = 0, offset_ = 0, characters_ = 0, budget_ = 0, blockFirst_ = 0;
    bool writing_ = false;
    std::deque<std::pair<std::size_t, std::string>> heads_; // number and header of each block being compressed
    std::deque<Closed> closed_;
    std::multimap<TopicNumber, Parked> parked_; // by the last topic each browses to
    std::uint32_t lastLink_ = 0xFFFFFFFFu, lastHeader_ = 0;  // for the next written block's header
    std::unique_ptr<BlockPool> pool_;
    std::unique_ptr<BlockStore> ownStore_;
    BlockStore* store_ = nullptr;

    bool recording_ = false;
    Link recordedHead_;
    std::vector<std::size_t> fontAt_; // recording: where font numbers lie in the open record's commands
    std::vector<std::pair<std::size_t, std::size_t>> recordedFonts_; // record, offset in its LD1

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
    // One letter's keywords, each numbered as first given, their upper-cased keys and first spellings side by
    // side in one text, found again by an open hash table of their numbers; the topics kept as one list of
    // uses, gathered by keyword only when the index is written.
    struct KeywordIndex {
        struct Keyword {
            std::size_t keyAt = 0, spellingAt = 0, size = 0; // in `text`; a key and its spelling are as long
            std::size_t count = 0;                           // topics given, each once
            TopicNumber last = SIZE_MAX, firstLeftOut = SIZE_MAX;
        };
        std::string text;
        std::vector<Keyword> keywords;
        std::vector<std::uint32_t> probes; // keyword number + 1, 0 free
        std::vector<std::pair<std::uint32_t, std::uint32_t>> uses; // keyword number, topic
        std::vector<std::size_t> order; // the keyword numbers in the index's order, of those given when asked

        std::string_view key(const Keyword& k) const { return std::string_view(text).substr(k.keyAt, k.size); }
        std::string_view spelling(const Keyword& k) const
        {
            return std::string_view(text).substr(k.spellingAt, k.size);
        }
        std::size_t find(std::string_view key, std::string_view spelling);
        const std::vector<std::size_t>& sorted();
    };
    std::map<char, KeywordIndex> keywords_;
    struct KeywordFiles {
        char letter = 'K';
        std::string tree, map;
        std::vector<std::uint32_t> topics; // |KWDATA's, in its order
    };
    std::vector<KeywordFiles> keywordFiles();
    std::string keyBuffer_, spellingBuffer_;
    std::vector<std::pair<std::uint32_t, TopicNumber>> mapNumbers_;
};

struct HelpFileWriter::Recorded {
    Link head; // the topic's header, once recorded
    std::vector<Link> links;
    std::vector<std::pair<std::size_t, std::size_t>> fonts; // link, offset in its LD1 of a font number
    std::size_t scrolling = 0;                              // the scrolling region's first link
};

} // namespace kavrin::hlp
