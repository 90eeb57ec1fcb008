#include "hlp/map_file.h"

#include "platform/messages.h"

#include <cctype>
#include <charconv>

namespace kavrin::hlp {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view word(std::string_view& rest)
{
    while (!rest.empty() && isSpace(rest.front()))
        rest.remove_prefix(1);
    std::size_t n = 0;
    while (n < rest.size() && !isSpace(rest[n]))
        ++n;
    const std::string_view out = rest.substr(0, n);
    rest.remove_prefix(n);
    return out;
}

bool isComment(std::string_view text)
{
    return text.empty() || text.starts_with("//") || text.starts_with("/*") || text.starts_with(";");
}

std::optional<std::uint32_t> number(std::string_view text)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

MapRead readMapFile(std::string_view text)
{
    MapRead out;
    std::size_t line = 0;
    while (!text.empty() || line == 0) {
        ++line;
        const std::size_t eol = text.find('\n');
        std::string_view rest = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        std::string_view first = word(rest);
        if (isComment(first))
            continue;
        if (first.front() == '#') {
            if (first != "#define")
                continue;
            first = word(rest);
            std::string_view after = rest;
            if (isComment(word(after)))
                continue; // a name without a value, such as a header's guard
        }
        const std::optional<std::uint32_t> value = number(word(rest));
        while (!rest.empty() && isSpace(rest.front()))
            rest.remove_prefix(1);
        if (first.empty() || !value || !isComment(rest)) {
            out.notes.push_back({false, line, msg::mapLineForm});
            continue;
        }
        out.entries.push_back({std::string(first), *value, line});
    }
    return out;
}

} // namespace kavrin::hlp
