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

} // namespace kavrin::msg

// The help file built from the topic tree.
namespace kavrin::msg {
inline const char* const helpNoTopics = "The topic tree holds no topics: no help file was written.";
inline const char* const helpNotWritten = "The help file was not written: the topics have errors.";
inline const char* const helpNeedsFileName =
    "The topic file has no name yet. Save it first: the help file is built beside it.";
inline std::string helpWouldReplaceTopicFile(const std::string& topicFile)
{
    return "The help file was not written: it would replace the topic file " + topicFile + ".";
}
inline std::string helpWritten(const std::string& helpFile) { return "Help file written: " + helpFile; }
inline std::string helpShowQuestion(const std::string& helpFile)
{
    return "The help file " + helpFile + " is written. Show it in the help viewer?";
}
// One finding of the check or the build, in the form compilers print.
inline std::string finding(const std::string& file, std::size_t line, bool error, const std::string& message)
{
    return file + ":" + std::to_string(line) + ": " + (error ? "error: " : "warning: ") + message;
}
} // namespace kavrin::msg
