#pragma once
// The texts of the project window and the command lines of the help tools, apart from the controls.
#include "platform/file_name.h"

#include <string>
#include <string_view>
#include <vector>

namespace kavrin {

// "Kavrin HC31" followed directly by the bare file name.
std::string projectCaption(std::string_view fileName, NameRules rules = nativeNameRules);

// The folder part without its last character, the delimiter: "C:\help\a.rtf" -> "C:\help", "C:\a.rtf" -> "C:"
// by the Windows rules.
std::string rootText(std::string_view fileName, NameRules rules = nativeNameRules);

// Each bare file name followed by CR LF, in the order given.
std::string fileListText(const std::vector<std::string>& fileNames, NameRules rules = nativeNameRules);

// A program and its arguments, each one whole: nothing in a name can split it or start another program.
struct CommandLine {
    std::string program;
    std::vector<std::string> arguments;
};

// The help compiler "hcp.exe" of the configuration folder on the project file.
CommandLine compileCommand(std::string_view configFolder, std::string_view projectFile);

// The project file's name with the extension ".hlp".
std::string compiledHelpFile(std::string_view projectFile, NameRules rules = nativeNameRules);

// The Windows Help viewer "winhlp32.exe", found by the system's program search, on a help file.
CommandLine viewerCommand(std::string_view helpFile);

} // namespace kavrin
