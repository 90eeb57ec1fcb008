#pragma once
// The text of a Windows INI file, read and written one key at a time the way the Windows profile functions
// behave: section and key names match without regard to letter case, a value loses the blanks around it and
// one pair of enclosing quotes, and a write changes only the key's own line.
#include <optional>
#include <string>
#include <string_view>

namespace kavrin {

// The blanks Windows' reader trims around names and values: space, tab, vertical tab, form feed and the old
// end-of-file mark Ctrl+Z.
bool isIniBlank(char c);

// The key's value, or `defaultValue` when the section or the key is missing.
std::string iniReadString(std::string_view text, std::string_view section, std::string_view key,
                          std::string_view defaultValue);

// The text with "key=value" in place of the key's line, or added at the end of the section (the section is
// added at the end of the text when missing). Every other byte stays as it was; added lines take the file's
// own line end (CR LF in a file that has none). Nothing when the value holds a line end or a NUL byte: the
// file could not keep it as one value.
std::optional<std::string> iniWriteString(std::string_view text, std::string_view section, std::string_view key,
                                          std::string_view value);

} // namespace kavrin
