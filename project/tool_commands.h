#pragma once
// The main window's share of the outside tools: where Help Workshop and the Hotspot Editor are, kept in the
// settings file, and their start from the Utilities menu.
#include "platform/settings_file.h"

#include <QString>

class QAction;

namespace kavrin {

class Dialogs;
struct FileDialog;
class ProgramStarter;

class ToolCommands {
public:
    // `openDialog` is the window's shared open dialog; `configFolder` is where the tools are looked for (the
    // program folder, or once installed the author's own folder). The two actions are the launch items, enabled
    // once their tool has a path.
    ToolCommands(Dialogs& dialogs, FileDialog& openDialog, QAction& ProjectEditor1, QAction& ShapeEditor1,
                 QString configFolder, const QString& settingsFile, ProgramStarter& starter);

    // At start-up: a tool lying in the configuration folder is written to the settings file, then both paths are
    // read from it.
    void FormCreate();

    void ProjectEditor1Click();
    void ShapeEditor1Click();
    void ProjectEditor2Click();
    void SetHotspotEditor1Click();

    const QString& helpWorkshopPath() const { return hcw_.path; }
    const QString& hotspotEditorPath() const { return shed_.path; }
    const SettingsFile& settings() const { return settings_; }

private:
    struct Tool {
        const char* key;
        const char* fileName;  // looked for in the configuration folder
        const char* valueName; // written after the configuration folder when found
        const char* failure;
        QAction& launch;
        QString path;
    };
    void discover(Tool& tool);
    void set(Tool& tool);
    void launch(const Tool& tool);

    Dialogs& dialogs_;
    FileDialog& OpenDialog1;
    const QString configFolder_;
    SettingsFile settings_;
    ProgramStarter& starter_;
    Tool hcw_;
    Tool shed_;
};

} // namespace kavrin
