#include "topics/topic_find.h"

#include "body/body.h"
#include "body/stored_body.h"
#include "topics/topic.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kavrin {

namespace {

// Windows-1252 upper case to lower case, every other byte as it is.
constexpr std::array<unsigned char, 256> makeFold()
{
    std::array<unsigned char, 256> fold{};
    for (int c = 0; c < 256; ++c)
        fold[std::size_t(c)] = static_cast<unsigned char>(c);
    for (int c = 'A'; c <= 'Z'; ++c)
        fold[std::size_t(c)] = static_cast<unsigned char>(c + 32);
    for (int c = 0xC0; c <= 0xDE; ++c)
        if (c != 0xD7)
            fold[std::size_t(c)] = static_cast<unsigned char>(c + 32);
    fold[0x8A] = 0x9A; // S caron
    fold[0x8C] = 0x9C; // OE
    fold[0x8E] = 0x9E; // Z caron
    fold[0x9F] = 0xFF; // Y diaeresis
    return fold;
}
constexpr std::array<unsigned char, 256> fold = makeFold();

unsigned char folded(char c) { return fold[static_cast<unsigned char>(c)]; }

// Letters, digits and the underscore of the code page: what a whole word may not touch.
bool wordByte(char ch)
{
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')
        return true;
    if (c >= 0xC0)
        return c != 0xD7 && c != 0xF7;
    return c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F || c == 0xAA ||
           c == 0xB5 || c == 0xBA;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// A control word from `at` (its backslash): its name and the first byte after it, its number and the one
// blank that ends it included.
std::size_t controlWordEnd(std::string_view text, std::size_t at, std::string_view* name)
{
    std::size_t end = at + 1;
    while (end < text.size() && isLetter(text[end]))
        ++end;
    *name = text.substr(at + 1, end - at - 1);
    if (end < text.size() && text[end] == '-')
        ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end < text.size() && text[end] == ' ')
        ++end;
    return end;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The destinations whose text no reader sees, besides any group that starts with "\*".
bool unseenDestination(std::string_view name)
{
    static constexpr std::string_view names[] = {"fonttbl", "colortbl", "stylesheet", "info", "header", "footer",
                                                 "fldinst", "footnote", "pict", "v"};
    return std::find(std::begin(names), std::end(names), name) != std::end(names);
}

// RTF text (a body expanded as the RTF topic file holds it) with its markup taken out the quick way: groups,
// control words and hidden text gone, escapes resolved. It may keep more than the reader sees (it knows fewer words than the body model) but never splits
// what the reader sees as one stretch, so a body whose loose text lacks the words cannot show them.
void looseText(std::string_view body, std::string& out)
{
    out.clear();
    // Whether the text is hidden or in a destination, group by group.
    struct State {
        bool hidden = false, skip = false;
    } state;
    std::vector<State> groups;
    for (std::size_t i = 0; i < body.size();) {
        const char c = body[i];
        if (c == '{') {
            groups.push_back(state);
            ++i;
            if (body.substr(i, 2) == "\\*")
                state.skip = true;
            continue;
        }
        if (c == '}') {
            if (!groups.empty()) {
                state = groups.back();
                groups.pop_back();
            }
            ++i;
            continue;
        }
        const bool shown = !state.hidden && !state.skip;
        if (c == '\r' || c == '\n') { // a line end of the RTF itself is no text
            ++i;
            continue;
        }
        if (c != '\\') {
            if (shown)
                out += c;
            ++i;
            continue;
        }
        if (i + 1 >= body.size())
            break;
        const char n = body[i + 1];
        if (isLetter(n)) {
            std::string_view name;
            const std::size_t end = controlWordEnd(body, i, &name);
            if (name == "v")
                state.hidden = body.substr(i + 2, 1) != "0";
            else if (name == "plain")
                state.hidden = false;
            else if (unseenDestination(name))
                state.skip = true;
            i = end;
            continue;
        }
        if (n == '\'' && i + 3 < body.size() && hexDigit(body[i + 2]) >= 0 && hexDigit(body[i + 3]) >= 0) {
            if (shown)
                out += char(hexDigit(body[i + 2]) * 16 + hexDigit(body[i + 3]));
            i += 4;
            continue;
        }
        if (shown) {
            if (n == '\\' || n == '{' || n == '}')
                out += n;
            else if (n == '~')
                out += ' ';
            else if (n == '\r' || n == '\n')
                out += '\n';
            else if (n == '_')
                out += '-';
        }
        i += 2;
    }
}

// Where hidden text begun by "\v" at `from` ends: the "}" that closes its group, or the "\v0" or "\plain" that
// turns it off in that group; the end of the text when neither comes. npos when a group inside turns it off,
// which only the body model follows.
std::size_t pastHidden(std::string_view body, std::size_t from)
{
    int level = 0;
    for (std::size_t i = from; i < body.size();) {
        const char c = body[i];
        if (c == '{') {
            ++level;
        } else if (c == '}') {
            if (level == 0)
                return i;
            --level;
        } else if (c == '\\' && i + 1 < body.size()) {
            if (!isLetter(body[i + 1])) {
                i += 2;
                continue;
            }
            std::string_view name;
            const std::size_t end = controlWordEnd(body, i, &name);
            if (name == "plain" || (name == "v" && body.substr(i + 2, 1) == "0"))
                return level == 0 ? end : std::string_view::npos;
            i = end;
            continue;
        }
        ++i;
    }
    return body.size();
}

// Walks the stored bytes of one run of visible text from where it starts, giving each of its characters the
// bytes it comes from. A character the walk cannot place, and every one after it in the run, gets none.
void placeRun(std::string_view body, std::size_t from, std::string_view run, std::vector<VisibleBody::Span>& spans)
{
    std::size_t pos = from;
    bool lost = false;
    bool hidden = false;
    std::vector<bool> groups; // the hidden state each open group began with
    for (const char ch : run) {
        VisibleBody::Span span;
        while (!lost) {
            if (pos >= body.size()) {
                lost = true;
                break;
            }
            const char b = body[pos];
            if (b == '{') {
                groups.push_back(hidden);
                ++pos;
                continue;
            }
            if (b == '}') {
                if (!groups.empty()) {
                    hidden = groups.back();
                    groups.pop_back();
                }
                ++pos;
                continue;
            }
            if (b == '\r' || b == '\n') {
                ++pos;
                continue;
            }
            if (b != '\\') {
                if (hidden) {
                    ++pos;
                    continue;
                }
                if (b == ch && b != '~')
                    span = {pos, 1}, ++pos;
                else
                    lost = true;
                break;
            }
            const char n = pos + 1 < body.size() ? body[pos + 1] : '\0';
            if (isLetter(n)) {
                std::string_view name;
                const std::size_t end = controlWordEnd(body, pos, &name);
                if (name == "v")
                    hidden = body.substr(pos + 2, 1) != "0";
                else if (name == "plain")
                    hidden = false;
                pos = end;
                continue;
            }
            if (n == '\'' && pos + 3 < body.size() && hexDigit(body[pos + 2]) >= 0 && hexDigit(body[pos + 3]) >= 0) {
                const char value = char(hexDigit(body[pos + 2]) * 16 + hexDigit(body[pos + 3]));
                if (hidden) {
                    pos += 4;
                    continue;
                }
                if (value == ch)
                    span = {pos, 4}, pos += 4;
                else
                    lost = true;
                break;
            }
            if (n == '~') { // a backslash before a line-break mark: the body model reads it as text of its own
                lost = true;
                break;
            }
            const char shown = n == '\\' || n == '{' || n == '}' ? n : n == '_' ? '-' : '\0';
            if (shown && !hidden) {
                if (shown == ch)
                    span = {pos, 2}, pos += 2;
                else
                    lost = true;
                break;
            }
            pos += 2;
        }
        spans.push_back(lost ? VisibleBody::Span{} : span);
    }
}

// "\", "{" and "}" as RTF escapes, so a replacement in a body's visible text stays text.
std::string escapedForBody(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\' || c == '{' || c == '}')
            out += '\\';
        out += c;
    }
    return out;
}

} // namespace

const char* findFieldName(FindField field)
{
    switch (field) {
    case FindField::Title: return titleName;
    case FindField::Id: return fieldName(IdField);
    case FindField::Keywords: return fieldName(KeywordsField);
    case FindField::Body: return fieldName(BodyField);
    }
    return titleName;
}

const Node& findFieldNode(const Node& topic, FindField field)
{
    switch (field) {
    case FindField::Title: return topic;
    case FindField::Id: return topic.child(IdField);
    case FindField::Keywords: return topic.child(KeywordsField);
    case FindField::Body: return topic.child(BodyField);
    }
    return topic;
}

Node& findFieldNode(Node& topic, FindField field)
{
    return const_cast<Node&>(findFieldNode(static_cast<const Node&>(topic), field));
}

VisibleBody visibleBody(std::string_view storedBody)
{
    VisibleBody out;
    const body::Body read = body::readBody(storedBody);
    const auto separate = [&out] {
        out.text += '\n';
        out.spans.push_back({});
    };
    for (const body::Paragraph& paragraph : read.paragraphs) {
        for (const body::Run& run : paragraph.runs) {
            if (run.kind != body::Run::Text) {
                separate();
                continue;
            }
            out.text += run.text;
            placeRun(storedBody, run.at.column, run.text, out.spans);
        }
        separate();
    }
    return out;
}

TopicFinder::TopicFinder(FindQuery query) : query_(std::move(query))
{
    needle_ = query_.text;
    if (!query_.matchCase)
        for (char& c : needle_)
            c = char(folded(c));
    const auto otherCase = [this](char c) {
        if (query_.matchCase)
            return c;
        for (int o = 0; o < 256; ++o)
            if (fold[std::size_t(o)] == static_cast<unsigned char>(c) && char(o) != c)
                return char(o);
        return c;
    };
    if (!needle_.empty())
        other_ = otherCase(needle_[0]);
    for (const char c : needle_)
        if (wordByte(c) && c != '_' &&
            std::none_of(letters_.begin(), letters_.end(), [c](const auto& l) { return l.first == c; }))
            letters_.emplace_back(c, otherCase(c));
}

std::size_t TopicFinder::nextBytes(std::string_view text, std::size_t from) const
{
    const std::size_t n = needle_.size();
    if (n == 0 || text.size() < n)
        return std::string_view::npos;
    if (query_.matchCase)
        return text.find(needle_, from);
    // Both cases of the first byte are looked for with memchr; each position found is kept until passed, so
    // a byte that is rare in one case and common in the other costs one pass.
    const char lower = needle_[0];
    const char upper = other_;
    const char* const begin = text.data();
    const char* const last = begin + (text.size() - n + 1); // one past the last place a match may start
    const auto seek = [&](const char* p, char c) -> const char* {
        if (p >= last)
            return last;
        const void* found = std::memchr(p, c, std::size_t(last - p));
        return found ? static_cast<const char*>(found) : last;
    };
    const char* p = begin + from;
    const char* nextLower = seek(p, lower);
    const char* nextUpper = upper == lower ? last : seek(p, upper);
    while (true) {
        p = std::min(nextLower, nextUpper);
        if (p >= last)
            return std::string_view::npos;
        std::size_t k = 1;
        while (k < n && folded(p[k]) == static_cast<unsigned char>(needle_[k]))
            ++k;
        if (k == n)
            return std::size_t(p - begin);
        if (p == nextLower)
            nextLower = seek(p + 1, lower);
        if (p == nextUpper)
            nextUpper = seek(p + 1, upper);
    }
}

bool TopicFinder::maySplitOrMatch(std::string_view body) const
{
    const std::size_t n = needle_.size();
    const char* const begin = body.data();
    const char* const end = begin + body.size();
    const auto seek = [&](const char* p, char c) -> const char* {
        const void* found = p < end ? std::memchr(p, c, std::size_t(end - p)) : nullptr;
        return found ? static_cast<const char*>(found) : end;
    };
    const char* nextHead = seek(begin, needle_[0]);
    const char* nextOther = other_ == needle_[0] ? end : seek(begin, other_);
    while (true) {
        const char* p = std::min(nextHead, nextOther);
        if (p >= end)
            return false;
        // Braces and plain control words between its bytes do not split what the reader sees.
        std::size_t k = 1;
        const char* q = p + 1;
        int opened = 0; // groups opened since p and still open
        while (k < n && q < end) {
            if (*q == '{' || *q == '}') {
                opened = *q == '{' ? opened + 1 : std::max(opened - 1, 0);
                ++q;
                continue;
            }
            if (*q == '\\') {
                if (q + 1 == end || !isLetter(q[1]))
                    return true; // an escape or a symbol: the body model decides
                std::string_view name;
                const auto at = std::size_t(q - begin);
                const std::size_t after = controlWordEnd(body, at, &name);
                q = begin + after;
                if (name == "v" && body.substr(at + 2, 1) != "0") { // hidden text, which the reader never sees
                    const std::size_t past = pastHidden(body, after);
                    // A "}" that may close no group at all (a stray one leaves the text hidden) is left to the
                    // body model, as is hidden text that a group inside turns off.
                    if (past == std::string_view::npos || (opened == 0 && past < body.size() && body[past] == '}'))
                        return true;
                    q = begin + past;
                    continue;
                }
                if (unseenDestination(name) || name == "S")
                    return true; // text the body model knows better: a destination, a list token
                continue;
            }
            if (query_.matchCase ? *q != needle_[k] : folded(*q) != static_cast<unsigned char>(needle_[k]))
                break;
            ++k;
            ++q;
        }
        if (k == n)
            return true;
        if (p == nextHead)
            nextHead = seek(p + 1, needle_[0]);
        if (p == nextOther)
            nextOther = seek(p + 1, other_);
    }
}

std::size_t TopicFinder::next(std::string_view text, std::size_t from) const
{
    for (std::size_t at = nextBytes(text, from); at != std::string_view::npos; at = nextBytes(text, at + 1)) {
        if (!query_.wholeWord)
            return at;
        const std::size_t end = at + needle_.size();
        if ((at == 0 || !wordByte(text[at - 1]) || !wordByte(text[at])) &&
            (end == text.size() || !wordByte(text[end]) || !wordByte(text[end - 1])))
            return at;
    }
    return std::string_view::npos;
}

bool TopicFinder::fieldMatches(std::string_view text, FindField field, bool first, std::vector<FindMatch>& out) const
{
    for (std::size_t at = next(text, 0); at != std::string_view::npos; at = next(text, at + needle_.size())) {
        out.push_back({field, at, needle_.size()});
        if (first)
            return true;
    }
    return false;
}

bool TopicFinder::bodyMatches(std::string_view body, bool first, std::vector<FindMatch>& out) const
{
    if (query_.rawBody)
        return fieldMatches(body, FindField::Body, first, out);
    // Most bodies are passed over on a letter of the needle they lack, or on the places that start it; the
    // body model reads only those that may match.
    // Escapes, and a backslash before a line-break mark, make characters the bytes do not hold; so does a list
    // token (its bullet), and markup makes the blank, hyphen and tab the needle's first byte must not be.
    const char head = needle_[0];
    const bool plainHead = head != ' ' && head != '-' && head != '\\' && head != '{' && head != '}' && head != '~' &&
                           head != '\t' && head != '\xb7';
    if (plainHead && body.find("\\'") == std::string_view::npos && body.find("\\~") == std::string_view::npos) {
        for (const auto& [c, other] : letters_)
            if (!std::memchr(body.data(), c, body.size()) &&
                (other == c || !std::memchr(body.data(), other, body.size())))
                return false;
        if (!maySplitOrMatch(body))
            return false;
    } else {
        expanded_.clear();
        body::appendExpandedBody(expanded_, body);
        looseText(expanded_, loose_);
        if (nextBytes(loose_, 0) == std::string_view::npos)
            return false;
    }
    const VisibleBody shown = visibleBody(body);
    for (std::size_t at = next(shown.text, 0); at != std::string_view::npos;
         at = next(shown.text, at + needle_.size())) {
        // A character whose bytes could not be told still counts: the match covers the ones placed.
        std::size_t start = std::string_view::npos;
        std::size_t end = 0;
        bool placed = true;
        for (std::size_t k = at; k < at + needle_.size(); ++k)
            if (const auto& s = shown.spans[k]; s.length) {
                start = std::min(start, s.start);
                end = std::max(end, s.start + s.length);
            } else {
                placed = false;
            }
        if (start == std::string_view::npos)
            start = end = 0;
        out.push_back({FindField::Body, start, end - start, placed});
        if (first)
            return true;
    }
    return false;
}

std::vector<FindMatch> TopicFinder::matches(const Node& topic, bool first) const
{
    std::vector<FindMatch> out;
    if (needle_.empty() || topic.childCount() != topicFieldCount)
        return out;
    for (const FindField field : {FindField::Title, FindField::Id, FindField::Keywords, FindField::Body}) {
        if (!searches(field))
            continue;
        const std::string_view text = findFieldNode(topic, field).text;
        const bool found = field == FindField::Body ? bodyMatches(text, first, out)
                                                    : fieldMatches(text, field, first, out);
        if (found && first)
            break;
    }
    return out;
}

std::optional<std::string> replaceMatches(std::string_view text, FindField field,
                                          const std::vector<FindMatch>& matches, std::string_view replacement,
                                          bool rawBody)
{
    std::string out;
    std::size_t done = 0;
    if (field != FindField::Body || rawBody) {
        for (const FindMatch& m : matches) {
            if (m.start < done || m.start + m.length > text.size())
                return std::nullopt;
            out.append(text, done, m.start - done);
            out += replacement;
            done = m.start + m.length;
        }
        out.append(text, done);
        return out;
    }
    // The visible characters inside each match: the first takes the replacement, the others go.
    const VisibleBody shown = visibleBody(text);
    const std::string escaped = escapedForBody(replacement);
    std::vector<std::pair<std::size_t, std::size_t>> cuts; // stored start and end of each character that goes
    std::vector<bool> firsts;
    std::size_t m = 0;
    bool first = true; // no character of match m placed yet
    for (const FindMatch& match : matches)
        if (!match.placed)
            return std::nullopt;
    for (const VisibleBody::Span& s : shown.spans) {
        if (!s.length)
            continue;
        while (m < matches.size() && s.start >= matches[m].start + matches[m].length) {
            if (first)
                return std::nullopt;
            ++m;
            first = true;
        }
        if (m == matches.size())
            break;
        if (s.start >= matches[m].start && s.start + s.length <= matches[m].start + matches[m].length) {
            cuts.emplace_back(s.start, s.start + s.length);
            firsts.push_back(first);
            first = false;
        }
    }
    if (m < matches.size() && (first || m + 1 < matches.size()))
        return std::nullopt;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        if (cuts[i].first < done)
            return std::nullopt;
        out.append(text, done, cuts[i].first - done);
        if (firsts[i])
            out += escaped;
        done = cuts[i].second;
    }
    out.append(text, done);
    return out;
}

} // namespace kavrin
