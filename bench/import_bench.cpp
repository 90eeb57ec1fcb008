// Import CSV... of a big file through the window: one topic per line, each added and selected in the view.
#include "app/main_window.h"
#include "platform/help_viewer.h"
#include "topics/import_commands.h"
#include "topics/topic_model.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <benchmark/benchmark.h>

using namespace kavrin;

namespace {
// Answers every open dialog with one file and says nothing.
class QuietDialogs : public Dialogs {
public:
    explicit QuietDialogs(QString file) : file_(std::move(file)) {}
    QString openFile(FileDialog&) override { return file_; }
    QStringList openFiles(FileDialog&) override { return {file_}; }
    QString saveFile(FileDialog&) override { return {}; }
    void message(const QString&) override {}
    void errorMessage(const QString&) override {}
    void errorBox(const QString&) override {}
    Answer confirm(const QString&) override { return Answer::No; }
    Answer yesNoCancel(const QString&) override { return Answer::No; }
    // Dialogs placed over another window get a new object with the same file, so they answer just
    // as this one does.
    std::unique_ptr<Dialogs> over(QWidget&) override { return std::make_unique<QuietDialogs>(file_); }
    std::optional<QString> input(const QString&, const QString&, const QString&) override { return {}; }

private:
    QString file_;
};

// The window takes its help viewer by reference and so must be given one; this one shows nothing.
class NoHelp : public HelpViewer {
public:
    bool showContents(const QString&) override { return false; }
    void jumpId(const QString&, const QString&) override {}
};

void ImportCsvInTheWindow(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString csv = dir.filePath("big.csv");
    {
        // The inner block closes the file, which flushes the last buffered lines to disk before
        // the import reads them.
        QFile file(csv);
        file.open(QIODevice::WriteOnly);
        for (int i = 0; i < state.range(0); ++i)
            file.write(("\"Topic " + std::to_string(i) + "\",key" + std::to_string(i) +
                        ";common,\\pard Some {\\b body} text.,More.\r\n").c_str());
    }
    QuietDialogs dialogs(csv);
    NoHelp help;
    // Declared after the dialogs and the viewer, so it is destroyed before them; it holds
    // references to both.
    std::unique_ptr<TKavrinF> window;
    for (auto _ : state) {
        state.PauseTiming();
        window.reset(); // the last run's topics go outside the timing
        // The slash is needed because the settings file's name is simply appended to the folder.
        const QString folder = dir.path() + "/";
        window = std::make_unique<TKavrinF>(Services{dialogs, help, nullptr, {folder, folder, folder + "kavrin.ini"}});
        window->show();
        // Handles the events of the first showing while the clock is stopped, so that the figure
        // leaves them out.
        QApplication::processEvents();
        state.ResumeTiming();
        window->importCommands().ImportCSV1Click();
        // Still timed: events the import left pending, such as repaints, count towards its cost.
        QApplication::processEvents();
        benchmark::DoNotOptimize(window->model().rowCount());
    }
}
BENCHMARK(ImportCsvInTheWindow)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
} // namespace
