// kavrinc check TOPICFILE [--werror]: the topic check, one line per finding in the form compilers use.
#include "cli/commands.h"

#include "check/check_files.h"
#include "check/topic_check.h"
#include "cli/cli.h"
#include "platform/qt_text.h"
#include "topics/topic_tree.h"

namespace kavrin::cli {

int checkCommand(const QStringList& args, const ProgramFolders&)
{
    const std::optional<Arguments> parsed = parseArguments(args, {}, {"--werror"}, 1, 1);
    if (!parsed)
        return exitUsage;
    const QString topicFile = parsed->fullFile(0);
    return guarded([&] {
        TopicTree tree;
        readTopicTree(topicFile, tree);
        const std::vector<Finding> findings = checkTopics(tree, pictureFolderOptions(topicFile));
        // Findings name the file as it was given, as compilers do, so that editors find it from here.
        std::string out;
        for (const Finding& finding : findings)
            out += formatFinding(utf8(parsed->files.front()), finding) + '\n';
        print(out);
        return failsBuild(findings, parsed->flag("--werror")) ? exitError : exitOk;
    });
}

} // namespace kavrin::cli
