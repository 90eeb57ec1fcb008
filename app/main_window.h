#pragma once
// The main window: the topic tree, the editing panel, the body editor, and the command map.
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "topics/topic_tree.h"

#include <QMainWindow>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <string>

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

class HelpViewer;
struct Cp1252Text;
class TopicModel;
class TopicView;

// What the main window asks of the outside world.
struct Services {
    Dialogs& dialogs;
    HelpViewer& help;
};

class TKavrinF : public QMainWindow {
    Q_OBJECT
public:
    using Handler = void (TKavrinF::*)();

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

    // Shared dialogs.
    FileDialog OpenDialog1;
    FileDialog SaveDialog1;

    QAction* action(const QString& name) const;
    TopicTree& tree() { return tree_; }
    TopicModel& model() { return *model_; }
    const QString& topicFileName() const { return topicFileName_; }
    const QString& programFolder() const { return programFolder_; }

    // Commands of the shell.
    void FormCreate();
    void Exit1Click();
    void About1Click();
    void Contents1Click();

    // File commands.
    void Open1Click();
    void Save1Click();
    void SaveAs1Click();
    void Close1Click();

    // The RTF topic file, written after every save.
    void CreateTopicFile();
    void WriteRtfAfterSave();

    // The editing panel and the tree.
    void TopicsChange();
    void TopicsClick();
    void getTopicClick();
    void doTopicClick();
    void Insert1Click();
    void Delete1Click();
    // An Enter typed in that control; setting `key` to 0 swallows it.
    void TopicTitleKeyPress(int& key);
    void TopicIDKeyPress(int& key);
    void KeywordsKeyPress(int& key);
    void EditorKeyPress(int& key);
    void TopicsMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint point);
    void TopicsMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint point);
    bool TopicsDragOver(QObject* source) const;
    void TopicsDragDrop(QObject* source, QPoint point);
    int TopicsGetImageIndex(const Node& node) const;
    int TopicsGetSelectedIndex(const Node& node) const;

    Node* selectedNode() const;
    void selectNode(const Node* node);
    int linkMode() const { return linkMode_; }

private:
    void buildLayout();
    void buildCommands();
    void setCaptionFor(const QString& fileName);
    void writeTopicFile();
    QAction* makeAction(const char* name, const char* caption, const char* shortcut, int picture, Handler handler);
    void runCommand(Handler handler);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void connectPanel();
    void addTopic(bool before);
    // Texts the topic file could not keep are refused where they enter the tree, with a message that names
    // the field; each returns true when it refused.
    bool refuseUnmappable(const Cp1252Text& text, const std::string& field);
    bool refuseUnkeepable(const std::string& text, const std::string& field);
    // An edited label as the node's new text, or nothing when it is refused.
    std::optional<std::string> acceptLabel(const Node& node, const QString& text);

    Services services_;
    CommandRunner runner_;
    TopicTree tree_;
    TopicModel* model_ = nullptr;
    QString topicFileName_;
    QString programFolder_;
    int numberingCounter_ = 1;
    int linkMode_ = 0;
    std::map<QString, QAction*> actions_;
};

} // namespace kavrin
