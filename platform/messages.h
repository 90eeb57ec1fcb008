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

namespace kavrin::msg {

// The table command's questions and answers.
inline const char* const tableCaption = "Kavrin Table";
inline const char* const columnsPrompt = "Enter number of columns:";
inline const char* const rowsPrompt = "Enter number of rows:";
inline const char* const tableCountDefault = "3";
inline std::string notAnInteger(const std::string& answer) { return answer + " is not a valid integer!"; }
inline const char* const noTableColumns = "A table needs a number of columns other than 0. Nothing was inserted.";
inline std::string tableTooLarge(long long columns, long long rows)
{
    return "A table of " + std::to_string(columns) + " columns and " + std::to_string(rows) +
           " rows is too large to insert: at most 100000 cells and 4 MB of text. Nothing was inserted.";
}

} // namespace kavrin::msg
