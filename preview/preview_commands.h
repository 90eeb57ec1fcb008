#pragma once
// The main window's share of the preview: Topic > Preview shows or hides the pane beside the body editor,
// Utilities > Picture Folders names where pictures are looked for. The pane's width, whether it is shown and
// the picture folders are kept in the program's own settings file.
#include "markup/header_tables.h"

#include <QString>
#include <QStringList>
#include <optional>

class QAction;
class QSplitter;

namespace kavrin {

class CommandRunner;
class Dialogs;
class OwnSettings;
class PreviewPane;

class PreviewCommands {
public:
    static constexpr int mostPictureFolders = 32;

    // `splitter` holds the body editor and then `pane`; `action` is the menu item, checked while it shows.
    // `headingFile` holds the fonts and colours the markup names.
    PreviewCommands(QSplitter& splitter, PreviewPane& pane, QAction& action, const OwnSettings& settings,
                    Dialogs& dialogs, const CommandRunner& runner, QString headingFile);

    // The pane as the settings file left it.
    void load();
    // Its width, kept when the window closes.
    void keepLayout();

    void Preview1Click();
    void PictureFolders1Click();

    bool shown() const;
    // The pane, when shown, at the width it had, the editor keeping some room.
    void giveWidth();
    // The folders pictures are looked for in after the topic file's folder, in order; the help file writer
    // takes the same list.
    const QStringList& pictureFolders() const { return pictureFolders_; }
    const HeaderTables& header();

private:
    void setShown(bool shown);

    QSplitter& splitter_;
    PreviewPane& pane_;
    QAction& action_;
    const OwnSettings& settings_;
    Dialogs& dialogs_;
    const CommandRunner& runner_;
    QString headingFile_;
    std::optional<HeaderTables> header_;
    QStringList pictureFolders_;
    int keptWidth_ = 0;
    int keptShown_ = -1;
};

} // namespace kavrin
