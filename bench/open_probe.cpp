// One Open in a fresh process, for whole-process timing: the time until the tree has painted, nothing after.
//   kavrin_open_probe window FILE   the main window's own Open command
//   kavrin_open_probe save FILE     Open, then Save: the topic file and the RTF topic file beside it
//   kavrin_open_probe widget FILE   the anchor: the same nodes filled into a tree widget, one item each
#include "app/main_window.h"
#include "bench/tree_widget_fill.h"
#include "platform/files.h"
#include "support/scripted_dialogs.h"
#include "topics/topic_file.h"
#include "topics/topic_view.h"

#include <QAction>
#include <QApplication>
#include <QTreeWidget>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace kavrin;

namespace {
// The figure ends when the tree has painted: no teardown is counted, for either side.
[[noreturn]] void done()
{
    std::fflush(stdout);
    std::_Exit(0);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: kavrin_open_probe window|save|widget FILE\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "window") == 0 || std::strcmp(argv[1], "save") == 0) {
        test::ScriptedDialogs dialogs;
        test::RecordingHelpViewer help;
        TKavrinF window(Services{dialogs, help, nullptr, findProgramFolders()});
        window.resize(800, 600);
        window.show();
        dialogs.answerFile(file);
        window.action("Open1")->trigger();
        QApplication::processEvents();
        window.Topics->viewport()->repaint();
        if (std::strcmp(argv[1], "save") == 0)
            window.action("Save1")->trigger();
        std::printf("%zu topics\n", window.tree().topCount());
        done();
    } else {
        QTreeWidget widget;
        widget.setHeaderHidden(true);
        widget.setUniformRowHeights(true);
        widget.resize(300, 600);
        widget.show();
        TopicTree tree;
        readTopicFile(readWholeFile(file), tree);
        bench::fillTreeWidget(widget, tree);
        QApplication::processEvents();
        widget.viewport()->repaint();
        std::printf("%d topics\n", widget.topLevelItemCount());
        done();
    }
}
