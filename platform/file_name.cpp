#include "platform/file_name.h"

namespace kavrin {

namespace {
std::size_t bareStart(std::string_view fileName)
{
    const auto pos = fileName.find_last_of("/\\:");
    return pos == std::string_view::npos ? 0 : pos + 1;
}
} // namespace

std::string bareFileName(std::string_view fileName) { return std::string(fileName.substr(bareStart(fileName))); }

std::string folderPart(std::string_view fileName) { return std::string(fileName.substr(0, bareStart(fileName))); }

std::string extension(std::string_view fileName)
{
    const auto start = bareStart(fileName);
    const auto dot = fileName.rfind('.');
    if (dot == std::string_view::npos || dot < start)
        return {};
    return std::string(fileName.substr(dot));
}

std::string replaceExtension(std::string_view fileName, std::string_view newExtension)
{
    std::string result(fileName.substr(0, fileName.size() - extension(fileName).size()));
    result += newExtension;
    return result;
}

} // namespace kavrin
