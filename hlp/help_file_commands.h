#pragma once
// The main window's share of the help file: Utilities > Build Help File compiles the topic tree into a help
// file beside the saved topic file and offers to show it.
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

namespace kavrin {

class Dialogs;
class TopicCommands;
class TopicTree;

class HelpFileCommands {
public:
    HelpFileCommands(const TopicTree& tree, TopicCommands& topics, QString programFolder, Dialogs& dialogs)
        : tree_(tree), topics_(topics), programFolder_(std::move(programFolder)), dialogs_(dialogs)
    {
    }

    // Shows a written help file in the help viewer; while unset, the command does not offer it.
    std::function<void(const QString& helpFile)> showHelpFile;
    // The folders the author named for pictures, searched after the topic file's folder; unset: none.
    std::function<QStringList()> pictureFolders;

    void BuildHelpFile1Click();

private:
    const TopicTree& tree_;
    TopicCommands& topics_;
    const QString programFolder_;
    Dialogs& dialogs_;
};

} // namespace kavrin
