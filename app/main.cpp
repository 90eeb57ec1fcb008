#include "app/main_window.h"
#include "platform/files.h"
#include "platform/help_viewer.h"
#include "platform/messages.h"
#include "platform/pictures.h"
#include "platform/program_folder.h"
#include "platform/qt_dialogs.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    // Answered before any window system is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s\n", kavrin::msg::versionText);
            return 0;
        }
        if (std::strcmp(argv[i], "--help") == 0) {
            std::printf("Usage: kavrin [TOPICFILE]\n       kavrin --version\n");
            return 0;
        }
    }

    kavrin::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    app.setProperty("helpFile", "Kavrin.hlp");
    QApplication::setApplicationName("Kavrin");
    QApplication::setDesktopFileName("org.kavrin.Kavrin");
    QApplication::setWindowIcon(QPixmap::fromImage(kavrin::programIcon(64)));

    // Where the program's files are is decided once, before any window, and handed on by value.
    const kavrin::ProgramFolders folders = kavrin::prepareProgramFolders();
    kavrin::QtDialogs dialogs;
    kavrin::QtHelpViewer help;
    kavrin::TKavrinF main({dialogs, help, nullptr, folders});
    dialogs.setParent(&main);
    main.show();
    // A topic file named on the command line (the desktop's "open with") is opened as Open opens it.
    const QStringList args = app.arguments();
    if (args.size() > 1)
        main.openAtStart(args[1]);
    return app.exec();
}
