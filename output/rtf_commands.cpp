/*
 * Runs the RTF export from the window with a progress display, and reports a refused file name in
 * a dialog; the variant used after saving then returns the focus to the editor.
 */
#include "output/rtf_commands.h"

#include "output/rtf_file.h"
#include "platform/body_editor.h"
#include "platform/dialogs.h"
#include "platform/file_name.h"
#include "platform/long_work.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

namespace kavrin {

void RtfCommands::CreateTopicFile()
{
    // Declared outside the block so that it outlives `work`, whose destructor runs before the
    // dialog opens.
    RtfResult result;
    {
        LongWork work(nullptr, fromUtf8(msg::progressWriting(bareFileName(utf8(rtfFileName(topicFileName_))))),
                      LongWork::Count::Topics);
        result = writeRtfTopicFile(topicFileName_, programFolder_ + "heading", tree_, &work);
    }
    if (result == RtfResult::WouldReplaceTopicFile)
        dialogs_.message(fromUtf8(msg::rtfWouldReplaceTopicFile(utf8(topicFileName_))));
}

void RtfCommands::WriteRtfAfterSave()
{
    CreateTopicFile();
    editor_.setFocus();
}

} // namespace kavrin
