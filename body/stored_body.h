#pragma once
// A stored body against the RTF text it stands for: each line-break mark "~" is "\par" and a line end, the
// bullet token "\S3" and the number token "\S5" are their paragraph formatting. Case-sensitive, so the
// style words "\s3" and "\s5" stay.
#include "body/body.h"

#include <string>
#include <string_view>
#include <vector>

namespace kavrin::body {

// One replacement: where its text lies in the expanded text and which stored bytes it replaces.
struct Expansion {
    std::size_t expanded = 0;       // offset in the expanded text
    std::size_t expandedLength = 0;
    std::size_t stored = 0;         // offset in the stored body
    std::size_t storedLength = 0;
    ListItem list = ListItem::None; // what a list token turns into
};

// Appends the expanded body to `out`; with `replacements`, records each one (offsets from where the body
// starts in `out`).
void appendExpandedBody(std::string& out, std::string_view body, std::vector<Expansion>* replacements = nullptr);

// The stored offset of a byte of the expanded text: a byte of a replacement stands for the token's first byte.
std::size_t storedOffset(const std::vector<Expansion>& replacements, std::size_t expanded);

} // namespace kavrin::body
