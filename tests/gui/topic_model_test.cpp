#include "topics/topic.h"
#include "topics/topic_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace kavrin;

namespace {
std::unique_ptr<Node> leaf(const char* text) { return std::make_unique<Node>(text); }

// What the view is told about children must agree with the rows there are, for every top-level row.
void expectChildrenAgree(const TopicModel& model)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        const QModelIndex top = model.index(row, 0);
        EXPECT_EQ(model.hasChildren(top), model.rowCount(top) > 0) << "row " << row;
    }
}
} // namespace

// Every change the window makes to the tree, under Qt's own model checks, keeps the children answer right.
TEST(TopicModelChanges, ChildrenAnswerFollowsEveryChange)
{
    TopicTree tree;
    tree.root().addChild("kept before the model");
    TopicModel model(tree);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    expectChildrenAgree(model);

    model.addAtEnd(nullptr, makeTopicNode(newTopic()));
    model.addAtEnd(nullptr, leaf("bare"));
    model.insertBefore(*tree.firstTop(), makeTopicNode(newTopic()));
    expectChildrenAgree(model);

    // Now: topic, kept, topic, bare.
    Node& bare = tree.root().child(3);
    ASSERT_EQ(bare.text, "bare");
    model.insertBefore(bare, leaf("before bare"));
    expectChildrenAgree(model);

    // A field node moved to the top level and a top-level node moved under a topic.
    Node& kept = tree.root().child(1);
    model.moveBefore(tree.root().child(0).child(IdField), kept);
    expectChildrenAgree(model);
    model.moveBefore(bare, tree.root().child(3).child(0));
    expectChildrenAgree(model);

    // A top-level node that loses its only child.
    auto single = leaf("single");
    single->addChild("only");
    Node& one = *model.node(model.addAtEnd(nullptr, std::move(single)));
    EXPECT_TRUE(model.hasChildren(model.indexOf(&one)));
    model.remove(one.child(0));
    EXPECT_FALSE(model.hasChildren(model.indexOf(&one)));
    expectChildrenAgree(model);

    // Topics moved among themselves and removed.
    model.moveBefore(tree.root().child(3), tree.root().child(0));
    model.remove(*tree.firstTop());
    expectChildrenAgree(model);

    model.rebuild([](TopicTree& t) {
        t.clear();
        t.root().addChild("alone");
        t.root().addChild("parent").addChild("child");
    });
    expectChildrenAgree(model);
    EXPECT_FALSE(model.hasChildren(model.index(0, 0)));
    EXPECT_TRUE(model.hasChildren(model.index(1, 0)));
}

// A commit signals the field rows only where the view shows them.
TEST(TopicModelChanges, TextsChangedSignalsOnlyShownRows)
{
    TopicTree tree;
    TopicModel model(tree);
    Node& topic = *model.node(model.addAtEnd(nullptr, makeTopicNode(newTopic())));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    model.textsChanged(topic);
    EXPECT_EQ(changed.count(), 2) << "with no view to ask, every row counts as shown";

    bool shown = false;
    model.setChildrenShown([&](const QModelIndex& index) {
        EXPECT_EQ(model.node(index), &topic);
        return shown;
    });
    changed.clear();
    model.textsChanged(topic);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), model.indexOf(&topic));

    shown = true;
    changed.clear();
    model.textsChanged(topic);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(1).at(0).value<QModelIndex>(), model.index(0, 0, model.indexOf(&topic)));
    EXPECT_EQ(changed.at(1).at(1).value<QModelIndex>(), model.index(4, 0, model.indexOf(&topic)));
}
