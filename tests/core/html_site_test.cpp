// The web site of a topic tree: page names, links, popups in place, the contents, the index, the search's
// index and the style sheet, from small trees whose faults show in a few lines of HTML.
#include "html/hotspot_bitmap.h"
#include "html/html_site.h"
#include "hlp/lz77.h"
#include "support/test_pictures.h"
#include "topics/topic.h"
#include "topics/topic_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kavrin;
using namespace kavrin::html;

namespace {

// Fonts 0, 2 and 3 and colours 1 and 2 are the ones the header defines; the empty entry before the
// first semicolon of the colour table is colour 0. The tests rely on the gaps, such as \f9 and
// \cf9, and on the stray quote inside the last font name.
const std::string header = "{\\rtf1\\ansi\\deff0\n{\\fonttbl{\\f0\\froman Tms Rmn;}{\\f2\\fswiss Helv;}"
                           "{\\f3\\fmodern Cour\"ier;}}\n{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}\n";

// "title|id|keywords|browse|heading|body" per topic.
Site siteOf(const std::vector<Topic>& topics, SiteOptions options = {})
{
    // Each topic becomes a direct child of the root, so the tree's order is the order of the
    // vector.
    TopicTree tree;
    for (const Topic& topic : topics)
        tree.root().children.push_back(makeTopicNode(topic));
    // The contents page shows this title as its h1, so tests that set no title can expect "Guide".
    if (options.title.empty())
        options.title = "Guide";
    return buildSite(tree, header, options);
}

// The parameters are not in the order of Topic's fields: keywords and heading come last so that
// they can be left out. The braces below put the six strings back in field order, and since all
// have one type, a swap would still compile.
Topic topic(std::string title, std::string id, std::string browse, std::string body, std::string keywords = {},
            std::string heading = {})
{
    return {std::move(title), std::move(id), std::move(keywords), std::move(browse), std::move(heading), std::move(body)};
}

// A missing page fails the test by name and then yields an empty string, so the caller's own check
// still runs instead of reading past the end of the map.
std::string page(const Site& site, const std::string& name)
{
    const auto found = site.files.find(name);
    EXPECT_NE(found, site.files.end()) << name;
    return found == site.files.end() ? std::string() : found->second;
}

// The text between <main> and </main>.
std::string mainOf(const std::string& html)
{
    // The 7 is the length of "<main>" and its line break. A page without that tag comes back
    // whole, so a failed comparison shows what was really written.
    const std::size_t start = html.find("<main>\n"), end = html.find("</main>");
    return start == std::string::npos ? html : html.substr(start + 7, end - start - 7);
}

} // namespace

TEST(SafeFileName, KeepsWhatEveryFileSystemTakes)
{
    // Each row pins one rule. Only a leading dot is replaced, so ".." gives "_."; bytes outside
    // ASCII become "_"; a name Windows reserves for a device gets a "_" in front in either case
    // and even with an extension, but "console" merely starts like one.
    const struct {
        const char* id;
        const char* name;
    } rows[] = {
        {"intro", "intro"},
        {"Menu_Cmds.2", "Menu_Cmds.2"},
        {"a b/c\\d:e", "a_b_c_d_e"},
        {"", "topic"},
        {".hidden", "_hidden"},
        {"..", "_."},
        {"caf\xe9", "caf_"},
        {"CON", "_CON"},
        {"nul.txt", "_nul.txt"},
        {"console", "console"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(safeFileName(row.id), row.name) << row.id;
    // Long IDs are cut: 300 characters leave 120.
    EXPECT_EQ(safeFileName(std::string(300, 'x')).size(), 120u);
}

TEST(HtmlSite, IdsThatMakeOneFileNameGetNumberedAndLinksFindTheirOwnPage)
{
    // The first three IDs all clean up to a_b when case is ignored, which matters on file systems
    // that ignore it. The fourth asks for the name of the contents page.
    const Site site = siteOf({
        topic("Blank", "a b", "m:1", "To {\\uldb the other}{\\v A_B} and {\\uldb the third}{\\v a:b}."),
        topic("Under", "A_B", "m:2", "Back to {\\uldb blank}{\\v a b}."),
        topic("Colon", "a:b", "m:3", "x"),
        topic("Index", "index", "m:4", "Not the contents."),
    });
    // Links are looked up by topic ID, not by cleaned name. "a:b" gets -3 and not -2, because
    // a_b-2 would differ from A_B-2 only in case.
    EXPECT_EQ(mainOf(page(site, "a_b.html")),
              "<p>To <a class=\"jump\" href=\"A_B-2.html\">the other</a> and <a class=\"jump\" href=\"a_b-3.html\">the "
              "third</a>.</p>\n");
    EXPECT_EQ(mainOf(page(site, "A_B-2.html")), "<p>Back to <a class=\"jump\" href=\"a_b.html\">blank</a>.</p>\n");
    // index.html stays the contents page, so the topic with the ID "index" moves to a numbered
    // name.
    EXPECT_NE(page(site, "index-2.html").find("Not the contents."), std::string::npos);
    EXPECT_NE(page(site, "index.html").find("<a href=\"index-2.html\">Index</a>"), std::string::npos);
    // A topic's page by its ID alone, where no other ID makes its name: the site's own pages keep theirs.
    for (const char* id : {"a b", "index", "Colon"})
        EXPECT_TRUE(siteOf({topic("T", id, "", "x")}).files.count(topicPageName(id))) << id;
    EXPECT_EQ(topicPageName("index"), "index-2.html");
    // This function sees one ID and no neighbours: "a:b" gives a_b.html here, though in the site
    // above the same topic lands in a_b-3.html.
    EXPECT_EQ(topicPageName("a:b"), "a_b.html");
}

TEST(HtmlSite, PopupsOpenInPlaceJumpsAreLinksAndWhatLeadsNowhereIsInert)
{
    const Site site = siteOf({
        topic("Main", "main", "a", "See {\\ul the term}{\\v term}, {\\uldb next}{\\v next>win}, "
                                   "{\\uldb there}{\\v x@other.hlp}, {\\uldb run}{\\v !Exit()} and {\\uldb gone}{\\v nope}."),
        topic("Term", "term", "", "A {\\b term} <here> & {\\ul more}{\\v term}.~Second line."),
        topic("Next", "next", "b", "\\'e9t\\'e9 \x80"),
    });
    // The popup inside the note is a plain link to its page; opening it in place too would nest
    // this self-reference without end. The outer element is a div because HTML does not let a p
    // hold details, and "~" turns into a br because the note is a span, which cannot hold
    // paragraphs.
    EXPECT_EQ(mainOf(page(site, "main.html")),
              "<div class=\"p\">See <details class=\"popup-link\"><summary>the term</summary><span class=\"note\">A "
              "<span class=\"b\">term</span> &lt;here&gt; &amp; <a class=\"popup\" href=\"term.html\">more</a>."
              "<br>Second line.</span></details>, <a class=\"jump\" href=\"next.html\">next</a>, <span "
              "class=\"inert\">there</span>, <span class=\"inert\">run</span> and <span "
              "class=\"inert\">gone</span>.</div>\n");
    // Windows-1252 text is UTF-8 in the pages.
    EXPECT_EQ(mainOf(page(site, "next.html")), "<p>\xc3\xa9t\xc3\xa9 \xe2\x82\xac</p>\n");
    // A popup's own page shows its title, as the viewer shows no heading for it.
    EXPECT_NE(page(site, "term.html").find("<header class=\"heading\"><h1>Term</h1></header>"), std::string::npos);
}

TEST(HtmlSite, ContentsComeFromTheContentsFileElseTheBrowseOrder)
{
    // The topics stand out of sequence on purpose, and "Pop" has no browse string, so tree order
    // and browse order give different results.
    const std::vector<Topic> topics = {
        topic("Third", "c", "main:3", "x"),
        topic("First", "a", "main:1", "x"),
        topic("Pop", "p", "", "x"),
        topic("Second", "b", "main:2", "x"),
        topic("Other", "o", "side:1", "x"),
    };
    const Site browse = siteOf(topics);
    // Without a contents file, the part of the browse string before the colon becomes a book and
    // the part after it sorts the topics inside. Topics without a browse string are gathered under
    // "Other topics".
    EXPECT_EQ(mainOf(page(browse, "index.html")),
              "<h1>Guide</h1>\n<div class=\"contents\">\n<ul>\n"
              "<li><span class=\"book\">main</span>\n<ul>\n<li><a href=\"a.html\">First</a></li>\n"
              "<li><a href=\"b.html\">Second</a></li>\n<li><a href=\"c.html\">Third</a></li>\n</ul>\n</li>\n"
              "<li><span class=\"book\">side</span>\n<ul>\n<li><a href=\"o.html\">Other</a></li>\n</ul>\n</li>\n"
              "</ul>\n<h2>Other topics</h2>\n<ul>\n<li><a href=\"p.html\">Pop</a></li>\n</ul>\n</div>\n");
    // Previous and next follow the sequence, not the tree, and stop at its ends.
    const std::string second = page(browse, "b.html");
    EXPECT_NE(second.find("<a rel=\"prev\" href=\"a.html\">Previous</a>\n<a rel=\"next\" href=\"c.html\">Next</a>"),
              std::string::npos);
    EXPECT_EQ(page(browse, "a.html").find("rel=\"prev\""), std::string::npos);
    // "c" ends the "main" sequence, and no link carries on into "side".
    EXPECT_EQ(page(browse, "c.html").find("rel=\"next\""), std::string::npos);
    EXPECT_EQ(page(browse, "p.html").find("rel=\"next\""), std::string::npos);

    SiteOptions options;
    // A line holds a level, a title and, after "=", a target; without a target it is a book.
    // "B>win" must find topic "b" despite its case and window name, and level 4 straight after
    // level 1 tests a skipped level.
    options.contents = ":Base guide.hlp\r\n:Title Guide\r\n1 Start\r\n2 First=a\r\n3 Deep=B>win\r\n"
                       "2 Away=x@other.hlp\r\n1 Second=b\r\n4 Jumps in=c\r\n";
    const Site contents = siteOf(topics, options);
    // "Jumps in" nests just one list below "Second", with no empty lists for the skipped levels.
    // An entry with a target can still have children, as "First" does. Topics the contents file
    // does not name, here "p" and "o", are not listed.
    EXPECT_EQ(mainOf(page(contents, "index.html")),
              "<h1>Guide</h1>\n<div class=\"contents\">\n<ul>\n<li><span class=\"book\">Start</span><ul>\n"
              "<li><a href=\"a.html\">First</a><ul>\n<li><a href=\"b.html\">Deep</a></li>\n</ul>\n"
              "</li>\n<li><span class=\"inert\">Away</span></li>\n</ul>\n"
              "</li>\n<li><a href=\"b.html\">Second</a><ul>\n<li><a href=\"c.html\">Jumps in</a></li>\n</ul>\n"
              "</li>\n</ul>\n</div>\n");
}

TEST(HtmlSite, TheKeywordIndexGathersTopicsByKeywordWhateverItsCase)
{
    // The keywords cover a blank after a semicolon, empty entries, two spellings of one word and
    // formatting inside a keyword.
    const Site site = siteOf({
        topic("One", "one", "a", "x", "Setup; printing"),
        topic("Two", "two", "b", "x", "setup;;"),
        topic("Three", "three", "c", "x", "{\\b Zebra}"),
    });
    // A keyword with one topic links straight to it, while a shared one lists the topic titles
    // under the spelling met first. Sorting ignores case: by byte value "printing" would come
    // after "Zebra".
    EXPECT_EQ(mainOf(page(site, "keywords.html")),
              "<h1>Index</h1>\n<ul class=\"keywords\">\n<li><a href=\"one.html\">printing</a></li>\n"
              "<li>Setup\n<ul>\n<li><a href=\"one.html\">One</a></li>\n<li><a href=\"two.html\">Two</a></li>\n"
              "</ul>\n</li>\n<li><a href=\"three.html\">Zebra</a></li>\n</ul>\n");
}

TEST(HtmlSite, TheSearchIndexHoldsEachTopicsWordsOnceAndCannotEndItsScript)
{
    const Site site = siteOf({
        topic("Alpha \"one\"", "alpha", "a", "Beta beta {\\v hidden} GAMMA</script>~\\'c9cole.", "{\\b key}word",
              "Head word"),
    });
    // A row holds page, title, keywords and then the words of heading and body, in lower case and
    // in order of first use. Hidden text is dropped, and "</script>" is reduced to the word
    // "script". The literal is split before "cole" because C++ would read the "c" as one more
    // digit of the \xa9 escape.
    EXPECT_EQ(page(site, "search-index.js"),
              "var kavrinIndex=[\n[\"alpha.html\",\"Alpha \\\"one\\\"\",\"keyword\",\"head word beta gamma "
              "script \xc3\xa9" "cole\"],\n];\n");
}

TEST(HtmlSite, TheStyleSheetComesFromTheHeadersFontsAndColours)
{
    // \fs counts half points, so 28 is 14 points. Font 9 and colour 9 are not in the header, and
    // their text comes out without a span.
    const Site site = siteOf({topic("T", "t", "a", "{\\f2\\cf1\\fs28 big red} {\\f3\\cf2 code} {\\f9\\cf9 none}")});
    EXPECT_EQ(mainOf(page(site, "t.html")),
              "<p><span class=\"f2 c1 z28\">big red</span> <span class=\"f3 c2\">code</span> none</p>\n");
    const std::string css = page(site, "style.css");
    // The font family picks the generic fallback: roman gives serif, swiss sans-serif and modern
    // monospace. The quote in the third font's name is dropped, as it would end the CSS string
    // early. Size 28 gives 28 / 20 = 1.4rem.
    for (const char* rule : {"body { margin: 0; font-family: \"Tms Rmn\", serif;", ".f2 { font-family: \"Helv\", sans-serif; }",
                             ".f3 { font-family: \"Courier\", monospace; }", ".c1 { color: #ff0000; }",
                             ".c2 { color: #000080; }", ".z28 { font-size: 1.4rem; }"})
        EXPECT_NE(css.find(rule), std::string::npos) << rule;
}

TEST(HtmlSite, PicturesComeThroughTheSourceOnceEachAndMissingOnesAreNoted)
{
    std::vector<std::string> asked;
    SiteOptions options;
    // The callback captures the list by reference and records each request, so the test can check
    // how often and in what order pictures are fetched.
    options.pictures = [&](const std::string& name) {
        asked.push_back(name);
        PictureResult result;
        if (name == "bad.bmp")
            result.problem = "it is broken";
        else
            result.png = "PNG of " + name;
        return result;
    };
    const Site site = siteOf({topic("T", "t", "a", "\\{bml logo.bmp\\} \\{bmc Logo.BMP\\}~\\{bmr logo.gif\\} \\{bmc bad.bmp\\}")},
                             options);
    // "Logo.BMP" is missing here because it matches "logo.bmp" when case is ignored, so the
    // picture is fetched once and shared.
    EXPECT_EQ(asked, (std::vector<std::string>{"logo.bmp", "logo.gif", "bad.bmp"}));
    EXPECT_EQ(page(site, "pictures/logo.png"), "PNG of logo.bmp");
    // Both pictures become PNG files, so logo.gif would overwrite logo.png without the number.
    EXPECT_EQ(page(site, "pictures/logo-2.png"), "PNG of logo.gif");
    // The alt text keeps the spelling used in the topic even where the file is shared. bml and bmr
    // set the side class, and bmc stays in the line without one.
    EXPECT_EQ(mainOf(page(site, "t.html")),
              "<p><img src=\"pictures/logo.png\" alt=\"logo.bmp\" class=\"left\"> <img src=\"pictures/logo.png\" "
              "alt=\"Logo.BMP\"></p>\n<p><img src=\"pictures/logo-2.png\" alt=\"logo.gif\" class=\"right\"> "
              "<span class=\"missing\">[bad.bmp]</span></p>\n");
    // An assertion that stops the test, since the next lines read the first note.
    ASSERT_EQ(site.notes.size(), 1u);
    EXPECT_EQ(site.notes[0].message, "The picture \"bad.bmp\" is left out of the site: it is broken");
    EXPECT_FALSE(site.notes[0].error);
}

TEST(HtmlSite, TablesAndListsBecomeTheirElements)
{
    // The second row has no \trowd of its own and reuses the cell layout of the first. The "~"
    // before \pard closes the last list item.
    const Site site = siteOf({topic("T", "t", "a",
                                    "{\\S3 one}~{\\S3 two}~\\pard\\trowd\\cellx1000\\cellx2000\\intbl a\\cell b\\cell\\row"
                                    "\\intbl c\\cell d\\cell\\row\\pard after")});
    // Neighbouring \S3 paragraphs share one list and neighbouring rows one table; no empty
    // paragraph appears between them.
    EXPECT_EQ(mainOf(page(site, "t.html")),
              "<ul>\n<li>one</li>\n<li>two</li>\n</ul>\n<table class=\"grid\">\n<tr>\n<td><p>a</p>\n</td>\n<td><p>b</p>\n"
              "</td>\n</tr>\n<tr>\n<td><p>c</p>\n</td>\n<td><p>d</p>\n</td>\n</tr>\n</table>\n<p>after</p>\n");
}

TEST(HotspotPictureBitmap, TakesThePlainBitmapOutOfAHotspotPicture)
{
    const std::string shg = test::makeShg(3, 2, [](int x, int y) { return std::uint32_t(0x102030 * (x + 1) + y); }, {});
    const std::optional<std::string> bmp = hotspotPictureBitmap(shg);
    ASSERT_TRUE(bmp);
    // 54 bytes are the two headers of a BMP file, 14 and 40, so the field reads below stay inside
    // the string.
    ASSERT_GE(bmp->size(), 54u);
    EXPECT_EQ(bmp->substr(0, 2), "BM");
    // Reads a little-endian number. Each char goes through uint8_t first, because a signed char
    // above 127 would otherwise spread its sign into the higher bytes.
    auto u32 = [&](std::size_t at) {
        return std::uint32_t(std::uint8_t((*bmp)[at])) | std::uint32_t(std::uint8_t((*bmp)[at + 1])) << 8 |
               std::uint32_t(std::uint8_t((*bmp)[at + 2])) << 16 | std::uint32_t(std::uint8_t((*bmp)[at + 3])) << 24;
    };
    EXPECT_EQ(u32(2), bmp->size());
    EXPECT_EQ(u32(18), 3u); // width
    EXPECT_EQ(u32(22), 2u); // height
    // The field at offset 10 says where the pixels start, and from there to the end the file must
    // hold exactly these rows.
    EXPECT_EQ(bmp->substr(u32(10)), test::bitmapRows(3, 2, 24, [](int x, int y) { return std::uint32_t(0x102030 * (x + 1) + y); }));

    // The same pixels LZ77-packed, as the help compiler stores them: 8 bits a pixel with a palette of two.
    const std::string rows = test::bitmapRows(40, 3, 8, [](int x, int y) { return std::uint32_t((x / 7 + y) & 1); });
    const std::string packed = hlp::lz77Compress(rows);
    ASSERT_LT(packed.size(), rows.size());
    std::string head;
    test::le(head, 6, 1);
    test::le(head, 2, 1); // LZ77
    // These numbers are stored doubled in two bytes, 96 as 192, which leaves the low bit clear and
    // limits a value to 32767.
    for (const std::uint32_t v : {96u, 96u})
        test::le(head, v * 2, 2);
    test::le(head, 2, 1);  // planes 1
    test::le(head, 16, 1); // 8 bits
    // Among these are the width 40, the height 3, the palette's two colours and the packed size.
    for (const std::uint32_t v : {40u, 3u, 2u, 0u, std::uint32_t(packed.size()), 0u})
        test::le(head, v * 2, 2);
    // The offset counts from the start of this header: 20 bytes so far, 8 for the two numbers
    // written next and 8 for the palette make 36.
    const std::size_t dataAt = head.size() + 8 + 8;
    test::le(head, dataAt, 4);
    test::le(head, 0, 4);
    // The length is given because the bytes contain zeros, at which a plain literal would stop.
    const std::string palette("\x00\x00\x00\x00\xff\xff\xff\x00", 8);
    std::string file;
    test::le(file, 0x706C, 2);
    test::le(file, 1, 2);
    // The picture starts at byte 8, right after these fields of 2, 2 and 4 bytes.
    test::le(file, 8, 4);
    const std::optional<std::string> unpacked = hotspotPictureBitmap(file + head + palette + packed);
    ASSERT_TRUE(unpacked);
    EXPECT_EQ(unpacked->substr(54, 8), palette);
    // The pixels follow the 8 palette bytes, 54 + 8 = 62, and must come out unpacked.
    EXPECT_EQ(unpacked->substr(62), rows);

    EXPECT_FALSE(hotspotPictureBitmap("lP\x01\x00\x08\x00\x00\x00\x08\x00")); // a metafile
    EXPECT_FALSE(hotspotPictureBitmap(shg.substr(0, shg.size() - 7 - 4))); // the pixels cut short
}
