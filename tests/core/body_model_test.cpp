// The body model: one table of bodies with what the model must hold. The topic check and the help file
// writer are tested against the same bodies (topic_check_test.cpp, hlp_writer_test.cpp).
#include "body/body.h"
#include "core/body_cases.h"
#include "core/body_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace kavrin;
using namespace kavrin::body;

namespace {

// Gives the column alone; the line of a position is checked apart, in the tests themselves.
std::string at(const Position& p) { return "@" + std::to_string(p.column); }

// The visible text: paragraphs joined by "|", a tab "\t", a line break "\n", a picture "[N]", a page break "\p".
std::string shown(const Body& body)
{
    std::string out;
    for (const Paragraph& p : body.paragraphs) {
        // Compares addresses, not whether `out` is empty, so that an empty first paragraph still
        // gets its "|" and empty ones between show as "||".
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
        // "(ul)" appears when the popup flag is set on a hotspot of another kind, so a row that
        // expects a plain "macro" or "jump" also checks that the flag is off.
        out += std::string(kinds[h.kind]) + (h.popup && h.kind != Hotspot::Popup ? "(ul)" : "") + " \"" + h.text +
               "\" " + h.target;
        // The flag decides, not the name: a target marked as in another file with an empty file
        // name would still show its "@".
        if (h.otherFile)
            out += "@" + h.file;
        if (!h.window.empty())
            out += ">" + h.window;
        if (h.noColour)
            out += " %";
        if (h.noUnderline)
            out += " *";
        out += " " + at(h.targetAt);
        // Set apart from the brace diagnostics: "{\v Nope" must give both this suffix and
        // "unclosed { @0".
        if (!h.closed)
            out += " unclosed";
    }
    return out;
}

// Pictures, tables, list items and footnotes.
std::string parts(const Body& body)
{
    // Indexed by p.placement, so it must follow the order of the placements in Picture.
    static const char* const placements[] = {"character", "left", "right", "other"};
    std::string out;
    auto add = [&](const std::string& text) { out += (out.empty() ? "" : "; ") + text; };
    // A picture without a name shows its command alone, as "character bmc @0" does for
    // "\{bmc~pic.bmp\}". Hotspot 0 is a real index; a negative one means that the picture lies in
    // no hotspot.
    for (const Picture& p : body.pictures)
        add(std::string(placements[p.placement]) + " " + p.command + (p.named ? " \"" + p.name + "\"" : "") +
            (p.hotspot >= 0 ? " hotspot " + std::to_string(p.hotspot) : "") + " " + at(p.at));
    // Each row shows the right edges of its cells and then the number of cells, which the model
    // holds apart: "[1000,2000]x2".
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
    // The paragraph's index ties a cell to the shown text: "cell 3=0.0.1" puts paragraph 3 in
    // table 0, row 0, cell 1. These entries come after all pictures and tables, whatever their
    // place in the body, and the expected column must keep that order.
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
    // Indexed by d.kind. Only words and symbols carry a name, shown with its backslash; for braces
    // the word is empty and the column follows directly.
    static const char* const kinds[] = {"word", "symbol", "stray }", "unclosed {"};
    std::string out;
    for (const Diagnostic& d : body.diagnostics)
        out += (out.empty() ? "" : "; ") + std::string(kinds[d.kind]) + (d.word.empty() ? "" : " \\" + d.word) +
               " " + at(d.at);
    return out;
}

TEST(BodyModel, HoldsWhatEachBodySays)
{
    // EXPECT and not ASSERT, so that one wrong row does not hide the rows after it; the body is
    // printed with a failure because the rows have no names.
    for (const test::BodyCase& row : test::bodyCases) {
        const Body body = readBody(row.body, 7);
        EXPECT_EQ(shown(body), row.shown) << row.body;
        EXPECT_EQ(links(body), row.links) << row.body;
        EXPECT_EQ(parts(body), row.parts) << row.body;
        EXPECT_EQ(diagnostics(body), row.diagnostics) << row.body;
        // The texts compared above leave out the line, so the 7 given to readBody() is checked
        // here on targets and diagnostics.
        for (const Hotspot& h : body.hotspots)
            EXPECT_EQ(h.targetAt.line, 7u);
        for (const Diagnostic& d : body.diagnostics)
            EXPECT_EQ(d.at.line, 7u);
    }
}

TEST(BodyModel, FormattingOfParagraphsAndRuns)
{
    // A "\tq" word counts for the next "\tx" only: after "\tqr\tx720" the stop at 360 is a left
    // one again. The "~" ends the first paragraph outside the group, so none of the formatting of
    // "x" reaches "y".
    const Body body = readBody("\\pard\\qc\\li720\\ri360\\fi-360\\sb100\\sa50\\sl240\\box\\brdrb\\keepn\\tqr\\tx720"
                               "\\tx360\\tqc\\tx720 {\\f3\\fs28\\cf2\\b\\i\\ul\\scaps\\strike x}~\\intbl\\b y\\plain z");
    // ASSERT, since the lines below index both paragraphs.
    ASSERT_EQ(body.paragraphs.size(), 2u);
    const ParaFormat& f = body.paragraphs[0].format;
    EXPECT_EQ(f.align, ParaFormat::Centre);
    EXPECT_EQ((std::vector<int>{f.leftIndent, f.rightIndent, f.firstIndent, f.spaceBefore, f.spaceAfter,
                                f.lineSpacing}),
              (std::vector<int>{720, 360, -360, 100, 50, 240}));
    // "\box" and "\brdrb" add up as flags; the second does not replace the first.
    EXPECT_EQ(f.borders, BoxBorder | BottomBorder);
    EXPECT_TRUE(f.keepWithNext);
    // A later stop at the same position replaces the earlier one; stops stand in position order.
    EXPECT_EQ(f.tabs, (std::vector<Tab>{{Tab::Left, 360}, {Tab::Centre, 720}}));
    const CharFormat& c = body.paragraphs[0].runs.at(0).format;
    // Five flags are set by the five words of the group; the two false ones are double underline
    // and hidden.
    EXPECT_EQ(c, (CharFormat{3, 28, 2, true, true, true, false, true, true, false}));
    // Paragraph formatting lasts until "\pard"; "\plain" resets the characters only.
    const Paragraph& second = body.paragraphs[1];
    EXPECT_EQ(second.format.leftIndent, 720);
    EXPECT_TRUE(second.format.inTable);
    // "y" and "z" stand in separate runs because "\plain" takes the bold away between them.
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
    // The mark repeated inside the footnote and the space after it do not belong to its text.
    EXPECT_EQ(body.footnotes[0].text, "Start");
    // Column 1 is the opening brace of the footnote's group, just after the "#" in the text.
    EXPECT_EQ(body.footnotes[0].at, (Position{11, 1}));
    EXPECT_EQ(shown(body), "#A|\\p"); // the marks stay in the text

    // A field of the topic file: every byte on its own line.
    const Body field = readRtf("a\nb}", 4, true);
    EXPECT_EQ(field.diagnostics.at(0).at, (Position{4, 3}));
}

// What the help compiler makes of a title or keywords, as the RTF topic file carries them.
TEST(BodyModel, ShownText)
{
    // The results are plain text on one line: paragraph ends, tabs and "\~" each become one space,
    // and hidden text is left out. Unbalanced braces do not end the reading, and unescaped
    // backslashes start words, so "C:\new\folder" keeps only "C:".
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
    // The second font table must add nothing, so font 9 is not in the list.
    const Body header = readRtf("{\\rtf1\\ansi\\deff2\n{\\fonttbl{\\f0\\froman\\fcharset0 Tms Rmn;}"
                                "{\\f3\\fmodern Courier {\\*\\panose 0203} New ;}}\n{\\fonttbl{\\f9 Later;}}"
                                "{\\colortbl;\\red128\\green0\\blue0;\\blue255;}\\red1 x");
    ASSERT_EQ(header.fonts.size(), 2u);
    // The skipped group leaves the spaces on both its sides, hence two in "Courier  New"; the
    // space before the ";" is dropped.
    EXPECT_EQ((std::vector<std::string>{header.fonts[0].face, header.fonts[1].face}),
              (std::vector<std::string>{"Tms Rmn", "Courier  New"}));
    // Number and family in turn: "\froman" gives family 2 and "\fmodern" family 1.
    EXPECT_EQ((std::vector<int>{header.fonts[0].number, header.fonts[0].family, header.fonts[1].number,
                                header.fonts[1].family}),
              (std::vector<int>{0, 2, 3, 1}));
    // Each ";" closes one entry, so the table's leading ";" makes an entry of its own, whose red
    // is 0. A part that is not named is 0 too.
    ASSERT_EQ(header.colours.size(), 3u);
    EXPECT_EQ((std::vector<int>{header.colours[0].red, header.colours[1].red, header.colours[2].blue}),
              (std::vector<int>{0, 128, 255}));
    // Kept as "\deff2" gives it, although the font table has no font 2.
    EXPECT_EQ(header.defaultFont, 2);
    EXPECT_EQ(shown(header), "x");
    // A colour word outside the colour table means nothing there.
    ASSERT_EQ(header.diagnostics.size(), 2u);
    EXPECT_EQ(header.diagnostics[0].word, "red");
    // The very first brace is never closed. That is known only at the end of the text, so it is
    // listed after "red".
    EXPECT_EQ(header.diagnostics[1].kind, Diagnostic::UnclosedGroup);
}

} // namespace

namespace {

// A hostile text cannot make the reader hold a state per brace or a diagnostic per word, and what decides
// whether the braces balance is never lost.
TEST(BodyModel, HostileTextsStayWithinBounds)
{
    // The braces balance at a depth of 10000, so however the reader bounds its states, it must
    // still count each close against its open and keep the text within.
    const std::string deep = std::string(10000, '{') + "x" + std::string(10000, '}');
    EXPECT_TRUE(readBody(deep).diagnostics.empty());
    EXPECT_EQ(shown(readBody(deep)), "x");

    std::string words;
    for (int i = 0; i < 150000; ++i)
        words += "\\zz";
    // The "}" comes first, so the two braces cannot close each other and each gives a diagnostic.
    const Body body = readBody(words + "}{");
    // Of the 150000 unknown words 100000 are kept; the two brace diagnostics come on top of that
    // limit.
    ASSERT_EQ(body.diagnostics.size(), 100002u);
    EXPECT_EQ(body.diagnostics[100000].kind, Diagnostic::StrayClose);
    // 450000, the length of all the words: those past the limit are no longer reported, but their
    // bytes still count.
    EXPECT_EQ(body.diagnostics[100000].at.column, words.size());
    EXPECT_EQ(body.diagnostics[100001].kind, Diagnostic::UnclosedGroup);
}

} // namespace

namespace {

std::string where(const Position& p) { return std::to_string(p.line) + ":" + std::to_string(p.column); }

// Every field of a model, one line a part, so that a difference shows where it lies.
std::string everything(const Body& body)
{
    // The comparison of a reused model with a fresh one rests on this text alone. A field added to
    // the model must be printed here as well, or a value left over in it goes unseen.
    std::ostringstream out;
    auto format = [&](const CharFormat& f) {
        out << " f" << f.font << " s" << f.size << " c" << f.colour << ' ' << f.bold << f.italic << f.underline
            << f.doubleUnderline << f.strike << f.smallCaps << f.hidden;
    };
    for (const Paragraph& p : body.paragraphs) {
        const ParaFormat& f = p.format;
        // Enumerations and marks are cast to int so that they print as numbers; texts stand in
        // brackets, which makes empty ones and spaces at their ends visible.
        out << "paragraph " << where(p.at) << ' ' << int(f.align) << ' ' << f.leftIndent << ' ' << f.rightIndent << ' '
            << f.firstIndent << ' ' << f.spaceBefore << ' ' << f.spaceAfter << ' ' << f.lineSpacing << ' '
            << int(f.borders) << f.keepWithNext << f.keepTogether << f.inTable << " list" << int(p.list) << " cell "
            << p.table << ',' << p.row << ',' << p.cell << " ended" << p.ended << " tabs";
        for (const Tab& tab : f.tabs)
            out << ' ' << int(tab.kind) << '@' << tab.position;
        out << '\n';
        for (const Run& run : p.runs) {
            out << "  run " << int(run.kind) << " [" << run.text << "] h" << run.hotspot << " p" << run.picture << ' '
                << where(run.at);
            format(run.format);
            out << '\n';
        }
    }
    for (const Hotspot& h : body.hotspots)
        out << "hotspot " << int(h.kind) << h.popup << " [" << h.text << "] [" << h.target << "] " << h.otherFile
            << " [" << h.file << "] [" << h.window << "] [" << h.hidden << "] " << h.noColour << h.noUnderline << ' '
            << where(h.textAt) << ' ' << where(h.targetAt) << " p" << h.paragraph << ' ' << h.closed << '\n';
    for (const Picture& p : body.pictures)
        out << "picture " << int(p.placement) << " [" << p.command << "] [" << p.name << "] " << p.named << " ["
            << p.text << "] h" << p.hotspot << ' ' << where(p.at) << '\n';
    for (const Table& t : body.tables) {
        out << "table " << where(t.at);
        for (const Table::Row& row : t.rows) {
            out << " row" << row.gap << '/' << row.cells << ':';
            for (int right : row.cellRight)
                out << ' ' << right;
        }
        out << '\n';
    }
    for (const Footnote& f : body.footnotes)
        out << "footnote " << int(f.mark) << " [" << f.text << "] " << where(f.at) << ' ' << f.paragraph << ' '
            << f.run << ' ' << f.markIndex << '\n';
    for (const Font& f : body.fonts)
        out << "font " << f.number << " [" << f.face << "] " << f.family << ' ' << f.charset << '\n';
    for (const Colour& c : body.colours)
        out << "colour " << c.red << ',' << c.green << ',' << c.blue << '\n';
    for (const Diagnostic& d : body.diagnostics)
        out << "diagnostic " << int(d.kind) << " [" << d.word << "] " << where(d.at) << '\n';
    out << "default font " << body.defaultFont << " code page " << body.codePage << '\n';
    return out.str();
}

// Read into one model after another, the room of each text taken by the next (longer and shorter ones,
// tables, tab stops, links, footnotes, header tables, broken braces), a text comes out as read afresh.
TEST(BodyModel, ReadingIntoAModelReadBeforeGivesTheSameModel)
{
    // The order matters: each text is read into what the one before it left behind.
    std::vector<std::string> texts;
    for (const test::BodyCase& c : test::bodyCases)
        texts.emplace_back(c.body);
    texts.push_back("{\\rtf1\\ansi\\ansicpg1252\\deff2{\\fonttbl{\\f0\\froman Tms Rmn;}{\\f2\\fswiss\\fcharset0 Arial;}}"
                    "{\\colortbl;\\red255\\green0\\blue0;}\\pard\\tx720\\tqr\\tx1440 a\\tab b\\par "
                    "${\\footnote $ Title}#{\\footnote id}K{\\footnote k1;k2} text \\page x\\par}");
    texts.push_back("\\trowd\\trgaph108\\cellx1000\\cellx2000\\intbl one\\cell two\\cell\\row\\pard after "
                    "{\\uldb go {\\b bold}}{\\v T1@f.hlp>w} \\{bmc a.bmp\\} \\{bml x\\}\\line\\tab\\'e9\\~\\_\\-");
    // Paragraphs of many sizes, with 0 to 39 letters "w" and a different indent, tab stop and
    // target in each, so that a value left from another paragraph shows.
    std::string longer;
    for (int i = 0; i < 200; ++i)
        longer += "\\pard\\li" + std::to_string(i) + "\\tx" + std::to_string(i * 10) + " paragraph " +
                  std::string(std::size_t(i % 40), 'w') + " {\\i it}{\\ul p}{\\v P" + std::to_string(i) + "}\\par\r\n";
    texts.push_back(longer);
    // Ends inside open groups and a hidden target, so a state left open would reach the next text.
    texts.push_back("}{\\zzz {\\uldb a}{\\v");
    // The empty text must clear all that the model held.
    texts.push_back("");
    // A fixed seed gives the same texts on every run, so a failure can be repeated. The unsigned
    // arithmetic wraps at 2^32 by definition.
    std::uint32_t seed = 99;
    auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
    static const char* const pieces[] = {"{", "}", "\\par ", "\\pard ", "\\tx360 ", "\\tqc ", "\\b ", "\\v ", "\\v0 ",
                                         "{\\uldb go}", "{\\v T}", "\\intbl ", "\\cell ", "\\row ", "\\cellx99 ",
                                         "\\line ", "\\tab ", "\\page ", "text ", "longer words of text ", "\r\n",
                                         "\\{bmc b.bmp\\}", "{\\footnote x}", "\\'41", "\\zz "};
    // Each text joins 0 to 39 pieces without regard to sense: cells without rows and unbalanced
    // braces are wanted here. The shift by 8 skips the low bits, which repeat soonest in such a
    // generator; the lowest merely alternates.
    for (int i = 0; i < 300; ++i) {
        std::string text;
        for (std::uint32_t k = next() % 40; k > 0; --k)
            text += pieces[(next() >> 8) % std::size(pieces)];
        texts.push_back(text);
    }

    Body model;
    for (int round = 0; round < 2; ++round) // the second time each text follows another
        for (std::size_t i = 0; i < texts.size(); ++i) {
            // Backwards in the second round: text i now follows text i + 1 instead of i - 1, so
            // short after long is tried as well as long after short.
            const std::string& text = round == 0 ? texts[i] : texts[texts.size() - 1 - i];
            readRtf(model, text, 3);
            // ASSERT, since a model once wrong could spoil the comparisons after it.
            ASSERT_EQ(everything(model), everything(readRtf(text, 3))) << text;
        }

    // What a huge text made is not kept for the small one after it: a reader holds many models.
    readRtf(model, std::string(20000, 'x') + "\\par " + longer);
    readRtf(model, "one\\par two");
    // Capacity and not size: clearing a vector or string keeps its memory, so the sizes would look
    // right even if nothing had been given back.
    EXPECT_LE(model.paragraphs.capacity(), 64u);
    for (const Paragraph& p : model.paragraphs) {
        EXPECT_LE(p.runs.capacity(), 256u);
        for (const body::Run& run : p.runs)
            EXPECT_LE(run.text.capacity(), 256u);
    }
}

} // namespace
