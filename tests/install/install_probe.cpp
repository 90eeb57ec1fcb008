// Started from an installed copy's bin folder by the install test: opens the main window offscreen the way the
// installed program does, adds a snippet and sets the Help Workshop path, then prints where the program found
// its folders. Its dialogs are answered from a script.
#include "app/main_window.h"
#include "platform/program_folder.h"
#include "support/scripted_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>

#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("Usage: kavrin_install_probe PROGRAM\n", stderr);
        return 2;
    }
    kavrin::test::ScriptedDialogs dialogs;
    kavrin::test::RecordingHelpViewer help;
    const kavrin::ProgramFolders folders = kavrin::prepareProgramFolders();
    kavrin::TKavrinF window({dialogs, help, nullptr, folders});
    window.show();

    window.Editor->setPlainText("Hello from the installed copy");
    window.Editor->selectAll();
    dialogs.answerInput("greeting");
    window.action("Add1")->trigger();
    dialogs.answerFile(QString::fromLocal8Bit(argv[1]));
    window.action("ProjectEditor2")->trigger();

    for (const auto& question : dialogs.asked)
        if (question.kind == "errorBox" || question.kind == "errorMessage")
            std::fprintf(stderr, "%s\n", question.text.toLocal8Bit().constData());
    std::printf("program %s\nconfig %s\n", folders.program.toLocal8Bit().constData(),
                folders.config.toLocal8Bit().constData());
    return dialogs.texts("errorBox").isEmpty() ? 0 : 1;
}
