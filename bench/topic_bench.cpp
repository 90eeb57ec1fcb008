// Big help files: reading, writing, building the RTF topic file, and showing the tree in the view.
#include "check/topic_check.h"
#include "hlp/hlp_writer.h"
#include "output/rtf_writer.h"
#include "topics/topic.h"
#include "topics/topic_file.h"
#include "topics/topic_model.h"

#include <QApplication>
#include <QTreeView>
#include <benchmark/benchmark.h>

using namespace kavrin;

namespace {
std::string bigTopicFile(int topics)
{
    TopicTree tree;
    for (int i = 0; i < topics; ++i) {
        const std::string n = std::to_string(i);
        tree.addAtEnd(nullptr, makeTopicNode({"Topic " + n, "Topic" + n, "key" + n + ";common", i % 7 ? "gen" : "",
                                              "Topic " + n, "\\pard Some {\\b body} text.~{\\S3 point}~More."}));
    }
    return writeTopicFile(tree);
}

void ReadTopicFile(benchmark::State& state)
{
    const std::string bytes = bigTopicFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        TopicTree tree;
        readTopicFile(bytes, tree);
        benchmark::DoNotOptimize(tree.topCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ReadTopicFile)->Arg(100000)->Unit(benchmark::kMillisecond);

void WriteTopicFileAndRtf(benchmark::State& state)
{
    TopicTree tree;
    readTopicFile(bigTopicFile(static_cast<int>(state.range(0))), tree);
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeTopicFile(tree));
        benchmark::DoNotOptimize(buildRtfTopicFile("{\\rtf1\r\n", gatherTopics(tree)));
    }
}
BENCHMARK(WriteTopicFileAndRtf)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every topic's body links to the next topic, so each link is looked up.
void CheckTopics(benchmark::State& state)
{
    const int topics = static_cast<int>(state.range(0));
    TopicTree tree;
    for (int i = 0; i < topics; ++i) {
        const std::string n = std::to_string(i);
        tree.addAtEnd(nullptr, makeTopicNode({"Topic " + n, "Topic" + n, "", "gen", "Topic " + n,
                                              "\\pard See {\\uldb next}{\\v Topic" + std::to_string((i + 1) % topics) +
                                                  "}.~\\{bmc logo.bmp\\}"}));
    }
    const CheckOptions options{{"logo.bmp"}, true};
    for (auto _ : state)
        benchmark::DoNotOptimize(checkTopics(tree, options));
}
BENCHMARK(CheckTopics)->Arg(100000)->Unit(benchmark::kMillisecond);

void OpenInTheTreeView(benchmark::State& state)
{
    const std::string bytes = bigTopicFile(static_cast<int>(state.range(0)));
    TopicTree tree;
    TopicModel model(tree);
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.resize(200, 600);
    view.show();
    for (auto _ : state) {
        model.rebuild([&](TopicTree& t) { readTopicFile(bytes, t); });
        QApplication::processEvents();
        view.viewport()->repaint();
    }
}
// The help file of a topic file, from its bytes: reading it, the markup and the writer with its compression.
void BuildHelpFile(benchmark::State& state)
{
    const std::string file = bigTopicFile(int(state.range(0)));
    std::size_t written = 0;
    for (auto _ : state) {
        TopicTree tree;
        readTopicFile(file, tree);
        const hlp::HelpBuild build = hlp::buildHelpFile(hlp::gatherSourceTopics(tree), "", {"Big", 0});
        written = build.bytes ? build.bytes->size() : 0;
        benchmark::DoNotOptimize(written);
    }
    state.counters["topic file bytes"] = double(file.size());
    state.counters["help file bytes"] = double(written);
}
BENCHMARK(BuildHelpFile)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK(OpenInTheTreeView)->Arg(100000)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
