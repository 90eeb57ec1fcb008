// The file commands of the main window: Open, Save, Save As and Close.
#include "topics/topic_commands.h"

#include "platform/body_editor.h"
#include "platform/command_runner.h"
#include "platform/file_name.h"
#include "platform/files.h"
#include "platform/long_work.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "topics/topic_file.h"
#include "topics/topic_file_read.h"
#include "topics/topic_model.h"
#include "topics/topic_view.h"

#include <QLineEdit>

#include <utility>

namespace kavrin {

namespace {
QString captionFor(const QString& fileName)
{
    return "Kavrin - " + QString::fromStdString(bareFileName(utf8(fileName)));
}
} // namespace

QWidget* TopicCommands::window() const { return Topics.window(); }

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
    // Read beside the tree shown, which the window keeps drawing meanwhile; an Open the author stops leaves
    // it as it was.
    TopicTree read;
    const auto show = [&] {
        model_.rebuild([&](TopicTree& tree) {
            discardNodes(tree);
            tree.swap(read);
        });
    };
    try {
        LongWork work(&Topics, fromUtf8(msg::progressReading(bareFileName(utf8(file)))), LongWork::Count::Bytes);
        nulAt = readTopicFile(bytes, read, &work);
    } catch (const WorkStopped&) {
        discardNodes(read);
        throw;
    } catch (...) {
        show();
        partOnly();
        throw;
    }
    show();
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
    LongWork work(&Topics, fromUtf8(msg::progressWriting(bareFileName(utf8(topicFileName_)))),
                  LongWork::Count::Topics);
    kavrin::writeTopicFile(tree_, [&](std::string_view piece) { file.write(piece); }, &work);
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
        // A failed write keeps the chosen name, so a later Save tries it again; a stopped one keeps the old.
        QString before = std::exchange(topicFileName_, file);
        try {
            writeTopicFile();
        } catch (const WorkStopped&) {
            topicFileName_ = std::move(before);
            throw;
        }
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
