/*
 * Every edit of the topic tree becomes a step on a Qt undo stack. The editing calls build a step
 * and push it, and since the stack runs redo at once, the edit itself happens inside the step's
 * forward change. Undo runs the backward change. Both go through one wrapper that raises a shared
 * counter, so that edits made by a step can be told from others. Nodes out of the tree are owned
 * by the step that took them, so references held by other steps stay good.
 */
#include "topics/tree_undo.h"

#include "topics/topic_model.h"

#include <QUndoCommand>
#include <utility>

namespace kavrin {

namespace {
// What stands at a place a node was taken from: the node now there, the one before it, or the parent.
const Node* atPlace(const TopicTree& tree, const Node& parent, std::size_t row)
{
    // With three children and row 2 taken out, two are left, so the answer is row 1. With row 0
    // taken from an only child it is the parent, or null under the root.
    if (row < parent.childCount())
        return parent.children[row].get();
    if (row > 0)
        return parent.children[row - 1].get();
    return tree.isRoot(parent) ? nullptr : &parent;
}

const Node* topicOf(const TopicTree& tree, const Node* node)
{
    while (node && node->parent && !tree.isTopLevel(*node))
        node = node->parent;
    return node;
}
} // namespace

// One step. Its first redo is the edit itself, which leaves the selection to the command that made it; each
// later undo or redo selects the node it touched.
class TreeUndo::Step : public QUndoCommand {
public:
    explicit Step(TreeUndo& owner, bool done = false) : owner_(owner), done_(done) {}

    void redo() final
    {
        // Pushing runs redo even when the edit is already in the tree; the flag is cleared here so
        // that a redo after an undo does run.
        if (std::exchange(done_, false))
            return;
        const Node* touched = apply([this] { return forward(); });
        if (std::exchange(shown_, true))
            owner_.select_(touched);
    }
    void undo() final
    {
        // A step pushed as done left its first redo before setting this, and its next redo must
        // select.
        shown_ = true;
        owner_.select_(apply([this] { return backward(); }));
    }

protected:
    // Each returns the node to select.
    virtual const Node* forward() = 0;
    virtual const Node* backward() = 0;
    TopicModel& model() { return owner_.model_; }
    TopicTree& tree() { return owner_.model_.tree(); }

private:
    template <class F>
    const Node* apply(F&& change)
    {
        // A count, not a flag, and lowered by the destructor, so it is right again even if the
        // change throws.
        struct Applying {
            int& depth;
            explicit Applying(int& d) : depth(d) { ++depth; }
            ~Applying() { --depth; }
        } applying(owner_.applying_);
        return change();
    }

    TreeUndo& owner_;
    bool done_;          // the edit was made before the step was kept
    bool shown_ = false; // the first redo has run
};

namespace {
class InsertStep : public TreeUndo::Step {
public:
    InsertStep(TreeUndo& owner, Node& parent, std::size_t row, std::unique_ptr<Node> node)
        : Step(owner), parent_(parent), row_(row), held_(std::move(node))
    {
    }
    Node* node() const { return node_; }

private:
    const Node* forward() override
    {
        // The node and its row are read back from the model, so that undo works from where the
        // node really went.
        node_ = model().node(model().insert(parent_, row_, std::move(held_)));
        row_ = node_->row();
        return node_;
    }
    const Node* backward() override
    {
        held_ = model().take(*node_);
        return atPlace(tree(), parent_, row_);
    }

    Node& parent_;
    std::size_t row_;
    std::unique_ptr<Node> held_; // while the node is not in the tree
    Node* node_ = nullptr;
};

class RemoveStep : public TreeUndo::Step {
public:
    // The parent and row must be read now, while the node is still in the tree; the root, having
    // no parent, can't be removed.
    RemoveStep(TreeUndo& owner, Node& node) : Step(owner), parent_(*node.parent), row_(node.row()), node_(node) {}

private:
    const Node* forward() override
    {
        held_ = model().take(node_);
        return atPlace(tree(), parent_, row_);
    }
    const Node* backward() override
    {
        model().insert(parent_, row_, std::move(held_));
        return &node_;
    }

    Node& parent_;
    std::size_t row_;
    Node& node_;
    std::unique_ptr<Node> held_;
};

class MoveStep : public TreeUndo::Step {
public:
    MoveStep(TreeUndo& owner, Node& node, Node& to, std::size_t toRow)
        : Step(owner), node_(node), from_(*node.parent), fromRow_(node.row()), to_(to), toRow_(toRow)
    {
    }

private:
    const Node* forward() override
    {
        model().moveTo(node_, to_, toRow_);
        return &node_;
    }
    const Node* backward() override
    {
        model().moveTo(node_, from_, fromRow_);
        return &node_;
    }

    Node& node_;
    Node& from_;
    // Counted without the node itself, as toRow_ is, so the same call serves both ways.
    std::size_t fromRow_;
    Node& to_;
    std::size_t toRow_;
};

// The same exchange both ways: each node takes the kept text and the step keeps the one it had.
class TextsStep : public TreeUndo::Step {
public:
    TextsStep(TreeUndo& owner, std::vector<TextChange> changes, const Node* touched)
        : Step(owner), changes_(std::move(changes)), touched_(touched)
    {
    }

private:
    const Node* forward() override { return exchange(); }
    const Node* backward() override { return exchange(); }
    const Node* exchange()
    {
        // The swap reverses itself only if a node is listed once, as both directions walk the list
        // from the front. The model is told once, after all texts are in place.
        std::vector<const Node*> nodes;
        nodes.reserve(changes_.size());
        for (TextChange& change : changes_) {
            std::string before = change.node->text.str();
            change.node->text = change.text;
            change.text = std::move(before);
            nodes.push_back(change.node);
        }
        model().textsChanged(nodes);
        // Needs at least one change, which setTexts ensures.
        return touched_ ? touched_ : topicOf(tree(), changes_.front().node);
    }

    std::vector<TextChange> changes_;
    const Node* touched_;
};

class AppendedStep : public TreeUndo::Step {
public:
    AppendedStep(TreeUndo& owner, std::size_t first) : Step(owner, true), first_(first) {}
    // An undone import of many topics is freed off the window's thread, as an old tree is.
    ~AppendedStep() override { discardNodes(std::move(held_)); }

private:
    const Node* forward() override
    {
        model().appendAll(tree().root(), std::move(held_));
        // A moved-from vector has no promised contents.
        held_.clear();
        // The count is one past the end, so this picks the last topic.
        return atPlace(tree(), tree().root(), tree().topCount());
    }
    const Node* backward() override
    {
        // If 3 topics were appended to 5, first_ is 5: rows 5 to 7 leave and row 4 is selected.
        held_ = model().takeFrom(tree().root(), first_);
        return atPlace(tree(), tree().root(), first_);
    }

    std::size_t first_;
    std::vector<std::unique_ptr<Node>> held_;
};
} // namespace

TreeUndo::TreeUndo(TopicModel& model, std::function<void(const Node*)> select)
    : model_(model), select_(std::move(select))
{
}

// The stack owns the step from here on and deletes any undone steps, along with the nodes they
// hold.
void TreeUndo::push(Step* step) { stack_.push(step); }

Node& TreeUndo::insert(Node& parent, std::size_t row, std::unique_ptr<Node> node)
{
    auto* step = new InsertStep(*this, parent, row, std::move(node));
    push(step);
    // Set by the redo that push has just run; before it, this was null.
    return *step->node();
}

void TreeUndo::remove(Node& node) { push(new RemoveStep(*this, node)); }

void TreeUndo::moveBefore(Node& node, const Node& target)
{
    // A node can't go before itself or anything beneath it, which would cut its branch off from
    // the tree.
    if (TopicTree::isWithin(target, node))
        return;
    Node& to = *target.parent;
    std::size_t row = target.row();
    // Taken out first, the node leaves a gap before the target.
    if (node.parent == &to && node.row() < row)
        --row;
    // In A, B, C, moving A before C gives row 2, less one is 1: B, A, C. Moving A before B gives
    // 0, where A already is.
    if (node.parent == &to && node.row() == row)
        return;
    push(new MoveStep(*this, node, to, row));
}

void TreeUndo::setText(Node& node, std::string text) { setTexts({{&node, std::move(text)}}, &node); }

void TreeUndo::setTexts(std::vector<TextChange> changes, const Node* touched)
{
    // Dropped before the push, so an edit that changes nothing doesn't discard the steps waiting
    // to be redone.
    std::erase_if(changes, [](const TextChange& change) { return change.node->text == change.text; });
    if (!changes.empty())
        push(new TextsStep(*this, std::move(changes), touched));
}

TreeUndo::Appending::Appending(TreeUndo& undo) : undo_(undo), first_(undo.model_.tree().topCount())
{
    ++undo_.applying_;
}

TreeUndo::Appending::~Appending()
{
    // Runs on an exception too, so topics added before a failure can still be undone.
    --undo_.applying_;
    if (undo_.model_.tree().topCount() > first_)
        undo_.push(new AppendedStep(undo_, first_));
}

void TreeUndo::undo() { stack_.undo(); }

void TreeUndo::redo() { stack_.redo(); }

// Also frees the nodes held by steps and leaves the stack clean.
void TreeUndo::clear() { stack_.clear(); }

} // namespace kavrin
