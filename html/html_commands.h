#pragma once
// The main window's share of the web site: Utilities > Export HTML writes the topic tree as a static site
// into "NAME_html" beside the saved topic file.
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace kavrin {

class Dialogs;
class TopicCommands;
class TopicTree;

class HtmlCommands {
public:
    HtmlCommands(const TopicTree& tree, TopicCommands& topics, QString programFolder, Dialogs& dialogs)
        : tree_(tree), topics_(topics), programFolder_(std::move(programFolder)), dialogs_(dialogs)
    {
    }

    // The folders the author named for pictures, searched after the topic file's folder; unset: none.
    std::function<QStringList()> pictureFolders;

    void ExportHTML1Click();

private:
    const TopicTree& tree_;
    TopicCommands& topics_;
    const QString programFolder_;
    Dialogs& dialogs_;
};

} // namespace kavrin
