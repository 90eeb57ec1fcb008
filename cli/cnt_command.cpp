// kavrinc cnt TOPICFILE [--level N] [--template]: the contents lines of every topic of a topic file, as the
// contents window's All writes them, on standard output.
#include "cli/commands.h"

#include "cli/cli.h"
#include "contents/contents_text.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "topics/topic_tree.h"

namespace kavrin::cli {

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
        TopicTree tree;
        readTopicTree(topicFile, parsed.files.front(), tree);
        // Built whole before anything is printed: a faulty topic prints no line at all.
        std::string text = parsed.flag("--template") ? contentsTemplate() : std::string();
        text += allTopicsText(level, tree);
        print(text);
        return exitOk;
    });
}

} // namespace kavrin::cli
