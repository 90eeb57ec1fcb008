// The tree view's rows: which rows it shows and where, as topics come and go around expanded ones, checked
// against a plain walk of the tree.
#include "topics/topic.h"
#include "topics/topic_model.h"
#include "topics/topic_view.h"

#include <QAccessible>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace kavrin;

namespace {
// Builds one topic whose texts come from t, so a label names its row: "T1" gets the fields "T1.id"
// and "T1.kw". The third field is "gen" under each topic, so it can't tell two topics apart.
std::unique_ptr<Node> topicNode(const std::string& t)
{
    return makeTopicNode({t, t + ".id", t + ".kw", "gen", t + ".head", "\\pard " + t});
}

// Puts a model and a view over one small tree. expected() derives the rows from the tree and from
// what the view calls expanded; shown() reads them back from where the view places them. A test
// changes something and compares the two, so neither side depends on rows noted earlier.
class TopicViewRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The topics go into the tree before the model exists, so nothing needs to be told of
        // these inserts.
        for (const char* t : {"T0", "T1", "T2", "T3", "T4", "T5"})
            tree.insert(tree.root(), tree.topCount(), topicNode(t));
        model = std::make_unique<TopicModel>(tree);
        view.setModel(model.get());
        // DoubleClicked isn't among the triggers, so a double click starts no label edit and is
        // free to open or close a topic.
        view.setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
        // shown() finds rows by points in the viewport and never scrolls. The height leaves room
        // for the six topics and the fields of those the tests expand; a row below the edge would
        // be missed.
        view.resize(300, 2000);
        view.show();
    }

    // Searches at each call, because rows shift as topics come and go. The first match wins, and a
    // title no longer at the top level throws, which ends the test. The reference is to a node the
    // tree owns, so it ends with that node.
    Node& top(const std::string& title)
    {
        for (auto& node : tree.root().children)
            if (node->text == title)
                return *node;
        throw std::runtime_error(title);
    }
    // Indexes are made afresh from the title, since one kept over an insert or a removal could
    // name another row.
    QModelIndex at(const std::string& title) { return model->indexOf(&top(title)); }

    // What the rows should be: every top-level node, and below each node the view has expanded, its children.
    QStringList expected() const
    {
        QStringList out;
        // A std::function, because the lambda has to call itself by name. With T1 expanded it
        // gives "T0", "T1", ">T1.id", ">T1.kw" and so on. A node still expanded inside a collapsed
        // one adds nothing, as the walk never gets down to it.
        std::function<void(const Node&, int)> walk = [&](const Node& node, int level) {
            out << QString(level, '>') + QString::fromStdString(node.text.str());
            if (view.isExpanded(model->indexOf(&node)))
                for (const auto& child : node.children)
                    walk(*child, level + 1);
        };
        // The walk starts at the root's children: the root itself has no row.
        for (const auto& node : tree.root().children)
            walk(*node, 0);
        return out;
    }

    // What the view shows, row by row from the top, each row's level read from its indent.
    QStringList shown() const
    {
        QStringList out;
        // The left edge of the first row stands for level 0, as that row is a top-level one.
        const int first = view.visualRect(model->index(0, 0)).left();
        // Steps down by the height of the first row, so it counts on rows of equal height. In an
        // empty tree the point at y = 1 hits nothing, and the loop ends before a height is added.
        for (int y = 1;; y += view.visualRect(model->index(0, 0)).height()) {
            const QModelIndex index = view.indexAt(QPoint(150, y));
            if (!index.isValid())
                break;
            // indexAt and visualRect must agree: the row hit at y has to have its rectangle there
            // too.
            const QRect rect = view.visualRect(index);
            EXPECT_TRUE(rect.contains(QPoint(rect.left(), y))) << "the row found there is drawn there";
            // An indent of two indentations beyond the first row's left edge gives ">>", the form
            // expected() builds.
            out << QString((rect.left() - first) / view.indentation(), '>') + index.data().toString();
        }
        return out;
    }

    // The order of these members matters: they are destroyed from the last to the first, so the
    // view goes before the model it shows, and the model before the tree it was built on.
    TopicTree tree;
    std::unique_ptr<TopicModel> model;
    TopicView view;
};
} // namespace

// The steps build on each other and can't be reordered freely: the topic inserted as N1 is removed
// two steps after N2 is appended, and T3 is moved, given a child, collapsed and opened again.
TEST_F(TopicViewRows, RowsFollowEveryChangeAroundExpandedTopics)
{
    view.expand(at("T1"));
    view.expand(at("T3"));
    // After "collapsed topic moved between" the top level reads T3, N0, T0, T5, T2, T4, N2.
    // addAtEnd gets T3's first field as the node whose level to append to, so C lands behind T3's
    // last field, where the next step finds it as child BodyField + 1.
    const struct {
        const char* step;
        std::function<void()> change;
    } steps[] = {
        {"expanded", [] {}},
        {"inserted first", [&] { model->insertBefore(top("T0"), topicNode("N0")); }},
        {"inserted between", [&] { model->insertBefore(top("T3"), topicNode("N1")); }},
        {"appended", [&] { model->addAtEnd(nullptr, topicNode("N2")); }},
        {"expanded topic removed", [&] { model->remove(top("T1")); }},
        {"topic before an expanded one removed", [&] { model->remove(top("N1")); }},
        {"expanded topic moved first", [&] { model->moveBefore(top("T3"), top("N0")); }},
        {"collapsed topic moved between", [&] { model->moveBefore(top("T5"), top("T2")); }},
        {"child added below an expanded topic", [&] { model->addAtEnd(&top("T3").child(0), topicNode("C")); }},
        {"that child expanded", [&] { view.expand(model->indexOf(&top("T3").child(BodyField + 1))); }},
        {"its parent collapsed", [&] { view.collapse(at("T3")); }},
        {"and expanded again", [&] { view.expand(at("T3")); }},
        {"field removed", [&] { model->remove(top("T3").child(IdField)); }},
        {"a field made a topic", [&] { model->moveBefore(top("T3").child(0), top("T0")); }},
        {"cleared", [&] { model->rebuild([](TopicTree& t) { t.clear(); }); }},
    };
    for (const auto& s : steps) {
        s.change();
        EXPECT_EQ(shown(), expected()) << s.step;
    }
    // Compared with a literal empty list, so that the end doesn't rest on expected() alone.
    EXPECT_EQ(shown(), QStringList{});
}

TEST_F(TopicViewRows, KeysWalkTheShownRows)
{
    view.expand(at("T1"));
    view.setFocus();
    view.setCurrentIndex(at("T0"));
    // Returns the label of the current row after the key, so an unchanged label means that the key
    // didn't move.
    const auto key = [&](Qt::Key k) {
        QTest::keyClick(&view, k);
        return view.currentIndex().data().toString();
    };
    EXPECT_EQ(key(Qt::Key_Down), "T1");
    EXPECT_EQ(key(Qt::Key_Down), "T1.id") << "into the expanded topic";
    EXPECT_EQ(key(Qt::Key_End), "T5");
    EXPECT_EQ(key(Qt::Key_Up), "T4");
    // The first Right only opens T4, hence the same label; the second one moves. Left mirrors this
    // from the field back to the closed topic.
    EXPECT_EQ(key(Qt::Key_Right), "T4");
    EXPECT_TRUE(view.isExpanded(at("T4"))) << "Right opens a closed topic";
    EXPECT_EQ(key(Qt::Key_Right), "T4.id") << "and then goes to its first field";
    EXPECT_EQ(key(Qt::Key_Left), "T4") << "Left on a field goes to its topic";
    EXPECT_EQ(key(Qt::Key_Left), "T4");
    EXPECT_FALSE(view.isExpanded(at("T4"))) << "and then closes it";
    EXPECT_EQ(key(Qt::Key_Home), "T0");
    EXPECT_EQ(key(Qt::Key_Asterisk), "T0");
    EXPECT_TRUE(view.isExpanded(at("T0")));

    // A current row hidden by closing its topic moves on from the topic.
    view.setCurrentIndex(model->indexOf(&top("T1").child(BodyField)));
    view.collapse(at("T1"));
    EXPECT_EQ(key(Qt::Key_Down), "T2");
}

// In a short window the current row is scrolled into sight, wherever the rows before it are expanded.
TEST_F(TopicViewRows, CurrentRowIsScrolledIntoSight)
{
    // A thousand topics in a window 200 pixels high leave nearly all rows out of sight.
    model->rebuild([](TopicTree& t) {
        t.clear();
        for (int i = 0; i < 1000; ++i)
            t.insert(t.root(), t.topCount(), topicNode("T" + std::to_string(i)));
    });
    view.resize(300, 200);
    // Each open topic pushes the rows after it down by its fields, so a scroll position worked out
    // from the topic's number alone would miss T500 and T998.
    for (const char* t : {"T10", "T500", "T998"})
        view.expand(at(t));
    // The jumps go from the end to the start, to the middle and near the end again, so scrolling
    // is needed both up and down.
    for (const char* t : {"T999", "T0", "T500", "T998"}) {
        // Takes the topic and then its body field. For T999 and T0, closed until now, making the
        // field current has to open the topic first.
        for (const QModelIndex& index : {at(t), model->index(BodyField, 0, at(t))}) {
            view.setCurrentIndex(index);
            // Read after the current row is set, because scrolling moves the rectangle.
            const QRect rect = view.visualRect(index);
            EXPECT_TRUE(view.viewport()->rect().contains(rect.center())) << t;
            EXPECT_EQ(view.indexAt(rect.center()), index) << t;
        }
    }
    // T999 and T0 were opened to show their fields.
    EXPECT_EQ(view.verticalScrollBar()->maximum(),
              1000 + 5 * topicFieldCount - view.viewport()->height() / view.visualRect(at("T0")).height())
        << "one scroll step per row, every shown row reachable";
}

// Drawn rows are kept and copied; whatever changes what a row shows draws it anew, just as a first drawing
// would.
TEST_F(TopicViewRows, RowsAreDrawnAnewWhenWhatTheyShowChanges)
{
    // A text beginning with "P" gets another picture pair, so renaming T2 to "Popup" changes its
    // picture along with its label.
    model->setPictureLookup([](const Node& n) { return n.text.starts_with("P") ? std::pair{21, 22} : std::pair{0, 23}; });
    view.resize(300, 200);
    view.expand(at("T1"));
    // repaint() draws at once instead of waiting for the event loop, so the grab that follows
    // comes after a drawing that could fill the kept rows.
    const auto drawn = [&] {
        view.viewport()->repaint();
        return view.viewport()->grab().toImage();
    };
    // The changes add up from one entry to the next. T1 is expanded beforehand so that its ID row
    // is in sight when its label changes.
    const struct {
        const char* change;
        std::function<void()> apply;
    } changes[] = {
        {"label", [&] { model->setText(top("T0"), "Renamed"); }},
        {"picture", [&] { model->setText(top("T2"), "Popup"); }},
        {"selected", [&] { view.setCurrentIndex(at("T3")); }},
        {"selection moved", [&] { view.setCurrentIndex(at("T4")); }},
        {"field label", [&] { model->setText(top("T1").child(IdField), "other id"); }},
        {"narrower", [&] { view.resize(200, 200); }},
        {"background", [&] {
             QPalette palette = view.palette();
             palette.setColor(QPalette::Base, Qt::yellow);
             view.setPalette(palette);
         }},
    };
    for (const auto& c : changes) {
        // Taken right before the change, so rows drawn in the old state are there to be reused
        // wrongly.
        QImage before = drawn();
        c.apply();
        const QImage kept = drawn();
        EXPECT_NE(kept, before) << c.change;
        // Empties the application's pixmap cache, so the next drawing can't take a pixmap from it.
        // If the picture before and after differ, a stale row was shown.
        QPixmapCache::clear();
        EXPECT_EQ(kept, drawn()) << c.change << ": drawn as if for the first time";
    }
}

// Assistive tools see a tree whose items are the rows drawn, with their labels, places and states.
TEST_F(TopicViewRows, AssistiveToolsSeeTheShownRows)
{
    view.expand(at("T1"));
    QAccessibleInterface* tree = QAccessible::queryAccessibleInterface(&view);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->role(), QAccessible::Tree);
    // Walks the items by position and checks on the way that the same position gives the same
    // object twice and that indexOfChild leads back to it.
    const auto names = [&] {
        QStringList out;
        for (int i = 0; i < tree->childCount(); ++i) {
            QAccessibleInterface* row = tree->child(i);
            EXPECT_EQ(row, tree->child(i)) << "one item per row";
            EXPECT_EQ(tree->indexOfChild(row), i);
            EXPECT_EQ(row->role(), QAccessible::TreeItem);
            out << row->text(QAccessible::Name);
        }
        return out;
    };
    QStringList labels = expected();
    // Names carry no level, so the leading marks of expected() are taken off.
    labels.replaceInStrings(QRegularExpression("^>*"), "");
    EXPECT_EQ(names(), labels);

    view.setCurrentIndex(model->indexOf(&top("T1").child(KeywordsField)));
    EXPECT_TRUE(view.selectionModel()->isSelected(view.currentIndex()));
    // shownPosition counts shown rows, fields included: T0 is 0, T1 is 1, T1.id is 2 and T1.kw is
    // 3. The tree's items are numbered the same way.
    QAccessibleInterface* current = tree->child(view.shownPosition(view.currentIndex()));
    EXPECT_EQ(current->text(QAccessible::Name), "T1.kw");
    EXPECT_TRUE(current->state().selected);
    const QAccessible::State t1 = tree->child(1)->state();
    EXPECT_TRUE(t1.expandable && t1.expanded && !t1.collapsed);
    EXPECT_TRUE(tree->child(0)->state().collapsed);
    // The accessibility interface works in screen coordinates, while visualRect gives those of the
    // viewport, hence the mapping.
    const QRect t2 = view.visualRect(at("T2"));
    QAccessibleInterface* hit = tree->childAt(view.viewport()->mapToGlobal(t2.center()).x(),
                                              view.viewport()->mapToGlobal(t2.center()).y());
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->text(QAccessible::Name), "T2");
    EXPECT_EQ(hit->rect().topLeft(), view.viewport()->mapToGlobal(t2.topLeft()));

    // After a change the items follow the rows, and an item of a node that went is no longer valid.
    QAccessibleInterface* first = tree->child(0);
    // The item was fetched before the removal, so this tests an object a tool may still hold. T0
    // was closed and took a single row, so one label goes.
    model->remove(top("T0"));
    EXPECT_FALSE(first->isValid());
    labels.removeFirst();
    EXPECT_EQ(names(), labels);
}

// A double click opens a topic to show its fields, and closes it again; a node without children stays as it is.
TEST_F(TopicViewRows, DoubleClickOpensAndClosesATopic)
{
    // Sent to the viewport, because visualRect gives points in its coordinates.
    const auto doubleClick = [&](const QModelIndex& index) {
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(index).center());
    };
    doubleClick(at("T2"));
    EXPECT_TRUE(view.isExpanded(at("T2")));
    const QModelIndex field = model->index(IdField, 0, at("T2"));
    // One row height below the centre of T2 lies the next row: T2's first field while it is open,
    // and T3 once it is closed.
    EXPECT_EQ(view.indexAt(view.visualRect(at("T2")).center() + QPoint(0, view.visualRect(at("T2")).height())), field);
    doubleClick(field);
    EXPECT_FALSE(view.isExpanded(field));
    doubleClick(at("T2"));
    EXPECT_FALSE(view.isExpanded(at("T2")));
    EXPECT_EQ(view.indexAt(view.visualRect(at("T2")).center() + QPoint(0, view.visualRect(at("T2")).height())), at("T3"));
}
