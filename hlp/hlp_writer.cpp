#include "hlp/hlp_writer.h"

#include "hlp/btree.h"
#include "hlp/hlp_bytes.h"
#include "hlp/lz77.h"
#include "hlp/markup_parser.h"
#include "hlp/rtf_tables.h"
#include "topics/context_hash.h"
#include "topics/topic_file.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <utility>

namespace kavrin::hlp {

std::vector<SourceTopic> gatherSourceTopics(const TopicTree& tree)
{
    std::vector<SourceTopic> topics;
    std::size_t line = 1;
    for (const auto& node : tree.root().children) {
        SourceTopic source{readTopic(*node), line, 0, 0};
        std::size_t fieldLine = line + 1;
        for (std::size_t k = 0; k < topicFieldCount; ++k) {
            if (k == HeadingField)
                source.headingLine = fieldLine;
            if (k == BodyField)
                source.bodyLine = fieldLine;
            fieldLine += lineCount(node->child(k));
        }
        line += lineCount(*node);
        topics.push_back(std::move(source));
    }
    return topics;
}

namespace {

constexpr std::uint8_t linkTopicHeader = 2;
constexpr std::uint8_t linkText = 0x20;

struct Link {
    std::uint8_t type = linkText;
    std::string ld1;
    std::string ld2;
    std::size_t topic = 0;
    std::size_t block = 0, offset = 0; // where it lies in the decompressed blocks
    std::size_t characters = 0;        // the topic offset count at its start within its block

    std::size_t size() const { return 21 + ld1.size() + ld2.size(); }
    std::uint32_t pos() const { return std::uint32_t(block * 0x4000 + 12 + offset); }
    std::uint32_t topicOffset() const { return std::uint32_t(block * 0x8000 + characters); }
};

// The |FONT descriptors: one per distinct character format in use.
class Fonts {
public:
    explicit Fonts(const RtfTables& tables) : tables_(tables)
    {
        for (const FontEntry& entry : tables.fonts)
            faces_.push_back(entry.face);
    }

    unsigned descriptor(const CharFormat& format)
    {
        for (std::size_t i = 0; i < used_.size(); ++i)
            if (used_[i] == format)
                return unsigned(i);
        used_.push_back(format);
        return unsigned(used_.size() - 1);
    }

    std::string bytes()
    {
        if (used_.empty())
            descriptor(CharFormat{});
        std::vector<std::string> faces = faces_;
        if (faces.empty())
            faces.push_back("Arial");
        constexpr std::size_t slot = 32;
        std::string out;
        put16(out, unsigned(faces.size()));
        put16(out, unsigned(used_.size()));
        put16(out, 8);
        put16(out, unsigned(8 + slot * faces.size()));
        for (const std::string& face : faces) {
            std::string name = face.substr(0, slot - 1);
            name.resize(slot, '\0');
            out += name;
        }
        for (const CharFormat& format : used_) {
            std::size_t face = 0;
            int family = 0;
            const FontEntry* entry = tables_.font(format.font);
            if (!entry)
                entry = tables_.font(tables_.defaultFont);
            if (entry) {
                face = std::size_t(entry - tables_.fonts.data());
                family = entry->family;
            }
            const Rgb colour = tables_.colour(format.colour);
            put8(out, format.attributes);
            put8(out, unsigned(std::clamp(format.size, 1, 255)));
            put8(out, unsigned(family));
            put16(out, unsigned(face));
            put8(out, unsigned(colour.red));
            put8(out, unsigned(colour.green));
            put8(out, unsigned(colour.blue));
            put8(out, 0);
            put8(out, 0);
            put8(out, 0);
        }
        return out;
    }

private:
    const RtfTables& tables_;
    std::vector<std::string> faces_;
    std::vector<CharFormat> used_;
};

int halfPoints(int twips) { return std::clamp(twips / 10, -16000, 16000); }

std::string paragraphInfo(const ParaFormat& format)
{
    unsigned bits = 0;
    std::string fields;
    auto field = [&](unsigned bit, int twips) {
        if (twips != 0) {
            bits |= bit;
            putCsshort(fields, halfPoints(twips));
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
        putCsshort(fields, int(format.tabs.size()));
        for (const Tab& tab : format.tabs) {
            const unsigned pos = unsigned(std::clamp(halfPoints(tab.position), 0, 0x3FFF));
            if (tab.kind) {
                putCushort(fields, pos | 0x4000);
                putCushort(fields, unsigned(tab.kind));
            } else {
                putCushort(fields, pos);
            }
        }
    }
    if (format.align == ParaFormat::Right)
        bits |= 0x0400;
    else if (format.align == ParaFormat::Centre)
        bits |= 0x0800;
    std::string out;
    put8(out, 0x00);
    put8(out, 0x80);
    put16(out, 0);
    put16(out, bits);
    return out + fields;
}

// Text records of one paragraph; a paragraph too long for one record goes on in the next one.
class RecordWriter {
public:
    RecordWriter(const Paragraph& paragraph, Fonts& fonts, std::vector<Link>& links, std::size_t topic)
        : paragraph_(paragraph), fonts_(fonts), links_(links), topic_(topic), info_(paragraphInfo(paragraph.format))
    {
    }

    void write()
    {
        for (const Piece& piece : paragraph_.pieces) {
            if (piece.hotspot != hotspot_) {
                if (hotspot_ >= 0)
                    command("\x89");
                hotspot_ = -1;
                room(8);
                if (piece.hotspot >= 0)
                    openHotspot(piece.hotspot);
            }
            switch (piece.kind) {
            case Piece::LineBreak: room(2); command("\x81"); break;
            case Piece::TabStop: room(2); command("\x83"); break;
            case Piece::Text: {
                std::string_view text = piece.text;
                while (!text.empty()) {
                    room(8);
                    useFont(fonts_.descriptor(piece.format));
                    const std::size_t take = std::min(text.size(), recordTextBudget - used());
                    for (char c : text.substr(0, take))
                        if (c != '\0')
                            string_ += c;
                    text.remove_prefix(take);
                }
                break;
            }
            }
        }
        if (hotspot_ >= 0)
            command("\x89");
        finish();
    }

private:
    std::size_t used() const { return commands_.size() + ld2_.size() + string_.size(); }

    // Starts the next record when fewer than `bytes` are left in this one.
    void room(std::size_t bytes)
    {
        if (used() + bytes <= recordTextBudget)
            return;
        const int open = hotspot_;
        if (open >= 0)
            command("\x89");
        finish();
        font_ = -1;
        if (open >= 0)
            openHotspot(open);
    }

    void openHotspot(int index)
    {
        const Hotspot& h = paragraph_.hotspots[std::size_t(index)];
        std::string bytes(1, h.popup ? '\xE2' : '\xE3');
        put32(bytes, std::uint32_t(contextHash(h.target)));
        command(bytes);
        hotspot_ = index;
    }

    void useFont(unsigned descriptor)
    {
        if (int(descriptor) == font_)
            return;
        std::string bytes(1, '\x80');
        put16(bytes, descriptor);
        command(bytes);
        font_ = int(descriptor);
    }

    void command(std::string_view bytes)
    {
        ld2_ += string_;
        ld2_ += '\0';
        string_.clear();
        commands_ += bytes;
    }

    void finish()
    {
        command("\x82");
        command("\xFF");
        Link link;
        link.type = linkText;
        link.topic = topic_;
        const std::string rest = info_ + commands_;
        putCslong(link.ld1, int(rest.size()));
        putCushort(link.ld1, unsigned(ld2_.size()));
        link.ld1 += rest;
        link.ld2 = std::move(ld2_);
        links_.push_back(std::move(link));
        commands_.clear();
        ld2_.clear();
        string_.clear();
    }

    const Paragraph& paragraph_;
    Fonts& fonts_;
    std::vector<Link>& links_;
    std::size_t topic_;
    std::string info_;
    std::string commands_, ld2_, string_;
    int font_ = -1;
    int hotspot_ = -1;
};

constexpr std::size_t maxTitle = 255;
constexpr std::size_t maxBlocks = 0x20000; // topic offsets count blocks in 15 bits of 32

std::string trim(std::string_view text)
{
    std::size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t'))
        ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t'))
        --b;
    return std::string(text.substr(a, b - a));
}

std::string lowered(const std::string& text)
{
    std::string out = text;
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string fileHeader(std::size_t used)
{
    std::string out;
    put32(out, std::uint32_t(used + 9));
    put32(out, std::uint32_t(used));
    put8(out, 4);
    return out;
}

std::string container(std::vector<std::pair<std::string, std::string>> files)
{
    std::sort(files.begin(), files.end());
    std::size_t total = 16;
    for (const auto& file : files)
        total += 9 + file.second.size();
    std::string out;
    out.reserve(total + 2048);
    out.resize(16);
    std::vector<BtreeEntry> entries;
    for (auto& [name, content] : files) {
        BtreeEntry entry{name + '\0', name + '\0'};
        put32(entry.leaf, std::uint32_t(out.size()));
        entries.push_back(std::move(entry));
        out += fileHeader(content.size());
        out += content;
        std::string().swap(content); // one copy of the big files at a time
    }
    const std::size_t directory = out.size();
    const Btree tree = buildBtree(directoryTree, entries);
    out += fileHeader(tree.bytes.size());
    out += tree.bytes;
    std::string head;
    put32(head, 0x00035F3F);
    put32(head, std::uint32_t(directory));
    put32(head, none32);
    put32(head, std::uint32_t(out.size()));
    out.replace(0, 16, head);
    return out;
}

} // namespace

HelpBuild buildHelpFile(const std::vector<SourceTopic>& topics, std::string_view header, const HelpOptions& options)
{
    HelpBuild build;
    if (topics.empty())
        return build;
    const RtfTables tables = readRtfTables(header);
    Fonts fonts(tables);

    // The records, topic by topic: the topic header, the non-scrolling heading, the body.
    std::vector<Link> links;
    std::vector<std::size_t> headerLink(topics.size()), headingLink(topics.size(), SIZE_MAX),
        bodyLink(topics.size());
    for (std::size_t t = 0; t < topics.size(); ++t) {
        const Topic& topic = topics[t].topic;
        headerLink[t] = links.size();
        Link head;
        head.type = linkTopicHeader;
        head.topic = t;
        head.ld1.assign(28, '\0');
        head.ld2 = topic.title.substr(0, maxTitle);
        std::erase(head.ld2, '\0');
        if (topic.title.size() > maxTitle)
            build.notes.push_back({false, topics[t].line,
                                   "title longer than " + std::to_string(maxTitle) + " characters: the rest is left out"});
        links.push_back(std::move(head));

        auto addText = [&](const ParsedText& text, std::size_t line) {
            for (const std::string& warning : text.warnings)
                build.notes.push_back({false, line, warning});
            for (const Paragraph& paragraph : text.paragraphs)
                RecordWriter(paragraph, fonts, links, t).write();
        };
        if (!topic.browse.empty() && !topic.heading.empty()) {
            headingLink[t] = links.size();
            addText(parseHeading(topic.heading), topics[t].headingLine);
        }
        bodyLink[t] = links.size();
        ParsedText body = parseBody(topic.body);
        // Every topic needs a character of its own, or two topics would share an address.
        if (body.paragraphs.empty())
            body.paragraphs.emplace_back();
        addText(body, topics[t].bodyLine);
    }
    Link end;
    end.type = linkTopicHeader;
    end.topic = topics.size();
    end.ld1.assign(28, '\0');
    links.push_back(std::move(end));

    // Lay the records out in blocks; none crosses a block's end.
    std::size_t block = 0, offset = 0, characters = 0;
    for (Link& link : links) {
        if (offset > 0 && offset + link.size() > blockDataBudget) {
            ++block;
            offset = 0;
            characters = 0;
        }
        link.block = block;
        link.offset = offset;
        link.characters = characters;
        offset += link.size();
        if (link.type == linkText)
            characters += link.ld2.size();
    }
    const std::size_t blocks = block + 1;
    if (blocks > maxBlocks) {
        build.notes.push_back({true, topics.back().line, "the topics are too big for one help file"});
        return build;
    }

    // The browse sequences: "group:key" chains the topics of a group by key, a browse text without ":" is
    // a key of the unnamed group; equal keys keep the tree's order. Popups take no part.
    std::map<std::string, std::vector<std::pair<std::string, std::size_t>>> groups;
    for (std::size_t t = 0; t < topics.size(); ++t) {
        const std::string& browse = topics[t].topic.browse;
        if (browse.empty())
            continue;
        const std::size_t colon = browse.find(':');
        if (colon == std::string::npos)
            groups[""].push_back({browse, t});
        else
            groups[browse.substr(0, colon)].push_back({browse.substr(colon + 1), t});
    }
    std::vector<std::uint32_t> browseBack(topics.size(), none32), browseFore(topics.size(), none32);
    for (auto& [name, members] : groups) {
        std::stable_sort(members.begin(), members.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i + 1 < members.size(); ++i) {
            browseFore[members[i].second] = links[headerLink[members[i + 1].second]].topicOffset();
            browseBack[members[i + 1].second] = links[headerLink[members[i].second]].topicOffset();
        }
    }

    // The pointers, now that every record has its place.
    for (std::size_t i = 0; i < links.size(); ++i) {
        Link& link = links[i];
        if (link.type != linkTopicHeader || link.topic >= topics.size())
            continue;
        const std::size_t t = link.topic;
        const std::size_t next = t + 1 < topics.size() ? headerLink[t + 1] : links.size() - 1;
        std::size_t textBytes = 0;
        for (std::size_t k = i + 1; k < next; ++k)
            textBytes += links[k].size();
        set32(link.ld1, 0, std::uint32_t(textBytes));
        set32(link.ld1, 4, browseBack[t]);
        set32(link.ld1, 8, browseFore[t]);
        set32(link.ld1, 12, std::uint32_t(t));
        set32(link.ld1, 16, headingLink[t] == SIZE_MAX ? none32 : links[headingLink[t]].pos());
        set32(link.ld1, 20, links[bodyLink[t]].pos());
        set32(link.ld1, 24, links[next].pos());
    }
    set32(links.back().ld1, 12, std::uint32_t(topics.size()));
    for (std::size_t k = 0; k < 6; ++k)
        if (k != 3)
            set32(links.back().ld1, k * 4, none32);

    // The blocks, each compressed on its own and padded to its full size.
    std::string topicFile;
    topicFile.reserve(blocks * topicBlockSize);
    std::size_t first = 0;
    std::uint32_t lastLink = none32, lastHeader = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        std::string data;
        std::size_t k = first;
        for (; k < links.size() && links[k].block == b; ++k) {
            const Link& link = links[k];
            put32(data, std::uint32_t(link.size()));
            put32(data, std::uint32_t(link.ld2.size()));
            put32(data, k == 0 ? none32 : links[k - 1].pos());
            put32(data, k + 1 == links.size() ? none32 : links[k + 1].pos());
            put32(data, std::uint32_t(21 + link.ld1.size()));
            put8(data, link.type);
            data += link.ld1;
            data += link.ld2;
        }
        // Only the records' places are needed from here on.
        for (std::size_t j = first; j < k; ++j) {
            std::string().swap(links[j].ld1);
            std::string().swap(links[j].ld2);
        }
        std::string blockBytes;
        put32(blockBytes, lastLink);
        put32(blockBytes, links[first].pos());
        put32(blockBytes, lastHeader);
        blockBytes += lz77Compress(data);
        blockBytes.resize(topicBlockSize, '\0');
        topicFile += blockBytes;
        for (std::size_t j = first; j < k; ++j)
            if (links[j].type == linkTopicHeader)
                lastHeader = links[j].pos();
        lastLink = links[k - 1].pos();
        first = k;
    }

    // Topic IDs by their hash; two IDs with one hash cannot both be found.
    std::vector<std::pair<std::int32_t, std::size_t>> ids;
    for (std::size_t t = 0; t < topics.size(); ++t)
        if (!topics[t].topic.id.empty())
            ids.push_back({contextHash(topics[t].topic.id), t});
    std::stable_sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<BtreeEntry> contextEntries;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        if (i > 0 && ids[i].first == ids[i - 1].first) {
            const SourceTopic& a = topics[ids[i - 1].second];
            const SourceTopic& b = topics[ids[i].second];
            const std::string message =
                a.topic.id == b.topic.id
                    ? "topic ID \"" + b.topic.id + "\" is also the ID of the topic on line " + std::to_string(a.line)
                    : "topic IDs \"" + a.topic.id + "\" (line " + std::to_string(a.line) + ") and \"" + b.topic.id +
                          "\" have the same hash: the help file cannot tell them apart";
            build.notes.push_back({true, b.line + 1, message});
            continue;
        }
        BtreeEntry entry;
        put32(entry.leaf, std::uint32_t(ids[i].first));
        put32(entry.leaf, links[headerLink[ids[i].second]].topicOffset());
        put32(entry.key, std::uint32_t(ids[i].first));
        contextEntries.push_back(std::move(entry));
    }

    std::vector<BtreeEntry> titleEntries;
    for (std::size_t t = 0; t < topics.size(); ++t) {
        BtreeEntry entry;
        put32(entry.leaf, links[headerLink[t]].topicOffset());
        entry.key = entry.leaf;
        std::string title = topics[t].topic.title.substr(0, 255);
        std::erase(title, '\0');
        entry.leaf += title + '\0';
        titleEntries.push_back(std::move(entry));
    }

    // The keyword index: each keyword once, with the topics that list it.
    std::map<std::string, std::vector<std::size_t>> keywordTopics;
    for (std::size_t t = 0; t < topics.size(); ++t) {
        std::string_view rest = topics[t].topic.keywords;
        while (!rest.empty()) {
            const std::size_t semi = rest.find(';');
            std::string keyword = trim(rest.substr(0, semi));
            std::erase(keyword, '\0');
            rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
            keyword = keyword.substr(0, 255);
            if (keyword.empty())
                continue;
            auto& list = keywordTopics[keyword];
            if (list.empty() || list.back() != t)
                list.push_back(t);
        }
    }
    std::vector<std::string> keywords;
    for (const auto& entry : keywordTopics)
        keywords.push_back(entry.first);
    std::stable_sort(keywords.begin(), keywords.end(),
                     [](const std::string& a, const std::string& b) { return lowered(a) < lowered(b); });
    std::vector<BtreeEntry> keywordEntries;
    std::string keywordData;
    for (const std::string& keyword : keywords) {
        BtreeEntry entry{keyword + '\0', keyword + '\0'};
        auto& list = keywordTopics[keyword];
        if (list.size() > 0xFFFF) {
            build.notes.push_back({false, topics[list[0xFFFF]].line + 2,
                                   "keyword \"" + keyword + "\" is given for more than 65535 topics: the index "
                                   "lists the first 65535"});
            list.resize(0xFFFF);
        }
        put16(entry.leaf, unsigned(list.size()));
        put32(entry.leaf, std::uint32_t(keywordData.size()));
        for (std::size_t t : list)
            put32(keywordData, links[headerLink[t]].topicOffset());
        keywordEntries.push_back(std::move(entry));
    }

    std::stable_sort(build.notes.begin(), build.notes.end(),
                     [](const Note& a, const Note& b) { return a.line < b.line; });
    for (const Note& note : build.notes)
        if (note.error)
            return build;

    std::string system;
    put16(system, 0x036C);
    put16(system, 21);
    put16(system, 1);
    put32(system, options.genDate);
    put16(system, 4); // LZ77, 4 KB topic blocks
    auto record = [&](unsigned type, const std::string& data) {
        put16(system, type);
        put16(system, unsigned(data.size()));
        system += data;
    };
    std::string title = options.title.substr(0, maxTitle);
    std::erase(title, '\0');
    record(1, title + '\0');
    std::string contents;
    put32(contents, links[headerLink[0]].topicOffset());
    record(3, contents);
    const bool browsing = std::any_of(browseFore.begin(), browseFore.end(), [](std::uint32_t v) { return v != none32; });
    if (browsing)
        record(4, std::string("BrowseButtons()") + '\0');

    std::vector<std::pair<std::string, std::string>> files;
    files.push_back({"|SYSTEM", system});
    files.push_back({"|FONT", fonts.bytes()});
    files.push_back({"|TOPIC", std::move(topicFile)});
    files.push_back({"|CONTEXT", buildBtree(contextTree, contextEntries).bytes});
    files.push_back({"|CTXOMAP", std::string(2, '\0')});
    files.push_back({"|TTLBTREE", buildBtree(titleTree, titleEntries).bytes});
    if (!keywordEntries.empty()) {
        const Btree tree = buildBtree(keywordTree, keywordEntries);
        std::string map;
        put16(map, unsigned(tree.leafFirst.size()));
        for (std::size_t page = 0; page < tree.leafFirst.size(); ++page) {
            put32(map, std::uint32_t(tree.leafFirst[page]));
            put16(map, unsigned(page));
        }
        files.push_back({"|KWBTREE", tree.bytes});
        files.push_back({"|KWDATA", std::move(keywordData)});
        files.push_back({"|KWMAP", std::move(map)});
    }
    build.bytes = container(std::move(files));
    return build;
}

} // namespace kavrin::hlp
