#include "hlp/hlp_format.h"

#include "hlp/block_pool.h"
#include "hlp/btree.h"
#include "hlp/hlp_bytes.h"
#include "hlp/hlp_container.h"
#include "hlp/hlp_records.h"
#include "hlp/lz77.h"
#include "platform/cores.h"
#include "platform/prefetch.h"
#include "topics/context_hash.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <iterator>
#include <optional>

namespace kavrin::hlp {

namespace {

constexpr std::uint8_t linkTopicHeader = 2;
constexpr std::uint8_t linkText = 0x20;
constexpr std::size_t topicHeaderSize = 28;

// A title or keyword as the file holds it: no NUL inside, at most `maxTitleLength` bytes.
void appendStored(std::string& to, std::string_view text)
{
    text = text.substr(0, maxTitleLength);
    const std::size_t from = to.size();
    to += text;
    if (text.find('\0') != std::string_view::npos)
        to.erase(std::remove(to.begin() + std::ptrdiff_t(from), to.end(), '\0'), to.end());
}

std::string stored(std::string_view text)
{
    std::string out;
    appendStored(out, text);
    return out;
}

// Windows-1252 upper case: a-z, the accented letters E0..FE but the division sign, and the four letters
// whose capitals lie elsewhere.
char upperCased(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7))
        return char(u - 0x20);
    if (u == 0x9A || u == 0x9C || u == 0x9E)
        return char(u - 0x10);
    if (u == 0xFF)
        return char(0x9F);
    return c;
}

// A compressed block takes what compresses to its size less a margin (`SystemHeader::margin`) for the record
// pointers, which are known only once the records they point to are laid out. Should a block still run over,
// all are laid out again with twice the margin; at the block's whole size each block holds one record, which
// always fits.

// How far after its topic a browse target is waited for, to measure the topic header with its place.
constexpr std::size_t browseReach = 256;

// Records gathered before they go to the layout thread, and hand-offs it may fall behind by: when the layout
// is the slower side, what waits for it is memory and gains nothing.
constexpr std::size_t handOffBytes = 16384;
constexpr std::size_t maxBatches = 64;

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

// The uncompressed layout is counted as the records come: it gives the guesses the compressed layout is
// measured with. The records wait in `held_` until their block is written.
void HelpFileWriter::push(Link link)
{
    if (rawOffset_ > 0 && rawOffset_ + link.size() > blockDataSize) {
        ++rawBlocks_;
        rawOffset_ = rawCharacters_ = 0;
    }
    const std::size_t block = rawBlocks_ - 1;
    link.rawPos = std::uint32_t(block * 0x4000 + 12 + rawOffset_);
    if (link.topic != noLink)
        pendingTopics_.back().rawAddress = std::uint32_t(block * 0x8000 + rawCharacters_);
    rawOffset_ += link.size();
    rawCharacters_ += link.length;
    if (link.type != linkTopicHeader && topicCount_ > 0 && !topicsEnded())
        pendingTopics_.back().textBytes += std::uint32_t(link.size());
    outgoing_ += link.size();
    outbox_.push_back(std::move(link));
    ++linkCount_;
}

// The records and topics so far go to the layout: on its own thread when streaming, else held for `finish`.
// The last topic goes again with the next hand-off, complete by then.
void HelpFileWriter::handOff(bool last)
{
    Batch batch;
    batch.links = std::move(outbox_);
    outbox_.clear();
    outbox_.reserve(batch.links.size()); // the next batch is much the same: not grown again from nothing
    outgoing_ = 0;
    for (std::size_t i = 0; i < pendingTopics_.size(); ++i)
        batch.topics.push_back({sentTopics_ + i, pendingTopics_[i]});
    if (!pendingTopics_.empty()) {
        pendingTopics_.erase(pendingTopics_.begin(), pendingTopics_.end() - 1);
        sentTopics_ = topicCount_ - 1;
    }
    batch.last = last;
    batch.end = endLink_;
    if (!layoutThread_.joinable()) {
        receive(std::move(batch));
        return;
    }
    std::unique_lock lock(inboxMutex_);
    inboxRoom_.wait(lock, [&] { return inbox_.size() < maxBatches; });
    inbox_.push_back(std::move(batch));
    inboxWake_.notify_one();
}

void HelpFileWriter::receive(Batch batch)
{
    for (Link& link : batch.links)
        held_.push_back(std::move(link));
    for (auto& [t, place] : batch.topics) {
        if (t < laidTopics_.size())
            laidTopics_[t] = place;
        else
            laidTopics_.push_back(place);
    }
    if (batch.last)
        laidEnd_ = batch.end;
}

// The layout thread: each batch laid out as far as it goes, everything once the last has come. A failure
// (the block store's) is kept for `finish` to throw.
void HelpFileWriter::layOut()
{
    bool last = false;
    try {
        while (!last) {
            std::deque<Batch> batches;
            {
                std::unique_lock lock(inboxMutex_);
                inboxWake_.wait(lock, [&] { return !inbox_.empty() || runEnded_; });
                runEnded_ = false;
                batches.swap(inbox_);
                inboxRoom_.notify_all();
            }
            for (Batch& batch : batches) {
                last = last || batch.last;
                receive(std::move(batch));
            }
            if (abandoned_)
                return;
            advance(last);
        }
    } catch (...) {
        layoutError_ = std::current_exception();
        // Take what else comes, so the writer's thread is never left waiting for room.
        while (!last) {
            std::unique_lock lock(inboxMutex_);
            inboxWake_.wait(lock, [&] { return !inbox_.empty(); });
            for (const Batch& batch : inbox_)
                last = last || batch.last;
            inbox_.clear();
            inboxRoom_.notify_all();
        }
    }
}

void HelpFileWriter::setBlockStore(BlockStore& store) { store_ = &store; }

TopicNumber HelpFileWriter::beginTopic(std::string_view title, std::span<const std::string> macros)
{
    return openTopic(topicHeader(title, macros));
}

TopicNumber HelpFileWriter::beginTopic(Recorded& recorded) { return openTopic(std::move(recorded.head)); }

void HelpFileWriter::recordTopicHeader(std::string_view title) { recordedHead_ = topicHeader(title, {}); }

// The header's fields are set by the layout; the title follows them, then the entry macros, each after a NUL
// of its own.
HelpFileWriter::Link HelpFileWriter::topicHeader(std::string_view title, std::span<const std::string> macros)
{
    Link head;
    head.type = linkTopicHeader;
    std::size_t size = topicHeaderSize + std::min(title.size(), maxTitleLength);
    for (const std::string& macro : macros)
        size += 1 + macro.size();
    head.bytes.reserve(size);
    head.bytes.assign(topicHeaderSize, '\0');
    head.ld1Size = topicHeaderSize;
    appendStored(head.bytes, title);
    for (const std::string& macro : macros) {
        head.bytes += '\0';
        for (char c : macro)
            if (c != '\0')
                head.bytes += c;
    }
    return head;
}

TopicNumber HelpFileWriter::openTopic(Link head)
{
    if (topicCount_ > 0)
        endTopic();
    TopicPlace place;
    place.header = linkCount_;
    place.scrolling = linkCount_ + 1;
    pendingTopics_.push_back(place);
    ++topicCount_;
    head.topic = topicCount_ - 1;
    const std::size_t titleEnd = head.bytes.find('\0', topicHeaderSize); // its macros follow
    titles_.append(head.bytes, topicHeaderSize,
                   titleEnd == std::string::npos ? std::string::npos : titleEnd - topicHeaderSize);
    titles_ += '\0';
    push(std::move(head));
    if (streaming_ && outgoing_ >= handOffBytes)
        handOff(false);
    return topicCount_ - 1;
}

void HelpFileWriter::beginNonScrolling()
{
    if (inParagraph_)
        endParagraph();
    pendingTopics_.back().nonScrolling = linkCount_;
    pendingTopics_.back().scrolling = noLink;
}

void HelpFileWriter::beginScrolling()
{
    if (inParagraph_)
        endParagraph();
    pendingTopics_.back().scrolling = linkCount_;
}

void HelpFileWriter::endTopic()
{
    if (inParagraph_)
        endParagraph();
    TopicPlace& place = pendingTopics_.back();
    if (place.scrolling == noLink)
        place.scrolling = linkCount_;
    if (place.scrolling == linkCount_) {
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
        for (std::string_view piece = text.substr(0, take); !piece.empty();) { // NULs left out
            const std::size_t nul = std::min(piece.find('\0'), piece.size());
            string_.append(piece.substr(0, nul));
            piece.remove_prefix(std::min(nul + 1, piece.size()));
        }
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
    if (recording_ && bytes.front() == '\x80')
        fontAt_.push_back(commands_.size() + 1);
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
    // Made at its size at once: a record costs one allocation.
    link.bytes = spareString();
    link.bytes.reserve(6 + info_.size() + commands_.size() + ld2_.size());
    putCslong(link.bytes, int(info_.size() + commands_.size()));
    link.length = ld2_.size() + hotspots_;
    hotspots_ = 0;
    putCushort(link.bytes, unsigned(link.length));
    link.bytes += info_;
    for (const std::size_t at : fontAt_)
        recordedFonts_.push_back({outbox_.size(), link.bytes.size() + at});
    fontAt_.clear();
    link.bytes += commands_;
    link.ld1Size = std::uint32_t(link.bytes.size());
    link.bytes += ld2_;
    push(std::move(link));
    commands_.clear();
    ld2_.clear();
    string_.clear();
}

void HelpFileWriter::beginRecording(HelpFileWriter* file)
{
    recording_ = true;
    if (file)
        spareFrom_ = file;
    outbox_.clear();
    recordedFonts_.clear();
    fontAt_.clear();
    pendingTopics_.assign(1, TopicPlace{});
    topicCount_ = 1;
    linkCount_ = outgoing_ = 0;
}

HelpFileWriter::Recorded HelpFileWriter::takeRecorded()
{
    if (inParagraph_)
        endParagraph();
    Recorded out;
    out.head = std::move(recordedHead_);
    recordedHead_ = {};
    out.links = std::move(outbox_);
    out.fonts = std::move(recordedFonts_);
    const std::size_t scrolling = pendingTopics_.back().scrolling;
    out.scrolling = scrolling == noLink ? out.links.size() : scrolling;
    beginRecording();
    return out;
}

void HelpFileWriter::recycle(Recorded& used)
{
    if (outbox_.empty() && used.links.capacity() > outbox_.capacity()) {
        used.links.clear();
        outbox_.swap(used.links);
    }
    if (recordedFonts_.empty() && used.fonts.capacity() > recordedFonts_.capacity()) {
        used.fonts.clear();
        recordedFonts_.swap(used.fonts);
    }
}

void HelpFileWriter::addRecorded(Recorded& recorded, std::size_t from, std::size_t to,
                                 std::span<const FontNumber> fonts)
{
    auto font = std::lower_bound(recorded.fonts.begin(), recorded.fonts.end(), std::pair(from, std::size_t(0)));
    // The records were made on another core: every place to patch is asked for at once.
    for (auto f = font; f != recorded.fonts.end() && f->first < to; ++f)
        prefetch(recorded.links[f->first].bytes.data() + f->second);
    for (std::size_t k = from; k < to; ++k) {
        Link& link = recorded.links[k];
        for (; font != recorded.fonts.end() && font->first == k; ++font)
            set16(link.bytes, font->second, fonts[get16(link.bytes, font->second)]);
        push(std::move(link));
    }
}

// An empty string, with room from a record let go when there is one (by this writer's layout, or by the
// layout of the file a recording writer makes records for).
std::string HelpFileWriter::spareString()
{
    HelpFileWriter& from = spareFrom_ ? *spareFrom_ : *this;
    if (mySpare_.empty() && from.streaming_ && from.spareWaiting_.load(std::memory_order_relaxed)) {
        constexpr std::size_t share = 512; // the writers that take them share them out
        std::lock_guard lock(from.spareMutex_);
        std::vector<std::string>& spare = from.spare_;
        if (spare.size() <= share) {
            mySpare_.swap(spare);
        } else {
            std::move(spare.end() - share, spare.end(), std::back_inserter(mySpare_));
            spare.resize(spare.size() - share);
        }
        from.spareWaiting_.store(!spare.empty(), std::memory_order_relaxed);
    }
    if (mySpare_.empty())
        return {};
    std::string out = std::move(mySpare_.back());
    mySpare_.pop_back();
    return out;
}

void HelpFileWriter::linkBrowse(TopicNumber from, TopicNumber to)
{
    const std::size_t size = std::max(from, to) + 1;
    if (browseFore_.size() < size) {
        browseFore_.resize(size, noLink);
        browseBack_.resize(size, noLink);
    }
    browseFore_[from] = to;
    browseBack_[to] = from;
}

void HelpFileWriter::addContext(std::string_view context, TopicNumber topic)
{
    contexts_.push_back({contextHash(context), topic});
}

// Called for every keyword of every topic: the upper-cased key is made in a buffer kept for it, so a keyword
// seen before costs a look-up and no allocation.
void HelpFileWriter::addKeyword(std::string_view keyword, TopicNumber topic, char letter)
{
    keyword = keyword.substr(0, maxTitleLength);
    keyBuffer_.resize(keyword.size());
    spellingBuffer_.resize(keyword.size());
    std::size_t size = 0;
    for (char c : keyword)
        if (c != '\0') {
            spellingBuffer_[size] = c;
            keyBuffer_[size++] = upperCased(c);
        }
    keyBuffer_.resize(size);
    spellingBuffer_.resize(size);
    if (size == 0)
        return;
    KeywordIndex& index = keywords_[letter];
    const std::size_t k = index.find(keyBuffer_, spellingBuffer_);
    KeywordIndex::Keyword& entry = index.keywords[k];
    if (entry.last == topic)
        return;
    entry.last = topic;
    if (entry.count == maxKeywordTopics)
        entry.firstLeftOut = topic;
    ++entry.count;
    index.uses.push_back({std::uint32_t(k), std::uint32_t(topic)});
}

// The keyword's number, a new one (with this spelling) when the key is new. Linear probing, kept at most half
// full.
std::size_t HelpFileWriter::KeywordIndex::find(std::string_view key, std::string_view spelling)
{
    if (probes.size() < 2 * (keywords.size() + 1)) {
        std::vector<std::uint32_t> grown(std::max<std::size_t>(64, probes.size() * 2), 0);
        for (std::uint32_t number : probes)
            if (number) {
                std::size_t at = std::hash<std::string_view>{}(this->key(keywords[number - 1])) & (grown.size() - 1);
                while (grown[at])
                    at = (at + 1) & (grown.size() - 1);
                grown[at] = number;
            }
        probes.swap(grown);
    }
    std::size_t at = std::hash<std::string_view>{}(key) & (probes.size() - 1);
    for (; probes[at]; at = (at + 1) & (probes.size() - 1))
        if (this->key(keywords[probes[at] - 1]) == key)
            return probes[at] - 1;
    Keyword entry;
    entry.keyAt = text.size();
    entry.size = key.size();
    text += key;
    entry.spellingAt = text.size();
    text += spelling;
    keywords.push_back(entry);
    probes[at] = std::uint32_t(keywords.size());
    return keywords.size() - 1;
}

// By the bytes of the upper-cased keys (as unsigned bytes, the viewer's order): the keywords given since the
// order was last asked for are sorted and merged into it.
const std::vector<std::size_t>& HelpFileWriter::KeywordIndex::sorted()
{
    const std::size_t from = order.size();
    if (from == keywords.size())
        return order;
    std::vector<std::pair<std::string_view, std::size_t>> keys(keywords.size() - from);
    for (std::size_t k = from; k < keywords.size(); ++k)
        keys[k - from] = {key(keywords[k]), k};
    std::sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, k] : keys)
        order.push_back(k);
    std::inplace_merge(order.begin(), order.begin() + std::ptrdiff_t(from), order.end(),
                       [&](std::size_t a, std::size_t b) { return key(keywords[a]) < key(keywords[b]); });
    return order;
}

std::vector<OverfullKeyword> HelpFileWriter::overfullKeywords()
{
    std::vector<OverfullKeyword> out;
    for (auto& [letter, index] : keywords_)
        for (const std::size_t k : index.sorted())
            if (index.keywords[k].count > maxKeywordTopics)
                out.push_back({letter, std::string(index.spelling(index.keywords[k])), index.keywords[k].firstLeftOut});
    return out;
}

void HelpFileWriter::orderKeywords()
{
    for (auto& [letter, index] : keywords_)
        if (worthOrdering(index.keywords.size(), index.order.size()))
            index.sorted();
}

void HelpFileWriter::addMapNumber(std::uint32_t number, TopicNumber topic) { mapNumbers_.push_back({number, topic}); }

void HelpFileWriter::addStartMacro(std::string_view macro) { startMacros_.emplace_back(macro); }

// The closing topic header still has to fit; the file is never laid out in more blocks than uncompressed.
bool HelpFileWriter::fitsOneFile() const
{
    std::size_t blocks = rawBlocks_;
    // The closing topic header, when it is still to come.
    if (!topicsEnded() && rawOffset_ > 0 && rawOffset_ + 21 + topicHeaderSize > blockDataSize)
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

namespace {
// A record's fields, written for every record as it is measured and again as it is written.
void append32(std::string& out, std::uint32_t v)
{
    const char bytes[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.append(bytes, 4);
}
} // namespace

std::size_t HelpFileWriter::nextHeader(TopicNumber topic) const
{
    return topic + 1 < laidTopics_.size() ? laidTopics_[topic + 1].header : laidEnd_;
}

// A topic header's fields, in the uncompressed layout when guessed, else in the layout written. A browse
// target is guessed only when it lies within `browseReach` topics after (the header is measured once it has
// begun), else as none: so the guess is the same whenever the header is measured, and a far target does not
// hold the records between. The written fields of a target not laid out yet are left for `patches` to fill.
void HelpFileWriter::putHeaderFields(std::string& out, const Link& link, bool guessed, Patches* patches) const
{
    if (link.topic == noLink) { // the closing header
        out += link.ld1();
        return;
    }
    const TopicNumber topic = link.topic;
    const TopicPlace& place = laidTopics_[topic];
    auto pos = [&](std::size_t k) { return guessed ? held(k).rawPos : held(k).pos; };
    auto address = [&](TopicNumber t) {
        if (t == noLink || (t >= laidTopics_.size() && laidEnd_ != noLink))
            return none32;
        if (guessed)
            return t <= topic + browseReach ? laidTopics_[t].rawAddress : none32;
        if (!laidOut(t)) {
            patches->push_back({out.size(), t});
            return none32;
        }
        return laidTopics_[t].address;
    };
    append32(out, place.textBytes);
    append32(out, address(browseOf(browseBack_, topic)));
    append32(out, address(browseOf(browseFore_, topic)));
    append32(out, std::uint32_t(topic));
    append32(out, place.nonScrolling == noLink ? none32 : pos(place.nonScrolling));
    append32(out, pos(place.scrolling));
    append32(out, pos(nextHeader(topic)));
}

void HelpFileWriter::putLinkHead(std::string& out, const Link& link, std::uint32_t prev, std::uint32_t next)
{
    append32(out, std::uint32_t(link.size()));
    append32(out, std::uint32_t(link.ld2().size()));
    append32(out, prev);
    append32(out, next);
    append32(out, std::uint32_t(21 + link.ld1Size));
    out += char(link.type);
}

void HelpFileWriter::putRecord(std::string& out, std::size_t k, std::uint32_t prev, std::uint32_t next,
                               bool guessed, Patches* patches) const
{
    const Link& link = held(k);
    putLinkHead(out, link, prev, k == laidEnd_ ? none32 : next);
    if (link.type == linkTopicHeader)
        putHeaderFields(out, link, guessed, patches);
    else
        out += link.ld1();
    out += link.ld2();
}

namespace {
class MemoryStore : public BlockStore {
public:
    void clear() override { std::string().swap(bytes_); }
    void put(std::size_t block, std::string_view bytes) override
    {
        const std::size_t at = block * topicBlockSize;
        if (bytes_.size() < at + bytes.size())
            bytes_.resize(at + bytes.size());
        bytes_.replace(at, bytes.size(), bytes);
    }
    void readBack(const std::function<void(std::string_view)>& piece) override { piece(bytes_); }

private:
    std::string bytes_;
};

// Compressed blocks waiting to be stored; past this the writer waits for the oldest.
constexpr std::size_t maxCompressing = 64;
} // namespace

// A run of records measured into blocks, on a thread of its own: its first record starts a block, and its last
// ends one. Each record is measured with the one before it where the run placed it, the next one guessed in
// the same block, the topic headers' fields as the uncompressed layout has them, and its blocks' numbers from
// a guessed first: the pointers written differ from the measured ones in those guesses, which the margin
// leaves room for.
struct HelpFileWriter::Ahead {
    struct Cut {
        std::size_t first = 0, end = 0; // records
        std::string parse, data;        // the block's bytes as measured: the layout sets their pointers
    };
    std::size_t first = 0, end = 0;  // records [first, end), all of them measurable
    std::vector<const Link*> links;  // held while the run is measured: they are let go only after it ends
    std::string fields;              // the guessed fields of the topic headers among them, 28 bytes each
    std::size_t endLink = noLink;    // the closing header's number
    std::uint32_t block = 0, before = none32; // the first's guessed block, and the place of the record before it
    std::size_t budget = 0;
    std::vector<Cut> cuts; // its blocks
    std::future<void> measured; // none: measured already
};

void HelpFileWriter::measure(Ahead& run)
{
    Lz77Stream stream;
    std::string bytes;
    std::size_t blockFirst = run.first, offset = 0, fields = 0;
    std::uint32_t block = run.block, prev = run.before;
    for (std::size_t k = run.first; k < run.end; ++k) {
        const Link& link = *run.links[k - run.first];
        const std::size_t size = link.size();
        std::string_view head = link.ld1();
        if (link.type == linkTopicHeader && link.topic != noLink) {
            head = std::string_view(run.fields).substr(fields, 28);
            fields += 28;
        }
        auto put = [&] {
            const std::uint32_t pos = std::uint32_t(block * 0x4000 + 12 + offset);
            bytes.clear();
            putLinkHead(bytes, link, prev, k == run.endLink ? none32 : pos + std::uint32_t(size));
            bytes += head;
            bytes += link.ld2();
            stream.append(bytes);
            return pos;
        };
        if (offset > 0 && offset + size <= blockDataLimit) {
            const std::uint32_t pos = put();
            if (stream.sizeBound() <= run.budget) {
                prev = pos;
                offset += size;
                continue;
            }
        }
        if (offset > 0) {
            run.cuts.push_back({blockFirst, k, stream.takeParse(offset), stream.bytes(offset)});
            stream.reset();
            ++block;
            offset = 0;
            blockFirst = k;
        }
        prev = put();
        offset += size;
    }
    if (offset > 0)
        run.cuts.push_back({blockFirst, run.end, stream.takeParse(offset), stream.bytes(offset)});
}

// Compressed, a block takes records while what they compress to stays within the budget and they stay
// within its decompressed size, measured in runs (`measureAhead`); uncompressed, what fits in its data.
// `writing`: blocks go to the store once laid out.
void HelpFileWriter::startLayout(bool compressed, std::size_t margin, bool writing)
{
    compressed_ = compressed;
    writing_ = writing;
    budget_ = blockDataSize - std::min(margin, blockDataSize);
    placed_ = block_ = offset_ = characters_ = blockFirst_ = 0;
    closed_.clear();
    parked_.clear();
    heads_.clear();
    lastLink_ = none32;
    lastHeader_ = 0;
    overran_ = false;
    ahead_.clear();
    aheadFrom_ = placeable_ = aheadBytes_ = 0;
    if (compressed && !pool_)
        pool_ = std::make_unique<BlockPool>();
    if (pool_)
        pool_->clear();
    if (!store_) {
        ownStore_ = std::make_unique<MemoryStore>();
        store_ = ownStore_.get();
    }
    store_->clear();
}

// A topic header is measured once the next topic, and the browse targets it guesses, have begun.
bool HelpFileWriter::canPlace(std::size_t k) const
{
    if (k >= received())
        return false;
    const Link& link = held(k);
    if (link.topic == noLink)
        return true;
    auto begun = [&](TopicNumber t) {
        return t == noLink || t > link.topic + browseReach || t < laidTopics_.size() || laidEnd_ != noLink;
    };
    return nextHeader(link.topic) != noLink && begun(browseOf(browseBack_, link.topic)) &&
           begun(browseOf(browseFore_, link.topic));
}

bool HelpFileWriter::laidOut(TopicNumber topic) const
{
    return topic < laidTopics_.size() ? laidTopics_[topic].header < placed_ : laidEnd_ != noLink;
}

// Uncompressed, a block holds what fits in its data.
void HelpFileWriter::place(std::size_t k)
{
    if (offset_ > 0 && offset_ + held(k).size() > blockDataSize) {
        closeBlock(k);
        openBlock();
    }
    placeHere(k);
}

void HelpFileWriter::openBlock()
{
    ++block_;
    offset_ = characters_ = 0;
}

// Record k goes at the end of the open block.
void HelpFileWriter::placeHere(std::size_t k)
{
    Link& link = held(k);
    link.pos = std::uint32_t(block_ * 0x4000 + 12 + offset_);
    link.address = std::uint32_t(block_ * 0x8000 + characters_);
    if (link.topic != noLink)
        laidTopics_[link.topic].address = link.address;
    offset_ += link.size();
    characters_ += link.length;
    ++placed_;
}

// The block's header comes from the blocks before it: the last record and the last topic header in them.
void HelpFileWriter::closeBlock(std::size_t end, std::string parse, std::string data)
{
    Closed block{blockFirst_, end, block_, {}, lastLink_, std::move(parse), std::move(data)};
    put32(block.head, lastLink_);
    put32(block.head, held(blockFirst_).pos);
    put32(block.head, lastHeader_);
    for (std::size_t k = blockFirst_; k < end; ++k)
        if (held(k).type == linkTopicHeader)
            lastHeader_ = held(k).pos;
    lastLink_ = held(end - 1).pos;
    closed_.push_back(std::move(block));
    blockFirst_ = end;
}

// Whether the topics whose headers lie in the block have their next headers laid out.
bool HelpFileWriter::nextHeadersKnown(const Closed& block) const
{
    for (std::size_t k = block.first; k < block.end; ++k) {
        const Link& link = held(k);
        if (link.type == linkTopicHeader && link.topic != noLink && nextHeader(link.topic) >= placed_)
            return false;
    }
    return true;
}

// The block's records with their pointers as laid out; a browse target not laid out yet parks it until it is.
void HelpFileWriter::renderBlock(Closed& block)
{
    Parked out{block.block, block.head, std::move(block.data), std::move(block.parse), {}};
    const bool measured = !out.data.empty();
    if (!measured)
        out.data.reserve(blockDataLimit);
    std::string fields;
    Patches patches;
    for (std::size_t k = block.first, at = 0; k < block.end; ++k) {
        // The record before the block's first is the previous block's last (none before block 0).
        const std::uint32_t prev = k == block.first ? block.before : held(k - 1).pos;
        const std::uint32_t next = k == laidEnd_ ? none32 : held(k + 1).pos;
        if (!measured) {
            putRecord(out.data, k, prev, next, false, &out.patches);
            continue;
        }
        // Measured, the bytes are the record's but for its pointers, which have a fixed size.
        const Link& link = held(k);
        set32(out.data, at + 8, prev);
        set32(out.data, at + 12, next);
        if (link.type == linkTopicHeader && link.topic != noLink) {
            fields.clear();
            patches.clear();
            putHeaderFields(fields, link, false, &patches);
            out.data.replace(at + 21, fields.size(), fields);
            for (const auto& [offset, topic] : patches)
                out.patches.push_back({at + 21 + offset, topic});
        }
        at += link.size();
    }
    TopicNumber last = 0;
    for (const auto& [at, topic] : out.patches)
        last = std::max(last, topic);
    if (out.patches.empty())
        sendBlock(out);
    else
        parked_.emplace(last, std::move(out));
}

// Topics are laid out in order: a parked block goes once the last topic it browses to is.
void HelpFileWriter::sendParked()
{
    while (!parked_.empty() && laidOut(parked_.begin()->first)) {
        sendBlock(parked_.begin()->second);
        parked_.erase(parked_.begin());
    }
}

// The block, its browse targets filled in, goes to be compressed, or to the store.
void HelpFileWriter::sendBlock(Parked& block)
{
    for (const auto& [at, topic] : block.patches)
        set32(block.data, at, topic < laidTopics_.size() ? laidTopics_[topic].address : none32);
    if (!compressed_) {
        storeBlock(block.block, block.head + block.data);
        return;
    }
    heads_.push_back({block.block, std::move(block.head)});
    pool_->submit(std::move(block.data), std::move(block.parse), blockDataSize);
}

void HelpFileWriter::storeBlock(std::size_t block, std::string data)
{
    data.resize(topicBlockSize, '\0');
    store_->put(block, data);
}

void HelpFileWriter::takeCompressed(bool waitAll)
{
    while (pool_ && !heads_.empty()) {
        std::optional<std::string> packed = pool_->next(waitAll || heads_.size() > maxCompressing);
        if (!packed)
            return;
        if (packed->size() > blockDataSize)
            overran_ = true;
        storeBlock(heads_.front().first, heads_.front().second + *packed);
        heads_.pop_front();
    }
}

// Compressed, the records are measured in runs of `SystemHeader::measureAhead` bytes, each starting a block,
// on threads of their own while the next records come (with three cores or more). Where the runs start depends
// on the records alone, so the file is the same however many cores make it.
void HelpFileWriter::measureAhead(bool finishing)
{
    while (placeable_ < received() && canPlace(placeable_)) {
        aheadBytes_ += held(placeable_++).size();
        if (system_.measureAhead > 0 && aheadBytes_ >= system_.measureAhead)
            startRun();
    }
    if (finishing && aheadFrom_ < received())
        startRun();
}

void HelpFileWriter::startRun()
{
    auto run = std::make_unique<Ahead>();
    run->first = aheadFrom_;
    run->end = placeable_;
    run->endLink = laidEnd_;
    run->budget = budget_;
    // The run's first block guessed from its place in the uncompressed layout, as text compresses.
    if (run->first > 0) {
        const std::uint32_t raw = held(run->first).rawPos;
        run->block = std::uint32_t(((raw >> 14) * blockDataSize + (raw & 0x3FFF)) * 2 / (5 * blockDataSize));
        run->before = run->block * 0x4000 - 0x4000 + 12;
    }
    for (std::size_t k = run->first; k < run->end; ++k) {
        const Link& link = held(k);
        run->links.push_back(&link);
        if (link.type == linkTopicHeader && link.topic != noLink)
            putHeaderFields(run->fields, link, true, nullptr);
    }
    if (usableCores() > 2) {
        Ahead& measuring = *run;
        run->measured = std::async(std::launch::async, [this, &measuring] {
            struct Told { // the layout takes the blocks (or the failure) now, not with the next records
                HelpFileWriter& writer;
                ~Told()
                {
                    {
                        std::lock_guard lock(writer.inboxMutex_);
                        writer.runEnded_ = true;
                    }
                    writer.inboxWake_.notify_one();
                }
            } told{*this};
            measure(measuring);
        });
    } else {
        measure(*run);
    }
    ahead_.push_back(std::move(run));
    aheadFrom_ = placeable_;
    aheadBytes_ = 0;
}

// The blocks of the runs measured, in order; `finishing`: waiting for those still being measured.
void HelpFileWriter::takeRuns(bool finishing)
{
    while (!ahead_.empty()) {
        Ahead& run = *ahead_.front();
        if (run.measured.valid()) {
            if (!finishing && run.measured.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                return;
            run.measured.get();
        }
        for (Ahead::Cut& cut : run.cuts) {
            if (cut.first > 0) // `block_` is the open block
                openBlock();
            for (std::size_t k = cut.first; k < cut.end; ++k)
                placeHere(k);
            closeBlock(cut.end, std::move(cut.parse), std::move(cut.data));
        }
        ahead_.pop_front();
    }
}

// Lays out what can be measured, writes the blocks whose pointers are known and, when streaming, lets go of
// their records. `finishing`: every record is there; the last block closes and everything is written.
void HelpFileWriter::advance(bool finishing)
{
    if (compressed_) {
        measureAhead(finishing);
        takeRuns(finishing);
    } else {
        while (canPlace(placed_))
            place(placed_);
    }
    if (finishing && blockFirst_ < received())
        closeBlock(received());
    if (!writing_)
        return;
    while (!closed_.empty() && nextHeadersKnown(closed_.front())) {
        renderBlock(closed_.front());
        closed_.pop_front();
    }
    sendParked();
    if (pool_)
        pool_->start();
    takeCompressed(finishing);
    if (streaming_) {
        std::size_t keep = closed_.empty() ? blockFirst_ : closed_.front().first;
        if (!ahead_.empty())
            keep = std::min(keep, ahead_.front()->first);
        // Strings of a modest size go back (a few blocks' worth at most); the rest are freed, on the block
        // pool's threads when it has some: freeing what other threads allocated is slow, and this thread is
        // the one every record passes.
        constexpr std::size_t maxSpare = 4096, maxSpareSize = 1024;
        static const std::size_t inPlace = std::string().capacity();
        std::vector<std::string> back, gone;
        for (; heldFrom_ < keep; ++heldFrom_) {
            std::string& text = held_.front().bytes;
            if (text.capacity() <= maxSpareSize && back.size() < maxSpare) {
                text.clear();
                back.push_back(std::move(text));
            } else if (text.capacity() > inPlace && pool_) {
                gone.push_back(std::move(text));
            }
            held_.pop_front();
        }
        if (!back.empty()) {
            std::lock_guard lock(spareMutex_);
            if (spare_.size() < maxSpare) {
                if (spare_.empty())
                    spare_.swap(back);
                else
                    std::move(back.begin(), back.end(), std::back_inserter(spare_));
                spareWaiting_.store(true, std::memory_order_relaxed);
            }
        }
        if (!gone.empty())
            pool_->drop(std::move(gone));
    }
}
// Sorted by the hash read as signed; of equal hashes the first given stays.
std::string HelpFileWriter::contextFile() const
{
    std::vector<std::pair<std::int32_t, TopicNumber>> ids = contexts_;
    std::stable_sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    BtreeBuilder tree(contextTree);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0 && ids[i].first == ids[i - 1].first)
            continue;
        std::string leaf;
        put32(leaf, std::uint32_t(ids[i].first));
        put32(leaf, topicOffset(ids[i].second));
        tree.add(leaf, std::string_view(leaf).substr(0, 4));
    }
    return tree.finish().bytes;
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
    BtreeBuilder tree(titleTree);
    std::string leaf;
    std::size_t title = 0;
    for (TopicNumber t = 0; t < topicCount_; ++t) {
        leaf.clear();
        put32(leaf, topicOffset(t));
        const std::size_t end = titles_.find('\0', title);
        leaf.append(titles_, title, end + 1 - title);
        title = end + 1;
        tree.add(leaf, std::string_view(leaf).substr(0, 4));
    }
    return tree.finish().bytes;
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
    put32(contents, topicOffset(contents_ < topicCount_ ? contents_ : 0));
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

void HelpFileWriter::browseLinksGiven()
{
    if (streaming_ || topicCount_ > 0)
        return;
    streaming_ = true;
    startLayout(system_.compress, system_.margin, true);
    layoutThread_ = std::thread([this] { layOut(); });
}

HelpFileWriter::~HelpFileWriter()
{
    if (layoutThread_.joinable()) { // the writer dropped before `finish`: the thread is told to stop
        abandoned_ = true;
        handOff(true);
        layoutThread_.join();
    }
    ahead_.clear(); // runs still being measured end while what they tell is there
}

SystemHeader HelpFileWriter::secondPass() const
{
    SystemHeader next = system_;
    if (overran_)
        next.margin = std::min(system_.margin * 2, blockDataSize);
    else
        next.compress = false;
    return next;
}

std::optional<std::string> HelpFileWriter::finish()
{
    std::string out;
    if (finish([&](std::string_view bytes) { out += bytes; }) != Finished::Written)
        return std::nullopt;
    return out;
}

void HelpFileWriter::endTopics()
{
    if (topicsEnded())
        return;
    if (topicCount_ == 0) // the viewer needs a topic to open
        beginTopic({});
    endTopic();
    // The closing header: the topic count, no pointers but a zero next-topic field.
    Link end;
    end.type = linkTopicHeader;
    end.bytes.assign(topicHeaderSize, '\0');
    end.ld1Size = topicHeaderSize;
    for (std::size_t k = 0; k < 6; ++k)
        set32(end.bytes, k * 4, k == 3 ? std::uint32_t(topicCount_) : none32);
    endLink_ = linkCount_;
    push(std::move(end));
    handOff(true);
}

// Each keyword index, in the order of the upper-cased keywords: |KWBTREE, |KWMAP and the topics of |KWDATA,
// which takes their places once they are laid out. The uses are gathered by keyword in the order given, as a
// counting sort.
std::vector<HelpFileWriter::KeywordFiles> HelpFileWriter::keywordFiles()
{
    std::vector<KeywordFiles> out;
    for (auto& [letter, index] : keywords_) {
        std::vector<std::size_t> start(index.keywords.size() + 1, 0);
        for (const auto& [k, topic] : index.uses)
            ++start[k + 1];
        for (std::size_t k = 0; k < index.keywords.size(); ++k)
            start[k + 1] += start[k];
        std::vector<std::uint32_t> topics(index.uses.size());
        {
            std::vector<std::size_t> at(start.begin(), start.end() - 1);
            for (const auto& [k, topic] : index.uses)
                topics[at[k]++] = topic;
        }
        std::vector<std::pair<std::uint32_t, std::uint32_t>>().swap(index.uses);
        KeywordFiles& files = out.emplace_back();
        files.letter = letter;
        files.topics.reserve(topics.size()); // at most: a keyword's topics past the most are left out
        BtreeBuilder tree(keywordTree);
        std::string leaf;
        // In keyword order each keyword, its text and its topics lie anywhere in memory: each is asked for
        // some keywords ahead, once what leads to it has come.
        const std::vector<std::size_t>& order = index.sorted();
        constexpr std::size_t ahead = 16;
        for (std::size_t i = 0; i < order.size(); ++i) {
            if (i + 2 * ahead < order.size())
                prefetch(&index.keywords[order[i + 2 * ahead]]);
            if (i + ahead < order.size()) {
                const KeywordIndex::Keyword& later = index.keywords[order[i + ahead]];
                prefetch(index.text.data() + later.spellingAt);
                prefetch(&start[order[i + ahead]]);
            }
            if (i + 1 < order.size())
                prefetch(topics.data() + start[order[i + 1]]);
            const std::size_t k = order[i];
            const KeywordIndex::Keyword& keyword = index.keywords[k];
            const std::size_t count = std::min(keyword.count, maxKeywordTopics);
            leaf = index.spelling(keyword);
            leaf += '\0';
            put16(leaf, unsigned(count));
            put32(leaf, std::uint32_t(4 * files.topics.size()));
            files.topics.insert(files.topics.end(), topics.begin() + std::ptrdiff_t(start[k]),
                                topics.begin() + std::ptrdiff_t(start[k] + count));
            tree.add(leaf, std::string_view(leaf).substr(0, keyword.size + 1));
        }
        Btree built = tree.finish();
        put16(files.map, unsigned(built.leafFirst.size()));
        for (std::size_t page = 0; page < built.leafFirst.size(); ++page) {
            put32(files.map, std::uint32_t(built.leafFirst[page]));
            put16(files.map, unsigned(page));
        }
        files.tree = std::move(built.bytes);
    }
    return out;
}

HelpFileWriter::Finished HelpFileWriter::finish(const ByteSink& write)
{
    endTopics();
    if (layoutThread_.joinable())
        layoutThread_.join();
    if (layoutError_)
        std::rethrow_exception(layoutError_);
    if (rawBlocks_ > maxTopicBlocks)
        return Finished::TooBig;

    // Compressed unless that takes more blocks than uncompressed; laid out again with a wider margin when a
    // block runs over.
    const std::size_t plain = rawBlocks_;
    if (streaming_) {
        if (compressed_ && (overran_ || block_ + 1 > plain))
            return Finished::Again;
    } else {
        bool done = false;
        for (std::size_t margin = system_.margin; system_.compress && !done; margin *= 2) {
            startLayout(true, margin, false);
            advance(true);
            if (block_ + 1 > plain)
                break;
            writing_ = true;
            advance(true);
            done = !overran_;
        }
        if (!done) {
            startLayout(false, 0, true);
            advance(true);
        }
    }
    const std::size_t topicBytes = (block_ + 1) * topicBlockSize;

    // The topic blocks first: every other file points into them. The titles and the contexts are made on
    // threads of their own while the keyword indexes are made here.
    const auto launch = usableCores() > 2 ? std::launch::async : std::launch::deferred;
    auto titles = std::async(launch, [this] {
        std::string file = titleFile();
        std::string().swap(titles_);
        return file;
    });
    auto contexts = std::async(launch, [this] { return contextFile(); });
    std::vector<InternalFile> files;
    files.push_back({"|TOPIC", {}, [&](const ByteSink& sink) { store_->readBack(sink); }, topicBytes});
    files.push_back({"|SYSTEM", systemFile()});
    files.push_back({"|FONT", fontFile()});
    files.push_back({"|CTXOMAP", mapFile()});

    // |KWDATA: each keyword's topics by their places.
    for (KeywordFiles& index : keywordFiles()) {
        constexpr std::size_t ahead = 16;
        std::string data(4 * index.topics.size(), '\0');
        for (std::size_t i = 0; i < index.topics.size(); ++i) {
            if (i + ahead < index.topics.size())
                prefetch(&laidTopics_[index.topics[i + ahead]]);
            set32(data, 4 * i, topicOffset(index.topics[i]));
        }
        const std::string name = std::string("|") + index.letter + "W";
        files.push_back({name + "BTREE", std::move(index.tree)});
        files.push_back({name + "DATA", std::move(data)});
        files.push_back({name + "MAP", std::move(index.map)});
    }
    for (std::size_t n = 0; n < pictures_.size(); ++n)
        files.push_back({"|bm" + std::to_string(n), std::move(pictures_[n].bytes)});
    files.push_back({"|CONTEXT", contexts.get()});
    files.push_back({"|TTLBTREE", titles.get()});
    writeContainer(std::move(files), write);
    return Finished::Written;
}

} // namespace kavrin::hlp
