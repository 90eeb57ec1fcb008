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
        throw KavrinError(msg::importStopped(where, msg::listIndex(static_cast<long long>(*imported.missing))));
}
} // namespace

int importCommand(const Arguments& parsed, const ProgramFolders&)
{
    const std::optional<QString> csv = parsed.file("--csv");
    const bool txt = parsed.flag("--txt");
    if (csv && txt)
        throw UsageFault{msg::importCsvOrTxt};
    if (!csv && !txt)
        throw UsageFault{msg::importNeedsSource};
    if (csv && parsed.files.size() != 1)
        throw UsageFault{msg::importCsvOneFile};
    if (txt && parsed.files.size() < 2)
        throw UsageFault{msg::importTxtNeedsFile};
    const QString topicFile = parsed.fullFile(0);
    return guarded([&] {
        TopicTree tree;
        if (QFileInfo::exists(topicFile)) {
            // Read as every reader reads it, up to a NUL byte; the file is written back, so nothing may be left out.
            const std::string bytes = readWholeFile(topicFile);
            if (bytes.find('\0') != std::string::npos)
                throw KavrinError(msg::importNulInTopicFile(utf8(topicFile)));
            readingTopicFile(parsed.files.front(),
                             [&] { whileReading(topicFile, [&] { readTopicFile(bytes, tree); }); });
        }
        if (csv) {
            const std::vector<std::string> lines = splitLines(readWholeFile(*csv));
            for (std::size_t i = 0; i < lines.size(); ++i)
                append(tree, csvTopic(splitCsvLine(lines[i])),
                       msg::importLine(static_cast<long long>(i) + 1, utf8(*csv)));
        } else {
            for (qsizetype i = 1; i < parsed.files.size(); ++i)
                append(tree, txtTopic(splitLines(readWholeFile(parsed.fullFile(i)))), utf8(parsed.fullFile(i)));
        }
        writeWholeFile(topicFile, writeTopicFile(tree));
        return exitOk;
    });
}

} // namespace kavrin::cli
