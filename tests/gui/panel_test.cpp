// The editing panel and the tree commands, driven through the real keys and the mouse on the tree.
#include "platform/messages.h"
#include "platform/qt_text.h"
#include "support/main_window_fixture.h"
#include "topics/topic_commands.h"
#include "topics/topic.h"
#include "topics/topic_file.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTreeView>
#include <functional>

using namespace kavrin;
using namespace kavrin::test;

namespace {

// The ID is the title without its blank, and the "~" in the body stands for a line end, which the
// editor shows as a real one.
const Topic gettingStarted{"Getting Started", "GettingStarted", "start;basics", "gen", "Getting Started",
                           "\\pard Welcome.~Second line."};

// ID and heading repeat the title. Titles passed in here have no blanks, so a commit of the
// unchanged panel would store the same topic again.
Topic plainTopic(const std::string& title)
{
    return {title, title, "", "gen", title, "\\pard " + title};
}

} // namespace

// Shared by all the groups below, which are mostly aliases of it so that the tests get telling
// names. It finds nodes and their model indexes by row and turns parts of a tree row into points
// for the mouse.
class PanelWindow : public MainWindowTest {
protected:
    Node& topic(int row) const { return *window->tree().root().children.at(static_cast<std::size_t>(row)); }
    QModelIndex at(int row) const { return window->model().index(row, 0); }
    // A field's enum value is also its row under the topic node.
    QModelIndex fieldAt(int row, TopicField field) const { return window->model().index(int(field), 0, at(row)); }

    QStringList titles() const
    {
        QStringList out;
        for (const auto& node : window->tree().root().children)
            out << fromCp1252(node->text);
        return out;
    }

    // Every top-level node still a complete topic: nothing was torn apart or nested.
    bool allComplete() const
    {
        // Looks at the shape of the tree only: each top-level node must be a complete topic and
        // its fields must have no children. A topic dropped into another, or a field lost on the
        // way, shows up here even when the titles look right.
        for (const auto& node : window->tree().root().children) {
            if (!isCompleteTopic(window->tree(), *node))
                return false;
            for (const auto& field : node->children)
                if (field->childCount() != 0)
                    return false;
        }
        return true;
    }

    QWidget* control(const char* name) const
    {
        auto* w = window->findChild<QWidget*>(name);
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        // A missing control is still returned as null.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to whatever has the focus, as they do for a user, so a command that moves the
        // focus also changes where the next press lands.
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), Qt::Key(key), modifiers);
    }

    void pressIn(QWidget* widget, int key)
    {
        widget->setFocus();
        // Without this check a widget that refused the focus would let the key go elsewhere, and
        // the test would judge the wrong control.
        ASSERT_EQ(focused(), widget);
        press(key);
    }

    QPoint onLabel(const QModelIndex& index) const { return window->Topics->labelRect(index).center(); }
    // Between the row's left edge and the start of its text: the picture.
    QPoint onPicture(const QModelIndex& index) const
    {
        const QRect row = window->Topics->visualRect(index);
        const QRect label = window->Topics->labelRect(index);
        // The gap must be wider than 6 pixels, or the midpoint could fall on the edge of the text.
        // With a row starting at 0 and a label at 20, the point is at x = 10.
        EXPECT_GT(label.left() - row.left(), 6) << "no room for a picture";
        return {(row.left() + label.left()) / 2, row.center().y()};
    }
    QPoint rightOfText(const QModelIndex& index) const
    {
        const QRect label = window->Topics->labelRect(index);
        // 8 pixels past the label, yet in the same row: the two checks below make sure the point
        // is inside the viewport and that the view still finds this index there.
        const QPoint p(label.right() + 8, label.center().y());
        EXPECT_LT(p.x(), window->Topics->viewport()->width()) << "no room right of the text";
        EXPECT_EQ(window->Topics->indexAt(p), index) << "still on the row";
        return p;
    }
    QPoint belowTheRows() const
    {
        // Measures from the last topic's own row, so that topic must be collapsed; its fields
        // would otherwise lie below it, where the point is meant to hit nothing.
        const QModelIndex last = at(window->model().rowCount() - 1);
        const QPoint p(20, window->Topics->visualRect(last).bottom() + 30);
        EXPECT_LT(p.y(), window->Topics->viewport()->height());
        return p;
    }

    void click(QPoint point, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        // Sent to the viewport, since that is the widget which receives a scroll area's mouse
        // events and whose coordinates the points use.
        QTest::mouseClick(window->Topics->viewport(), button, modifiers, point);
    }

};

// ---- The Enter chain ----

using PanelEnter = PanelWindow;

TEST_F(PanelEnter, TitleEnterFillsAnEmptyIdBoxCommitsAndMovesToKeywords)
{
    // An empty ID box is filled from the title without its blanks. A filled one keeps its text on
    // screen, and only the stored copy loses the blank: "my id" stays in the box and "myid" goes
    // into the topic.
    const struct {
        QString idBox;
        QString idBoxAfter;
        std::string idField;
    } cases[] = {{"", "GettingStarted", "GettingStarted"}, {"my id", "my id", "myid"}};
    for (const auto& c : cases) {
        load({plainTopic("old")});
        window->topicCommands().selectNode(&topic(0));
        window->TopicID->setText(c.idBox);
        window->TopicTitle->setFocus();
        window->TopicTitle->selectAll();
        QTest::keyClicks(window->TopicTitle, "Getting Started");
        press(Qt::Key_Return);
        EXPECT_EQ(window->TopicID->text(), c.idBoxAfter);
        EXPECT_EQ(window->TopicTitle->text(), "Getting Started");
        const Topic t = stored(0);
        EXPECT_EQ(t.title, "Getting Started");
        EXPECT_EQ(t.id, c.idField);
        // Nothing was typed for the heading; the commit sets it from the title.
        EXPECT_EQ(t.heading, "Getting Started");
        EXPECT_EQ(focused(), window->Keywords);
    }
    EXPECT_TRUE(dialogs.asked.empty());

    // A box given the focus has its text selected whole: the first key typed replaces it.
    window->Keywords->setText("old;keys");
    // Enter in the title moves on to Keywords, so the typing below goes there without a click.
    pressIn(window->TopicTitle, Qt::Key_Return);
    QTest::keyClicks(focused(), "new;keys");
    EXPECT_EQ(window->Keywords->text(), "new;keys");
}

TEST_F(PanelEnter, IdAndKeywordsEnterCommitAndMoveOn)
{
    const struct {
        const char* box;
        const char* next;
    } cases[] = {{"TopicID", "Keywords"}, {"Keywords", "Editor"}};
    for (const auto& c : cases) {
        load({plainTopic("old")});
        window->topicCommands().selectNode(&topic(0));
        window->Keywords->setText("start;basics");
        // Both this box and the keywords are changed in each case, whichever box gets the Enter.
        // The two stored values checked below show that Enter commits the whole panel and not just
        // its own box.
        window->Editor->setPlainText("\\pard Body");
        pressIn(control(c.box), Qt::Key_Return);
        EXPECT_EQ(stored(0).keywords, "start;basics");
        EXPECT_EQ(stored(0).body, "\\pard Body");
        EXPECT_EQ(focused(), control(c.next));
        const QString boxAfter = QString(c.box) == "TopicID" ? "old" : "start;basics";
        EXPECT_EQ(qobject_cast<QLineEdit*>(control(c.box))->text(), boxAfter) << "the box keeps its text";
        // Keywords is a line edit and takes the first branch. The body editor is not, so the cast
        // gives null and the test asks for a caret without a selection.
        if (auto* next = qobject_cast<QLineEdit*>(control(c.next))) {
            EXPECT_EQ(next->selectedText(), next->text()) << c.next << " is selected whole";
        } else {
            EXPECT_FALSE(window->Editor->textCursor().hasSelection()) << "the body is never selected whole";
        }
    }
}

TEST_F(PanelEnter, EditorEnterStoresTheBodyBeforeTheLineEnd)
{
    load({plainTopic("old")});
    window->topicCommands().selectNode(&topic(0));
    // Position 11 is the end of the text: 6 characters for "\pard " and 5 for "Hello".
    setEditor("\\pard Hello", 11, 11);
    pressIn(window->Editor, Qt::Key_Return);
    // The commit runs before the line break is put in, so the stored body has no "~" yet although
    // the editor already shows the new line. The F4 below commits again and picks it up.
    EXPECT_EQ(stored(0).body, "\\pard Hello");
    EXPECT_EQ(window->Editor->toPlainText(), "\\pard Hello\n");
    EXPECT_EQ(focused(), window->Editor);

    press(Qt::Key_F4);
    EXPECT_EQ(stored(0).body, "\\pard Hello~");
}

TEST_F(PanelEnter, BrowseEnterDoesNotCommit)
{
    load({plainTopic("old")});
    window->topicCommands().selectNode(&topic(0));
    // An edit that any commit would store, so an unchanged topic proves that none took place.
    window->TopicTitle->setText("new");
    window->Browse->setText("");
    pressIn(window->Browse, Qt::Key_Return);
    EXPECT_EQ(stored(0), plainTopic("old"));
    EXPECT_EQ(focused(), window->Browse);
}

// ---- The commit ----

using PanelCommit = PanelWindow;

// Every byte a topic file can keep (all but NUL, CR and LF), at a length past the widgets' default limit of
// 32,767, comes back unchanged from the boxes, the body editor and the in-place label editor.
TEST_F(PanelCommit, EveryByteAtAnyLengthComesBackUnchanged)
{
    std::string every;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            every += char(b);
    // Repeats the byte set until the text has at least 40,000 bytes. The length is tested between
    // whole passes, so each byte is in there: the title has 6 bytes of lead and 159 passes of 253,
    // 40,233 in all. A leftOut of 0 drops nothing, since 0 is not in the set. The lead keeps the
    // text from starting with a blank or a tab, which a commit refuses.
    auto longText = [&](const std::string& lead, char leftOut) {
        std::string text = lead;
        while (text.size() < 40000)
            for (const char c : every)
                if (c != leftOut)
                    text += c;
        return text;
    };
    const std::string title = longText("Title ", 0);
    // The commit takes the blanks out of an ID, so this one has none.
    const Topic everything{title, longText("id", ' '), longText("keys ", 0), longText("browse ", 0), title,
                           longText("\\pard ", 0)};
    load({everything});
    window->topicCommands().selectNode(&topic(0));
    EXPECT_EQ(toCp1252(window->TopicTitle->text()).bytes, everything.title) << "shown whole";
    trigger("GetTopic");
    EXPECT_TRUE(dialogs.asked.empty());
    // EXPECT_TRUE on the comparison, since EXPECT_EQ would print both topics, with fields of
    // 40,000 bytes, on a failure.
    EXPECT_TRUE(stored(0) == everything) << "a field was cut or changed";

    // Renaming a long node in place without changing it keeps every byte.
    for (const TopicField field : {KeywordsField, BodyField}) {
        window->Topics->expand(at(0));
        window->Topics->setCurrentIndex(fieldAt(0, field));
        window->Topics->setFocus();
        window->Topics->edit(fieldAt(0, field));
        // Proves that the in-place editor is open and has the focus; the Return below would
        // otherwise go to the tree itself.
        ASSERT_NE(qobject_cast<QLineEdit*>(focused()), nullptr);
        press(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(stored(0) == everything) << "renamed in place: " << fieldName(field);
    }
}

TEST_F(PanelCommit, GetTopicTextWithAnEmptyIdBoxUsesTheTitleAndLeavesTheBox)
{
    load({plainTopic("old")});
    window->topicCommands().selectNode(&topic(0));
    window->TopicTitle->setText("Getting  Started Now ");
    window->TopicID->clear();
    window->Keywords->setText("a; b");
    window->Browse->setText("seq:010");
    window->Editor->setFocus();
    press(Qt::Key_F4);
    // The ID loses all three blanks of the title, the double one and the trailing one included,
    // while title and heading keep them.
    EXPECT_EQ(stored(0), (Topic{"Getting  Started Now ", "GettingStartedNow", "a; b", "seq:010",
                                "Getting  Started Now ", "\\pard old"}));
    // Here the box stays empty, unlike after Enter in the title box, which writes the made-up ID
    // into it.
    EXPECT_TRUE(window->TopicID->text().isEmpty());
}

TEST_F(PanelCommit, EmptyTitleIsRefusedOnGetTopicTextAndEveryEnter)
{
    // Covers F4 and Enter in each control where Enter commits. The browse box is left out because
    // Enter does not commit there.
    const struct {
        const char* control;
        int key;
    } cases[] = {{"Editor", Qt::Key_F4},
                 {"TopicTitle", Qt::Key_Return},
                 {"TopicID", Qt::Key_Return},
                 {"Keywords", Qt::Key_Return},
                 {"Editor", Qt::Key_Return}};
    for (const auto& c : cases) {
        dialogs.asked.clear();
        load({gettingStarted});
        window->topicCommands().selectNode(&topic(0));
        window->TopicTitle->clear();
        window->TopicID->clear();
        window->Keywords->setText("changed");
        window->Browse->clear();
        pressIn(control(c.control), c.key);
        ASSERT_EQ(dialogs.asked.size(), 1u) << c.control;
        EXPECT_EQ(dialogs.asked[0].kind, "message");
        EXPECT_EQ(dialogs.asked[0].text, "No Topic Title given");
        // Keywords and browse were changed too, so an equal topic shows that the refusal comes
        // before any field is written.
        EXPECT_EQ(stored(0), gettingStarted);
    }
}

TEST_F(PanelCommit, EmptyBrowseBoxMakesAPopupTopicAtOnce)
{
    load({gettingStarted});
    window->topicCommands().selectNode(&topic(0));
    // A topic with a browse sequence has picture 0, or 23 when selected. With an empty one it has
    // 21 and 22, as checked after the commit below.
    EXPECT_EQ(window->topicCommands().TopicsGetImageIndex(topic(0)), 0);
    EXPECT_EQ(window->topicCommands().TopicsGetSelectedIndex(topic(0)), 23);
    // The cache key tells one icon from another, which lets the test see that the picture really
    // changed without comparing pixels.
    const qint64 normalIcon = at(0).data(Qt::DecorationRole).value<QIcon>().cacheKey();

    QSignalSpy changed(&window->model(), &QAbstractItemModel::dataChanged);
    window->Browse->clear();
    window->Editor->setFocus();
    press(Qt::Key_F4);
    EXPECT_EQ(window->topicCommands().TopicsGetImageIndex(topic(0)), 21);
    EXPECT_EQ(window->topicCommands().TopicsGetSelectedIndex(topic(0)), 22);
    const QIcon popupIcon = at(0).data(Qt::DecorationRole).value<QIcon>();
    EXPECT_FALSE(popupIcon.isNull());
    EXPECT_NE(popupIcon.cacheKey(), normalIcon);
    // The view redraws the topic node itself, not only its fields.
    bool topicRedrawn = false;
    // The first argument of dataChanged is the top left index of the changed range. A signal for
    // the fields would have them there, with the topic as parent, and so would not match.
    for (const QList<QVariant>& args : changed)
        topicRedrawn |= args.at(0).toModelIndex() == at(0);
    EXPECT_TRUE(topicRedrawn);
    // Field nodes keep the plain picture whatever the browse field holds.
    EXPECT_EQ(window->topicCommands().TopicsGetImageIndex(topic(0).child(BrowseField)), 0);
    EXPECT_EQ(window->topicCommands().TopicsGetSelectedIndex(topic(0).child(BrowseField)), 0);
}

TEST_F(PanelCommit, LineEndsRoundTripAsTildes)
{
    load({plainTopic("first"), plainTopic("second")});
    click(onLabel(at(0)));
    ASSERT_EQ(window->topicCommands().selectedNode(), &topic(0));
    window->Editor->setFocus();
    window->Editor->selectAll();
    QTest::keyClicks(window->Editor, "\\pard one");
    press(Qt::Key_Return); // commits the body so far, then breaks the line
    QTest::keyClicks(window->Editor, "two~three");
    press(Qt::Key_F4);
    // One "~" comes from the Enter and the other was typed. Once stored they are alike, so both
    // are shown as line breaks when the topic is read back below.
    EXPECT_EQ(stored(0).body, "\\pard one~two~three");
    EXPECT_EQ(fieldAt(0, BodyField).data().toString(), "\\pard one~two~three");

    // Going to the other topic and back makes the panel load the stored body again instead of
    // keeping what was typed.
    click(onLabel(at(1)));
    EXPECT_EQ(window->Editor->toPlainText(), "\\pard second");
    click(onLabel(at(0)));
    EXPECT_EQ(window->Editor->toPlainText(), "\\pard one\ntwo\nthree");
}

TEST_F(PanelCommit, ClickOnTheSelectedTopicThrowsAwayEdits)
{
    load({gettingStarted, plainTopic("Note")});
    click(onLabel(at(0)));
    ASSERT_EQ(window->topicCommands().selectedNode(), &topic(0));
    window->TopicTitle->setText("edited");
    window->TopicID->setText("edited");
    window->Keywords->setText("edited");
    window->Browse->setText("edited");
    window->Editor->setPlainText("edited");
    // The selected node does not change with this click, so a panel reloaded only on a change of
    // selection would keep the edits.
    click(onLabel(at(0)));
    EXPECT_EQ(window->topicCommands().selectedNode(), &topic(0));
    EXPECT_EQ(window->TopicTitle->text(), "Getting Started");
    EXPECT_EQ(window->TopicID->text(), "GettingStarted");
    EXPECT_EQ(window->Keywords->text(), "start;basics");
    EXPECT_EQ(window->Browse->text(), "gen");
    EXPECT_EQ(window->Editor->toPlainText(), "\\pard Welcome.\nSecond line.");
    EXPECT_EQ(stored(0), gettingStarted);
}

TEST_F(PanelCommit, TextsTheTopicCannotKeepAreRefused)
{
    // U+0100 has no place in code page 1252, so it gives the message that names the character; a
    // leading blank or tab gives the other one.
    const QString wide(QChar(0x100));
    const struct {
        const char* control;
        QString text;
        std::string message; // empty: accepted
    } cases[] = {
        {"TopicTitle", " Lead", msg::cannotKeepText("title")},
        {"TopicTitle", "\tLead", msg::cannotKeepText("title")},
        {"TopicTitle", "A" + wide, msg::notInCodePage("title", wide.toStdString())},
        {"Keywords", " kw", msg::cannotKeepText("keywords")},
        {"Browse", "gen" + wide, msg::notInCodePage("browse sequence", wide.toStdString())},
        {"Editor", " \\pard", msg::cannotKeepText("body")},
        {"Editor", "\\pard " + wide, msg::notInCodePage("body", wide.toStdString())},
        // Blanks leave the ID box before it is stored, so a leading one does no harm.
        {"TopicID", " my id", ""},
    };
    for (const auto& c : cases) {
        dialogs.asked.clear();
        load({gettingStarted});
        window->topicCommands().selectNode(&topic(0));
        // The editor is no QLineEdit, so the cast gives null for it and the text goes in through
        // setPlainText.
        if (auto* box = qobject_cast<QLineEdit*>(control(c.control)))
            box->setText(c.text);
        else
            window->Editor->setPlainText(c.text);
        window->Editor->setFocus();
        press(Qt::Key_F4);
        const std::string label = std::string(c.control) + " \"" + c.text.toStdString() + "\"";
        if (c.message.empty()) {
            EXPECT_TRUE(dialogs.asked.empty()) << label;
            EXPECT_EQ(stored(0).id, "myid") << label;
            continue;
        }
        ASSERT_EQ(dialogs.asked.size(), 1u) << label;
        EXPECT_EQ(dialogs.asked[0].kind, "message") << label;
        EXPECT_EQ(dialogs.asked[0].text, fromUtf8(c.message)) << label;
        // A refused text leaves all fields as they were, not just the one it was meant for.
        EXPECT_EQ(stored(0), gettingStarted) << label;
    }
}

// ---- Append, Insert, Delete ----

using TreeCommands = PanelWindow;

TEST_F(TreeCommands, AppendOnAnEmptyTreeShowsTheNewTopic)
{
    window->Editor->setFocus();
    press(Qt::Key_F3);
    ASSERT_EQ(window->model().rowCount(), 1);
    EXPECT_EQ(stored(0), newTopic());
    EXPECT_EQ(stored(0), (Topic{"name", "", "", "gen", "", "\\pard"}));
    EXPECT_EQ(window->topicCommands().selectedNode(), &topic(0));
    // The new topic arrives with its fields, yet selecting it must not open it.
    EXPECT_FALSE(window->Topics->isExpanded(at(0)));
    EXPECT_EQ(window->TopicTitle->text(), "name");
    EXPECT_EQ(window->TopicID->text(), "");
    EXPECT_EQ(window->Keywords->text(), "");
    EXPECT_EQ(window->Browse->text(), "gen");
    EXPECT_EQ(window->Editor->toPlainText(), "\\pard");
    EXPECT_EQ(focused(), window->TopicTitle);
    // The placeholder is selected, so typing the title replaces it.
    QTest::keyClicks(focused(), "Getting Started");
    EXPECT_EQ(window->TopicTitle->text(), "Getting Started");
}

TEST_F(TreeCommands, AppendAndInsertPlaceTheNewTopic)
{
    // All cases start with T2 selected or with one of its fields. Insert puts the new topic in
    // T2's place at row 1 and moves T2 down, while Append goes past the last topic to row 5 and
    // not to the row after T2.
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool fieldSelected;
        QStringList order;
        int newRow;
    } cases[] = {
        {"Append", Qt::NoModifier, false, {"T1", "T2", "T3", "T4", "T5", "name"}, 5},
        {"Insert", Qt::ShiftModifier, false, {"T1", "name", "T2", "T3", "T4", "T5"}, 1},
        // With a field node selected the new topic still goes to the top level.
        {"Append on a field", Qt::NoModifier, true, {"T1", "T2", "T3", "T4", "T5", "name"}, 5},
    };
    for (const auto& c : cases) {
        load({plainTopic("T1"), plainTopic("T2"), plainTopic("T3"), plainTopic("T4"), plainTopic("T5")});
        if (c.fieldSelected) {
            window->Topics->expand(at(1));
            window->topicCommands().selectNode(&topic(1).child(KeywordsField));
        } else {
            window->topicCommands().selectNode(&topic(1));
        }
        window->Topics->setFocus();
        // The spies are made after load, so they count only what the key press does to the model.
        QSignalSpy inserted(&window->model(), &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&window->model(), &QAbstractItemModel::modelReset);
        press(Qt::Key_F3, c.modifiers);
        EXPECT_EQ(inserted.count(), 1) << c.name << ": the topic and its fields arrive in one change";
        EXPECT_EQ(reset.count(), 0) << c.name;
        EXPECT_EQ(titles(), c.order) << c.name;
        // A new topic put under the selected field would leave that field with a child and fail
        // here.
        EXPECT_TRUE(allComplete()) << c.name;
        EXPECT_EQ(window->topicCommands().selectedNode(), &topic(c.newRow)) << c.name;
        EXPECT_EQ(stored(c.newRow), newTopic()) << c.name;
        EXPECT_EQ(window->TopicTitle->text(), "name") << c.name;
        EXPECT_EQ(focused(), window->TopicTitle) << c.name;
        EXPECT_EQ(window->TopicTitle->selectedText(), "name") << c.name;
    }
}

// Nodes with children show no expand button and no lines at any level: left of every label, only the tree's
// white background.
TEST_F(TreeCommands, NoExpandButtonsAtAnyLevel)
{
    // Reads nodes deeper than a normal topic has, so that both the body and the node below it have
    // children and could show a button.
    window->model().rebuild([](TopicTree& tree) {
        readTopicFile("T\r\n\tid\r\n\tkw\r\n\tgen\r\n\tT\r\n\tbody\r\n\t\tdeeper\r\n\t\t\tdeepest\r\n", tree);
    });
    const QModelIndex body = fieldAt(0, BodyField);
    const QModelIndex deeper = window->model().index(0, 0, body);
    window->Topics->expand(at(0));
    window->Topics->expand(body);
    // The deepest node becomes current, which keeps the highlight off the two rows that are looked
    // at.
    window->Topics->setCurrentIndex(window->model().index(0, 0, deeper));
    const QImage shown = window->Topics->viewport()->grab().toImage();
    for (const QModelIndex& index : {body, deeper}) {
        const QRect row = window->Topics->visualRect(index);
        // With no space left of the row the loop below would look at no pixel and pass without
        // testing anything.
        ASSERT_GT(row.left(), 0);
        int marked = 0;
        for (int y = row.top(); y <= row.bottom(); ++y)
            for (int x = 0; x < row.left(); ++x)
                marked += shown.pixelColor(x, y) != QColor(Qt::white);
        EXPECT_EQ(marked, 0) << index.data().toString().toStdString();
    }
}

TEST_F(TreeCommands, InsertAndDeleteWithoutASelectedTopicChangeNothing)
{
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
    } commands[] = {{"Insert", Qt::ShiftModifier}, {"Delete", Qt::ControlModifier}};
    for (const auto& command : commands) {
        for (const bool fieldSelected : {false, true}) {
            load({plainTopic("T1"), plainTopic("T2")});
            // Stays null when no field is selected, which is also what selectedNode gives then, so
            // one comparison serves both halves of the loop.
            const Node* field = nullptr;
            if (fieldSelected) {
                window->Topics->expand(at(0));
                field = &topic(0).child(IdField);
                window->topicCommands().selectNode(field);
            }
            ASSERT_EQ(window->topicCommands().selectedNode(), field);
            // This text is in no topic. It survives only if the command neither reloads nor clears
            // the panel.
            window->TopicTitle->setText("panel");
            // Not the tree: focusing it with nothing current makes its first topic current.
            window->Editor->setFocus();
            press(Qt::Key_F3, command.modifiers);
            EXPECT_EQ(titles(), QStringList({"T1", "T2"})) << command.name << fieldSelected;
            EXPECT_TRUE(allComplete()) << command.name << fieldSelected;
            EXPECT_EQ(window->topicCommands().selectedNode(), field) << command.name << fieldSelected;
            EXPECT_EQ(window->TopicTitle->text(), "panel") << command.name << fieldSelected;
            EXPECT_EQ(focused(), window->Editor) << command.name << fieldSelected;
        }
    }
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(TreeCommands, DeleteRemovesTheTopicWithItsFieldsAndAsksNothing)
{
    load({plainTopic("A"), plainTopic("B"), plainTopic("C")});
    window->topicCommands().selectNode(&topic(1));
    window->Keywords->setFocus();
    QSignalSpy removed(&window->model(), &QAbstractItemModel::rowsRemoved);
    press(Qt::Key_F3, Qt::ControlModifier);
    EXPECT_EQ(titles(), QStringList({"A", "C"}));
    EXPECT_TRUE(allComplete());
    EXPECT_EQ(stored(1), plainTopic("C"));
    ASSERT_EQ(removed.size(), 1) << "one step";
    // An invalid parent index means the top level, and the first and last removed row are both 1.
    // The topic thus goes as one row together with its fields, not field by field.
    EXPECT_FALSE(removed[0].at(0).toModelIndex().isValid());
    EXPECT_EQ(removed[0].at(1).toInt(), 1);
    EXPECT_EQ(removed[0].at(2).toInt(), 1);
    EXPECT_TRUE(dialogs.asked.empty());
    // Unlike Append and Insert, Delete leaves the focus where it was.
    EXPECT_EQ(focused(), window->Keywords);
}

// ---- Links from a right-click on the tree ----

using TreeLinks = PanelWindow;

TEST_F(TreeLinks, RightClickInsertsALinkToTheTopicUnderTheMouse)
{
    load({gettingStarted, plainTopic("Note")});
    window->topicCommands().selectNode(&topic(1));
    // Shift first: a later press without Shift must go back to a jump link.
    const struct {
        Qt::KeyboardModifiers modifiers;
        QString link;
    } cases[] = {{Qt::ShiftModifier, "{\\ul Getting Started}{\\v GettingStarted}"},
                 {Qt::NoModifier, "{\\uldb Getting Started}{\\v GettingStarted}"}};
    for (const auto& c : cases) {
        window->TopicTitle->setFocus();
        // Selects "XYZ", which the link must replace and not just stand beside.
        setEditor("abcXYZdef", 3, 6);
        click(onLabel(at(0)), Qt::RightButton, c.modifiers);
        EXPECT_EQ(window->Editor->toPlainText(), "abc" + c.link + "def");
        const QTextCursor cursor = window->Editor->textCursor();
        EXPECT_FALSE(cursor.hasSelection());
        // The caret ends right after the link. The Shift link has 40 characters, so it stands at
        // 43; the jump link has two more, so it stands at 45.
        EXPECT_EQ(cursor.position(), 3 + c.link.size());
        EXPECT_NE(focused(), window->Editor);
        // The right-click only reads the topic under the mouse: the selection and the panel stay
        // with the other one.
        EXPECT_EQ(window->topicCommands().selectedNode(), &topic(1));
        EXPECT_EQ(window->TopicTitle->text(), "Note");
    }
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(TreeLinks, RightClickOffTheLabelInsertsNothing)
{
    load({plainTopic("Note"), plainTopic("Tip")});
    const struct {
        const char* where;
        QPoint point;
    } cases[] = {{"picture", onPicture(at(0))}, {"right of the text", rightOfText(at(0))}, {"below", belowTheRows()}};
    for (const auto& c : cases) {
        // The caret is in the middle of the text, so a link put in by mistake would split the
        // word.
        setEditor("body", 2, 2);
        click(c.point, Qt::RightButton);
        EXPECT_EQ(window->Editor->toPlainText(), "body") << c.where;
    }
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(TreeLinks, RightClickOnAFieldShowsTheListIndexError)
{
    load({gettingStarted});
    window->Topics->expand(at(0));
    setEditor("body", 2, 2);
    click(onLabel(fieldAt(0, KeywordsField)), Qt::RightButton);
    // A field node has no children, and the message names index 0, the first child. The failure
    // ends in the error box and leaves the body as it was.
    EXPECT_EQ(dialogs.texts("errorBox"), QStringList({"List index out of bounds (0)"}));
    EXPECT_EQ(window->Editor->toPlainText(), "body");
}

// ---- Moving topics by drag and drop ----

using TreeDrops = PanelWindow;

TEST_F(TreeDrops, DropOnALabelMovesTheSelectedTopicJustBeforeIt)
{
    // The target is a label before the move. For 0 on 2, A is taken out and put before C, which
    // gives B, A, C. For 0 on 1, A already stands just before B, so the order stays.
    const struct {
        int selected;
        int target;
        QStringList order;
    } cases[] = {
        {2, 0, {"C", "A", "B"}},
        {2, 1, {"A", "C", "B"}},
        {0, 2, {"B", "A", "C"}},
        {2, 2, {"A", "B", "C"}}, // on its own label
        {0, 1, {"A", "B", "C"}}, // on the label right after it
    };
    for (const auto& c : cases) {
        load({plainTopic("A"), plainTopic("B"), plainTopic("C")});
        // Kept as a pointer because the move must carry the node itself along: the selection is
        // compared with this address afterwards, so a copy put in its place would fail.
        Node* moved = &topic(c.selected);
        window->topicCommands().selectNode(moved);
        // An edit not yet committed. The drop must neither store it in the topic nor throw it away
        // by loading the panel again.
        window->TopicTitle->setText("unsaved");
        window->topicCommands().TopicsDragDrop(window->Topics, onLabel(at(c.target)));
        EXPECT_EQ(titles(), c.order) << c.selected << " on " << c.target;
        EXPECT_TRUE(allComplete());
        EXPECT_EQ(window->topicCommands().selectedNode(), moved);
        EXPECT_EQ(readTopic(*moved), plainTopic(moved->text.str()));
        EXPECT_EQ(window->TopicTitle->text(), "unsaved");
    }
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(TreeDrops, DropsOffALabelOrWithAFieldChangeNothing)
{
    const struct {
        const char* name;
        bool fieldSelected;
        std::function<QPoint()> point; // asked after the tree is loaded
    } cases[] = {
        {"picture", false, [this] { return onPicture(at(0)); }},
        {"right of the text", false, [this] { return rightOfText(at(0)); }},
        {"empty space", false, [this] { return belowTheRows(); }},
        {"field label", false, [this] { return onLabel(fieldAt(0, KeywordsField)); }},
        {"field selected", true, [this] { return onLabel(at(0)); }},
    };
    for (const auto& c : cases) {
        load({plainTopic("A"), plainTopic("B"), plainTopic("C")});
        window->Topics->expand(at(0));
        // The third topic is selected, or its ID field in the last case. It is opened only for
        // that case, because the point below the rows is measured from the last topic while it is
        // collapsed.
        const Node* selected = c.fieldSelected ? &topic(2).child(IdField) : &topic(2);
        if (c.fieldSelected)
            window->Topics->expand(at(2));
        window->topicCommands().selectNode(selected);
        // Called directly with the source and the point, so no real drag has to be played. The
        // point is worked out only now, when the rows are laid out with the first topic open.
        window->topicCommands().TopicsDragDrop(window->Topics, c.point());
        EXPECT_EQ(titles(), QStringList({"A", "B", "C"})) << c.name;
        EXPECT_TRUE(allComplete()) << c.name;
        EXPECT_EQ(window->topicCommands().selectedNode(), selected) << c.name;
    }
}

TEST_F(TreeDrops, OnlyATreeViewMayDrop)
{
    QTreeView otherTree;
    EXPECT_TRUE(window->topicCommands().TopicsDragOver(window->Topics));
    // The test is on the kind of widget and not on its identity: a tree view of another window is
    // accepted, while the editor and a null source are not.
    EXPECT_TRUE(window->topicCommands().TopicsDragOver(&otherTree));
    EXPECT_FALSE(window->topicCommands().TopicsDragOver(window->Editor));
    EXPECT_FALSE(window->topicCommands().TopicsDragOver(nullptr));
}

// ---- Editing labels in place ----

class TreeLabels : public PanelWindow {
protected:
    // Types a new label into the view's own in-place editor of a topic node.
    void renameInPlace(int row, const char* text)
    {
        // The node is selected first and the view given the focus, as a user would have it; edit
        // then moves the focus on to the line edit, which is picked up from there.
        window->topicCommands().selectNode(&topic(row));
        window->Topics->setFocus();
        window->Topics->edit(at(row));
        auto* editor = qobject_cast<QLineEdit*>(focused());
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        press(Qt::Key_Return);
        QCoreApplication::processEvents(); // the view takes the edited text in a queued call
    }
};

TEST_F(TreeLabels, EditedLabelReplacesTheNodeText)
{
    load({gettingStarted});
    renameInPlace(0, "Renamed");
    EXPECT_EQ(topic(0).text, "Renamed");
    // Only this edit can make the heading differ from the title.
    EXPECT_EQ(stored(0).heading, "Getting Started");
    // Goes through the model without the view, which shows that a field can be changed on its own
    // and that the title is left alone.
    EXPECT_TRUE(window->model().setData(fieldAt(0, HeadingField), "Other heading"));
    EXPECT_EQ(stored(0).heading, "Other heading");
    EXPECT_EQ(window->TopicTitle->text(), "Getting Started") << "the panel follows at the next show";
    // Shows the selected node again, which is when the panel takes up the new label.
    window->topicCommands().TopicsChange();
    EXPECT_EQ(window->TopicTitle->text(), "Renamed");
    EXPECT_TRUE(dialogs.asked.empty());
}

// Like the drops, renaming aims at the label: a click elsewhere on the selected row starts nothing.
TEST_F(TreeLabels, OnlyAClickOnTheSelectedLabelStartsRenaming)
{
    load({plainTopic("Tip"), gettingStarted});
    window->topicCommands().selectNode(&topic(0));
    window->Topics->setFocus();
    auto editorOpen = [&] {
        QTest::qWait(QApplication::doubleClickInterval() + 150); // the view waits out a double click
        // The view makes its editor a child of the viewport. It is looked up anew on each call,
        // since a click may have opened or closed it.
        const auto* editor = window->Topics->viewport()->findChild<QLineEdit*>();
        return editor && editor->isVisible();
    };
    // The clicks off the label come first, while no editor is open; the click on the label is the
    // one that has to open it.
    for (const QPoint point : {onPicture(at(0)), rightOfText(at(0))}) {
        click(point);
        EXPECT_FALSE(editorOpen()) << point.x();
    }
    click(onLabel(at(0)));
    ASSERT_TRUE(editorOpen());
    // Escape gives the edit up, and the label must be the old one.
    press(Qt::Key_Escape);
    EXPECT_EQ(topic(0).text, "Tip");
}

// The window going away with the label editor open (the program ending) commits while the tree still lives.
TEST_F(TreeLabels, WindowGoneWithTheLabelEditorOpen)
{
    load({plainTopic("Tip")});
    window->topicCommands().selectNode(&topic(0));
    window->Topics->setFocus();
    window->Topics->edit(window->model().index(0, 0));
    // The editor has to be open for this test to mean anything; nothing closes it before the
    // window goes.
    ASSERT_NE(window->Topics->viewport()->findChild<QLineEdit*>(), nullptr);
    window.reset(); // AddressSanitizer reports a write into a freed tree here when the order is wrong
}

// However long a node's text, its label is drawn cut with an ellipsis; the node and the in-place editor keep
// the text whole.
TEST_F(TreeLabels, LongTextsAreDrawnCut)
{
    const std::string huge(1 << 20, 'x');
    // Exactly the longest text drawn whole. At 259 characters it gets no ellipsis, while the
    // longer one is cut to its first 259 and gets one.
    const std::string longest(259, 'y');
    load({Topic{huge, "id", "", "gen", huge, "\\pard"}, plainTopic(longest)});
    EXPECT_EQ(at(0).data(Qt::DisplayRole).toString(), QString(259, 'x') + QChar(0x2026));
    // The edit role gives all 1,048,576 characters, so an in-place edit does not start from the
    // cut label.
    EXPECT_EQ(at(0).data(Qt::EditRole).toString().size(), qsizetype(huge.size()));
    EXPECT_EQ(at(1).data(Qt::DisplayRole).toString(), QString::fromStdString(longest));
    // Paints at once instead of waiting for the event loop, so the drawing of the huge text takes
    // place within the test.
    window->Topics->viewport()->repaint();
    EXPECT_EQ(topic(0).text, huge);
}

TEST_F(TreeLabels, LabelsTheTopicFileCannotKeepAreRefused)
{
    const QString wide(QChar(0x100));
    const struct {
        int field; // -1 for the topic node
        QString text;
        std::string message;
    } cases[] = {
        {-1, " Lead", msg::cannotKeepText("title")},
        {IdField, " id", msg::cannotKeepText("ID")},
        {KeywordsField, "\tkw", msg::cannotKeepText("keywords")},
        {BrowseField, "a\nb", msg::cannotKeepText("browse sequence")},
        {HeadingField, " Head", msg::cannotKeepText("heading")},
        {BodyField, " \\pard", msg::cannotKeepText("body")},
        {-1, "A" + wide, msg::notInCodePage("title", wide.toStdString())},
    };
    // Loaded once for all cases: a refusal leaves the topic unchanged, so each case starts from
    // the same state.
    load({gettingStarted});
    for (const auto& c : cases) {
        dialogs.asked.clear();
        const QModelIndex index = c.field < 0 ? at(0) : fieldAt(0, TopicField(c.field));
        // setData returns false on a refusal, which tells the view that nothing was stored; the
        // message comes from the same call.
        EXPECT_FALSE(window->model().setData(index, c.text)) << c.text.toStdString();
        ASSERT_EQ(dialogs.asked.size(), 1u) << c.text.toStdString();
        EXPECT_EQ(dialogs.asked[0].kind, "message");
        EXPECT_EQ(dialogs.asked[0].text, fromUtf8(c.message));
        EXPECT_EQ(stored(0), gettingStarted);
    }

    // The same refusal through the view's own editor: told once, and the label stays.
    dialogs.asked.clear();
    renameInPlace(0, " Lead");
    // The whole list is compared, so a second message for the same edit would fail as well.
    EXPECT_EQ(dialogs.texts("message"), QStringList({fromUtf8(msg::cannotKeepText("title"))}));
    EXPECT_EQ(stored(0), gettingStarted);
    EXPECT_EQ(at(0).data().toString(), "Getting Started");
}
