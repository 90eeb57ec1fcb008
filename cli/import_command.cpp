// kavrinc import TOPICFILE --csv FILE.csv | --txt FILE...: topics imported as the window imports them,
// appended to the topic file. Any error leaves the topic file as it was.
#include "cli/commands.h"

#include "cli/cli.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "platform/text_lines.h"
#include "topics/import_text.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

#include <QFileInfo>
#include <climits>

namespace kavrin::cli {

namespace {
// Appends the topic as the window does: the topics before an error are in the tree, but the tree is written
// only when the whole import went through.
void append(TopicTree& tree, const ImportedTopic& imported, const std::string& where)
{
    if (const auto refusal = importRefusal(imported.topic, where))
        throw KavrinError(*refusal);
    tree.addAtEnd(nullptr, makeTopicNode(imported.topic));
    if (imported.missing)
        throw KavrinError(msg::listIndex(static_cast<long long>(*imported.missing)));
}
} // namespace

int importCommand(const QStringList& args, const ProgramFolders&)
{
    const std::optional<Arguments> parsed = parseArguments(args, {"--csv"}, {"--txt"}, 1, INT_MAX);
    if (!parsed)
        return exitUsage;
    const std::optional<QString> csv = parsed->file("--csv");
    const bool txt = parsed->flag("--txt");
    if (csv ? txt || parsed->files.size() != 1 : !txt || parsed->files.size() < 2)
        return exitUsage;
    const QString topicFile = parsed->fullFile(0);
    return guarded([&] {
        TopicTree tree;
        if (QFileInfo::exists(topicFile)) {
            // Read as every reader reads it, up to a NUL byte; the file is written back, so nothing may be left out.
            const std::string bytes = readWholeFile(topicFile);
            if (bytes.find('\0') != std::string::npos)
                throw KavrinError(msg::importNulInTopicFile(utf8(topicFile)));
            whileReading(topicFile, [&] { readTopicFile(bytes, tree); });
        }
        if (csv) {
            const std::vector<std::string> lines = splitLines(readWholeFile(*csv));
            for (std::size_t i = 0; i < lines.size(); ++i)
                append(tree, csvTopic(splitCsvLine(lines[i])),
                       msg::importLine(static_cast<long long>(i) + 1, utf8(*csv)));
        } else {
            for (qsizetype i = 1; i < parsed->files.size(); ++i)
                append(tree, txtTopic(splitLines(readWholeFile(parsed->fullFile(i)))), utf8(parsed->fullFile(i)));
        }
        writeWholeFile(topicFile, writeTopicFile(tree));
        return exitOk;
    });
}

} // namespace kavrin::cli
