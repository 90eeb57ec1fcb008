#pragma once
// The program's own help: a help file shown at a topic ID.
#include <QString>
#include <memory>

class QTextBrowser;

namespace kavrin {

class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // First the request to show the file's contents; then, when that succeeds, the jump to the topic.
    virtual bool showContents(const QString& helpFile) = 0;
    virtual void jumpId(const QString& helpFile, const QString& topicId) = 0;
};

// The application help jump: the application's help file becomes the program folder followed by
// "Kavrin.hlp"; its contents are shown and, when that succeeds, the topic.
void applicationHelpJump(HelpViewer& help, const QString& programFolder, const QString& topicId);

// Shows a help file of HTML text in a window of its own; topics are the file's anchors.
class QtHelpViewer : public HelpViewer {
public:
    QtHelpViewer();
    ~QtHelpViewer() override;
    bool showContents(const QString& helpFile) override;
    void jumpId(const QString& helpFile, const QString& topicId) override;
    QTextBrowser* window() const { return browser_.get(); }

private:
    std::unique_ptr<QTextBrowser> browser_;
    QString loaded_;
};

} // namespace kavrin
