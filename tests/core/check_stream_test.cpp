// The check of a file read as a stream, in batches on several threads, against the check of its tree: the same
// findings in the same order, to the byte.
#include "bench/topic_generator.h"
#include "check/topic_check.h"
#include "platform/progress.h"
#include "topics/topic_file.h"
#include "topics/topic_lines.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace kavrin;
using namespace std::literals;

namespace {

std::string readData(const std::string& name)
{
    std::ifstream file(std::string(KAVRIN_TEST_DATA) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string describe(const std::vector<Finding>& findings)
{
    std::string out;
    for (const Finding& f : findings)
        out += std::to_string(f.line) + ":" + std::to_string(f.column) + " " +
               (f.severity == Finding::Severity::Error ? "E " : "W ") + f.kind + " " + f.message + "\n";
    return out;
}

// The findings, or the level error as a finding would print it; and the topics read, each as its line and its
// browse text, with the field count of the first short one.
struct Outcome {
    std::string findings;
    std::string levelError;
    std::string topics;
    bool operator==(const Outcome&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    return out << o.levelError << "\n" << o.findings << o.topics;
}

std::string describe(const std::vector<std::pair<std::size_t, std::string_view>>& topics,
                     std::optional<std::size_t> firstShort)
{
    std::string out = firstShort ? "first short: " + std::to_string(*firstShort) + "\n" : "";
    for (const auto& [line, browse] : topics)
        out += std::to_string(line) + " [" + std::string(browse) + "]\n";
    return out;
}

Outcome fromTree(std::string_view bytes, const CheckOptions& options, std::size_t threads = 1)
{
    try {
        TopicTree tree;
        readTopicFile(bytes, tree);
        std::vector<std::pair<std::size_t, std::string_view>> topics;
        std::optional<std::size_t> firstShort;
        for (const TopicLines& topic : topicsWithLines(tree)) {
            const std::size_t fields = topic.topic->children.size();
            if (fields < topicFieldCount && !firstShort)
                firstShort = fields;
            topics.push_back({topic.line, fields > BrowseField ? topic.topic->child(BrowseField).text.view() : ""});
        }
        return {describe(checkTopics(tree, options, nullptr, threads)), {}, describe(topics, firstShort)};
    } catch (const LevelError& error) {
        return {{}, std::to_string(error.line()) + " " + error.message(), {}};
    }
}

Outcome fromStream(std::string_view bytes, const CheckOptions& options, const StreamCheck& how,
                   std::size_t readSize)
{
    std::size_t at = 0;
    const auto reader = [&](char* to, std::size_t size) {
        const std::size_t n = std::min({size, readSize, bytes.size() - at});
        std::copy(bytes.begin() + at, bytes.begin() + at + n, to);
        at += n;
        return n;
    };
    try {
        StreamTopics read;
        const std::vector<Finding> findings = checkTopicStream(reader, options, how, &read);
        for (const Finding& f : findings)
            EXPECT_EQ(f.node, nullptr);
        std::vector<std::pair<std::size_t, std::string_view>> topics;
        for (std::size_t t = 0; t < read.count(); ++t)
            topics.push_back({read.lines[t], read.browse(t)});
        return {describe(findings), {}, describe(topics, read.firstShort)};
    } catch (const LevelError& error) {
        return {{}, std::to_string(error.line()) + " " + error.message(), {}};
    }
}

// Every way of cutting that matters: one batch, a topic a batch, batches cut inside long topics, reads of a
// byte, reads cut in CR LF pairs; on one thread and on several. The topics the check gives the help file
// come out as the tree has them, whatever the cut.
void expectSameAsTree(std::string_view bytes, const CheckOptions& options)
{
    const Outcome expected = fromTree(bytes, options);
    for (const std::size_t threads : {1u, 4u}) {
        if (threads > 1) {
            EXPECT_EQ(fromTree(bytes, options, threads), expected) << "tree on threads";
        }
        for (const std::size_t batch : {std::size_t{1}, std::size_t{7}, std::size_t{300}, std::size_t{5000},
                                        std::size_t{2} << 20})
            for (const std::size_t readSize : {std::size_t{1}, std::size_t{61}, std::size_t{256} << 10}) {
                if (readSize == 1 && bytes.size() > 50000)
                    continue; // a byte a read of a big file only takes time
                StreamCheck how;
                how.threads = threads;
                how.batchBytes = batch;
                how.readBytes = readSize;
                EXPECT_EQ(fromStream(bytes, options, how, readSize), expected)
                    << "threads " << threads << " batch " << batch << " read " << readSize;
            }
    }
}

std::string lfOnly(std::string bytes)
{
    std::string out;
    for (char c : bytes)
        if (c != '\r')
            out += c;
    return out;
}

// The generator's topics with the check's fault file, hand-made faults and a body bigger than any batch put in
// between them.
std::string withFaults(int topics)
{
    const std::string generated = bench::generateTopicFile(topics);
    const std::string faults = readData("check/faults.txt");
    const std::string extra =
        "Missing fields\r\n\tMissing\r\n\tkw\r\n"
        "Field children\r\n\tFieldKids\r\n\t\tunder the ID\r\n\t\t\tdeeper\r\n\t\r\n\tgen\r\n\tFK\r\n\t\\pard x\r\n"
        "Extra children\r\n\tExtra\r\n\t\r\n\tgen\r\n\tExtra\r\n\t\\pard {\\uldb y}{\\v start}\r\n\tsixth\r\n"
        "\t\tunder the sixth\r\n\tseventh\r\n"
        "\r\n\tempty title\r\n\t\r\n\tgen\r\n\t\r\n\t\\pard {\\uldb z}{\\v EXTRA}\r\n"
        "Big body\r\n\tBig\r\n\t{x\r\n\tgen\r\n\tBig\r\n\t\\pard " +
        [] {
            std::string body;
            for (int i = 0; i < 3000; ++i)
                body += "{\\uldb l" + std::to_string(i) + "}{\\v " + (i % 3 ? "Big" : "nowhere_" + std::to_string(i)) +
                        "} \\{bmc pic" + std::to_string(i % 5) + ".bmp\\} ";
            return body;
        }() +
        "}\r\n";
    std::string out;
    std::size_t at = 0, lines = 0, put = 0;
    // After every 40th topic one of the pieces of faults, alternately.
    for (std::size_t lf; (lf = generated.find('\n', at)) != std::string::npos; at = lf + 1) {
        out.append(generated, at, lf + 1 - at);
        if (++lines % 240 == 0)
            out += put++ % 2 ? faults : extra;
    }
    return out + generated.substr(at) + faults;
}

CheckOptions options(std::atomic<int>* calls = nullptr)
{
    CheckOptions o{{"logo.bmp", "pic1.bmp", "pic2.bmp", "pic3.bmp"}, true, false};
    o.pictureProblem = [calls](const std::string& name) -> std::string {
        if (calls)
            ++*calls;
        return name.find('2') != std::string::npos ? "not a picture: " + name : "";
    };
    o.misspelt = [](const std::string& word) { return word.find('q') != std::string::npos || word == "gone"; };
    return o;
}

TEST(CheckStream, FindsWhatTheTreeCheckFinds)
{
    const std::string fixtures[] = {
        "",
        readData("check/clean.txt"),
        readData("check/faults.txt"),
        lfOnly(readData("check/faults.txt")),
        withFaults(600),
        lfOnly(withFaults(300)),
    };
    for (const std::string& bytes : fixtures) {
        SCOPED_TRACE(bytes.substr(0, 60));
        expectSameAsTree(bytes, options());
        expectSameAsTree(bytes, {});
    }
}

TEST(CheckStream, TheFirstLevelErrorAndTheFirstNulDecide)
{
    const std::string file = withFaults(300);
    const std::size_t middle = file.find("\r\n", file.size() / 2) + 2;
    const std::size_t late = file.find("\r\n", file.size() - 2000) + 2;
    const std::string early = "\t\t\tearly\r\n";
    const std::string deep = "\t\t\tdeep\r\n";
    const struct {
        std::string bytes;
        bool levelError;
    } cases[] = {
        {file.substr(0, late) + deep + file.substr(late), true},                      // in a later batch
        {file.substr(0, middle) + deep + file.substr(middle, late - middle) + deep + file.substr(late), true},
        {"a\r\n\tid\r\n" + early + file, true},                                      // in the first batch
        {file.substr(0, middle) + "\0"s + deep + file.substr(middle), false},          // after a NUL: not read
        {file.substr(0, middle) + "\tx\0y\r\n"s + file.substr(middle), false},         // a NUL mid-line
        {file.substr(0, late) + "\0"s, false},
        {"\0"s + file, false},
    };
    for (const auto& [bytes, levelError] : cases) {
        const Outcome tree = fromTree(bytes, {});
        EXPECT_EQ(!tree.levelError.empty(), levelError) << tree.levelError;
        for (const std::size_t threads : {1u, 4u})
            for (const std::size_t batch : {std::size_t{97}, std::size_t{4000}}) {
                StreamCheck how;
                how.threads = threads;
                how.batchBytes = batch;
                how.readBytes = 1000;
                EXPECT_EQ(fromStream(bytes, {}, how, 1000), tree) << threads << " " << batch;
            }
    }
}

TEST(CheckStream, AsksEachPictureOnceWhateverTheThreads)
{
    const std::string file = withFaults(600);
    for (const std::size_t threads : {1u, 6u}) {
        std::atomic<int> calls{0};
        StreamCheck how;
        how.threads = threads;
        how.batchBytes = 1000;
        std::size_t at = 0;
        checkTopicStream(
            [&](char* to, std::size_t size) {
                const std::size_t n = std::min(size, file.size() - at);
                std::copy(file.begin() + at, file.begin() + at + n, to);
                at += n;
                return n;
            },
            options(&calls), how);
        EXPECT_EQ(calls.load(), 4) << threads; // logo.bmp, pic1.bmp, pic2.bmp and pic3.bmp
    }
}

// The window's check on threads still tells how far it has come, from the calling thread, and stops when asked.
TEST(CheckStream, TheTreeCheckOnThreadsReportsAndStops)
{
    struct Steps : Progress {
        std::thread::id caller = std::this_thread::get_id();
        std::size_t calls = 0, last = 0, stopAt = SIZE_MAX;
        bool step(std::size_t done, std::size_t total) override
        {
            EXPECT_EQ(std::this_thread::get_id(), caller);
            EXPECT_LE(done, total);
            EXPECT_GE(done, last);
            last = done;
            return ++calls < stopAt;
        }
    };
    TopicTree tree;
    readTopicFile(withFaults(3000), tree);
    Steps steps;
    const std::vector<Finding> findings = checkTopics(tree, options(), &steps, 4);
    EXPECT_GT(steps.calls, 1u);
    EXPECT_EQ(describe(findings), describe(checkTopics(tree, options())));
    for (const Finding& f : findings)
        EXPECT_NE(f.node, nullptr);

    Steps stopping;
    stopping.stopAt = 2;
    EXPECT_THROW(checkTopics(tree, options(), &stopping, 4), WorkStopped);
}

} // namespace
