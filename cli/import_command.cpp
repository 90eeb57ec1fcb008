// kavrinc import TOPICFILE --csv FILE.csv | --txt FILE...: topics imported as the window imports them,
// appended to the topic file. Any error leaves the topic file as it was.
#include "cli/commands.h"

#include "cli/cli.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "platform/text_lines.h"
#include "topics/import_file.h"
#include "topics/import_text.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

#include <QFileInfo>

#include <string>
#include <vector>

namespace kavrin::cli {

namespace {
// Appends the topic as the window does: the topics before an error are in the tree, but the tree is written
// only when the whole import went through. `where()` names the source, asked for only when it is reported.
template <typename WhereFn>
void append(TopicTree& tree, ImportedTopic&& imported, WhereFn&& where)
{
    if (importRefusal(imported.topic, {}))
        throw KavrinError(*importRefusal(imported.topic, where()));
    tree.addAtEnd(nullptr, makeTopicNode(std::move(imported.topic)));
    if (imported.missing)
        throw KavrinError(msg::importStopped(where(), msg::listIndex(static_cast<long long>(*imported.missing))));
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
        // The new topics' lines, made as Save makes them, in pieces of about a megabyte.
        std::vector<std::string> added;
        const auto keep = [&](std::string_view piece) { added.emplace_back(piece); };
        if (csv) {
            // In pieces of whole lines, so the file is never held beside the topics made of it. A NUL byte
            // ends the text, as it does for every reader of a file whole. The topics of each piece are kept
            // as their lines, and their nodes are let go: a tree of every topic would take more memory than
            // the lines, and freeing it at the end would take longer than making the lines.
            FileBytes source(*csv);
            TopicTree batch;
            readCsvLines(
                source,
                [&](long long number, std::string_view line) {
                    append(batch, csvLineTopic(line), [&] { return msg::importLine(number, utf8(*csv)); });
                    return true;
                },
                [&] {
                    writeTopicFile(batch, keep);
                    batch.clear();
                });
        } else {
            for (qsizetype i = 1; i < parsed.files.size(); ++i)
                append(tree, txtTopic(splitLines(readWholeFile(parsed.fullFile(i)))),
                       [&] { return utf8(parsed.fullFile(i)); });
        }
        // Written as Save writes it, in pieces, only once the whole import went through.
        SafeFileWriter file(topicFile);
        writeTopicFile(tree, [&](std::string_view piece) { file.write(piece); });
        for (const std::string& piece : added)
            file.write(piece);
        file.commit();
        return exitOk;
    });
}

} // namespace kavrin::cli
