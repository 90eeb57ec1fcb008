#pragma once
// Parts of a file name, by the rules of a system: on Windows "/", "\" and the drive colon ":" end a folder;
// elsewhere only "/" does, since ":" and "\" are ordinary characters of a file name there. The rules are a
// parameter, so both systems' names are taken apart (and tested) on either.
#include <string>
#include <string_view>

namespace kavrin {

enum class NameRules { Windows, Posix };

#ifdef _WIN32
inline constexpr NameRules nativeNameRules = NameRules::Windows;
#else
inline constexpr NameRules nativeNameRules = NameRules::Posix;
#endif

std::string bareFileName(std::string_view fileName, NameRules rules = nativeNameRules);
// Up to and including the last delimiter; empty for a bare name.
std::string folderPart(std::string_view fileName, NameRules rules = nativeNameRules);
// From the last "." of the bare file name to its end; empty when the bare name has no ".".
std::string extension(std::string_view fileName, NameRules rules = nativeNameRules);
std::string replaceExtension(std::string_view fileName, std::string_view newExtension,
                             NameRules rules = nativeNameRules);
// Whether the name holds a folder at all, rather than a bare name for the system's program search.
bool hasFolder(std::string_view fileName, NameRules rules = nativeNameRules);

} // namespace kavrin
