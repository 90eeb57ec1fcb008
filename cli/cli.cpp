/*
 * Turns a command's words into checked Arguments, then runs its work so that failures end as a
 * message and an exit status. parseArguments lets Qt split the words and applies the stricter
 * rules on repeats, empty values and file counts itself, throwing UsageFault. The work then runs
 * inside guarded, with readingTopicFile turning a level error into a finding on the way out.
 * Errors go through say, which remembers a failed write in a flag that messagesLost reports, while
 * results go through print, which throws.
 */
#include "cli/cli.h"

#include "check/topic_check.h"
#include "platform/command_line.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "topics/topic_file.h"
#include "topics/topic_file_read.h"

#include <QDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <new>
#include <algorithm>

namespace kavrin::cli {

std::optional<QString> Arguments::value(const QString& option) const
{
    const auto it = values.find(option);
    return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
}

// An absent option stays nullopt instead of becoming a path, so the caller can tell it apart and
// choose its own default.
std::optional<QString> Arguments::file(const QString& option) const
{
    const std::optional<QString> given = value(option);
    return given ? std::optional<QString>(fullFileName(*given)) : std::nullopt;
}

QStringList Arguments::fileList(const QString& option) const
{
    QStringList names;
    if (const auto given = lists.find(option); given != lists.end())
        for (const QString& name : given->second)
            names.push_back(fullFileName(name));
    return names;
}

namespace {

QString bare(const QString& option) { return option.mid(2); } // "--heading" -> "heading"

// What Qt's parser found wrong, in our words: an unknown option, a value missing after the last word, or a
// value given to an option that takes none.
std::string parseFault(const QCommandLineParser& parser, const QStringList& args, const Syntax& syntax)
{
    if (!parser.unknownOptionNames().isEmpty())
        return msg::unknownOption(utf8(optionAsTyped(args, parser.unknownOptionNames().front())));
    // Qt lists a name here once for each time it was given, so an option with more names than
    // values lacks one: "--output" as the last word counts 1 name against 0 values.
    const QStringList given = parser.optionNames();
    for (const std::set<QString>* valued : {&syntax.valued, &syntax.repeatable})
        for (const QString& option : *valued)
            if (given.count(bare(option)) > parser.values(bare(option)).size())
                return msg::optionNeedsValue(utf8(optionAsTyped(args, bare(option))));
    for (const QString& arg : args) {
        // Words after "--" are file names, even ones that start with a dash and hold an equals
        // sign.
        if (arg == "--")
            break;
        const QString word = arg.section('=', 0, 0);
        if (arg.contains('=') && word.startsWith('-') && given.contains(word.mid(word.startsWith("--") ? 2 : 1)))
            return msg::optionTakesNoValue(utf8(word));
    }
    return utf8(parser.errorText());
}

} // namespace

Arguments parseArguments(const QStringList& args, const Syntax& syntax)
{
    CommandLine line;
    QCommandLineParser& parser = line.parser;
    for (const QString& option : syntax.valued)
        parser.addOption(QCommandLineOption(QStringList{bare(option)}, QString(), "value"));
    for (const QString& option : syntax.repeatable)
        parser.addOption(QCommandLineOption(QStringList{bare(option)}, QString(), "value"));
    for (const QString& option : syntax.flags)
        parser.addOption(QCommandLineOption(QStringList{bare(option)}));
    // Qt takes the first word for the program's name and skips it, so one is put in front; without
    // it the first real argument would be lost.
    if (!parser.parse(QStringList{"kavrinc"} + args))
        throw UsageFault{parseFault(parser, args, syntax)};

    Arguments parsed;
    parsed.help = parser.isSet(line.help);
    parsed.version = parser.isSet(line.version);
    parsed.files = parser.positionalArguments();
    // Leaves before the checks on repeats, empty values and file counts, so a command that needs a
    // file still accepts --help alone. The options' values stay unfilled then.
    if (parsed.help || parsed.version)
        return parsed;
    for (const QString& option : syntax.valued) {
        const QStringList values = parser.values(bare(option));
        if (values.size() > 1)
            throw UsageFault{msg::optionTwice(utf8(option))};
        if (values.size() == 1) {
            if (values.front().isEmpty())
                throw UsageFault{msg::optionNeedsValue(utf8(option))};
            parsed.values.emplace(option, values.front());
        }
    }
    for (const QString& option : syntax.repeatable) {
        const QStringList values = parser.values(bare(option));
        // A null QString equals an empty one, so this also finds the empty value of "--pictures=".
        if (values.contains(QString()))
            throw UsageFault{msg::optionNeedsValue(utf8(option))};
        if (!values.isEmpty())
            parsed.lists.emplace(option, values);
    }
    for (const QString& option : syntax.flags) {
        // Counted from the names, since isSet would answer the same for a flag given once or
        // twice.
        const qsizetype times = parser.optionNames().count(bare(option));
        if (times > 1)
            throw UsageFault{msg::optionTwice(utf8(option))};
        if (times == 1)
            parsed.flags.insert(option);
    }
    if (parsed.files.contains(QString()))
        throw UsageFault{msg::emptyFileName};
    if (parsed.files.size() < syntax.minFiles)
        throw UsageFault{msg::noTopicFile};
    if (parsed.files.size() > syntax.maxFiles)
        throw UsageFault{msg::oneTopicFileOnly(static_cast<long long>(parsed.files.size()))};
    return parsed;
}

// Not cleaned: "link/../x" stays the file the system opens.
QString fullFileName(const QString& name) { return QDir::current().absoluteFilePath(name); }

namespace {
// Once set, it stays set for the rest of the run.
bool lost = false;
}

void say(const std::string& text)
{
    // A failure is only noted, not thrown, because say is called from guarded's own catch
    // handlers.
    if (std::fputs(text.c_str(), stderr) == EOF || std::fputc('\n', stderr) == EOF || std::fflush(stderr) != 0)
        lost = true;
}

void print(const std::string& text)
{
    // Flushed here, so a full disc or a closed pipe is met while the command can still say so.
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size() || std::fflush(stdout) != 0) {
        // Kept before clearerr and the building of the message, which may change errno.
        const int error = errno;
        std::clearerr(stdout);
        throw KavrinError(msg::cannotWriteOutput(std::strerror(error)));
    }
}

bool messagesLost() { return lost; }

void readingTopicFile(const QString& shownFile, const std::function<void()>& read)
{
    try {
        read();
    } catch (const LevelError& error) {
        Finding finding;
        finding.kind = "level";
        finding.line = error.line();
        finding.message = error.message();
        throw TopicFileFault{formatFinding(utf8(shownFile), finding)};
    }
}

void readTopicTree(const QString& file, const QString& shownFile, TopicTree& tree)
{
    readingTopicFile(shownFile, [&] {
        FileBytes bytes(file);
        readTopicFile(bytes, tree);
    });
}

// UsageFault is not caught here and passes on to the caller. The two memory errors derive from
// std::exception, so their handlers must stand before the general one.
int guarded(const std::function<int()>& work)
{
    try {
        return work();
    } catch (const TopicFileFault& fault) {
        say(fault.finding);
    } catch (const KavrinError& error) {
        say(errorBoxText(error.message()));
    } catch (const std::bad_alloc&) {
        say(msg::outOfMemory);
    } catch (const std::length_error&) {
        say(msg::outOfMemory);
    } catch (const std::exception&) {
        // The library's own words name its internals, not what the author did.
        say(msg::unexpectedFailure);
    }
    return exitError;
}

int writeReported(const QString& shownFile, const char* notWritten, const std::function<WriteReport()>& write)
{
    return guarded([&] {
        WriteReport result;
        try {
            // The fault is caught here, before guarded sees it, so that notWritten can follow the
            // finding. Other errors go on to guarded and are said without it.
            readingTopicFile(shownFile, [&] { result = write(); });
        } catch (const TopicFileFault& fault) {
            say(fault.finding);
            say(notWritten);
            return exitError;
        }
        // Findings are said even when the file was written, so warnings show on success too.
        for (const std::string& finding : result.findings)
            say(finding);
        if (!result.written) {
            say(result.refusal);
            return exitError;
        }
        return exitOk;
    });
}

int writeFromTopicFile(const QString& topicFile, const QString& shownFile, const char* notWritten,
                       const std::function<WriteReport(const TopicTree&)>& write)
{
    TopicTree tree;
    return writeReported(shownFile, notWritten, [&] {
        // A level error leaves here already as a TopicFileFault, which the readingTopicFile around
        // this call lets through unchanged.
        readTopicTree(topicFile, shownFile, tree);
        return write(tree);
    });
}

} // namespace kavrin::cli
