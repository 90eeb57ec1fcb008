// kavrinc: the command-line companion, for build scripts and CI. It does what the window does, with the
// window's own code and messages.
#include "cli/cli.h"
#include "cli/commands.h"
#include "platform/messages.h"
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
    {"cnt", cntCommand,
     "kavrinc cnt TOPICFILE [--level N] [--template]\n"
     "    Prints a contents line (\"N title=ID\") for every topic of TOPICFILE, at level N (1 to 7, by\n"
     "    default 2); with --template the base line and the title line of a new contents file come first.\n"},
    {"check", checkCommand,
     "kavrinc check TOPICFILE [--werror]\n"
     "    Checks the topics of TOPICFILE and prints one line per finding: FILE:LINE: error: MESSAGE (or\n"
     "    warning). Exits with 1 when there is an error, with --werror also when there is a warning.\n"},
    {"import", importCommand,
     "kavrinc import TOPICFILE --csv FILE.csv\n"
     "       kavrinc import TOPICFILE --txt FILE...\n"
     "    Appends one topic per line of FILE.csv, or one per text FILE, to TOPICFILE (created when missing).\n"
     "    Any error leaves TOPICFILE as it was.\n"},
    {"hlp", hlpCommand,
     "kavrinc hlp TOPICFILE [--output FILE.hlp] [--title TEXT] [--heading FILE] [--map FILE]\n"
     "    Compiles TOPICFILE into a help file, by default beside it under its name with the extension \".hlp\".\n"
     "    The title defaults to the topic file's name; fonts and colours come from the RTF header FILE.\n"
     "    Errors of the topic check refuse the build; nothing is written then.\n"
     "    The map FILE (lines \"ID number\" or \"#define ID number\") gives applications' help numbers.\n"},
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

    if (args.contains("--version")) {
        print(std::string(kavrin::msg::versionText) + "\n");
        return exitOk;
    }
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
