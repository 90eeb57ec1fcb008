#include "hlp/hlp_writer.h"

#include "hlp/hlp_format.h"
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

bool sameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The faces whose letters are pictures; "\\ftech" names them, but the header's table reads it as no family.
bool isSymbolFace(std::string_view face)
{
    for (std::string_view symbol : {"Symbol", "Wingdings", "Wingdings 2", "Wingdings 3", "Webdings", "Marlett"})
        if (sameLetters(face, symbol))
            return true;
    return false;
}

// The viewer knows families 1..5 only: a font of no family is decorative when its face is a symbol face,
// else swiss.
std::uint8_t knownFamily(const FontEntry& entry)
{
    if (entry.family >= 1 && entry.family <= 5)
        return std::uint8_t(entry.family);
    return isSymbolFace(entry.face) ? 5 : 3;
}

// The |FONT descriptors: one per distinct character format in use, numbered in the order of first use.
class Fonts {
public:
    Fonts(const RtfTables& tables, HelpFileWriter& file) : tables_(tables), file_(file)
    {
        for (const FontEntry& entry : tables.fonts)
            file.addFaceName(entry.face);
    }

    FontNumber descriptor(const CharFormat& format)
    {
        for (std::size_t i = 0; i < used_.size(); ++i)
            if (used_[i] == format)
                return FontNumber(i);
        used_.push_back(format);
        FontDescriptor font;
        const FontEntry* entry = tables_.font(format.font);
        if (!entry)
            entry = tables_.font(tables_.defaultFont);
        if (entry) {
            font.face = std::uint16_t(entry - tables_.fonts.data());
            font.family = knownFamily(*entry);
        }
        const Rgb colour = tables_.colour(format.colour);
        font.attributes = format.attributes;
        font.halfPoints = std::uint8_t(std::clamp(format.size, 1, 255));
        font.colour = {std::uint8_t(colour.red), std::uint8_t(colour.green), std::uint8_t(colour.blue)};
        return file_.addFont(font);
    }

    bool isSymbol(const CharFormat& format) const
    {
        const FontEntry* entry = tables_.font(format.font);
        return entry && isSymbolFace(entry->face);
    }
    int defaultFont() const { return tables_.defaultFont; }

private:
    const RtfTables& tables_;
    HelpFileWriter& file_;
    std::vector<CharFormat> used_;
};

// The markup's twips as the paragraph info's units.
int halfPoints(int twips) { return std::clamp(twips / 10, -16000, 16000); }

ParagraphFormat paragraphFormat(const ParaFormat& format)
{
    ParagraphFormat out;
    out.align = format.align == ParaFormat::Right    ? ParagraphFormat::Right
                : format.align == ParaFormat::Centre ? ParagraphFormat::Centre
                                                     : ParagraphFormat::Left;
    out.spaceBefore = halfPoints(format.spaceBefore);
    out.spaceAfter = halfPoints(format.spaceAfter);
    out.leftIndent = halfPoints(format.leftIndent);
    out.rightIndent = halfPoints(format.rightIndent);
    out.firstIndent = halfPoints(format.firstIndent);
    out.border = format.border;
    for (const Tab& tab : format.tabs)
        out.tabs.push_back({unsigned(std::clamp(halfPoints(tab.position), 0, 0x3FFF)), unsigned(tab.kind)});
    return out;
}

// The list bullet, the Symbol font's B7, is a glyph the viewer may not have: it gets the text font's bullet
// (0x95) in the format of the text after it.
constexpr char symbolBullet = '\xB7', textBullet = '\x95';

CharFormat bulletFormat(const Paragraph& paragraph, std::size_t piece, const Fonts& fonts)
{
    for (std::size_t k = piece + 1; k < paragraph.pieces.size(); ++k) {
        const Piece& next = paragraph.pieces[k];
        if (next.kind == Piece::Text && !fonts.isSymbol(next.format))
            return next.format;
    }
    CharFormat format = paragraph.pieces[piece].format;
    format.font = fonts.defaultFont();
    return format;
}

void writeParagraph(const Paragraph& paragraph, Fonts& fonts, HelpFileWriter& file)
{
    file.beginParagraph(paragraphFormat(paragraph.format));
    int hotspot = -1;
    for (std::size_t k = 0; k < paragraph.pieces.size(); ++k) {
        const Piece& piece = paragraph.pieces[k];
        if (piece.hotspot != hotspot) {
            if (piece.hotspot >= 0) {
                const hlp::Hotspot& h = paragraph.hotspots[std::size_t(piece.hotspot)];
                file.beginHotspot({h.popup ? HotspotTarget::Popup : HotspotTarget::Jump, h.target});
            } else {
                file.endHotspot();
            }
            hotspot = piece.hotspot;
        }
        switch (piece.kind) {
        case Piece::LineBreak: file.addLineBreak(); break;
        case Piece::TabStop: file.addTab(); break;
        case Piece::Text:
            if (fonts.isSymbol(piece.format) && piece.text.find(symbolBullet) != std::string::npos) {
                // Only the bullets move to the text font; the rest stays in the symbol face.
                std::string_view rest = piece.text;
                while (!rest.empty()) {
                    const bool bullet = rest.front() == symbolBullet;
                    std::size_t run = 0;
                    while (run < rest.size() && (rest[run] == symbolBullet) == bullet)
                        ++run;
                    if (bullet)
                        file.addText(fonts.descriptor(bulletFormat(paragraph, k, fonts)), std::string(run, textBullet));
                    else
                        file.addText(fonts.descriptor(piece.format), rest.substr(0, run));
                    rest.remove_prefix(run);
                }
            } else {
                file.addText(fonts.descriptor(piece.format), piece.text);
            }
            break;
        }
    }
    file.endParagraph();
}

std::string trim(std::string_view text)
{
    std::size_t a = 0, b = text.size();
    while (a < b && (text[a] == ' ' || text[a] == '\t'))
        ++a;
    while (b > a && (text[b - 1] == ' ' || text[b - 1] == '\t'))
        --b;
    return std::string(text.substr(a, b - a));
}

// Topic IDs that share a hash: the help file keeps the first, the others are errors on their ID lines.
void noteSharedHashes(const std::vector<SourceTopic>& topics, std::vector<Note>& notes)
{
    std::vector<std::pair<std::int32_t, std::size_t>> ids;
    for (std::size_t t = 0; t < topics.size(); ++t)
        if (!topics[t].topic.id.empty())
            ids.push_back({contextHash(topics[t].topic.id), t});
    std::stable_sort(ids.begin(), ids.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < ids.size(); ++i) {
        if (ids[i].first != ids[i - 1].first)
            continue;
        const SourceTopic& a = topics[ids[i - 1].second];
        const SourceTopic& b = topics[ids[i].second];
        const std::string message =
            a.topic.id == b.topic.id
                ? "topic ID \"" + b.topic.id + "\" is also the ID of the topic on line " + std::to_string(a.line)
                : "topic IDs \"" + a.topic.id + "\" (line " + std::to_string(a.line) + ") and \"" + b.topic.id +
                      "\" have the same hash: the help file cannot tell them apart";
        notes.push_back({true, b.line + 1, message});
    }
}

// The browse sequences: "group:key" chains the topics of a group by key, a browse text without ":" is a key
// of the unnamed group; equal keys keep the tree's order. Popups take no part. True when any chain was made.
bool linkBrowseSequences(const std::vector<SourceTopic>& topics, HelpFileWriter& file)
{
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
    bool linked = false;
    for (auto& [name, members] : groups) {
        std::stable_sort(members.begin(), members.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i + 1 < members.size(); ++i) {
            file.linkBrowse(members[i].second, members[i + 1].second);
            linked = true;
        }
    }
    return linked;
}

} // namespace

HelpBuild compileHelpFile(const std::vector<SourceTopic>& topics, std::string_view header, const HelpOptions& options)
{
    HelpBuild build;
    if (topics.empty())
        return build;
    const RtfTables tables = readRtfTables(header);
    HelpFileWriter file({options.title, options.genDate});
    Fonts fonts(tables, file);

    // Topic by topic: the topic header, the non-scrolling heading, the body.
    for (std::size_t t = 0; t < topics.size(); ++t) {
        const Topic& topic = topics[t].topic;
        file.beginTopic(topic.title);
        if (topic.title.size() > maxTitleLength)
            build.notes.push_back({false, topics[t].line, "title longer than " + std::to_string(maxTitleLength) +
                                                              " characters: the rest is left out"});
        auto addText = [&](const ParsedText& text, std::size_t line) {
            for (const std::string& warning : text.warnings)
                build.notes.push_back({false, line, warning});
            for (const Paragraph& paragraph : text.paragraphs)
                writeParagraph(paragraph, fonts, file);
        };
        if (!topic.browse.empty() && !topic.heading.empty()) {
            file.beginNonScrolling();
            addText(parseHeading(topic.heading), topics[t].headingLine);
        }
        file.beginScrolling();
        addText(parseBody(topic.body), topics[t].bodyLine);
    }
    if (!file.fitsOneFile()) {
        build.notes.push_back({true, topics.back().line, "the topics are too big for one help file"});
        return build;
    }

    if (linkBrowseSequences(topics, file))
        file.addStartMacro("BrowseButtons()");
    noteSharedHashes(topics, build.notes);
    for (std::size_t t = 0; t < topics.size(); ++t)
        if (!topics[t].topic.id.empty())
            file.addContext(topics[t].topic.id, t);

    // |CTXOMAP: an ID finds its topic as the viewer finds it, by its hash.
    std::map<std::int32_t, std::size_t> byHash;
    for (std::size_t t = 0; t < topics.size(); ++t)
        if (!topics[t].topic.id.empty())
            byHash.emplace(contextHash(topics[t].topic.id), t);
    std::map<std::uint32_t, std::size_t> numbered; // number, its map line
    for (const MapEntry& entry : options.map) {
        const auto topic = byHash.find(contextHash(entry.id));
        const auto [first, isNew] = numbered.emplace(entry.number, entry.line);
        if (topic == byHash.end())
            build.mapNotes.push_back({false, entry.line, "ID \"" + entry.id + "\" names no topic: its number is left out"});
        else if (!isNew)
            build.mapNotes.push_back({false, entry.line, "number " + std::to_string(entry.number) +
                                                             " is also given on line " + std::to_string(first->second) +
                                                             ": the first is kept"});
        else if (numbered.size() > maxMapNumbers)
            build.mapNotes.push_back({false, entry.line, "more than " + std::to_string(maxMapNumbers) +
                                                             " map numbers: the rest are left out"});
        else
            file.addMapNumber(entry.number, topic->second);
        if (topic == byHash.end() && isNew)
            numbered.erase(first);
    }

    // The keyword index: each keyword once, with the topics that list it.
    for (std::size_t t = 0; t < topics.size(); ++t) {
        std::string_view rest = topics[t].topic.keywords;
        while (!rest.empty()) {
            const std::size_t semi = rest.find(';');
            file.addKeyword(trim(rest.substr(0, semi)), t);
            rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        }
    }
    for (const OverfullKeyword& keyword : file.overfullKeywords())
        build.notes.push_back({false, topics[keyword.firstLeftOut].line + 2,
                               "keyword \"" + keyword.keyword + "\" is given for more than " +
                                   std::to_string(maxKeywordTopics) + " topics: the index lists the first " +
                                   std::to_string(maxKeywordTopics)});

    std::stable_sort(build.notes.begin(), build.notes.end(),
                     [](const Note& a, const Note& b) { return a.line < b.line; });
    for (const Note& note : build.notes)
        if (note.error)
            return build;
    if (file.fontCount() == 0)
        fonts.descriptor(CharFormat{});
    build.bytes = file.finish();
    return build;
}

} // namespace kavrin::hlp
