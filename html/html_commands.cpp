/*
 * Runs the site export from the main window: pending edits are settled, the topic file's name is
 * checked, the export runs under a progress display and one message reports the outcome.
 */
#include "html/html_commands.h"

#include "html/html_export.h"
#include "platform/dialogs.h"
#include "platform/file_name.h"
#include "platform/long_work.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "topics/topic_commands.h"

namespace kavrin {

void HtmlCommands::ExportHTML1Click()
{
    // The panel's edits reach the tree first, as they would before a save.
    topics_.getTopicClick();
    const QString topicFile = topics_.topicFileName();
    if (topicFile.isEmpty()) {
        dialogs_.message(msg::htmlNeedsFileName);
        return;
    }
    HtmlExportResult result;
    {
        // The block ends `work` before either message below is shown; `result` stands outside it
        // so that it outlives the block.
        LongWork work(topics_.window(), fromUtf8(msg::progressExporting(bareFileName(utf8(htmlFolderName(topicFile))))),
                      LongWork::Count::Topics);
        // The empty output and title leave both choices to exportHtml().
        result = exportHtml(tree_, {topicFile, programFolder_ + "heading", {}, {},
                                    pictureFolders ? pictureFolders() : QStringList(), {}, &work});
    }
    if (!result.written) {
        dialogs_.errorMessage(fromUtf8(result.findingsThen(result.refusal)));
        return;
    }
    dialogs_.message(fromUtf8(result.findingsThen(msg::htmlWritten(utf8(result.output)))));
}

} // namespace kavrin
