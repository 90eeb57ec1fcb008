#include "body/stored_body.h"

#include <algorithm>
#include <cstring>

namespace kavrin::body {

namespace {
constexpr std::string_view bulletFormat = "\\tx360\\li360\\fi-360 {\\f1\\'B7}\\tab";
constexpr std::string_view numberFormat = "\\fi-480\\li480\\tqr\\tx360\\tx480\\sa100\\tab ";
constexpr std::string_view paragraphEnd = "\\par\r\n";
} // namespace

// The three replacements in one scan. They cannot interfere: no replacement holds or forms "~", "\S3" or
// "\S5", so this gives what replacing them one after the other gives.
void appendExpandedBody(std::string& out, std::string_view body, std::vector<Expansion>* replacements)
{
    const std::size_t base = out.size();
    // From one "~" or backslash to the next by memchr, not byte by byte: most of a body is neither.
    const auto next = [&](char c, std::size_t from) {
        const void* found = from < body.size() ? std::memchr(body.data() + from, c, body.size() - from) : nullptr;
        return found ? std::size_t(static_cast<const char*>(found) - body.data()) : std::string_view::npos;
    };
    std::size_t tilde = next('~', 0), backslash = next('\\', 0), start = 0;
    while (tilde != backslash) { // both npos at the end
        const std::size_t i = std::min(tilde, backslash);
        std::string_view with;
        std::size_t length = 1;
        ListItem list = ListItem::None;
        if (i == tilde) {
            with = paragraphEnd;
            tilde = next('~', i + 1);
        } else if (i + 2 < body.size() && body[i + 1] == 'S' && (body[i + 2] == '3' || body[i + 2] == '5')) {
            list = body[i + 2] == '3' ? ListItem::Bullet : ListItem::Number;
            with = list == ListItem::Bullet ? bulletFormat : numberFormat;
            length = 3;
            backslash = next('\\', i + 3);
        } else {
            backslash = next('\\', i + 1);
            continue;
        }
        out.append(body, start, i - start);
        if (replacements)
            replacements->push_back({out.size() - base, with.size(), i, length, list});
        out += with;
        start = i + length;
    }
    out.append(body, start);
}

std::size_t storedOffset(const std::vector<Expansion>& replacements, std::size_t expanded)
{
    const auto after = std::upper_bound(replacements.begin(), replacements.end(), expanded,
                                        [](std::size_t at, const Expansion& e) { return at < e.expanded; });
    if (after == replacements.begin())
        return expanded;
    const Expansion& e = *(after - 1);
    if (expanded < e.expanded + e.expandedLength)
        return e.stored;
    return e.stored + e.storedLength + (expanded - e.expanded - e.expandedLength);
}

} // namespace kavrin::body
