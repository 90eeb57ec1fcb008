#include "project/help_tools.h"

#include "platform/dialogs.h"
#include "platform/file_name.h"
#include "platform/messages.h"
#include "platform/program_starter.h"
#include "platform/qt_text.h"
#include "project/project_text.h"

#include <QStringList>

namespace kavrin {

namespace {
bool startIn(ProgramStarter& starter, const CommandLine& command, const QString& file)
{
    QStringList arguments;
    for (const std::string& argument : command.arguments)
        arguments << fromUtf8(argument);
    return starter.start(fromUtf8(command.program), arguments, fromUtf8(folderPart(utf8(file))));
}
} // namespace

bool startHelpCompiler(ProgramStarter& starter, const QString& configFolder, const QString& projectFile)
{
    return startIn(starter, compileCommand(utf8(configFolder), utf8(projectFile)), projectFile);
}

bool startHelpViewer(ProgramStarter& starter, const QString& helpFile)
{
    return startIn(starter, viewerCommand(utf8(helpFile)), helpFile);
}

void showHelpFile(ProgramStarter& starter, Dialogs& dialogs, const QString& helpFile)
{
    if (!startHelpViewer(starter, helpFile))
        dialogs.errorMessage(fromUtf8(msg::helpViewerFailed(utf8(helpFile))));
}

} // namespace kavrin
