// The help file's share of the body model: what the help file shows, and a warning for what it leaves out.
#include "hlp/markup_parser.h"

#include "body/body.h"
#include "output/rtf_writer.h"
#include "platform/messages.h"

#include <algorithm>
#include <set>

namespace kavrin::hlp {

namespace {

constexpr std::size_t maxTabs = 32; // keeps a paragraph's record within its block

CharFormat formatOf(const body::CharFormat& f)
{
    std::uint8_t attributes = 0;
    attributes |= f.bold ? Bold : 0;
    attributes |= f.italic ? Italic : 0;
    attributes |= f.underline ? Underline : 0;
    attributes |= f.strike ? Strikeout : 0;
    attributes |= f.doubleUnderline ? DoubleUnderline : 0;
    attributes |= f.smallCaps ? SmallCaps : 0;
    return {f.font, f.size, f.colour, attributes};
}

ParaFormat formatOf(const body::ParaFormat& f)
{
    ParaFormat out;
    out.align = f.align == body::ParaFormat::Centre  ? ParaFormat::Centre
                : f.align == body::ParaFormat::Right ? ParaFormat::Right
                                                     : ParaFormat::Left;
    out.leftIndent = f.leftIndent;
    out.rightIndent = f.rightIndent;
    out.firstIndent = f.firstIndent;
    out.spaceBefore = f.spaceBefore;
    out.spaceAfter = f.spaceAfter;
    out.border = f.borders;
    for (std::size_t i = 0; i < std::min(f.tabs.size(), maxTabs); ++i)
        out.tabs.push_back({f.tabs[i].position, f.tabs[i].kind == body::Tab::Right    ? 1
                                                : f.tabs[i].kind == body::Tab::Centre ? 2
                                                                                      : 0});
    return out;
}

// The topic a hotspot's hidden text names, as the help file takes it: blanks, the look prefix "%" or "*" and
// the window suffix dropped. Empty when the help file cannot link it here.
struct Target {
    std::string id;
    bool leftOut = false; // another help file or a macro
};

Target targetOf(const std::string& hidden)
{
    std::string target = hidden;
    const std::size_t trimFrom = target.find_first_not_of(' ');
    target = trimFrom == std::string::npos ? std::string() : target.substr(trimFrom);
    if (!target.empty() && (target[0] == '%' || target[0] == '*'))
        target.erase(0, 1);
    if (const std::size_t window = target.find('>'); window != std::string::npos)
        target.erase(window);
    while (!target.empty() && target.back() == ' ')
        target.pop_back();
    return {target, target.find('@') != std::string::npos || (!target.empty() && target[0] == '!')};
}

class View {
public:
    explicit View(const body::Body& model) : model_(model) {}

    ParsedText run()
    {
        for (const body::Diagnostic& d : model_.diagnostics)
            if (d.kind == body::Diagnostic::UnknownWord)
                warn(d.at, msg::unknownControlWord(d.word));
            else if (d.kind == body::Diagnostic::UnknownSymbol)
                warn(d.at, msg::unknownControlSymbol(d.word));
        for (const body::Picture& p : model_.pictures)
            warn(p.at, p.command == "pict" ? std::string(msg::embeddedPictureLeftOut) : msg::pictureLeftOut(p.text));
        if (!model_.tables.empty())
            warn(model_.tables.front().at, msg::tableLeftOut);

        hotspotIndex_.assign(model_.hotspots.size(), -1);
        for (std::size_t i = 0; i < model_.paragraphs.size(); ++i)
            if (model_.paragraphs[i].table < 0 && shows(model_.paragraphs[i])) // tables are left out
                paragraph(model_.paragraphs[i]);

        std::stable_sort(warnings_.begin(), warnings_.end(), [](const auto& a, const auto& b) {
            return a.first.line != b.first.line ? a.first.line < b.first.line : a.first.column < b.first.column;
        });
        for (auto& [at, text] : warnings_)
            result_.warnings.push_back(std::move(text));
        return std::move(result_);
    }

private:
    // The model lists each kind in reading order, so a text's first warning is its earliest.
    void warn(const body::Position& at, std::string text)
    {
        if (said_.insert(text).second)
            warnings_.emplace_back(at, std::move(text));
    }

    // A paragraph the text ended in without a paragraph mark is one only when something in it shows.
    static bool shows(const body::Paragraph& p)
    {
        return p.ended || std::any_of(p.runs.begin(), p.runs.end(), [](const body::Run& run) {
                   return run.kind != body::Run::Picture && run.kind != body::Run::PageBreak;
               });
    }

    void paragraph(const body::Paragraph& source)
    {
        Paragraph& p = result_.paragraphs.emplace_back();
        p.format = formatOf(source.format);
        if (source.format.tabs.size() > maxTabs)
            warn(source.at, msg::tooManyTabs(maxTabs));
        bool joinNext = false; // a run or hotspot the help file leaves out stood between: the text runs on
        int lastModelHotspot = -1;
        body::CharFormat lastFormat; // of the last text run, as written
        for (const body::Run& run : source.runs) {
            const int hotspot = run.hotspot >= 0 ? hotspotOf(std::size_t(run.hotspot), p) : -1;
            if (run.hotspot != lastModelHotspot && (lastModelHotspot >= 0 ? left(lastModelHotspot) : left(run.hotspot)))
                joinNext = true;
            lastModelHotspot = run.hotspot;
            CharFormat format = formatOf(run.format);
            if (hotspot >= 0) // the viewer draws its own colour and underline for a hotspot
                format.attributes &= std::uint8_t(~(Underline | DoubleUnderline | Strikeout));
            switch (run.kind) {
            case body::Run::Text:
                if (joinNext && !p.pieces.empty() && p.pieces.back().kind == Piece::Text &&
                    lastFormat == run.format && p.pieces.back().hotspot == hotspot) {
                    p.pieces.back().text += run.text;
                } else {
                    p.pieces.push_back({Piece::Text, run.text, format, hotspot});
                }
                lastFormat = run.format;
                joinNext = false;
                break;
            case body::Run::LineBreak: p.pieces.push_back({Piece::LineBreak, {}, format, -1}); joinNext = false; break;
            case body::Run::Tab: p.pieces.push_back({Piece::TabStop, {}, format, -1}); joinNext = false; break;
            case body::Run::Picture:
            case body::Run::PageBreak: joinNext = true; break;
            }
        }
    }

    // Whether the help file leaves the model's hotspot out, its text shown as plain text.
    bool left(int index) const { return index >= 0 && hotspotIndex_[std::size_t(index)] == -2; }

    // The paragraph's hotspot for the model's hotspot `index`, made on its first run; -1 when the help
    // file makes none (no text to click, no target, or a link it leaves out).
    int hotspotOf(std::size_t index, Paragraph& p)
    {
        int& made = hotspotIndex_[index];
        if (made != -1)
            return made < 0 ? -1 : made;
        made = -2;
        const body::Hotspot& h = model_.hotspots[index];
        const Target target = targetOf(h.hidden);
        if (h.hidden.empty() || h.text.empty())
            return -1;
        if (target.leftOut) {
            warn(h.targetAt, msg::linkLeftOut(target.id));
            return -1;
        }
        made = int(p.hotspots.size());
        p.hotspots.push_back({h.popup, target.id});
        return made;
    }

    const body::Body& model_;
    std::vector<int> hotspotIndex_; // -1 not yet seen, -2 none
    std::vector<std::pair<body::Position, std::string>> warnings_;
    std::set<std::string> said_;
    ParsedText result_;
};

} // namespace

ParsedText parseMarkup(std::string_view rtf) { return View(body::readRtf(rtf)).run(); }

ParsedText parseBody(std::string_view body)
{
    return parseMarkup("\\f2\\fs20\\f5 " + expandBody(body));
}

ParsedText parseHeading(std::string_view heading)
{
    return parseMarkup("\\f2\\fs20\\f5{\\keepn\\sb50\\sa50\\f2\\fs24\\b\\cf12 " + std::string(heading) +
                       " \\fs20\\par}");
}

} // namespace kavrin::hlp
