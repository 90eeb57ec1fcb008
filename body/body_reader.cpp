// The one reader of help-compiler RTF: one pass over the text, groups on a stack, every control word looked
// up in one table.
#include "body/body.h"
#include "body/code_pages.h"
#include "body/stored_body.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace kavrin::body {

namespace {

// An object of each thread's own, kept from call to call. mingw-w64's emulated thread-local storage frees a
// thread's objects before it runs their destructors, which crashes every worker thread as it ends; there the
// object is made once a thread and lives on after it.
template <class T>
T& threadOwn()
{
#if defined(_WIN32)
    thread_local T* object = new T;
    return *object;
#else
    thread_local T object;
    return object;
#endif
}

enum class Word : std::uint8_t {
    Bold, Italic, SmallCaps, Underline, DoubleUnderline, Strike, UnderlineNone, Hidden, Plain, Font, Size, Colour,
    Par, Line, TabChar, Pard, AlignLeft, Justify, Centre, AlignRight, LeftIndent, RightIndent, FirstIndent,
    SpaceBefore, SpaceAfter, LineSpacing, Box, BorderTop, BorderLeft, BorderBottom, BorderRight, TabRight,
    TabCentre, TabLeft, TabStop, InTable, RowDefaults, RowGap, CellRight, Cell, Row, Pict, Footnote, Destination,
    KeepNext, Keep, Page, FontTable, ColourTable, Roman, Swiss, Modern, Script, Decor, Red, Green, Blue,
    DefaultFont, Known, Charset, CodePage, UnicodeSkip, Field,
    // Known only in a whole document (readDocumentRtf); elsewhere unknown words, as they always were.
    Noise, NoiseDestination, ShapePicture, AutoNumber, Bin, Unicode, PageBefore, Character,
};

struct WordEntry {
    std::string_view name;
    Word word;
};

// Every control word the reader knows. Destinations show nothing; "Known" words are read and change nothing
// the model holds (border styles, the words of a file's header).
constexpr WordEntry words[] = {
    {"b", Word::Bold}, {"i", Word::Italic}, {"scaps", Word::SmallCaps}, {"ul", Word::Underline},
    {"uldb", Word::DoubleUnderline}, {"strike", Word::Strike}, {"ulnone", Word::UnderlineNone},
    {"v", Word::Hidden}, {"plain", Word::Plain}, {"f", Word::Font}, {"fs", Word::Size}, {"cf", Word::Colour},
    {"par", Word::Par}, {"line", Word::Line}, {"tab", Word::TabChar}, {"pard", Word::Pard},
    {"ql", Word::AlignLeft}, {"qj", Word::Justify}, {"qc", Word::Centre}, {"qr", Word::AlignRight},
    {"li", Word::LeftIndent}, {"ri", Word::RightIndent}, {"fi", Word::FirstIndent},
    {"sb", Word::SpaceBefore}, {"sa", Word::SpaceAfter}, {"sl", Word::LineSpacing}, {"box", Word::Box},
    {"brdrt", Word::BorderTop}, {"brdrl", Word::BorderLeft}, {"brdrbar", Word::BorderLeft},
    {"brdrb", Word::BorderBottom}, {"brdrr", Word::BorderRight}, {"tqr", Word::TabRight},
    {"tqc", Word::TabCentre}, {"tql", Word::TabLeft}, {"tx", Word::TabStop}, {"intbl", Word::InTable},
    {"trowd", Word::RowDefaults}, {"cellx", Word::CellRight}, {"cell", Word::Cell}, {"row", Word::Row},
    {"pict", Word::Pict}, {"footnote", Word::Footnote}, {"fonttbl", Word::FontTable},
    {"colortbl", Word::ColourTable}, {"stylesheet", Word::Destination}, {"info", Word::Destination},
    {"header", Word::Destination}, {"footer", Word::Destination},
    {"fldinst", Word::Destination}, {"keepn", Word::KeepNext}, {"keep", Word::Keep}, {"page", Word::Page},
    {"slmult", Word::Known}, {"brdrs", Word::Known}, {"brdrth", Word::Known}, {"brdrdb", Word::Known},
    {"brdrsh", Word::Known}, {"brdrw", Word::Known}, {"brsp", Word::Known}, {"sect", Word::Known},
    {"rtf", Word::Known}, {"ansi", Word::Known}, {"ansicpg", Word::CodePage}, {"deff", Word::DefaultFont},
    {"uc", Word::UnicodeSkip}, {"nowrap", Word::Known}, {"widctlpar", Word::Known}, {"ltrpar", Word::Known},
    {"lang", Word::Known}, {"cb", Word::Known}, {"highlight", Word::Known}, {"fcharset", Word::Charset},
    {"froman", Word::Roman}, {"fswiss", Word::Swiss}, {"fmodern", Word::Modern}, {"fscript", Word::Script},
    {"fdecor", Word::Decor}, {"fnil", Word::Known}, {"ftech", Word::Known}, {"trgaph", Word::RowGap},
    {"trleft", Word::Known}, {"trqc", Word::Known}, {"trql", Word::Known}, {"red", Word::Red},
    {"green", Word::Green}, {"blue", Word::Blue},
    {"field", Word::Field}, {"shppict", Word::ShapePicture}, {"bin", Word::Bin}, {"u", Word::Unicode},
    {"pagebb", Word::PageBefore},
    {"bullet", Word::Character}, {"emdash", Word::Character}, {"endash", Word::Character},
    {"lquote", Word::Character}, {"rquote", Word::Character}, {"ldblquote", Word::Character},
    {"rdblquote", Word::Character}, {"emspace", Word::Character}, {"enspace", Word::Character},
    {"qmspace", Word::Character},
    // What word processors write for themselves, read and dropped in a whole document without a finding:
    // the groups skipped whole, then the words that change nothing a help file shows. Field results,
    // list and paragraph-number texts are shown, as a reader that knows no lists shows them.
    {"nonshppict", Word::NoiseDestination}, {"listtable", Word::NoiseDestination},
    {"listoverridetable", Word::NoiseDestination}, {"revtbl", Word::NoiseDestination},
    {"rsidtbl", Word::NoiseDestination}, {"filetbl", Word::NoiseDestination},
    {"pgdsctbl", Word::NoiseDestination}, {"xmlnstbl", Word::NoiseDestination},
    {"latentstyles", Word::NoiseDestination}, {"themedata", Word::NoiseDestination},
    {"colorschememapping", Word::NoiseDestination}, {"datastore", Word::NoiseDestination},
    {"generator", Word::NoiseDestination}, {"userprops", Word::NoiseDestination},
    {"headerl", Word::NoiseDestination}, {"headerr", Word::NoiseDestination},
    {"headerf", Word::NoiseDestination}, {"footerl", Word::NoiseDestination},
    {"footerr", Word::NoiseDestination}, {"footerf", Word::NoiseDestination},
    {"ftnsep", Word::NoiseDestination}, {"ftnsepc", Word::NoiseDestination},
    {"ftncn", Word::NoiseDestination}, {"aftnsep", Word::NoiseDestination},
    {"aftnsepc", Word::NoiseDestination}, {"aftncn", Word::NoiseDestination},
    {"xe", Word::NoiseDestination}, {"tc", Word::NoiseDestination}, {"txe", Word::NoiseDestination},
    {"annotation", Word::NoiseDestination}, {"atnid", Word::NoiseDestination},
    {"atnauthor", Word::NoiseDestination}, {"pgptbl", Word::NoiseDestination},
    {"fldrslt", Word::Noise}, {"listtext", Word::Noise}, {"pntext", Word::Noise}, {"result", Word::Noise},
    {"s", Word::Noise}, {"cs", Word::Noise}, {"ds", Word::Noise}, {"ts", Word::Noise},
    {"sbasedon", Word::Noise}, {"snext", Word::Noise}, {"rtlch", Word::Noise}, {"ltrch", Word::Noise},
    {"af", Word::Noise}, {"afs", Word::Noise}, {"alang", Word::Noise}, {"ab", Word::Noise},
    {"ai", Word::Noise}, {"langfe", Word::Noise}, {"langnp", Word::Noise}, {"langfenp", Word::Noise},
    {"adeflang", Word::Noise}, {"deflang", Word::Noise}, {"deflangfe", Word::Noise},
    {"adeff", Word::Noise}, {"stshfdbch", Word::Noise}, {"stshfloch", Word::Noise},
    {"stshfhich", Word::Noise}, {"stshfbi", Word::Noise}, {"hich", Word::Noise}, {"loch", Word::Noise},
    {"dbch", Word::Noise}, {"nowidctlpar", Word::Noise}, {"hyphpar", Word::Noise}, {"rtlpar", Word::Noise},
    {"kerning", Word::Noise}, {"ulc", Word::Noise}, {"super", Word::Noise}, {"sub", Word::Noise},
    {"nosupersub", Word::Noise}, {"up", Word::Noise}, {"dn", Word::Noise}, {"ilvl", Word::Noise},
    {"ls", Word::Noise}, {"lin", Word::Noise}, {"rin", Word::Noise}, {"noline", Word::Noise},
    {"ltrrow", Word::Noise}, {"rtlrow", Word::Noise}, {"trpaddft", Word::Noise}, {"trpaddt", Word::Noise},
    {"trpaddfl", Word::Noise}, {"trpaddl", Word::Noise}, {"trpaddfb", Word::Noise},
    {"trpaddb", Word::Noise}, {"trpaddfr", Word::Noise}, {"trpaddr", Word::Noise},
    {"trftsWidth", Word::Noise}, {"trwWidth", Word::Noise}, {"trautofit", Word::Noise},
    {"trhdr", Word::Noise}, {"trkeep", Word::Noise}, {"trrh", Word::Noise}, {"tblind", Word::Noise},
    {"tblindtype", Word::Noise}, {"tbllkhdrrows", Word::Noise}, {"tbllklastrow", Word::Noise},
    {"tbllkhdrcols", Word::Noise}, {"tbllklastcol", Word::Noise}, {"tbllknocolband", Word::Noise},
    {"irow", Word::Noise}, {"irowband", Word::Noise}, {"lastrow", Word::Noise},
    {"trbrdrt", Word::Noise}, {"trbrdrl", Word::Noise}, {"trbrdrb", Word::Noise},
    {"trbrdrr", Word::Noise}, {"trbrdrh", Word::Noise}, {"trbrdrv", Word::Noise},
    {"clbrdrt", Word::Noise}, {"clbrdrl", Word::Noise}, {"clbrdrb", Word::Noise},
    {"clbrdrr", Word::Noise}, {"clvertalt", Word::Noise}, {"clvertalc", Word::Noise},
    {"clvertalb", Word::Noise}, {"clcbpat", Word::Noise}, {"clcfpat", Word::Noise},
    {"clshdng", Word::Noise}, {"clwWidth", Word::Noise}, {"clftsWidth", Word::Noise},
    {"clpadt", Word::Noise}, {"clpadl", Word::Noise}, {"clpadb", Word::Noise}, {"clpadr", Word::Noise},
    {"clpadft", Word::Noise}, {"clpadfl", Word::Noise}, {"clpadfb", Word::Noise},
    {"clpadfr", Word::Noise}, {"clmgf", Word::Noise}, {"clmrg", Word::Noise}, {"brdrnone", Word::Noise},
    {"brdrnil", Word::Noise}, {"brdrcf", Word::Noise}, {"brdrdot", Word::Noise},
    {"brdrdash", Word::Noise}, {"itap", Word::Noise}, {"nestcell", Word::Noise},
    {"deftab", Word::Noise}, {"hyphauto", Word::Noise}, {"hyphhotz", Word::Noise},
    {"viewscale", Word::Noise}, {"viewkind", Word::Noise}, {"viewzk", Word::Noise},
    {"formshade", Word::Noise}, {"paperw", Word::Noise}, {"paperh", Word::Noise},
    {"margl", Word::Noise}, {"margr", Word::Noise}, {"margt", Word::Noise}, {"margb", Word::Noise},
    {"gutter", Word::Noise}, {"sectd", Word::Noise}, {"sbknone", Word::Noise}, {"sbkpage", Word::Noise},
    {"pgndec", Word::Noise}, {"sectunlocked", Word::Noise}, {"pgwsxn", Word::Noise},
    {"pghsxn", Word::Noise}, {"marglsxn", Word::Noise}, {"margrsxn", Word::Noise},
    {"margtsxn", Word::Noise}, {"margbsxn", Word::Noise}, {"headery", Word::Noise},
    {"footery", Word::Noise}, {"cols", Word::Noise}, {"colsx", Word::Noise}, {"linex", Word::Noise},
    {"endnhere", Word::Noise}, {"sectdefaultcl", Word::Noise}, {"sftnbj", Word::Noise},
    {"sftnnar", Word::Noise}, {"saftnnrlc", Word::Noise}, {"ftnbj", Word::Noise},
    {"ftnstart", Word::Noise}, {"ftnrstcont", Word::Noise}, {"ftnnar", Word::Noise},
    {"aenddoc", Word::Noise}, {"aftnrstcont", Word::Noise}, {"aftnstart", Word::Noise},
    {"aftnnrlc", Word::Noise}, {"aftnnar", Word::Noise}, {"revprop", Word::Noise}, {"pgncont", Word::Noise}, {"fet", Word::Noise}, {"chftn", Word::AutoNumber},
    {"chftnsep", Word::Noise}, {"chdate", Word::Noise}, {"chpgn", Word::Noise},
    {"adjustright", Word::Noise}, {"aspalpha", Word::Noise}, {"aspnum", Word::Noise},
    {"faauto", Word::Noise}, {"faroman", Word::Noise}, {"wrapdefault", Word::Noise},
    {"outlinelevel", Word::Noise}, {"expnd", Word::Noise}, {"expndtw", Word::Noise},
    {"charscalex", Word::Noise}, {"yts", Word::Noise}, {"rsid", Word::Noise}, {"rsidroot", Word::Noise},
    {"insrsid", Word::Noise}, {"charrsid", Word::Noise}, {"pararsid", Word::Noise},
    {"sectrsid", Word::Noise}, {"tblrsid", Word::Noise}, {"delrsid", Word::Noise},
    {"styrsid", Word::Noise}, {"dntblnsbdb", Word::Noise}, {"noxlattoyen", Word::Noise},
    {"expshrtn", Word::Noise}, {"noultrlspc", Word::Noise}, {"dntultrlspc", Word::Noise},
    {"nospaceforul", Word::Noise}, {"nolnhtadjtbl", Word::Noise}, {"lytprtmet", Word::Noise},
    {"horzdoc", Word::Noise}, {"vertdoc", Word::Noise}, {"widowctrl", Word::Noise},
    {"ftnlytwnine", Word::Noise}, {"dghspace", Word::Noise}, {"dgvspace", Word::Noise},
    {"dghorigin", Word::Noise}, {"dgvorigin", Word::Noise}, {"dghshow", Word::Noise},
    {"dgvshow", Word::Noise}, {"jexpand", Word::Noise}, {"pgbrdrhead", Word::Noise},
    {"pgbrdrfoot", Word::Noise}, {"splytwnine", Word::Noise}, {"htmautsp", Word::Noise},
    {"alntblind", Word::Noise}, {"lytcalctblwd", Word::Noise}, {"lyttblrtgr", Word::Noise},
    {"lnbrkrule", Word::Noise}, {"nobrkwrptbl", Word::Noise}, {"snaptogridincell", Word::Noise},
    {"allowfieldendsel", Word::Noise}, {"wrppunct", Word::Noise}, {"asianbrkrule", Word::Noise},
    {"newtblstyruls", Word::Noise}, {"nogrowautofit", Word::Noise}, {"usenormstyforlist", Word::Noise},
    {"noindnmbrts", Word::Noise}, {"felnbrelev", Word::Noise}, {"nocxsptable", Word::Noise},
    {"indrlsweleven", Word::Noise}, {"noafcnsttbl", Word::Noise}, {"afelev", Word::Noise},
    {"utinl", Word::Noise}, {"hwelev", Word::Noise}, {"spltpgpar", Word::Noise},
    {"notcvasp", Word::Noise}, {"notbrkcnstfrctbl", Word::Noise}, {"notvatxbx", Word::Noise},
    {"krnprsnet", Word::Noise}, {"cachedcolbal", Word::Noise}, {"nouicompat", Word::Noise},
    {"validatexml", Word::Noise}, {"xform", Word::Noise}, {"showplaceholdtext", Word::Noise},
    {"ignoremixedcontent", Word::Noise}, {"saveinvalidxml", Word::Noise},
    {"showxmlerrors", Word::Noise}, {"donotembedsysfont", Word::Noise},
    {"donotembedlingdata", Word::Noise}, {"grfdocevents", Word::Noise}, {"themelang", Word::Noise},
    {"themelangfe", Word::Noise}, {"themelangcs", Word::Noise}, {"fromtext", Word::Noise},
    {"landscape", Word::Noise}, {"facingp", Word::Noise}, {"margmirror", Word::Noise},
    {"psz", Word::Noise}, {"mwrapIndent", Word::Noise}, {"mintLim", Word::Noise},
    {"mnaryLim", Word::Noise}, {"mdefJc", Word::Noise}, {"mdispDef", Word::Noise},
    {"mbrkBin", Word::Noise}, {"mbrkBinSub", Word::Noise}, {"msmallFrac", Word::Noise},
    {"mlMargin", Word::Noise}, {"mrMargin", Word::Noise}, {"mmathFont", Word::Noise},
    {"fldedit", Word::Noise}, {"fldlock", Word::Noise}, {"flddirty", Word::Noise},
    {"fldpriv", Word::Noise}, {"pnrnot", Word::Noise}, {"tlswg", Word::Noise},
    {"ltrsect", Word::Noise}, {"rtlsect", Word::Noise}, {"ltrdoc", Word::Noise}, {"rtldoc", Word::Noise},
    {"pgnstart", Word::Noise}, {"pgnrestart", Word::Noise}, {"titlepg", Word::Noise},
    {"linemod", Word::Noise}, {"noqfpromote", Word::Noise}, {"mmathPr", Word::NoiseDestination},
    {"trackmoves", Word::Noise}, {"trackformatting", Word::Noise}, {"relyonvml", Word::Noise},
    {"dgmargin", Word::Noise}, {"useltbaln", Word::Noise}, {"nofeaturethrottle", Word::Noise},
    {"ilfomacatclnup", Word::Noise}, {"sectlinegrid", Word::Noise}, {"fcs", Word::Noise},
    {"cgrid", Word::Noise}, {"noproof", Word::Noise}, {"trftsWidthA", Word::Noise},
    {"trftsWidthB", Word::Noise}, {"trwWidthA", Word::Noise}, {"trwWidthB", Word::Noise},
    {"cltxlrtb", Word::Noise}, {"cltxtbrl", Word::Noise}, {"clshdrawnil", Word::Noise},
    {"clNoWrap", Word::Noise}, {"clFitText", Word::Noise}, {"sqformat", Word::Noise},
    {"spriority", Word::Noise}, {"additive", Word::Noise}, {"ssemihidden", Word::Noise},
    {"sunhideused", Word::Noise}, {"slink", Word::Noise}, {"slocked", Word::Noise},
    {"hyphcaps", Word::Noise}, {"hyphconsec", Word::Noise}, {"nolead", Word::Noise},
    {"nocolbal", Word::Noise}, {"sprstsp", Word::Noise}, {"ltrmark", Word::Noise},
    {"rtlmark", Word::Noise}, {"zwj", Word::Noise}, {"zwnj", Word::Noise}, {"zwbo", Word::Noise},
    {"zwnbo", Word::Noise}, {"nestrow", Word::NoiseDestination}, {"nesttableprops", Word::NoiseDestination},
    {"nonesttables", Word::NoiseDestination}, {"fprq", Word::Noise}, {"fbidi", Word::Noise},
};

// The table as an open-addressed hash of the words: one hash and, almost always, one comparison a word.
constexpr std::size_t wordSlots = 2048;

constexpr std::size_t wordHash(std::string_view name)
{
    std::size_t h = 2166136261u;
    for (const char c : name)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h % wordSlots;
}

constexpr auto wordTable = [] {
    std::array<WordEntry, wordSlots> table{};
    for (const WordEntry& entry : words) {
        std::size_t at = wordHash(entry.name);
        while (!table[at].name.empty())
            at = (at + 1) % wordSlots;
        table[at] = entry;
    }
    return table;
}();

// A word listed twice would be found once: each name is in the table once.
constexpr bool namesUnique()
{
    for (const WordEntry& entry : words) {
        std::size_t found = 0;
        for (std::size_t at = wordHash(entry.name); !wordTable[at].name.empty(); at = (at + 1) % wordSlots)
            found += wordTable[at].name == entry.name ? 1 : 0;
        if (found != 1)
            return false;
    }
    return true;
}
static_assert(namesUnique());

const WordEntry* lookUp(std::string_view name)
{
    for (std::size_t at = wordHash(name); !wordTable[at].name.empty(); at = (at + 1) % wordSlots)
        if (wordTable[at].name.size() == name.size() && wordTable[at].name[0] == name[0] &&
            std::char_traits<char>::compare(wordTable[at].name.data(), name.data(), name.size()) == 0)
            return &wordTable[at];
    return nullptr;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The text without the given characters at either end.
std::string_view trimmed(std::string_view text, std::string_view blanks = " ")
{
    const std::size_t from = text.find_first_not_of(blanks);
    if (from == std::string_view::npos)
        return {};
    return text.substr(from, text.find_last_not_of(blanks) - from + 1);
}

// Deeper groups are counted, so the braces still balance, but take the formatting of the deepest one kept
// and are not listed when left open: a hostile text cannot make the reader hold a state per brace.
constexpr std::size_t maxDepth = 4096;

constexpr std::size_t maxDiagnostics = 100000;

// Far more than any paragraph needs; keeps a hostile text from making every tab stop a long search.
constexpr std::size_t maxTabs = 1024;

constexpr std::uint8_t noLink = 0, jumpLink = 1, popupLink = 2;

class Reader {
public:
    // `recycled`: a body read before, whose room the new one takes (its lists, its paragraphs' runs and their
    // texts); it is left empty.
    Reader(std::string_view text, std::size_t line, bool oneLine, const std::vector<Expansion>* replacements,
           bool document = false, int codePage = 0, bool outline = false, Body* recycled = nullptr)
        : text_(text), line_(line), oneLine_(oneLine), replacements_(replacements), document_(document),
          unicodePage_(codePage), outline_(outline)
    {
        takeRoom();
        if (recycled)
            recycle(*recycled);
    }

    ~Reader() { giveRoom(); }

    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    Body run()
    {
        while (at_ < text_.size()) {
            if (replacements_ && at_ >= nextReplacementAt_)
                listToken();
            const char c = text_[at_];
            switch (c) {
            case '{': openGroup(); break;
            case '}': closeGroup(); break;
            case '\\': control(); break;
            case '\r': case '\n': ++at_; break;
            case '\t': addRun(Run::Tab, at_++); break;
            default: addText(); break;
            }
        }
        if (!state_.skip) // hidden text in a destination shows nothing, not even a target
            flushHidden(text_.size(), false); // the brace diagnostics speak for it
        endParagraph(false);
        for (const Group& group : groups_)
            diagnose(Diagnostic::UnclosedGroup, {}, group.open);
        for (Footnote& note : body_.footnotes) {
            std::string_view text = note.text;
            if (!text.empty() && text.front() == note.mark)
                text.remove_prefix(1);
            note.text = std::string(trimmed(text));
        }
        return std::move(body_);
    }

private:
    // --- room kept from reading to reading

    // What is kept of a model read before is small, whatever its text was: a reader of many texts in a row
    // keeps that much for each model it holds.
    static constexpr std::size_t keptParagraphs = 64, keptRuns = 256, keptEntries = 64, keptTextRoom = 256;

    template <class List>
    static void recycleList(List& into, List& from)
    {
        if (from.capacity() <= keptEntries)
            into = std::move(from);
        into.clear();
    }

public:
    // Whether the room of `old` is worth taking: a model of few paragraphs and runs.
    static bool worthKeeping(const Body& old)
    {
        if (old.paragraphs.size() > keptParagraphs)
            return false;
        std::size_t runs = 0;
        for (const Paragraph& p : old.paragraphs)
            runs += p.runs.capacity();
        return runs <= keptRuns;
    }

private:
    void recycle(Body& old)
    {
        spare_ = std::move(old.paragraphs);
        old.paragraphs.clear();
        body_.paragraphs.reserve(spare_.size());
        recycleList(body_.hotspots, old.hotspots);
        recycleList(body_.pictures, old.pictures);
        recycleList(body_.tables, old.tables);
        recycleList(body_.footnotes, old.footnotes);
        recycleList(body_.fonts, old.fonts);
        recycleList(body_.colours, old.colours);
        recycleList(body_.diagnostics, old.diagnostics);
    }

    // A new paragraph at the end, in the room of one read before when there is one.
    Paragraph& newParagraph()
    {
        if (spareNext_ == spare_.size())
            return body_.paragraphs.emplace_back();
        Paragraph& p = body_.paragraphs.emplace_back(std::move(spare_[spareNext_++]));
        for (Run& run : p.runs)
            if (run.kind == Run::Text && run.text.capacity() > std::string().capacity() &&
                run.text.capacity() <= keptTextRoom)
                texts_.push_back(std::move(run.text));
        p.runs.clear();
        std::vector<Tab> tabs = std::move(p.format.tabs);
        tabs.clear();
        p.format = ParaFormat{};
        p.format.tabs = std::move(tabs);
        p.list = ListItem::None;
        p.table = p.row = p.cell = -1;
        p.ended = true;
        p.at = {};
        return p;
    }

    // An empty text for a run, in the room of one read before when there is one.
    std::string newText()
    {
        if (texts_.empty())
            return {};
        std::string text = std::move(texts_.back());
        texts_.pop_back();
        text.clear();
        return text;
    }

    // What a reader uses on the way, kept for the thread's next reading; a huge text's is let go.
    struct Room;
    static Room& threadRoom();
    void takeRoom();
    void giveRoom();
    template <class List>
    static void giveBack(List& mine, List& kept)
    {
        mine.clear();
        if (mine.capacity() * sizeof(typename List::value_type) <= std::size_t(1) << 20)
            kept.swap(mine);
    }

    struct State {
        CharFormat format;
        bool jump = false, popup = false; // what visible text would become if hidden text followed it
        bool skip = false;          // inside a destination that shows nothing
        int footnote = -1;          // the footnote whose text this is
        int fallback = 1;           // "\ucN": the characters after "\uN" that stand for it
        enum Table : std::uint8_t { NoTable, Fonts, Colours } table = NoTable; // the header table being read
    };
    struct Group {
        State saved;
        std::size_t open;
        bool paraSaved = false; // a whole document: the paragraph formatting to restore is on paraStack_
    };

    // The list stays within bounds whatever the text: past the limit only the first stray brace and the
    // outermost unclosed group are added, which is what decides whether the braces balance.
    void diagnose(Diagnostic::Kind kind, std::string_view word, std::size_t offset)
    {
        const bool first = kind == Diagnostic::StrayClose     ? !strayListed_
                           : kind == Diagnostic::UnclosedGroup ? !unclosedListed_
                                                               : false;
        if (kind == Diagnostic::StrayClose)
            strayListed_ = true;
        if (kind == Diagnostic::UnclosedGroup)
            unclosedListed_ = true;
        if (body_.diagnostics.size() < maxDiagnostics || first)
            body_.diagnostics.push_back({kind, std::string(word), position(offset)});
    }

    // Double underline or strikeout: a jump; single underline: a popup.
    std::uint8_t link() const { return state_.jump ? jumpLink : state_.popup ? popupLink : noLink; }

    // --- positions

    Position position(std::size_t offset)
    {
        if (replacements_)
            return {line_, storedOffset(*replacements_, offset)};
        if (oneLine_)
            return {line_, offset};
        if (!linesFound_) { // once, on the first position asked for
            linesFound_ = true;
            for (std::size_t i = text_.find('\n'); i != std::string_view::npos; i = text_.find('\n', i + 1))
                lineStarts_.push_back(i + 1);
        }
        const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset);
        const std::size_t start = after == lineStarts_.begin() ? 0 : *(after - 1);
        return {line_ + std::size_t(after - lineStarts_.begin()), offset - start};
    }

    // A list token's replacement starts here: the paragraph it lies in is a list item.
    void listToken()
    {
        const std::vector<Expansion>& r = *replacements_;
        while (next_ < r.size() && r[next_].expanded < at_)
            ++next_;
        if (next_ < r.size() && r[next_].expanded == at_) {
            if (r[next_].list != ListItem::None && !state_.skip)
                list_ = r[next_].list;
            ++next_;
        }
        nextReplacementAt_ = next_ < r.size() ? r[next_].expanded : std::string_view::npos;
    }

    // --- groups

    void openGroup()
    {
        if (groups_.size() < maxDepth)
            groups_.push_back({state_, at_});
        else
            ++deeper_;
        ++at_;
        fallbackLeft_ = 0;
        if (text_.size() - at_ >= 2 && text_[at_] == '\\' && text_[at_ + 1] == '*') {
            at_ += 2;
            starredAt_ = at_;
            state_.skip = true;
            state_.table = State::NoTable;
            state_.footnote = -1; // the text of a destination is not the footnote's
        }
    }

    void closeGroup()
    {
        if (deeper_ > 0) {
            --deeper_;
            ++at_;
            return;
        }
        if (groups_.empty()) {
            diagnose(Diagnostic::StrayClose, {}, at_);
            ++at_;
            return;
        }
        fallbackLeft_ = 0;
        const bool wasHidden = state_.format.hidden;
        state_ = groups_.back().saved;
        if (groups_.back().paraSaved) {
            // A paragraph still open keeps the formatting it was written in, should a page break or the
            // end of the text end it (the topic's group of an RTF topic file closes before its "\page").
            if (open_ && !unendedKept_) {
                unended_ = para_;
                unendedKept_ = true;
            }
            para_ = std::move(paraStack_.back().first);
            tabKind_ = paraStack_.back().second;
            paraStack_.pop_back();
        }
        groups_.pop_back();
        if (wasHidden && !state_.format.hidden)
            flushHidden(at_, true);
        ++at_;
    }

    // --- control words and symbols

    void control()
    {
        const std::size_t backslash = at_++;
        if (at_ >= text_.size())
            return;
        const char c = text_[at_];
        if (!isLetter(c)) {
            ++at_;
            switch (c) {
            case '{':
                if (picture(backslash))
                    return;
                addChar(c, backslash);
                return;
            case '\\': case '}': addChar(c, backslash); return;
            case '~': addChar(' ', backslash); return;
            case '_': addChar('-', backslash); return;
            case '-': return;
            case '\'': {
                // Two hex digits; anything else is not part of the escape.
                unsigned value = 0;
                const char* from = text_.data() + at_;
                const auto read = std::from_chars(from, from + std::min<std::size_t>(2, text_.size() - at_), value, 16);
                at_ += std::size_t(read.ptr - from);
                if (read.ptr - from == 2 && !fallen())
                    addChar(char(value), backslash);
                return;
            }
            case '\r': case '\n': endParagraph(true); return;
            default:
                if (!state_.skip)
                    diagnose(Diagnostic::UnknownSymbol, std::string_view(&text_[at_ - 1], 1), backslash);
                return;
            }
        }
        const std::size_t nameStart = at_;
        while (at_ < text_.size() && isLetter(text_[at_]))
            ++at_;
        const std::string_view name = text_.substr(nameStart, at_ - nameStart);
        const std::size_t digits = at_;
        if (at_ < text_.size() && text_[at_] == '-')
            ++at_;
        long long value = 0;
        bool hasValue = false;
        while (at_ < text_.size() && isDigit(text_[at_])) {
            if (value < 1000000)
                value = value * 10 + (text_[at_] - '0');
            ++at_;
            hasValue = true;
        }
        if (!hasValue)
            at_ = digits;
        else if (text_[digits] == '-')
            value = -value;
        if (document_ && name == "bin") { // its data follows the blank: passed over whole
            std::size_t length = 0;
            for (std::size_t i = digits; i < at_ && isDigit(text_[i]); ++i)
                length = std::min<std::size_t>(length * 10 + std::size_t(text_[i] - '0'), text_.size());
            if (at_ < text_.size() && text_[at_] == ' ')
                ++at_;
            if (hasValue && text_[digits] != '-')
                at_ += std::min(length, text_.size() - at_);
            fallbackLeft_ = 0;
            return;
        }
        if (at_ < text_.size() && text_[at_] == ' ')
            ++at_;
        if (document_ && name == "u" && hasValue) {
            unicode(value, backslash);
            return;
        }
        word(name, hasValue, int(std::clamp<long long>(value, -32767, 32767)), backslash);
    }

    void word(std::string_view name, bool hasValue, int value, std::size_t backslash)
    {
        const WordEntry* entry = lookUp(name);
        const bool starred = backslash == starredAt_ && !groups_.empty();
        if (entry && entry->word >= Word::Noise && !document_)
            entry = nullptr; // what only a whole document holds
        if (!entry) {
            if (!state_.skip)
                diagnose(Diagnostic::UnknownWord, name, backslash);
            return;
        }
        fallbackLeft_ = 0;
        const bool on = !hasValue || value != 0;
        CharFormat& f = state_.format;
        if (state_.table != State::NoTable && headerTable(entry->word, hasValue, value))
            return;
        // A destination marked "\*" that a whole document's reader knows is read as if unmarked.
        if (starred && document_ && (entry->word == Word::Footnote || entry->word == Word::ShapePicture))
            state_.skip = groups_.back().saved.skip;
        if (document_ && !state_.skip && paragraphWord(entry->word))
            keepParagraphFormat();
        switch (entry->word) {
        case Word::Destination:
        case Word::NoiseDestination:
            state_.skip = true;
            state_.footnote = -1;
            return;
        case Word::Field:
            if (!document_) {
                state_.skip = true;
                state_.footnote = -1;
            }
            return;
        case Word::CodePage:
            if (hasValue && !codePageSeen_)
                body_.codePage = value;
            codePageSeen_ = true;
            return;
        case Word::UnicodeSkip:
            state_.fallback = std::clamp(value, 0, 8);
            return;
        case Word::Character: addChar(symbolCharacter(name), backslash); return;
        case Word::FontTable:
        case Word::ColourTable: {
            bool& seen = entry->word == Word::FontTable ? fontTableSeen_ : colourTableSeen_;
            if (!seen)
                state_.table = entry->word == Word::FontTable ? State::Fonts : State::Colours;
            seen = true;
            state_.skip = true;
            return;
        }
        case Word::Red:
        case Word::Green:
        case Word::Blue: // words of the colour table only
            if (!state_.skip)
                diagnose(Diagnostic::UnknownWord, name, backslash);
            return;
        case Word::DefaultFont:
            if (hasValue && !defaultFontSeen_)
                body_.defaultFont = value;
            defaultFontSeen_ = true;
            return;
        case Word::Footnote:
            if (!state_.skip)
                footnoteAt(backslash);
            state_.skip = true;
            return;
        case Word::AutoNumber: // a footnote's automatic number: what follows has no mark
            if (!state_.skip)
                autoNumber_ = true;
            return;
        case Word::Pict:
            if (!state_.skip) {
                Picture p;
                p.placement = Picture::Other;
                p.command = "pict";
                p.at = position(backslash);
                const int index = int(body_.pictures.size());
                body_.pictures.push_back(std::move(p));
                if (document_ && !state_.format.hidden) { // where it stands in the text
                    current(backslash).runs.push_back(
                        {Run::Picture, {}, state_.format, -1, index, position(backslash)});
                    pending_.push_back(passingLink());
                }
            }
            state_.skip = true;
            return;
        default: break;
        }
        if (state_.skip)
            return;
        if (outline_ && modelOnly(entry->word))
            return;
        switch (entry->word) {
        case Word::Bold: f.bold = on; break;
        case Word::Italic: f.italic = on; break;
        case Word::SmallCaps: f.smallCaps = on; break;
        case Word::Underline: f.underline = state_.popup = on; break;
        case Word::DoubleUnderline: f.doubleUnderline = state_.jump = on; break;
        case Word::Strike: f.strike = state_.jump = on; break;
        case Word::UnderlineNone:
            f.underline = f.doubleUnderline = false;
            state_.jump = state_.popup = false;
            break;
        case Word::Hidden: setHidden(on, backslash); break;
        case Word::Plain:
            setHidden(false, backslash);
            f = CharFormat{};
            state_.jump = state_.popup = false;
            break;
        case Word::Font: f.font = value; break;
        case Word::Size: f.size = std::clamp(value, 1, 255); break;
        case Word::Colour: f.colour = value; break;
        case Word::Par: endParagraph(true); break;
        case Word::Line: addRun(Run::LineBreak, backslash); break;
        case Word::TabChar: addRun(Run::Tab, backslash); break;
        case Word::Page:
        case Word::PageBefore:
            addRun(Run::PageBreak, backslash);
            if (document_ && !state_.format.hidden) { // the topic ends here
                endParagraph(false);
                pageEnded_ = true;
            }
            break;
        case Word::Pard:
            para_ = ParaFormat{};
            tabKind_ = Tab::Left;
            break;
        case Word::AlignLeft: para_.align = ParaFormat::Left; break;
        case Word::Justify: para_.align = ParaFormat::Justify; break;
        case Word::Centre: para_.align = ParaFormat::Centre; break;
        case Word::AlignRight: para_.align = ParaFormat::Right; break;
        case Word::LeftIndent: para_.leftIndent = value; break;
        case Word::RightIndent: para_.rightIndent = value; break;
        case Word::FirstIndent: para_.firstIndent = value; break;
        case Word::SpaceBefore: para_.spaceBefore = value; break;
        case Word::SpaceAfter: para_.spaceAfter = value; break;
        case Word::LineSpacing: para_.lineSpacing = value; break;
        case Word::Box: para_.borders |= BoxBorder; break;
        case Word::BorderTop: para_.borders |= TopBorder; break;
        case Word::BorderLeft: para_.borders |= LeftBorder; break;
        case Word::BorderBottom: para_.borders |= BottomBorder; break;
        case Word::BorderRight: para_.borders |= RightBorder; break;
        case Word::KeepNext: para_.keepWithNext = on; break;
        case Word::Keep: para_.keepTogether = on; break;
        case Word::TabRight: tabKind_ = Tab::Right; break;
        case Word::TabCentre: tabKind_ = Tab::Centre; break;
        case Word::TabLeft: tabKind_ = Tab::Left; break;
        case Word::TabStop: {
            auto& tabs = para_.tabs;
            const auto at = std::lower_bound(tabs.begin(), tabs.end(), value,
                                             [](const Tab& t, int v) { return t.position < v; });
            if (at != tabs.end() && at->position == value)
                at->kind = tabKind_;
            else if (tabs.size() < maxTabs)
                tabs.insert(at, Tab{tabKind_, value});
            tabKind_ = Tab::Left;
            break;
        }
        case Word::InTable: tableAt(backslash); para_.inTable = true; break;
        case Word::RowDefaults: tableAt(backslash); rowCells_.clear(); rowGap_ = 0; break;
        case Word::RowGap: rowGap_ = value; break;
        case Word::CellRight: tableAt(backslash); rowCells_.push_back(value); break;
        case Word::Cell:
            tableAt(backslash);
            if (para_.inTable) {
                endParagraph(true, true);
                ++cell_;
            }
            break;
        case Word::Row:
            tableAt(backslash);
            body_.tables[std::size_t(table_)].rows.push_back({rowCells_, rowGap_, cell_});
            cell_ = 0;
            break;
        default: break;
        }
    }

    // "\uN": a symbol font's character (U+F020 to U+F0FF) as its byte, anything else as its byte in the
    // code page, their fallback characters passed over; what the code page lacks shows its fallback.
    void unicode(long long value, std::size_t backslash)
    {
        fallbackLeft_ = 0;
        if (value < 0)
            value += 65536;
        const int byte = value >= 0xF020 && value <= 0xF0FF ? int(value & 0xFF)
                         : value < 0x20                     ? -1
                                                            : codePageByte(std::uint32_t(value), unicodePage_);
        if (byte < 0)
            return;
        addChar(char(byte), backslash);
        fallbackLeft_ = state_.fallback;
    }

    // One fallback character passed over.
    bool fallen()
    {
        if (fallbackLeft_ == 0)
            return false;
        --fallbackLeft_;
        return true;
    }

    // The punctuation words, as the Windows code pages hold them.
    static char symbolCharacter(std::string_view name)
    {
        if (name == "bullet") return '\x95';
        if (name == "emdash") return '\x97';
        if (name == "endash") return '\x96';
        if (name == "lquote") return '\x91';
        if (name == "rquote") return '\x92';
        if (name == "ldblquote") return '\x93';
        if (name == "rdblquote") return '\x94';
        return ' ';
    }

    // What changes only paragraphs and tables as the model holds them, not where a paragraph ends.
    static bool modelOnly(Word w)
    {
        switch (w) {
        case Word::TabStop: case Word::RowDefaults: case Word::RowGap: case Word::CellRight: case Word::Row:
            return true;
        default: return false;
        }
    }

    static bool paragraphWord(Word w)
    {
        switch (w) {
        case Word::Pard: case Word::AlignLeft: case Word::Justify: case Word::Centre: case Word::AlignRight:
        case Word::LeftIndent: case Word::RightIndent: case Word::FirstIndent: case Word::SpaceBefore:
        case Word::SpaceAfter: case Word::LineSpacing: case Word::Box: case Word::BorderTop:
        case Word::BorderLeft: case Word::BorderBottom: case Word::BorderRight: case Word::TabRight:
        case Word::TabCentre: case Word::TabLeft: case Word::TabStop: case Word::InTable: case Word::KeepNext:
        case Word::Keep:
            return true;
        default: return false;
        }
    }

    // The paragraph formatting as the innermost group began with it, kept once per group that changes it.
    void keepParagraphFormat()
    {
        if (groups_.empty() || deeper_ > 0 || groups_.back().paraSaved)
            return;
        paraStack_.emplace_back(para_, tabKind_);
        groups_.back().paraSaved = true;
    }

    // "\{bm... text\}": a picture reference. Not one unless its "\}" comes before any brace of a group.
    bool picture(std::size_t backslash)
    {
        if (text_.size() - at_ < 2 || lower(text_[at_]) != 'b' || lower(text_[at_ + 1]) != 'm')
            return false;
        std::size_t end = at_;
        for (;; ++end) {
            if (end >= text_.size() || text_[end] == '{' || text_[end] == '}')
                return false;
            if (text_[end] == '\\' && end + 1 < text_.size() && text_[end + 1] == '}')
                break;
        }
        const std::size_t start = at_;
        at_ = end + 2;
        if (state_.skip)
            return true;
        Picture p;
        p.text = std::string(text_.substr(start, end - start));
        std::size_t word = 0;
        while (word < p.text.size() && isLetter(p.text[word]))
            ++word;
        p.command = p.text.substr(0, word);
        const char where = p.command.size() >= 3 ? lower(p.command[2]) : 0;
        p.placement = where == 'c' ? Picture::Character
                      : where == 'l' ? Picture::Left
                      : where == 'r' ? Picture::Right
                                     : Picture::Other;
        if (word < p.text.size() && p.text[word] == ' ') {
            p.named = true;
            p.name = std::string(trimmed(std::string_view(p.text).substr(word + 1)));
        }
        p.at = position(backslash);
        const int index = int(body_.pictures.size());
        body_.pictures.push_back(std::move(p));
        if (state_.format.hidden)
            return true;
        if (outline_) {
            outlineRun(passingLink(), backslash);
            return true;
        }
        Paragraph& para = current(backslash);
        Run run{Run::Picture, {}, state_.format, -1, index, position(backslash)};
        para.runs.push_back(std::move(run));
        pending_.push_back(passingLink());
        return true;
    }

    // A word of the font or colour table; false when it means nothing there.
    bool headerTable(Word word, bool hasValue, int value)
    {
        if (state_.table == State::Fonts) {
            if (word == Word::Font && hasValue) {
                font_ = Font{value, {}, 0};
                inFont_ = true;
                return true;
            }
            if (word == Word::Charset) {
                font_.charset = value;
                return true;
            }
            const int family = word == Word::Modern   ? 1
                               : word == Word::Roman  ? 2
                               : word == Word::Swiss  ? 3
                               : word == Word::Script ? 4
                               : word == Word::Decor  ? 5
                                                      : 0;
            if (family != 0)
                font_.family = family;
            return family != 0;
        }
        int* part = word == Word::Red ? &colour_.red : word == Word::Green ? &colour_.green
                    : word == Word::Blue ? &colour_.blue : nullptr;
        if (part)
            *part = value;
        return part != nullptr;
    }

    void headerTableChar(char c)
    {
        if (state_.table == State::Colours) {
            if (c == ';') {
                body_.colours.push_back(colour_);
                colour_ = Colour{};
            }
        } else if (inFont_) {
            if (c == ';') {
                font_.face = std::string(trimmed(font_.face, " \t\r\n\v\f"));
                body_.fonts.push_back(std::move(font_));
                font_ = Font{};
                inFont_ = false;
            } else {
                font_.face += c;
            }
        }
    }

    void footnoteAt(std::size_t backslash)
    {
        if (outline_)
            return;
        Footnote note;
        note.at = position(groups_.empty() ? backslash : groups_.back().open);
        // The character before the group is the footnote's mark; it stays in the text, where it stands.
        const bool numbered = std::exchange(autoNumber_, false);
        note.paragraph = int(body_.paragraphs.size()) - (open_ ? 1 : 0);
        if (open_ && !numbered && !body_.paragraphs.back().runs.empty()) {
            const Run& last = body_.paragraphs.back().runs.back();
            if (last.kind == Run::Text && !last.text.empty()) {
                note.mark = last.text.back();
                note.run = int(body_.paragraphs.back().runs.size()) - 1;
                note.markIndex = last.text.size() - 1;
            }
        }
        state_.footnote = int(body_.footnotes.size());
        body_.footnotes.push_back(std::move(note));
    }

    void tableAt(std::size_t backslash)
    {
        if (table_ >= 0 || outline_)
            return;
        table_ = int(body_.tables.size());
        body_.tables.push_back({{}, position(backslash)});
        cell_ = 0;
    }

    // --- text

    // Plain characters from here on, up to the next one that means something, added at once.
    void addText()
    {
        std::size_t end = at_ + 1;
        while (end < text_.size() && !special(text_[end])) // every replacement starts with a backslash
            ++end;
        while (at_ < end && fallen())
            ++at_;
        if (at_ == end)
            return;
        if (state_.skip && outline_) { // a destination's text: nothing the outline keeps
            at_ = end;
            return;
        }
        if (state_.format.hidden && !state_.skip) {
            // Byte by byte until the target's start is known, then the rest at once.
            for (; at_ < end && hiddenPhase_ != Settled; ++at_)
                addChar(text_[at_], at_);
            hidden_.append(text_, at_, end - at_);
            at_ = end;
            return;
        }
        if (state_.skip || end - at_ == 1) {
            for (; at_ < end; ++at_)
                addChar(text_[at_], at_);
            return;
        }
        addChar(text_[at_], at_);
        if (!outline_) // the rest joins the same run
            body_.paragraphs.back().runs.back().text.append(text_, at_ + 1, end - at_ - 1);
        at_ = end;
    }

    // One look-up a byte: the loop over plain text is most of a reading.
    static constexpr auto specials = [] {
        std::array<bool, 256> table{};
        for (const unsigned char c : {'{', '}', '\\', '\r', '\n', '\t'})
            table[c] = true;
        return table;
    }();
    static bool special(char c) { return specials[static_cast<unsigned char>(c)]; }

    void addChar(char c, std::size_t offset)
    {
        if (state_.skip) {
            if (outline_)
                return;
            if (state_.table != State::NoTable)
                headerTableChar(c);
            else if (state_.footnote >= 0 && !state_.format.hidden)
                body_.footnotes[std::size_t(state_.footnote)].text += c;
            return;
        }
        if (state_.format.hidden) {
            hidden_ += c;
            // Where the target starts: after the blanks and a look prefix.
            if (hiddenPhase_ != Settled) {
                hiddenOffsets_.push_back(offset);
                hiddenPhase_ = hiddenPhase_ == Blanks && c == ' '                   ? Blanks
                               : hiddenPhase_ == Blanks && (c == '%' || c == '*') ? Prefixed
                                                                                  : Settled;
            }
            return;
        }
        autoNumber_ = false;
        if (outline_) {
            outlineRun(link(), offset);
            return;
        }
        Paragraph& p = current(offset);
        if (!p.runs.empty()) {
            Run& last = p.runs.back();
            if (last.kind == Run::Text && last.format == state_.format && last.hotspot < 0 &&
                pending_.back() == link()) {
                last.text += c;
                return;
            }
        }
        std::string text = newText();
        text += c;
        p.runs.push_back({Run::Text, std::move(text), state_.format, -1, -1, position(offset)});
        pending_.push_back(link());
    }

    void addRun(Run::Kind kind, std::size_t offset)
    {
        if (state_.skip || state_.format.hidden)
            return;
        if (outline_) {
            outlineRun(kind == Run::PageBreak ? passingLink() : noLink, offset);
            return;
        }
        current(offset).runs.push_back({kind, {}, state_.format, -1, -1, position(offset)});
        // A line break or tab ends the text a hotspot can take; a page break does not.
        pending_.push_back(kind == Run::PageBreak ? passingLink() : noLink);
    }

    // A picture or page break within a run of link text belongs to it; one in link text of its own starts it.
    std::uint8_t passingLink() const
    {
        if (outline_)
            return link() != noLink || !open_ || !outlineRuns_ ? link() : outlineLink_;
        if (link() != noLink || pending_.empty())
            return link();
        return pending_.back();
    }

    // The outline's stand-in for a run: the paragraph it opens, and the stretch of runs of one link kind it
    // extends or starts (what the model's pending_ holds, of its last run only).
    void outlineRun(std::uint8_t kind, std::size_t offset)
    {
        if (!open_)
            openParagraph();
        if (!outlineRuns_ || kind != outlineLink_)
            outlineStretch_ = offset;
        outlineLink_ = kind;
        outlineRuns_ = true;
    }

    void openParagraph()
    {
        ++paragraphCount_;
        outlineRuns_ = false;
        open_ = true;
        unendedKept_ = false;
        pageEnded_ = false;
    }

    Paragraph& current(std::size_t offset)
    {
        if (!open_) {
            Paragraph& p = newParagraph();
            p.at = position(offset);
            p.ended = false;
            pending_.clear();
            openParagraph();
        }
        return body_.paragraphs.back();
    }

    void endParagraph(bool explicitEnd, bool cellEnd = false)
    {
        if (state_.skip)
            return;
        if (hiddenOpen_) { // hidden text ends with its paragraph and goes on in the next
            flushHidden(at_, true);
            startHidden();
        }
        if (!open_ && !explicitEnd)
            return;
        if (pageEnded_ && !open_ && !cellEnd) { // "\page\par": the mark of the page break's own paragraph
            pageEnded_ = false;
            return;
        }
        if (outline_) {
            if (!open_)
                openParagraph();
            open_ = false;
            return;
        }
        Paragraph& p = current(at_);
        p.ended = explicitEnd;
        p.format = !explicitEnd && unendedKept_ ? unended_ : para_;
        p.list = list_;
        list_ = ListItem::None;
        if (para_.inTable || cellEnd) {
            tableAt(at_);
            p.table = table_;
            p.row = int(body_.tables[std::size_t(table_)].rows.size());
            p.cell = int(cell_);
        } else if (table_ >= 0 && !body_.tables[std::size_t(table_)].rows.empty()) {
            table_ = -1; // a paragraph outside the table ends it
        }
        open_ = false;
    }

    // --- hidden text and hotspots

    void startHidden()
    {
        hiddenOpen_ = true;
        hiddenStart_ = at_;
        hidden_.clear();
        hiddenOffsets_.clear();
        hiddenPhase_ = Blanks;
    }

    void setHidden(bool on, std::size_t where)
    {
        const bool was = state_.format.hidden;
        state_.format.hidden = on;
        if (!was && on)
            startHidden();
        else if (was && !on)
            flushHidden(where, true);
    }

    // The hidden text just ended at `end`: a target, and for the run of link text before it a hotspot.
    void flushHidden(std::size_t end, bool closed)
    {
        if (!hiddenOpen_)
            return;
        hiddenOpen_ = false;
        Hotspot h;
        std::size_t k = 0;
        while (k < hidden_.size() && hidden_[k] == ' ')
            ++k;
        if (k < hidden_.size() && (hidden_[k] == '%' || hidden_[k] == '*')) {
            (hidden_[k] == '%' ? h.noColour : h.noUnderline) = true;
            ++k;
        }
        h.targetAt = position(k < hiddenOffsets_.size() ? hiddenOffsets_[k] : hidden_.empty() ? hiddenStart_ : end);
        const std::string_view rest = std::string_view(hidden_).substr(k);
        bool macro = false;
        if (!rest.empty() && rest.front() == '!') {
            macro = true;
            h.target = std::string(trimmed(rest.substr(1)));
        } else {
            const std::size_t window = rest.find('>');
            const std::size_t file = rest.find('@');
            h.target = std::string(trimmed(rest.substr(0, std::min(window, file))));
            if (file != std::string_view::npos) {
                h.otherFile = true;
                const std::size_t fileEnd = window != std::string_view::npos && window > file ? window : rest.size();
                h.file = std::string(trimmed(rest.substr(file + 1, fileEnd - file - 1)));
            }
            if (window != std::string_view::npos) {
                const std::size_t windowEnd = file != std::string_view::npos && file > window ? file : rest.size();
                h.window = std::string(trimmed(rest.substr(window + 1, windowEnd - window - 1)));
            }
        }
        h.hidden = hidden_;
        const int index = int(body_.hotspots.size());
        std::uint8_t kind = noLink;
        std::size_t start = 0;
        if (open_ && outline_) {
            h.paragraph = int(paragraphCount_ - 1);
            kind = outlineRuns_ ? outlineLink_ : noLink;
            if (kind != noLink) {
                h.textAt = position(outlineStretch_);
                outlineLink_ = noLink; // its runs are the hotspot's now
            }
        } else if (open_) {
            Paragraph& p = body_.paragraphs.back();
            h.paragraph = int(body_.paragraphs.size() - 1);
            start = p.runs.size();
            kind = pending_.empty() ? noLink : pending_.back();
            while (kind != noLink && start > 0 && pending_[start - 1] == kind && p.runs[start - 1].hotspot < 0)
                --start;
            if (kind != noLink && start < p.runs.size()) {
                h.textAt = p.runs[start].at;
                for (std::size_t i = start; i < p.runs.size(); ++i) {
                    Run& run = p.runs[i];
                    run.hotspot = index;
                    pending_[i] = noLink;
                    if (run.kind == Run::Text)
                        h.text += run.text;
                    else if (run.kind == Run::Picture)
                        body_.pictures[std::size_t(run.picture)].hotspot = index;
                }
            } else {
                kind = noLink;
            }
        }
        h.popup = kind == popupLink;
        h.kind = macro ? Hotspot::Macro : kind == jumpLink ? Hotspot::Jump : kind == popupLink ? Hotspot::Popup
                                                                                                : Hotspot::Hidden;
        if (kind == noLink)
            h.textAt = h.targetAt;
        h.closed = closed;
        body_.hotspots.push_back(std::move(h));
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t line_;
    bool oneLine_;
    const std::vector<Expansion>* replacements_;
    bool document_; // a whole document, as word processors write it
    int unicodePage_; // the code page "\uN" goes into
    bool outline_;  // hotspots, pictures and diagnostics only (scanBody): no paragraphs, runs or tables
    std::size_t next_ = 0; // the next replacement to pass
    std::size_t nextReplacementAt_ = 0; // where it starts: no need to look before
    std::size_t starredAt_ = std::string_view::npos; // just after the last "{\*"
    int fallbackLeft_ = 0; // characters still to pass over after "\uN"
    std::vector<std::pair<ParaFormat, Tab::Kind>> paraStack_;
    ParaFormat unended_; // the open paragraph's formatting before a group's end restored another
    bool unendedKept_ = false;
    bool pageEnded_ = false;  // a page break ended the last paragraph and nothing has come since
    bool autoNumber_ = false; // "\chftn" stood since the last visible character
    bool codePageSeen_ = false;
    bool linesFound_ = false;
    std::vector<std::size_t> lineStarts_; // the offset after each LF

    State state_;
    std::vector<Group> groups_;
    std::size_t deeper_ = 0; // groups open beyond the deepest one kept
    bool strayListed_ = false, unclosedListed_ = false;
    ParaFormat para_;
    Tab::Kind tabKind_ = Tab::Left;
    ListItem list_ = ListItem::None;
    bool open_ = false;
    std::vector<std::uint8_t> pending_; // the link kind of each run of the open paragraph
    std::size_t paragraphCount_ = 0;
    bool outlineRuns_ = false;           // the open paragraph has a run
    std::uint8_t outlineLink_ = noLink;  // the link kind of its last run
    std::size_t outlineStretch_ = 0;     // where the stretch of runs of that kind began

    bool hiddenOpen_ = false;
    std::size_t hiddenStart_ = 0;
    std::string hidden_;
    std::vector<std::size_t> hiddenOffsets_; // of its first characters, up to the target's first
    enum { Blanks, Prefixed, Settled } hiddenPhase_ = Blanks;

    bool fontTableSeen_ = false, colourTableSeen_ = false, defaultFontSeen_ = false;
    Font font_;
    bool inFont_ = false;
    Colour colour_;

    int table_ = -1;
    std::vector<int> rowCells_;
    int rowGap_ = 0;
    std::size_t cell_ = 0;

    Body body_;
    std::vector<Paragraph> spare_; // of a body read before: their room is taken in order
    std::size_t spareNext_ = 0;
    std::vector<std::string> texts_; // of its runs, emptied
    bool roomTaken_ = false;
};

struct Reader::Room {
    std::vector<Group> groups;
    std::vector<std::uint8_t> pending;
    std::vector<std::size_t> lineStarts, hiddenOffsets;
    std::string hidden;
    std::vector<std::string> texts;
    bool taken = false;
};

Reader::Room& Reader::threadRoom() { return threadOwn<Room>(); }

void Reader::takeRoom()
{
    Room& readerRoom = threadRoom();
    if (readerRoom.taken) // a reading inside another has room of its own
        return;
    readerRoom.taken = roomTaken_ = true;
    groups_.swap(readerRoom.groups);
    pending_.swap(readerRoom.pending);
    lineStarts_.swap(readerRoom.lineStarts);
    hiddenOffsets_.swap(readerRoom.hiddenOffsets);
    hidden_.swap(readerRoom.hidden);
    texts_.swap(readerRoom.texts);
}

void Reader::giveRoom()
{
    if (!roomTaken_)
        return;
    Room& readerRoom = threadRoom();
    readerRoom.taken = false;
    giveBack(groups_, readerRoom.groups);
    giveBack(pending_, readerRoom.pending);
    giveBack(lineStarts_, readerRoom.lineStarts);
    giveBack(hiddenOffsets_, readerRoom.hiddenOffsets);
    giveBack(hidden_, readerRoom.hidden);
    giveBack(texts_, readerRoom.texts);
}

} // namespace

namespace {

Body readStored(std::string_view storedBody, std::size_t line, bool outline)
{
    // Most bodies hold no line-break mark or list token: read them as they stand.
    if (storedBody.find('~') == std::string_view::npos && storedBody.find("\\S") == std::string_view::npos)
        return Reader(storedBody, line, true, nullptr, false, 0, outline).run();
    // One buffer of each a thread, kept from body to body: a check reads a million of them.
    std::string& expanded = threadOwn<std::string>();
    std::vector<Expansion>& replacements = threadOwn<std::vector<Expansion>>();
    expanded.clear();
    replacements.clear();
    appendExpandedBody(expanded, storedBody, &replacements);
    Body body = Reader(expanded, line, true, &replacements, false, 0, outline).run();
    if (expanded.capacity() > 1 << 20) { // a huge body's buffers are not kept
        std::string().swap(expanded);
        std::vector<Expansion>().swap(replacements);
    }
    return body;
}

} // namespace

Body readBody(std::string_view storedBody, std::size_t line) { return readStored(storedBody, line, false); }

Body scanBody(std::string_view storedBody, std::size_t line) { return readStored(storedBody, line, true); }

Body readRtf(std::string_view rtf, std::size_t line, bool oneLine) { return Reader(rtf, line, oneLine, nullptr).run(); }

void readRtf(Body& body, std::string_view rtf, std::size_t line, bool oneLine)
{
    body = Reader(rtf, line, oneLine, nullptr, false, 0, false, Reader::worthKeeping(body) ? &body : nullptr).run();
}

Body readDocumentRtf(std::string_view rtf, std::size_t line, int codePage)
{
    return Reader(rtf, line, false, nullptr, true, codePage ? codePage : 1252).run();
}

bool holdsMarkup(std::string_view text)
{
    // One pass over the bytes: find_first_of would search its set once for every byte.
    return std::any_of(text.begin(), text.end(), [](char c) { return c == '{' || c == '}' || c == '\\'; });
}

std::string shownText(std::string_view rtf)
{
    const Body body = readRtf(rtf);
    std::string text;
    for (const Paragraph& p : body.paragraphs) {
        if (&p != &body.paragraphs.front())
            text += ' ';
        for (const Run& run : p.runs)
            if (run.kind == Run::Text)
                text += run.text;
            else if (run.kind == Run::Tab || run.kind == Run::LineBreak)
                text += ' ';
    }
    return text;
}

} // namespace kavrin::body
