#pragma once
// The main window's share of the topic store: the file commands, the editing panel and the tree commands.
// The window owns the controls and hands over only what these commands use.
#include "platform/dialogs.h"
#include "topics/topic_tree.h"
#include "topics/tree_undo.h"

#include <QObject>
#include <QPoint>
#include <QString>
#include <functional>
#include <optional>
#include <string>

class QLineEdit;
class QWidget;

namespace kavrin {

class BodyEditor;
class CommandRunner;
struct Cp1252Text;
class TopicModel;
class TopicView;

// The panel's controls.
struct TopicPanel {
    QLineEdit& title;
    QLineEdit& id;
    QLineEdit& keywords;
    QLineEdit& browse;
    BodyEditor& body;
};

class TopicCommands : public QObject {
public:
    struct Hooks {
        std::function<void(const QString&)> setCaption; // the main window's caption
        std::function<void()> afterSave;                // runs after every written topic file
        // Runs once the tree is a file's under its name: read whole by Open, or written by Save As.
        std::function<void(const QString&)> named = {};
    };

    // `openDialog` is the window's shared open dialog.
    TopicCommands(TopicTree& tree, TopicModel& model, TopicView& view, TopicPanel panel, Dialogs& dialogs,
                  FileDialog& openDialog, const CommandRunner& runner, Hooks hooks);

    FileDialog SaveDialog1;

    const QString& topicFileName() const { return topicFileName_; }
    void clearTopicFileName() { topicFileName_.clear(); }
    Node* selectedNode() const;
    void selectNode(const Node* node);
    int linkMode() const { return linkMode_; }
    // The window the commands work in, for what is shown over it.
    QWidget* window() const;

    // Whether the tree differs (an edit, a commit, an import, a rename, a drag) from the one last opened,
    // saved or cleared: undoing back to that tree makes it saved again.
    bool unsaved() const { return changedOtherwise_ || !undo_.isClean(); }
    // The edits of the tree, each kept as a step to undo.
    TreeUndo& treeUndo() { return undo_; }
    // Asks "Save changes to NAME?" over a changed tree. True when the work may go on: the tree was saved, it
    // had not changed, or the author said No.
    bool saveChangesFirst();

    // File commands.
    void Open1Click();
    // What Open does once a file is chosen (also the file named when the program starts).
    void openTopicFile(const QString& file);
    void Save1Click();
    void SaveAs1Click();
    void Close1Click();

    // The editing panel and the tree.
    void TopicsChange();
    void TopicsClick();
    void getTopicClick();
    void doTopicClick();
    void Insert1Click();
    void Delete1Click();
    void Undo1Click();
    void Redo1Click();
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

    // Texts the topic file could not keep are refused where they enter the tree, with a message that names
    // the field; each returns true when it refused.
    bool refuseUnmappable(const Cp1252Text& text, const std::string& field);
    bool refuseUnkeepable(const std::string& text, const std::string& field);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void connectView();
    void writeTopicFile();
    void addTopic(bool before);
    // The node an undone or redone step touched becomes the selected one, and the panel shows its topic.
    void showTouched(const Node* node);
    // The tree changed other than by a step, so the steps kept no longer fit it.
    void changedOtherwise(bool shape);
    // An edited label as the node's new text, or nothing when it is refused.
    std::optional<std::string> acceptLabel(const Node& node, const QString& text);

    FileDialog& OpenDialog1;
    TopicTree& tree_;
    TopicModel& model_;
    TopicView& Topics;
    TopicPanel panel_;
    Dialogs& dialogs_;
    const CommandRunner& runner_;
    Hooks hooks_;
    QString topicFileName_;
    TreeUndo undo_;
    bool changedOtherwise_ = false; // by no step, since the tree was last opened, saved or cleared
    int linkMode_ = 0;
};

} // namespace kavrin
