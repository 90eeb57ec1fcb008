#include "output/rtf_writer.h"

#include "body/stored_body.h"
#include "platform/file_name.h"
#include "platform/progress.h"
#include "platform/text_lines.h"
#include "topics/topic_lines.h"

namespace kavrin {

namespace {
constexpr std::string_view fontSettings = "\\f2\\fs20\\f5";
constexpr std::string_view headingFormat = "\\keepn\\sb50\\sa50\\f2\\fs24\\b\\cf12 ";
constexpr std::string_view lineEnd = "\r\n";
constexpr std::size_t pieceSize = 1 << 20;

// The texts of one topic, wherever they are kept.
struct TopicTexts {
    std::string_view title, id, keywords, browse, heading, body;
};

TopicTexts textsOf(const Topic& t) { return {t.title, t.id, t.keywords, t.browse, t.heading, t.body}; }

TopicTexts textsOf(const Node& n)
{
    return {n.text,
            n.child(IdField).text,
            n.child(KeywordsField).text,
            n.child(BrowseField).text,
            n.child(HeadingField).text,
            n.child(BodyField).text};
}

// Calls `entry(text)` for every entry of the topic but its body and `body(text)` for the body, in file order.
template <typename Entry, typename Body>
void topicEntries(const TopicTexts& t, Entry&& entry, Body&& body)
{
    entry({"{${\\footnote $ ", t.title, "}"});
    entry({"#{\\footnote # ", t.id, "}"});
    if (!t.keywords.empty())
        entry({"K{\\footnote K", t.keywords, "}"});
    if (!t.browse.empty())
        entry({"+{\\footnote + ", t.browse, "}"});
    // A popup topic (no browse sequence) has no non-scrolling heading, whatever its heading field holds.
    if (!t.heading.empty() && !t.browse.empty())
        entry({"{", headingFormat, t.heading, " \\fs20\\par}"});
    body(t.body);
    entry({"}\\page"});
}

// The whole file, every entry followed by CR LF, handed to `write` in pieces of about a megabyte.
template <typename TopicAt>
void streamRtf(std::string_view headerText, std::size_t topics, TopicAt&& topicAt, const RtfSink& write)
{
    std::string out;
    out.reserve(pieceSize + 4096);
    auto entry = [&](std::initializer_list<std::string_view> parts) {
        for (std::string_view part : parts)
            out += part;
        out += lineEnd;
    };
    auto body = [&](std::string_view text) {
        body::appendExpandedBody(out, text);
        out += lineEnd;
    };
    forEachLine(headerText, [&](std::string_view line) { entry({line}); });
    entry({fontSettings});
    for (std::size_t i = 0; i < topics; ++i) {
        topicEntries(textsOf(topicAt(i)), entry, body);
        if (out.size() >= pieceSize) {
            write(out);
            out.clear();
        }
    }
    entry({"}"});
    write(out);
}
} // namespace

std::string expandBody(std::string_view body)
{
    std::string text;
    text.reserve(body.size());
    body::appendExpandedBody(text, body);
    return text;
}

std::vector<std::string> topicBlock(const Topic& topic)
{
    std::vector<std::string> block;
    topicEntries(
        textsOf(topic),
        [&](std::initializer_list<std::string_view> parts) {
            std::string& e = block.emplace_back();
            for (std::string_view part : parts)
                e += part;
        },
        [&](std::string_view body) { block.push_back(expandBody(body)); });
    return block;
}

std::optional<std::string> buildRtfTopicFile(std::string_view headerText, const std::vector<Topic>& topics)
{
    if (topics.empty())
        return std::nullopt;
    std::string bytes;
    streamRtf(headerText, topics.size(), [&](std::size_t i) -> const Topic& { return topics[i]; },
              [&](std::string_view piece) { bytes += piece; });
    return bytes;
}

namespace {
// Straight from the tree's own list: a list of the topics beside it would cost memory by the topic.
void requireComplete(const NodeList& topics)
{
    for (const auto& topic : topics)
        if (topic->childCount() < topicFieldCount)
            topic->child(topic->childCount()); // the list-index error of the first missing field node
}
} // namespace

void requireCompleteTopics(const TopicTree& tree) { requireComplete(tree.root().children); }

bool streamRtfTopicFile(std::string_view headerText, const TopicTree& tree, const RtfSink& write, Progress* progress)
{
    const NodeList& top = tree.root().children;
    requireComplete(top);
    if (top.empty())
        return false;
    streamRtf(headerText, top.size(), [&](std::size_t i) -> const Node& {
        if (i % progressEvery == 0)
            reportProgress(progress, i, top.size());
        return *top[i];
    }, write);
    return true;
}

std::vector<Topic> gatherTopics(const TopicTree& tree)
{
    std::vector<Topic> topics;
    topics.reserve(tree.topCount());
    for (const TopicLines& topic : topicsWithLines(tree))
        topics.push_back(readTopic(*topic.topic));
    return topics;
}

std::string rtfFileName(std::string_view topicFileName, NameRules rules)
{
    if (topicFileName.empty())
        return {};
    return replaceExtension(topicFileName, ".rtf", rules);
}

} // namespace kavrin
