#pragma once
// The snippet library: named snippets of body text, one entry line each ("name=text", line ends stored as
// the line-break mark "~"), kept in the library file one entry per line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

inline constexpr const char* libraryFileName = "KavrinLib.txt";
// The longest entry line Add makes, name and "=" included; longer lines read from the file are kept whole.
inline constexpr std::size_t maxEntryLength = 4095;
inline constexpr std::size_t maxEntryNameLength = 255;

// Everything before the first "="; a line without one has an empty name.
std::string_view entryName(std::string_view line);
// Everything after the first "=".
std::string_view entryText(std::string_view line);

// The text of the first entry, from the top, that has an "=" and whose name equals `name` without regard
// to letter case; empty when there is none.
std::string_view findSnippet(const std::vector<std::string>& entries, std::string_view name);
// Windows-1252 texts equal but for the case of their letters.
bool equalIgnoringCase(std::string_view a, std::string_view b);

// The text that choosing an entry puts into the editor: every "~" as CR LF.
std::string snippetToInsert(std::string_view text);
// The entry line Add makes from the typed name and the editor's selection: every CR LF as "~".
std::string makeEntry(std::string_view name, std::string_view selected);
// Whether the library file can keep the entry as one line that reads back the same.
bool fitsLibraryFile(std::string_view entry);

std::vector<std::string> readLibrary(std::string_view bytes);
std::string writeLibrary(const std::vector<std::string>& entries);

} // namespace kavrin
