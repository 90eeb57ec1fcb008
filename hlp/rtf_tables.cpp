#include "hlp/rtf_tables.h"

#include "markup/markup_lists.h"

#include <cctype>
#include <cstdlib>

namespace kavrin::hlp {

namespace {

struct Word {
    std::string name;
    bool hasValue = false;
    int value = 0;
};

// A control word at `at` (just after its backslash); moves `at` past it and its delimiting blank.
Word readWord(std::string_view text, std::size_t& at)
{
    Word word;
    while (at < text.size() && std::isalpha(static_cast<unsigned char>(text[at])))
        word.name += text[at++];
    const std::size_t digits = at;
    if (at < text.size() && text[at] == '-')
        ++at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        ++at;
    if (at > digits && !(at == digits + 1 && text[digits] == '-')) {
        word.hasValue = true;
        word.value = int(std::strtol(std::string(text.substr(digits, at - digits)).c_str(), nullptr, 10));
    } else {
        at = digits;
    }
    if (at < text.size() && text[at] == ' ')
        ++at;
    return word;
}

// The end of the group that opens at `open`.
std::size_t groupEnd(std::string_view text, std::size_t open)
{
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '{') {
            ++depth;
        } else if (text[i] == '}' && --depth == 0) {
            return i;
        }
    }
    return text.size();
}

// Where the destination group of that word opens, or npos.
std::size_t findTable(std::string_view text, std::string_view word)
{
    const std::string pattern = "{\\" + std::string(word);
    std::size_t at = 0;
    while ((at = text.find(pattern, at)) != std::string_view::npos) {
        const std::size_t after = at + pattern.size();
        if (after >= text.size() || !std::isalpha(static_cast<unsigned char>(text[after])))
            return at;
        at = after;
    }
    return std::string_view::npos;
}

int familyOf(const std::string& name)
{
    if (name == "fmodern")
        return 1;
    if (name == "froman")
        return 2;
    if (name == "fswiss")
        return 3;
    if (name == "fscript")
        return 4;
    if (name == "fdecor")
        return 5;
    return 0;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start])))
        ++start;
    return text.substr(start);
}

void readFonts(std::string_view table, RtfTables& tables)
{
    FontEntry entry;
    bool inEntry = false;
    std::string face;
    for (std::size_t i = 0; i < table.size();) {
        const char c = table[i];
        if (c == '\\') {
            ++i;
            if (i < table.size() && std::isalpha(static_cast<unsigned char>(table[i]))) {
                const Word word = readWord(table, i);
                if (word.name == "f" && word.hasValue) {
                    entry = FontEntry{word.value, "", 0};
                    face.clear();
                    inEntry = true;
                } else if (familyOf(word.name) != 0) {
                    entry.family = familyOf(word.name);
                }
            } else {
                ++i; // a control symbol is no part of a face name
            }
        } else if (c == ';') {
            if (inEntry) {
                entry.face = trimmed(face);
                tables.fonts.push_back(entry);
            }
            inEntry = false;
            ++i;
        } else {
            if (inEntry && c != '{' && c != '}' && c != '\r' && c != '\n')
                face += c;
            ++i;
        }
    }
}

void readColours(std::string_view table, RtfTables& tables)
{
    Rgb colour;
    for (std::size_t i = 0; i < table.size();) {
        const char c = table[i];
        if (c == '\\') {
            ++i;
            const Word word = readWord(table, i);
            if (word.name == "red")
                colour.red = word.value;
            else if (word.name == "green")
                colour.green = word.value;
            else if (word.name == "blue")
                colour.blue = word.value;
        } else {
            if (c == ';') {
                tables.colours.push_back(colour);
                colour = Rgb{};
            }
            ++i;
        }
    }
}

} // namespace

const FontEntry* RtfTables::font(int number) const
{
    for (const FontEntry& entry : fonts)
        if (entry.number == number)
            return &entry;
    return nullptr;
}

Rgb RtfTables::colour(int index) const
{
    if (index < 0 || std::size_t(index) >= colours.size())
        return {};
    return colours[std::size_t(index)];
}

RtfTables readRtfTables(std::string_view header)
{
    RtfTables tables;
    if (const std::size_t at = header.find("\\deff"); at != std::string_view::npos) {
        std::size_t i = at + 1;
        const Word word = readWord(header, i);
        if (word.name == "deff" && word.hasValue)
            tables.defaultFont = word.value;
    }
    if (const std::size_t at = findTable(header, "fonttbl"); at != std::string_view::npos)
        readFonts(header.substr(at + 9, groupEnd(header, at) - at - 9), tables);
    if (const std::size_t at = findTable(header, "colortbl"); at != std::string_view::npos)
        readColours(header.substr(at + 10, groupEnd(header, at) - at - 10), tables);
    if (tables.fonts.empty())
        for (std::size_t i = 0; i < fontFaces.size(); ++i)
            tables.fonts.push_back({int(i), std::string(fontFaces[i]), 0});
    if (tables.colours.empty())
        for (const NamedColour& c : colours)
            tables.colours.push_back({c.red, c.green, c.blue});
    return tables;
}

} // namespace kavrin::hlp
