// Topic blocks written as they are laid out (the browse links given first) against blocks held until the end:
// the same file either way, blocks reaching the store before the last topic, and a second layout when the
// blocks let go turn out not to compress.
#include "hlp/hlp_format.h"
#include "support/hlp_reader.h"
#include "support/one_core.h"
#include "topics/context_hash.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace kavrin;
using namespace kavrin::hlp;

namespace {

struct Source {
    std::string title, context, heading, body;
};

std::string text(std::size_t bytes, unsigned seed, bool noise)
{
    static const char* const list[] = {"help", "topic", "window", "print", "file", "the", "of", "open", "menu"};
    std::mt19937 random(seed);
    std::string out;
    while (out.size() < bytes)
        out += noise ? std::string(1, char('!' + random() % 90)) : std::string(list[random() % 9]) + " ";
    return out;
}

// Short, empty and long topics (a body of several blocks), some with a heading; noise in records that fit two to
// an uncompressed block.
std::vector<Source> topics(std::size_t count, bool noise)
{
    std::vector<Source> out;
    for (std::size_t t = 0; t < count; ++t) {
        const std::size_t bytes = noise ? 1900 : t % 50 == 7 ? 30000 : t % 9 == 0 ? 0 : 100 + (t * 37) % 900;
        out.push_back({"Topic " + std::to_string(t), "t" + std::to_string(t), t % 4 == 0 ? "Heading" : "",
                       text(bytes, unsigned(t), noise)});
    }
    return out;
}

// Browse links forwards and backwards, near and far.
std::vector<std::pair<TopicNumber, TopicNumber>> browseLinks(std::size_t count)
{
    std::vector<std::pair<TopicNumber, TopicNumber>> links;
    for (TopicNumber t = 10; t + 1 < 20; ++t)
        links.push_back({t, t + 1});
    links.push_back({19, count - 1}); // to the last topic
    links.push_back({count - 1, 2});  // and back to an early one
    links.push_back({count / 2, 30});
    return links;
}

// Blocks by number, each put once.
class CountingStore : public BlockStore {
public:
    void clear() override { blocks.clear(); }
    void put(std::size_t block, std::string_view bytes) override
    {
        EXPECT_EQ(bytes.size(), topicBlockSize);
        EXPECT_TRUE(blocks.emplace(block, bytes).second) << block;
        ++count;
    }
    void readBack(const std::function<void(std::string_view)>& piece) override
    {
        std::size_t next = 0;
        for (const auto& [number, bytes] : blocks) {
            EXPECT_EQ(number, next++);
            piece(bytes);
        }
    }
    std::map<std::size_t, std::string> blocks;
    std::atomic<std::size_t> count = 0; // read while the writer's layout thread puts
};

void addTopics(HelpFileWriter& writer, const std::vector<Source>& sources, const std::function<void(std::size_t)>& after = {})
{
    writer.addFont({});
    for (std::size_t t = 0; t < sources.size(); ++t) {
        const Source& s = sources[t];
        writer.beginTopic(s.title);
        if (!s.heading.empty()) {
            writer.beginNonScrolling();
            writer.beginParagraph({});
            writer.addText(0, s.heading);
            writer.endParagraph();
            writer.beginScrolling();
        }
        if (!s.body.empty()) {
            writer.beginParagraph({});
            writer.addText(0, s.body);
            writer.endParagraph();
        }
        writer.addContext(s.context, t);
        if (after)
            after(t);
    }
}

// The file with every record held until the end, the browse links given last.
std::string held(const std::vector<Source>& sources, const SystemHeader& system)
{
    HelpFileWriter writer(system);
    addTopics(writer, sources);
    for (const auto& [from, to] : browseLinks(sources.size()))
        writer.linkBrowse(from, to);
    return writer.finish().value_or("");
}

struct Streamed {
    HelpFileWriter::Finished finished;
    SystemHeader second;   // for another pass
    std::string out;       // what reached the sink
    std::size_t halfWay = 0; // blocks in the store once half the topics were given (and laid out)
};

// `watch`: how many blocks reached the store half-way is kept, once the layout has had time to catch up.
Streamed streamed(const std::vector<Source>& sources, const SystemHeader& system, bool watch = false)
{
    CountingStore store;
    HelpFileWriter writer(system);
    writer.setBlockStore(store);
    for (const auto& [from, to] : browseLinks(sources.size()))
        writer.linkBrowse(from, to);
    writer.browseLinksGiven();
    Streamed result;
    addTopics(writer, sources, [&](std::size_t t) {
        if (t != sources.size() / 2 || !watch)
            return;
        // The layout runs on a thread of its own: give it time to catch up with what it was handed.
        for (int wait = 0; store.count == 0 && wait < 1000; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        result.halfWay = store.count;
    });
    result.finished = writer.finish([&](std::string_view piece) { result.out += piece; });
    result.second = writer.secondPass();
    return result;
}

} // namespace

TEST(HlpStream, BlocksWrittenAsTheyComeMakeTheFileOfBlocksHeldToTheEnd)
{
    const std::vector<Source> sources = topics(400, false);
    for (const bool compress : {true, false}) {
        SystemHeader system{"Stream", 1234};
        system.compress = compress;
        const std::string whole = held(sources, system);
        const Streamed made = streamed(sources, system, !compress);
        ASSERT_EQ(made.finished, HelpFileWriter::Finished::Written);
        const std::string& out = made.out;
        EXPECT_EQ(out, whole) << compress;
        if (!compress) { // compressed, blocks are measured in runs bigger than these topics
            EXPECT_GT(made.halfWay, 0u) << "blocks reach the store while the topics still come";
        }

        std::string error;
        const auto file = test::readHlp(out, error);
        ASSERT_TRUE(file) << error;
        ASSERT_EQ(file->topics.size(), sources.size());
        EXPECT_EQ(file->flags != 0, compress);
        for (std::size_t t = 0; t < sources.size(); t += 7) {
            EXPECT_EQ(file->topics[t].title, sources[t].title);
            EXPECT_EQ(file->topicOfHash(contextHash(sources[t].context)), &file->topics[t]);
        }
        for (const auto& [from, to] : browseLinks(sources.size())) {
            EXPECT_EQ(file->topicAt(file->topics[from].browseFore), &file->topics[to]) << from;
            EXPECT_EQ(file->topicAt(file->topics[to].browseBack), &file->topics[from]) << to;
        }
    }
}

// Compressed, the records are measured into blocks in runs, each starting a block, on threads of their own:
// every topic is there as given, the file takes a little more than blocks filled in one run (about half a
// block a run), and one core makes the same file as many.
TEST(HlpStream, BlocksMeasuredInRunsHoldEveryTopicAndAreTheSameOnOneCore)
{
    const std::vector<Source> sources = topics(400, false);
    SystemHeader oneRun{"Runs", 1234};
    oneRun.measureAhead = 0;
    SystemHeader inRuns = oneRun;
    inRuns.measureAhead = 64 << 10;
    const Streamed one = streamed(sources, oneRun), runs = streamed(sources, inRuns);
    ASSERT_EQ(one.finished, HelpFileWriter::Finished::Written);
    ASSERT_EQ(runs.finished, HelpFileWriter::Finished::Written);
    EXPECT_EQ(runs.out, held(sources, inRuns)) << "in runs too, streamed is held";

    std::string error;
    const auto file = test::readHlp(runs.out, error), plain = test::readHlp(one.out, error);
    ASSERT_TRUE(file && plain) << error;
    ASSERT_EQ(file->topics.size(), sources.size());
    for (std::size_t t = 0; t < sources.size(); ++t) {
        EXPECT_EQ(file->topics[t].title, sources[t].title);
        EXPECT_EQ(file->topics[t].text(), plain->topics[t].text()) << t;
        EXPECT_EQ(file->topicOfHash(contextHash(sources[t].context)), &file->topics[t]);
    }
    for (const auto& [from, to] : browseLinks(sources.size())) {
        EXPECT_EQ(file->topicAt(file->topics[from].browseFore), &file->topics[to]) << from;
        EXPECT_EQ(file->topicAt(file->topics[to].browseBack), &file->topics[from]) << to;
    }
    const std::size_t runCount = plain->uncompressedBlocks * blockDataSize / inRuns.measureAhead + 1;
    EXPECT_GT(file->blocks, plain->blocks);
    EXPECT_LE(file->blocks, plain->blocks + runCount);

    const test::OneCore pinned;
    if (!pinned.pinned())
        GTEST_SKIP() << "the runs go to threads of their own on three cores or more";
    EXPECT_TRUE(streamed(sources, inRuns).out == runs.out);
}

// Noise compresses to more blocks than it takes uncompressed: the blocks already let go cannot be laid out
// again, so the writer asks for the topics once more, and that pass gives the file held records give.
TEST(HlpStream, BlocksThatDoNotCompressAskForASecondPassWithoutCompression)
{
    const std::vector<Source> sources = topics(60, true);
    const SystemHeader system{"Noise", 1234};
    const Streamed first = streamed(sources, system);
    ASSERT_EQ(first.finished, HelpFileWriter::Finished::Again);
    EXPECT_TRUE(first.out.empty()) << "nothing is written before the layout is settled";
    EXPECT_FALSE(first.second.compress);
    const Streamed second = streamed(sources, first.second);
    ASSERT_EQ(second.finished, HelpFileWriter::Finished::Written);
    EXPECT_EQ(second.out, held(sources, system));
}

// The store fails on the layout's own thread: `finish` says so with the store's error, and a writer dropped
// half-way ends its thread.
TEST(HlpStream, AFailingStoreFailsTheFinishAndADroppedWriterEndsItsThread)
{
    class FailingStore : public CountingStore {
    public:
        void put(std::size_t, std::string_view) override { throw std::runtime_error("disc full"); }
    };
    const std::vector<Source> sources = topics(200, false);
    for (const bool compress : {true, false}) {
        SystemHeader system{"Fails", 1234};
        system.compress = compress;
        FailingStore store;
        HelpFileWriter writer(system);
        writer.setBlockStore(store);
        writer.browseLinksGiven();
        addTopics(writer, sources);
        std::string out;
        try {
            writer.finish([&](std::string_view piece) { out += piece; });
            ADD_FAILURE() << "finish went on past the failed store";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "disc full");
        }
        EXPECT_TRUE(out.empty());
    }
    CountingStore store;
    auto dropped = std::make_unique<HelpFileWriter>(SystemHeader{"Dropped", 1234});
    dropped->setBlockStore(store);
    dropped->browseLinksGiven();
    addTopics(*dropped, topics(100, false));
    dropped.reset(); // no finish: returns, with the thread ended
}
