/*
 * Cuts file names with the helpers of file_name.h for the window texts, and puts each file name
 * unquoted into an argument of its own for the command lines. No function here looks at the disc
 * or starts a program.
 */
#include "project/project_text.h"

#include "platform/file_name.h"
#include "platform/messages.h"

namespace kavrin {

std::string projectCaption(std::string_view fileName, NameRules rules)
{
    return msg::projectCaption + bareFileName(fileName, rules);
}

std::string rootText(std::string_view fileName, NameRules rules)
{
    std::string folder = folderPart(fileName, rules);
    // A bare name may have no folder part, and pop_back() on an empty string is undefined.
    if (!folder.empty())
        folder.pop_back();
    return folder;
}

std::string fileListText(const std::vector<std::string>& fileNames, NameRules rules)
{
    std::string text;
    for (const std::string& name : fileNames)
        text += bareFileName(name, rules) + "\r\n";
    return text;
}

CommandLine compileCommand(std::string_view configFolder, std::string_view projectFile)
{
    // The folder must already end in its delimiter: the program name is joined straight on.
    return {std::string(configFolder) + "hcp.exe", {std::string(projectFile)}};
}

std::string compiledHelpFile(std::string_view projectFile, NameRules rules)
{
    return replaceExtension(projectFile, ".hlp", rules);
}

CommandLine viewerCommand(std::string_view helpFile) { return {"winhlp32.exe", {std::string(helpFile)}}; }

} // namespace kavrin
