// kavrinc html TOPICFILE [--output DIR] [--title TEXT] [--heading FILE] [--pictures DIR]...: the topic file as a
// static web site.
#include "cli/commands.h"

#include "cli/cli.h"
#include "html/html_export.h"
#include "platform/messages.h"
#include "platform/program_folder.h"
#include "platform/qt_text.h"
#include "topics/topic_tree.h"

namespace kavrin::cli {

int htmlCommand(const Arguments& parsed, const ProgramFolders& folders)
{
    HtmlExportRequest request;
    request.topicFile = parsed.fullFile(0);
    request.shownName = parsed.files.front(); // findings name the file as a compiler would
    request.headingFile = parsed.file("--heading").value_or(folders.program + "heading");
    request.output = parsed.file("--output").value_or(QString());
    request.title = parsed.value("--title").value_or(QString());
    request.pictureFolders = parsed.fileList("--pictures");
    return writeFromTopicFile(request.topicFile, request.shownName, msg::htmlNotWritten,
                              [&](const TopicTree& tree) { return exportHtml(tree, request); });
}

} // namespace kavrin::cli
