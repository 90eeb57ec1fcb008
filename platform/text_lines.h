#pragma once
// 8-bit text files as lists of lines.
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

// Calls `line(std::string_view)` for every line of the text, in order, without copying: splits at CR LF, a lone
// CR or a lone LF; a last line without a line end counts, a line end at the very end adds no line; a NUL byte
// ends the text. One pass over the bytes, whatever their line ends.
template <typename LineFn>
void forEachLineWithoutNul(std::string_view text, LineFn&& line);

template <typename LineFn>
void forEachLine(std::string_view text, LineFn&& line)
{
    if (text.empty())
        return; // no lines; and memchr must not be handed the null pointer of an empty view
    if (const void* nul = std::memchr(text.data(), '\0', text.size()))
        text = text.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
    forEachLineWithoutNul(text, line);
}

// The same for a text known to hold no NUL byte, which spares the search for one.
template <typename LineFn>
void forEachLineWithoutNul(std::string_view text, LineFn&& line)
{
    if (text.empty())
        return;
    const char* p = text.data();
    const char* end = p + text.size();
    // The next CR and the next LF, each searched for again only once it has been passed.
    auto next = [end](const char* from, char c) {
        if (from == end)
            return end;
        const void* found = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    const char* cr = next(p, '\r');
    const char* lf = next(p, '\n');
    while (p < end) {
        if (cr < p)
            cr = next(p, '\r');
        if (lf < p)
            lf = next(p, '\n');
        const char* stop = cr < lf ? cr : lf;
        line(std::string_view(p, static_cast<std::size_t>(stop - p)));
        if (stop == end)
            break;
        p = stop + 1;
        if (stop == cr && p == lf)
            ++p;
    }
}

std::vector<std::string> splitLines(std::string_view text);

// Every line followed by CR LF, the last one included; no lines give no bytes.
std::string joinLines(const std::vector<std::string>& lines);

// Replaces every occurrence of `from` (not empty) left to right; replaced text is not scanned again.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// A file read whole into a memo: every lone CR and every lone LF becomes CR LF; CR LF pairs and all other
// bytes stay as they are.
std::string memoText(std::string_view bytes);

} // namespace kavrin
