#include "platform/help_viewer.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QTextBrowser>
#include <QUrl>

namespace kavrin {

void applicationHelpJump(HelpViewer& help, const QString& programFolder, const QString& topicId)
{
    const QString helpFile = programFolder + "Kavrin.hlp";
    QCoreApplication::instance()->setProperty("helpFile", helpFile);
    if (help.showContents(helpFile))
        help.jumpId(helpFile, topicId);
}

QtHelpViewer::QtHelpViewer() = default;
QtHelpViewer::~QtHelpViewer() = default;

bool QtHelpViewer::showContents(const QString& helpFile)
{
    QFile file(helpFile);
    if (!file.open(QIODevice::ReadOnly)) {
        // The viewer speaks for itself about a missing help file.
        QMessageBox::warning(nullptr, "Kavrin Help", "Cannot find the help file " + helpFile + ".");
        return false;
    }
    if (!browser_) {
        browser_ = std::make_unique<QTextBrowser>();
        browser_->setObjectName("HelpViewer");
        browser_->setOpenLinks(true);
        browser_->resize(560, 480);
        // Closing the main window ends the program, whatever help is still shown.
        browser_->setAttribute(Qt::WA_QuitOnClose, false);
    }
    if (loaded_ != helpFile) {
        browser_->setHtml(QString::fromUtf8(file.readAll()));
        loaded_ = helpFile;
    }
    browser_->setWindowTitle("Kavrin Help");
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
    return true;
}

void QtHelpViewer::jumpId(const QString& helpFile, const QString& topicId)
{
    if (!browser_ || loaded_ != helpFile)
        return;
    browser_->scrollToAnchor(topicId);
}

} // namespace kavrin
