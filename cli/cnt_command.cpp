// kavrinc cnt TOPICFILE [--level N] [--template]: the contents lines of every topic of a topic file, as the
// contents window's All writes them, on standard output.
#include "cli/commands.h"

#include "cli/cli.h"
#include "contents/contents_text.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "topics/topic_file.h"
#include "topics/topic_tree.h"

#include <memory>

namespace kavrin::cli {

namespace {
// The contents lines of the topic file's topics, read as Open reads it; each topic is written and let go as
// soon as the next one starts, so the whole tree is never held. A topic without its ID field makes the
// list-index error that All gives, once the whole file has been read (a fault of the file itself comes first).
std::string contentsOf(const QString& file, int level)
{
    std::string text;
    std::unique_ptr<Node> childless;
    whileReading(file, [&] {
        FileBytes bytes(file);
        TopicTree tree;
        TopicFileReader reader(tree);
        auto& topics = tree.root().children;
        // The first `count` topics are complete: their lines are written and the nodes freed. Only the
        // reader's last topic can still gain fields, and nothing else of the tree is looked at.
        const auto writeOut = [&](std::size_t count) {
            for (std::size_t i = 0; i < count; ++i) {
                if (!topics[i]->children.empty())
                    text += contentsLine(level, *topics[i]);
                else if (!childless)
                    childless = std::move(topics[i]);
            }
            topics.erase(topics.begin(), topics.begin() + static_cast<std::ptrdiff_t>(count));
        };
        for (std::string_view piece = bytes.next(); !piece.empty(); piece = bytes.next()) {
            const bool more = reader.read(piece);
            if (topics.size() > 1)
                writeOut(topics.size() - 1);
            if (!more)
                break;
        }
        writeOut(topics.size());
    });
    if (childless)
        contentsLine(level, *childless); // throws
    return text;
}
} // namespace

int cntCommand(const Arguments& parsed, const ProgramFolders&)
{
    int level = startContentsLevel;
    if (const std::optional<QString> given = parsed.value("--level")) {
        bool ok = false;
        level = given->toInt(&ok);
        if (!ok || level < minContentsLevel || level > maxContentsLevel)
            throw UsageFault{msg::levelOutOfRange(minContentsLevel, maxContentsLevel, utf8(*given))};
    }
    const QString topicFile = parsed.fullFile(0);
    return guarded([&] {
        // Built whole before anything is printed: a faulty topic prints no line at all.
        std::string text = parsed.flag("--template") ? contentsTemplate() : std::string();
        readingTopicFile(parsed.files.front(), [&] { text += contentsOf(topicFile, level); });
        print(text);
        return exitOk;
    });
}

} // namespace kavrin::cli
