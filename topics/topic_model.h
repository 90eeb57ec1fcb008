#pragma once
// Adapts the core topic tree in place for the tree view: an index points straight at its node, and every
// change goes through here so the view hears of it once.
#include "topics/topic_tree.h"

#include <QAbstractItemModel>
#include <functional>
#include <memory>
#include <optional>

namespace kavrin {

// Empties the tree at once and frees its old nodes on a worker thread: freeing hundreds of thousands of nodes
// one by one would hold up the window. Nothing else ever sees those nodes again.
void discardNodes(TopicTree& tree);

class TopicModel : public QAbstractItemModel {
    Q_OBJECT
public:
    // Picture indexes of a node, drawn normally and drawn selected.
    using PictureLookup = std::function<std::pair<int, int>(const Node&)>;
    // Turns an edited label into the node's new text, or refuses it (nothing).
    using LabelCheck = std::function<std::optional<std::string>(const Node&, const QString&)>;

    explicit TopicModel(TopicTree& tree, QObject* parent = nullptr);

    // The view lays out expanded rows recursively, one level per call, so a hand-made staircase thousands of
    // levels deep would exhaust the stack. It is shown down to this many levels; the nodes below stay in the
    // tree and in the file, they are only not shown.
    static constexpr std::size_t shownLevels = 1000;

    TopicTree& tree() { return tree_; }
    Node* node(const QModelIndex& index) const;
    QModelIndex indexOf(const Node* node) const;

    void setPictureLookup(PictureLookup lookup) { pictures_ = std::move(lookup); }
    void setLabelCheck(LabelCheck check) { labelCheck_ = std::move(check); }
    // Whether the view shows a node's children; textsChanged signals only rows that are shown. Without it
    // every row counts as shown.
    void setChildrenShown(std::function<bool(const QModelIndex&)> shown) { childrenShown_ = std::move(shown); }

    // Whole-tree changes (reading a file, clearing) are drawn once, when `change` ends, however it ends.
    void rebuild(const std::function<void(TopicTree&)>& change);
    QModelIndex addAtEnd(const Node* sibling, std::unique_ptr<Node> node);
    QModelIndex insertBefore(const Node& before, std::unique_ptr<Node> node);
    void remove(Node& node);
    // Takes out the top-level nodes from that row to the end, as one change.
    void removeTopsFrom(std::size_t row);
    void moveBefore(Node& node, const Node& target);
    void setText(Node& node, std::string text);
    void textsChanged(const Node& node); // a node's text or its children's texts changed in place

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }

private:
    const Node& parentNode(const QModelIndex& index) const;
    // Whether a node lies at or below the first level not shown.
    bool hidden(const Node& node) const;
    bool childrenHidden(const Node& node) const;
    QModelIndex insertAt(Node& parent, std::size_t row, std::unique_ptr<Node> node);
    void noteChildren(const Node& parent);

    // Whether each top-level node has children, in row order. The view asks this of every top-level row each
    // time it lays the rows out again; kept here, it costs no visit to each node.
    std::vector<char> topHasChildren_;
    TopicTree& tree_;
    PictureLookup pictures_;
    LabelCheck labelCheck_;
    std::function<bool(const QModelIndex&)> childrenShown_;
};

} // namespace kavrin
