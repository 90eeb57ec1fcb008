// The file commands of the main window: Open, Save, Save As and Close.
#include "app/main_window.h"

#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "topics/topic_file.h"
#include "topics/topic_model.h"
#include "topics/topic_view.h"

#include <QLineEdit>
#include <QPlainTextEdit>

namespace kavrin {

void TKavrinF::setCaptionFor(const QString& fileName)
{
    setWindowTitle("Kavrin - " + QString::fromStdString(bareFileName(utf8(fileName))));
}

void TKavrinF::Open1Click()
{
    OpenDialog1.filterIndex = 1;
    const QString file = services_.dialogs.openFile(OpenDialog1);
    if (!file.isEmpty()) {
        const std::string bytes = readWholeFile(file); // a file that cannot be opened leaves the tree as it was
        try {
            model_->rebuild([&](TopicTree& tree) { readTopicFile(bytes, tree); });
        } catch (...) {
            // The tree holds only part of the file now: no later Save may write it over any file unasked.
            topicFileName_.clear();
            setWindowTitle(msg::appTitle);
            throw;
        }
        topicFileName_ = file;
        setCaptionFor(file);
    }
    Editor->setFocus();
}

void TKavrinF::writeTopicFile()
{
    writeWholeFile(topicFileName_, kavrin::writeTopicFile(tree_));
}

void TKavrinF::Save1Click()
{
    if (topicFileName_.isEmpty()) {
        SaveAs1Click();
        return;
    }
    writeTopicFile();
    WriteRtfAfterSave();
}

void TKavrinF::SaveAs1Click()
{
    const QString file = services_.dialogs.saveFile(SaveDialog1);
    if (!file.isEmpty()) {
        topicFileName_ = file;
        writeTopicFile();
        setCaptionFor(file);
        WriteRtfAfterSave();
    }
    Editor->setFocus();
}

void TKavrinF::Close1Click()
{
    // A dismissed question is no consent to throw the author's topics away.
    if (services_.dialogs.confirm(msg::clearAllTopics) != Answer::Yes)
        return;
    topicFileName_.clear();
    setWindowTitle(msg::appTitle);
    model_->rebuild([](TopicTree& tree) { tree.clear(); });
    TopicTitle->clear();
    Browse->clear();
    Keywords->clear();
    Editor->clear();
    Editor->setFocus();
}

} // namespace kavrin
