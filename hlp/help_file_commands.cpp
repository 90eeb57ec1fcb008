#include "hlp/help_file_commands.h"

#include "hlp/hlp_file.h"
#include "platform/dialogs.h"
#include "platform/file_name.h"
#include "platform/long_work.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "topics/topic_commands.h"

namespace kavrin {

void HelpFileCommands::BuildHelpFile1Click()
{
    // The panel's edits reach the tree first, as they would before a save.
    topics_.getTopicClick();
    const QString topicFile = topics_.topicFileName();
    if (topicFile.isEmpty()) {
        dialogs_.message(msg::helpNeedsFileName);
        return;
    }
    HelpFileResult result;
    {
        LongWork work(topics_.window(), fromUtf8(msg::progressBuilding(bareFileName(utf8(helpFileName(topicFile))))),
                      LongWork::Count::Topics);
        result = writeHelpFile(tree_, {topicFile, programFolder_ + "heading", {}, {}, {}, mapFileBeside(topicFile),
                                       pictureFolders ? pictureFolders() : QStringList(), &work});
    }
    const std::string helpFile = bareFileName(utf8(result.output));
    if (!result.written) {
        dialogs_.errorMessage(fromUtf8(result.findingsThen(result.refusal)));
        return;
    }
    // With findings, or with no viewer to offer, the author is told; the question says it otherwise.
    if (!result.findings.empty() || !showHelpFile)
        dialogs_.message(fromUtf8(result.findingsThen(msg::helpWritten(helpFile))));
    if (!showHelpFile)
        return;
    if (dialogs_.confirm(fromUtf8(msg::helpShowQuestion(helpFile))) == Answer::Yes)
        showHelpFile(result.output);
}

} // namespace kavrin
