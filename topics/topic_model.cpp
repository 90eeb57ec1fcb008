/*
 * Shows the topic tree to Qt's views as a one-column model whose indexes carry the node pointers.
 * Reading goes from index to node and back, with the levels below shownLevels reported as absent.
 * Insertions, removals and moves change the tree between Qt's begin and end calls and adjust
 * topHasChildren_ before the end call, since views may query the model as soon as it comes. That
 * list holds one flag per top-level node, in row order. Larger changes go through rebuild, which
 * resets the model and refills the flags.
 */
#include "topics/topic_model.h"

#include "platform/pictures.h"
#include "platform/qt_text.h"

#include <QHash>
#include <QIcon>
#include <thread>

namespace kavrin {

namespace {
// One icon per picture pair, drawn normally and drawn selected, at every size the pictures come in.
QIcon treeIcon(int normal, int selected)
{
    // The cache lives as long as the program and has no lock, so it belongs to the GUI thread, as
    // pixmaps do. The key is unique while selected stays below pictureCount: with 10 pictures, the
    // pair 2 and 3 gives 23.
    static QHash<int, QIcon> icons;
    const int key = normal * pictureCount + selected;
    if (const auto it = icons.constFind(key); it != icons.constEnd())
        return *it;
    QIcon icon;
    for (const QSize& size : picture(normal).availableSizes())
        icon.addPixmap(picture(normal).pixmap(size), QIcon::Normal);
    for (const QSize& size : picture(selected).availableSizes())
        icon.addPixmap(picture(selected).pixmap(size), QIcon::Selected);
    return icons.insert(key, icon).value();
}

// A label is drawn cut, so a node holding megabytes repaints as fast as any other; the node keeps its text.
QString shownLabel(std::string_view text)
{
    // Counted in bytes, which are whole characters in this code page, so the cut splits none: a
    // text of 260 bytes shows 259 characters and an ellipsis.
    constexpr std::size_t longest = 259;
    if (text.size() <= longest)
        return fromCp1252(text);
    return fromCp1252(text.substr(0, longest)) + QChar(0x2026);
}
} // namespace

namespace {
// A big list of nodes is freed on a thread of its own: freeing a million nodes takes a while.
template <class Nodes>
void freeApart(Nodes nodes)
{
    // Only the list's own entries are counted, not the nodes below them. A short list is freed
    // when the parameter goes out of scope.
    if (nodes.size() < 1000)
        return; // a few go at once
    // The closure owns the list, so nothing else reaches the nodes while they are freed, and no
    // one waits for the thread.
    std::thread([old = std::move(nodes)]() mutable { old.clear(); }).detach();
}
} // namespace

// Sends no model signals, so while a model shows the tree this belongs inside the change handed to
// rebuild.
void discardNodes(TopicTree& tree)
{
    NodeList old = std::move(tree.root().children);
    // Leaves the root's list empty whatever state the move left it in.
    tree.root().children.clear();
    freeApart(std::move(old));
}

void discardNodes(std::vector<std::unique_ptr<Node>> nodes) { freeApart(std::move(nodes)); }

TopicModel::TopicModel(TopicTree& tree, QObject* parent) : QAbstractItemModel(parent), tree_(tree)
{
    // The empty change is enough to fill topHasChildren_ from the tree as it stands.
    rebuild([](TopicTree&) {});
}

Node* TopicModel::node(const QModelIndex& index) const
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

// Counts the ancestors below the root. With shownLevels at 2, a top-level node has none and its
// child one, so both show; a grandchild reaches 2 and is hidden.
bool TopicModel::hidden(const Node& n) const
{
    // Walks up no further than the shown levels: the usual tree is two levels deep.
    std::size_t level = 0;
    for (const Node* p = n.parent; p && !tree_.isRoot(*p); p = p->parent)
        if (++level >= shownLevels)
            return true;
    return false;
}

// Siblings share one depth, so the first child answers for all of them.
bool TopicModel::childrenHidden(const Node& n) const
{
    return !tree_.isRoot(n) && !n.children.empty() && hidden(*n.children.front());
}

// An invalid index means the root to Qt, but here also a null or hidden node; a caller that must
// tell them apart has to check the node itself.
QModelIndex TopicModel::indexOf(const Node* n) const
{
    if (!n || tree_.isRoot(*n) || hidden(*n))
        return {};
    return createIndex(static_cast<int>(n->row()), 0, const_cast<Node*>(n));
}

const Node& TopicModel::parentNode(const QModelIndex& index) const
{
    const Node* n = node(index);
    return n ? *n : tree_.root();
}

QModelIndex TopicModel::index(int row, int column, const QModelIndex& parent) const
{
    const Node& p = parentNode(parent);
    if (column != 0 || row < 0 || static_cast<std::size_t>(row) >= p.childCount() || childrenHidden(p))
        return {};
    return createIndex(row, 0, p.children[static_cast<std::size_t>(row)].get());
}

QModelIndex TopicModel::parent(const QModelIndex& child) const
{
    const Node* n = node(child);
    return n ? indexOf(n->parent) : QModelIndex();
}

int TopicModel::rowCount(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return 0;
    const Node& p = parentNode(parent);
    return childrenHidden(p) ? 0 : static_cast<int>(p.childCount());
}

// For a top-level row the flag answers without reading the node, as only its pointer is compared.
// A deeper index whose row happens to be in range fails that comparison and takes the general way
// below.
bool TopicModel::hasChildren(const QModelIndex& parent) const
{
    if (parent.column() > 0)
        return false;
    const auto& top = tree_.root().children;
    const auto row = static_cast<std::size_t>(parent.row());
    if (parent.isValid() && row < top.size() && top[row].get() == parent.internalPointer() &&
        row < topHasChildren_.size())
        return topHasChildren_[row] != 0;
    const Node& p = parentNode(parent);
    return p.childCount() > 0 && !childrenHidden(p);
}

// Does nothing for the root or a deeper node, so callers may pass whichever parent they changed.
// It finds the flag by the parent's present row, so flags must first be in step with the tree.
void TopicModel::noteChildren(const Node& parent)
{
    if (tree_.isTopLevel(parent) && parent.row() < topHasChildren_.size())
        topHasChildren_[parent.row()] = parent.childCount() > 0;
}

int TopicModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TopicModel::data(const QModelIndex& index, int role) const
{
    const Node* n = node(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shownLabel(n->text);
    case Qt::EditRole:
        // The editor gets the whole text; starting from the cut label would lose the rest on
        // saving.
        return fromCp1252(n->text);
    case Qt::DecorationRole: {
        const auto [normal, selected] = pictures_ ? pictures_(*n) : std::pair{0, 0};
        return treeIcon(normal, selected);
    }
    default:
        return {};
    }
}

bool TopicModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    Node* n = node(index);
    if (!n || role != Qt::EditRole)
        return false;
    std::optional<std::string> text;
    // The check may alter the text or refuse it by returning nothing. Without a check, text that
    // does not convert to the code page is refused.
    if (labelCheck_)
        text = labelCheck_(*n, value.toString());
    else if (const auto converted = toCp1252(value.toString()); converted.ok())
        text = converted.bytes;
    if (!text)
        return false;
    // A store function takes the place of setText, so no dataChanged is sent from here in that
    // case.
    if (labelStore_)
        labelStore_(*n, std::move(*text));
    else
        setText(*n, std::move(*text));
    return true;
}

Qt::ItemFlags TopicModel::flags(const QModelIndex& index) const
{
    // The invalid index is the empty area of the view, where a drop goes to the root.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsDragEnabled |
           Qt::ItemIsDropEnabled;
}

void TopicModel::rebuild(const std::function<void(TopicTree&)>& change)
{
    // A destructor ends the reset, so views are released from it even when the change throws. The
    // flags are refilled first, from whatever tree the change left.
    struct Reset {
        TopicModel* model;
        ~Reset()
        {
            auto& flags = model->topHasChildren_;
            flags.clear();
            flags.reserve(model->tree_.topCount());
            for (const auto& node : model->tree_.root().children)
                flags.push_back(!node->children.empty());
            model->endResetModel();
        }
    };
    beginResetModel();
    Reset reset{this};
    change(tree_);
}

// The row must not exceed the child count, because Qt is told of it before the tree is touched.
QModelIndex TopicModel::insertAt(Node& parent, std::size_t row, std::unique_ptr<Node> n)
{
    const int r = static_cast<int>(row);
    beginInsertRows(indexOf(&parent), r, r);
    Node& inserted = tree_.insert(parent, row, std::move(n));
    if (tree_.isRoot(parent))
        topHasChildren_.insert(topHasChildren_.begin() + static_cast<std::ptrdiff_t>(inserted.row()),
                               !inserted.children.empty());
    else
        noteChildren(parent);
    endInsertRows();
    return indexOf(&inserted);
}

// A row past the end becomes an append: row 10 under a parent of three children is taken as 3.
QModelIndex TopicModel::insert(Node& parent, std::size_t row, std::unique_ptr<Node> n)
{
    return insertAt(parent, std::min(row, parent.childCount()), std::move(n));
}

QModelIndex TopicModel::addAtEnd(const Node* sibling, std::unique_ptr<Node> n)
{
    Node& parent = sibling ? *sibling->parent : tree_.root();
    return insertAt(parent, parent.childCount(), std::move(n));
}

QModelIndex TopicModel::insertBefore(const Node& before, std::unique_ptr<Node> n)
{
    return insertAt(*before.parent, before.row(), std::move(n));
}

// The node is destroyed here, as the pointer take returns is dropped; the reference is dead
// afterwards.
void TopicModel::remove(Node& n) { take(n); }

std::unique_ptr<Node> TopicModel::take(Node& n)
{
    // Row and parent are read while the node is still in the tree; afterwards the caller owns it.
    const int r = static_cast<int>(n.row());
    Node& parent = *n.parent;
    beginRemoveRows(indexOf(&parent), r, r);
    std::unique_ptr<Node> taken = tree_.take(n);
    if (tree_.isRoot(parent))
        topHasChildren_.erase(topHasChildren_.begin() + r);
    else
        noteChildren(parent);
    endRemoveRows();
    return taken;
}

std::vector<std::unique_ptr<Node>> TopicModel::takeFrom(Node& parent, std::size_t first)
{
    const std::size_t count = parent.childCount();
    // Qt needs a last row no smaller than the first, so an empty range must not be announced. With
    // five children and first at 2, rows 2 to 4 go and two flags stay at the top level.
    if (first >= count)
        return {};
    beginRemoveRows(indexOf(&parent), static_cast<int>(first), static_cast<int>(count) - 1);
    std::vector<std::unique_ptr<Node>> taken = tree_.takeFrom(parent, first);
    if (tree_.isRoot(parent))
        topHasChildren_.resize(std::min(topHasChildren_.size(), first));
    else
        noteChildren(parent);
    endRemoveRows();
    return taken;
}

void TopicModel::appendAll(Node& parent, std::vector<std::unique_ptr<Node>> nodes)
{
    if (nodes.empty())
        return;
    const int first = static_cast<int>(parent.childCount());
    beginInsertRows(indexOf(&parent), first, first + static_cast<int>(nodes.size()) - 1);
    // The flags are read before the nodes are moved into the tree, which takes them out of this
    // list.
    if (tree_.isRoot(parent))
        for (const auto& n : nodes)
            topHasChildren_.push_back(!n->children.empty());
    tree_.appendAll(parent, std::move(nodes));
    noteChildren(parent);
    endInsertRows();
}

void TopicModel::moveBefore(Node& n, const Node& target)
{
    // A node cannot move into its own subtree.
    if (TopicTree::isWithin(target, n))
        return;
    Node& to = *target.parent;
    const int from = static_cast<int>(n.row());
    const int dest = static_cast<int>(target.row());
    // Within one parent, beginMoveRows refuses both these destinations, and endMoveRows must not
    // follow a refusal.
    if (n.parent == &to && (dest == from || dest == from + 1))
        return; // already just before the target
    Node& oldParent = *n.parent;
    beginMoveRows(indexOf(&oldParent), from, from, indexOf(&to), dest);
    // The flag leaves by the old row and returns by the row after the move: top-level row 1 moved
    // before row 4 ends at row 3.
    if (tree_.isRoot(oldParent))
        topHasChildren_.erase(topHasChildren_.begin() + from);
    tree_.moveBefore(n, target);
    if (tree_.isRoot(to))
        topHasChildren_.insert(topHasChildren_.begin() + static_cast<std::ptrdiff_t>(n.row()), !n.children.empty());
    // Rows and flags agree again only now. When top-level row 0 moves into the topic at row 2,
    // that topic has become row 1, and its flag is set there.
    noteChildren(oldParent);
    noteChildren(to);
    endMoveRows();
}

// The row is the place the node has after the move, counted without the node itself.
void TopicModel::moveTo(Node& n, Node& to, std::size_t row)
{
    if (TopicTree::isWithin(to, n))
        return;
    Node& oldParent = *n.parent;
    const std::size_t from = n.row();
    if (&oldParent == &to && from == row)
        return;
    // Qt names the destination as a row of the tree before the move.
    const std::size_t dest = &oldParent == &to && row > from ? row + 1 : row;
    beginMoveRows(indexOf(&oldParent), static_cast<int>(from), static_cast<int>(from), indexOf(&to),
                  static_cast<int>(dest));
    if (tree_.isRoot(oldParent))
        topHasChildren_.erase(topHasChildren_.begin() + static_cast<std::ptrdiff_t>(from));
    Node& moved = tree_.insert(to, row, tree_.take(n));
    if (tree_.isRoot(to))
        topHasChildren_.insert(topHasChildren_.begin() + static_cast<std::ptrdiff_t>(moved.row()),
                               !moved.children.empty());
    noteChildren(oldParent);
    noteChildren(to);
    endMoveRows();
}

void TopicModel::setText(Node& n, std::string text)
{
    n.text = std::move(text);
    const QModelIndex i = indexOf(&n);
    emit dataChanged(i, i);
}

// Reports the node and its direct children, nothing deeper. With no childrenShown_ set, the
// children are reported whether expanded or not.
void TopicModel::textsChanged(const Node& n)
{
    const QModelIndex i = indexOf(&n);
    emit dataChanged(i, i);
    // Changes to collapsed rows would make the view search its rows for them, for nothing to redraw.
    if (n.childCount() > 0 && (!childrenShown_ || childrenShown_(i)))
        emit dataChanged(index(0, 0, i), index(static_cast<int>(n.childCount()) - 1, 0, i));
}

void TopicModel::textsChanged(const std::vector<const Node*>& nodes)
{
    // The first and last row changed under each parent.
    QHash<const Node*, std::pair<std::size_t, std::size_t>> ranges;
    // Widens one range per parent, so rows 2, 7 and 4 end as a single signal for 2 to 7, unchanged
    // rows between them included.
    const auto note = [&](const Node& n) {
        const std::size_t row = n.row();
        const auto it = ranges.find(n.parent);
        if (it == ranges.end())
            ranges.insert(n.parent, {row, row});
        else
            *it = {std::min(it->first, row), std::max(it->second, row)};
    };
    for (const Node* n : nodes) {
        note(*n);
        // A node's picture follows its children's texts (a topic's browse field).
        if (!tree_.isRoot(*n->parent))
            note(*n->parent);
    }
    for (auto it = ranges.cbegin(); it != ranges.cend(); ++it) {
        const Node& parent = *it.key();
        // Hidden children have no indexes to report; the root's are never hidden.
        if (!tree_.isRoot(parent) && hidden(*parent.children.front()))
            continue;
        const QModelIndex at = indexOf(&parent);
        // Collapsed rows would make the view search its rows for them, for nothing to redraw.
        if (!tree_.isRoot(parent) && childrenShown_ && !childrenShown_(at))
            continue;
        emit dataChanged(index(static_cast<int>(it->first), 0, at), index(static_cast<int>(it->second), 0, at));
    }
}

} // namespace kavrin
