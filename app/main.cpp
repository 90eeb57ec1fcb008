#include "app/main_window.h"
#include "hlp/help_index.h"
#include "html/html_site.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/help_viewer.h"
#include "platform/messages.h"
#include "platform/pictures.h"
#include "platform/program_folder.h"
#include "platform/qt_dialogs.h"

#include <QApplication>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char* const usage = "Usage: kavrin [--] [TOPICFILE]\n"
                          "       kavrin --help\n"
                          "       kavrin --version\n"
                          "Qt's own options, such as -platform offscreen, are taken as Qt takes them.\n";

struct Options {
    bool help = false;
    bool version = false;
    QStringList unknown; // as typed
    QStringList files;
};

// --help and --version count only where an option stands.
Options readOptions(const QStringList& args)
{
    kavrin::CommandLine line;
    line.parser.parse(args);
    Options options{line.parser.isSet(line.help), line.parser.isSet(line.version), {},
                    line.parser.positionalArguments()};
    for (const QString& name : line.parser.unknownOptionNames())
        options.unknown << kavrin::optionAsTyped(args.mid(1), name);
    return options;
}

// Whether the session or the command line names a platform: then Qt's own words stand when it cannot be had.
bool platformNamed(const QStringList& args)
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    for (const QString& arg : args.mid(1)) {
        if (arg == "--")
            break;
        if (arg == "-platform" || arg == "--platform" || arg.startsWith("-platform=") || arg.startsWith("--platform="))
            return true;
    }
    return false;
}

// While the window system is reached, Qt's messages about it are held back: when no platform can be had, the
// one line that says what is missing stands alone; otherwise they are passed on as Qt would have shown them.
struct HeldMessage {
    QtMsgType type;
    std::string file, function, category;
    int line;
    QString text;
};
QtMessageHandler qtHandler = nullptr;
std::vector<HeldMessage> held;

void whileStarting(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", kavrin::msg::needsGraphicalSession);
        std::fflush(stderr);
        std::_Exit(1);
    }
    held.push_back({type, context.file ? context.file : "", context.function ? context.function : "",
                    context.category ? context.category : "", context.line, text});
}

void passOnHeldMessages()
{
    qInstallMessageHandler(qtHandler);
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file.c_str(), message.line, message.function.c_str(),
                                         message.category.c_str());
        qtHandler(message.type, context, message.text);
    }
    held.clear();
}

} // namespace

int main(int argc, char** argv)
{
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);

    // Answered before any window system is needed.
    const Options early = readOptions(given);
    if (early.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (early.version) {
        std::printf("%s\n", kavrin::msg::versionText);
        return 0;
    }

    kavrin::ignoreFileSizeSignal();
    const bool named = platformNamed(given);
    if (!named)
        qtHandler = qInstallMessageHandler(whileStarting);
    QApplication app(argc, argv);
    if (!named)
        passOnHeldMessages();

    // Qt has taken its own options out: what is left that looks like an option is unknown.
    const Options options = readOptions(app.arguments());
    if (!options.unknown.isEmpty()) {
        std::fprintf(stderr, "kavrin: unknown option %s\n%s", qPrintable(options.unknown.front()), usage);
        return 2;
    }

    app.setProperty("helpFile", "Kavrin.hlp");
    QApplication::setApplicationName("Kavrin");
    QApplication::setDesktopFileName("org.kavrin.Kavrin");
    QApplication::setWindowIcon(QPixmap::fromImage(kavrin::programIcon(64)));

    // Where the program's files are is decided once, before any window, and handed on by value.
    const kavrin::ProgramFolders folders = kavrin::prepareProgramFolders();
    kavrin::QtDialogs dialogs;
    kavrin::QtHelpViewer help(kavrin::readHelpIndex, kavrin::html::topicPageName);
    kavrin::TKavrinF main({dialogs, help, nullptr, folders});
    dialogs.setParent(&main);
    main.show();
    // A topic file named on the command line (the desktop's "open with") is opened as Open opens it.
    if (!options.files.isEmpty())
        main.openAtStart(options.files.front());
    return app.exec();
}
