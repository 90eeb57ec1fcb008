#pragma once
// The main window: the topic tree, the editing panel, the body editor, and the command map.
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "platform/menu_rows.h"
#include "platform/program_folder.h"
#include "topics/topic_tree.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <memory>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QSplitter;
class QToolBar;
class QWidget;

namespace kavrin {

class BodyEditor;
class CheckCommands;
class HelpFileCommands;
class HtmlCommands;
class HelpViewer;
class THelpContentF;
class ProgramStarter;
class THC31F;
class ToolCommands;
class FindBar;
class ImportCommands;
class OwnSettings;
class PreviewCommands;
class PreviewPane;
class RecentFiles;
class RtfCommands;
class SnippetLibrary;
class SpellingCommands;
class TopicCommands;
class TopicModel;
class TopicView;
class MarkupCommands;

// What the main window asks of the outside world.
struct Services {
    Dialogs& dialogs;
    HelpViewer& help;
    // Starts the outside tools; the window's own QtProgramStarter when null.
    ProgramStarter* starter = nullptr;
    // Where the program's own files, the files it writes and the settings file are, decided before the window.
    ProgramFolders folders;
};

class TKavrinF : public QMainWindow {
    Q_OBJECT
public:
    explicit TKavrinF(Services services, QWidget* parent = nullptr);
    ~TKavrinF() override;

    // Controls, named as the program names them (each also carries its name as objectName).
    QToolBar* ToolBar1 = nullptr;
    TopicView* Topics = nullptr;
    QSplitter* Splitter1 = nullptr;
    QWidget* TreePane = nullptr; // the find bar over the tree
    FindBar* FindBar1 = nullptr;
    QWidget* Panel2 = nullptr;
    QFrame* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* TopicTitle = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* TopicID = nullptr;
    QLabel* Label4 = nullptr;
    QLineEdit* Browse = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* Keywords = nullptr;
    QFrame* Panel1 = nullptr;
    QComboBox* cboLib = nullptr;
    QSplitter* Splitter2 = nullptr; // the body editor and the preview beside it
    QPlainTextEdit* Editor = nullptr;
    PreviewPane* Preview = nullptr;
    QComboBox* fontface = nullptr;
    QComboBox* fontsize = nullptr;
    QComboBox* fontcolors = nullptr;
    QMenu* libpopup = nullptr;
    THelpContentF* HelpContentF = nullptr; // the contents window, made on first use and kept

    // The shared open dialog of the file commands, the imports, the hotspot pictures and the tool settings.
    FileDialog OpenDialog1;

    QAction* action(const QString& name) const;
    TopicTree& tree() { return tree_; }
    TopicModel& model() { return *model_; }
    const QString& programFolder() const { return services_.folders.program; }
    BodyEditor& bodyEditor() { return *bodyEditor_; }

    // Each subsystem's share of the window.
    TopicCommands& topicCommands() { return *topics_; }
    MarkupCommands& markupCommands() { return *markup_; }
    RtfCommands& rtfCommands() { return *rtf_; }
    ToolCommands& toolCommands() { return *tools_; }
    THC31F& projectWindow() { return *hc31_; }

    // Opens a topic file named at start-up, as Open does; a failure is shown in the error box.
    void openAtStart(const QString& file);
    // Opens a topic file named without the open dialog (a recent file, a file dropped on the window), as Open
    // does: first asking about a changed tree.
    void openTopicFileAsked(const QString& file);
    RecentFiles& recentFiles() { return *recent_; }
    const OwnSettings& ownSettings() const { return *ownSettings_; }
    CheckCommands& checkCommands() { return *checks_; }
    SnippetLibrary& snippetLibrary() { return *library_; }
    ImportCommands& importCommands() { return *imports_; }
    HelpFileCommands& helpFileCommands() { return *helpFile_; }
    PreviewCommands& previewCommands() { return *preview_; }
    FindBar& findBar() { return *FindBar1; }
    // Where pictures are looked for after the topic file's folder (Utilities > Picture Folders); building the
    // help file takes the same list.
    const QStringList& pictureFolders() const;
    HtmlCommands& htmlCommands() { return *html_; }
    SpellingCommands& spellingCommands() { return *spelling_; }

    // Commands of the shell.
    void FormCreate();
    void Exit1Click();
    void About1Click();
    void Contents1Click();
    void ContentsFile1Click();
    void HC31Compiler1Click();

protected:
    void showEvent(QShowEvent* event) override;
    // The program ends with this window: first each changed document may be saved, or the end cancelled.
    void closeEvent(QCloseEvent* event) override;

private:
    bool saveChangesFirst();
    void buildLayout();
    void buildCommands();
    void buildSubsystems();
    void buildToolCommands();
    void buildRememberedState();
    void keepTreeWidth();
    void buildPreview();
    void buildSpelling();

    Services services_;
    CommandRunner runner_;
    TopicTree tree_;
    TopicModel* model_ = nullptr;
    std::unique_ptr<BodyEditor> bodyEditor_;
    std::unique_ptr<TopicCommands> topics_;
    std::unique_ptr<MarkupCommands> markup_;
    std::unique_ptr<RtfCommands> rtf_;
    std::unique_ptr<ProgramStarter> ownStarter_;
    std::unique_ptr<ToolCommands> tools_;
    std::unique_ptr<THC31F> hc31_;
    std::unique_ptr<CheckCommands> checks_;
    std::unique_ptr<SnippetLibrary> library_;
    std::unique_ptr<ImportCommands> imports_;
    std::unique_ptr<HelpFileCommands> helpFile_;
    std::unique_ptr<PreviewCommands> preview_;
    std::unique_ptr<SpellingCommands> spelling_;
    std::unique_ptr<OwnSettings> ownSettings_;
    std::unique_ptr<RecentFiles> recent_;
    int keptTreeWidth_ = 0; // as the program's own settings file holds it; 0 for none
    std::unique_ptr<HtmlCommands> html_;
    MenuBuilder menus_;
    bool outerSized_ = false;
};

} // namespace kavrin
