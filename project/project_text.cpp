#include "project/project_text.h"

#include "platform/file_name.h"
#include "platform/messages.h"

namespace kavrin {

std::string projectCaption(std::string_view fileName) { return msg::projectCaption + bareFileName(fileName); }

std::string rootText(std::string_view fileName)
{
    std::string folder = folderPart(fileName);
    if (!folder.empty())
        folder.pop_back();
    return folder;
}

std::string fileListText(const std::vector<std::string>& fileNames)
{
    std::string text;
    for (const std::string& name : fileNames)
        text += bareFileName(name) + "\r\n";
    return text;
}

CommandLine compileCommand(std::string_view configFolder, std::string_view projectFile)
{
    return {std::string(configFolder) + "hcp.exe", {std::string(projectFile)}};
}

std::string compiledHelpFile(std::string_view projectFile) { return replaceExtension(projectFile, ".hlp"); }

CommandLine viewerCommand(std::string_view helpFile) { return {"winhlp32.exe", {std::string(helpFile)}}; }

} // namespace kavrin
