// The body model: one table of bodies with what the model must hold. The topic check and the help file
// writer are tested against the same bodies (topic_check_test.cpp, hlp_writer_test.cpp).
#include "body/body.h"
#include "core/body_cases.h"
#include "core/body_text.h"

#include <gtest/gtest.h>

using namespace kavrin;
using namespace kavrin::body;

namespace {

std::string at(const Position& p) { return "@" + std::to_string(p.column); }

// The visible text: paragraphs joined by "|", a tab "\t", a line break "\n", a picture "[N]", a page break "\p".
std::string shown(const Body& body)
{
    std::string out;
    for (const Paragraph& p : body.paragraphs) {
        if (&p != &body.paragraphs.front())
            out += '|';
        out += test::runsText(p);
    }
    return out;
}

std::string links(const Body& body)
{
    static const char* const kinds[] = {"jump", "popup", "macro", "hidden"};
    std::string out;
    for (const Hotspot& h : body.hotspots) {
        if (!out.empty())
            out += "; ";
        out += std::string(kinds[h.kind]) + (h.popup && h.kind != Hotspot::Popup ? "(ul)" : "") + " \"" + h.text +
               "\" " + h.target;
        if (h.otherFile)
            out += "@" + h.file;
        if (!h.window.empty())
            out += ">" + h.window;
        if (h.noColour)
            out += " %";
        if (h.noUnderline)
            out += " *";
        out += " " + at(h.targetAt);
        if (!h.closed)
            out += " unclosed";
    }
    return out;
}

// Pictures, tables, list items and footnotes.
std::string parts(const Body& body)
{
    static const char* const placements[] = {"character", "left", "right", "other"};
    std::string out;
    auto add = [&](const std::string& text) { out += (out.empty() ? "" : "; ") + text; };
    for (const Picture& p : body.pictures)
        add(std::string(placements[p.placement]) + " " + p.command + (p.named ? " \"" + p.name + "\"" : "") +
            (p.hotspot >= 0 ? " hotspot " + std::to_string(p.hotspot) : "") + " " + at(p.at));
    for (const Table& t : body.tables) {
        std::string rows;
        for (const Table::Row& r : t.rows) {
            rows += " [";
            for (int x : r.cellRight)
                rows += std::to_string(x) + (x == r.cellRight.back() ? "" : ",");
            rows += "]x" + std::to_string(r.cells);
        }
        add("table" + rows + " " + at(t.at));
    }
    for (std::size_t i = 0; i < body.paragraphs.size(); ++i) {
        const Paragraph& p = body.paragraphs[i];
        if (p.list != ListItem::None)
            add((p.list == ListItem::Bullet ? "bullet " : "number ") + std::to_string(i));
        if (p.table >= 0)
            add("cell " + std::to_string(i) + "=" + std::to_string(p.table) + "." + std::to_string(p.row) + "." +
                std::to_string(p.cell));
    }
    for (const Footnote& f : body.footnotes)
        add(std::string("footnote ") + f.mark + " \"" + f.text + "\"");
    return out;
}

std::string diagnostics(const Body& body)
{
    static const char* const kinds[] = {"word", "symbol", "stray }", "unclosed {"};
    std::string out;
    for (const Diagnostic& d : body.diagnostics)
        out += (out.empty() ? "" : "; ") + std::string(kinds[d.kind]) + (d.word.empty() ? "" : " \\" + d.word) +
               " " + at(d.at);
    return out;
}

TEST(BodyModel, HoldsWhatEachBodySays)
{
    for (const test::BodyCase& row : test::bodyCases) {
        const Body body = readBody(row.body, 7);
        EXPECT_EQ(shown(body), row.shown) << row.body;
        EXPECT_EQ(links(body), row.links) << row.body;
        EXPECT_EQ(parts(body), row.parts) << row.body;
        EXPECT_EQ(diagnostics(body), row.diagnostics) << row.body;
        for (const Hotspot& h : body.hotspots)
            EXPECT_EQ(h.targetAt.line, 7u);
        for (const Diagnostic& d : body.diagnostics)
            EXPECT_EQ(d.at.line, 7u);
    }
}

TEST(BodyModel, FormattingOfParagraphsAndRuns)
{
    const Body body = readBody("\\pard\\qc\\li720\\ri360\\fi-360\\sb100\\sa50\\sl240\\box\\brdrb\\keepn\\tqr\\tx720"
                               "\\tx360\\tqc\\tx720 {\\f3\\fs28\\cf2\\b\\i\\ul\\scaps\\strike x}~\\intbl\\b y\\plain z");
    ASSERT_EQ(body.paragraphs.size(), 2u);
    const ParaFormat& f = body.paragraphs[0].format;
    EXPECT_EQ(f.align, ParaFormat::Centre);
    EXPECT_EQ((std::vector<int>{f.leftIndent, f.rightIndent, f.firstIndent, f.spaceBefore, f.spaceAfter,
                                f.lineSpacing}),
              (std::vector<int>{720, 360, -360, 100, 50, 240}));
    EXPECT_EQ(f.borders, BoxBorder | BottomBorder);
    EXPECT_TRUE(f.keepWithNext);
    // A later stop at the same position replaces the earlier one; stops stand in position order.
    EXPECT_EQ(f.tabs, (std::vector<Tab>{{Tab::Left, 360}, {Tab::Centre, 720}}));
    const CharFormat& c = body.paragraphs[0].runs.at(0).format;
    EXPECT_EQ(c, (CharFormat{3, 28, 2, true, true, true, false, true, true, false}));
    // Paragraph formatting lasts until "\pard"; "\plain" resets the characters only.
    const Paragraph& second = body.paragraphs[1];
    EXPECT_EQ(second.format.leftIndent, 720);
    EXPECT_TRUE(second.format.inTable);
    ASSERT_EQ(second.runs.size(), 2u);
    EXPECT_EQ(second.runs[1].format, CharFormat{});
}

TEST(BodyModel, RtfTextCountsItsLines)
{
    const Body body = readRtf("{\\rtf1\r\n#{\\footnote # Start}\r\n\\xyz A\\par\r\n\\page}}", 10);
    ASSERT_EQ(body.diagnostics.size(), 2u);
    EXPECT_EQ(body.diagnostics[0].at, (Position{12, 0}));
    EXPECT_EQ(body.diagnostics[1].kind, Diagnostic::StrayClose);
    EXPECT_EQ(body.diagnostics[1].at, (Position{13, 6}));
    ASSERT_EQ(body.footnotes.size(), 1u);
    EXPECT_EQ(body.footnotes[0].mark, '#');
    EXPECT_EQ(body.footnotes[0].text, "Start");
    EXPECT_EQ(body.footnotes[0].at, (Position{11, 1}));
    EXPECT_EQ(shown(body), "#A|\\p"); // the marks stay in the text

    // A field of the topic file: every byte on its own line.
    const Body field = readRtf("a\nb}", 4, true);
    EXPECT_EQ(field.diagnostics.at(0).at, (Position{4, 3}));
}

// What the help compiler makes of a title or keywords, as the RTF topic file carries them.
TEST(BodyModel, ShownText)
{
    const struct {
        const char* rtf;
        const char* text;
    } rows[] = {
        {"Plain title", "Plain title"},
        {"Caf\\'e9 \\{x\\} \\\\ a\\~b", "Caf\xE9 {x} \\ a b"},
        {"A}{\\page}B", "AB"},
        {"C:\\new\\folder", "C:"},
        {"{\\b Bold} and {\\v hidden}text", "Bold and text"},
        {"one\\par two\\tab three", "one two three"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(shownText(row.rtf), row.text) << row.rtf;
}

} // namespace

namespace {

// The header of an RTF topic file: its font and colour tables, the first of each.
TEST(BodyModel, HeaderTables)
{
    const Body header = readRtf("{\\rtf1\\ansi\\deff2\n{\\fonttbl{\\f0\\froman\\fcharset0 Tms Rmn;}"
                                "{\\f3\\fmodern Courier {\\*\\panose 0203} New ;}}\n{\\fonttbl{\\f9 Later;}}"
                                "{\\colortbl;\\red128\\green0\\blue0;\\blue255;}\\red1 x");
    ASSERT_EQ(header.fonts.size(), 2u);
    EXPECT_EQ((std::vector<std::string>{header.fonts[0].face, header.fonts[1].face}),
              (std::vector<std::string>{"Tms Rmn", "Courier  New"}));
    EXPECT_EQ((std::vector<int>{header.fonts[0].number, header.fonts[0].family, header.fonts[1].number,
                                header.fonts[1].family}),
              (std::vector<int>{0, 2, 3, 1}));
    ASSERT_EQ(header.colours.size(), 3u);
    EXPECT_EQ((std::vector<int>{header.colours[0].red, header.colours[1].red, header.colours[2].blue}),
              (std::vector<int>{0, 128, 255}));
    EXPECT_EQ(header.defaultFont, 2);
    EXPECT_EQ(shown(header), "x");
    // A colour word outside the colour table means nothing there.
    ASSERT_EQ(header.diagnostics.size(), 2u);
    EXPECT_EQ(header.diagnostics[0].word, "red");
    EXPECT_EQ(header.diagnostics[1].kind, Diagnostic::UnclosedGroup);
}

} // namespace

namespace {

// A hostile text cannot make the reader hold a state per brace or a diagnostic per word, and what decides
// whether the braces balance is never lost.
TEST(BodyModel, HostileTextsStayWithinBounds)
{
    const std::string deep = std::string(10000, '{') + "x" + std::string(10000, '}');
    EXPECT_TRUE(readBody(deep).diagnostics.empty());
    EXPECT_EQ(shown(readBody(deep)), "x");

    std::string words;
    for (int i = 0; i < 150000; ++i)
        words += "\\zz";
    const Body body = readBody(words + "}{");
    ASSERT_EQ(body.diagnostics.size(), 100002u);
    EXPECT_EQ(body.diagnostics[100000].kind, Diagnostic::StrayClose);
    EXPECT_EQ(body.diagnostics[100000].at.column, words.size());
    EXPECT_EQ(body.diagnostics[100001].kind, Diagnostic::UnclosedGroup);
}

} // namespace
