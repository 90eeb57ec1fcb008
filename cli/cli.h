#pragma once
// What every kavrinc command shares: exit statuses, the argument parser and the way messages are printed.
// Each command lives in a file of its own and is listed once in kavrinc.cpp.
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace kavrin {
class TopicTree;
}

namespace kavrin::cli {

constexpr int exitOk = 0;
constexpr int exitError = 1;
constexpr int exitUsage = 2;

// A file name from the command line as the window's dialogs give it: full, so messages name the same file.
QString fullFileName(const QString& name);

// A command's arguments: the words that are not options, each option given at most once with its value,
// and each flag given.
struct Arguments {
    QStringList files; // as given
    // A file named by a word that is not an option, as its full name, the way the window's messages name it.
    QString fullFile(qsizetype index) const { return fullFileName(files.at(index)); }
    std::map<QString, QString> values; // "--heading" -> "my.rtf"
    std::set<QString> flags;           // "--template"

    std::optional<QString> value(const QString& option) const;
    // An option whose value names a file, as its full name.
    std::optional<QString> file(const QString& option) const;
    bool flag(const QString& option) const { return flags.count(option) != 0; }
};

// `valued` options take a value ("--heading FILE" or "--heading=FILE"), `flags` take none; "--" ends the
// options. Nothing when the arguments do not fit: an unknown or repeated option, a missing or empty value,
// an empty file name, or a file count outside [minFiles, maxFiles].
std::optional<Arguments> parseArguments(const QStringList& args, const std::set<QString>& valued,
                                        const std::set<QString>& flags, int minFiles, int maxFiles);


// Messages are UTF-8, one per line.
void say(const std::string& text);  // standard error
void print(const std::string& text); // standard output, as it stands

// Reads a topic file into the tree, as the window's Open reads it.
void readTopicTree(const QString& file, TopicTree& tree);

// Runs a command's work, printing a failed platform operation (or running out of memory) as the program's
// error box shows it, on standard error; returns exitError then.
int guarded(const std::function<int()>& work);

} // namespace kavrin::cli
