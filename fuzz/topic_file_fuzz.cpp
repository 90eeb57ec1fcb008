// The topic file reader over any bytes: it never crashes, and what it reads writes back to bytes that read
// to the same tree and write to the same bytes again.
#include "fuzz/fuzz_support.h"
#include "platform/error.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

namespace {

bool sameTree(const kavrin::Node& a, const kavrin::Node& b)
{
    if (a.text != b.text || a.childCount() != b.childCount())
        return false;
    for (std::size_t i = 0; i < a.childCount(); ++i)
        if (!sameTree(a.child(i), b.child(i)))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kavrin;
    TopicTree tree;
    try {
        readTopicFile(fuzz::bytes(data, size), tree);
    } catch (const KavrinError&) {
        // A level error keeps what was read before the faulty line; that part must round-trip too.
    }
    const std::string written = writeTopicFile(tree);
    TopicTree again;
    readTopicFile(written, again);
    FUZZ_CHECK(sameTree(tree.root(), again.root()));
    FUZZ_CHECK(writeTopicFile(again) == written);
    return 0;
}
