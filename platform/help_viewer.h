#pragma once
// The program's own help: a help file shown at a topic ID.
#include <QList>
#include <QString>
#include <functional>
#include <string>
#include <memory>

class QTextBrowser;
class QWidget;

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

// One keyword of a help file's index and the topic it leads to.
struct HelpIndexEntry {
    QString keyword;
    QString topicId;
    QString title;
    bool operator==(const HelpIndexEntry&) const = default;
};
// The keyword index of a help file, in the order the index lists it; empty when there is none to be had.
using HelpIndexReader = std::function<QList<HelpIndexEntry>(const QString& helpFile)>;
// The file name of a topic's page in the help's site, from the topic ID (code-page bytes).
using HelpPageName = std::function<std::string(const std::string& topicId)>;

class HelpWindow;

// Shows a help file by its HTML rendering, the site that `kavrinc html` writes into the folder "help" beside
// it: the contents are its index.html, each topic is its own page. The window goes back and forward through the topics shown, finds text on
// the page and lists the index that `index` reads (no index without one).
class QtHelpViewer : public HelpViewer {
public:
    QtHelpViewer(HelpIndexReader index, HelpPageName pageName);
    ~QtHelpViewer() override;
    bool showContents(const QString& helpFile) override;
    void jumpId(const QString& helpFile, const QString& topicId) override;
    QWidget* window() const;
    QTextBrowser* browser() const;

private:
    std::unique_ptr<HelpWindow> window_;
    HelpIndexReader index_;
    HelpPageName pageName_;
    QString loaded_;
    bool fresh_ = false; // loaded, no topic shown yet
};

// The folder of the site a help file is shown by (ends in "/"), and the page of one of its topics there.
QString helpSiteOf(const QString& helpFile);
QString helpPageOf(const QString& helpFile, const QString& topicId, const HelpPageName& pageName);

} // namespace kavrin
