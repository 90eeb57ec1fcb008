#pragma once
// Every text the program says to the author, in one place. Messages are UTF-8; node texts that go into
// them are converted from the code page first.
#include <string>

namespace kavrin::msg {

inline const char* const appTitle = "Kavrin";
inline const char* const startCaption = "Kavrin 8";
inline const char* const versionText = "Kavrin " KAVRIN_VERSION;
inline const char* const aboutText = "Kavrin 8\n\nA WinHelp source authoring tool, written by the Kavrin team.";

inline std::string cannotOpen(const std::string& file) { return "Cannot open file " + file; }
inline std::string cannotCreate(const std::string& file) { return "Cannot create file " + file; }
inline std::string tooLargeToOpen(const std::string& file) { return "The file is too large to open: " + file; }
inline const char* const outOfMemory = "There is not enough memory to finish this command.";
inline const char* const unexpectedFailure = "The command could not be finished because of an unexpected failure.";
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

// The contents window.
inline const char* const contentsCaption = "Kavrin Contents";
inline const char* const contentsLevelHint = "Contents Level";
inline const char* const closeContent = "Close Content?";
inline std::string contentsNotInCodePage(const std::string& characters)
{
    return "The contents text holds characters that a contents file cannot carry: " + characters +
           ". The file was not written.";
}

// The outside tools and the project window.
inline std::string unableToWrite(const std::string& file) { return "Unable to write to " + file; }
inline const char* const hcwFailed = "Failed to execute hcw.exe";
inline const char* const shedFailed = "Failed to execute Shed.exe";
inline const char* const projectCaption = "Kavrin HC31";
inline const char* const firstClose = "First close: ";
inline const char* const noProjectLoaded = "No Project File loaded";
inline const char* const noProjectOpen = "No Project File Open";
inline std::string helpCompilerFailed(const std::string& program)
{
    return "The help compiler " + program + " could not be started.";
}
inline std::string helpViewerFailed(const std::string& helpFile)
{
    return "The help viewer winhlp32.exe could not be started for " + helpFile + ".";
}

} // namespace kavrin::msg
