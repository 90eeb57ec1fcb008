#include "platform/ini_text.h"

#include <vector>

namespace kavrin {

bool isIniBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\x1A'; }

namespace {

struct Line {
    std::size_t start;   // first byte of the line
    std::size_t end;     // one past its last byte, before the line end
    std::size_t next;    // first byte after the line end
};

constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

// A UTF-8 byte order mark at the very start belongs to no line; only one is skipped, as Windows does.
std::vector<Line> linesOf(std::string_view text)
{
    std::vector<Line> lines;
    std::size_t start = text.substr(0, byteOrderMark.size()) == byteOrderMark ? byteOrderMark.size() : 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.push_back({start, text.size(), text.size()});
            break;
        }
        std::size_t next = end + 1;
        if (text[end] == '\r' && next < text.size() && text[next] == '\n')
            ++next;
        lines.push_back({start, end, next});
        start = next;
    }
    return lines;
}


std::string_view trim(std::string_view text)
{
    while (!text.empty() && isIniBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isIniBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

// The name of a section line "[name]", or nothing for any other line. As in Windows, the name ends at the last
// "]" of the line, so "[a]b]" names "a]b", and whatever follows that "]" is passed over.
std::optional<std::string_view> sectionName(std::string_view line)
{
    line = trim(line);
    if (line.empty() || line.front() != '[')
        return std::nullopt;
    const auto close = line.rfind(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trim(line.substr(1, close - 1));
}

// The key of a line "key=value"; comment lines and lines without "=" hold none.
std::optional<std::string_view> keyName(std::string_view line)
{
    const std::string_view trimmed = trim(line);
    if (trimmed.empty() || trimmed.front() == ';')
        return std::nullopt;
    const auto equals = line.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return trim(line.substr(0, equals));
}

struct Found {
    std::optional<std::size_t> keyLine;     // the key's line
    std::optional<std::size_t> sectionLast; // the last line that is not blank in the key's section
};

// The first line that holds the key in the first section of that name. A later section of the same name counts
// for nothing, in reading and in writing, as in Windows.
Found find(std::string_view text, const std::vector<Line>& lines, std::string_view section, std::string_view key)
{
    Found found;
    bool inSection = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = text.substr(lines[i].start, lines[i].end - lines[i].start);
        if (const auto name = sectionName(line)) {
            if (inSection)
                return found;
            inSection = sameName(*name, section);
            if (inSection)
                found.sectionLast = i;
            continue;
        }
        if (!inSection)
            continue;
        if (const auto name = keyName(line); name && sameName(*name, key)) {
            found.keyLine = i;
            return found;
        }
        if (!trim(line).empty())
            found.sectionLast = i;
    }
    return found;
}

std::string_view lineEndOf(std::string_view text, const std::vector<Line>& lines)
{
    for (const Line& line : lines)
        if (line.next > line.end)
            return text.substr(line.end, line.next - line.end);
    return "\r\n";
}

} // namespace

std::string iniReadString(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view defaultValue)
{
    const std::vector<Line> lines = linesOf(text);
    const Found found = find(text, lines, section, key);
    if (!found.keyLine)
        return std::string(defaultValue);
    const Line& line = lines[*found.keyLine];
    const std::string_view whole = text.substr(line.start, line.end - line.start);
    std::string_view value = trim(whole.substr(whole.find('=') + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return std::string(value);
}

std::optional<std::string> iniWriteString(std::string_view text, std::string_view section, std::string_view key,
                                          std::string_view value)
{
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
        return std::nullopt;
    const std::vector<Line> lines = linesOf(text);
    const Found found = find(text, lines, section, key);
    const std::string keyLine = std::string(key) + "=" + std::string(value);
    const std::string_view lineEnd = lineEndOf(text, lines);
    std::string result;
    if (found.keyLine) {
        const Line& line = lines[*found.keyLine];
        result.append(text.substr(0, line.start)).append(keyLine).append(text.substr(line.end));
        return result;
    }
    if (found.sectionLast) {
        const Line& line = lines[*found.sectionLast];
        result.append(text.substr(0, line.next));
        if (line.next == line.end) // the text's last line has no line end
            result.append(lineEnd);
        result.append(keyLine).append(lineEnd).append(text.substr(line.next));
        return result;
    }
    result.append(text);
    if (!lines.empty() && lines.back().next == lines.back().end)
        result.append(lineEnd);
    result.append("[").append(section).append("]").append(lineEnd).append(keyLine).append(lineEnd);
    return result;
}

} // namespace kavrin
