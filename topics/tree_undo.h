#pragma once
// The topic tree's history of edits, to undo and redo one step at a time. Every edit of the tree is one step:
// an added or deleted topic, a move, a rename, a commit, a whole import, a change of many texts at once.
// A step keeps only what it changed: a deleted topic is kept whole by its step and put back at its place,
// a text change keeps the texts it replaced. Steps are undone and redone in order, so the places they hold
// are those of the tree as each left it.
#include "topics/topic_tree.h"

#include <QUndoStack>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kavrin {

class TopicModel;

// A node and the text it is to have.
struct TextChange {
    Node* node;
    std::string text;
};

class TreeUndo {
public:
    // `select` is called with the node a step touched each time it is undone or redone: the node itself, or
    // the one now at its place when the step took it out (null when none is left).
    TreeUndo(TopicModel& model, std::function<void(const Node*)> select);
    TreeUndo(const TreeUndo&) = delete;
    TreeUndo& operator=(const TreeUndo&) = delete;

    // Each does the edit and keeps it as one step.
    Node& insert(Node& parent, std::size_t row, std::unique_ptr<Node> node);
    void remove(Node& node);
    // Nothing is kept when the node is already there.
    void moveBefore(Node& node, const Node& target);
    void setText(Node& node, std::string text);
    // Sets the texts of many nodes as one step (a commit, a replace in all topics). A node whose text stays
    // is left out; when no text changes, no step is kept. Undone or redone, the step selects `touched`, or
    // without it the topic of the first node changed.
    void setTexts(std::vector<TextChange> changes, const Node* touched = nullptr);

    // The topics appended at the end of the topic list while one lives (an import, whatever stops it) become
    // one step when it ends.
    class Appending {
    public:
        explicit Appending(TreeUndo& undo);
        ~Appending();
        Appending(const Appending&) = delete;
        Appending& operator=(const Appending&) = delete;

    private:
        TreeUndo& undo_;
        std::size_t first_;
    };

    void undo();
    void redo();
    bool canUndo() const { return stack_.canUndo(); }
    bool canRedo() const { return stack_.canRedo(); }
    // Forgets every step (a file opened, the topics cleared): the tree as it is now is where undo stops.
    void clear();
    // The tree as it is now is the one on disc; undone or redone back to it, it is so again.
    void setClean() { stack_.setClean(); }
    bool isClean() const { return stack_.isClean(); }
    // Whether a step is changing the tree right now; a change of the tree made otherwise is no step.
    bool applying() const { return applying_ > 0; }
    // Tells of canUndo and canRedo changing.
    QUndoStack& stack() { return stack_; }

    class Step; // one kept step; the kinds of step are the edits above

private:
    void push(Step* step);

    TopicModel& model_;
    std::function<void(const Node*)> select_;
    QUndoStack stack_;
    int applying_ = 0;
};

} // namespace kavrin
