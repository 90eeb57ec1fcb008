#pragma once
// 8-bit text files as lists of lines.
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

// Splits at CR LF, a lone CR or a lone LF; a last line without a line end counts, a line end at the very
// end adds no line; a NUL byte ends the text.
std::vector<std::string> splitLines(std::string_view text);

// Every line followed by CR LF, the last one included; no lines give no bytes.
std::string joinLines(const std::vector<std::string>& lines);

// Replaces every occurrence of `from` (not empty) left to right; replaced text is not scanned again.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to);

// A file read whole into a memo: every lone CR and every lone LF becomes CR LF; CR LF pairs and all other
// bytes stay as they are.
std::string memoText(std::string_view bytes);

} // namespace kavrin
