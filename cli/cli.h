#pragma once
// What every kavrinc command shares: exit statuses, the argument parser and the way messages are printed.
// Each command lives in a file of its own and is listed once in kavrinc.cpp.
#include "platform/write_report.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kavrin {
class TopicTree;
}

namespace kavrin::cli {

constexpr int exitOk = 0;
constexpr int exitError = 1;
constexpr int exitUsage = 2;

// A file name from the command line as the window's dialogs give it: full, so messages name the same file.
QString fullFileName(const QString& name);

// What the arguments of a command may be: options that take a value ("--heading FILE" or "--heading=FILE"),
// options that take none, and how many words that are not options (files) it names.
struct Syntax {
    std::set<QString> valued; // "--heading"
    std::set<QString> flags;  // "--template"
    int minFiles = 0;
    int maxFiles = 0;
    std::set<QString> repeatable = {}; // options that take a value and may be given many times: "--pictures"
};

// A command's arguments: the words that are not options, each option given at most once with its value,
// and each flag given.
struct Arguments {
    QStringList files; // as given
    // A file named by a word that is not an option, as its full name, the way the window's messages name it.
    QString fullFile(qsizetype index) const { return fullFileName(files.at(index)); }
    std::map<QString, QString> values; // "--heading" -> "my.rtf"
    std::map<QString, QStringList> lists; // a repeatable option's values in their order
    std::set<QString> flags;           // "--template"
    bool help = false;                 // --help or -h stood in an option's place
    bool version = false;              // --version did

    std::optional<QString> value(const QString& option) const;
    // An option whose value names a file, as its full name.
    std::optional<QString> file(const QString& option) const;
    bool flag(const QString& option) const { return flags.count(option) != 0; }
    // A repeatable option's values that name files, as full names; empty when it is not given.
    QStringList fileList(const QString& option) const;
};

// Arguments that do not fit: what is wrong, in one line, for the usage to follow.
struct UsageFault {
    std::string what;
};

// Every command also knows --help (-h) and --version; "--" ends the options, and an option's value is the
// next word whatever it is. Throws UsageFault for an unknown or repeated option, a missing or empty value, a
// value given to a flag, an empty file name, or a file count outside [minFiles, maxFiles]; with --help or
// --version given, only the options themselves must be right.
Arguments parseArguments(const QStringList& args, const Syntax& syntax);

// Messages are UTF-8, one per line.
void say(const std::string& text);  // standard error
// Standard output, as it stands and flushed at once; a failed write throws KavrinError.
void print(const std::string& text);
// Whether a message could not be written to standard error: then no command has succeeded.
bool messagesLost();

// A topic file whose lines do not make a tree, as a finding: "FILE:LINE: error: MESSAGE".
struct TopicFileFault {
    std::string finding;
};

// Runs `read`, a reading of the topic file that findings name `shownFile`: a level error becomes a
// TopicFileFault.
void readingTopicFile(const QString& shownFile, const std::function<void()>& read);

// Reads a topic file into the tree, as the window's Open reads it; findings name it `shownFile`.
void readTopicTree(const QString& file, const QString& shownFile, TopicTree& tree);

// Runs a command's work, printing a failed platform operation (or running out of memory) as the program's
// error box shows it, on standard error, and a TopicFileFault as its finding; returns exitError then.
int guarded(const std::function<int()>& work);

// Runs `write`, which reads the topic file that findings name `shownFile`, printing its findings and its
// refusal; a topic file that cannot be read is said as its finding, then `notWritten`.
int writeReported(const QString& shownFile, const char* notWritten, const std::function<WriteReport()>& write);

// Reads the topic file as the window's Open does and hands the tree to `write`, printing its findings and its
// refusal; a topic file that cannot be read is said as its finding, then `notWritten`.
int writeFromTopicFile(const QString& topicFile, const QString& shownFile, const char* notWritten,
                       const std::function<WriteReport(const TopicTree&)>& write);

} // namespace kavrin::cli
