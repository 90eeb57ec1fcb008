// Draws the main window with a small topic file open, as the software centre shows it: FILE.png. Run by the
// build, offscreen, on the real window; nothing is read from or written to the program folder.
#include "app/main_window.h"
#include "html/html_site.h"
#include "platform/help_viewer.h"
#include "platform/qt_dialogs.h"
#include "topics/topic_view.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {
const char sampleTopics[] =
    "Getting Started\r\n\tGettingStarted\r\n\tstart;basics\r\n\tgen\r\n\tGetting Started\r\n"
    "\t\\pard\\fs20 Welcome to the {\\b Sample} help file.\\par~\\pard See {\\uldb Printing}{\\v Printing}.\r\n"
    "Printing\r\n\tPrinting\r\n\tprint;pages\r\n\tgen:010\r\n\tPrinting a page\r\n"
    "\t\\pard Choose {\\b Print} on the {\\b File} menu.\r\n"
    "Glossary\r\n\tGlossary\r\n\tterms\r\n\tgen:020\r\n\tGlossary\r\n\t\\pard Words and what they mean.\r\n";
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_SCALE_FACTOR", "2"); // sharp on the large screens software centres show it on
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fputs("Usage: kavrin_screenshot FILE.png\n", stderr);
        return 2;
    }
    QTemporaryDir folder;
    QFile topics(folder.filePath("sample.txt"));
    if (!folder.isValid() || !topics.open(QIODevice::WriteOnly) || topics.write(sampleTopics) < 0)
        return 1;
    topics.close();

    kavrin::QtDialogs dialogs;
    kavrin::QtHelpViewer help({}, kavrin::html::topicPageName);
    const QString here = folder.path() + "/";
    kavrin::TKavrinF window({dialogs, help, nullptr, kavrin::ProgramFolders(here, here, here + "kavrin.ini")});
    window.show();
    window.openAtStart(topics.fileName());
    window.Topics->setCurrentIndex(window.Topics->model()->index(0, 0));
    window.Topics->expand(window.Topics->currentIndex());
    QApplication::processEvents();

    QDir().mkpath(QFileInfo(args[1]).absolutePath());
    return window.grab().save(args[1], "PNG") ? 0 : 1;
}
