// kavrinc cnt TOPICFILE [--level N] [--template]: the contents lines of every topic of a topic file, as the
// contents window's All writes them, on standard output.
#include "cli/commands.h"

#include "cli/cli.h"
#include "contents/contents_text.h"
#include "topics/topic_tree.h"

namespace kavrin::cli {

int cntCommand(const QStringList& args, const ProgramFolders&)
{
    const std::optional<Arguments> parsed = parseArguments(args, {"--level"}, {"--template"}, 1, 1);
    if (!parsed)
        return exitUsage;
    int level = startContentsLevel;
    if (const std::optional<QString> given = parsed->value("--level")) {
        bool ok = false;
        level = given->toInt(&ok);
        if (!ok || level < minContentsLevel || level > maxContentsLevel)
            return exitUsage;
    }
    const QString topicFile = parsed->fullFile(0);
    return guarded([&] {
        TopicTree tree;
        readTopicTree(topicFile, tree);
        // Built whole before anything is printed: a faulty topic prints no line at all.
        std::string text = parsed->flag("--template") ? contentsTemplate() : std::string();
        text += allTopicsText(level, tree);
        print(text);
        return exitOk;
    });
}

} // namespace kavrin::cli
