// The editing panel and the tree commands of the main window: show, commit, the Enter chain, Append, Insert,
// Delete, drag and drop, link insertion and the tree pictures.
#include "topics/topic_commands.h"

#include "platform/body_editor.h"
#include "platform/command_runner.h"
#include "platform/messages.h"
#include "topics/panel_text.h"
#include "topics/topic.h"
#include "topics/topic_file.h"
#include "topics/topic_model.h"
#include "topics/topic_view.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeView>

namespace kavrin {

namespace {
constexpr int enterKey = 13;

// As an edit box does when it gets the focus: the whole text selected, so the first key typed replaces it.
void focusWhole(QLineEdit& box)
{
    box.setFocus();
    box.selectAll();
}

// Gives the field name that refusal messages show. A child of a topic is named by its row, which
// doubles as its TopicField number; rows past the fixed fields and deeper nodes are just "text".
// The top-level test comes first because node.parent is followed after it.
std::string nodeName(const TopicTree& tree, const Node& node)
{
    if (tree.isTopLevel(node))
        return titleName;
    if (tree.isTopLevel(*node.parent) && node.row() < topicFieldCount)
        return fieldName(TopicField(node.row()));
    return "text";
}
} // namespace

TopicCommands::TopicCommands(TopicTree& tree, TopicModel& model, TopicView& view, TopicPanel panel,
                             Dialogs& dialogs, FileDialog& openDialog, const CommandRunner& runner, Hooks hooks)
    : QObject(&view), OpenDialog1(openDialog), tree_(tree), model_(model), Topics(view), panel_(panel),
      dialogs_(dialogs), runner_(runner), hooks_(std::move(hooks)),
      undo_(model, [this](const Node* node) { showTouched(node); })
{
    SaveDialog1 = {"Text Files|*.txt|Topic Files|*.tpc", 1, "txt", "Save As", {}};
    connectView();
    // Every change to the tree goes through the model: the steps kept say whether it differs from the file,
    // and a change made by no step counts until Open, Save or Close.
    connect(&model_, &QAbstractItemModel::dataChanged, this, [this] { changedOtherwise(false); });
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this] { changedOtherwise(true); });
    connect(&model_, &QAbstractItemModel::rowsRemoved, this, [this] { changedOtherwise(true); });
    connect(&model_, &QAbstractItemModel::rowsMoved, this, [this] { changedOtherwise(true); });
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] { changedOtherwise(true); });
}

// Runs on the model signals connected in the constructor. While undo_ is applying a step the
// change is its own and is ignored; other changes set the flag, and a change of shape also drops
// the kept steps.
void TopicCommands::changedOtherwise(bool shape)
{
    if (undo_.applying())
        return;
    changedOtherwise_ = true;
    // A kept step holds places and nodes of the tree as it was.
    if (shape)
        undo_.clear();
}

// Hands the model its callbacks and wires the view's signals to the handlers. The view needs its
// model before this runs, because setModel() replaces the selection model whose currentChanged is
// connected here.
void TopicCommands::connectView()
{
    model_.setPictureLookup([this](const Node& node) {
        return std::pair{TopicsGetImageIndex(node), TopicsGetSelectedIndex(node)};
    });
    model_.setLabelCheck([this](const Node& node, const QString& text) { return acceptLabel(node, text); });
    model_.setLabelStore([this](Node& node, std::string text) { undo_.setText(node, std::move(text)); });
    model_.setChildrenShown([this](const QModelIndex& index) { return Topics.isExpanded(index); });

    auto run = [this](auto&& f) { runner_.run(f); };
    connect(Topics.selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, run] { run([this] { TopicsChange(); }); });
    connect(&Topics, &TopicView::leftClick, this, [this, run] { run([this] { TopicsClick(); }); });
    connect(&Topics, &TopicView::mouseDown, this,
            [this, run](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) {
                run([&] { TopicsMouseDown(b, m, p); });
            });
    connect(&Topics, &TopicView::mouseUp, this, [this, run](Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint p) {
        run([&] { TopicsMouseUp(b, m, p); });
    });
    connect(&Topics, &TopicView::dragOver, this, [this](QObject* source, bool* accept) {
        *accept = TopicsDragOver(source);
    });
    connect(&Topics, &TopicView::dragDrop, this,
            [this, run](QObject* source, QPoint p) { run([&] { TopicsDragDrop(source, p); }); });

    for (QLineEdit* box : {&panel_.title, &panel_.id, &panel_.keywords})
        box->installEventFilter(this);
}

// Turns Return and the keypad's Enter into key handler calls. A handler sets key to 0 to swallow
// the press: from the title box key goes from 13 to 0, and the true returned stops the event;
// EditorKeyPress() leaves 13, so false lets the editor break the line.
bool TopicCommands::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* keyEvent = static_cast<QKeyEvent*>(event);
    if (keyEvent->key() != Qt::Key_Return && keyEvent->key() != Qt::Key_Enter)
        return false;
    // A watched object other than the three boxes is taken for the body editor, so a filter put on
    // something else would commit the topic on Enter.
    void (TopicCommands::*handler)(int&) = nullptr;
    if (watched == &panel_.title)
        handler = &TopicCommands::TopicTitleKeyPress;
    else if (watched == &panel_.id)
        handler = &TopicCommands::TopicIDKeyPress;
    else if (watched == &panel_.keywords)
        handler = &TopicCommands::KeywordsKeyPress;
    else
        handler = &TopicCommands::EditorKeyPress;
    int key = enterKey;
    runner_.run([&] { (this->*handler)(key); });
    return key == 0;
}

Node* TopicCommands::selectedNode() const { return model_.node(Topics.currentIndex()); }

// Moving the current index emits currentChanged, which loads the panel through TopicsChange();
// selecting the node that is already current emits nothing.
void TopicCommands::selectNode(const Node* node)
{
    Topics.selectionModel()->setCurrentIndex(model_.indexOf(node), QItemSelectionModel::ClearAndSelect);
}

// Loads the selected topic into the panel. With no selection, or a node that is not a complete
// topic, the panel keeps the texts it shows.
void TopicCommands::TopicsChange()
{
    const Node* node = selectedNode();
    if (!node || !isCompleteTopic(tree_, *node))
        return;
    const PanelTexts panel = showTopic(readTopic(*node));
    // A box whose text stays is not set again: setting lays the text out and repaints the box.
    const auto show = [](QLineEdit& box, const std::string& bytes) {
        if (const QString text = fromCp1252(bytes); box.text() != text)
            box.setText(text);
    };
    show(panel_.title, panel.title);
    show(panel_.id, panel.id);
    show(panel_.keywords, panel.keywords);
    show(panel_.browse, panel.browse);
    // An editor text that does not map to the code page has no faithful bytes to compare, so it is
    // replaced without comparing.
    if (const Cp1252Text body = panel_.body.text(); !body.ok() || body.bytes != panel.body)
        panel_.body.setText(panel.body);
}

// A click on the topic that is already current emits no currentChanged, so this reloads the panel,
// dropping edits not yet committed.
void TopicCommands::TopicsClick() { TopicsChange(); }

// Returns true when the text was refused and the message shown, so callers must stop on true;
// refuseUnkeepable() works the same way.
bool TopicCommands::refuseUnmappable(const Cp1252Text& text, const std::string& field)
{
    if (text.ok())
        return false;
    dialogs_.message(fromUtf8(msg::notInCodePage(field, utf8(text.unmappable))));
    return true;
}

bool TopicCommands::refuseUnkeepable(const std::string& text, const std::string& field)
{
    if (fitsTopicFile(text))
        return false;
    dialogs_.message(fromUtf8(msg::cannotKeepText(field)));
    return true;
}

std::optional<std::string> TopicCommands::acceptLabel(const Node& node, const QString& text)
{
    const std::string field = nodeName(tree_, node);
    const Cp1252Text bytes = toCp1252(text);
    if (refuseUnmappable(bytes, field) || refuseUnkeepable(bytes.bytes, field))
        return std::nullopt;
    return bytes.bytes;
}

// Stores the panel into the selected topic: read the boxes, refuse characters outside the code
// page, let commitTopic() build the stored form, check that form, then hand the texts to undo_.
// The first refusal ends it with one message.
void TopicCommands::getTopicClick()
{
    Node* node = selectedNode();
    if (!node || !isCompleteTopic(tree_, *node))
        return;
    if (panel_.title.text().isEmpty()) {
        dialogs_.message(msg::noTopicTitle);
        return;
    }
    // Every text is checked before any is stored, so a refusal leaves the topic as it was.
    const Cp1252Text title = toCp1252(panel_.title.text());
    const Cp1252Text id = toCp1252(panel_.id.text());
    const Cp1252Text keywords = toCp1252(panel_.keywords.text());
    const Cp1252Text browse = toCp1252(panel_.browse.text());
    const Cp1252Text body = panel_.body.text();
    for (const auto& [text, field] : {std::pair{&title, titleName}, {&id, fieldName(IdField)},
                                      {&keywords, fieldName(KeywordsField)}, {&browse, fieldName(BrowseField)},
                                      {&body, fieldName(BodyField)}})
        if (refuseUnmappable(*text, field))
            return;
    const Topic topic = commitTopic({title.bytes, id.bytes, keywords.bytes, browse.bytes, body.bytes});
    // Checked as stored: blanks are gone from the ID by now.
    for (const auto& [text, field] : {std::pair{&topic.title, titleName}, {&topic.id, fieldName(IdField)},
                                      {&topic.keywords, fieldName(KeywordsField)},
                                      {&topic.browse, fieldName(BrowseField)}, {&topic.body, fieldName(BodyField)}})
        if (refuseUnkeepable(*text, field))
            return;
    // All six texts go in one call. The heading is not read from a box but comes from
    // commitTopic(). The child lookups rely on the isCompleteTopic() test above.
    undo_.setTexts({{node, topic.title},
                    {&node->child(IdField), topic.id},
                    {&node->child(KeywordsField), topic.keywords},
                    {&node->child(BrowseField), topic.browse},
                    {&node->child(HeadingField), topic.heading},
                    {&node->child(BodyField), topic.body}},
                    node);
}

// With before set, the new topic takes the selected topic's row: with row 2 selected it becomes
// row 2 and the old one row 3. That needs a top-level selection; otherwise nothing happens.
void TopicCommands::addTopic(bool before)
{
    const Node* selected = selectedNode();
    Node* added = nullptr;
    if (before) {
        if (!selected || !tree_.isTopLevel(*selected))
            return;
        added = &undo_.insert(tree_.root(), selected->row(), makeTopicNode(newTopic()));
    } else {
        // Whatever is selected, the new topic goes to the end of the topic list.
        added = &undo_.insert(tree_.root(), tree_.topCount(), makeTopicNode(newTopic()));
    }
    // Selecting comes first: it fills the title box, and setting a text there afterwards would
    // undo the selection focusWhole() makes.
    selectNode(added);
    focusWhole(panel_.title);
}

void TopicCommands::doTopicClick() { addTopic(false); }

void TopicCommands::Insert1Click() { addTopic(true); }

void TopicCommands::Delete1Click()
{
    if (Node* node = selectedNode(); node && tree_.isTopLevel(*node))
        undo_.remove(*node);
}

void TopicCommands::Undo1Click() { undo_.undo(); }

void TopicCommands::Redo1Click() { undo_.redo(); }

// The reload is explicit because selectNode() emits nothing when the node is already current,
// though its texts may just have changed.
void TopicCommands::showTouched(const Node* node)
{
    selectNode(node);
    TopicsChange();
}

void TopicCommands::TopicTitleKeyPress(int& key)
{
    if (key != enterKey)
        return;
    key = 0;
    // Only an empty ID is derived, and before the commit so that it is stored too: "My First
    // Topic" gives "MyFirstTopic". text() returns a copy, so the title box keeps its spaces.
    if (panel_.id.text().isEmpty())
        panel_.id.setText(panel_.title.text().remove(' '));
    getTopicClick();
    focusWhole(panel_.keywords);
}

void TopicCommands::TopicIDKeyPress(int& key)
{
    if (key != enterKey)
        return;
    key = 0;
    getTopicClick();
    focusWhole(panel_.keywords);
}

void TopicCommands::KeywordsKeyPress(int& key)
{
    if (key != enterKey)
        return;
    key = 0;
    getTopicClick();
    panel_.body.setFocus();
}

void TopicCommands::EditorKeyPress(int& key)
{
    // The body is stored as it was before this Enter; the line end reaches the editor afterwards.
    if (key == enterKey)
        getTopicClick();
}

void TopicCommands::TopicsMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint)
{
    // Decided at the press and kept for TopicsMouseUp(): Shift held while the right button goes
    // down gives 1, even if Shift is let go before the button. Other presses give 0.
    linkMode_ = button == Qt::RightButton && (modifiers & Qt::ShiftModifier) ? 1 : 0;
}

void TopicCommands::TopicsMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, QPoint point)
{
    if (button != Qt::RightButton)
        return;
    // The link is made from the node under the pointer, which need not be the selected one, so the
    // open body can link to another topic. Releasing off a label inserts nothing.
    const Node* node = model_.node(Topics.labelAt(point));
    if (!node)
        return;
    panel_.body.insert(linkText(node->text, node->child(IdField).text, linkMode_ == 1));
}

bool TopicCommands::TopicsDragOver(QObject* source) const
{
    return qobject_cast<TopicView*>(source) || qobject_cast<QTreeView*>(source);
}

void TopicCommands::TopicsDragDrop(QObject*, QPoint point)
{
    // The drop point picks only the target; what moves is the current node, not something read
    // from the source.
    const Node* target = model_.node(Topics.labelAt(point));
    Node* selected = selectedNode();
    if (!target || !selected)
        return;
    // Only whole topics move, and only among topics, so every topic keeps its five field nodes.
    if (!tree_.isTopLevel(*target) || !tree_.isTopLevel(*selected))
        return;
    undo_.moveBefore(*selected, *target);
}

int TopicCommands::TopicsGetImageIndex(const Node& node) const { return nodePictures(tree_, node).first; }

int TopicCommands::TopicsGetSelectedIndex(const Node& node) const { return nodePictures(tree_, node).second; }

} // namespace kavrin
