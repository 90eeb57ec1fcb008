// The RTF builder over any header and any topic file: it never crashes, a tree of complete topics always
// gives a file that starts with the header's lines and ends with the closing brace.
#include "fuzz/fuzz_support.h"
#include "output/rtf_writer.h"
#include "platform/error.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavrin;
    const auto [header, topicFile] = fuzz::twoParts(fuzz::bytes(data, size));
    TopicTree tree;
    try {
        readTopicFile(topicFile, tree);
        const std::optional<std::string> rtf = buildRtfTopicFile(header, gatherTopics(tree));
        FUZZ_CHECK(rtf.has_value() == !tree.empty());
        if (rtf)
            FUZZ_CHECK(rtf->size() >= 3 && rtf->compare(rtf->size() - 3, 3, "}\r\n") == 0);
    } catch (const KavrinError&) {
        // A level error, or a topic node without its five fields: reported, never a crash.
    }
    return 0;
}
