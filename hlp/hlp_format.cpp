#include "hlp/hlp_format.h"

#include "hlp/btree.h"
#include "hlp/hlp_bytes.h"
#include "hlp/hlp_container.h"
#include "hlp/hlp_records.h"
#include "hlp/lz77.h"
#include "topics/context_hash.h"

#include <algorithm>
#include <optional>

namespace kavrin::hlp {

namespace {

constexpr std::uint8_t linkTopicHeader = 2;
constexpr std::uint8_t linkText = 0x20;
constexpr std::size_t topicHeaderSize = 28;

// A title or keyword as the file holds it: no NUL inside, at most `maxTitleLength` bytes.
std::string stored(std::string_view text)
{
    std::string out(text.substr(0, maxTitleLength));
    std::erase(out, '\0');
    return out;
}

// Windows-1252 upper case: a-z, the accented letters E0..FE but the division sign, and the four letters
// whose capitals lie elsewhere.
std::string upperCased(std::string_view text)
{
    std::string out(text);
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
            c = char(u - 0x20);
        else if (u == 0x9A || u == 0x9C || u == 0x9E)
            c = char(u - 0x10);
        else if (u == 0xFF)
            c = char(0x9F);
    }
    return out;
}

// A compressed block takes what compresses to its size less a margin for the record pointers, which are
// known only once every block is laid out. Should a block still run over, all are laid out again with twice
// the margin; at the block's whole size each block holds one record, which always fits.
constexpr std::size_t pointerMargin = 32;

std::string paragraphInfo(const ParagraphFormat& format)
{
    unsigned bits = 0;
    std::string fields;
    auto field = [&](unsigned bit, int value) {
        if (value != 0) {
            bits |= bit;
            putCsshort(fields, std::clamp(value, -16000, 16000));
        }
    };
    field(0x0002, format.spaceBefore);
    field(0x0004, format.spaceAfter);
    field(0x0010, format.leftIndent);
    field(0x0020, format.rightIndent);
    field(0x0040, format.firstIndent);
    if (format.border) {
        bits |= 0x0100;
        put8(fields, format.border);
        put16(fields, 1);
    }
    if (!format.tabs.empty()) {
        bits |= 0x0200;
        const std::size_t count = std::min(format.tabs.size(), maxTabStops);
        putCsshort(fields, int(count));
        for (std::size_t i = 0; i < count; ++i) {
            const TabStop& tab = format.tabs[i];
            const unsigned pos = std::min(tab.position, 0x3FFFu);
            if (tab.kind) {
                putCushort(fields, pos | 0x4000);
                putCushort(fields, std::min(tab.kind, 0x7FFFu));
            } else {
                putCushort(fields, pos);
            }
        }
    }
    if (format.align == ParagraphFormat::Right)
        bits |= 0x0400;
    else if (format.align == ParagraphFormat::Centre)
        bits |= 0x0800;
    std::string out;
    put8(out, 0x00);
    put8(out, 0x80);
    put16(out, 0);
    put16(out, bits);
    return out + fields;
}

} // namespace

std::string paragraphInfoBytes(const ParagraphFormat& format) { return paragraphInfo(format); }

HelpFileWriter::HelpFileWriter(SystemHeader system) : system_(std::move(system)) {}

void HelpFileWriter::addFaceName(std::string_view face) { faces_.emplace_back(face); }

FontNumber HelpFileWriter::addFont(const FontDescriptor& font)
{
    fonts_.push_back(font);
    return FontNumber(fonts_.size() - 1);
}

// Records get their places once all are known (`finish`); the uncompressed layout is counted as they come.
void HelpFileWriter::push(Link link)
{
    if (rawOffset_ > 0 && rawOffset_ + link.size() > blockDataSize) {
        ++rawBlocks_;
        rawOffset_ = 0;
    }
    rawOffset_ += link.size();
    links_.push_back(std::move(link));
}

TopicNumber HelpFileWriter::beginTopic(std::string_view title)
{
    if (!topics_.empty())
        endTopic();
    TopicPlace place;
    place.header = links_.size();
    place.scrolling = links_.size() + 1;
    topics_.push_back(place);
    Link head;
    head.type = linkTopicHeader;
    head.ld1.assign(topicHeaderSize, '\0');
    head.ld2 = stored(title);
    push(std::move(head));
    return topics_.size() - 1;
}

void HelpFileWriter::addTopicMacro(std::string_view macro)
{
    std::string& ld2 = links_[topics_.back().header].ld2;
    ld2 += '\0';
    for (char c : macro)
        if (c != '\0')
            ld2 += c;
}

void HelpFileWriter::beginNonScrolling()
{
    if (inParagraph_)
        endParagraph();
    topics_.back().nonScrolling = links_.size();
    topics_.back().scrolling = noLink;
}

void HelpFileWriter::beginScrolling()
{
    if (inParagraph_)
        endParagraph();
    topics_.back().scrolling = links_.size();
}

void HelpFileWriter::endTopic()
{
    if (inParagraph_)
        endParagraph();
    TopicPlace& place = topics_.back();
    if (place.scrolling == noLink)
        place.scrolling = links_.size();
    if (place.scrolling == links_.size()) {
        beginParagraph({});
        endParagraph();
    }
}

void HelpFileWriter::beginParagraph(const ParagraphFormat& format)
{
    if (inParagraph_)
        endParagraph();
    inParagraph_ = true;
    info_ = paragraphInfo(format);
    font_ = -1;
    hotspot_.reset();
}

// Text longer than the record's room goes on in the next record, broken after a space where one is near.
void HelpFileWriter::addText(FontNumber font, std::string_view text)
{
    constexpr std::size_t nearSpace = 256;
    while (!text.empty()) {
        room(8);
        if (int(font) != font_) {
            std::string bytes(1, '\x80');
            put16(bytes, font);
            command(bytes);
            font_ = int(font);
        }
        const std::size_t used = std::min(pending(), recordTextBudget - 1);
        std::size_t take = std::min(text.size(), recordTextBudget - used);
        if (take < text.size()) {
            const std::size_t space = text.substr(0, take).rfind(' ');
            if (space != std::string_view::npos && space + nearSpace >= take)
                take = space + 1;
        }
        for (char c : text.substr(0, take))
            if (c != '\0')
                string_ += c;
        text.remove_prefix(take);
        if (!text.empty()) {
            if (table_)
                splitRow();
            else
                breakRecord();
        }
    }
}

void HelpFileWriter::addLineBreak()
{
    room(2);
    command("\x81");
}

void HelpFileWriter::addTab()
{
    room(2);
    command("\x83");
}

void HelpFileWriter::beginHotspot(const HotspotTarget& hotspot)
{
    if (hotspot_)
        endHotspot();
    room(hotspotCommand(hotspot).size() + 3); // and a font change
    openHotspot(hotspot);
}

// What follows a hotspot starts where a font change and another hotspot still fit.
void HelpFileWriter::endHotspot()
{
    if (!hotspot_)
        return;
    command("\x89");
    hotspot_.reset();
    room(8);
}

void HelpFileWriter::endParagraph()
{
    if (!inParagraph_)
        return;
    if (table_) {
        endTable();
        return;
    }
    if (hotspot_)
        command("\x89");
    hotspot_.reset();
    endRecord(true);
    inParagraph_ = false;
}

// A jump or popup of this file: 0xE3 or 0xE2 and the hash. Into a window or another file: 0xEB (jump) or
// 0xEA (popup), the size of what follows, its kind and the hash; kind 1 adds the number of a window of this
// file, kind 4 the other file's name, kind 6 the name of a window of the other file and then the file's.
std::string HelpFileWriter::hotspotCommand(const HotspotTarget& hotspot) const
{
    const bool jump = hotspot.kind == HotspotTarget::Jump;
    const bool inWindow =
        jump && hotspot.window >= 0 && std::size_t(hotspot.window) < std::min(system_.windows.size(), maxWindows);
    const std::uint32_t hash = std::uint32_t(contextHash(hotspot.context));
    std::string bytes;
    if (hotspot.file.empty() && !inWindow) {
        put8(bytes, jump ? 0xE3 : 0xE2);
        put32(bytes, hash);
        return bytes;
    }
    std::string rest;
    if (hotspot.file.empty()) {
        put8(rest, 1);
        put32(rest, hash);
        put8(rest, std::uint8_t(hotspot.window));
    } else {
        const bool named = jump && !hotspot.fileWindow.empty();
        put8(rest, named ? 6 : 4);
        put32(rest, hash);
        if (named)
            rest += stored(hotspot.fileWindow.substr(0, maxWindowName)) + '\0';
        rest += stored(hotspot.file) + '\0';
    }
    put8(bytes, jump ? 0xEB : 0xEA);
    put16(bytes, unsigned(rest.size()));
    return bytes + rest;
}

void HelpFileWriter::openHotspot(const HotspotTarget& hotspot)
{
    command(hotspotCommand(hotspot));
    hotspot_ = hotspot;
}

// Starts the next record of the paragraph (in a table, the next row) when fewer than `bytes` are left in this one.
void HelpFileWriter::room(std::size_t bytes)
{
    if (table_ && !table_->cell)
        beginCell({});
    if (pending() + bytes <= recordTextBudget)
        return;
    if (table_)
        splitRow();
    else
        breakRecord();
}

// The paragraph goes on in the next record: no paragraph end between them, the font and hotspot given again.
void HelpFileWriter::breakRecord()
{
    const std::optional<HotspotTarget> open = hotspot_;
    if (open)
        command("\x89");
    endRecord(false);
    font_ = -1;
    if (open)
        openHotspot(*open);
}

// Each command ends the string before it: the viewer shows string i, then applies command i.
void HelpFileWriter::command(std::string_view bytes)
{
    ld2_ += string_;
    ld2_ += '\0';
    string_.clear();
    commands_ += bytes;
}

void HelpFileWriter::endRecord(bool endsParagraph)
{
    if (endsParagraph)
        command("\x82");
    command("\xFF");
    Link link;
    link.type = linkText;
    const std::string rest = info_ + commands_;
    putCslong(link.ld1, int(rest.size()));
    link.length = ld2_.size() + hotspots_;
    hotspots_ = 0;
    putCushort(link.ld1, unsigned(link.length));
    link.ld1 += rest;
    link.ld2 = std::move(ld2_);
    push(std::move(link));
    commands_.clear();
    ld2_.clear();
    string_.clear();
}

void HelpFileWriter::linkBrowse(TopicNumber from, TopicNumber to)
{
    topics_[from].browseFore = to;
    topics_[to].browseBack = from;
}

void HelpFileWriter::addContext(std::string_view context, TopicNumber topic)
{
    contexts_.push_back({contextHash(context), topic});
}

void HelpFileWriter::addKeyword(std::string_view keyword, TopicNumber topic, char letter)
{
    const std::string spelling = stored(keyword);
    if (spelling.empty())
        return;
    Keyword& entry = keywords_[letter][upperCased(spelling)];
    if (entry.spelling.empty())
        entry.spelling = spelling;
    if (entry.topics.empty() || entry.topics.back() != topic)
        entry.topics.push_back(topic);
}

std::vector<OverfullKeyword> HelpFileWriter::overfullKeywords() const
{
    std::vector<OverfullKeyword> out;
    for (const auto& [letter, index] : keywords_)
        for (const auto& [key, entry] : index)
            if (entry.topics.size() > maxKeywordTopics)
                out.push_back({letter, entry.spelling, entry.topics[maxKeywordTopics]});
    return out;
}

void HelpFileWriter::addMapNumber(std::uint32_t number, TopicNumber topic) { mapNumbers_.push_back({number, topic}); }

void HelpFileWriter::addStartMacro(std::string_view macro) { startMacros_.emplace_back(macro); }

// The closing topic header still has to fit; the file is never laid out in more blocks than uncompressed.
bool HelpFileWriter::fitsOneFile() const
{
    std::size_t blocks = rawBlocks_;
    if (rawOffset_ > 0 && rawOffset_ + 21 + topicHeaderSize > blockDataSize)
        ++blocks;
    return blocks <= maxTopicBlocks;
}

std::string HelpFileWriter::fontFile() const
{
    constexpr std::size_t slot = 32;
    const std::vector<std::string> faces = faces_.empty() ? std::vector<std::string>{"Arial"} : faces_;
    std::string out;
    put16(out, unsigned(faces.size()));
    put16(out, unsigned(fonts_.size()));
    put16(out, 8);
    put16(out, unsigned(8 + slot * faces.size()));
    for (const std::string& face : faces) {
        std::string name = face.substr(0, slot - 1);
        name.resize(slot, '\0');
        out += name;
    }
    for (const FontDescriptor& font : fonts_) {
        put8(out, font.attributes);
        put8(out, std::max<unsigned>(font.halfPoints, 1));
        put8(out, font.family);
        put16(out, font.face);
        put8(out, font.colour.red);
        put8(out, font.colour.green);
        put8(out, font.colour.blue);
        put8(out, 0);
        put8(out, 0);
        put8(out, 0);
    }
    return out;
}

void HelpFileWriter::place(std::size_t k, std::size_t block, std::size_t offset, std::size_t characters)
{
    links_[k].block = block;
    links_[k].offset = offset;
    links_[k].characters = characters;
}

// Uncompressed, a block holds what fits in its data. Returns the block count.
std::size_t HelpFileWriter::placeUncompressed()
{
    std::size_t block = 0, offset = 0, characters = 0;
    for (std::size_t k = 0; k < links_.size(); ++k) {
        if (offset > 0 && offset + links_[k].size() > blockDataSize) {
            ++block;
            offset = characters = 0;
        }
        place(k, block, offset, characters);
        offset += links_[k].size();
        characters += links_[k].length;
    }
    return block + 1;
}

// Compressed, a block takes records while what they compress to stays within `budget` and they stay within
// its decompressed size. The
// records are measured with the pointers known so far: the previous record exactly, the next one guessed
// in the same block, the topic headers' pointers as the last layout left them.
std::size_t HelpFileWriter::placeCompressed(std::size_t budget)
{
    std::size_t block = 0, offset = 0, characters = 0;
    std::optional<Lz77Stream> stream(std::in_place);
    std::string bytes;
    for (std::size_t k = 0; k < links_.size(); ++k) {
        const Link& link = links_[k];
        bytes.clear();
        place(k, block, offset, characters);
        putRecord(bytes, k, link.pos() + std::uint32_t(link.size()));
        bool fits = offset + link.size() <= blockDataLimit;
        if (fits) {
            stream->append(bytes);
            fits = stream->sizeBound() <= budget;
        }
        if (!fits && offset > 0) {
            ++block;
            offset = characters = 0;
            stream.emplace();
            place(k, block, offset, characters);
            bytes.clear();
            putRecord(bytes, k, link.pos() + std::uint32_t(link.size()));
            stream->append(bytes);
        }
        offset += link.size();
        characters += link.length;
    }
    return block + 1;
}

// The topic headers' pointers, once every record has its place.
void HelpFileWriter::setTopicPointers()
{
    for (std::size_t t = 0; t < topics_.size(); ++t) {
        const TopicPlace& place = topics_[t];
        Link& link = links_[place.header];
        const std::size_t next = t + 1 < topics_.size() ? topics_[t + 1].header : links_.size() - 1;
        std::size_t textBytes = 0;
        for (std::size_t k = place.header + 1; k < next; ++k)
            textBytes += links_[k].size();
        set32(link.ld1, 0, std::uint32_t(textBytes));
        set32(link.ld1, 4, place.browseBack == noLink ? none32 : topicOffset(place.browseBack));
        set32(link.ld1, 8, place.browseFore == noLink ? none32 : topicOffset(place.browseFore));
        set32(link.ld1, 12, std::uint32_t(t));
        set32(link.ld1, 16, place.nonScrolling == noLink ? none32 : links_[place.nonScrolling].pos());
        set32(link.ld1, 20, links_[place.scrolling].pos());
        set32(link.ld1, 24, links_[next].pos());
    }
    // The closing header: the topic count, no pointers but a zero next-topic field.
    Link& end = links_.back();
    set32(end.ld1, 12, std::uint32_t(topics_.size()));
    for (std::size_t k = 0; k < 6; ++k)
        if (k != 3)
            set32(end.ld1, k * 4, none32);
}

void HelpFileWriter::putRecord(std::string& out, std::size_t k, std::uint32_t next) const
{
    const Link& link = links_[k];
    put32(out, std::uint32_t(link.size()));
    put32(out, std::uint32_t(link.ld2.size()));
    put32(out, k == 0 ? none32 : links_[k - 1].pos());
    put32(out, k + 1 == links_.size() ? none32 : next);
    put32(out, std::uint32_t(21 + link.ld1.size()));
    put8(out, link.type);
    out += link.ld1;
    out += link.ld2;
}

// The blocks as laid out, each compressed on its own (when the file is) and padded to its full size.
// Compressed unless that takes more blocks than uncompressed.
std::string HelpFileWriter::topicFile()
{
    const std::size_t plain = placeUncompressed();
    setTopicPointers();
    std::vector<std::string> packed;
    for (std::size_t margin = pointerMargin; system_.compress; margin *= 2) {
        const std::size_t blocks = placeCompressed(blockDataSize - std::min(margin, blockDataSize));
        if (blocks > plain)
            break;
        setTopicPointers();
        packed.assign(blocks, {});
        std::size_t k = 0, over = SIZE_MAX;
        for (std::size_t b = 0; b < blocks && over == SIZE_MAX; ++b) {
            std::string data;
            for (; k < links_.size() && links_[k].block == b; ++k)
                putRecord(data, k, k + 1 < links_.size() ? links_[k + 1].pos() : none32);
            packed[b] = lz77Compress(data);
            if (packed[b].size() > blockDataSize)
                over = b;
        }
        if (over == SIZE_MAX)
            break;
        packed.clear();
    }
    compressed_ = !packed.empty();
    if (!compressed_) {
        placeUncompressed();
        setTopicPointers();
    }

    const std::size_t blocks = links_.back().block + 1;
    std::string file;
    file.reserve(blocks * topicBlockSize);
    std::size_t first = 0;
    std::uint32_t lastLink = none32, lastHeader = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        std::string data;
        std::size_t k = first;
        for (; k < links_.size() && links_[k].block == b; ++k)
            if (!compressed_)
                putRecord(data, k, k + 1 < links_.size() ? links_[k + 1].pos() : none32);
        // The records' bytes are let go block by block; the titles stay for |TTLBTREE.
        for (std::size_t j = first; j < k; ++j) {
            std::string().swap(links_[j].ld1);
            if (links_[j].type != linkTopicHeader)
                std::string().swap(links_[j].ld2);
        }
        std::string blockBytes;
        put32(blockBytes, lastLink);
        put32(blockBytes, links_[first].pos());
        put32(blockBytes, lastHeader);
        if (compressed_)
            std::swap(data, packed[b]);
        blockBytes += data;
        blockBytes.resize(topicBlockSize, '\0');
        file += blockBytes;
        for (std::size_t j = first; j < k; ++j)
            if (links_[j].type == linkTopicHeader)
                lastHeader = links_[j].pos();
        lastLink = links_[k - 1].pos();
        first = k;
    }
    return file;
}

// Sorted by the hash read as signed; of equal hashes the first given stays.
std::string HelpFileWriter::contextFile() const
{
    std::vector<std::pair<std::int32_t, TopicNumber>> ids = contexts_;
    std::stable_sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<BtreeEntry> entries;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0 && ids[i].first == ids[i - 1].first)
            continue;
        BtreeEntry entry;
        put32(entry.leaf, std::uint32_t(ids[i].first));
        put32(entry.leaf, topicOffset(ids[i].second));
        put32(entry.key, std::uint32_t(ids[i].first));
        entries.push_back(std::move(entry));
    }
    return buildBtree(contextTree, entries).bytes;
}

// |CTXOMAP: `u16` count, then (`u32` number, `u32` topic address) sorted by number; the first of a number kept.
std::string HelpFileWriter::mapFile() const
{
    std::vector<std::pair<std::uint32_t, TopicNumber>> numbers = mapNumbers_;
    std::stable_sort(numbers.begin(), numbers.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    numbers.erase(std::unique(numbers.begin(), numbers.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  numbers.end());
    numbers.resize(std::min(numbers.size(), maxMapNumbers));
    std::string out;
    put16(out, unsigned(numbers.size()));
    for (const auto& [number, topic] : numbers) {
        put32(out, number);
        put32(out, topicOffset(topic));
    }
    return out;
}

std::string HelpFileWriter::titleFile() const
{
    std::vector<BtreeEntry> entries;
    for (TopicNumber t = 0; t < topics_.size(); ++t) {
        BtreeEntry entry;
        put32(entry.leaf, topicOffset(t));
        entry.key = entry.leaf;
        const std::string& ld2 = links_[topics_[t].header].ld2; // the title, then the entry macros
        entry.leaf += ld2.substr(0, ld2.find('\0')) + '\0';
        entries.push_back(std::move(entry));
    }
    return buildBtree(titleTree, entries).bytes;
}

namespace {

// 90 bytes: `u16` the fields given, `char[10]` type, `char[9]` name, `char[51]` caption, `u16` x, y, width,
// height, state, `u32` colours of the scrolling and non-scrolling regions (red in the low byte).
std::string windowRecord(const WindowRecord& window)
{
    unsigned given = 0x0002;
    auto text = [](const std::string& value, std::size_t size) {
        std::string out = stored(value).substr(0, size - 1);
        out.resize(size, '\0');
        return out;
    };
    std::string fields = text({}, 10) + text(window.name.substr(0, maxWindowName), 9);
    fields += text(window.caption.value_or(std::string()).substr(0, maxWindowCaption), 51);
    if (window.caption)
        given |= 0x0004;
    unsigned bit = 0x0008;
    for (const std::optional<int>& place : {window.x, window.y, window.width, window.height}) {
        if (place)
            given |= bit;
        put16(fields, unsigned(std::clamp(place.value_or(0), 0, 0xFFFF)));
        bit <<= 1;
    }
    if (window.state.value_or(0) != 0) // 0, as placed, is also what the viewer does with none
        given |= 0x0080;
    put16(fields, std::min(window.state.value_or(0), 0xFFFFu));
    bit = 0x0100;
    for (const std::optional<Colour>& colour : {window.colour, window.nonScrollColour}) {
        if (colour)
            given |= bit;
        bit <<= 1;
        const Colour c = colour.value_or(Colour{});
        put32(fields, std::uint32_t(c.red) | std::uint32_t(c.green) << 8 | std::uint32_t(c.blue) << 16);
    }
    if (window.onTop)
        given |= 0x0400;
    std::string out;
    put16(out, given);
    return out + fields;
}

} // namespace

std::string HelpFileWriter::systemFile() const
{
    std::string system;
    put16(system, 0x036C);
    put16(system, 21); // the 3.1 layout
    put16(system, 1);
    put32(system, system_.genDate);
    put16(system, compressed_ ? 4 : 0); // 4 KB topic blocks, LZ77 or not
    auto record = [&](unsigned type, const std::string& data) {
        put16(system, type);
        put16(system, unsigned(data.size()));
        system += data;
    };
    record(1, stored(system_.title) + '\0');
    if (!system_.copyright.empty())
        record(2, stored(system_.copyright) + '\0');
    std::string contents;
    put32(contents, topicOffset(contents_ < topics_.size() ? contents_ : 0));
    record(3, contents);
    for (const std::string& macro : startMacros_)
        record(4, macro + '\0');
    for (std::size_t w = 0; w < std::min(system_.windows.size(), maxWindows); ++w)
        record(6, windowRecord(system_.windows[w]));
    if (system_.lcid) {
        std::string lcid(8, '\0');
        put16(lcid, *system_.lcid);
        record(9, lcid);
    }
    if (system_.charset)
        record(11, std::string(1, char(*system_.charset)));
    return system;
}

std::optional<std::string> HelpFileWriter::finish()
{
    if (topics_.empty()) // the viewer needs a topic to open
        beginTopic({});
    endTopic();
    Link end;
    end.type = linkTopicHeader;
    end.ld1.assign(topicHeaderSize, '\0');
    push(std::move(end));
    if (rawBlocks_ > maxTopicBlocks)
        return std::nullopt;

    // The topic blocks first: every other file points into them.
    std::vector<InternalFile> files;
    files.push_back({"|TOPIC", topicFile()});
    files.push_back({"|SYSTEM", systemFile()});
    files.push_back({"|FONT", fontFile()});
    files.push_back({"|CONTEXT", contextFile()});
    files.push_back({"|CTXOMAP", mapFile()});
    files.push_back({"|TTLBTREE", titleFile()});

    // Each keyword index, in the order of the upper-cased keywords: |KWBTREE, |KWDATA, |KWMAP for K.
    for (const auto& [letter, index] : keywords_) {
        std::vector<BtreeEntry> entries;
        std::string data;
        for (const auto& [key, keyword] : index) {
            BtreeEntry entry{keyword.spelling + '\0', keyword.spelling + '\0'};
            const std::size_t count = std::min(keyword.topics.size(), maxKeywordTopics);
            put16(entry.leaf, unsigned(count));
            put32(entry.leaf, std::uint32_t(data.size()));
            for (std::size_t i = 0; i < count; ++i)
                put32(data, topicOffset(keyword.topics[i]));
            entries.push_back(std::move(entry));
        }
        const Btree tree = buildBtree(keywordTree, entries);
        std::string map;
        put16(map, unsigned(tree.leafFirst.size()));
        for (std::size_t page = 0; page < tree.leafFirst.size(); ++page) {
            put32(map, std::uint32_t(tree.leafFirst[page]));
            put16(map, unsigned(page));
        }
        const std::string name = std::string("|") + letter + "W";
        files.push_back({name + "BTREE", tree.bytes});
        files.push_back({name + "DATA", std::move(data)});
        files.push_back({name + "MAP", std::move(map)});
    }
    for (std::size_t n = 0; n < pictures_.size(); ++n)
        files.push_back({"|bm" + std::to_string(n), std::move(pictures_[n].bytes)});
    return buildContainer(std::move(files));
}

} // namespace kavrin::hlp
