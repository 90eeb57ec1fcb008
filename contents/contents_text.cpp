/*
 * Builds the lines of a contents file and reads the level they begin with. allTopicsText passes
 * each top-level node to the node form of contentsLine, which takes title and ID from the node and
 * leaves the joining to the string form. No function keeps state.
 */
#include "contents/contents_text.h"

#include <algorithm>
#include <charconv>

namespace kavrin {

std::string contentsLine(int level, std::string_view title, std::string_view topicId)
{
    std::string line = std::to_string(level);
    // The 4 covers the blank, the "=", CR and LF.
    line.reserve(line.size() + title.size() + topicId.size() + 4);
    line += ' ';
    line += title;
    line += '=';
    line += topicId;
    line += "\r\n";
    return line;
}

std::string contentsLine(int level, const Node& topic)
{
    return contentsLine(level, topic.text, topic.child(0).text);
}

std::string allTopicsText(int level, const TopicTree& tree)
{
    std::string text;
    for (const auto& topic : tree.root().children)
        text += contentsLine(level, *topic);
    return text;
}

std::string contentsTemplate() { return ":Base yourhelp.hlp\r\n:Title yourtitle\r\n"; }

int contentsLevel(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    // from_chars takes a minus but no plus, so "+3" has to lose its sign here.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error == std::errc::invalid_argument || end != text.data() + text.size())
        return minContentsLevel;
    // A number too long for long long still has a side: twenty nines give 7, with a minus 1.
    if (error == std::errc::result_out_of_range)
        return text.front() == '-' ? minContentsLevel : maxContentsLevel;
    return static_cast<int>(std::clamp<long long>(value, minContentsLevel, maxContentsLevel));
}

} // namespace kavrin
