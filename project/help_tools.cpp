/*
 * Turns a help project or help file into a command line and hands it to the ProgramStarter, with
 * the file's folder as the working folder. Both start functions go through startIn, and
 * showHelpFile adds the error box to the viewer's start.
 */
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
bool startIn(ProgramStarter& starter, const CommandLine& command, const QString& file,
             const LateFailure& lateFailure)
{
    QStringList arguments;
    for (const std::string& argument : command.arguments)
        arguments << fromUtf8(argument);
    return starter.start(fromUtf8(command.program), arguments, fromUtf8(folderPart(utf8(file))), lateFailure);
}
} // namespace

bool startHelpCompiler(ProgramStarter& starter, const QString& configFolder, const QString& projectFile,
                       const LateFailure& lateFailure)
{
    return startIn(starter, compileCommand(utf8(configFolder), utf8(projectFile)), projectFile, lateFailure);
}

bool startHelpViewer(ProgramStarter& starter, const QString& helpFile, const LateFailure& lateFailure)
{
    return startIn(starter, viewerCommand(utf8(helpFile)), helpFile, lateFailure);
}

void showHelpFile(ProgramStarter& starter, Dialogs& dialogs, const QString& helpFile, QObject* context)
{
    // `helpFile` is captured by copy because a late failure can call this after showHelpFile has
    // returned; `dialogs` is held by reference and must outlive that call.
    const auto failed = [&dialogs, helpFile] { dialogs.errorMessage(fromUtf8(msg::helpViewerFailed(utf8(helpFile)))); };
    if (!startHelpViewer(starter, helpFile, {context, failed}))
        failed();
}

} // namespace kavrin
