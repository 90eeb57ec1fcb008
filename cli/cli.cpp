#include "cli/cli.h"

#include "platform/error.h"
#include "platform/files.h"
#include "topics/topic_file_read.h"
#include "platform/messages.h"

#include <QDir>

#include <cstdio>
#include <stdexcept>
#include <new>

namespace kavrin::cli {

std::optional<QString> Arguments::value(const QString& option) const
{
    const auto it = values.find(option);
    return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
}

std::optional<QString> Arguments::file(const QString& option) const
{
    const std::optional<QString> given = value(option);
    return given ? std::optional<QString>(fullFileName(*given)) : std::nullopt;
}

std::optional<Arguments> parseArguments(const QStringList& args, const std::set<QString>& valued,
                                        const std::set<QString>& flags, int minFiles, int maxFiles)
{
    Arguments parsed;
    bool optionsDone = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (optionsDone || !arg.startsWith('-') || arg.size() == 1) {
            if (arg.isEmpty())
                return std::nullopt;
            parsed.files << arg;
            continue;
        }
        if (arg == "--") {
            optionsDone = true;
            continue;
        }
        const qsizetype equals = arg.indexOf('=');
        const QString name = equals < 0 ? arg : arg.left(equals);
        if (valued.count(name)) {
            QString value;
            if (equals >= 0)
                value = arg.mid(equals + 1);
            else if (++i < args.size())
                value = args[i];
            else
                return std::nullopt;
            if (value.isEmpty() || !parsed.values.emplace(name, value).second)
                return std::nullopt;
        } else if (flags.count(arg)) {
            if (!parsed.flags.insert(arg).second)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (parsed.files.size() < minFiles || parsed.files.size() > maxFiles)
        return std::nullopt;
    return parsed;
}

// Not cleaned: "link/../x" stays the file the system opens.
QString fullFileName(const QString& name) { return QDir::current().absoluteFilePath(name); }

void say(const std::string& text)
{
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
}

void print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void readTopicTree(const QString& file, TopicTree& tree)
{
    FileBytes bytes(file);
    readTopicFile(bytes, tree);
}

int guarded(const std::function<int()>& work)
{
    try {
        return work();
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

} // namespace kavrin::cli
