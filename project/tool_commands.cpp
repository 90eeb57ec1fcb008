#include "project/tool_commands.h"

#include "platform/dialogs.h"
#include "platform/file_name.h"
#include "platform/messages.h"
#include "platform/program_starter.h"
#include "platform/qt_text.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

namespace kavrin {

namespace {
const char* const section = "Utilities";

// The name on disc of a file in the folder whose name matches without regard to letter case; empty when there
// is none. Folders do not count.
QString fileInFolder(const QString& folder, const QString& name)
{
    if (QFileInfo(folder + name).isFile())
        return name;
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    return {};
}
} // namespace

ToolCommands::ToolCommands(Dialogs& dialogs, FileDialog& openDialog, QAction& ProjectEditor1, QAction& ShapeEditor1,
                           QString configFolder, const QString& settingsFile, ProgramStarter& starter)
    : dialogs_(dialogs), OpenDialog1(openDialog), configFolder_(std::move(configFolder)), settings_(settingsFile),
      starter_(starter), hcw_{"Hcw", "hcw.exe", "Hcw.exe", msg::hcwFailed, ProjectEditor1, {}},
      shed_{"Shed", "shed.exe", "Shed.exe", msg::shedFailed, ShapeEditor1, {}}
{
}

void ToolCommands::FormCreate()
{
    discover(hcw_);
    discover(shed_);
}

void ToolCommands::discover(Tool& tool)
{
    if (const QString found = fileInFolder(configFolder_, tool.fileName); !found.isEmpty()) {
        // Where letter case matters, the stored name must be the one on disc or the start would miss it.
        const QString value = QFileInfo(configFolder_ + tool.valueName).isFile() ? tool.valueName : found;
        settings_.writeString(section, tool.key, configFolder_ + value);
    }
    tool.path = settings_.readString(section, tool.key, {});
    if (!tool.path.isEmpty())
        tool.launch.setEnabled(true);
}

void ToolCommands::set(Tool& tool)
{
    OpenDialog1.filterIndex = 4;
    const QString chosen = dialogs_.openFile(OpenDialog1);
    if (chosen.isEmpty())
        return;
    tool.path = chosen;
    settings_.writeString(section, tool.key, tool.path);
    tool.path = settings_.readString(section, tool.key, {});
    if (!tool.path.isEmpty())
        tool.launch.setEnabled(true);
}

void ToolCommands::launch(const Tool& tool)
{
    // The tool starts in its own folder, with no arguments. A later word from Wine that it could not load
    // the tool is told while the window (its launch item) is there.
    const auto failed = [this, &tool] { dialogs_.errorMessage(tool.failure); };
    if (!starter_.start(tool.path, {}, fromUtf8(folderPart(utf8(tool.path))), {&tool.launch, failed}))
        failed();
}

void ToolCommands::ProjectEditor1Click() { launch(hcw_); }
void ToolCommands::ShapeEditor1Click() { launch(shed_); }
void ToolCommands::ProjectEditor2Click() { set(hcw_); }
void ToolCommands::SetHotspotEditor1Click() { set(shed_); }

} // namespace kavrin
