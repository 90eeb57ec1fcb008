#pragma once
// Every text the program says to the author, in one place. Messages are UTF-8; node texts that go into
// them are converted from the code page first.
#include <string>

namespace kavrin::msg {

inline const char* const appTitle = "Kavrin";
inline const char* const startCaption = "Kavrin 8";
inline const char* const aboutText = "Kavrin 8\n\nA WinHelp source authoring tool, written by the Kavrin team.";

inline std::string cannotOpen(const std::string& file) { return "Cannot open file " + file; }
inline std::string cannotCreate(const std::string& file) { return "Cannot create file " + file; }
inline std::string listIndex(long long index) { return "List index out of bounds (" + std::to_string(index) + ")"; }
inline std::string invalidLevel(long long level, const std::string& item)
{
    return "Invalid level (" + std::to_string(level) + ") for item \"" + item + "\"";
}

inline const char* const clearAllTopics = "Clear All Topics?";
inline const char* const noTopicTitle = "No Topic Title given";

// A text the topic file could not keep is refused where it would enter the tree.
inline std::string cannotKeepText(const std::string& field)
{
    return "The " + field + " cannot begin with a blank or a tab, and cannot hold a line end: the topic file "
           "could not keep it. Nothing was changed.";
}
inline std::string notInCodePage(const std::string& field, const std::string& characters)
{
    return "The " + field + " holds characters that a help file cannot carry: " + characters +
           ". Nothing was changed.";
}

// A topic file whose own extension is ".rtf" would be replaced by its RTF topic file.
inline std::string rtfWouldReplaceTopicFile(const std::string& topicFile)
{
    return "The RTF topic file was not written: it would replace the topic file " + topicFile +
           ". Save the topic file with another extension, such as .txt or .tpc.";
}

// The snippet library and the imports.
inline const char* const libraryCaption = "Kavrin Lib";
inline const char* const libraryPrompt = "Enter Name";
inline std::string libraryNameTooLong(long long limit)
{
    return "A library name is at most " + std::to_string(limit) + " characters long. Nothing was added.";
}
inline std::string libraryEntryTooLong(long long limit)
{
    return "A library entry, its name included, is at most " + std::to_string(limit) +
           " characters long. Select less text. Nothing was added.";
}
inline const char* const libraryCannotKeep =
    "The name or the selected text holds a lone line end or a zero byte, which the library file could not keep. "
    "Nothing was added.";
inline std::string importLine(long long line, const std::string& file)
{
    return "line " + std::to_string(line) + " of " + file;
}
inline std::string importCannotKeep(const std::string& where, const std::string& field)
{
    return "The import stopped at " + where + ": its " + field + " text begins with a blank or a tab, which "
           "the topic file could not keep.";
}

} // namespace kavrin::msg
