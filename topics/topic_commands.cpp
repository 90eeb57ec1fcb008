// The file commands of the main window: Open, Save, Save As and Close.
#include "topics/topic_commands.h"

#include "platform/body_editor.h"
#include "platform/command_runner.h"
#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "topics/topic_file.h"
#include "topics/topic_file_read.h"
#include "topics/topic_model.h"
#include "topics/topic_view.h"

#include <QLineEdit>

namespace kavrin {

namespace {
QString captionFor(const QString& fileName)
{
    return "Kavrin - " + QString::fromStdString(bareFileName(utf8(fileName)));
}
} // namespace

bool TopicCommands::saveChangesFirst()
{
    return kavrin::saveChangesFirst(dialogs_, runner_, topicFileName_, [this] { Save1Click(); },
                                    [this] { return unsaved(); });
}

void TopicCommands::Open1Click()
{
    if (!saveChangesFirst())
        return;
    OpenDialog1.filterIndex = 1;
    const QString file = dialogs_.openFile(OpenDialog1);
    if (!file.isEmpty())
        openTopicFile(file);
    panel_.body.setFocus();
}

void TopicCommands::openTopicFile(const QString& file)
{
    FileBytes bytes(file); // a file that cannot be opened leaves the tree as it was
    std::optional<std::uint64_t> nulAt;
    // The tree holds only part of the file after a failure or a NUL byte: no later Save may write it over any
    // file unasked. What it holds is still on disc, so it counts as saved.
    const auto partOnly = [this] {
        topicFileName_.clear();
        undo_.clear();
        changedOtherwise_ = false;
        hooks_.setCaption(msg::appTitle);
    };
    try {
        model_.rebuild([&](TopicTree& tree) {
            discardNodes(tree);
            nulAt = readTopicFile(bytes, tree);
        });
    } catch (...) {
        partOnly();
        throw;
    }
    if (nulAt) {
        partOnly();
        dialogs_.message(fromUtf8(msg::topicFileReadToNul(utf8(file), *nulAt)));
        return;
    }
    topicFileName_ = file;
    undo_.clear();
    changedOtherwise_ = false;
    hooks_.setCaption(captionFor(file));
    if (hooks_.named)
        hooks_.named(file);
}

void TopicCommands::writeTopicFile()
{
    SafeFileWriter file(topicFileName_);
    kavrin::writeTopicFile(tree_, [&](std::string_view piece) { file.write(piece); });
    file.commit();
}

void TopicCommands::Save1Click()
{
    if (topicFileName_.isEmpty()) {
        SaveAs1Click();
        return;
    }
    writeTopicFile();
    undo_.setClean();
    changedOtherwise_ = false;
    hooks_.afterSave();
}

void TopicCommands::SaveAs1Click()
{
    const QString file = dialogs_.saveFile(SaveDialog1);
    if (!file.isEmpty()) {
        topicFileName_ = file;
        writeTopicFile();
        undo_.setClean();
        changedOtherwise_ = false;
        hooks_.setCaption(captionFor(file));
        if (hooks_.named)
            hooks_.named(file);
        hooks_.afterSave();
    }
    panel_.body.setFocus();
}

void TopicCommands::Close1Click()
{
    // A dismissed question is no consent to throw the author's topics away.
    if (dialogs_.confirm(msg::clearAllTopics) != Answer::Yes)
        return;
    topicFileName_.clear();
    hooks_.setCaption(msg::appTitle);
    model_.rebuild([](TopicTree& tree) { discardNodes(tree); });
    undo_.clear();
    changedOtherwise_ = false;
    panel_.title.clear();
    panel_.browse.clear();
    panel_.keywords.clear();
    panel_.body.setText({});
    panel_.body.setFocus();
}

} // namespace kavrin
