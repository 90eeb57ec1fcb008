#pragma once
// The main window: the topic tree, the editing panel, the body editor, and the command map.
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "topics/topic_tree.h"

#include <QMainWindow>
#include <QString>
#include <map>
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
class HelpViewer;
class RtfCommands;
class TopicCommands;
class TopicModel;
class TopicView;
class MarkupCommands;

// What the main window asks of the outside world.
struct Services {
    Dialogs& dialogs;
    HelpViewer& help;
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
    QPlainTextEdit* Editor = nullptr;
    QComboBox* fontface = nullptr;
    QComboBox* fontsize = nullptr;
    QComboBox* fontcolors = nullptr;
    QMenu* libpopup = nullptr;

    // The shared open dialog of the file commands, the imports, the hotspot pictures and the tool settings.
    FileDialog OpenDialog1;

    QAction* action(const QString& name) const;
    TopicTree& tree() { return tree_; }
    TopicModel& model() { return *model_; }
    const QString& programFolder() const { return programFolder_; }
    BodyEditor& bodyEditor() { return *bodyEditor_; }

    // Each subsystem's share of the window.
    TopicCommands& topicCommands() { return *topics_; }
    MarkupCommands& markupCommands() { return *markup_; }
    RtfCommands& rtfCommands() { return *rtf_; }

    // Commands of the shell.
    void FormCreate();
    void Exit1Click();
    void About1Click();
    void Contents1Click();

private:
    void buildLayout();
    void buildCommands();
    void buildSubsystems();
    QAction* makeAction(const char* name, const char* caption, const char* shortcut, int picture,
                        void (*handler)(TKavrinF&));

    Services services_;
    CommandRunner runner_;
    TopicTree tree_;
    TopicModel* model_ = nullptr;
    QString programFolder_;
    std::unique_ptr<BodyEditor> bodyEditor_;
    std::unique_ptr<TopicCommands> topics_;
    std::unique_ptr<MarkupCommands> markup_;
    std::unique_ptr<RtfCommands> rtf_;
    std::map<QString, QAction*> actions_;
};

} // namespace kavrin
