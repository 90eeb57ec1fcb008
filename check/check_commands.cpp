/*
 * Runs the topic check from the main window and shows its result in a docked list, where row n
 * stands for findings_[n]. A check fills both together, and activating a row goes from the
 * finding's node back to its topic and, for a body, on to the place in the editor. The nodes are
 * borrowed from the tree, so the model's signals of a coming change empty findings_ and leave a
 * single note in the list, whose row matches no finding.
 */
#include "check/check_commands.h"

#include "check/check_files.h"
#include "platform/body_editor.h"
#include "platform/command_runner.h"
#include "platform/dialogs.h"
#include "platform/file_name.h"
#include "platform/long_work.h"
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "topics/topic.h"
#include "topics/topic_commands.h"
#include "topics/topic_model.h"

#include <QDockWidget>
#include <QListWidget>
#include <QMainWindow>

namespace kavrin {

CheckCommands::CheckCommands(const TopicTree& tree, TopicModel& model, TopicCommands& topics, BodyEditor& editor,
                             Dialogs& dialogs, const CommandRunner& runner, QMainWindow& window)
    : tree_(tree), topics_(topics), editor_(editor), dialogs_(dialogs), runner_(runner), window_(window)
{
    CheckResults = new QDockWidget(msg::checkTopicsCaption, &window);
    CheckResults->setObjectName("CheckResults");
    CheckFindings = new QListWidget(CheckResults);
    CheckFindings->setObjectName("CheckFindings");
    CheckResults->setWidget(CheckFindings);
    window.addDockWidget(Qt::BottomDockWidgetArea, CheckResults);
    CheckResults->hide();

    connect(CheckFindings, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const int row = CheckFindings->row(item);
        runner_.run([this, row] { CheckFindingsDblClick(row); });
    });
    // These signals come before the change, while the nodes are still there, so the pointers in
    // findings_ are dropped in time. A plain edit of text is not among them and leaves the list
    // standing.
    connect(&model, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { treeChanging(); });
    connect(&model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { treeChanging(); });
    connect(&model, &QAbstractItemModel::rowsAboutToBeMoved, this, [this] { treeChanging(); });
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { treeChanging(); });
}

void CheckCommands::CheckTopics1Click()
{
    const QString& topicFile = topics_.topicFileName();
    CheckOptions options = pictureFolderOptions(topicFile);
    // An unset spelling_ and one that returns null both leave options.misspelt empty, and the
    // check then skips spelling.
    if (const SpellChecker* checker = spelling_ ? spelling_() : nullptr)
        kavrin::checkSpellingWith(options, *checker);
    {
        LongWork work(&window_, msg::progressChecking, LongWork::Count::Topics);
        findings_ = checkTopics(tree_, options, &work);
    }
    CheckFindings->clear();
    if (findings_.empty()) {
        CheckResults->hide();
        dialogs_.message(msg::topicsAreClean);
        return;
    }
    const std::string file = topicFile.isEmpty() ? msg::unsavedTopicFile : bareFileName(utf8(topicFile));
    for (const Finding& finding : findings_) {
        const QString text = fromUtf8(formatFinding(file, finding));
        CheckFindings->addItem(text);
        CheckFindings->item(CheckFindings->count() - 1)->setToolTip(text);
    }
    const bool first = !shownOnce_;
    shownOnce_ = true;
    CheckResults->show();
    CheckResults->raise();
    if (first) // a few lines high, so the body editor keeps most of the room; the author may drag it
        window_.resizeDocks({CheckResults}, {CheckFindings->fontMetrics().height() * 7}, Qt::Vertical);
}

void CheckCommands::CheckFindingsDblClick(int row)
{
    if (row < 0 || static_cast<std::size_t>(row) >= findings_.size())
        return; // the note that the list is out of date
    const Finding& finding = findings_[static_cast<std::size_t>(row)];
    const Node* topic = finding.node;
    // A finding sits on the topic itself or on a node below it: one about a title climbs no step,
    // one about a body climbs one.
    while (topic && !tree_.isRoot(*topic) && !tree_.isTopLevel(*topic))
        topic = topic->parent;
    if (!topic || tree_.isRoot(*topic))
        return;
    topics_.selectNode(topic);
    const bool inBody = finding.node->parent == topic && finding.node->row() == BodyField;
    // The column counts bytes of the stored body, and the caret needs one more for each "~" before
    // it: in "ab~cd" column 4 becomes offset 5.
    if (inBody && isCompleteTopic(tree_, *topic)) {
        // The body may have been committed since the check; the offset then stops at its end.
        editor_.setCaret(shownBodyOffset(finding.node->text, finding.column));
        editor_.setFocus();
    }
}

void CheckCommands::treeChanging()
{
    // Empty after a clean check and once the note stands, so further signals neither add a note
    // without need nor rebuild it.
    if (findings_.empty())
        return;
    findings_.clear();
    CheckFindings->clear();
    CheckFindings->addItem(msg::checkOutOfDate);
}

} // namespace kavrin
