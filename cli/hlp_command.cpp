// kavrinc hlp TOPICFILE [--output FILE.hlp] [--title TEXT] [--heading FILE] [--map FILE] [--pictures DIR]...:
// the help file of a topic file, compiled without the help compiler; the map file gives the numbers
// applications ask topics by.
#include "cli/commands.h"

#include "cli/cli.h"
#include "hlp/hlp_file.h"
#include "platform/messages.h"
#include "platform/program_folder.h"
#include "platform/qt_text.h"
#include "topics/topic_tree.h"

namespace kavrin::cli {

int hlpCommand(const Arguments& parsed, const ProgramFolders& folders)
{
    return guarded([&] {
        HelpFileRequest request;
        request.topicFile = parsed.fullFile(0);
        request.shownName = parsed.files.front(); // findings name the file as a compiler would
        request.headingFile = parsed.file("--heading").value_or(folders.program + "heading");
        request.output = parsed.file("--output").value_or(QString());
        request.title = parsed.value("--title").value_or(QString());
        request.mapFile = parsed.file("--map").value_or(QString());
        request.pictureFolders = parsed.fileList("--pictures");
        TopicTree tree;
        try {
            readTopicTree(request.topicFile, request.shownName, tree);
        } catch (const TopicFileFault& fault) {
            say(fault.finding);
            say(msg::helpNotWritten);
            return exitError;
        }
        const HelpFileResult result = writeHelpFile(tree, request);
        for (const std::string& finding : result.findings)
            say(finding);
        if (!result.written) {
            say(result.refusal);
            return exitError;
        }
        return exitOk;
    });
}

} // namespace kavrin::cli
