// A line of megabytes without a blank, in the three windows that show text: showing it and typing a key
// into it, each through the window's own command or the editor's own key handling, until it has repainted.
#include "app/main_window.h"
#include "contents/contents_window.h"
#include "platform/program_folder.h"
#include "project/hc31_window.h"
#include "support/scripted_dialogs.h"
#include "topics/import_commands.h"
#include "topics/topic_view.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace kavrin;

namespace {
QTemporaryDir& scratch()
{
    static QTemporaryDir dir;
    return dir;
}

QString writeScratch(const QString& name, const std::string& bytes)
{
    const QString file = scratch().filePath(name);
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes.data(), static_cast<qint64>(bytes.size()));
    return file;
}

std::string longLine(benchmark::State& state) { return std::string(std::size_t(state.range(0)) << 10, 'x'); }

template <typename Step>
void timed(benchmark::State& state, Step step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}

void repainted(QWidget& window, QPlainTextEdit& editor)
{
    QApplication::processEvents();
    editor.viewport()->repaint();
    window.repaint();
}

// A key pressed and released on the widget, through its own key handling.
void key(QWidget& widget, Qt::Key code, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &press);
    QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier, text);
    QApplication::sendEvent(&widget, &release);
}

struct Window {
    Window() : window(Services{dialogs, help, nullptr, findProgramFolders()})
    {
        window.resize(800, 600);
        window.show();
        QApplication::processEvents();
    }
    test::ScriptedDialogs dialogs;
    test::RecordingHelpViewer help;
    TKavrinF window;
};

// One key typed in the middle of the editor's text, then the repaint.
void typeKeys(benchmark::State& state, QWidget& window, QPlainTextEdit& editor)
{
    editor.setFocus();
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(editor.document()->characterCount() / 2);
    editor.setTextCursor(cursor);
    repainted(window, editor);
    for (auto _ : state)
        timed(state, [&] {
            key(editor, Qt::Key_A, "a");
            repainted(window, editor);
        });
}

// A topic file of a short topic and one whose body is the long line.
QString longBodyTopics(benchmark::State& state)
{
    return writeScratch("long.txt", "Short\r\n\tshort\r\n\t\r\n\t\r\n\tShort\r\n\t\\pard a\r\n"
                                    "Long\r\n\tlong\r\n\t\r\n\t\r\n\tLong\r\n\t" +
                                        longLine(state) + "\r\n");
}

// Selecting the topic (the Down key in the tree) shows its body in the body editor.
void BodyShowLongLine(benchmark::State& state)
{
    Window w;
    w.dialogs.answerFile(longBodyTopics(state));
    w.window.action("Open1")->trigger();
    QWidget& topics = *w.window.Topics;
    topics.setFocus();
    for (auto _ : state) {
        key(topics, Qt::Key_Home);
        repainted(w.window, *w.window.Editor);
        timed(state, [&] {
            key(topics, Qt::Key_Down);
            repainted(w.window, *w.window.Editor);
        });
    }
}

void BodyTypeInLongLine(benchmark::State& state)
{
    Window w;
    w.dialogs.answerFile(longBodyTopics(state));
    w.window.action("Open1")->trigger();
    key(*w.window.Topics, Qt::Key_Home);
    key(*w.window.Topics, Qt::Key_Down);
    typeKeys(state, w.window, *w.window.Editor);
}

// Import CSV of one line whose third field, the body, is the long line; the new topic is shown.
void ImportCsvLongField(benchmark::State& state)
{
    const QString csv = writeScratch("long.csv", "Long,key," + longLine(state) + "\r\n");
    for (auto _ : state) {
        Window w;
        w.dialogs.answerFile(csv);
        timed(state, [&] {
            w.window.importCommands().ImportCSV1Click();
            repainted(w.window, *w.window.Editor);
        });
    }
}

std::string longLineFile(benchmark::State& state, const char* head)
{
    return head + longLine(state) + "\r\nlast\r\n";
}

// The window's own Open of the file, until the window has repainted.
void openFile(benchmark::State& state, Window& w, QWidget& window, QAction& open, QPlainTextEdit& editor,
              const QString& file)
{
    for (auto _ : state) {
        w.dialogs.answerFile(file);
        timed(state, [&] {
            open.trigger();
            repainted(window, editor);
        });
    }
}

void ProjectOpenLongLine(benchmark::State& state)
{
    Window w;
    THC31F& hc = w.window.projectWindow();
    hc.show();
    openFile(state, w, hc, *hc.action("OpenProject1"), *hc.ProjectFile,
             writeScratch("long.hpj", longLineFile(state, "[OPTIONS]\r\nTITLE=")));
}

void ProjectTypeInLongLine(benchmark::State& state)
{
    Window w;
    THC31F& hc = w.window.projectWindow();
    hc.show();
    w.dialogs.answerFile(writeScratch("long.hpj", longLineFile(state, "[OPTIONS]\r\nTITLE=")));
    hc.action("OpenProject1")->trigger();
    typeKeys(state, hc, *hc.ProjectFile);
}

THelpContentF& contentsWindow(Window& w)
{
    w.window.action("ContentsFile1")->trigger();
    w.window.HelpContentF->show();
    return *w.window.HelpContentF;
}

void ContentsOpenLongLine(benchmark::State& state)
{
    Window w;
    THelpContentF& cnt = contentsWindow(w);
    openFile(state, w, cnt, *cnt.action("Open2"), *cnt.Contents, writeScratch("long.cnt", longLineFile(state, ":Title ")));
}

void ContentsTypeInLongLine(benchmark::State& state)
{
    Window w;
    THelpContentF& cnt = contentsWindow(w);
    w.dialogs.answerFile(writeScratch("long.cnt", longLineFile(state, ":Title ")));
    cnt.action("Open2")->trigger();
    typeKeys(state, cnt, *cnt.Contents);
}

// Sizes in KiB: the line of the figures measured before (256 KiB) and the target's (1 MiB, 5 MiB).
void showSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(256)->Arg(1024)->Arg(5120)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
}
void typeSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(256)->Arg(1024)->Arg(5120)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);
}
} // namespace

BENCHMARK(BodyShowLongLine)->Apply(showSizes);
BENCHMARK(BodyTypeInLongLine)->Apply(typeSizes);
BENCHMARK(ImportCsvLongField)->Apply(showSizes);
BENCHMARK(ProjectOpenLongLine)->Apply(showSizes);
BENCHMARK(ProjectTypeInLongLine)->Apply(typeSizes);
BENCHMARK(ContentsOpenLongLine)->Apply(showSizes);
BENCHMARK(ContentsTypeInLongLine)->Apply(typeSizes);
