/*
 * Sets up the shared option parser and finds how an option was written.
 */
#include "platform/command_line.h"

namespace kavrin {

CommandLine::CommandLine()
{
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(help);
    parser.addOption(version);
}

QString optionAsTyped(const QStringList& args, const QString& name)
{
    for (const QString& arg : args) {
        if (arg == "--")
            break;
        const QString word = arg.section('=', 0, 0);
        // One or two leading dashes are dropped before comparing, so "-x=3" matches the name "x"
        // and gives "-x".
        if (word.startsWith('-') && word.mid(word.startsWith("--") ? 2 : 1) == name)
            return word;
    }
    return "--" + name;
}

} // namespace kavrin
