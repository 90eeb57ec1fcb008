/*
 * Converts library bytes into entry lines and back, and an entry between its stored form, with "~"
 * for a line end, and editor text. The functions keep no state. The views returned by entryName,
 * entryText and findSnippet point into the line they were given, so they last only as long as that
 * line stays unchanged.
 */
#include "markup/snippet_entries.h"

#include "platform/text_lines.h"

#include <algorithm>

namespace kavrin {

namespace {
// Windows-1252 letters folded to capitals, as the author's locale compares them.
unsigned char upper(char c)
{
    const auto b = static_cast<unsigned char>(c);
    if (b >= 'a' && b <= 'z')
        return static_cast<unsigned char>(b - 0x20);
    if (b >= 0xE0 && b <= 0xFE && b != 0xF7) // à..þ but the division sign
        return static_cast<unsigned char>(b - 0x20);
    // These four letters lie outside the 0x20 spacing used above, so their capitals are listed one
    // by one.
    switch (b) {
    case 0x9A: return 0x8A; // š
    case 0x9C: return 0x8C; // œ
    case 0x9E: return 0x8E; // ž
    case 0xFF: return 0x9F; // ÿ
    default: return b;
    }
}
} // namespace

std::string_view entryName(std::string_view line)
{
    const auto equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view() : line.substr(0, equals);
}

std::string_view entryText(std::string_view line)
{
    const auto equals = line.find('=');
    return equals == std::string_view::npos ? std::string_view() : line.substr(equals + 1);
}

bool equalIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return upper(x) == upper(y); });
}

std::string_view findSnippet(const std::vector<std::string>& entries, std::string_view name)
{
    // The test for "=" keeps a line without one, whose name reads as empty, from matching an empty
    // `name`.
    for (const std::string& line : entries)
        if (line.find('=') != std::string::npos && equalIgnoringCase(entryName(line), name))
            return entryText(line);
    return {};
}

std::string snippetToInsert(std::string_view text) { return replaceAll(text, "~", "\r\n"); }

std::string makeEntry(std::string_view name, std::string_view selected)
{
    std::string entry(name);
    entry += '=';
    entry += replaceAll(selected, "\r\n", "~");
    return entry;
}

bool fitsLibraryFile(std::string_view entry)
{
    // The explicit length 3 keeps the NUL in the searched set; a plain literal would end before
    // it.
    return entry.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

std::vector<std::string> readLibrary(std::string_view bytes) { return splitLines(bytes); }

std::string writeLibrary(const std::vector<std::string>& entries) { return joinLines(entries); }

} // namespace kavrin
