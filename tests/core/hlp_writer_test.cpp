#include "body/body.h"
#include "check/topic_check.h"
#include "core/body_cases.h"
#include "hlp/btree.h"
#include "hlp/hlp_bytes.h"
#include "hlp/hlp_writer.h"
#include "hlp/lz77.h"
#include "hlp/markup_parser.h"
#include "hlp/rtf_tables.h"
#include "support/error_of.h"
#include "support/hlp_reader.h"
#include "support/hlp_sources.h"
#include "topics/context_hash.h"
#include "topics/topic.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using namespace kavrin;
using namespace kavrin::hlp;
using kavrin::test::HlpFile;
using kavrin::test::readHlp;

namespace {

const std::string header = "{\\rtf1\\ansi\\deff0\n"
                           "{\\fonttbl{\\f0\\froman Tms Rmn;}{\\f1\\ftech Symbol;}{\\f2\\fswiss Helv;}"
                           "{\\f3\\fmodern Courier;}{\\f4\\fswiss MS Sans Serif;}{\\f5\\fswiss Helvitica;}}\n"
                           "{\\colortbl;\\red128\\green0\\blue0;\\red0\\green128\\blue0;\\red0\\green0\\blue255;}\n";

using test::sources;

HlpFile build(const std::vector<Topic>& topics, std::vector<Note>* notes = nullptr)
{
    const HelpBuild built = compileHelpFile(sources(topics), header, {"Guide", 0});
    if (notes)
        *notes = built.notes;
    EXPECT_TRUE(built.bytes.has_value());
    std::string error;
    const auto file = readHlp(built.bytes.value_or(""), error);
    EXPECT_TRUE(file.has_value()) << error;
    return file.value_or(HlpFile{});
}

std::size_t contextEntry(std::string_view) { return 8; }

std::int32_t signedAt(const std::string& entry)
{
    return std::int32_t(std::uint32_t(std::uint8_t(entry[0])) | std::uint32_t(std::uint8_t(entry[1])) << 8 |
                        std::uint32_t(std::uint8_t(entry[2])) << 16 | std::uint32_t(std::uint8_t(entry[3])) << 24);
}

TEST(HlpBtree, OnePageAndTwoLevelsFindEveryKey)
{
    for (const int count : {0, 3, 300, 2000}) {
        std::vector<BtreeEntry> entries;
        for (int i = 0; i < count; ++i) {
            BtreeEntry e;
            put32(e.leaf, std::uint32_t(i * 1000 - 150000)); // negative keys first: the order is signed
            put32(e.leaf, std::uint32_t(i));
            put32(e.key, std::uint32_t(i * 1000 - 150000));
            entries.push_back(e);
        }
        const Btree tree = buildBtree(contextTree, entries);
        std::string error;
        const auto read = test::readBtree(tree.bytes, contextEntry, error);
        ASSERT_TRUE(read) << error;
        EXPECT_EQ(read->levels, count <= 255 ? 1 : 2) << count; // 2048-byte pages hold 255 entries
        ASSERT_EQ(read->entries.size(), std::size_t(count));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(read->entries[std::size_t(i)], entries[std::size_t(i)].leaf);
            const auto leaf = test::searchBtree32(tree.bytes, i * 1000 - 150000, contextEntry);
            bool found = false;
            for (const std::string& e : leaf)
                found = found || signedAt(e) == i * 1000 - 150000;
            EXPECT_TRUE(found) << "key " << i << " of " << count;
        }
    }
}

TEST(HlpLz77, RoundTripsAndStaysWithinItsWorstCase)
{
    std::mt19937 random(7);
    std::string noise(10000, '\0');
    for (char& c : noise)
        c = char(random() & 0xFF);
    std::string all;
    for (int i = 0; i < 256; ++i)
        all += char(i);
    const std::string rows[] = {
        "", "a", "ab", "abcabcabcabcabcabcabcabcabc", std::string(5000, 'x'), noise, all + all + all,
        std::string(3000, 'q') + noise.substr(0, 4000) + noise.substr(0, 4000), // a match at the window's edge
    };
    for (const std::string& data : rows) {
        const std::string packed = lz77Compress(data);
        EXPECT_EQ(test::lz77Decompress(packed), data) << data.size();
        EXPECT_LE(packed.size(), data.size() + (data.size() + 7) / 8);
    }
    EXPECT_LT(lz77Compress(std::string(5000, 'x')).size(), 700u);
}

TEST(HlpRtfTables, ReadsFontsAndColoursOrFallsBackToTheToolbarLists)
{
    const RtfTables tables = readRtfTables(header);
    ASSERT_EQ(tables.fonts.size(), 6u);
    EXPECT_EQ(tables.fonts[4].face, "MS Sans Serif");
    EXPECT_EQ(tables.fonts[0].family, 2);
    EXPECT_EQ(tables.fonts[3].family, 1);
    ASSERT_EQ(tables.colours.size(), 4u);
    EXPECT_EQ(tables.colours[0], (Rgb{0, 0, 0})); // the empty automatic entry
    EXPECT_EQ(tables.colours[3], (Rgb{0, 0, 255}));
    EXPECT_EQ(tables.colour(99), (Rgb{0, 0, 0}));

    const RtfTables fallback = readRtfTables("{\\rtf1\\ansi\n");
    ASSERT_EQ(fallback.fonts.size(), 11u);
    EXPECT_EQ(fallback.fonts[10].face, "Times New Roman");
    ASSERT_EQ(fallback.colours.size(), 16u);
    EXPECT_EQ(fallback.colours[12], (Rgb{0, 0, 255}));
}

TEST(HlpMarkup, CharacterFormattingBelongsToItsGroup)
{
    const ParsedText text = parseBody("a {\\b b {\\i c}} {\\ul u}{\\scaps s} \\f3\\fs28\\cf2 big");
    ASSERT_EQ(text.paragraphs.size(), 1u);
    const auto& p = text.paragraphs[0].pieces;
    ASSERT_EQ(p.size(), 8u);
    const struct {
        const char* text;
        std::uint8_t attributes;
    } rows[] = {{"a ", 0}, {"b ", Bold}, {"c", Bold | Italic}, {" ", 0}, {"u", Underline}, {"s", SmallCaps},
                {" ", 0},  {"big", 0}};
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_EQ(p[i].text, rows[i].text) << i;
        EXPECT_EQ(p[i].format.attributes, rows[i].attributes) << i;
    }
    EXPECT_EQ(p[0].format.font, 5); // the RTF topic file's body font
    EXPECT_EQ(p[0].format.size, 20);
    EXPECT_EQ(p[7].format, (CharFormat{3, 28, 2, 0}));
    EXPECT_TRUE(text.warnings.empty());
}

TEST(HlpMarkup, ParagraphsListsAndLinks)
{
    const ParsedText text = parseBody("\\pard\\qc Title~\\li1440 one\\line two\\tab x~"
                                      "{\\S3 point}~{\\S5 1.\\tab step}~\\pard "
                                      "{\\uldb Next}{\\v next_topic>win} or {\\ul Word}{\\v defn}");
    ASSERT_EQ(text.paragraphs.size(), 5u);
    EXPECT_EQ(text.paragraphs[0].format.align, ParaFormat::Centre);
    EXPECT_EQ(text.paragraphs[1].format.leftIndent, 1440);
    ASSERT_EQ(text.paragraphs[1].pieces.size(), 5u);
    EXPECT_EQ(text.paragraphs[1].pieces[1].kind, Piece::LineBreak);
    EXPECT_EQ(text.paragraphs[1].pieces[3].kind, Piece::TabStop);

    // List items: hanging indents that last until the default paragraph.
    const Paragraph& bullet = text.paragraphs[2];
    EXPECT_EQ(bullet.format.leftIndent, 360);
    EXPECT_EQ(bullet.format.firstIndent, -360);
    EXPECT_EQ(bullet.pieces[0].text, "\xB7");
    EXPECT_EQ(bullet.pieces[0].format.font, 1);
    const Paragraph& number = text.paragraphs[3];
    EXPECT_EQ(number.format.leftIndent, 480);
    EXPECT_EQ(number.format.spaceAfter, 100);
    ASSERT_EQ(number.format.tabs.size(), 2u);
    EXPECT_EQ(number.format.tabs[0].kind, 1); // "\tqr\tx360": the number stands right-aligned

    const Paragraph& links = text.paragraphs[4];
    EXPECT_EQ(links.format.leftIndent, 0);
    ASSERT_EQ(links.hotspots.size(), 2u);
    EXPECT_FALSE(links.hotspots[0].popup);
    EXPECT_EQ(links.hotspots[0].target, "next_topic"); // the window suffix is dropped
    EXPECT_TRUE(links.hotspots[1].popup);
    EXPECT_EQ(links.hotspots[1].target, "defn");
    ASSERT_EQ(links.pieces.size(), 3u);
    EXPECT_EQ(links.pieces[0].hotspot, 0);
    EXPECT_EQ(links.pieces[0].format.attributes, 0); // the viewer draws a hotspot's own underline
    EXPECT_EQ(links.pieces[1].hotspot, -1);
    EXPECT_EQ(links.pieces[2].hotspot, 1);
}

TEST(HlpMarkup, PicturesTablesAndUnknownWordsAreLeftOutWithAWarning)
{
    const struct {
        const char* body;
        const char* shown;
        const char* warning;
    } rows[] = {
        {"a\\{bmc logo.bmp\\}b", "ab", "picture {bmc logo.bmp} left out"},
        {"a \\{bml x y.bmp\\} b", "a  b", "picture {bml x y.bmp} left out"},
        {"a\\cellx2160\\cellx4320~\\intbl~R1C1 \\cell~R1C2 \\cell \\row \\pard~b", "a|b", "table left out"},
        {"a\\expnd2 b", "ab", "unknown control word \"\\expnd\" skipped"},
        {"{\\*\\bkmkstart x}a\\{ewc x\\}", "a{ewc x}", nullptr}, // literal braces stay text
        {"{\\uldb t}{\\v other@file.hlp}", "t", "link \"other@file.hlp\" into another file or to a macro left out"},
    };
    for (const auto& row : rows) {
        const ParsedText text = parseBody(row.body);
        std::string shown;
        for (const Paragraph& p : text.paragraphs) {
            if (!shown.empty() && !p.pieces.empty())
                shown += "|";
            for (const Piece& piece : p.pieces)
                shown += piece.text;
        }
        EXPECT_EQ(shown, row.shown) << row.body;
        if (row.warning) {
            ASSERT_EQ(text.warnings.size(), 1u) << row.body;
            EXPECT_EQ(text.warnings[0], row.warning);
        } else {
            EXPECT_TRUE(text.warnings.empty()) << row.body;
        }
    }
}

// The bodies of the model's table: every hotspot the writer makes is one the model holds, with the same
// target (the model's others are links the writer leaves out: macros, other files, pictures, empty or
// unclosed targets, tables); and what the writer leaves out, the topic check says in the same words.
TEST(HlpMarkup, ReadsBodiesAsTheBodyModelAndTheCheckDo)
{
    for (const kavrin::test::BodyCase& row : kavrin::test::bodyCases) {
        const ParsedText text = parseBody(row.body);
        std::string writer, model;
        for (const Paragraph& p : text.paragraphs)
            for (const Hotspot& h : p.hotspots)
                writer += (h.popup ? "popup " : "jump ") + h.target + "; ";
        const body::Body read = body::readBody(row.body);
        for (const body::Hotspot& h : read.hotspots)
            if ((h.kind == body::Hotspot::Jump || h.kind == body::Hotspot::Popup) && h.closed && !h.otherFile &&
                !h.target.empty() && !h.text.empty() && read.paragraphs.at(std::size_t(h.paragraph)).table < 0)
                model += (h.popup ? "popup " : "jump ") + h.target + "; ";
        EXPECT_EQ(writer, model) << row.body;

        std::string leftOut, checked;
        for (const std::string& warning : text.warnings)
            if (warning.ends_with(" left out") && !warning.starts_with("link "))
                leftOut += warning + "; ";
        TopicTree tree;
        tree.addAtEnd(nullptr, makeTopicNode({"Title", "T", "", "", "", row.body}));
        for (const Finding& finding : checkTopics(tree))
            if (finding.kind == "left-out")
                checked += finding.message + "; ";
        EXPECT_EQ(leftOut, checked) << row.body;
    }
}

std::vector<Topic> threeTopics()
{
    return {
        {"Getting Started", "start_here", "start;basics", "gen", "Getting Started",
         R"(\pard Welcome to {\b bold} and {\i italic}. See {\uldb the note topic}{\v last_one} or a )"
         R"({\ul definition}{\v note_one}.~{\S3 First point})"},
        {"Note", "note_one", "basics", "", "Note", R"(\pard A popup.)"},
        {"Last", "last_one", "end", "gen", "", ""},
    };
}

TEST(HlpWriter, ThreeTopicsReadBack)
{
    const HlpFile file = build(threeTopics());
    EXPECT_EQ(file.title, "Guide");
    EXPECT_EQ(file.flags, 4u); // LZ77
    EXPECT_EQ(file.config, "BrowseButtons()");
    ASSERT_EQ(file.topics.size(), 3u);
    EXPECT_EQ(file.topics[0].title, "Getting Started");
    EXPECT_EQ(file.topics[1].title, "Note");
    EXPECT_EQ(file.topics[2].title, "Last");
    EXPECT_EQ(file.contents, file.topics[0].offset);

    // IDs, the title tree and the keywords all name the right topics.
    for (const Topic& topic : threeTopics())
        EXPECT_EQ(file.topicOfHash(contextHash(topic.id))->title, topic.title);
    ASSERT_EQ(file.titles.size(), 3u);
    EXPECT_EQ(file.titles[1], (std::pair<std::uint32_t, std::string>{file.topics[1].offset, "Note"}));
    ASSERT_EQ(file.keywords.size(), 3u);
    EXPECT_EQ(file.keywords[0].first, "basics");
    EXPECT_EQ(file.keywords[0].second, (std::vector<std::uint32_t>{file.topics[0].offset, file.topics[1].offset}));
    EXPECT_EQ(file.keywords[1].first, "end");
    EXPECT_EQ(file.keywords[2].first, "start");

    // The browse sequence skips the popup.
    EXPECT_EQ(file.topics[0].browseBack, 0xFFFFFFFFu);
    EXPECT_EQ(file.topics[0].browseFore, file.topics[2].offset);
    EXPECT_EQ(file.topics[2].browseBack, file.topics[0].offset);
    EXPECT_EQ(file.topics[2].browseFore, 0xFFFFFFFFu);
    EXPECT_EQ(file.topics[1].browseFore, 0xFFFFFFFFu);

    // The heading only for the non-popup topic that has one, in bold 12-point Helv, blue.
    ASSERT_EQ(file.topics[0].heading.size(), 1u);
    EXPECT_EQ(file.topics[0].heading[0].text(), "Getting Started ");
    const auto& headingFont = file.fonts[std::size_t(file.topics[0].heading[0].runs[0].font)];
    EXPECT_EQ(headingFont.face, "Helv");
    EXPECT_EQ(headingFont.size, 24);
    EXPECT_EQ(headingFont.attributes, Bold);
    EXPECT_TRUE(file.topics[1].heading.empty());
    EXPECT_TRUE(file.topics[2].heading.empty());

    // Text runs with their fonts, a jump and a popup that resolve to their topics.
    const auto& body = file.topics[0].body;
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0].text(), "Welcome to bold and italic. See the note topic or a definition.");
    std::map<std::string, test::HlpRun> runs;
    for (const auto& run : body[0].runs)
        runs[run.text] = run;
    EXPECT_EQ(file.fonts[std::size_t(runs["Welcome to "].font)].face, "Helvitica");
    EXPECT_EQ(file.fonts[std::size_t(runs["Welcome to "].font)].attributes, 0);
    EXPECT_EQ(file.fonts[std::size_t(runs["bold"].font)].attributes, Bold);
    EXPECT_EQ(file.fonts[std::size_t(runs["italic"].font)].attributes, Italic);
    EXPECT_EQ(runs["the note topic"].link, 0xE3);
    EXPECT_EQ(file.topicOfHash(runs["the note topic"].hash)->title, "Last");
    EXPECT_EQ(runs["definition"].link, 0xE2);
    EXPECT_EQ(file.topicOfHash(runs["definition"].hash)->title, "Note");
    EXPECT_EQ(runs[" or a "].link, 0);
    // The list bullet is the text font's: the viewer may have no Symbol glyph for it.
    EXPECT_EQ(body[1].text(), "\x95\tFirst point");
    EXPECT_EQ(body[1].runs[0].font, body[1].runs[1].font);
    EXPECT_EQ(body[1].bits & 0x0250, 0x0250u); // left and first-line indent, tab stops
    EXPECT_EQ(body[1].fields.at(0x10), 36);    // half-points
    EXPECT_EQ(body[1].fields.at(0x40), -36);

    // An empty body still gives the topic a character of its own.
    ASSERT_EQ(file.topics[2].body.size(), 1u);
    EXPECT_LT(file.topics[1].offset, file.topics[2].offset);
}

TEST(HlpWriter, ParagraphFormattingReachesTheRecord)
{
    const HlpFile file = build({{"T", "t", "", "", "", "\\pard\\qr right~\\pard\\qc\\ri1440\\box centred"}});
    const auto& body = file.topics.at(0).body;
    ASSERT_EQ(body.size(), 2u);
    EXPECT_EQ(body[0].bits, 0x0400u);
    EXPECT_EQ(body[1].bits, 0x0800u | 0x0020u | 0x0100u);
    EXPECT_EQ(body[1].fields.at(0x20), 144);
    EXPECT_EQ(body[1].border, 1);
}

TEST(HlpWriter, LongTextSpreadsOverBlocksWithoutARecordCrossingOne)
{
    std::string longBody;
    for (int i = 0; longBody.size() < 20000; ++i)
        longBody += "word" + std::to_string(i) + (i % 7 ? " " : " {\\b bold} ");
    std::vector<Topic> topics;
    for (int t = 0; t < 40; ++t)
        topics.push_back({"Topic " + std::to_string(t), "t" + std::to_string(t), "k" + std::to_string(t % 3), "b", "",
                          t == 5 ? longBody : "Short body " + std::to_string(t)});
    const HlpFile file = build(topics);
    EXPECT_GT(file.blocks, 1u);
    ASSERT_EQ(file.topics.size(), 40u);
    std::string text;
    for (const auto& para : file.topics[5].body)
        text += para.text();
    std::string expected;
    for (const Paragraph& p : parseBody(longBody).paragraphs)
        for (const Piece& piece : p.pieces)
            expected += piece.text;
    EXPECT_EQ(text, expected);
    for (int t = 0; t < 40; ++t)
        EXPECT_EQ(file.topicOfHash(contextHash("t" + std::to_string(t)))->title, "Topic " + std::to_string(t));
    ASSERT_EQ(file.keywords.size(), 3u);
    EXPECT_EQ(file.keywords[0].second.size(), 14u);
}

TEST(HlpWriter, IdsThatShareAHashRefuseTheBuild)
{
    // Bytes without a hash value are passed over, so "a-b" and "ab" cannot be told apart.
    const HelpBuild built = compileHelpFile(sources({{"One", "ab", "", "", "", ""}, {"Two", "a-b", "", "", "", ""}}),
                                          header, {"Guide", 0});
    EXPECT_FALSE(built.bytes);
    ASSERT_EQ(built.notes.size(), 1u);
    EXPECT_TRUE(built.notes[0].error);
    EXPECT_EQ(built.notes[0].line, 8u); // the second topic's ID line
    EXPECT_NE(built.notes[0].message.find("same hash"), std::string::npos);
}

TEST(HlpWriter, WarningsCarryTheBodyLineAndAnIncompleteTopicIsTheListIndexError)
{
    std::vector<Note> notes;
    build({{"One", "one", "", "", "", "a"}, {"Two", "two", "", "", "", "\\{bmc x.bmp\\}\\zzz b"}}, &notes);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].line, 12u);
    EXPECT_FALSE(notes[0].error);
    EXPECT_EQ(notes[0].message, "picture {bmc x.bmp} left out");

    TopicTree tree;
    tree.addAtEnd(nullptr, std::make_unique<Node>("Lonely")).addChild("id");
    EXPECT_EQ(test::errorOf([&] { gatherSourceTopics(tree); }), "List index out of bounds (1)");
    EXPECT_FALSE(compileHelpFile({}, header, {}).bytes);
}

} // namespace

namespace {

// Bodies made of markup pieces in any order, unbalanced braces and stray bytes included: each one builds a
// file that reads back whole.
TEST(HlpWriter, AnyBodyBuildsAReadableFile)
{
    const std::vector<std::string> pieces = {
        "{", "}", "\\b ", "\\i0 ", "{\\ul ", "{\\uldb ", "{\\v x}", "\\v ", "\\v0 ", "~", "\\S3", "\\S5", "\\tab ",
        "\\line ", "\\par ", "\\pard ", "\\qc ", "\\qr ", "\\li-99999 ", "\\fi1440 ", "\\tx", "\\tqc\\tx720 ",
        "\\box ", "\\brdrb ", "\\f99 ", "\\fs0 ", "\\fs99999 ", "\\cf-3 ", "\\'", "\\'zz", "\\'e9", "\\{bmc a",
        "\\}", "\\intbl ", "\\row ", "\\cell ", "\\zz ", "\\*", "{\\*\\x y}", "\\", "text ", "\t", "\r\n", "\x81\xff",
        std::string(1, '\0'), std::string(700, 'w'), "{\\footnote ", "\\plain ", "\\strike ",
    };
    std::mt19937 random(11);
    std::vector<Topic> topics;
    std::vector<std::string> bodies;
    for (int t = 0; t < 60; ++t) {
        std::string body;
        const int count = int(random() % 80);
        for (int k = 0; k < count; ++k)
            body += pieces[random() % pieces.size()];
        bodies.push_back(body);
        topics.push_back({"T" + std::to_string(t), "t" + std::to_string(t), "k", t % 2 ? "b" : "", "h " + body, body});
    }
    const HlpFile file = build(topics);
    ASSERT_EQ(file.topics.size(), topics.size());
    for (std::size_t t = 0; t < topics.size(); ++t) {
        std::string expected, shown;
        for (const Paragraph& p : parseBody(bodies[t]).paragraphs)
            for (const Piece& piece : p.pieces)
                if (piece.kind == Piece::Text)
                    for (char c : piece.text)
                        if (c != '\0')
                            expected += piece.format.font == 1 && c == '\xB7' ? '\x95' : c; // f1 is Symbol
        for (const auto& para : file.topics[t].body)
            for (const auto& run : para.runs)
                if (run.text != "\n" && run.text != "\t")
                    shown += run.text;
        EXPECT_EQ(shown, expected) << t;
    }
}

TEST(HlpWriter, OversizedTitlesAndTabListsStayWithinTheirRecords)
{
    std::string tabs;
    for (int i = 1; i <= 100; ++i)
        tabs += "\\tx" + std::to_string(i * 100);
    std::vector<Note> notes;
    const HlpFile file = build({{std::string(5000, 'T'), "a", "", "", "", "\\pard" + tabs + " x"}}, &notes);
    EXPECT_EQ(file.topics.at(0).title, std::string(255, 'T'));
    EXPECT_EQ(file.topics.at(0).body.at(0).tabs.size(), 32u);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].message, "title longer than 255 characters: the rest is left out");
    EXPECT_EQ(notes[1].message, "more than 32 tab stops in a paragraph: the rest are left out");
}

} // namespace
