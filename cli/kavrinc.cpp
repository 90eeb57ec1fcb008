// kavrinc: the command-line companion, for build scripts and CI. It does what the window does, with the
// window's own code and messages.
#include "cli/cli.h"
#include "cli/commands.h"
#include "platform/files.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

using namespace kavrin::cli;

struct Command {
    const char* name;
    int (*run)(const QStringList& args);
    const char* usage; // the lines of the usage that show this command
};

const Command commands[] = {
    {"rtf", rtfCommand,
     "kavrinc rtf TOPICFILE [--heading FILE]\n"
     "    Writes the RTF topic file of TOPICFILE beside it, under its name with the extension \".rtf\".\n"
     "    The RTF header is read from FILE, by default from \"heading\" in the program folder.\n"},
};

void printUsage(std::FILE* stream)
{
    std::fputs("Usage: ", stream);
    bool first = true;
    for (const Command& command : commands) {
        if (!first)
            std::fputs("       ", stream);
        std::fputs(command.usage, stream);
        first = false;
    }
    std::fputs("       kavrinc --help\n", stream);
}

} // namespace

int main(int argc, char** argv)
{
    kavrin::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);

    if (args.contains("--help") || args.contains("-h")) {
        printUsage(stdout);
        return exitOk;
    }
    for (const Command& command : commands) {
        if (!args.isEmpty() && args.front() == command.name) {
            const int status = command.run(args.mid(1));
            if (status == exitUsage)
                printUsage(stderr);
            return status;
        }
    }
    printUsage(stderr);
    return exitUsage;
}
