// kavrinc check TOPICFILE [--werror] [--pictures DIR]...: the topic check, one line per finding in the form compilers use.
#include "cli/commands.h"

#include "check/check_files.h"
#include "check/topic_check.h"
#include "cli/cli.h"
#include "platform/qt_text.h"
#include "topics/topic_tree.h"

namespace kavrin::cli {

int checkCommand(const Arguments& parsed, const ProgramFolders&)
{
    const QString topicFile = parsed.fullFile(0);
    return guarded([&] {
        TopicTree tree;
        try {
            readTopicTree(topicFile, parsed.files.front(), tree);
        } catch (const TopicFileFault& fault) {
            print(fault.finding + '\n'); // a finding like the others, where they stand
            return exitError;
        }
        const std::vector<Finding> findings = checkTopics(tree, pictureFolderOptions(topicFile, parsed.fileList("--pictures")));
        // Findings name the file as it was given, as compilers do, so that editors find it from here.
        std::string out;
        for (const Finding& finding : findings)
            out += formatFinding(utf8(parsed.files.front()), finding) + '\n';
        print(out);
        return failsBuild(findings, parsed.flag("--werror")) ? exitError : exitOk;
    });
}

} // namespace kavrin::cli
