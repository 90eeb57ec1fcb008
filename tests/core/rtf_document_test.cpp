// Whole RTF topic files read into topics: documents as a word processor, a hand and Kavrin itself wrote
// them, Kavrin's own output read back as the topics it came from, and what the reader reports.
#include "body/rtf_document.h"
#include "core/body_text.h"
#include "output/rtf_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace kavrin;
using namespace kavrin::body;

namespace {

std::string fixture(const std::string& name)
{
    std::ifstream in(std::string(KAVRIN_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Paragraphs joined by "|" (runs as runsText writes them); a bullet item starts "* ", a number item "# ", a
// table cell "<row.cell>".
std::string shown(const Body& body)
{
    std::string out;
    for (const Paragraph& p : body.paragraphs) {
        if (&p != &body.paragraphs.front())
            out += '|';
        out += p.list == ListItem::Bullet ? "* " : p.list == ListItem::Number ? "# " : "";
        if (p.table >= 0)
            out += "<" + std::to_string(p.row) + "." + std::to_string(p.cell) + ">";
        out += test::runsText(p);
    }
    return out;
}

std::string joined(const std::vector<Located>& parts)
{
    std::string out;
    for (const Located& part : parts)
        out += (out.empty() ? "" : ",") + part.text;
    return out;
}

std::string links(const Body& body)
{
    static const char* const kinds[] = {"jump", "popup", "macro", "hidden"};
    std::string out;
    for (const Hotspot& h : body.hotspots)
        out += std::string(out.empty() ? "" : "; ") + kinds[h.kind] + " \"" + h.text + "\" " + h.target +
               (h.window.empty() ? "" : ">" + h.window);
    return out;
}

std::string pictures(const TopicPart& part)
{
    static const char* const kinds[] = {"", "png", "jpeg", "emf", "wmf", "dib", "bitmap", "pict"};
    std::string out;
    for (std::size_t i = 0; i < part.body.pictures.size(); ++i) {
        const Picture& p = part.body.pictures[i];
        const EmbeddedPicture& e = part.embedded.at(i);
        out += (out.empty() ? "" : "; ") +
               (p.command == "pict" ? std::string(kinds[e.kind]) + " " + std::to_string(e.bytes.size()) + " " +
                                          std::to_string(e.width) + "x" + std::to_string(e.height) + " goal " +
                                          std::to_string(e.goalWidth) + "x" + std::to_string(e.goalHeight)
                                    : p.command + " " + p.name);
    }
    return out;
}

// One line per topic with its footnotes, then its parts.
std::string summary(const RtfDocument& doc)
{
    std::string out = "cp " + std::to_string(doc.codePage) + " charset " + std::to_string(doc.charset) + "\n";
    for (const RtfTopic& t : doc.topics) {
        out += "#" + joined(t.contexts) + " $" + t.title.text;
        auto field = [&](const char* mark, const std::string& text) {
            if (!text.empty())
                out += std::string(" ") + mark + text;
        };
        field("K", joined(t.keywords));
        field("A", joined(t.aKeywords));
        field("+", t.browse.text);
        field("!", joined(t.macros));
        field("*", joined(t.buildTags));
        field(">", t.window.text);
        field("@", joined(t.comments));
        out += "\n";
        if (!t.nonScrolling.body.paragraphs.empty())
            out += "  head: " + shown(t.nonScrolling.body) + "\n";
        out += "  body: " + shown(t.scrolling.body) + "\n";
        if (!t.scrolling.body.hotspots.empty())
            out += "  links: " + links(t.scrolling.body) + "\n";
        if (!t.scrolling.body.pictures.empty())
            out += "  pictures: " + pictures(t.scrolling) + "\n";
        for (const Table& table : t.scrolling.body.tables)
            out += "  table: " + std::to_string(table.rows.size()) + " rows\n";
    }
    return out;
}

std::string findings(const RtfDocument& doc)
{
    static const char* const kinds[] = {"unknown footnote", "empty footnote", "second footnote", "late keepn",
                                        "other code page",  "not in code page", "unknown code page",
                                        "no picture format"};
    std::string out;
    for (const DocumentFinding& f : doc.findings)
        out += (out.empty() ? "" : "; ") + std::string(kinds[f.kind]) + (f.text.empty() ? "" : " " + f.text) +
               " @" + std::to_string(f.at.line) + ":" + std::to_string(f.at.column);
    return out;
}

// The documents as their writers left them: every topic, footnote and part, the code page, and neither a
// diagnostic nor a finding for the words and groups word processors add for themselves. The same document
// through another word processor, which writes automatic numbers for the footnote marks: each footnote is
// a finding, and the rest reads as before.
TEST(RtfDocument, ReadsDocumentsAsTheirWritersLeftThem)
{
    const struct {
        const char* file;
        const char* summary;
        const char* findings = "";
    } rows[] = {
        {"rtf/libreoffice.rtf", R"(cp 1252 charset 0
#intro $Introduction Kstart,overview +main:010
  head: Introduction
  body: Welcome to the sample help. See the details or a term.|Printed on 12/22/26, page 1.|A picture: [0]|<0.0>Key|<0.1>Action|<1.0>F1|<1.1>Help|*  )"
                                 "\x95" R"(\tFirst point|*  )" "\x95" R"(\tSecond point
  links: jump "the details" details; popup "term" term_def
  pictures: png 73 4x3 goal 60x45
  table: 2 rows
#details $Details +main:020 !CloseWindow("x")
  head: Details
  body: The details, with a [0] picture.
  pictures: bmc logo.bmp
#term_def $
  head: Term
  body: A popup definition.
)"},
        {"rtf/word_processor.rtf", R"(cp 1252 charset 0
#word_start $Word)" "\x92" R"(s Start Kword,processor Aalink_one,alink_two *WIN,DEMO >second @Written by hand.
  head: Word)" "\x92" R"(s Start
  body: Go to the second topic, or see more. )" "\x93Quoted\x94 \x96 \x80" R"(.22.12.2026|* )" "\xB7" R"(\tA bullet point|<0.0>Name|<0.1>Value|Pictures: [0] and [1].
  links: jump "the second topic" word_second; jump "see more" word_more>second
  pictures: png 73 106x79 goal 60x45; dib 44 1x1 goal 15x15
  table: 1 rows
#word_second $Second topic
  head: Second
  body: A shot: [0] and Notepad.
  links: macro "Notepad" ExecFile(notepad.exe)
  pictures: bmc shot.bmp
#word_more $
  body: More, in a popup.
)"},
        {"rtf/libreoffice_cyrillic.rtf", "cp 1251 charset 204\n#privet $\xCF\xF0\xE8\xE2\xE5\xF2\n"
                                         "  body: \xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0.\n"},
        {"rtf/cyrillic_1251.rtf", "cp 1251 charset 204\n"
                                  "#privet $\xCF\xF0\xE8\xE2\xE5\xF2 K\xEC\xE8\xF0,\xEF\xF0\xE8\xE2\xE5\xF2 +ru:01\n"
                                  "  head: \xCF\xF0\xE8\xE2\xE5\xF2\n"
                                  "  body: \xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0!|* \xB7\\t\xC4\xE0\n"
                                  "  links: jump \"\xEC\xE8\xF0\" mir\n"
                                  "#mir $\xCC\xE8\xF0 +ru:02\n"
                                  "  body: \xCC\xE8\xF0.\n"},
        {"rtf/kavrin_clean.rtf", R"(cp 1252 charset 0
#GettingStarted $Getting Started Kstart,basics +gen
  head: Getting Started 
  body: Welcome.|A note
  links: jump "A note" Note
#Note $Note
  body: A popup.
)"},
        {"rtf/abiword.rtf", R"(cp 1252 charset 0
# $
  head: Introduction
  body: Welcome to the sample help. See the details or a term.|Printed on , page .|A picture: [0]|<0.0>Key|<0.1>Action|<1.0>F1|<1.1>Help||\tFirst point|\tSecond point
  links: popup "the details" details; popup "term" term_def
  pictures: png 73 4x3 goal 80x60
  table: 2 rows
# $
  head: Details
  body: The details, with a [0] picture.
  pictures: bmc logo.bmp
# $
  head: Term
  body: A popup definition.
)",
         "unknown footnote @60:87; unknown footnote @61:183; unknown footnote @62:190; unknown footnote @63:192; "
         "unknown footnote @81:87; unknown footnote @82:185; unknown footnote @83:185; unknown footnote @84:186; "
         "unknown footnote @88:87"},
    };
    for (const auto& row : rows) {
        const std::string text = fixture(row.file);
        ASSERT_FALSE(text.empty()) << row.file;
        const RtfDocument doc = readRtfDocument(text);
        EXPECT_EQ(summary(doc), row.summary) << row.file;
        EXPECT_TRUE(doc.diagnostics.empty()) << row.file << ": \\" << doc.diagnostics.front().word;
        EXPECT_EQ(findings(doc), row.findings) << row.file;
    }
}

// The bytes of embedded pictures as they were put in: hex digits across lines, and "\bin" data holding
// braces and backslashes that must not end the group.
TEST(RtfDocument, EmbeddedPicturesKeepTheirBytes)
{
    const RtfDocument doc = readRtfDocument(fixture("rtf/word_processor.rtf"));
    ASSERT_FALSE(doc.topics.empty());
    const TopicPart& part = doc.topics[0].scrolling;
    ASSERT_EQ(part.embedded.size(), 2u);
    const std::string& png = part.embedded[0].bytes;
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1A\n");
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
    const EmbeddedPicture& dib = part.embedded[1];
    EXPECT_EQ(dib.kind, EmbeddedPicture::Dib);
    EXPECT_EQ(dib.bytes.substr(0, 4), std::string("\x28\0\0\0", 4));
    EXPECT_EQ(dib.bytes.substr(40), std::string("{}\\\0", 4));
    // The picture from the word processor: the one in the modern group, not its metafile stand-in.
    const RtfDocument libre = readRtfDocument(fixture("rtf/libreoffice.rtf"));
    EXPECT_EQ(libre.topics.at(0).scrolling.embedded.at(0).bytes, png.substr(0, 73));
}

// Small documents and what the reader finds in them, each at its place.
TEST(RtfDocument, Findings)
{
    const struct {
        const char* rtf;
        const char* findings;
        const char* summary;
    } rows[] = {
        {"{\\rtf1 #{\\footnote # a}${\\footnote $ One}${\\footnote $ Two}+{\\footnote + }%{\\footnote x}\n"
         "Text\\par}",
         "second footnote $ @1:42; empty footnote + @1:60; unknown footnote % @1:75",
         "cp 1252 charset 0\n#a $One\n  body: %Text\n"},
        {"{\\rtf1 #{\\footnote # a}\\keepn Head\\par\\pard Text\\par\\keepn Late\\par}", "late keepn @1:59",
         "cp 1252 charset 0\n#a $\n  head: Head\n  body: Text|Late\n"},
        // Characters that no one code page holds: the first one that the chosen page lacks keeps its fallback.
        {"{\\rtf1 #{\\footnote # a}\\u1046\\'3f\\u945\\'3f\\par}", "not in code page U+03B1 @1:33",
         "cp 1251 charset 204\n#a $\n  body: \xC6?\n"},
        // A run in a font of another code page than the first text's.
        {"{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset204 Cyr;}{\\f1\\fcharset238 CE;}}\n#{\\footnote # a}\\f0 \\'c6 \\f1 \\'fd\\par}",
         "other code page 1250 @2:29", "cp 1251 charset 204\n#a $\n  body: \xC6 \xFD\n"},
        {"{\\rtf1 #{\\footnote # a}{\\pict\\picw2 0102}\\par}", "no picture format @1:24",
         "cp 1252 charset 0\n#a $\n  body: [0]\n  pictures:  2 2x0 goal 0x0\n"},
        // Empty parts between page breaks are no topics; text without footnotes is one.
        {"{\\rtf1\\page\\par\\page Cover\\par\\page\\page}", "", "cp 1252 charset 0\n# $\n  body: Cover\n"},
    };
    for (const auto& row : rows) {
        const RtfDocument doc = readRtfDocument(row.rtf);
        EXPECT_EQ(findings(doc), row.findings) << row.rtf;
        EXPECT_EQ(summary(doc), row.summary) << row.rtf;
    }
}

// The words a word processor adds mean nothing in a topic's body: there they stay unknown words, so the
// topic check still names a mistyped word.
TEST(RtfDocument, NoiseIsKnownInWholeDocumentsOnly)
{
    const std::string text = "{\\insrsid5 a}{\\*\\footnote x}{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\u8364\\'80";
    EXPECT_EQ(shown(readDocumentRtf(text)), "a1\x80");
    EXPECT_TRUE(readDocumentRtf(text).diagnostics.empty());
    const Body body = readRtf(text);
    EXPECT_EQ(shown(body), "a\x80");
    ASSERT_EQ(body.diagnostics.size(), 2u);
    EXPECT_EQ(body.diagnostics[0].word, "insrsid");
    EXPECT_EQ(body.diagnostics[1].word, "u");
}

// A footnote's text is what it shows: groups inside it that show nothing (bookmarks, a field's instruction)
// add nothing, in a topic's RTF as in a whole document.
TEST(RtfDocument, FootnoteTextLeavesOutWhatShowsNothing)
{
    const std::string rtf = "K{\\footnote K one{\\*\\bkmkstart x}{\\*\\bkmkend x};{\\field{\\*\\fldinst PAGE}}two}";
    EXPECT_EQ(readRtf(rtf).footnotes.at(0).text, "one;two");
    EXPECT_EQ(readDocumentRtf(rtf).footnotes.at(0).text, "one;two");
}

// What Save writes reads back as the topics it came from: the same IDs, titles, keywords, browse strings,
// headings and bodies, paragraph for paragraph and run for run; the list tokens' bullet and number again
// list items.
TEST(RtfDocument, KavrinOutputReadsBackAsItsTopics)
{
    const std::string header = fixture("hlp/header.rtf");
    const std::vector<Topic> topics = {
        {"Getting Started", "GettingStarted", "start;basics", "gen:010", "Getting Started",
         "\\pard Welcome.~{\\uldb A note}{\\v Note} and {\\b bold}~\\S3 First~\\S3 Second~\\S5 1.\\tab One~"
         "\\qc Centred \\{bmc logo.bmp\\}~\\pard\\li720 {\\ul term}{\\v Def} text"},
        {"Note", "Note", "", "", "ignored for a popup", "\\pard A popup."},
        {"Caf\\'e9 {\\b menu}", "Cafe", "caf\\'e9", "gen:020", "Caf\\'e9", "\\pard\\tx720 a\\tab b\\line c~~"},
        {"Empty", "Empty", "", "", "", ""},
    };
    const std::optional<std::string> rtf = buildRtfTopicFile(header, topics);
    ASSERT_TRUE(rtf);
    const RtfDocument doc = readRtfDocument(*rtf);
    EXPECT_TRUE(doc.diagnostics.empty());
    EXPECT_EQ(findings(doc), "");
    ASSERT_EQ(doc.topics.size(), topics.size());
    for (std::size_t i = 0; i < topics.size(); ++i) {
        const Topic& topic = topics[i];
        const RtfTopic& read = doc.topics[i];
        SCOPED_TRACE(topic.title);
        ASSERT_EQ(read.contexts.size(), 1u);
        EXPECT_EQ(read.contexts[0].text, topic.id);
        EXPECT_EQ(read.title.text, shownText(topic.title));
        std::vector<std::string> keywords;
        for (const Located& k : read.keywords)
            keywords.push_back(k.text);
        std::vector<std::string> expected;
        for (std::string_view rest = topic.keywords; !rest.empty();) {
            const std::size_t semi = rest.find(';');
            expected.push_back(shownText(rest.substr(0, semi)));
            rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
        }
        EXPECT_EQ(keywords, expected);
        EXPECT_EQ(read.browse.text, topic.browse);

        const Body heading = readRtf("{\\keepn\\sb50\\sa50\\f2\\fs24\\b\\cf12 " + topic.heading + " \\fs20\\par}");
        const Body body = readRtf("\\f2\\fs20\\f5 " + expandBody(topic.body));
        const Body storedBody = readBody(topic.body);
        const bool hasHeading = !topic.browse.empty() && !topic.heading.empty();
        EXPECT_EQ(shown(read.nonScrolling.body), hasHeading ? shown(heading) : "");
        EXPECT_EQ(shown(read.scrolling.body), shown(storedBody));
        EXPECT_EQ(links(read.scrolling.body), links(body));
        ASSERT_EQ(read.scrolling.body.paragraphs.size(), body.paragraphs.size());
        for (std::size_t p = 0; p < body.paragraphs.size(); ++p) {
            const Paragraph& mine = read.scrolling.body.paragraphs[p];
            const Paragraph& theirs = body.paragraphs[p];
            EXPECT_EQ(mine.list, storedBody.paragraphs[p].list) << p;
            EXPECT_EQ(mine.ended, theirs.ended) << p;
            EXPECT_EQ(mine.format.align, theirs.format.align) << p;
            EXPECT_EQ(mine.format.leftIndent, theirs.format.leftIndent) << p;
            EXPECT_EQ(mine.format.firstIndent, theirs.format.firstIndent) << p;
            EXPECT_EQ(mine.format.keepWithNext, theirs.format.keepWithNext) << p;
            EXPECT_EQ(mine.format.tabs, theirs.format.tabs) << p;
            ASSERT_EQ(mine.runs.size(), theirs.runs.size()) << p;
            for (std::size_t r = 0; r < theirs.runs.size(); ++r)
                EXPECT_EQ(mine.runs[r].format, theirs.runs[r].format) << p << "." << r;
        }
        if (hasHeading) {
            EXPECT_EQ(read.nonScrolling.body.paragraphs.at(0).runs.at(0).format, heading.paragraphs[0].runs[0].format);
        }
    }
}

} // namespace
