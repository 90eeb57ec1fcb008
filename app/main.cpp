#include "app/main_window.h"
#include "platform/files.h"
#include "platform/help_viewer.h"
#include "platform/qt_dialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    kavrin::ignoreFileSizeSignal();
    QApplication app(argc, argv);
    app.setProperty("helpFile", "Kavrin.hlp");
    QApplication::setApplicationName("Kavrin");

    kavrin::QtDialogs dialogs;
    kavrin::QtHelpViewer help;
    kavrin::TKavrinF main({dialogs, help});
    dialogs.setParent(&main);
    main.show();
    return app.exec();
}
