// kavrinc: the command-line companion, for build scripts and CI. It does what the window does, with the
// window's own code and messages.
#include "cli/cli.h"
#include "cli/commands.h"
#include "platform/messages.h"
#include "platform/files.h"
#include "platform/qt_text.h"

#include <QCoreApplication>

#include <climits>
#include <cstdio>
#include <string>

namespace {

using namespace kavrin::cli;

// A row ties a command's name to the rules its arguments are parsed by, the function that runs it
// and its part of the usage. main finds the row by the name, parses with its syntax, and only then
// calls run.
struct Command {
    const char* name;
    int (*run)(const Arguments& args, const kavrin::ProgramFolders& folders);
    Syntax syntax;
    const char* usage; // the lines of the usage that show this command
};

// The values of a syntax stand in this order: options that take a value, plain switches, the least
// and greatest number of files, and options with a value that may be repeated. For import, "--csv"
// takes the file after it, while "--txt" is a switch: in "import T --txt a b" the words a and b
// count as files beside T, hence INT_MAX as the upper bound.
const Command commands[] = {
    {"rtf", rtfCommand, {{"--heading"}, {}, 1, 1},
     "kavrinc rtf TOPICFILE [--heading FILE]\n"
     "    Writes the RTF topic file of TOPICFILE beside it, under its name with the extension \".rtf\".\n"
     "    The RTF header is read from FILE, by default from \"heading\" in the program folder.\n"},
    {"cnt", cntCommand, {{"--level"}, {"--template"}, 1, 1},
     "kavrinc cnt TOPICFILE [--level N] [--template]\n"
     "    Prints a contents line (\"N title=ID\") for every topic of TOPICFILE, at level N (1 to 7, by\n"
     "    default 2); with --template the base line and the title line of a new contents file come first.\n"},
    {"check", checkCommand, {{"--lang"}, {"--werror", "--spelling"}, 1, 1, {"--pictures"}},
     "kavrinc check TOPICFILE [--werror] [--pictures DIR]... [--spelling [--lang LANG]]\n"
     "    Checks the topics of TOPICFILE and prints one line per finding: FILE:LINE: error: MESSAGE (or\n"
     "    warning). Exits with 1 when there is an error, with --werror also when there is a warning.\n"
     "    Pictures are looked for beside TOPICFILE, then in each DIR in turn. With --spelling, each word of\n"
     "    the titles and bodies that the dictionary of LANG (by default the locale's) does not know is a\n"
     "    warning.\n"},
    {"import", importCommand, {{"--csv"}, {"--txt"}, 1, INT_MAX},
     "kavrinc import TOPICFILE --csv FILE.csv\n"
     "       kavrinc import TOPICFILE --txt FILE...\n"
     "    Appends one topic per line of FILE.csv, or one per text FILE, to TOPICFILE (created when missing).\n"
     "    Any error leaves TOPICFILE as it was.\n"},
    {"hlp", hlpCommand, {{"--output", "--title", "--heading", "--map"}, {}, 1, 1, {"--pictures"}},
     "kavrinc hlp TOPICFILE [--output FILE.hlp] [--title TEXT] [--heading FILE] [--map FILE] [--pictures DIR]...\n"
     "    Compiles TOPICFILE into a help file, by default beside it under its name with the extension \".hlp\".\n"
     "    The title defaults to the topic file's name; fonts and colours come from the RTF header FILE.\n"
     "    Errors of the topic check refuse the build; nothing is written then. Pictures are looked for\n"
     "    beside TOPICFILE, then in each DIR in turn.\n"
     "    The map FILE (lines \"ID number\" or \"#define ID number\") gives applications' help numbers.\n"
     "       kavrinc hlp PROJECT.hpj [--output FILE.hlp]\n"
     "    Compiles the help project's RTF topic files into its help file (HLP, else the project's name with\n"
     "    \".hlp\"), with the project's title, contents topic, map numbers, aliases and start macros. Errors\n"
     "    refuse the build; the findings also go to the project's ERRORLOG when it names one.\n"},
    {"html", htmlCommand, {{"--output", "--title", "--heading"}, {}, 1, 1, {"--pictures"}},
     "kavrinc html TOPICFILE [--output DIR] [--title TEXT] [--heading FILE] [--pictures DIR]...\n"
     "    Writes TOPICFILE as a static web site into DIR, by default \"NAME_html\" beside it: a page per topic,\n"
     "    the contents, a keyword index and a search. Pictures are looked for beside TOPICFILE, then in each\n"
     "    DIR of --pictures in turn, and converted to PNG. Errors of the topic check refuse the export, and a\n"
     "    failed export leaves an earlier site in DIR as it was.\n"},
};

// Put together from the table, so a new row shows up here by itself. The same text answers --help
// and follows the message about bad arguments.
std::string usage()
{
    std::string text = "Usage: ";
    bool first = true;
    for (const Command& command : commands) {
        // Seven blanks, the width of "Usage: ", line each later command up under the first.
        if (!first)
            text += "       ";
        text += command.usage;
        first = false;
    }
    return text + "       kavrinc --help\n"
                  "    Prints this usage.\n"
                  "       kavrinc --version\n"
                  "    Prints the program's version.\n"
                  "Options may stand anywhere after the command; \"--\" ends them, so that the words after it are\n"
                  "file names even when they begin with \"-\". Bad arguments exit with 2.\n";
}

// The match is exact and minds the case. The result points into the table and so stays valid; null
// means no such command, which main reports only after it has looked for --help and --version.
const Command* commandNamed(const QString& name)
{
    for (const Command& command : commands)
        if (name == command.name)
            return &command;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    kavrin::ignoreFileSizeSignal();
    QCoreApplication app(argc, argv);
    const kavrin::ProgramFolders folders = kavrin::findProgramFolders();
    // mid(1) drops the program's own name, so a command can only be the first word left.
    QStringList args = app.arguments().mid(1);
    const Command* command = args.isEmpty() ? nullptr : commandNamed(args.front());
    // A known command is taken out so that it does not count as a file. An unknown one stays in,
    // because the message below reads it back from the parsed files.
    if (command)
        args.removeFirst();

    int status = exitUsage;
    try {
        // Without a command the parser gets a syntax with no options of its own and any number of
        // files: "kavrinc frob x" parses to the files frob and x and is reported as the unknown
        // command frob, while a bare "kavrinc" parses to none and is reported as a missing
        // command.
        const Arguments parsed = parseArguments(args, command ? command->syntax : Syntax{{}, {}, 0, INT_MAX});
        // Help and version are looked at before the missing command, so both work without one;
        // help wins when both are given.
        if (parsed.help)
            status = guarded([] { print(usage()); return exitOk; });
        else if (parsed.version)
            status = guarded([] { print(std::string(kavrin::msg::versionText) + "\n"); return exitOk; });
        else if (!command)
            throw UsageFault{parsed.files.isEmpty() ? kavrin::msg::noCommand
                                                    : kavrin::msg::unknownCommand(kavrin::utf8(parsed.files.front()))};
        else
            status = command->run(parsed, folders);
    } catch (const UsageFault& fault) {
        // The message begins "kavrinc rtf: " when the command is known, else "kavrinc: ". A
        // UsageFault that a command lets out of its run function ends here too, as the call is
        // inside the try.
        say(std::string("kavrinc") + (command ? std::string(" ") + command->name : std::string()) + ": " + fault.what);
        // The usage goes to stderr here, so a script that captures standard output does not take
        // it for a result.
        std::fputs(usage().c_str(), stderr);
        return exitUsage;
    }
    // A command whose messages were lost has not told its caller what happened.
    return status == exitOk && messagesLost() ? exitError : status;
}
