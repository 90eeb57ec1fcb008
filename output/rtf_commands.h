#pragma once
// The main window's share of the RTF topic file: written beside the topic file after every save.
#include <QString>
#include <utility>

namespace kavrin {

class BodyEditor;
class Dialogs;
class TopicTree;

class RtfCommands {
public:
    // `topicFileName` is the window's, read when a save runs.
    RtfCommands(const TopicTree& tree, const QString& topicFileName, QString programFolder, Dialogs& dialogs,
                BodyEditor& editor)
        : tree_(tree), topicFileName_(topicFileName), programFolder_(std::move(programFolder)), dialogs_(dialogs),
          editor_(editor)
    {
    }

    void CreateTopicFile();
    void WriteRtfAfterSave();

private:
    const TopicTree& tree_;
    const QString& topicFileName_;
    const QString programFolder_;
    Dialogs& dialogs_;
    BodyEditor& editor_;
};

} // namespace kavrin
