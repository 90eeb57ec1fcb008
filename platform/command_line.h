#pragma once
// The command line of both programs, read with Qt's parser the same way: "--" ends the options, an option's
// value is the next word whatever it is, "-x" is the one option "x" (never a cluster of one-letter options),
// and --help (-h) and --version are known everywhere.
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace kavrin {

struct CommandLine {
    CommandLine();
    QCommandLineParser parser;
    const QCommandLineOption help{QStringList{"h", "help"}};
    const QCommandLineOption version{QStringList{"version"}};
};

// An option as it was typed among `args` (without the program's name), up to any "=", for a name that Qt's
// parser gives without its dashes.
QString optionAsTyped(const QStringList& args, const QString& name);

} // namespace kavrin
