// kavrinc hlp TOPICFILE [--output FILE.hlp] [--title TEXT] [--heading FILE] [--map FILE] [--pictures DIR]...:
// the help file of a topic file, compiled without the help compiler; the map file gives the numbers
// applications ask topics by. kavrinc hlp PROJECT.hpj [--output FILE.hlp]: the help file of a help project.
#include "cli/commands.h"

#include "cli/cli.h"
#include "hlp/hlp_file.h"
#include "platform/cores.h"
#include "platform/messages.h"
#include "platform/program_folder.h"
#include "platform/qt_text.h"
#include "project/project_build.h"

namespace kavrin::cli {

namespace {

// kavrinc hlp PROJECT.hpj [--output FILE.hlp]: the project's options stand in its file.
int projectCommand(const Arguments& parsed)
{
    for (const char* option : {"--title", "--heading", "--map"})
        if (parsed.value(option))
            throw UsageFault{msg::projectTakesNot(option)};
    if (!parsed.fileList("--pictures").isEmpty())
        throw UsageFault{msg::projectTakesNot("--pictures")};
    return guarded([&] {
        ProjectBuildRequest request;
        request.projectFile = parsed.fullFile(0);
        request.shownName = parsed.files.front();
        request.output = parsed.file("--output").value_or(QString());
        const ProjectBuildResult result = buildHelpProject(request);
        for (const std::string& finding : result.findings)
            say(finding);
        if (!result.errorLog.isEmpty())
            writeErrorLog(result.errorLog, result.findings);
        if (!result.written) {
            say(result.refusal);
            return exitError;
        }
        return exitOk;
    });
}

} // namespace

int hlpCommand(const Arguments& parsed, const ProgramFolders& folders)
{
    if (isHelpProjectName(parsed.files.front()))
        return projectCommand(parsed);
    HelpFileRequest request;
    request.topicFile = parsed.fullFile(0);
    request.shownName = parsed.files.front(); // findings name the file as a compiler would
    request.headingFile = parsed.file("--heading").value_or(folders.program + "heading");
    request.output = parsed.file("--output").value_or(QString());
    request.title = parsed.value("--title").value_or(QString());
    request.mapFile = parsed.file("--map").value_or(QString());
    request.pictureFolders = parsed.fileList("--pictures");
    request.checkThreads = usableCores();
    // Straight from the file: the window's build, without holding the tree the window has.
    return writeReported(request.shownName, msg::helpNotWritten, [&] { return writeHelpFileFromFile(request); });
}

} // namespace kavrin::cli
