#include "output/rtf_commands.h"

#include "output/rtf_file.h"
#include "platform/body_editor.h"
#include "platform/dialogs.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

namespace kavrin {

void RtfCommands::CreateTopicFile()
{
    if (writeRtfTopicFile(topicFileName_, programFolder_ + "heading", tree_) == RtfResult::WouldReplaceTopicFile)
        dialogs_.message(fromUtf8(msg::rtfWouldReplaceTopicFile(utf8(topicFileName_))));
}

void RtfCommands::WriteRtfAfterSave()
{
    CreateTopicFile();
    editor_.setFocus();
}

} // namespace kavrin
