#pragma once
// The main window's share of the topic check: Utilities > Check Topics and the list of findings beside the
// window. Double-clicking a finding selects its topic and, for a body finding, puts the caret at the place.
#include "check/topic_check.h"

#include <QObject>
#include <functional>
#include <vector>

class QDockWidget;
class QListWidget;
class QMainWindow;

namespace kavrin {

class BodyEditor;
class CommandRunner;
class Dialogs;
class SpellChecker;
class TopicCommands;
class TopicModel;

class CheckCommands : public QObject {
public:
    // The list is docked below the panels of `window` (long lines read best across the width), hidden until
    // the first check that finds something.
    CheckCommands(const TopicTree& tree, TopicModel& model, TopicCommands& topics, BodyEditor& editor,
                  Dialogs& dialogs, const CommandRunner& runner, QMainWindow& window);

    // Checks the tree as it stands (pictures beside the current topic file; none for an unsaved tree).
    void CheckTopics1Click();
    // The checker of the spelling while it is on: titles and bodies are checked with it too.
    void checkSpellingWith(std::function<const SpellChecker*()> spelling) { spelling_ = std::move(spelling); }
    // The finding in that row of the list.
    void CheckFindingsDblClick(int row);

    QDockWidget* CheckResults = nullptr;
    QListWidget* CheckFindings = nullptr;

private:
    // Findings point into the tree, so a change of its shape makes the list stale.
    void treeChanging();

    const TopicTree& tree_;
    TopicCommands& topics_;
    BodyEditor& editor_;
    Dialogs& dialogs_;
    const CommandRunner& runner_;
    QMainWindow& window_;
    std::vector<Finding> findings_;
    std::function<const SpellChecker*()> spelling_;
    bool shownOnce_ = false;
};

} // namespace kavrin
