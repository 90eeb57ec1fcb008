#include "body/body.h"
#include "check/topic_check.h"
#include "core/body_cases.h"
#include "hlp/btree.h"
#include "hlp/hlp_bytes.h"
#include "hlp/hlp_writer.h"
#include "hlp/lz77.h"
#include "output/rtf_writer.h"
#include "platform/messages.h"
#include "platform/progress.h"
#include "support/error_of.h"
#include "support/hlp_reader.h"
#include "support/hlp_sources.h"
#include "support/one_core.h"
#include "support/test_pictures.h"
#include "topics/context_hash.h"
#include "topics/topic.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <stdexcept>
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

// One topic's body, built and read back.
struct BuiltBody {
    HlpFile file;
    std::vector<Note> notes;
    const std::vector<test::HlpParagraph>& paragraphs() const { return file.topics.at(0).body; }
    const test::HlpFont& font(const test::HlpRun& run) const { return file.fonts.at(std::size_t(run.font)); }
};

BuiltBody buildBody(const std::string& body, const std::string& headerText = header)
{
    BuiltBody built;
    TopicTree tree;
    tree.addAtEnd(nullptr, makeTopicNode({"T", "t", "", "", "", body}));
    const HelpBuild help = compileHelpFile(gatherSourceTopics(tree), headerText, {"Guide", 0});
    built.notes = help.notes;
    std::string error;
    if (const auto file = readHlp(help.bytes.value_or(""), error))
        built.file = *file;
    else
        ADD_FAILURE() << error;
    return built;
}

// Every run's text of the body, cells included, in order; line breaks, tabs and cell paragraph ends left out.
void shownText(const test::HlpParagraph& p, std::string& out)
{
    for (const test::HlpParagraph& cell : p.cells)
        shownText(cell, out);
    for (const test::HlpRun& run : p.runs)
        if (run.text != "\n" && run.text != "\t" && run.text != "\n\n")
            out += run.text;
}

TEST(HlpWriter, FontsAndColoursComeFromTheHeaderOrTheToolbarLists)
{
    const BuiltBody own = buildBody("\\f3\\cf3 blue {\\f4\\cf99 black}");
    const auto& runs = own.paragraphs().at(0).runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(own.font(runs[0]).face, "Courier");
    EXPECT_EQ(own.font(runs[0]).family, 1);
    EXPECT_EQ(own.font(runs[0]).blue, 255);
    EXPECT_EQ(own.font(runs[1]).face, "MS Sans Serif");
    EXPECT_EQ(own.font(runs[1]).blue, 0); // a colour past the table is black

    const BuiltBody fallback = buildBody("\\f10\\cf12 x", "{\\rtf1\\ansi\n");
    const auto& run = fallback.paragraphs().at(0).runs.at(0);
    EXPECT_EQ(fallback.font(run).face, "Times New Roman");
    EXPECT_EQ(fallback.font(run).blue, 255);
    EXPECT_EQ(fallback.font(run).red, 0);
}

TEST(HlpWriter, CharacterFormattingBelongsToItsGroup)
{
    const BuiltBody built = buildBody("a {\\b b {\\i c}} {\\ul u}{\\scaps s} \\f3\\fs28\\cf2 big");
    EXPECT_TRUE(built.notes.empty());
    ASSERT_EQ(built.paragraphs().size(), 1u);
    const auto& runs = built.paragraphs()[0].runs;
    const struct {
        const char* text;
        std::uint8_t attributes;
    } rows[] = {{"a ", 0}, {"b ", 1}, {"c", 1 | 2}, {" ", 0}, {"u", 4}, {"s", 0x20}, {" ", 0}, {"big", 0}};
    ASSERT_EQ(runs.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(runs[i].text, rows[i].text) << i;
        EXPECT_EQ(built.font(runs[i]).attributes, rows[i].attributes) << i;
    }
    EXPECT_EQ(built.font(runs[0]).face, "Helvitica"); // the RTF topic file's body font
    EXPECT_EQ(built.font(runs[0]).size, 20);
    EXPECT_EQ(built.font(runs[7]).face, "Courier");
    EXPECT_EQ(built.font(runs[7]).size, 28);
    EXPECT_EQ(built.font(runs[7]).green, 128);
}

TEST(HlpWriter, ParagraphsListsAndLinks)
{
    const BuiltBody built = buildBody("\\pard\\qc Title~\\li1440 one\\line two\\tab x~"
                                      "{\\S3 point}~{\\S5 1.\\tab step}~\\pard "
                                      "{\\uldb Next}{\\v next_topic>win} or {\\ul Word}{\\v defn}");
    const auto& p = built.paragraphs();
    ASSERT_EQ(p.size(), 5u);
    EXPECT_EQ(p[0].bits, 0x0800u); // centred
    EXPECT_EQ(p[1].fields.at(0x10), 144);
    EXPECT_EQ(p[1].text(), "one\ntwo\tx");

    // List items: hanging indents that last until the default paragraph.
    EXPECT_EQ(p[2].fields.at(0x10), 36);
    EXPECT_EQ(p[2].fields.at(0x40), -36);
    EXPECT_EQ(p[2].runs.at(0).text, "\x95"); // the bullet the viewer draws, in the text's own font
    EXPECT_NE(built.font(p[2].runs[0]).face, "Symbol");
    EXPECT_EQ(p[3].fields.at(0x10), 48);
    EXPECT_EQ(p[3].fields.at(0x04), 10);
    ASSERT_EQ(p[3].tabs.size(), 2u);
    EXPECT_EQ(p[3].tabs[0].second, 1u); // "\tqr\tx360": the number stands right-aligned

    EXPECT_EQ(p[4].fields.count(0x10), 0u);
    ASSERT_EQ(p[4].runs.size(), 3u);
    EXPECT_EQ(p[4].runs[0].link, 0xE3);
    EXPECT_EQ(p[4].runs[0].hash, contextHash("next_topic")); // the window suffix is dropped
    EXPECT_EQ(built.font(p[4].runs[0]).attributes, 0);        // the viewer draws a hotspot's own underline
    EXPECT_EQ(p[4].runs[1].link, 0);
    EXPECT_EQ(p[4].runs[2].link, 0xE2);
    EXPECT_EQ(p[4].runs[2].hash, contextHash("defn"));
}

TEST(HlpWriter, WhatTheHelpFileCannotShowIsSaidOnce)
{
    const struct {
        const char* body;
        const char* shown;
        const char* warning;
    } rows[] = {
        {"a\\{bmc logo.bmp\\}b\\{bmc LOGO.bmp\\}", "ab", "The picture \"logo.bmp\" is not in the topic file's folder"},
        {"a \\{bmx y.bmp\\} b", "a  b", "picture {bmx y.bmp} left out"},
        {"a{\\pict\\wmetafile8 0102}b", "ab", "picture left out"},
        {"a\\expnd2 b", "ab", "unknown control word \"\\expnd\" skipped"},
        {"{\\*\\bkmkstart x}a\\{ewc x\\}", "a{ewc x}", nullptr}, // literal braces stay text
        {"{\\uldb t}{\\v other@file.hlp}", "t", "link \"other@file.hlp\" into another file or to a macro left out"},
    };
    for (const auto& row : rows) {
        const BuiltBody built = buildBody(row.body);
        std::string shown;
        for (const auto& p : built.paragraphs())
            shownText(p, shown);
        EXPECT_EQ(shown, row.shown) << row.body;
        if (row.warning) {
            ASSERT_EQ(built.notes.size(), 1u) << row.body;
            EXPECT_EQ(built.notes[0].message, row.warning);
        } else {
            EXPECT_TRUE(built.notes.empty()) << row.body;
        }
    }
}

// The bodies of the model's table: every hotspot the writer makes is one the model holds, with the same
// target (the model's others are links the writer leaves out: macros, other files, pictures that are not
// there, empty or unclosed targets); and what the writer leaves out or cannot find, the topic check says in
// the same words.
TEST(HlpWriter, ReadsBodiesAsTheBodyModelAndTheCheckDo)
{
    auto links = [](const test::HlpParagraph& p, std::string& out, int& last, std::int32_t& lastHash,
                    auto&& self) -> void {
        for (const test::HlpParagraph& cell : p.cells)
            self(cell, out, last, lastHash, self);
        for (const test::HlpRun& run : p.runs) {
            if (run.link && (run.link != last || run.hash != lastHash))
                out += std::string(run.link == 0xE2 ? "popup " : "jump ") + std::to_string(run.hash) + "; ";
            last = run.link;
            lastHash = run.hash;
        }
    };
    for (const kavrin::test::BodyCase& row : kavrin::test::bodyCases) {
        const BuiltBody built = buildBody(row.body);
        std::string writer, model;
        int last = 0;
        std::int32_t lastHash = 0;
        for (const auto& p : built.paragraphs())
            links(p, writer, last, lastHash, links);
        const body::Body read = body::readBody(row.body);
        for (const body::Hotspot& h : read.hotspots)
            if ((h.kind == body::Hotspot::Jump || h.kind == body::Hotspot::Popup) && h.closed && !h.otherFile &&
                !h.target.empty() && !h.text.empty())
                model += (h.popup ? "popup " : "jump ") + std::to_string(contextHash(h.target)) + "; ";
        EXPECT_EQ(writer, model) << row.body;

        std::set<std::string> said, checked;
        for (const Note& note : built.notes)
            if (!note.message.starts_with("link ") && !note.message.starts_with("unknown ") &&
                !note.message.starts_with("more than "))
                said.insert(note.message);
        TopicTree tree;
        tree.addAtEnd(nullptr, makeTopicNode({"Title", "T", "", "", "", row.body}));
        CheckOptions nothingThere;
        nothingThere.havePictureFolder = true;
        for (const Finding& finding : checkTopics(tree, nothingThere))
            if (finding.kind == "left-out" || finding.kind == "missing-picture")
                checked.insert(finding.message);
        EXPECT_EQ(said, checked) << row.body;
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
    EXPECT_EQ(headingFont.attributes, 1); // bold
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
    EXPECT_EQ(file.fonts[std::size_t(runs["bold"].font)].attributes, 1);
    EXPECT_EQ(file.fonts[std::size_t(runs["italic"].font)].attributes, 2);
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
    std::string longBody, expected;
    for (int i = 0; longBody.size() < 20000; ++i) {
        longBody += "word" + std::to_string(i) + (i % 7 ? " " : " {\\b bold} ");
        expected += "word" + std::to_string(i) + (i % 7 ? " " : " bold ");
    }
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

// Tables as the body writes them: the table command's own form (a line-break mark after "\intbl" and each
// cell), rows that change their columns, cells past the last "\cellx", a row never ended.
TEST(HlpWriter, TablesTakeTheirColumnsAndCellsFromTheBody)
{
    const struct {
        const char* body;
        const char* rows;    // each row: its columns "width/gap,..." then its cells' texts
        const char* outside; // the text of the paragraphs outside the tables
    } cases[] = {
        {"\\cellx2160\\cellx4320~\\intbl~R1C1 \\cell~R1C2 \\cell \\row \\pard~after",
         "216/0,216/0: \n\nR1C1  |\n\nR1C2  |;", "after"}, // each cell starts with an empty paragraph
        {"\\trowd\\trgaph100\\cellx1100\\intbl a\\cell\\row\\trowd\\cellx500\\cellx1500\\intbl b\\cell c\\cell\\row",
         "100/10: a |;50/0,100/0: b |c |;", ""},
        {"\\trowd\\cellx1000\\intbl a\\cell b\\cell c\\cell\\row", "100/0,100/0,100/0: a |b |c |;", ""},
        {"before \\intbl x\\cell y", "144/0,144/0: before x |y |;", ""}, // an inch a column without "\cellx"
    };
    for (const auto& row : cases) {
        const BuiltBody built = buildBody(row.body);
        std::string rows, outside;
        for (const test::HlpParagraph& p : built.paragraphs()) {
            if (!p.tableRow) {
                outside += p.text();
                continue;
            }
            for (const auto& [width, gap] : p.columns)
                rows += std::to_string(width) + "/" + std::to_string(gap) + (&p.columns.back().first == &width ? ": " : ",");
            rows += p.text() + ";";
        }
        EXPECT_EQ(rows, row.rows) << row.body;
        EXPECT_EQ(outside, row.outside) << row.body;
        EXPECT_TRUE(built.notes.empty()) << row.body << built.notes.at(0).message;
    }
}

// Pictures found by the loader: placed as the command says, a hotspot around one that stands in a link,
// each file asked for once whatever the letter case, a refused one said once with its reason.
TEST(HlpWriter, PicturesComeFromTheLoaderOnceAndTakeTheirPlaces)
{
    std::vector<std::string> asked;
    HelpOptions options{"Guide", 0};
    options.pictureFile = [&](const std::string& name) -> std::optional<std::string> {
        asked.push_back(name);
        if (name == "bad.bmp")
            return test::makeBmp(4, 4, 8, {0}, [](int, int) { return 0u; }, false, 1); // run-length coded
        return test::makeBmp(4, 4, 24, {}, [](int, int) { return 0xFF0000u; });
    };
    TopicTree tree;
    tree.addAtEnd(nullptr, makeTopicNode({"T", "t", "", "", "",
                                          "\\{bmc a.bmp\\}\\{bml A.BMP\\}{\\uldb \\{bmr b.bmp\\}}{\\v t}"
                                          "\\{bmc bad.bmp\\}\\{bmc BAD.bmp\\}"}));
    const HelpBuild help = compileHelpFile(gatherSourceTopics(tree), header, options);
    std::string error;
    const auto file = readHlp(help.bytes.value_or(""), error);
    ASSERT_TRUE(file) << error;
    EXPECT_EQ(asked, (std::vector<std::string>{"a.bmp", "b.bmp", "bad.bmp"}));
    EXPECT_EQ(file->pictures.size(), 2u);
    const auto& runs = file->topics.at(0).body.at(0).runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].placement, 0x86u);
    EXPECT_EQ(runs[1].placement, 0x87u);
    EXPECT_EQ(runs[1].picture, runs[0].picture);
    EXPECT_EQ(runs[2].placement, 0x88u);
    EXPECT_EQ(runs[2].link, 0xE3);
    EXPECT_EQ(runs[2].hash, contextHash("t"));
    ASSERT_EQ(help.notes.size(), 1u);
    EXPECT_EQ(help.notes[0].message, "The picture \"bad.bmp\" cannot go into the help file: it is a compressed "
                                     "bitmap: save it uncompressed");
}

TEST(HlpWriter, WarningsCarryTheBodyLineAndAnIncompleteTopicIsTheListIndexError)
{
    std::vector<Note> notes;
    build({{"One", "one", "", "", "", "a"}, {"Two", "two", "", "", "", "\\{bmc x.bmp\\}\\zzz b"}}, &notes);
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].line, 12u);
    EXPECT_FALSE(notes[0].error);
    EXPECT_EQ(notes[0].message, "The picture \"x.bmp\" is not in the topic file's folder");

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
        // The model's text, as the RTF topic file holds it.
        const body::Body model = body::readRtf("\\f2\\fs20\\f5 " + expandBody(bodies[t]));
        for (const body::Paragraph& p : model.paragraphs)
            for (const body::Run& run : p.runs)
                if (run.kind == body::Run::Text)
                    for (char c : run.text)
                        if (c != '\0')
                            expected += run.format.font == 1 && c == '\xB7' ? '\x95' : c; // f1 is Symbol
        for (const auto& para : file.topics[t].body)
            shownText(para, shown);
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

namespace {

struct StopAt : Progress {
    std::size_t calls = 0, stopAt = 0;
    bool step(std::size_t, std::size_t) override { return ++calls < stopAt; }
};

// The bodies are read ahead of the walk on other threads: every topic still gets its own text, heading and
// notes, in topic order, past the read-ahead's window and its limit on the text held (three bodies of 3 MiB
// close together), and the source is asked for each topic once, in order.
TEST(HlpWriter, BodiesReadAheadStayWithTheirTopics)
{
    std::vector<Topic> topics;
    // Each topic's own unknown word: its number in letters.
    auto word = [](int t) {
        std::string letters = "zz";
        for (char digit : std::to_string(t))
            letters += char('a' + (digit - '0'));
        return letters;
    };
    for (int t = 0; t < 300; ++t) {
        const std::string n = std::to_string(t);
        std::string body = "body " + n + " \\" + word(t) + " {\\uldb go}{\\v t" + std::to_string((t + 1) % 300) + "}";
        if (t == 100 || t == 103 || t == 107)
            body += " " + std::string(3 << 20, 'x');
        topics.push_back({"T" + n, "t" + n, "k" + n, t % 3 ? "b" : "", "head " + n, body});
    }
    const std::vector<SourceTopic> source = test::sources(topics);
    std::vector<std::size_t> asked;
    // Asked on the walk's thread, then on a thread of the reading's own.
    const TopicSource topicSource{source.size(),
                                  [&](std::size_t t) -> const SourceTopic& {
                                      asked.push_back(t);
                                      return source[t];
                                  },
                                  [&](std::size_t t) -> std::string_view { return source[t].topic.browse; }};
    TopicSource fromAnyThread = topicSource;
    fromAnyThread.anyThread = true;
    const HelpBuild built = compileHelpTopics(topicSource, header, {"Guide", 0});
    ASSERT_TRUE(built.bytes);
    ASSERT_EQ(asked.size(), topics.size());
    for (std::size_t t = 0; t < asked.size(); ++t)
        ASSERT_EQ(asked[t], t);
    asked.clear();
    const HelpBuild fetched = compileHelpTopics(fromAnyThread, header, {"Guide", 0});
    ASSERT_EQ(asked.size(), topics.size());
    for (std::size_t t = 0; t < asked.size(); ++t)
        ASSERT_EQ(asked[t], t);
    EXPECT_TRUE(fetched.bytes == built.bytes);

    ASSERT_EQ(built.notes.size(), topics.size());
    std::string error;
    const auto file = readHlp(*built.bytes, error);
    ASSERT_TRUE(file) << error;
    ASSERT_EQ(file->topics.size(), topics.size());
    for (std::size_t t = 0; t < topics.size(); ++t) {
        const std::string n = std::to_string(t);
        EXPECT_EQ(built.notes[t].line, source[t].bodyLine) << t;
        EXPECT_EQ(built.notes[t].message, "unknown control word \"\\" + word(int(t)) + "\" skipped") << t;
        EXPECT_EQ(file->topics[t].text().substr(0, 8 + n.size()), "body " + n + " go") << t;
        std::string heading;
        for (const auto& p : file->topics[t].heading)
            shownText(p, heading);
        EXPECT_EQ(heading, t % 3 ? "head " + n + " " : "") << t;
    }
}

// The workers that read the topics ahead also make them into records, which the walk adds in topic order with
// their font numbers made the file's: the same file as the walk making every record itself (one core, no
// workers). Topics with a table or a picture are made by the walk between them.
TEST(HlpWriter, TopicsMadeIntoRecordsAheadMakeTheFileTheWalkMakes)
{
    std::vector<Topic> topics;
    const std::string longText = "{\\f3 " + std::string(7000, 'w') + " {\\b bold} " + std::string(4000, 'v') + "}";
    for (int t = 0; t < 240; ++t) {
        const std::string n = std::to_string(t);
        std::string body;
        switch (t % 6) { // each topic's fonts first used in its own order
        case 0: body = "{\\f" + std::to_string(t % 5) + "\\fs" + std::to_string(16 + t % 9) + " text " + n + "}"; break;
        case 1: body = "\\f1\\'B7\\tab\\f2 item " + n + "\\par\\f1\\'B7\\'B7 x"; break; // bullets
        case 2: body = "{\\uldb jump}{\\v t" + std::to_string((t + 7) % 240) + "} {\\ul pop}{\\v t1} \\zz" + n; break;
        case 3: body = t % 12 == 3 ? longText : "{\\i it} {\\cf2 red} " + n; break;
        case 4: body = t % 24 == 4 ? "\\{bmc p" + std::to_string(t / 24 % 3) + ".bmp\\} after" : "plain " + n; break;
        case 5: body = t % 18 == 5 ? "\\trowd\\cellx1000\\intbl {\\b a}\\cell b\\cell\\row" : "{\\f4 four} " + n; break;
        }
        topics.push_back({"T" + n, "t" + n, "k" + n, t % 5 ? "" : "b", t % 2 ? "head {\\i " + n + "}" : "", body});
    }
    const std::vector<SourceTopic> source = test::sources(topics);
    HelpOptions options{"Guide", 0};
    options.pictureFile = [](const std::string& name) -> std::optional<std::string> {
        if (name == "p2.bmp")
            return std::nullopt;
        return test::makeBmp(4, 4, 24, {}, [&](int, int) { return name == "p0.bmp" ? 0xFF0000u : 0xFFu; });
    };
    auto notesOf = [](const HelpBuild& built) {
        std::string out;
        for (const Note& note : built.notes)
            out += std::to_string(note.line) + " " + note.message + "\n";
        return out;
    };
    const HelpBuild ahead = compileHelpFile(source, header, options);
    ASSERT_TRUE(ahead.bytes);
    std::string error;
    const auto file = readHlp(*ahead.bytes, error);
    ASSERT_TRUE(file) << error;
    ASSERT_EQ(file->topics.size(), topics.size());
    EXPECT_GE(file->pictures.size(), 2u);
    EXPECT_NE(notesOf(ahead).find("p2.bmp"), std::string::npos);
    HelpBuild walked;
    {
        const test::OneCore one;
        if (!one.pinned())
            GTEST_SKIP() << "the topics are read ahead on three cores or more";
        walked = compileHelpFile(source, header, options);
    }
    ASSERT_TRUE(walked.bytes);
    EXPECT_TRUE(*ahead.bytes == *walked.bytes);
    EXPECT_EQ(notesOf(ahead), notesOf(walked));
}

// The keyword index is made beside the walk: a keyword given for more topics than the index lists is said on
// the keywords line of the first topic left out, and the index lists the first ones, as from the walk's end.
TEST(HlpWriter, AKeywordOfTooManyTopicsIsSaidWhereItIsFirstLeftOut)
{
    std::vector<Topic> topics;
    for (std::size_t t = 0; t < maxKeywordTopics + 2; ++t)
        topics.push_back({"T", "t" + std::to_string(t), t % 2 ? "Every; odd" : "every", "", "", "x"});
    std::vector<Note> notes;
    const HlpFile file = build(topics, &notes);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].line, test::sources(topics)[maxKeywordTopics].line + 2);
    EXPECT_NE(notes[0].message.find("\"every\""), std::string::npos) << notes[0].message;
    ASSERT_EQ(file.keywords.size(), 2u);
    EXPECT_EQ(file.keywords[0].second.size(), maxKeywordTopics);
    EXPECT_EQ(file.keywords[1].second.size(), (maxKeywordTopics + 2) / 2);
}

// IDs sharing a hash (the same ID, or two the hash cannot tell apart) are errors on the later topics' lines,
// each naming the first; the first keeps the hash. Past a few thousand topics, so that the hashes gathered
// beside the walk are put in order in parts.
TEST(HlpWriter, IdsSharingAHashAreErrorsOnTheLaterTopicsLines)
{
    std::vector<Topic> topics;
    for (std::size_t t = 0; t < 12000; ++t)
        topics.push_back({"T", "t" + std::to_string(t), "", "", "", "x"});
    topics[30].id = "BAJMAAQ";
    topics[9000].id = "AOAAAUA";
    topics[11000].id = "t40";
    const std::vector<SourceTopic> source = test::sources(topics);
    const HelpBuild built = compileHelpFile(source, header, {"Guide", 0});
    EXPECT_FALSE(built.bytes) << "an error leaves the help file out";
    std::vector<std::pair<std::size_t, std::string>> notes;
    for (const Note& note : built.notes)
        if (note.error)
            notes.push_back({note.line, note.message});
    const std::vector<std::pair<std::size_t, std::string>> expected = {
        {source[9000].line + 1, msg::sameIdHash("BAJMAAQ", source[30].line, "AOAAAUA")},
        {source[11000].line + 1, msg::sameTopicId("t40", source[40].line)},
    };
    EXPECT_EQ(notes, expected);
}

// Stopped half-way, the build ends at once however far the reading has run ahead.
TEST(HlpWriter, StoppingTheBuildStopsTheReadingAhead)
{
    std::vector<Topic> topics;
    for (int t = 0; t < 1000; ++t)
        topics.push_back({"T" + std::to_string(t), "t" + std::to_string(t), "", "", "", "{\\b text} ~more"});
    const std::vector<SourceTopic> source = test::sources(topics);
    StopAt stop;
    stop.stopAt = 2;
    HelpOptions options{"Guide", 0};
    options.progress = &stop;
    EXPECT_THROW(compileHelpFile(source, header, options), WorkStopped);
    EXPECT_EQ(stop.calls, 2u);
}

} // namespace

namespace {

// A topic the source cannot give fails the build when the walk comes to it, not sooner: every topic before
// it is walked and counted, however far ahead the reading runs, whether the walk asks the source or a thread
// of the reading does. Each topic is asked once, in order.
TEST(HlpWriter, ATopicTheSourceCannotGiveFailsInItsTurn)
{
    std::vector<Topic> topics;
    for (int t = 0; t < 600; ++t)
        topics.push_back({"T" + std::to_string(t), "t" + std::to_string(t), "", "", "", "text"});
    const std::vector<SourceTopic> source = test::sources(topics);
    for (const bool anyThread : {false, true}) {
        std::vector<std::size_t> asked;
        const TopicSource failing{source.size(),
                                  [&](std::size_t t) -> const SourceTopic& {
                                      asked.push_back(t);
                                      if (t == 520)
                                          throw std::runtime_error("topic 520");
                                      return source[t];
                                  },
                                  [&](std::size_t t) -> std::string_view { return source[t].topic.browse; }, anyThread};
        StopAt counting;
        counting.stopAt = 100; // never stops
        HelpOptions options{"Guide", 0};
        options.progress = &counting;
        EXPECT_THROW(compileHelpTopics(failing, header, options), std::runtime_error) << anyThread;
        EXPECT_EQ(counting.calls, 3u) << anyThread; // at topics 0, 256 and 512
        ASSERT_EQ(asked.size(), 521u) << anyThread;
        for (std::size_t t = 0; t < asked.size(); ++t)
            ASSERT_EQ(asked[t], t) << anyThread;
    }
}

} // namespace
