#pragma once
// Parts of a file name. "/", "\" and ":" are delimiters on every platform, so a Windows name
// is taken apart the same way on Linux.
#include <string>
#include <string_view>

namespace kavrin {

std::string bareFileName(std::string_view fileName);
std::string folderPart(std::string_view fileName);
// From the last "." of the bare file name to its end; empty when the bare name has no ".".
std::string extension(std::string_view fileName);
std::string replaceExtension(std::string_view fileName, std::string_view newExtension);

} // namespace kavrin
