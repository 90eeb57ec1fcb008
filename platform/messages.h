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
// A text quoted in a message is cut to this many characters and an ellipsis, so a box never has to lay out
// megabytes; the text itself is not touched. UTF-8 is cut between characters.
inline std::string quoted(const std::string& text)
{
    constexpr std::size_t longest = 100;
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (characters++ == longest)
            return text.substr(0, i) + "\u2026";
    }
    return text;
}

inline std::string invalidLevel(long long level, const std::string& item)
{
    return "Invalid level (" + std::to_string(level) + ") for item \"" + quoted(item) + "\"";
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
    return "The " + field + " holds characters that a help file cannot carry: " + quoted(characters) +
           ". Nothing was changed.";
}

// A topic file whose own extension is ".rtf" would be replaced by its RTF topic file.
inline std::string rtfWouldReplaceTopicFile(const std::string& topicFile)
{
    return "The RTF topic file was not written: it would replace the topic file " + topicFile +
           ". Save the topic file with another extension, such as .txt or .tpc.";
}

} // namespace kavrin::msg
