#pragma once
// The find bar above the tree: Find and Replace of the Topic menu. It searches the node texts directly
// (topics/topic_find.h); typing finds the first match at once, and all matches are counted a slice at a time
// so typing stays instant. In filter mode the tree shows only the topics that match.
#include "topics/topic_commands.h"
#include "topics/topic_find.h"

#include <QTimer>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace kavrin {

class CommandRunner;
class TopicModel;
class TopicView;

class FindBar : public QWidget {
public:
    FindBar(TopicTree& tree, TopicModel& model, TopicView& view, TopicCommands& topics, TopicPanel panel,
            Dialogs& dialogs, const CommandRunner& runner, QWidget* parent = nullptr);

    // The controls (each also carries its name as objectName).
    QLineEdit* FindText = nullptr;
    QLineEdit* ReplaceText = nullptr;
    QComboBox* FindIn = nullptr;    // "All fields", then one kind of field
    QCheckBox* MatchCase = nullptr;
    QCheckBox* WholeWord = nullptr;
    QCheckBox* RawRtf = nullptr;
    QCheckBox* FilterTree = nullptr;
    QLabel* FindStatus = nullptr;
    QToolButton* FindPrevious = nullptr;
    QToolButton* FindNext = nullptr;
    QToolButton* FindClose = nullptr;
    QPushButton* ReplaceOne = nullptr;
    QPushButton* ReplaceAll = nullptr;

    // Topic menu commands.
    void Find1Click();
    void Replace1Click();

    void findNext();
    void findPrevious();
    void replaceOne();
    void replaceAll();
    void closeBar();

    // Sets the texts of these nodes, as one step to undo.
    void applyTexts(std::vector<TextChange> texts);
    // Every (node, new text) Replace All would set; nothing when there is nothing to replace or a new text is
    // refused (the message is shown).
    std::optional<std::vector<TextChange>> replacedTexts(std::size_t* count);

private:
    struct Current {
        const Node* topic = nullptr;
        FindMatch match;
    };

    void open(bool replacing);
    bool eventFilter(QObject* watched, QEvent* event) override;
    void queryChanged();
    // The tree changed: the count starts again; the current match stays if its topic does.
    void treeChanged();
    void startCount();
    void countSlice();
    void showStatus();
    void applyFilter();
    TopicFinder finder() const;
    std::optional<std::string> replacementBytes(const char* field);
    // The first match at or after (before, going back) a place in the tree; the search wraps round once.
    std::optional<Current> seek(std::size_t row, const FindMatch* from, bool forward, bool inclusive) const;
    void go(bool forward);
    void showMatch(const Current& match);
    std::size_t rowOf(const Node& topic) const { return topic.row(); }
    // Refuses a new field text the topic file could not keep; true when refused.
    bool refuseText(FindField field, const std::string& text);

    TopicTree& tree_;
    TopicModel& model_;
    TopicView& view_;
    TopicCommands& topics_;
    TopicPanel panel_;
    Dialogs& dialogs_;
    const CommandRunner& runner_;
    std::optional<TopicFinder> finder_;
    std::optional<Current> current_;
    bool replacing_ = false;

    // The count, a slice of topics at a time.
    QTimer countTimer_;
    std::size_t countRow_ = 0;
    std::size_t total_ = 0;
    bool counted_ = false;
    std::vector<std::pair<std::size_t, std::size_t>> counts_; // (row, matches) of each topic that matches
    std::vector<const Node*> addedShown_;
};

} // namespace kavrin
