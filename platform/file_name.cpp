/*
 * Takes file names apart as text, without touching the disk. The functions share bareStart, so
 * folder part and bare name join back to the whole name.
 */
#include "platform/file_name.h"

namespace kavrin {

namespace {
// Index just past the last separator, 0 without one: "C:a.txt" gives 2 under Windows rules,
// otherwise 0.
std::size_t bareStart(std::string_view fileName, NameRules rules)
{
    const auto pos = fileName.find_last_of(rules == NameRules::Windows ? "/\\:" : "/");
    return pos == std::string_view::npos ? 0 : pos + 1;
}
} // namespace

std::string bareFileName(std::string_view fileName, NameRules rules)
{
    return std::string(fileName.substr(bareStart(fileName, rules)));
}

std::string folderPart(std::string_view fileName, NameRules rules)
{
    return std::string(fileName.substr(0, bareStart(fileName, rules)));
}

std::string extension(std::string_view fileName, NameRules rules)
{
    const auto start = bareStart(fileName, rules);
    const auto dot = fileName.rfind('.');
    // A dot in a folder is no extension: in "a.b/c" it lies at 1, before start 4.
    if (dot == std::string_view::npos || dot < start)
        return {};
    return std::string(fileName.substr(dot));
}

std::string replaceExtension(std::string_view fileName, std::string_view newExtension, NameRules rules)
{
    std::string result(fileName.substr(0, fileName.size() - extension(fileName, rules).size()));
    result += newExtension;
    return result;
}

bool hasFolder(std::string_view fileName, NameRules rules) { return bareStart(fileName, rules) != 0; }

} // namespace kavrin
