// Big help files: reading, writing and building the RTF topic file against bare anchors over the same bytes,
// and the main window's commands, offscreen, at 1,000 to 1,000,000 topics.
#include "app/main_window.h"
#include "check/topic_check.h"
#include "hlp/hlp_writer.h"
#include "topics/topic.h"
#include "bench/topic_generator.h"
#include "bench/tree_widget_fill.h"
#include "output/rtf_file.h"
#include "support/scripted_dialogs.h"
#include "topics/find_bar.h"
#include "topics/topic_commands.h"
#include "topics/topic_file.h"
#include "topics/topic_model.h"
#include "topics/topic_view.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <unistd.h>

using namespace kavrin;

namespace {
// Each count's bytes are generated once and kept for the whole run. The reference stays valid
// while other counts are added, because std::map does not move its elements; the benchmarks hold
// it across their loops.
const std::string& topicFile(int topics)
{
    static std::map<int, std::string> files;
    auto [it, fresh] = files.try_emplace(topics);
    if (fresh)
        it->second = bench::generateTopicFile(topics);
    return it->second;
}

// Made at the first call and removed with its files when the program ends, so a file made by one
// benchmark can be used again by a later one.
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString scratchFile(int topics, const char* ext)
{
    const QString name = scratch().filePath(QString("topics%1.%2").arg(topics).arg(ext));
    // The name holds the count and the extension, so a file found here is used again as it stands.
    // A new one is closed when f leaves the block, before the name is returned.
    if (!QFile::exists(name)) {
        QFile f(name);
        f.open(QIODevice::WriteOnly);
        const std::string& bytes = topicFile(topics);
        f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    }
    return name;
}

void sizes(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
}

// ---- Core, against the bare anchors --------------------------------------------------------------------------

// The anchor of reading: one pass that finds every line of the same bytes, and nothing else.
void LineSplitAnchor(benchmark::State& state)
{
    const std::string& bytes = topicFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        std::size_t lines = 0, chars = 0;
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while (p < end) {
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            // A last line without a newline runs to the end, and p then passes end and stops the
            // loop: "ab", a newline and "cd" give 2 lines and 4 characters.
            if (!nl)
                nl = end;
            chars += static_cast<std::size_t>(nl - p);
            ++lines;
            p = nl + 1;
        }
        benchmark::DoNotOptimize(lines + chars);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(LineSplitAnchor)->Apply(sizes);

void ReadTopicFile(benchmark::State& state)
{
    const std::string& bytes = topicFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // On the heap, so that reset() can free the tree while the clock is paused; a local one
        // would be freed with the clock running.
        auto tree = std::make_unique<TopicTree>();
        readTopicFile(bytes, *tree);
        benchmark::DoNotOptimize(tree->topCount());
        state.PauseTiming();
        tree.reset(); // freeing is measured on its own
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ReadTopicFile)->Apply(sizes);

void FreeTree(benchmark::State& state)
{
    const std::string& bytes = topicFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        TopicTree tree;
        readTopicFile(bytes, tree);
        state.ResumeTiming();
        tree.clear();
    }
}
BENCHMARK(FreeTree)->Apply(sizes);

void WriteTopicFile(benchmark::State& state)
{
    TopicTree tree;
    readTopicFile(topicFile(static_cast<int>(state.range(0))), tree);
    for (auto _ : state)
        benchmark::DoNotOptimize(writeTopicFile(tree));
}
BENCHMARK(WriteTopicFile)->Apply(sizes);

// The anchor of the RTF topic file: the same number of bytes written in pieces and synced, as a safe write does.
void SyncedWriteAnchor(benchmark::State& state, std::size_t size)
{
    const std::string piece(1 << 20, 'x');
    const QByteArray name = scratch().filePath("anchor.rtf").toLocal8Bit();
    for (auto _ : state) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (std::size_t left = size; left > 0;) {
            // The last piece is cut to what is left: 2,500,000 bytes go out as 1,048,576 twice and
            // then 402,848.
            const std::size_t n = std::min(left, piece.size());
            benchmark::DoNotOptimize(::write(fd, piece.data(), n));
            left -= n;
        }
        ::fdatasync(fd);
        ::close(fd);
    }
}

void WriteRtfTopicFile(benchmark::State& state)
{
    const int topics = static_cast<int>(state.range(0));
    TopicTree tree;
    readTopicFile(topicFile(topics), tree);
    const QString topicName = scratch().filePath(QString("rtf%1.txt").arg(topics));
    const QString heading = scratch().filePath("heading");
    if (!QFile::exists(heading)) {
        QFile f(heading);
        f.open(QIODevice::WriteOnly);
        f.write("{\\rtf1\\ansi\r\n{\\fonttbl{\\f0 Arial;}}\r\n");
    }
    for (auto _ : state)
        writeRtfTopicFile(topicName, heading, tree);
    state.counters["bytes"] = static_cast<double>(QFileInfo(rtfFileName(topicName)).size());
}
BENCHMARK(WriteRtfTopicFile)->Apply(sizes);

// Writes the real RTF file once, untimed, to learn its size, then hands that to SyncedWriteAnchor,
// whose loop starts the clock. The heading text has to stay equal to the one in WriteRtfTopicFile,
// or the two benchmarks no longer write the same number of bytes.
void SyncedWriteAnchorOfRtf(benchmark::State& state)
{
    // Sized like the RTF topic file of the same topics.
    const int topics = static_cast<int>(state.range(0));
    TopicTree tree;
    readTopicFile(topicFile(topics), tree);
    const QString topicName = scratch().filePath(QString("anchor%1.txt").arg(topics));
    QFile heading(scratch().filePath("anchorheading"));
    heading.open(QIODevice::WriteOnly);
    heading.write("{\\rtf1\\ansi\r\n{\\fonttbl{\\f0 Arial;}}\r\n");
    heading.close();
    writeRtfTopicFile(topicName, heading.fileName(), tree);
    const auto size = static_cast<std::size_t>(QFileInfo(rtfFileName(topicName)).size());
    SyncedWriteAnchor(state, size);
}
BENCHMARK(SyncedWriteAnchorOfRtf)->Apply(sizes);


// Every topic's body links to the next topic, so each link is looked up.
void CheckTopics(benchmark::State& state)
{
    const int topics = static_cast<int>(state.range(0));
    TopicTree tree;
    for (int i = 0; i < topics; ++i) {
        const std::string n = std::to_string(i);
        // The modulo closes the ring: with 100,000 topics, number 99,999 links to Topic0, so no
        // link points past the last topic.
        tree.addAtEnd(nullptr, makeTopicNode({"Topic " + n, "Topic" + n, "", "gen", "Topic " + n,
                                              "\\pard See {\\uldb next}{\\v Topic" + std::to_string((i + 1) % topics) +
                                                  "}.~\\{bmc logo.bmp\\}"}));
    }
    const CheckOptions options{{"logo.bmp"}, true};
    for (auto _ : state)
        benchmark::DoNotOptimize(checkTopics(tree, options));
}
BENCHMARK(CheckTopics)->Arg(100000)->Unit(benchmark::kMillisecond);

// The help file of a topic file, from its bytes: reading it, the markup and the writer with its compression.
void BuildHelpFile(benchmark::State& state)
{
    const std::string& file = topicFile(static_cast<int>(state.range(0)));
    std::size_t written = 0;
    for (auto _ : state) {
        TopicTree tree;
        readTopicFile(file, tree);
        const hlp::HelpBuild build = hlp::compileHelpFile(hlp::gatherSourceTopics(tree), "", {"Big", 0});
        // A build without bytes counts as 0, so a help file size of 0 in the report means that the
        // last build gave none.
        written = build.bytes ? build.bytes->size() : 0;
        benchmark::DoNotOptimize(written);
    }
    state.counters["topic file bytes"] = double(file.size());
    state.counters["help file bytes"] = double(written);
}
BENCHMARK(BuildHelpFile)->Arg(10000)->Unit(benchmark::kMillisecond);

// ---- The window, offscreen ------------------------------------------------------------------------------------

// A main window holding `topics` topics, read through its own Open command.
struct Window {
    // A count of 0 leaves the window without a file, for benchmarks that run Open in their own
    // loop. The window is shown because Qt does not paint a hidden widget, and the drawing would
    // drop out of the figures.
    explicit Window(int topics) : window(Services{dialogs, help, nullptr, findProgramFolders()})
    {
        window.resize(800, 600);
        window.show();
        if (topics > 0)
            open(topics);
    }
    void open(int topics)
    {
        // The answer is laid ready first, since trigger() runs the command before it returns.
        // scratchFile may still have to write the file here, which is why OpenInWindow calls it
        // beforehand.
        dialogs.answerFile(scratchFile(topics, "txt"));
        window.action("Open1")->trigger();
        painted();
    }
    void painted()
    {
        // Posted events such as layouts go first; repaint() then draws the tree at once instead of
        // leaving it to a later event, so the drawing falls inside the step being timed.
        QApplication::processEvents();
        window.Topics->viewport()->repaint();
    }
    void trigger(const char* name)
    {
        window.action(name)->trigger();
        painted();
    }
    void select(int row)
    {
        window.Topics->setCurrentIndex(window.model().index(row, 0));
        painted();
    }
    int count() const { return static_cast<int>(const_cast<TKavrinF&>(window).tree().topCount()); }

    // dialogs and help stand before window because members are built in this order and destroyed
    // in reverse: the window is given both when it is built and is gone before they are.
    test::ScriptedDialogs dialogs;
    test::RecordingHelpViewer help;
    TKavrinF window;
};

// Reports the step's own duration as the iteration's time, so it belongs in benchmarks registered
// with UseManualTime and is called once an iteration. The pauses around it then affect only the
// CPU time.
template <typename Step>
void timed(benchmark::State& state, Step step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void guiSizes(benchmark::internal::Benchmark* b) { sizes(b); b->UseManualTime(); }

void OpenInWindow(benchmark::State& state)
{
    const int topics = static_cast<int>(state.range(0));
    // Writes the file now if it is new; otherwise the first timed Open would also pay for
    // generating it.
    scratchFile(topics, "txt");
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<Window>(0);
        state.ResumeTiming();
        timed(state, [&] { w->open(topics); });
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpenInWindow)->Apply(guiSizes);

// The anchor of Open: a tree widget filled with the same nodes, one widget item each, until it has painted.
void TreeWidgetAnchor(benchmark::State& state)
{
    const int topics = static_cast<int>(state.range(0));
    const std::string& bytes = topicFile(topics);
    for (auto _ : state) {
        state.PauseTiming();
        auto widget = std::make_unique<QTreeWidget>();
        widget->setHeaderHidden(true);
        widget->setUniformRowHeights(true);
        widget->resize(300, 600);
        widget->show();
        QApplication::processEvents();
        state.ResumeTiming();
        timed(state, [&] {
            // The tree is local to the step, so reading, filling, painting and freeing the tree
            // all count.
            TopicTree tree;
            readTopicFile(bytes, tree);
            bench::fillTreeWidget(*widget, tree);
            QApplication::processEvents();
            widget->viewport()->repaint();
        });
        state.PauseTiming();
        widget.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(TreeWidgetAnchor)->Apply(guiSizes);

void SecondOpen(benchmark::State& state)
{
    const int topics = static_cast<int>(state.range(0));
    // The constructor has already opened the same file, so each timed Open meets a window that has
    // been through one.
    Window w(topics);
    for (auto _ : state)
        timed(state, [&] { w.open(topics); });
}
BENCHMARK(SecondOpen)->Apply(guiSizes);

void CloseWindowTree(benchmark::State& state)
{
    const int topics = static_cast<int>(state.range(0));
    Window w(0);
    for (auto _ : state) {
        state.PauseTiming();
        w.open(topics);
        w.dialogs.answer(Answer::Yes);
        state.ResumeTiming();
        timed(state, [&] { w.trigger("Close1"); });
    }
}
BENCHMARK(CloseWindowTree)->Apply(guiSizes);

void Append(benchmark::State& state)
{
    Window w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        timed(state, [&] { w.trigger("Append1"); });
        state.PauseTiming();
        // Takes a topic away again off the clock, so the tree does not grow from one iteration to
        // the next.
        w.trigger("Delete1");
        state.ResumeTiming();
    }
}
BENCHMARK(Append)->Apply(guiSizes);

void Insert(benchmark::State& state)
{
    Window w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        w.select(w.count() / 2);
        state.ResumeTiming();
        timed(state, [&] { w.trigger("Insert1"); });
        state.PauseTiming();
        w.trigger("Delete1");
        state.ResumeTiming();
    }
}
BENCHMARK(Insert)->Apply(guiSizes);

void Delete(benchmark::State& state)
{
    Window w(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        w.select(w.count() / 2);
        // A topic is put in first for the timed Delete1 to take out, so the count stays the same.
        // With 1,000 topics and one more, 1,001 / 2 is still row 500.
        w.trigger("Insert1");
        w.select(w.count() / 2);
        state.ResumeTiming();
        timed(state, [&] { w.trigger("Delete1"); });
    }
}
BENCHMARK(Delete)->Apply(guiSizes);

void Commit(benchmark::State& state)
{
    Window w(static_cast<int>(state.range(0)));
    w.select(w.count() / 2);
    auto* title = w.window.findChild<QLineEdit*>("TopicTitle");
    int i = 0;
    for (auto _ : state) {
        // A different title each time (Title 0, Title 1 and so on), so that every commit has a
        // change to store.
        title->setText(QString("Title %1").arg(i++));
        timed(state, [&] { w.trigger("GetTopic"); });
    }
}
BENCHMARK(Commit)->Apply(guiSizes);

// Undo and Redo of the last step in turn, each timed.
void undoAndRedo(benchmark::State& state, Window& w)
{
    // The caller has just made a step, so Undo comes first; after that the two take turns, and the
    // reported time is a mean over both.
    bool undo = true;
    for (auto _ : state) {
        timed(state, [&] { w.trigger(undo ? "Undo1" : "Redo1"); });
        undo = !undo;
    }
}

// Undo of a Delete in the middle puts the topic its step kept back; Redo takes it out again.
void UndoRedoDelete(benchmark::State& state)
{
    Window w(static_cast<int>(state.range(0)));
    w.select(w.count() / 2);
    w.trigger("Delete1");
    undoAndRedo(state, w);
}
BENCHMARK(UndoRedoDelete)->Apply(guiSizes);

// Undo and Redo of a commit (F4) in the middle: the texts the step kept swap back.
void UndoRedoCommit(benchmark::State& state)
{
    Window w(static_cast<int>(state.range(0)));
    w.select(w.count() / 2);
    w.window.findChild<QLineEdit*>("TopicTitle")->setText("Changed title");
    // The step must exist before undoAndRedo starts, as its first command is Undo.
    w.trigger("GetTopic");
    undoAndRedo(state, w);
}
BENCHMARK(UndoRedoCommit)->Apply(guiSizes);

void Select(benchmark::State& state)
{
    Window w(static_cast<int>(state.range(0)));
    int row = w.count() / 2;
    for (auto _ : state) {
        // Moves between the middle row and the next (501, 500, 501 with 1,000 topics), since
        // setting the index that is already current would change nothing.
        row = row == w.count() / 2 ? row + 1 : w.count() / 2;
        timed(state, [&] { w.select(row); });
    }
}
BENCHMARK(Select)->Apply(guiSizes);

void Save(benchmark::State& state)
{
    const int topics = static_cast<int>(state.range(0));
    Window w(topics);
    for (auto _ : state)
        timed(state, [&] { w.trigger("Save1"); });
}
BENCHMARK(Save)->Apply(guiSizes);

// A word only the last topic's body holds, typed into the find bar at once: until its topic is selected, the
// word selected in the editor and the tree painted.
void FindInLastTopic(benchmark::State& state)
{
    Window w(static_cast<int>(state.range(0)));
    Node& last = *w.window.tree().root().children.back();
    last.child(BodyField).text += " zanzibar";
    // The node was edited directly, past the window's commands, so the model has to be told here.
    w.window.model().textsChanged(last);
    w.trigger("Find1");
    FindBar& bar = w.window.findBar();
    for (auto _ : state) {
        state.PauseTiming();
        // Cleared so that typing the same word again is a change: QLineEdit does not signal a text
        // equal to the old one. Row 0 is selected next, so that the last topic is not already the
        // selection when the search starts.
        bar.FindText->clear();
        w.select(0);
        state.ResumeTiming();
        timed(state, [&] {
            bar.FindText->setText("zanzibar");
            w.painted();
        });
        // Checked after the time is taken: a search that misses would otherwise count as a fast
        // one.
        if (w.window.topicCommands().selectedNode() != &last)
            state.SkipWithError("the last topic was not found");
    }
}
BENCHMARK(FindInLastTopic)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();

// Replace All of a word most bodies hold (87,669 matches at 100,000 topics), answered Yes, until the tree has
// painted; each time the word goes back untimed.
void ReplaceAllInBodies(benchmark::State& state)
{
    Window w(static_cast<int>(state.range(0)));
    w.trigger("Replace1");
    FindBar& bar = w.window.findBar();
    bar.FindIn->setCurrentIndex(4);
    // The fields and the Yes have to be set before the click, because click() runs the replacement
    // before it returns.
    const auto replaceAll = [&](const char* word, const char* replacement) {
        bar.FindText->setText(word);
        bar.ReplaceText->setText(replacement);
        w.dialogs.answer(Answer::Yes);
        bar.ReplaceAll->click();
        w.painted();
    };
    for (auto _ : state) {
        timed(state, [&] { replaceAll("keyboard", "keypad"); });
        state.PauseTiming();
        // The generator writes no "keypad", so the way back finds just the places changed before,
        // and the next iteration starts with the same bodies.
        replaceAll("keypad", "keyboard");
        state.ResumeTiming();
    }
}
BENCHMARK(ReplaceAllInBodies)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime();
} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is picked when QApplication is built, so the variable has to be set
    // before. A value already given is kept, which lets the benchmarks run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Built before any widget and alive until the benchmarks are over. It takes Qt's own options
    // out of argc and argv before the library reads the rest.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
