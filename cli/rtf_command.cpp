// kavrinc rtf TOPICFILE [--heading FILE]: the RTF topic file of a topic file, as Save writes it.
#include "cli/commands.h"

#include "cli/cli.h"
#include "output/rtf_file.h"
#include "platform/messages.h"
#include "platform/program_folder.h"
#include "platform/qt_text.h"
#include "topics/topic_tree.h"

namespace kavrin::cli {

int rtfCommand(const Arguments& parsed, const ProgramFolders& folders)
{
    const QString topicFile = parsed.fullFile(0);
    return guarded([&] {
        TopicTree tree;
        readTopicTree(topicFile, parsed.files.front(), tree);
        const QString heading = parsed.file("--heading").value_or(folders.program + "heading");
        switch (writeRtfTopicFile(topicFile, heading, tree)) {
        case RtfResult::Written:
            return exitOk;
        case RtfResult::NoTopics:
            // As in the program: an empty tree is not an error, and an earlier RTF topic file stays.
            say(msg::noTopicsNothingWritten);
            return exitOk;
        case RtfResult::WouldReplaceTopicFile:
            say(msg::rtfWouldReplaceTopicFile(utf8(topicFile)));
            return exitError;
        case RtfResult::NoFileName: // the parser insists on a topic file name
            break;
        }
        return exitError;
    });
}

} // namespace kavrin::cli
