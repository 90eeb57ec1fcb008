// A whole RTF topic file into topics: the body model reads the file once; here its paragraphs are cut at
// the page breaks, the footnote marks taken out and every part given its own hotspots, pictures and tables.
#include "body/rtf_document.h"

#include "body/code_pages.h"

#include <algorithm>
#include <map>
#include <set>

namespace kavrin::body {

namespace {

// Orders by line first and by column only within one line, so {3, 9} comes before {4, 0}. Strict:
// equal positions are not before each other, as the sort and the binary search below require.
bool before(const Position& a, const Position& b) { return a.line != b.line ? a.line < b.line : a.column < b.column; }

// Folds ASCII letters only and leaves bytes from 0x80 up as they are, so the result does not
// depend on the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal is given no end for `b`; with a longer `a`
    // it would read past it.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string_view::npos)
        return {};
    // find_last_not_of cannot fail here: the search above has already found a character that is no
    // blank.
    return text.substr(from, text.find_last_not_of(" \t") - from + 1);
}

// "a; b;;c" as "a", "b", "c", each at the footnote.
std::vector<Located> split(const Located& note)
{
    std::vector<Located> parts;
    std::string_view rest = note.text;
    while (!rest.empty()) {
        const std::size_t semi = rest.find(';');
        // Without a semicolon `semi` is npos and substr takes all that is left; `rest` is then set
        // empty, which ends the loop.
        const std::string_view part = trimmed(rest.substr(0, semi));
        if (!part.empty())
            parts.push_back({std::string(part), note.at});
        rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    }
    return parts;
}

// The marks topic() takes out of the paragraph text. A mark missing here stays in the text, and
// footnote() needs a case for each one listed.
constexpr std::string_view topicMarks = "#$KA+!*>@";

// Offsets of positions in the text, counted as the reader counts them.
class Offsets {
public:
    // starts_[i] is the offset at which line first_ + i begins. The 0 put in first keeps the list
    // from being empty, which both conversions below rely on.
    Offsets(std::string_view text, std::size_t first) : first_(first)
    {
        starts_.push_back(0);
        for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
            starts_.push_back(i + 1);
    }
    std::size_t operator()(const Position& p) const
    {
        const std::size_t line = p.line < first_ ? 0 : std::min(p.line - first_, starts_.size() - 1);
        return starts_[line] + p.column;
    }
    Position position(std::size_t offset) const
    {
        const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
        return {first_ + std::size_t(after - starts_.begin()) - 1, offset - *(after - 1)};
    }

private:
    std::size_t first_;
    std::vector<std::size_t> starts_;
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A control word from its first letter; `at` moves past the blank that ends it.
struct ControlWord {
    // A view into the text that was read, so it is good only as long as that text lives.
    std::string_view name;
    bool negative = false, hasValue = false;
    std::size_t value = 0; // at most the text's size and a bit, whatever the digits say
};

// Call it with `at` on the first letter, not on the backslash. From "li-480 x" it makes the name
// "li", negative, value 480, and leaves `at` on the x. The sign is kept apart from the value,
// which is unsigned.
ControlWord controlWord(std::string_view text, std::size_t& at)
{
    ControlWord word;
    const std::size_t start = at;
    while (at < text.size() && isLetter(text[at]))
        ++at;
    word.name = text.substr(start, at - start);
    word.negative = at < text.size() && text[at] == '-';
    if (word.negative)
        ++at;
    while (at < text.size() && isDigit(text[at])) {
        word.value = std::min<std::size_t>(word.value * 10 + std::size_t(text[at++] - '0'), text.size() + 65536);
        word.hasValue = true;
    }
    // One blank at most belongs to the word. A second one is text, or for "\bin" the first byte of
    // the data, and must stay.
    if (at < text.size() && text[at] == ' ')
        ++at;
    return word;
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    c = lower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The "{\pict ...}" group whose "\pict" stands at `at`: its words and data. Groups within it (properties,
// the picture's id) are passed over; "\binN" data is taken as it stands. `end`: just past the group.
EmbeddedPicture pictureData(std::string_view text, std::size_t at, std::size_t* end = nullptr)
{
    EmbeddedPicture picture;
    // Starts at 1 because the group's opening brace lies before `at`. The brace that brings it to
    // 0 is stepped over before the loop ends, so `end` lies behind it; an unclosed group ends with
    // the text.
    int depth = 1;
    int high = -1; // the first digit of a pair
    while (at < text.size() && depth > 0) {
        const char c = text[at];
        if (c == '{') {
            ++depth;
            ++at;
            continue;
        }
        if (c == '}') {
            --depth;
            ++at;
            continue;
        }
        if (c != '\\') {
            // Two digits make a byte: '8' then '9' give 8 * 16 + 9 = 0x89. Characters that are no
            // hex digit, such as line breaks, are skipped without losing a waiting first digit. A
            // last digit without a partner adds nothing.
            const int digit = hexValue(c);
            if (depth == 1 && digit >= 0) {
                if (high < 0) {
                    high = digit;
                } else {
                    picture.bytes += char(high * 16 + digit);
                    high = -1;
                }
            }
            ++at;
            continue;
        }
        ++at;
        if (at >= text.size())
            break;
        if (!isLetter(text[at])) {
            // "\'hh" is passed over whole, or its two digits would be taken as picture data. Other
            // symbols are one character long; stepping over them here keeps "\{" and "\}" from
            // changing the depth.
            at += text[at] == '\'' ? std::min<std::size_t>(3, text.size() - at) : 1;
            continue;
        }
        const auto [name, negative, hasValue, value] = controlWord(text, at);
        if (name == "bin") {
            // The length is cut to what is left of the text. The bytes are stepped over in inner
            // groups too, since they may hold braces and backslashes that would otherwise be read
            // as RTF.
            const std::size_t length = negative ? 0 : std::min<std::size_t>(value, text.size() - at);
            if (depth == 1)
                picture.bytes.append(text, at, length);
            at += length;
            continue;
        }
        // Words of inner groups do not describe this picture; only those directly in its own group
        // set fields.
        if (depth != 1)
            continue;
        // The limit of 2^30 keeps the conversion to int in range; negative numbers become 0. When
        // a word comes twice, the later one counts.
        const int n = negative ? 0 : int(std::min<std::size_t>(value, 1u << 30));
        if (name == "pngblip") picture.kind = EmbeddedPicture::Png;
        else if (name == "jpegblip") picture.kind = EmbeddedPicture::Jpeg;
        else if (name == "emfblip") picture.kind = EmbeddedPicture::Emf;
        else if (name == "macpict") picture.kind = EmbeddedPicture::MacPict;
        else if (name == "wmetafile") {
            picture.kind = EmbeddedPicture::Wmf;
            picture.mappingMode = hasValue ? n : 0;
        } else if (name == "dibitmap") picture.kind = EmbeddedPicture::Dib;
        else if (name == "wbitmap") picture.kind = EmbeddedPicture::Bitmap;
        else if (name == "picw") picture.width = n;
        else if (name == "pich") picture.height = n;
        else if (name == "picwgoal") picture.goalWidth = n;
        else if (name == "pichgoal") picture.goalHeight = n;
        else if (name == "picscalex") picture.scaleX = n;
        else if (name == "picscaley") picture.scaleY = n;
        else if (name == "wbmbitspixel") picture.bitsPerPixel = n;
        else if (name == "wbmplanes") picture.planes = n;
        else if (name == "wbmwidthbytes") picture.widthBytes = n;
    }
    if (end)
        *end = at;
    return picture;
}

// Just past the "\pict" of the "{\nonshppict{\pict ...}}" that word processors write right after the
// "{\*\shppict{\pict ...}}" group a picture's group ends at (`after`), for readers that cannot show the first;
// npos when there is none.
std::size_t alternativePicture(std::string_view text, std::size_t after)
{
    // Steps over blanks and line breaks between the groups and stops at the text's size at the
    // latest, so the substr calls below do not throw.
    const auto blanks = [&](std::size_t at) {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\r' || text[at] == '\n' || text[at] == '\t'))
            ++at;
        return at;
    };
    std::size_t at = blanks(after);
    if (at >= text.size() || text[at] != '}') // the end of the "\shppict" group
        return std::string_view::npos;
    at = blanks(at + 1);
    constexpr std::string_view other = "{\\nonshppict", pict = "{\\pict";
    // A letter right after the match means a longer control word that merely begins the same way,
    // so it is refused. The check for "\pict" below works alike.
    if (text.substr(at, other.size()) != other || (at + other.size() < text.size() && isLetter(text[at + other.size()])))
        return std::string_view::npos;
    at = blanks(at + other.size());
    if (text.substr(at, pict.size()) != pict || (at + pict.size() < text.size() && isLetter(text[at + pict.size()])))
        return std::string_view::npos;
    // Inside the group and behind the word, which is where pictureData() has to start with its
    // depth of 1.
    return at + pict.size();
}

// The characters a document gives as "\uN" (beyond ASCII and the symbol fonts'), and its "\ansicpgN".
struct UnicodeText {
    std::map<std::uint32_t, std::size_t> characters; // each with the offset of its first "\u"
    int ansi = 0;
    // Offset of the backslash of "\ansicpg", where codePage() reports a page it does not know; 0,
    // the text's start, when the header names none.
    std::size_t ansiAt = 0;
};

UnicodeText unicodeText(std::string_view text)
{
    UnicodeText found;
    std::size_t at = 0;
    while ((at = text.find('\\', at)) != std::string_view::npos) {
        const std::size_t backslash = at++;
        if (at >= text.size())
            break;
        if (!isLetter(text[at])) {
            ++at;
            continue;
        }
        const auto [name, negative, hasValue, value] = controlWord(text, at);
        if (name == "bin" && !negative) {
            at += std::min(value, text.size() - at);
        } else if (name == "ansicpg" && found.ansi == 0) {
            found.ansi = int(std::min<std::size_t>(value, 65535));
            found.ansiAt = backslash;
        } else if (name == "u") {
            const std::uint32_t c = std::uint32_t(negative ? 65536 - std::min<std::size_t>(value, 65536) : value);
            // ASCII is the same byte in all the listed pages and says nothing about the choice.
            // emplace keeps the first offset when a character comes again.
            if (c >= 0x80 && !(c >= 0xF020 && c <= 0xF0FF))
                found.characters.emplace(c, backslash);
        }
    }
    return found;
}

// The code page that holds all of them: the header's, then the common ones; else the one holding most.
int unicodePage(const UnicodeText& text)
{
    // The order settles ties: a later page replaces an earlier one only when it holds strictly
    // more characters.
    static constexpr int pages[] = {1252, 1250, 1251, 1253, 1254, 1257, 1255, 1256, 1258, 874};
    // -1 lets the first page tried win even with a count of 0 when the header names none, so the
    // result is not 0. A header page that holds none of the characters still stays if no listed
    // page holds one either.
    int best = text.ansi, bestCount = -1;
    auto count = [&](int page) {
        int n = 0;
        for (const auto& [c, at] : text.characters)
            n += codePageByte(c, page) >= 0 ? 1 : 0;
        return n;
    };
    if (text.ansi > 0) {
        bestCount = count(text.ansi);
        if (bestCount == int(text.characters.size()))
            return text.ansi;
    }
    for (int page : pages) {
        const int n = count(page);
        if (n > bestCount) {
            best = page;
            bestCount = n;
        }
    }
    return best;
}

// Does the work of one readRtfDocument() call. `text_` is a view, so the RTF must outlive the
// object, and notes_ points into whole_.footnotes, which must not change once bucket() has run.
class Splitter {
public:
    Splitter(std::string_view text, std::size_t line)
        : text_(text), offsets_(text, line), unicode_(unicodeText(text)),
          unicodePage_(unicode_.characters.empty() ? 0 : unicodePage(unicode_)),
          whole_(readDocumentRtf(text, line, unicodePage_))
    {
    }

    // Can run once only, as it moves out of whole_ and doc_. The steps depend on their order:
    // cutAtPageBreaks() makes the ranges, bucket() sorts the pieces by them, and topic() needs
    // both.
    RtfDocument run()
    {
        doc_.fonts = whole_.fonts;
        doc_.colours = whole_.colours;
        doc_.defaultFont = whole_.defaultFont;
        doc_.diagnostics = std::move(whole_.diagnostics);
        codePage();
        cutAtPageBreaks();
        bucket();
        for (std::size_t t = 0; t < ranges_.size(); ++t)
            topic(t);
        // Findings come in by step, code page first and then topic by topic, so they are put in
        // text order here. The stable sort keeps those at one position in the order they were
        // found.
        std::stable_sort(doc_.findings.begin(), doc_.findings.end(),
                         [](const DocumentFinding& a, const DocumentFinding& b) { return before(a.at, b.at); });
        return std::move(doc_);
    }

private:
    struct Range {
        // Half open: `to` is the first paragraph of the next range.
        std::size_t from = 0, to = 0; // paragraphs
        // Left at its default in the last range, which no page break ends; topicAt() therefore
        // must not compare with it.
        Position end;                 // of the page break that ends it
    };

    void find(DocumentFinding::Kind kind, std::string text, const Position& at)
    {
        doc_.findings.push_back({kind, std::move(text), at});
    }

    const Font* font(int number) const
    {
        for (const Font& f : whole_.fonts)
            if (f.number == number)
                return &f;
        return nullptr;
    }

    bool symbolFont(int number) const
    {
        const Font* f = font(number);
        if (!f) // without a font table, font 1 is the toolbar's Symbol
            return whole_.fonts.empty() && number == 1;
        // Any one of these is enough, so a Symbol font listed with another charset is still
        // recognized by its name.
        return f->charset == 2 || sameName(f->face, "Symbol") || sameName(f->face, "Wingdings");
    }

    // The code page a run's bytes are in; 0 for a symbol font's.
    int runCodePage(int number) const
    {
        if (symbolFont(number))
            return 0;
        const Font* f = font(number);
        if (!f || f->charset < 0 || f->charset == 1) // no charset of its own: the document's
            return whole_.codePage > 0 ? whole_.codePage : 1252;
        // Gives 0 for a charset that is not in the table; codePage() then passes over the run just
        // as it does for a symbol font.
        return charsetCodePage(f->charset);
    }

    // The code page all "\uN" characters fit in, else the one of the first run that needs one, else the
    // header's, else the default font's.
    void codePage()
    {
        // 0 stands for "nothing chosen yet" throughout; each later step acts only while it is
        // still 0.
        int chosen = unicodePage_;
        std::set<int> said;
        for (const auto& [c, offset] : unicode_.characters)
            if (codePageByte(c, chosen) < 0)
                find(DocumentFinding::NotInCodePage, "U+" + hex(c), offsets_.position(offset));
        for (const Paragraph& p : unicodePage_ == 0 ? whole_.paragraphs : noParagraphs_)
            for (const Run& run : p.runs) {
                // Only visible text with a byte from 0x80 up needs a code page; ASCII reads the
                // same in any of them.
                if (run.kind != Run::Text || run.format.hidden ||
                    std::none_of(run.text.begin(), run.text.end(), [](char c) { return (unsigned char)c >= 0x80; }))
                    continue;
                const int page = runCodePage(run.format.font);
                if (page == 0)
                    continue;
                // The first run's page wins, and each different page is reported once, at its
                // first run. Runs in 1251, 1250 and 1250 choose 1251 and give one finding for
                // 1250.
                if (chosen == 0)
                    chosen = page;
                else if (page != chosen && said.insert(page).second)
                    find(DocumentFinding::OtherCodePage, std::to_string(page), run.at);
            }
        if (chosen == 0 && whole_.codePage > 0)
            chosen = whole_.codePage;
        if (chosen == 0)
            if (const Font* f = font(whole_.defaultFont); f && f->charset >= 0)
                chosen = charsetCodePage(f->charset);
        if (chosen == 0)
            chosen = 1252;
        doc_.codePage = chosen;
        doc_.charset = codePageCharset(chosen);
        // Tested against -1 because 0 is a real charset, that of 1252. An unknown page keeps its
        // number in doc_.codePage, while the charset falls back to 0.
        if (doc_.charset < 0) {
            find(DocumentFinding::UnknownCodePage, std::to_string(chosen), offsets_.position(unicode_.ansiAt));
            doc_.charset = 0;
        }
    }

    // Each topic's footnotes, and the pieces that lie in no paragraph, in one pass each.
    void bucket()
    {
        notes_.resize(ranges_.size());
        loose_.resize(ranges_.size());
        paragraphHotspots_.resize(whole_.paragraphs.size());
        for (const Footnote& note : whole_.footnotes)
            notes_[topicAt(note.at)].push_back(&note);
        for (std::size_t h = 0; h < whole_.hotspots.size(); ++h) {
            const Hotspot& hot = whole_.hotspots[h];
            // A hotspot with a paragraph is found again through it in part(). The others are
            // placed by the position of their text.
            if (hot.paragraph >= 0 && std::size_t(hot.paragraph) < whole_.paragraphs.size())
                paragraphHotspots_[std::size_t(hot.paragraph)].push_back(int(h));
            else
                loose_[topicAt(hot.textAt)].hotspots.push_back(int(h));
        }
        // Marks what a run or paragraph refers to. part() reaches those through the paragraphs;
        // whatever stays unmarked would get into no topic and is put in loose_ instead.
        std::vector<bool> inRun(whole_.pictures.size()), used(whole_.tables.size());
        for (const Paragraph& p : whole_.paragraphs) {
            if (p.table >= 0)
                used[std::size_t(p.table)] = true;
            for (const Run& run : p.runs)
                if (run.kind == Run::Picture && run.picture >= 0)
                    inRun[std::size_t(run.picture)] = true;
        }
        for (std::size_t i = 0; i < whole_.pictures.size(); ++i)
            if (!inRun[i])
                loose_[topicAt(whole_.pictures[i].at)].pictures.push_back(int(i));
        for (std::size_t i = 0; i < whole_.tables.size(); ++i)
            if (!used[i])
                loose_[topicAt(whole_.tables[i].at)].tables.push_back(int(i));
    }

    void cutAtPageBreaks()
    {
        Range range;
        for (std::size_t p = 0; p < whole_.paragraphs.size(); ++p) {
            std::vector<Run>& runs = whole_.paragraphs[p].runs;
            const auto page = std::find_if(runs.begin(), runs.end(), [](const Run& r) { return r.kind == Run::PageBreak; });
            if (page == runs.end())
                continue;
            // The paragraph holding the break still belongs to the topic it ends. With five
            // paragraphs and a break in the second, the ranges are 0 to 2 and 2 to 5. Several
            // breaks in one paragraph make a single cut, at the first.
            range.to = p + 1;
            range.end = page->at;
            ranges_.push_back(range);
            range.from = p + 1;
            runs.erase(std::remove_if(runs.begin(), runs.end(), [](const Run& r) { return r.kind == Run::PageBreak; }),
                       runs.end());
        }
        range.to = whole_.paragraphs.size();
        // Added even when no paragraph follows the last break, so ranges_ is not empty and
        // topicAt() can rely on `end() - 1`. topic() drops a range with nothing in it.
        ranges_.push_back(range);
    }

    // Which topic a piece outside any paragraph belongs to: the first whose page break lies after it.
    std::size_t topicAt(const Position& at) const
    {
        // The last range is kept out of the search, so a position after all the breaks falls to
        // it. One exactly at a break belongs to the topic after it.
        const auto it = std::upper_bound(ranges_.begin(), ranges_.end() - 1, at,
                                         [](const Position& p, const Range& r) { return before(p, r.end); });
        return std::size_t(it - ranges_.begin());
    }

    void topic(std::size_t t)
    {
        const Range& range = ranges_[t];
        RtfTopic topic;
        std::set<std::size_t> marked; // paragraphs a mark was taken from
        bool any = false;
        const std::vector<const Footnote*>& notes = notes_[t];
        // In reverse, so the earlier marks of a run keep their places.
        for (auto it = notes.rbegin(); it != notes.rend(); ++it) {
            const Footnote& note = **it;
            if (topicMarks.find(note.mark) == std::string_view::npos || note.mark == 0 || note.run < 0)
                continue;
            std::string& text = whole_.paragraphs[std::size_t(note.paragraph)].runs[std::size_t(note.run)].text;
            // The mark is erased only if the character at its index really is that mark; otherwise
            // the text stays untouched.
            if (note.markIndex >= text.size() || text[note.markIndex] != note.mark)
                continue;
            // With "Intro  #" the mark is at 7 and `from` goes back to 5; 7 + 1 - 5 = 3 characters
            // go and "Intro" is left.
            std::size_t from = note.markIndex;
            while (from > 0 && text[from - 1] == ' ') // blanks before a mark go with it
                --from;
            text.erase(from, note.markIndex + 1 - from);
            marked.insert(std::size_t(note.paragraph));
        }
        // Forward this time, in the reader's order, so that of two titles the first is kept and
        // the second reported.
        for (const Footnote* note : notes) {
            any = true;
            footnote(topic, *note);
        }

        // The paragraphs left: mark-only ones go, emptied runs too.
        std::vector<std::size_t> kept;
        for (std::size_t p = range.from; p < range.to; ++p) {
            Paragraph& para = whole_.paragraphs[p];
            if (marked.count(p))
                para.runs.erase(std::remove_if(para.runs.begin(), para.runs.end(),
                                               [](const Run& r) { return r.kind == Run::Text && r.text.empty(); }),
                                para.runs.end());
            // An empty paragraph goes if it held only marks or was not ended. A blank one the text
            // really ended is kept, but does not by itself make a topic, as `any` looks at the
            // runs.
            if (para.runs.empty() && (marked.count(p) || !para.ended))
                continue;
            listItem(para);
            kept.push_back(p);
            any = any || !para.runs.empty();
        }
        if (!any)
            return;

        // The non-scrolling part is the unbroken row of keep-with-next paragraphs at the topic's
        // start. A table paragraph ends it, whatever its format says.
        std::size_t heading = 0;
        while (heading < kept.size() && whole_.paragraphs[kept[heading]].format.keepWithNext &&
               whole_.paragraphs[kept[heading]].table < 0)
            ++heading;
        for (std::size_t i = heading; i < kept.size(); ++i)
            if (whole_.paragraphs[kept[i]].format.keepWithNext && whole_.paragraphs[kept[i]].table < 0) {
                // Only the first such paragraph further down is reported; it stays in the
                // scrolling part.
                find(DocumentFinding::LateNonScrolling, {}, whole_.paragraphs[kept[i]].at);
                break;
            }

        topic.nonScrolling = part({kept.begin(), kept.begin() + std::ptrdiff_t(heading)}, t, false);
        // Only this call passes true, so loose pieces land in one part and are not doubled.
        topic.scrolling = part({kept.begin() + std::ptrdiff_t(heading), kept.end()}, t, true);
        // The topic's position is that of its first footnote or its first kept paragraph,
        // whichever comes earlier.
        topic.at = notes.empty() ? (kept.empty() ? range.end : whole_.paragraphs[kept.front()].at)
                   : kept.empty() || before(notes.front()->at, whole_.paragraphs[kept.front()].at)
                       ? notes.front()->at
                       : whole_.paragraphs[kept.front()].at;
        doc_.topics.push_back(std::move(topic));
    }

    void footnote(RtfTopic& topic, const Footnote& note)
    {
        const Located located{note.text, note.at};
        const std::string mark(1, note.mark);
        // For marks a topic may have once: the first footnote with text fills the field. An empty
        // one is reported and leaves the field free for a later one.
        auto once = [&](Located& field) {
            if (located.text.empty())
                find(DocumentFinding::EmptyFootnote, mark, note.at);
            else if (!field.text.empty())
                find(DocumentFinding::SecondFootnote, mark, note.at);
            else
                field = located;
        };
        switch (note.mark) {
        case '#':
            if (located.text.empty())
                find(DocumentFinding::EmptyFootnote, mark, note.at);
            else
                topic.contexts.push_back(located);
            break;
        case '$': once(topic.title); break;
        case '+': once(topic.browse); break;
        case '>': once(topic.window); break;
        case 'K': for (Located& k : split(located)) topic.keywords.push_back(std::move(k)); break;
        case 'A': for (Located& k : split(located)) topic.aKeywords.push_back(std::move(k)); break;
        case '*': for (Located& k : split(located)) topic.buildTags.push_back(std::move(k)); break;
        case '!': topic.macros.push_back(located); break;
        case '@': topic.comments.push_back(located); break;
        default: find(DocumentFinding::UnknownFootnote, note.mark ? mark : std::string(), note.at); break;
        }
    }

    // The list items as the RTF topic file writes them: a bullet of the symbol font (or a word processor's
    // list text) then a tab; a tab first on the number's hanging indent.
    void listItem(Paragraph& p) const
    {
        // Keeps a list kind the reader has already set. Two runs are the least needed to look at
        // the marker and the tab after it.
        if (p.list != ListItem::None || p.runs.size() < 2)
            return;
        const Run& first = p.runs[0];
        if (first.kind == Run::Tab && p.format.firstIndent == -480 && p.format.leftIndent == 480) {
            p.list = ListItem::Number;
            return;
        }
        if (first.kind != Run::Text || p.runs[1].kind != Run::Tab)
            return;
        const std::string_view text = trimmed(first.text);
        // 0xB7 is a bullet only in a symbol font, in 1252 it is a middle dot; 0x95 is the bullet
        // of the Windows pages and counts in any font.
        if ((text == "\xB7" && symbolFont(first.format.font)) || text == "\x95")
            p.list = ListItem::Bullet;
    }

    // The paragraphs `paras` as a body of their own, with every hotspot, picture and table in them; the
    // scrolling part also takes the topic's pieces that lie outside any paragraph.
    TopicPart part(const std::vector<std::size_t>& paras, std::size_t t, bool rest)
    {
        TopicPart out;
        Body& body = out.body;
        // Indexes into whole_. Sets drop repeats, for instance a hotspot spread over several runs,
        // and keep ascending order, which the new numbers depend on.
        std::set<int> hotspots, pictures, tables;
        for (std::size_t p : paras) {
            hotspots.insert(paragraphHotspots_[p].begin(), paragraphHotspots_[p].end());
            if (whole_.paragraphs[p].table >= 0)
                tables.insert(whole_.paragraphs[p].table);
            for (const Run& run : whole_.paragraphs[p].runs) {
                if (run.hotspot >= 0)
                    hotspots.insert(run.hotspot);
                if (run.kind == Run::Picture && run.picture >= 0)
                    pictures.insert(run.picture);
            }
        }
        if (rest) {
            hotspots.insert(loose_[t].hotspots.begin(), loose_[t].hotspots.end());
            pictures.insert(loose_[t].pictures.begin(), loose_[t].pictures.end());
            tables.insert(loose_[t].tables.begin(), loose_[t].tables.end());
        }
        // Numbers the old indexes from 0 in ascending order: {4, 7, 9} become 0, 1 and 2. The
        // loops that fill the body walk the same sets, so each piece ends up at its new number.
        auto local = [](const std::set<int>& set) {
            std::map<int, int> map;
            for (int i : set)
                map.emplace(i, int(map.size()));
            return map;
        };
        const std::map<int, int> hotspotAt = local(hotspots), pictureAt = local(pictures), tableAt = local(tables);
        // An index that is not in this part, and -1 itself, comes out as -1.
        auto mapped = [](const std::map<int, int>& map, int i) {
            const auto it = map.find(i);
            return it == map.end() ? -1 : it->second;
        };
        std::map<std::size_t, int> paragraphAt;
        for (std::size_t p : paras) {
            paragraphAt.emplace(p, int(body.paragraphs.size()));
            // A copy, so that renumbering does not touch whole_, which other parts still read with
            // the old indexes.
            Paragraph para = whole_.paragraphs[p];
            para.table = mapped(tableAt, para.table);
            for (Run& run : para.runs) {
                run.hotspot = mapped(hotspotAt, run.hotspot);
                run.picture = mapped(pictureAt, run.picture);
            }
            body.paragraphs.push_back(std::move(para));
        }
        for (int h : hotspots) {
            Hotspot hot = whole_.hotspots[std::size_t(h)];
            const auto it = paragraphAt.find(std::size_t(hot.paragraph));
            // A hotspot can get here through a run while its own paragraph lies in the other part;
            // it then has none, -1.
            hot.paragraph = hot.paragraph >= 0 && it != paragraphAt.end() ? it->second : -1;
            body.hotspots.push_back(std::move(hot));
        }
        for (int i : pictures) {
            Picture picture = whole_.pictures[std::size_t(i)];
            picture.hotspot = mapped(hotspotAt, picture.hotspot);
            EmbeddedPicture data;
            if (picture.command == "pict") {
                std::size_t end = 0;
                // The 5 is the length of "\pict", so the data is read from just behind the word.
                // `end` is what alternativePicture() searches from.
                data = pictureData(text_, offsets_(picture.at) + 5, &end);
                if (data.kind == EmbeddedPicture::None)
                    find(DocumentFinding::NoPictureFormat, {}, picture.at);
                if (const std::size_t other = alternativePicture(text_, end); other != std::string_view::npos)
                    data.alternative.push_back(pictureData(text_, other));
            }
            body.pictures.push_back(std::move(picture));
            // Added for pictures of other commands too, though empty, so that out.embedded and
            // body.pictures share their indexes.
            out.embedded.push_back(std::move(data));
        }
        for (int i : tables)
            body.tables.push_back(whole_.tables[std::size_t(i)]);
        return out;
    }

    static std::string hex(std::uint32_t c)
    {
        std::string out;
        // Four digits from the top down, leading zeros included: 0x20AC gives "20AC" and 0xE9
        // gives "00E9".
        for (int shift = 12; shift >= 0; shift -= 4)
            out += "0123456789ABCDEF"[(c >> shift) & 0xF];
        return out;
    }

    std::string_view text_;
    Offsets offsets_;
    UnicodeText unicode_;
    int unicodePage_;
    Body whole_;
    RtfDocument doc_;
    std::vector<Range> ranges_;
    const std::vector<Paragraph> noParagraphs_;
    // Pieces of one topic that no paragraph leads to, as indexes into whole_.
    struct Loose {
        std::vector<int> hotspots, pictures, tables;
    };
    std::vector<std::vector<const Footnote*>> notes_; // by topic
    std::vector<Loose> loose_;                         // by topic
    std::vector<std::vector<int>> paragraphHotspots_;
};

} // namespace

// `line` is the number given to the first line of `rtf`; the positions of findings count from it.
RtfDocument readRtfDocument(std::string_view rtf, std::size_t line) { return Splitter(rtf, line).run(); }

// Gives 0 for a charset not listed, which the callers here read as "no page". Keep the list in
// step with codePageCharset() below.
int charsetCodePage(int charset)
{
    switch (charset) {
    case 0: return 1252;
    case 77: return 10000;
    case 128: return 932;
    case 129: return 949;
    case 130: return 1361;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    case 255: return 437;
    default: return 0;
    }
}

int codePageCharset(int codePage)
{
    switch (codePage) {
    case 1252: return 0;
    case 10000: return 77;
    case 932: return 128;
    case 949: return 129;
    case 1361: return 130;
    case 936: return 134;
    case 950: return 136;
    case 1253: return 161;
    case 1254: return 162;
    case 1258: return 163;
    case 1255: return 177;
    case 1256: return 178;
    case 1257: return 186;
    case 1251: return 204;
    case 874: return 222;
    case 1250: return 238;
    // Two pages share this charset, so the way back is not exact: 850 gives 255, and 255 gives
    // 437.
    case 437: case 850: return 255;
    // -1 and not 0, because 0 is the charset of page 1252.
    default: return -1;
    }
}

} // namespace kavrin::body
