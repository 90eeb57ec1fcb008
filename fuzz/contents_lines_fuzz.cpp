// The contents lines over any level box text and any topic file: the level is always 1 to 7 and a whole
// number in range is taken as it is; the lines of all topics are, in tree order, "level title=ID" CR LF for
// each topic, or the list-index error (and nothing) when a topic has no ID field.
// Input: the level box text, NUL, the topic file.
#include "contents/contents_text.h"
#include "fuzz/fuzz_support.h"
#include "platform/error.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

#include <algorithm>
#include <string>

namespace {

using namespace kavrin;

int checkedLevel(std::string_view text)
{
    const int level = contentsLevel(text);
    FUZZ_CHECK(level >= minContentsLevel && level <= maxContentsLevel);
    FUZZ_CHECK(contentsLevel(" " + std::string(text) + " ") == level);
    if (!text.empty() && text.size() <= 18 && std::all_of(text.begin(), text.end(), [](char c) {
            return c >= '0' && c <= '9';
        }))
        FUZZ_CHECK(level == std::clamp<long long>(std::stoll(std::string(text)), minContentsLevel, maxContentsLevel));
    return level;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto [levelText, topicFile] = fuzz::twoParts(fuzz::bytes(data, size));
    const int level = checkedLevel(levelText);

    TopicTree tree;
    try {
        readTopicFile(topicFile, tree);
    } catch (const KavrinError&) {
        // A level error keeps the nodes read before it: their lines are made all the same.
    }
    const bool complete = std::all_of(tree.root().children.begin(), tree.root().children.end(),
                                      [](const auto& topic) { return topic->childCount() > 0; });
    std::string text;
    try {
        text = allTopicsText(level, tree);
        FUZZ_CHECK(complete);
    } catch (const KavrinError&) {
        FUZZ_CHECK(!complete);
        return 0;
    }
    std::string expected;
    for (const auto& topic : tree.root().children)
        expected += std::to_string(level) + " " + topic->text + "=" + topic->child(0).text + "\r\n";
    FUZZ_CHECK(text == expected);
    return 0;
}
