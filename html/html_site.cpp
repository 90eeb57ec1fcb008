/*
 * Renders a topic tree, an RTF header and some options into the files of a static site and hands
 * each to a sink. SiteWriter reads the topics first; build() then settles page names, the ID
 * lookup and the browse neighbours before it renders a page, since links need them. Rendering the
 * topic pages also gathers what later files use: the words of the search index, the pictures
 * already written and the font sizes in use. The style sheet therefore has to follow the topic
 * pages. Text stays in the Windows code page until it is appended, where it becomes escaped UTF-8.
 */
#include "html/html_site.h"

#include "body/body.h"
#include "platform/codepage.h"
#include "topics/browse_sequence.h"
#include "topics/topic.h"
#include "topics/topic_lines.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kavrin::html {

namespace {

// Three branches reach U+FFFF, which is enough for the characters of code page 1252. U+00E9
// becomes C3 A9 and the quotation mark U+201C becomes E2 80 9C.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// Code-page text as HTML text: UTF-8, markup characters escaped, control characters (which HTML does not
// allow) left out.
void appendText(std::string& out, std::string_view bytes)
{
    // The double quote is escaped too, so the result can also stand inside a double-quoted
    // attribute, as the `alt` text in appendPicture() does.
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default:
            // Tabs and newlines become blanks so that words stay apart, while other controls
            // vanish. From 0x80 up, a byte that maps below U+00A0 would be a control character as
            // well and is dropped.
            if (c < 0x80) {
                if (c >= 0x20 && c != 0x7F)
                    out += ch;
                else if (c == '\t' || c == '\n')
                    out += ' ';
            } else if (const char32_t u = cp1252ToUnicode(c); u >= 0xA0) {
                appendUtf8(out, u);
            }
        }
    }
}

std::string text(std::string_view bytes)
{
    std::string out;
    appendText(out, bytes);
    return out;
}

// A string in a script, between double quotes: nothing in it can end the string or the script element.
void appendScriptString(std::string& out, std::string_view utf8)
{
    // The input is UTF-8 already, so bytes from 0x80 up pass unchanged. A control character
    // becomes a blank, because a raw newline would end the string.
    out += '"';
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\')
            (out += '\\') += ch;
        else if (c == '<')
            out += "\\u003c";
        else if (c < 0x20)
            out += ' ';
        else
            out += ch;
    }
    out += '"';
}

// Fields that hold RTF (a title or keywords with braces or backslashes) read as the help compiler reads a
// footnote.
std::string plainField(const std::string& field)
{
    return field.find_first_of("{}\\") == std::string::npos ? field : body::shownText(field);
}

// `previous` and `next` are positions in SiteWriter's `topics_`, with -1 for none. `page` stays
// empty until build() names it.
struct PageTopic {
    Topic topic;
    TopicLines lines;
    std::string title; // plain, code page
    std::string page;  // "intro.html"
    int previous = -1, next = -1;
};

// Hands out file names so that no two differ only in letter case (as many file systems would merge them).
class Names {
public:
    Names() = default;
    explicit Names(std::initializer_list<const char*> reserved)
    {
        // Reserved names go in as given while take() looks up folded ones, so they have to be
        // listed in folded form.
        for (const char* name : reserved)
            taken_.insert(name);
    }
    // The number goes onto the original stem until a free name turns up: "Intro" and then "INTRO"
    // give "Intro.html" and "INTRO-2.html", and a third gets "-3". The extension plays no part in
    // the comparison.
    std::string take(const std::string& stem, const std::string& extension)
    {
        std::string name = stem;
        for (int n = 2; taken_.count(folded(name)); ++n)
            name = stem + "-" + std::to_string(n);
        taken_.insert(folded(name));
        return name + extension;
    }

private:
    std::unordered_set<std::string> taken_;
};

// The names the site's own files take, which no topic's page may take.
Names pageNames() { return Names{"index", "keywords", "search", "search-index", "style", "pictures"}; }

// Makes one site: build() runs once, as it moves the notes out and leaves the lookups filled. The
// options and the sink are held by reference and must outlive the writer.
class SiteWriter {
public:
    SiteWriter(const TopicTree& tree, std::string_view header, const SiteOptions& options, const FileSink& sink)
        : options_(options), sink_(sink), header_(body::readRtf(header))
    {
        for (const TopicLines& lines : topicsWithLines(tree)) {
            PageTopic& t = topics_.emplace_back();
            t.topic = readTopic(*lines.topic);
            t.lines = lines;
            t.title = plainField(t.topic.title);
        }
        siteTitle_ = text(options.title);
    }

    std::vector<Note> build()
    {
        Names pages = pageNames();
        for (std::size_t t = 0; t < topics_.size(); ++t) {
            // Names are handed out in tree order, so which of two clashing topics gets the "-2"
            // depends on their order in the tree.
            topics_[t].page = pages.take(safeFileName(topics_[t].topic.id), ".html");
            byId_.emplace(folded(topics_[t].topic.id), t); // the first of equal IDs, as the check says
        }
        sequences_ = browseSequences(topics_.size(), [this](std::size_t t) -> const std::string& {
            return topics_[t].topic.browse;
        });
        for (const auto& [name, members] : sequences_)
            for (std::size_t i = 0; i < members.size(); ++i) {
                // In a sequence of topics 4, 7 and 9, topic 7 gets 4 and 9, topic 4 has no
                // previous one and topic 9 no next one. Topics outside the sequences keep -1 for
                // both.
                topics_[members[i]].previous = i ? int(members[i - 1]) : -1;
                topics_[members[i]].next = i + 1 < members.size() ? int(members[i + 1]) : -1;
            }
        std::string index = "var kavrinIndex=[\n";
        for (std::size_t t = 0; t < topics_.size(); ++t) {
            // Both belong to a single topic: topicPage() fills them and appendIndexEntry() reads
            // `words_` straight after, so clearing them elsewhere would mix the words of two
            // topics or lose them.
            words_.clear();
            seen_.clear();
            // The page is rendered before the sink is called for it, so a picture first met on it
            // reaches the sink ahead of the page.
            sink_(topics_[t].page, topicPage(t));
            appendIndexEntry(index, t);
        }
        index += "];\n";
        sink_("search-index.js", index);
        // Swapping with an empty string gives the memory back, which clear() need not do; the
        // index can be large.
        std::string().swap(index);
        sink_("index.html", contentsPage());
        sink_("keywords.html", keywordPage());
        sink_("search.html", searchPage());
        sink_("search.js", searchScript());
        sink_("style.css", styleSheet());
        // SiteFolder looks for this file before it replaces a folder that is not empty; without it
        // the next export would be refused.
        sink_(siteMarker, "This folder was written by Kavrin's HTML export; the next export replaces it whole.\n");
        std::stable_sort(notes_.begin(), notes_.end(), [](const Note& a, const Note& b) { return a.line < b.line; });
        return std::move(notes_);
    }

private:
    // --- pages

    std::string pageStart(const std::string& title, const char* bodyClass)
    {
        // `title` arrives as HTML text and is not escaped again. "Intro" on the site "Guide"
        // becomes "Intro - Guide", while the contents page, whose title is the site's own, does
        // not show it twice.
        std::string out = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                          "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
        out += title;
        if (!siteTitle_.empty() && title != siteTitle_)
            out += " - " + siteTitle_;
        out += "</title>\n<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body class=\"";
        out += bodyClass;
        out += "\">\n";
        return out;
    }

    // A negative neighbour leaves its link out, and the contents, index and search pages pass -1
    // for both. The form sends its text as "?q=", which the search script reads.
    std::string navigation(int previous, int next) const
    {
        std::string out = "<nav class=\"bar\">\n<a href=\"index.html\">Contents</a>\n<a href=\"keywords.html\">Index</a>\n";
        if (previous >= 0)
            out += "<a rel=\"prev\" href=\"" + topics_[std::size_t(previous)].page + "\">Previous</a>\n";
        if (next >= 0)
            out += "<a rel=\"next\" href=\"" + topics_[std::size_t(next)].page + "\">Next</a>\n";
        out += "<form class=\"find\" action=\"search.html\" method=\"get\"><input type=\"search\" name=\"q\" "
               "aria-label=\"Search\" placeholder=\"Search\"> <button type=\"submit\">Search</button></form>\n"
               "</nav>\n";
        return out;
    }

    std::string topicPage(std::size_t t)
    {
        const PageTopic& topic = topics_[t];
        // A topic without a browse sequence is treated as a popup: its page gets smaller heading
        // type and shows the title instead of the heading field.
        const bool popup = topic.topic.browse.empty();
        std::string out = pageStart(text(topic.title), popup ? "topic popup" : "topic");
        out += navigation(topic.previous, topic.next);
        const body::Body heading = body::readRtf(topic.topic.heading, topic.lines.fields[HeadingField], true);
        // A heading whose text is all hidden would leave an empty bar, so the title stands in for
        // it.
        if (popup || topic.topic.heading.empty() || !hasText(heading)) {
            out += "<header class=\"heading\"><h1>" + text(topic.title) + "</h1></header>\n";
        } else {
            out += "<header class=\"heading\"><h1>";
            for (const body::Paragraph& paragraph : heading.paragraphs) {
                if (&paragraph != &heading.paragraphs.front())
                    out += "<br>";
                // An h1 cannot hold paragraphs, so they are joined by line breaks, and in this
                // mode popups turn into links.
                appendRuns(out, heading, paragraph, Mode::Phrasing, 0);
            }
            out += "</h1></header>\n";
            // The heading's words are gathered just when the heading is shown. A title needs no
            // gathering, as the index entry carries it on its own.
            collectWords(heading);
        }
        out += "<main>\n";
        const body::Body content = body::readBody(topic.topic.body, topic.lines.fields[BodyField]);
        // Only the topic's own body is indexed here; the text of a popup opened within this page
        // counts for the popup's topic.
        collectWords(content);
        // Comparing sizes shows whether the body rendered anything. If not, an empty paragraph
        // keeps the main part from collapsing.
        const std::size_t before = out.size();
        appendBody(out, content, Mode::Page);
        if (out.size() == before)
            out += "<p><br></p>\n";
        out += "</main>\n</body>\n</html>\n";
        return out;
    }

    std::string contentsPage()
    {
        std::string out = pageStart(siteTitle_.empty() ? "Contents" : siteTitle_, "contents");
        out += navigation(-1, -1);
        out += "<main>\n<h1>" + (siteTitle_.empty() ? std::string("Contents") : siteTitle_) + "</h1>\n";
        // A contents file wins over the browse sequences, even if it is empty.
        if (options_.contents)
            appendContentsFile(out, *options_.contents);
        else
            appendBrowseContents(out);
        out += "</main>\n</body>\n</html>\n";
        return out;
    }

    std::string topicLink(std::size_t t, const std::string& label) const
    {
        return "<a href=\"" + topics_[t].page + "\">" + label + "</a>";
    }

    // The lines of a contents file: "N text=ID" entries and "N text" books, nested by level; the lines
    // that begin with ":" say where and how, and only ":Title" shows here (when no title was given).
    void appendContentsFile(std::string& out, std::string_view file)
    {
        // `open[d]` tells that the last li at depth d still lacks its end tag, so a deeper list
        // can nest inside it. Entry 0 stands for the outside, where no item exists.
        std::vector<bool> open(1, false); // per depth: whether its last item is still open
        std::size_t depth = 0;
        out += "<div class=\"contents\">\n";
        std::size_t start = 0;
        while (start < file.size()) {
            std::size_t end = file.find('\n', start);
            if (end == std::string_view::npos)
                end = file.size();
            std::string_view line = file.substr(start, end - start);
            start = end + 1;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            if (line.empty() || line.front() == ':')
                continue;
            std::size_t level = 0, i = 0;
            // The bound on `level` ends the loop after a few digits, so a long run of them cannot
            // overflow: the largest value reached is 999.
            while (i < line.size() && line[i] >= '0' && line[i] <= '9' && level < 100)
                level = level * 10 + std::size_t(line[i++] - '0');
            const std::string rest = std::string(trimBlanks(line.substr(i)));
            if (rest.empty())
                continue;
            // A line can go just one level deeper than the one before it: after an entry at level
            // 1, level 4 counts as 2. Level 0, or no number, counts as 1. That is why a single ul
            // is enough below.
            level = std::clamp<std::size_t>(level, 1, depth + 1);
            if (level > depth) {
                out += "<ul>\n";
                ++depth;
                open.resize(depth + 1);
                // The vector is not shortened on the way back up, so an earlier list at this depth
                // may have left true here.
                open[depth] = false;
            }
            // Each step back closes the inner item and its list. For the levels 1, 2, 1 the third
            // line ends the inner li and ul here, and the test below then closes the outer li
            // before the new one starts.
            while (depth > level) {
                out += "</li>\n</ul>\n";
                --depth;
            }
            if (open[depth])
                out += "</li>\n";
            out += "<li>";
            open[depth] = true;
            const std::size_t equals = rest.find('=');
            if (equals == std::string::npos) {
                out += "<span class=\"book\">" + text(rest) + "</span>";
                continue;
            }
            std::string target = rest.substr(equals + 1);
            // An "@" names another help file. Such an entry keeps its label but gets no link, even
            // if its ID also exists here.
            const bool otherFile = target.find('@') != std::string::npos;
            // "Start=intro>main" gives the label "Start" and the target "intro"; what follows ">"
            // is cut off. Without either character the whole rest is the target.
            target = std::string(trimBlanks(target.substr(0, target.find_first_of("@>"))));
            const auto found = otherFile || target.empty() ? byId_.end() : byId_.find(folded(target));
            const std::string label = text(std::string(trimBlanks(rest.substr(0, equals))));
            // An ID that no topic has is shown as plain underlined text, so a stale contents file
            // yields no dead links.
            out += found == byId_.end() ? "<span class=\"inert\">" + label + "</span>" : topicLink(found->second, label);
        }
        while (depth > 0) {
            out += "</li>\n</ul>\n";
            --depth;
        }
        out += "</div>\n";
    }

    void appendBrowseContents(std::string& out)
    {
        std::vector<bool> inSequence(topics_.size(), false);
        out += "<div class=\"contents\">\n";
        if (!sequences_.empty())
            out += "<ul>\n";
        for (const auto& [name, members] : sequences_) {
            // A sequence gets a heading of its own when it has a name and is not the sole one;
            // otherwise its topics go straight into the outer list.
            const bool book = !name.empty() && sequences_.size() > 1;
            if (book)
                out += "<li><span class=\"book\">" + text(name) + "</span>\n<ul>\n";
            for (const std::size_t t : members) {
                out += "<li>" + topicLink(t, text(topics_[t].title)) + "</li>\n";
                inSequence[t] = true;
            }
            if (book)
                out += "</ul>\n</li>\n";
        }
        if (!sequences_.empty())
            out += "</ul>\n";
        // What no sequence holds, popups above all, would otherwise be unreachable from this page,
        // so it is gathered into a second list.
        std::string others;
        for (std::size_t t = 0; t < topics_.size(); ++t)
            if (!inSequence[t])
                others += "<li>" + topicLink(t, text(topics_[t].title)) + "</li>\n";
        if (!others.empty())
            out += "<h2>Other topics</h2>\n<ul>\n" + others + "</ul>\n";
        out += "</div>\n";
    }

    std::string keywordPage()
    {
        // The folded keyword is the key, so "Print" and "print" share an entry, and the map's
        // order is the order of the page. The first spelling met is the one shown.
        std::map<std::string, std::pair<std::string, std::vector<std::size_t>>> keywords;
        for (std::size_t t = 0; t < topics_.size(); ++t) {
            const std::string all = plainField(topics_[t].topic.keywords);
            std::size_t start = 0;
            // With `<=` the part after the last semicolon is read too. "a;b" gives "a" from 0, "b"
            // from 2, and then `start` is 4, past the size of 3. An empty field gives one empty
            // keyword, which is skipped.
            while (start <= all.size()) {
                const std::size_t end = std::min(all.find(';', start), all.size());
                const std::string keyword = std::string(trimBlanks(std::string_view(all).substr(start, end - start)));
                start = end + 1;
                if (keyword.empty())
                    continue;
                auto& entry = keywords[folded(keyword)];
                if (entry.first.empty())
                    entry.first = keyword;
                // Topics are visited in order, so looking at the last entry is enough to notice a
                // keyword that one topic lists twice.
                if (entry.second.empty() || entry.second.back() != t)
                    entry.second.push_back(t);
            }
        }
        std::string out = pageStart("Index", "keywords");
        out += navigation(-1, -1);
        out += "<main>\n<h1>Index</h1>\n";
        if (keywords.empty())
            out += "<p>No topic has keywords.</p>\n";
        else
            out += "<ul class=\"keywords\">\n";
        for (const auto& [key, entry] : keywords) {
            // With one topic the keyword itself is the link; with several it is a label above
            // their titles.
            if (entry.second.size() == 1) {
                out += "<li>" + topicLink(entry.second.front(), text(entry.first)) + "</li>\n";
                continue;
            }
            out += "<li>" + text(entry.first) + "\n<ul>\n";
            for (const std::size_t t : entry.second)
                out += "<li>" + topicLink(t, text(topics_[t].title)) + "</li>\n";
            out += "</ul>\n</li>\n";
        }
        if (!keywords.empty())
            out += "</ul>\n";
        out += "</main>\n</body>\n</html>\n";
        return out;
    }

    std::string searchPage()
    {
        // The order of the last elements matters: the search script runs as soon as it loads, and
        // by then needs both `kavrinIndex` from search-index.js and the elements with the ids q,
        // found and results.
        std::string out = pageStart("Search", "search");
        out += navigation(-1, -1);
        out += "<main>\n<h1>Search</h1>\n"
               "<form action=\"search.html\" method=\"get\"><input type=\"search\" id=\"q\" name=\"q\" "
               "aria-label=\"Search for\"> <button type=\"submit\">Search</button></form>\n"
               "<noscript><p>The search needs script; the <a href=\"keywords.html\">index</a> and the "
               "<a href=\"index.html\">contents</a> work without it.</p></noscript>\n"
               "<p id=\"found\"></p>\n<ol id=\"results\"></ol>\n"
               "<script src=\"search-index.js\"></script>\n<script src=\"search.js\"></script>\n"
               "</main>\n</body>\n</html>\n";
        return out;
    }

    // The script reads the array that appendIndexEntry() writes, where t[0] to t[3] are page,
    // title, keywords and words. A query in the address's "#q=" overrides "?q=". Each word adds 3,
    // 2 or 1 for the first place it is found in: with "print page", "print" in a title and "page"
    // in the text, the topic scores 4. Parts of words match too. The text is not lowered here
    // because addWords() has done so for most letters.
    static std::string searchScript()
    {
        // Every word must be in the title, the keywords or the text; the title counts most.
        return R"js((function () {
  var query = new URLSearchParams(location.search).get("q") || "";
  var hash = /[#&]q=([^&]*)/.exec(location.hash);
  if (hash) query = decodeURIComponent(hash[1].replace(/\+/g, " "));
  var box = document.getElementById("q"), list = document.getElementById("results");
  var found = document.getElementById("found");
  function run(text) {
    box.value = text;
    list.textContent = "";
    var words = text.toLowerCase().split(/\s+/).filter(Boolean), hits = [];
    if (!words.length) { found.textContent = ""; return; }
    kavrinIndex.forEach(function (t) {
      var score = 0, title = t[1].toLowerCase(), keys = t[2].toLowerCase(), body = " " + t[3] + " ";
      for (var i = 0; i < words.length; ++i) {
        var w = words[i];
        if (title.indexOf(w) >= 0) score += 3;
        else if (keys.indexOf(w) >= 0) score += 2;
        else if (body.indexOf(w) >= 0) score += 1;
        else return;
      }
      hits.push([score, t]);
    });
    hits.sort(function (a, b) { return b[0] - a[0]; });
    found.textContent = hits.length === 1 ? "1 topic found" : hits.length + " topics found";
    hits.forEach(function (hit) {
      var item = document.createElement("li"), link = document.createElement("a");
      link.href = hit[1][0];
      link.textContent = hit[1][1];
      item.appendChild(link);
      list.appendChild(item);
    });
  }
  window.addEventListener("hashchange", function () {
    var h = /[#&]q=([^&]*)/.exec(location.hash);
    if (h) run(decodeURIComponent(h[1].replace(/\+/g, " ")));
  });
  run(query);
})();
)js";
    }

    std::string styleSheet() const
    {
        std::string out = "/* From the RTF header's font and colour tables: .fN is \\fN, .cN is \\cfN. */\n";
        // A header whose default font is not in its own table falls back to the plain sans-serif
        // family.
        const body::Font* base = font(header_.defaultFont);
        out += "body { margin: 0; font-family: " + (base ? fontFamily(*base) : std::string("sans-serif")) +
               "; line-height: 1.4; }\n";
        out += R"css(main { max-width: 50em; margin: 0 auto; padding: 0.5em 1em 2em; overflow-wrap: break-word; }
.topic main p, .topic main div.p { margin: 0; }
.topic main ul { margin: 0; }
.bar { display: flex; flex-wrap: wrap; gap: 0.3em 1em; align-items: center; padding: 0.5em 1em; background: #eee; }
.find { margin-left: auto; }
.find input { width: 10em; max-width: 50vw; }
.heading { padding: 0.3em 1em; background: #f4f4f4; border-bottom: 1px solid #ccc; }
.heading h1 { max-width: 50em; margin: 0 auto; font-size: 1.3em; }
.popup .heading h1 { font-size: 1.1em; }
a.jump { color: #008000; }
.popup-link > summary { display: inline; color: #008000; text-decoration: underline dotted; cursor: pointer; }
.popup-link > summary::-webkit-details-marker { display: none; }
details.popup-link { display: inline; }
details.popup-link:not([open]) { display: inline-block; } /* a closed note does not break the line */
details.popup-link[open] > .note { display: block; margin: 0.3em 0 0.6em 1em; padding: 0.4em 0.8em;
  border: 1px solid #999; background: #ffffe8; }
a.popup { color: #008000; text-decoration: underline dotted; }
.inert { text-decoration: underline; }
.b { font-weight: bold; } .i { font-style: italic; } .u { text-decoration: underline; }
.uu { text-decoration: underline double; } .s { text-decoration: line-through; } .sc { font-variant: small-caps; }
.tab { display: inline-block; min-width: 2em; }
.box { border: 1px solid; padding: 0.2em 0.4em; }
.bt { border-top: 1px solid; } .bb { border-bottom: 1px solid; } .bl { border-left: 1px solid; }
.br { border-right: 1px solid; }
.num { padding-left: 2em; text-indent: -2em; }
table.grid { border-collapse: collapse; max-width: 100%; }
table.grid td { border: 1px solid #ccc; padding: 0.2em 0.4em; vertical-align: top; }
img { max-width: 100%; height: auto; }
img.left { float: left; margin: 0 0.5em 0.5em 0; } img.right { float: right; margin: 0 0 0.5em 0.5em; }
.missing { color: #800000; }
.book { font-weight: bold; }
)css";
        // These class names have to match those that appendRun() puts into the pages.
        for (const body::Font& f : header_.fonts)
            out += ".f" + std::to_string(f.number) + " { font-family: " + fontFamily(f) + "; }\n";
        for (std::size_t c = 0; c < header_.colours.size(); ++c) {
            const body::Colour& colour = header_.colours[c];
            static const char hex[] = "0123456789abcdef";
            std::string rgb = "#";
            for (const int part : {colour.red, colour.green, colour.blue}) {
                // Parts outside 0 to 255 are clamped so that each yields exactly two digits: 200
                // is 12 times 16 plus 8 and gives "c8".
                const int v = std::clamp(part, 0, 255);
                rgb += hex[v >> 4];
                rgb += hex[v & 15];
            }
            out += ".c" + std::to_string(c) + " { color: " + rgb + "; }\n";
        }
        for (const int size : sizes_) {
            // 20 half-points make 1.0rem. A size of 24 gives 12 tenths and so "1.2rem"; the
            // division drops the rest, so 21 gives "1.0rem". Whole numbers also keep the decimal
            // point independent of the locale.
            const int tenths = size * 10 / 20; // half-points against the default 10 points
            out += ".z" + std::to_string(size) + " { font-size: " + std::to_string(tenths / 10) + "." +
                   std::to_string(tenths % 10) + "rem; }\n";
        }
        return out;
    }

    // Fonts are looked up by number, not by position, as the numbers in an RTF font table need not
    // run in order. The pointer leads into `header_`, which does not change.
    const body::Font* font(int number) const
    {
        for (const body::Font& f : header_.fonts)
            if (f.number == number)
                return &f;
        return nullptr;
    }

    // Quotes, backslashes and control characters are left out of the face because they could end
    // or break the quoted CSS string. "Arial" with family 0 gives "Arial" in quotes followed by
    // sans-serif; a family number out of range is treated as 0, and an empty face leaves just the
    // generic name.
    static std::string fontFamily(const body::Font& f)
    {
        static const char* const generic[] = {"sans-serif", "monospace", "serif", "sans-serif", "cursive", "fantasy"};
        std::string face;
        for (const char c : cp1252ToUtf8(f.face))
            if (c != '"' && c != '\\' && c != '<' && static_cast<unsigned char>(c) >= 0x20)
                face += c;
        const char* family = generic[f.family >= 0 && f.family < 6 ? f.family : 0];
        return face.empty() ? family : "\"" + face + "\", " + family;
    }

    // --- the body

    enum class Mode {
        Page,     // a topic's own page: popups open in place
        Note,     // inside a popup's note: popups are links to their pages
        Phrasing, // a heading: no blocks at all
    };

    // A run that is not text, such as a picture, counts as something to show; only hidden text
    // does not.
    static bool hasText(const body::Body& b)
    {
        for (const body::Paragraph& p : b.paragraphs)
            for (const body::Run& r : p.runs)
                if (r.kind != body::Run::Text || !r.format.hidden)
                    return true;
        return false;
    }

    static bool visible(const body::Run& run) { return !(run.kind == body::Run::Text && run.format.hidden); }

    bool holdsPopup(const body::Body& b, const body::Paragraph& p, Mode mode) const
    {
        if (mode != Mode::Page)
            return false;
        for (const body::Run& run : p.runs)
            if (run.hotspot >= 0 && popupTarget(b.hotspots[std::size_t(run.hotspot)]) >= 0)
                return true;
        return false;
    }

    // Gives the position in `topics_`, or -1 for a hotspot that cannot be followed on the site: a
    // macro, a hidden one, one into another file, one without a target or with an unknown ID.
    // appendRuns() asks once to open an element and again to close it, so the answer must not
    // change while pages are rendered.
    int topicOf(const body::Hotspot& h) const
    {
        if (h.otherFile || h.kind == body::Hotspot::Macro || h.kind == body::Hotspot::Hidden || h.target.empty())
            return -1;
        const auto found = byId_.find(folded(h.target));
        return found == byId_.end() ? -1 : int(found->second);
    }
    int popupTarget(const body::Hotspot& h) const { return h.kind == body::Hotspot::Popup ? topicOf(h) : -1; }

    void appendBody(std::string& out, const body::Body& b, Mode mode)
    {
        const auto& paragraphs = b.paragraphs;
        std::size_t i = 0;
        while (i < paragraphs.size()) {
            const body::Paragraph& p = paragraphs[i];
            if (p.table >= 0) {
                std::size_t end = i;
                // Neighbouring paragraphs with the same table number make up one table. The first
                // one matches itself, so `end` moves at least one step and the outer loop goes on.
                while (end < paragraphs.size() && paragraphs[end].table == p.table)
                    ++end;
                appendTable(out, b, i, end, mode);
                i = end;
            } else if (p.list == body::ListItem::Bullet) {
                out += "<ul>\n";
                // The test for a table ends the list where a bullet stands in a table cell, so
                // that appendTable() gets that paragraph.
                for (; i < paragraphs.size() && paragraphs[i].list == body::ListItem::Bullet && paragraphs[i].table < 0; ++i) {
                    out += "<li>";
                    appendRuns(out, b, paragraphs[i], mode, 1);
                    out += "</li>\n";
                }
                out += "</ul>\n";
            } else {
                appendParagraph(out, b, p, mode);
                ++i;
            }
        }
    }

    void appendTable(std::string& out, const body::Body& b, std::size_t from, std::size_t to, Mode mode)
    {
        out += "<table class=\"grid\">\n";
        // -2 means that no row has been opened yet. appendBody() passes at least one paragraph, so
        // the end tags after the loop have something to close.
        int row = -2, cell = -2;
        for (std::size_t i = from; i < to; ++i) {
            const body::Paragraph& p = b.paragraphs[i];
            if (p.row != row) {
                if (row != -2)
                    out += "</td>\n</tr>\n";
                out += "<tr>\n<td>";
                row = p.row;
                // Taking over the cell with the row keeps the first cell of a row from being
                // opened twice. Paragraphs at row and cell (0,0), (0,0), (0,1), (1,0) give two
                // cells in the first row, the first with two paragraphs, and one in the second.
                cell = p.cell;
            } else if (p.cell != cell) {
                out += "</td>\n<td>";
                cell = p.cell;
            }
            // The cell is opened before this test, so an empty one still takes up its column.
            if (!p.runs.empty() || p.ended)
                appendParagraph(out, b, p, mode);
        }
        out += "</td>\n</tr>\n</table>\n";
    }

    void appendParagraph(std::string& out, const body::Body& b, const body::Paragraph& p, Mode mode)
    {
        // An empty paragraph that was never ended yields nothing, while one that was ended is a
        // blank line of the text and goes on.
        if (!p.ended && p.runs.empty())
            return;
        // A popup opened in place becomes a details element, which HTML does not allow inside a p:
        // the browser would end the paragraph there. A div with the class "p" takes its place.
        const bool blocks = holdsPopup(b, p, mode);
        const char* tag = blocks ? "div" : "p";
        std::string classes = blocks ? "p" : "";
        auto addClass = [&](const char* name) { classes += (classes.empty() ? "" : " ") + std::string(name); };
        const body::ParaFormat& f = p.format;
        if (f.borders & body::BoxBorder)
            addClass("box");
        if (f.borders & body::TopBorder)
            addClass("bt");
        if (f.borders & body::BottomBorder)
            addClass("bb");
        if (f.borders & body::LeftBorder)
            addClass("bl");
        if (f.borders & body::RightBorder)
            addClass("br");
        if (p.list == body::ListItem::Number)
            addClass("num");
        std::string style;
        if (f.align == body::ParaFormat::Centre)
            style += "text-align:center;";
        else if (f.align == body::ParaFormat::Right)
            style += "text-align:right;";
        else if (f.align == body::ParaFormat::Justify)
            style += "text-align:justify;";
        // Indents in points, but never so wide that a phone's screen holds nothing else.
        auto length = [](int twips) { return std::to_string(std::clamp(twips, -14400, 14400) / 20) + "pt"; };
        // Lengths come in twips, 20 to the point: 720 gives "36pt". Values are first held to 14400
        // twips, or 720pt, either way. A list item ignores this indent, since its list or the
        // "num" class sets one.
        if (f.leftIndent > 0 && p.list == body::ListItem::None)
            style += "margin-left:min(" + length(f.leftIndent) + ",40%);";
        if (f.rightIndent > 0)
            style += "margin-right:min(" + length(f.rightIndent) + ",40%);";
        // A negative value is a hanging first line, so the limit has to hold on both sides, from
        // -40% to 40%.
        if (f.firstIndent != 0 && p.list == body::ListItem::None)
            style += "text-indent:max(min(" + length(f.firstIndent) + ",40%),-40%);";
        if (f.spaceBefore > 0)
            style += "margin-top:" + length(f.spaceBefore) + ";";
        if (f.spaceAfter > 0)
            style += "margin-bottom:" + length(f.spaceAfter) + ";";
        out += "<";
        out += tag;
        if (!classes.empty())
            out += " class=\"" + classes + "\"";
        if (!style.empty())
            out += " style=\"" + style + "\"";
        out += ">";
        const std::size_t before = out.size();
        appendRuns(out, b, p, mode, p.list == body::ListItem::Number ? 2 : 0);
        // With no content the element would have no height; the break keeps the blank line
        // visible.
        if (out.size() == before)
            out += "<br>";
        out += "</";
        out += tag;
        out += ">\n";
    }

    // The visible runs of a paragraph. `skipTabs` leaves out what a list item's formatting put before its
    // text: for a bullet (1) everything up to its first tab, for a number (2) a leading tab.
    void appendRuns(std::string& out, const body::Body& b, const body::Paragraph& p, Mode mode, int skipTabs)
    {
        std::size_t first = 0;
        if (skipTabs == 1) {
            // The tab is looked for in the first four runs, so one further on in the text is left
            // alone. With the runs bullet sign, tab, text, `first` becomes 2. Without a tab
            // nothing is skipped.
            for (std::size_t r = 0; r < p.runs.size() && r < 4; ++r)
                if (p.runs[r].kind == body::Run::Tab) {
                    first = r + 1;
                    break;
                }
        } else if (skipTabs == 2 && !p.runs.empty() && p.runs.front().kind == body::Run::Tab) {
            first = 1;
        }
        // Neighbouring runs of one hotspot share one element, so a link with a bold word in it
        // stays a single link.
        int open = -1;        // the hotspot whose element is open
        int openPopup = -1;   // the topic of an open popup's note
        auto close = [&] {
            if (open < 0)
                return;
            if (openPopup >= 0) {
                // The note goes in when the hotspot ends, because the summary with the link's text
                // has to be complete before the rest of the details element.
                out += "</summary><span class=\"note\">";
                appendNote(out, std::size_t(openPopup));
                out += "</span></details>";
            } else {
                const body::Hotspot& h = b.hotspots[std::size_t(open)];
                // The end tag is chosen by the same test that chose the start tag below; change
                // one and the other has to follow.
                out += topicOf(h) >= 0 ? "</a>" : "</span>";
            }
            open = openPopup = -1;
        };
        for (std::size_t r = first; r < p.runs.size(); ++r) {
            const body::Run& run = p.runs[r];
            // Hidden runs are passed over before the hotspots are compared, so hidden text in the
            // middle of a link does not split it in two.
            if (!visible(run) || run.kind == body::Run::PageBreak)
                continue;
            if (run.hotspot != open) {
                close();
                if (run.hotspot >= 0) {
                    const body::Hotspot& h = b.hotspots[std::size_t(run.hotspot)];
                    const int target = topicOf(h);
                    // A popup opens in place only on a topic's page and outside a note. Within a
                    // note it becomes a link, which also ends the recursion when two popups point
                    // to each other.
                    if (target >= 0 && h.kind == body::Hotspot::Popup && mode == Mode::Page && noteDepth_ == 0) {
                        out += "<details class=\"popup-link\"><summary>";
                        openPopup = target;
                    } else if (target >= 0) {
                        out += "<a class=\"";
                        out += h.kind == body::Hotspot::Popup ? "popup" : "jump";
                        out += "\" href=\"" + topics_[std::size_t(target)].page + "\">";
                    } else {
                        out += "<span class=\"inert\">";
                    }
                    open = run.hotspot;
                }
            }
            appendRun(out, b, run);
        }
        // Closes the hotspot that reaches to the end of the paragraph.
        close();
    }

    // A popup topic's body inside the page that links to it, its paragraphs as lines, its popups as links.
    void appendNote(std::string& out, std::size_t t)
    {
        ++noteDepth_;
        // The popup's body is read again for each link to it, and its text is repeated at each
        // place. It sits in a span, so table cells and paragraphs alike turn into lines parted by
        // breaks.
        const body::Body note = body::readBody(topics_[t].topic.body, topics_[t].lines.fields[BodyField]);
        bool first = true;
        for (const body::Paragraph& p : note.paragraphs) {
            if (!p.ended && p.runs.empty())
                continue;
            if (!first)
                out += "<br>";
            first = false;
            appendRuns(out, note, p, Mode::Note, p.list == body::ListItem::Bullet ? 1 : 0);
        }
        --noteDepth_;
    }

    void appendRun(std::string& out, const body::Body& b, const body::Run& run)
    {
        switch (run.kind) {
        case body::Run::LineBreak: out += "<br>"; return;
        case body::Run::Tab: out += "<span class=\"tab\">&emsp;</span>"; return;
        case body::Run::PageBreak: return;
        case body::Run::Picture: appendPicture(out, b.pictures[std::size_t(run.picture)]); return;
        case body::Run::Text: break;
        }
        if (run.text.empty())
            return;
        const body::CharFormat& f = run.format;
        std::string classes;
        auto add = [&](const std::string& name) { classes += (classes.empty() ? "" : " ") + name; };
        // A class is added only where the text departs from the page's defaults and the style
        // sheet has a rule for it: the font must be in the header's table and the colour within
        // its range. Colour 0 is the default and adds none.
        if (f.font != header_.defaultFont && font(f.font))
            add("f" + std::to_string(f.font));
        if (f.colour > 0 && std::size_t(f.colour) < header_.colours.size())
            add("c" + std::to_string(f.colour));
        // 20 half-points are the default size. Each other size up to 400 is noted in `sizes_`,
        // from which styleSheet() writes its rules; outside that range the text keeps the default
        // size.
        if (f.size != 20 && f.size > 0 && f.size <= 400) {
            add("z" + std::to_string(f.size));
            sizes_.insert(f.size);
        }
        if (f.bold)
            add("b");
        if (f.italic)
            add("i");
        if (run.hotspot < 0) { // a hotspot's underline or strikeout marks the hotspot, not the text
            if (f.underline)
                add("u");
            if (f.doubleUnderline)
                add("uu");
            if (f.strike)
                add("s");
        }
        if (f.smallCaps)
            add("sc");
        if (classes.empty()) {
            appendText(out, run.text);
            return;
        }
        out += "<span class=\"" + classes + "\">";
        appendText(out, run.text);
        out += "</span>";
    }

    void appendPicture(std::string& out, const body::Picture& picture)
    {
        if (picture.name.empty())
            return;
        // Looked up by folded name, so a picture used on many pages is converted and written once,
        // and a failed one is noted once, with the line of its first use.
        const std::string key = folded(picture.name);
        auto found = pictures_.find(key);
        if (found == pictures_.end()) {
            PictureResult result;
            if (options_.pictures)
                result = options_.pictures(picture.name);
            else
                result.problem = "pictures are not converted here";
            std::string file;
            if (result.png) {
                // Only the stem goes on, as each picture ends up as PNG: "logo.bmp" and "logo.gif"
                // become "pictures/logo.png" and "pictures/logo-2.png".
                std::string stem = picture.name.substr(0, picture.name.rfind('.'));
                file = "pictures/" + pictureNames_.take(safeFileName(stem), ".png");
                sink_(file, *result.png);
            } else {
                notes_.push_back({false, picture.at.line,
                                       "The picture \"" + text(picture.name) + "\" is left out of the site: " +
                                           result.problem});
            }
            // An empty file name is stored for a failure, and later uses then show the bracketed
            // name without trying again.
            found = pictures_.emplace(key, file).first;
        }
        const std::string alt = text(picture.name);
        if (found->second.empty()) {
            out += "<span class=\"missing\">[" + alt + "]</span>";
            return;
        }
        out += "<img src=\"" + found->second + "\" alt=\"" + alt + "\"";
        if (picture.placement == body::Picture::Left)
            out += " class=\"left\"";
        else if (picture.placement == body::Picture::Right)
            out += " class=\"right\"";
        out += ">";
    }

    // --- the search index

    void collectWords(const body::Body& b)
    {
        for (const body::Paragraph& p : b.paragraphs)
            for (const body::Run& run : p.runs)
                if (run.kind == body::Run::Text && !run.format.hidden)
                    addWords(run.text);
    }

    // Adds each word to `words_` the first time the topic uses it, in small letters and parted by
    // blanks. `seen_` spans the calls for one topic, so repeats in its heading, body and other
    // runs are left out.
    void addWords(std::string_view bytes)
    {
        std::string word;
        auto flush = [&] {
            if (!word.empty() && seen_.insert(word).second) {
                if (!words_.empty())
                    words_ += ' ';
                words_ += word;
            }
            word.clear();
        };
        for (const char ch : bytes) {
            auto c = static_cast<unsigned char>(ch);
            // Letters are told by their code page bytes: from 0xC0 up all but the signs for times
            // (0xD7) and divided by (0xF7), and below that the few letters lying between 0x8A and
            // 0x9F.
            const bool letter = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                                (c >= 0xC0 && c != 0xD7 && c != 0xF7) || c == 0x8A || c == 0x8C || c == 0x8E ||
                                c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F;
            if (!letter) {
                flush();
                continue;
            }
            // In both ranges the small letter lies 0x20 above the capital: 0x41 becomes 0x61 and
            // 0xC9 becomes 0xE9. 0xDF is a small letter already and so stays outside.
            if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE))
                c = static_cast<unsigned char>(c + 0x20);
            word += char(c);
        }
        flush();
    }

    // Writes one row, such as ["intro.html","Introduction","start;begin","welcome to"]. The search
    // script reads the four parts by position, so their order is fixed. A comma after the last row
    // is valid in a script array.
    void appendIndexEntry(std::string& out, std::size_t t)
    {
        out += '[';
        appendScriptString(out, topics_[t].page);
        out += ',';
        // Script strings, not HTML: the search page sets them as text.
        appendScriptString(out, cp1252ToUtf8(topics_[t].title));
        out += ',';
        appendScriptString(out, cp1252ToUtf8(plainField(topics_[t].topic.keywords)));
        out += ',';
        appendScriptString(out, cp1252ToUtf8(words_));
        out += "],\n";
    }

    const SiteOptions& options_;
    const FileSink& sink_;
    const body::Body header_;
    std::string siteTitle_;
    std::vector<PageTopic> topics_;
    // From the folded topic ID to its position in `topics_`; complete before the first page is
    // rendered.
    std::unordered_map<std::string, std::size_t> byId_;
    std::vector<BrowseSequence> sequences_;
    std::unordered_map<std::string, std::string> pictures_; // folded name -> site file ("" when left out)
    // Kept apart from the page names: pictures have a folder of their own, so one may share its
    // stem with a page.
    Names pictureNames_;
    std::set<int> sizes_;
    std::string words_;
    std::unordered_set<std::string> seen_;
    int noteDepth_ = 0;
    std::vector<Note> notes_;
};

} // namespace

// Makes a file name stem from a topic ID or a picture's name. Other bytes than ASCII letters,
// digits, "-", "_" and "." become "_", so "a b/c" gives "a_b_c" and a slash cannot start a folder.
// Different IDs can give the same result, which Names::take() then tells apart.
std::string safeFileName(std::string_view id)
{
    std::string name;
    // The cut at 120 leaves room for a number and the extension within the usual limit of 255 for
    // a file name.
    for (const char ch : id.substr(0, 120)) {
        const auto c = static_cast<unsigned char>(ch);
        const bool kept = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.';
        name += kept ? ch : '_';
    }
    if (name.empty())
        return "topic";
    // A leading dot would hide the file on Unix, and "." and ".." are not file names at all.
    if (name.front() == '.')
        name.front() = '_';
    // Names a Windows folder cannot hold, whatever follows them.
    static const char* const devices[] = {"con", "prn", "aux", "nul", "com1", "com2", "com3", "com4", "com5",
                                          "com6", "com7", "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4",
                                          "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
    // Windows keeps these names even with an extension, so the part before the first dot is
    // compared: "Con.txt" becomes "_Con.txt", while "console" passes.
    const std::string stem = folded(name.substr(0, name.find('.')));
    for (const char* device : devices)
        if (stem == device)
            return "_" + name;
    return name;
}

// Starts from a fresh set of names, so it knows the site's own files but not the other topics:
// "index" gives "index-2.html", yet a topic whose name an earlier one has taken gets another page
// in the built site.
std::string topicPageName(std::string_view id) { return pageNames().take(safeFileName(id), ".html"); }

std::vector<Note> buildSite(const TopicTree& tree, std::string_view header, const SiteOptions& options,
                            const FileSink& sink)
{
    return SiteWriter(tree, header, options, sink).build();
}

Site buildSite(const TopicTree& tree, std::string_view header, const SiteOptions& options)
{
    Site site;
    // Collects the files in memory through the same path as an export. The bytes are stored inside
    // the callback, while the view it is given still holds.
    site.notes = buildSite(tree, header, options,
                           [&site](const std::string& name, std::string_view bytes) { site.files[name] = bytes; });
    return site;
}

} // namespace kavrin::html
