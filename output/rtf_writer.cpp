#include "output/rtf_writer.h"

#include "platform/file_name.h"
#include "platform/text_lines.h"

namespace kavrin {

namespace {
constexpr std::string_view fontSettings = "\\f2\\fs20\\f5";
constexpr std::string_view bulletFormat = "\\tx360\\li360\\fi-360 {\\f1\\'B7}\\tab";
constexpr std::string_view numberFormat = "\\fi-480\\li480\\tqr\\tx360\\tx480\\sa100\\tab ";
constexpr std::string_view headingFormat = "\\keepn\\sb50\\sa50\\f2\\fs24\\b\\cf12 ";
} // namespace

std::string expandBody(std::string_view body)
{
    // Each step works on the result of the one before.
    std::string text = replaceAll(body, "~", "\\par\r\n");
    text = replaceAll(text, "\\S3", bulletFormat);
    return replaceAll(text, "\\S5", numberFormat);
}

std::vector<std::string> topicBlock(const Topic& topic)
{
    std::vector<std::string> block;
    block.push_back("{${\\footnote $ " + topic.title + "}");
    block.push_back("#{\\footnote # " + topic.id + "}");
    if (!topic.keywords.empty())
        block.push_back("K{\\footnote K" + topic.keywords + "}");
    if (!topic.browse.empty())
        block.push_back("+{\\footnote + " + topic.browse + "}");
    // A popup topic (no browse sequence) has no non-scrolling heading, whatever its heading field holds.
    if (!topic.heading.empty() && !topic.browse.empty())
        block.push_back("{" + std::string(headingFormat) + topic.heading + " \\fs20\\par}");
    block.push_back(expandBody(topic.body));
    block.push_back("}\\page");
    return block;
}

std::optional<std::string> buildRtfTopicFile(std::string_view headerText, const std::vector<Topic>& topics)
{
    if (topics.empty())
        return std::nullopt;
    std::vector<std::string> entries = splitLines(headerText);
    entries.emplace_back(fontSettings);
    for (const Topic& topic : topics)
        for (std::string& entry : topicBlock(topic))
            entries.push_back(std::move(entry));
    entries.emplace_back("}");
    return joinLines(entries);
}

std::vector<Topic> gatherTopics(const TopicTree& tree)
{
    std::vector<Topic> topics;
    topics.reserve(tree.topCount());
    for (const auto& node : tree.root().children)
        topics.push_back(readTopic(*node));
    return topics;
}

std::string rtfFileName(std::string_view topicFileName)
{
    if (topicFileName.empty())
        return {};
    return replaceExtension(topicFileName, ".rtf");
}

} // namespace kavrin
