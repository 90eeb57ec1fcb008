// The main window's side of the RTF topic file: read the header, gather the topics, write beside the topic file.
#include "app/main_window.h"

#include "output/rtf_file.h"
#include "platform/messages.h"
#include "platform/qt_text.h"

#include <QPlainTextEdit>

namespace kavrin {

void TKavrinF::CreateTopicFile()
{
    if (writeRtfTopicFile(topicFileName_, programFolder_ + "heading", tree_) == RtfResult::WouldReplaceTopicFile)
        services_.dialogs.message(fromUtf8(msg::rtfWouldReplaceTopicFile(utf8(topicFileName_))));
}

void TKavrinF::WriteRtfAfterSave()
{
    CreateTopicFile();
    Editor->setFocus();
}

} // namespace kavrin
