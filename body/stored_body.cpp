#include "body/stored_body.h"

#include <algorithm>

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
    std::size_t start = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        std::string_view with;
        std::size_t length = 1;
        ListItem list = ListItem::None;
        if (body[i] == '~') {
            with = paragraphEnd;
        } else if (body[i] == '\\' && i + 2 < body.size() && body[i + 1] == 'S' &&
                   (body[i + 2] == '3' || body[i + 2] == '5')) {
            list = body[i + 2] == '3' ? ListItem::Bullet : ListItem::Number;
            with = list == ListItem::Bullet ? bulletFormat : numberFormat;
            length = 3;
        } else {
            continue;
        }
        out.append(body, start, i - start);
        if (replacements)
            replacements->push_back({out.size() - base, with.size(), i, length, list});
        out += with;
        i += length - 1;
        start = i + 1;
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
