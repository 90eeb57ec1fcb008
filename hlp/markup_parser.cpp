#include "hlp/markup_parser.h"

#include "output/rtf_writer.h"
#include "platform/messages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

namespace kavrin::hlp {

namespace {

constexpr std::size_t maxTabs = 32; // keeps a paragraph's record within its block

struct State {
    CharFormat format;
    bool hidden = false;
    bool jump = false;  // double underline or strikeout: a jump when hidden text follows
    bool popup = false; // single underline: a popup when hidden text follows
    bool skip = false;  // inside a destination that shows nothing
    bool table = false;
};

class Parser {
public:
    explicit Parser(std::string_view rtf) : text_(rtf) {}

    ParsedText run()
    {
        std::vector<State> stack;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '{') {
                ++at_;
                stack.push_back(state_);
                if (text_.compare(at_, 2, "\\*") == 0) {
                    at_ += 2;
                    state_.skip = true;
                }
            } else if (c == '}') {
                ++at_;
                if (!stack.empty()) {
                    const bool wasHidden = state_.hidden;
                    state_ = stack.back();
                    stack.pop_back();
                    if (wasHidden && !state_.hidden)
                        endHidden();
                }
            } else if (c == '\\') {
                ++at_;
                controlAt();
            } else if (c == '\r' || c == '\n') {
                ++at_;
            } else if (c == '\t') {
                ++at_;
                addPiece(Piece::TabStop, {});
            } else {
                ++at_;
                addChar(c);
            }
        }
        endParagraph(false);
        return std::move(result_);
    }

private:
    void warnOnce(const std::string& text)
    {
        if (warned_.insert(text).second)
            result_.warnings.push_back(text);
    }

    void controlAt()
    {
        if (at_ >= text_.size())
            return;
        const char c = text_[at_];
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            ++at_;
            switch (c) {
            case '\\': case '{': case '}':
                if (c == '{' && pictureAt())
                    return;
                addChar(c);
                return;
            case '~': addChar(' '); return;
            case '_': addChar('-'); return;
            case '-': return;
            case '\'': {
                const std::string hex(text_.substr(at_, 2));
                at_ += std::min<std::size_t>(2, text_.size() - at_);
                char* end = nullptr;
                const long value = std::strtol(hex.c_str(), &end, 16);
                if (hex.size() == 2 && end == hex.c_str() + 2)
                    addChar(char(value));
                return;
            }
            case '\r': case '\n': endParagraph(true); return;
            default:
                if (!state_.skip)
                    warnOnce(msg::unknownControlSymbol(std::string(1, c)));
                return;
            }
        }
        std::string name;
        while (at_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[at_])))
            name += text_[at_++];
        bool hasValue = false;
        int value = 0;
        const std::size_t digits = at_;
        if (at_ < text_.size() && text_[at_] == '-')
            ++at_;
        std::size_t digitCount = 0;
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
            ++digitCount;
        }
        if (digitCount > 0) {
            hasValue = true;
            const long long v = std::strtoll(std::string(text_.substr(digits, at_ - digits)).c_str(), nullptr, 10);
            value = int(std::clamp<long long>(v, -32767, 32767));
        } else {
            at_ = digits;
        }
        if (at_ < text_.size() && text_[at_] == ' ')
            ++at_;
        word(name, hasValue, value);
    }

    // A picture reference "\{bmc name\}": left out. As the body model reads it: not one unless its "\}"
    // comes before the end and before any brace of a group.
    bool pictureAt()
    {
        if (text_.size() - at_ < 3 || std::tolower(static_cast<unsigned char>(text_[at_])) != 'b' ||
            std::tolower(static_cast<unsigned char>(text_[at_ + 1])) != 'm')
            return false;
        std::size_t end = at_;
        for (;; ++end) {
            if (end >= text_.size() || text_[end] == '{' || text_[end] == '}')
                return false;
            if (text_[end] == '\\' && end + 1 < text_.size() && text_[end + 1] == '}')
                break;
        }
        if (!state_.skip)
            warnOnce(msg::pictureLeftOut(std::string(text_.substr(at_, end - at_))));
        at_ = end + 2;
        return true;
    }

    void word(const std::string& name, bool hasValue, int value)
    {
        const bool on = !hasValue || value != 0;
        CharFormat& f = state_.format;
        auto attribute = [&](std::uint8_t bit) { f.attributes = on ? (f.attributes | bit) : (f.attributes & ~bit); };
        static const std::set<std::string> destinations = {"footnote", "fonttbl", "colortbl", "stylesheet",
                                                           "info", "header", "footer", "field", "fldinst"};
        static const std::set<std::string> ignored = {
            "keepn", "keep", "sl", "slmult", "brdrs", "brdrth", "brdrdb", "brdrsh", "brdrw", "brsp", "page",
            "sect", "rtf", "ansi", "ansicpg", "deff", "uc", "nowrap", "widctlpar", "ltrpar", "lang", "cb",
            "highlight", "fcharset", "froman", "fswiss", "fmodern", "fscript", "fdecor", "fnil", "ftech",
            "tql", "trgaph", "trleft", "trqc", "trql"};
        if (destinations.count(name)) {
            state_.skip = true;
            return;
        }
        if (name == "pict") {
            if (!state_.skip)
                warnOnce(msg::embeddedPictureLeftOut);
            state_.skip = true;
            return;
        }
        if (name == "intbl" || name == "trowd" || name == "cellx" || name == "cell" || name == "row") {
            if (!state_.skip)
                warnOnce(msg::tableLeftOut);
            if (name == "intbl")
                state_.table = true;
            else if (name == "row")
                state_.table = false;
            return;
        }
        if (state_.skip || ignored.count(name))
            return;
        if (name == "b") attribute(Bold);
        else if (name == "i") attribute(Italic);
        else if (name == "scaps") attribute(SmallCaps);
        else if (name == "ul") { attribute(Underline); state_.popup = on; }
        else if (name == "uldb") { attribute(DoubleUnderline); state_.jump = on; }
        else if (name == "strike") { attribute(Strikeout); state_.jump = on; }
        else if (name == "ulnone") {
            f.attributes &= std::uint8_t(~(Underline | DoubleUnderline));
            state_.popup = state_.jump = false;
        }
        else if (name == "v") setHidden(on);
        else if (name == "plain") { f = CharFormat{}; state_.jump = state_.popup = false; setHidden(false); }
        else if (name == "f") f.font = value;
        else if (name == "fs") f.size = std::clamp(value, 1, 255);
        else if (name == "cf") f.colour = value;
        else if (name == "par") endParagraph(true);
        else if (name == "line") addPiece(Piece::LineBreak, {});
        else if (name == "tab") addPiece(Piece::TabStop, {});
        else if (name == "pard") { para_ = ParaFormat{}; tabKind_ = 0; }
        else if (name == "ql" || name == "qj") para_.align = ParaFormat::Left;
        else if (name == "qc") para_.align = ParaFormat::Centre;
        else if (name == "qr") para_.align = ParaFormat::Right;
        else if (name == "li") para_.leftIndent = value;
        else if (name == "ri") para_.rightIndent = value;
        else if (name == "fi") para_.firstIndent = value;
        else if (name == "sb") para_.spaceBefore = value;
        else if (name == "sa") para_.spaceAfter = value;
        else if (name == "box") para_.border |= 1;
        else if (name == "brdrt") para_.border |= 2;
        else if (name == "brdrl" || name == "brdrbar") para_.border |= 4;
        else if (name == "brdrb") para_.border |= 8;
        else if (name == "brdrr") para_.border |= 0x10;
        else if (name == "tqr") tabKind_ = 1;
        else if (name == "tqc") tabKind_ = 2;
        else if (name == "tx") {
            auto& tabs = para_.tabs;
            tabs.erase(std::remove_if(tabs.begin(), tabs.end(), [&](const Tab& t) { return t.position == value; }),
                       tabs.end());
            if (tabs.size() >= maxTabs) {
                warnOnce(msg::tooManyTabs(maxTabs));
                tabKind_ = 0;
                return;
            }
            tabs.push_back({value, tabKind_});
            std::sort(tabs.begin(), tabs.end(), [](const Tab& a, const Tab& b) { return a.position < b.position; });
            tabKind_ = 0;
        }
        else warnOnce(msg::unknownControlWord(name));
    }

    void setHidden(bool on)
    {
        const bool was = state_.hidden;
        state_.hidden = on;
        if (was && !on)
            endHidden();
    }

    void addChar(char c)
    {
        if (state_.skip || state_.table)
            return;
        if (state_.hidden) {
            hidden_ += c;
            return;
        }
        flushHidden();
        Paragraph& p = current();
        if (!p.pieces.empty()) {
            Piece& last = p.pieces.back();
            if (last.kind == Piece::Text && last.format == state_.format && last.hotspot < 0 &&
                pending_.back() == linkKind()) {
                last.text += c;
                return;
            }
        }
        Piece piece{Piece::Text, std::string(1, c), state_.format, -1};
        pending_.push_back(linkKind());
        p.pieces.push_back(std::move(piece));
    }

    void addPiece(Piece::Kind kind, std::string text)
    {
        if (state_.skip || state_.table || state_.hidden)
            return;
        flushHidden();
        current().pieces.push_back({kind, std::move(text), state_.format, -1});
        pending_.push_back(0);
    }

    // 0 none, 1 jump, 2 popup: what the text would become if hidden text followed it.
    int linkKind() const { return state_.jump ? 1 : state_.popup ? 2 : 0; }

    void endHidden() { flushHidden(); }

    // The hidden text after a run of jump or popup text makes that run a hotspot; hidden text elsewhere is
    // simply not shown.
    void flushHidden()
    {
        if (hidden_.empty())
            return;
        std::string target = std::move(hidden_);
        hidden_.clear();
        if (!open_)
            return;
        Paragraph& p = current();
        std::size_t start = p.pieces.size();
        const int kind = pending_.empty() ? 0 : pending_.back();
        while (start > 0 && pending_[start - 1] == kind && kind != 0 && p.pieces[start - 1].hotspot < 0)
            --start;
        if (kind == 0 || start == p.pieces.size())
            return;
        const std::size_t trimFrom = target.find_first_not_of(' ');
        target = trimFrom == std::string::npos ? std::string() : target.substr(trimFrom);
        // "%" and "*" before the target change only how the hotspot looks.
        if (!target.empty() && (target[0] == '%' || target[0] == '*'))
            target.erase(0, 1);
        if (const std::size_t window = target.find('>'); window != std::string::npos)
            target.erase(window);
        while (!target.empty() && target.back() == ' ')
            target.pop_back();
        if (target.find('@') != std::string::npos || (!target.empty() && target[0] == '!')) {
            warnOnce(msg::linkLeftOut(target));
            return;
        }
        const int index = int(p.hotspots.size());
        p.hotspots.push_back({kind == 2, target});
        for (std::size_t i = start; i < p.pieces.size(); ++i) {
            p.pieces[i].hotspot = index;
            // The viewer draws its own colour and underline for a hotspot.
            p.pieces[i].format.attributes &= std::uint8_t(~(Underline | DoubleUnderline | Strikeout));
            pending_[i] = 0;
        }
    }

    Paragraph& current()
    {
        if (!open_) {
            result_.paragraphs.emplace_back();
            pending_.clear();
            open_ = true;
        }
        return result_.paragraphs.back();
    }

    void endParagraph(bool explicitEnd)
    {
        if (state_.skip || state_.table)
            return;
        flushHidden();
        if (!open_ && !explicitEnd)
            return;
        Paragraph& p = current();
        p.format = para_;
        open_ = false;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    State state_;
    ParaFormat para_;
    int tabKind_ = 0;
    std::string hidden_;
    std::vector<int> pending_; // the link kind of each piece of the open paragraph
    bool open_ = false;
    std::set<std::string> warned_;
    ParsedText result_;
};

} // namespace

ParsedText parseMarkup(std::string_view rtf) { return Parser(rtf).run(); }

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
