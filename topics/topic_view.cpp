/*
 * Draws and drives a tree whose rows share one height, so a row's place among the shown rows gives
 * its pixels by multiplication. The set of expanded nodes and the optional top-level filter decide
 * what shows; from them blocks() derives, when asked, a flat list of descendants for each expanded
 * top-level node, while the top-level rows themselves are only counted. shownRows() turns
 * positions into rows and located() turns a row into its position; painting, hit tests, keys,
 * selection and accessibility build on these two. Changes mark the derived lists stale before
 * updateGeometries() sets the scroll range anew. The vertical scroll bar counts rows, not pixels.
 */
#include "topics/topic_view.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QDrag>
#include <QDropEvent>
#include <QHelpEvent>
#include <QIcon>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <limits>

namespace kavrin {

namespace {
const char* const dragFormat = "application/x-kavrin-topic-node";

// A node's text has no length limit, so neither has its in-place editor.
class LabelDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // A QLineEdit stops at 32767 characters unless told otherwise; a longer label would be cut
        // on loading, and committing the edit would write the cut text back.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setMaxLength(std::numeric_limits<int>::max());
        return editor;
    }

    // A label cut by the panel's edge shows whole on hover; one that fits shows no tip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // The row's rectangle can reach past the viewport, so only the part inside counts. A label
        // that needs 300 pixels where 200 show gets a tip, and the tip goes when the mouse leaves
        // that part.
        const QRect shown = option.rect.intersected(view->viewport()->rect());
        if (sizeHint(option, index).width() > shown.width())
            QToolTip::showText(event->globalPos(), index.data().toString(), view->viewport(), shown);
        else
            QToolTip::hideText();
        return true;
    }
};

// Declared ahead because the constructor installs it, while its body needs the accessibility
// classes near the end.
QAccessibleInterface* viewAccessible(const QString&, QObject* object);
} // namespace

TopicView::TopicView(QWidget* parent) : QAbstractItemView(parent)
{
    // The initializer of a static runs once, with the first view made, so further views do not
    // install the factory again.
    static const bool accessible = (QAccessible::installFactory(viewAccessible), true);
    Q_UNUSED(accessible);
    setItemDelegate(new LabelDelegate(this));
    indentation_ = style()->pixelMetric(QStyle::PM_TreeViewIndentation, nullptr, this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The icon size enters the row height, so the stored height is dropped before
    // updateGeometries() measures again.
    connect(this, &QAbstractItemView::iconSizeChanged, this, [this] {
        rowHeight_ = 0;
        updateGeometries();
    });
}

// What is held here belongs to the old model: its persistent indexes, the rows derived from them
// and a height measured on its first row. All of it goes before the base class takes the new
// model. A null model leaves the view empty and unconnected.
void TopicView::setModel(QAbstractItemModel* model)
{
    // The old model may live on and keep emitting; without this its signals would still reach the
    // view.
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    expanded_.clear();
    blocks_.clear();
    blocksStale_ = true;
    rowHeight_ = 0;
    filtered_ = false;
    filter_.clear();
    QAbstractItemView::setModel(model);
    if (!model)
        return;
    // By the time rowsRemoved arrives, the persistent indexes of the removed rows have turned
    // invalid, which is how rowsGone() recognises them.
    connections_.push_back(connect(model, &QAbstractItemModel::rowsRemoved, this,
                                   [this](const QModelIndex& parent) { rowsGone(parent); }));
    // After a move the persistent indexes are still valid but carry new row numbers, so both the
    // filter's order and the order of the blocks may be wrong.
    connections_.push_back(connect(model, &QAbstractItemModel::rowsMoved, this, [this] {
        filterStale_ = true;
        blocksChanged();
    }));
    connections_.push_back(connect(model, &QAbstractItemModel::layoutChanged, this, [this] { blocksChanged(); }));
}

// A model reset invalidates every persistent index, so neither the expansion nor the filter can
// survive it. Afterwards all nodes are collapsed and every top-level row counts; a caller that
// wants the old state has to set it again.
void TopicView::reset()
{
    filtered_ = false;
    filter_.clear();
    expanded_.clear();
    blocks_.clear();
    blocksStale_ = true;
    rowHeight_ = 0;
    QAbstractItemView::reset();
}

// The base class ends up in updateGeometries(), so the rows and the height must be marked for
// renewal before it is called.
void TopicView::doItemsLayout()
{
    blocksStale_ = true;
    rowHeight_ = 0;
    QAbstractItemView::doItemsLayout();
}

void TopicView::setRootIsDecorated(bool decorated)
{
    rootDecorated_ = decorated;
    updateGeometries();
    viewport()->update();
}

void TopicView::setIndentation(int pixels)
{
    indentation_ = pixels;
    updateGeometries();
    viewport()->update();
}

// ---- Expansion ----

bool TopicView::isExpanded(const QModelIndex& index) const
{
    if (!index.isValid())
        return false;
    // The key only narrows the search. An internalId can be a node's address, which a later node
    // may receive again, so the entry found is still compared with the index itself.
    for (auto it = expanded_.constFind(index.internalId()); it != expanded_.cend() && it.key() == index.internalId();
         ++it)
        if (*it == index)
            return true;
    return false;
}

// A node without children may be marked expanded too. It adds no rows until it gets a child, and
// then shows it at once.
void TopicView::expand(const QModelIndex& index)
{
    if (!index.isValid() || index.model() != model() || isExpanded(index))
        return;
    expanded_.insert(index.internalId(), QPersistentModelIndex(index));
    blocksChanged();
}

void TopicView::collapse(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Only this node's entry goes. Expanded nodes below it stay marked, so opening it again brings
    // back the subtree as it was.
    for (auto it = expanded_.find(index.internalId()); it != expanded_.end() && it.key() == index.internalId();)
        it = *it == index ? expanded_.erase(it) : std::next(it);
    blocksChanged();
}

void TopicView::expandRecursively(const QModelIndex& index)
{
    if (!index.isValid() || index.model() != model())
        return;
    // Iterative: a hand-made file may be a thousand levels deep.
    std::vector<QModelIndex> pending{index};
    while (!pending.empty()) {
        // A copy, not a reference: the pop and the pushes that follow change the vector's storage.
        const QModelIndex at = pending.back();
        pending.pop_back();
        const int rows = model()->rowCount(at);
        if (rows == 0)
            continue;
        // The entry is put in directly, since expand() would rebuild the rows and the scroll range
        // for each node; one blocksChanged() at the end does it for all.
        if (!isExpanded(at))
            expanded_.insert(at.internalId(), QPersistentModelIndex(at));
        for (int row = 0; row < rows; ++row)
            pending.push_back(model()->index(row, 0, at));
    }
    blocksChanged();
}

// The mark has to come first: updateGeometries() asks shownCount(), which would otherwise count
// the old rows.
void TopicView::blocksChanged()
{
    blocksStale_ = true;
    updateGeometries();
    viewport()->update();
}

void TopicView::rowsGone(const QModelIndex& parent)
{
    if (filtered_ && parent == rootIndex())
        filterStale_ = true;
    // A removed node takes its whole subtree along, and expanded nodes in there have entries of
    // their own, so the entire set is swept and not just the direct children of the parent.
    for (auto it = expanded_.begin(); it != expanded_.end();)
        it = it->isValid() ? std::next(it) : expanded_.erase(it);
    // Losing top-level rows leaves the blocks of the remaining heads intact and in order, so
    // dropping those with a dead head is enough. A loss further down changes the inside of a
    // block, and the blocks are built anew.
    if (parent == rootIndex() && !blocksStale_)
        std::erase_if(blocks_, [](const Block& block) { return !block.head.isValid(); });
    else
        blocksStale_ = true;
    updateGeometries();
    viewport()->update();
}

void TopicView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    // A new top-level row only moves the heads that follow it, and their persistent indexes know that.
    if (parent != rootIndex())
        blocksStale_ = true;
    else if (filtered_) {
        // Rows that arrive while a filter is on join it, so a newly made node is visible although
        // setTopFilter() never named it.
        for (int row = start; row <= end; ++row)
            filter_.emplace_back(model()->index(row, 0, parent));
        filterStale_ = true;
        blocksStale_ = true;
    }
    updateGeometries();
    viewport()->update();
    QAbstractItemView::rowsInserted(parent, start, end);
}

// ---- The filter ----

void TopicView::setTopFilter(const std::vector<QModelIndex>& tops)
{
    // The indexes may come in any order and repeat, as filterRows() puts them right. Invalid ones,
    // those of another model and those below the top level are passed over.
    filter_.clear();
    filter_.reserve(tops.size());
    for (const QModelIndex& index : tops)
        if (index.isValid() && index.model() == model() && isTopLevel(index))
            filter_.emplace_back(index);
    // The flag is kept apart from the list: an empty list with the filter on hides every row
    // instead of lifting the filter.
    filtered_ = true;
    filterStale_ = true;
    blocksChanged();
}

void TopicView::clearTopFilter()
{
    if (!filtered_)
        return;
    filtered_ = false;
    filter_.clear();
    blocksChanged();
}

const std::vector<QPersistentModelIndex>& TopicView::filterRows() const
{
    if (filterStale_) {
        filterStale_ = false;
        // Dead entries go before the sort, for they have no row to be ordered by. Rows 7, 2, 7 and
        // a dead one become 2, 7; topPosition() needs that order for its binary search, and
        // positions need the duplicates gone.
        std::erase_if(filter_, [](const QPersistentModelIndex& i) { return !i.isValid(); });
        std::sort(filter_.begin(), filter_.end(),
                  [](const QPersistentModelIndex& a, const QPersistentModelIndex& b) { return a.row() < b.row(); });
        filter_.erase(std::unique(filter_.begin(), filter_.end()), filter_.end());
    }
    return filter_;
}

int TopicView::topCount() const
{
    if (!model())
        return 0;
    return filtered_ ? static_cast<int>(filterRows().size()) : model()->rowCount(rootIndex());
}

// Converts a model row into its place among the top-level rows that pass the filter. With rows 2,
// 5 and 9 in the filter, row 5 gives 1 and row 4 gives -1; without a filter the two numbers are
// the same.
int TopicView::topPosition(int row) const
{
    if (!filtered_)
        return row;
    const auto& rows = filterRows();
    const auto it = std::lower_bound(rows.begin(), rows.end(), row,
                                     [](const QPersistentModelIndex& i, int r) { return i.row() < r; });
    return it != rows.end() && it->row() == row ? static_cast<int>(it - rows.begin()) : -1;
}

// The reverse of topPosition(): with rows 2, 5 and 9 in the filter, position 1 gives row 5 and
// position 3 an invalid index.
QModelIndex TopicView::topAt(int position) const
{
    if (!filtered_)
        return model()->index(position, 0, rootIndex());
    const auto& rows = filterRows();
    return position >= 0 && position < static_cast<int>(rows.size()) ? QModelIndex(rows[std::size_t(position)])
                                                                      : QModelIndex();
}

// ---- The rows shown ----

std::vector<TopicView::Shown> TopicView::collectBelow(const QModelIndex& head) const
{
    // Walks the open nodes below the head in the order they are drawn, each node before its
    // children. The stack is kept here and not in recursive calls, so depth costs no call stack.
    std::vector<Shown> out;
    struct Level {
        QModelIndex parent;
        int next;
        int count;
    };
    std::vector<Level> stack{{head, 0, model()->rowCount(head)}};
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.next >= top.count) {
            stack.pop_back();
            continue;
        }
        // `next` moves on before a deeper level is pushed, because push_back may reallocate the
        // stack and leave `top` dangling.
        const QModelIndex child = model()->index(top.next++, 0, top.parent);
        // The stack's size is the row's level: children of the head are found with one entry on it
        // and get level 1, grandchildren level 2.
        out.push_back({child, static_cast<int>(stack.size())});
        if (isExpanded(child))
            if (const int rows = model()->rowCount(child); rows > 0)
                stack.push_back({child, 0, rows});
    }
    return out;
}

const std::vector<TopicView::Block>& TopicView::blocks() const
{
    if (!blocksStale_)
        return blocks_;
    blocksStale_ = false;
    blocks_.clear();
    if (!model())
        return blocks_;
    // Expanded nodes of every depth are in this set, but only top-level ones that pass the filter
    // head a block. Deeper ones are reached through collectBelow(), and only if all nodes above
    // them are open too.
    for (const QPersistentModelIndex& head : expanded_) {
        if (!head.isValid() || head.parent() != rootIndex() || topPosition(head.row()) < 0)
            continue;
        if (std::vector<Shown> rows = collectBelow(head); !rows.empty())
            blocks_.push_back({head, std::move(rows)});
    }
    // The set has no useful order, while shownRows() and located() add up block sizes from the top
    // and rely on rising head rows.
    std::sort(blocks_.begin(), blocks_.end(),
              [](const Block& a, const Block& b) { return a.head.row() < b.head.row(); });
    return blocks_;
}

int TopicView::shownCount() const
{
    if (!model())
        return 0;
    // With 100 top-level rows and two blocks of 3 and 5 rows, 108 rows show.
    std::size_t count = static_cast<std::size_t>(topCount());
    for (const Block& block : blocks())
        count += block.rows.size();
    return static_cast<int>(count);
}

std::vector<TopicView::Shown> TopicView::shownRows(int first, int count) const
{
    std::vector<Shown> out;
    if (!model() || first < 0 || count <= 0)
        return out;
    const std::vector<Block>& bs = blocks();
    const int tops = topCount();
    // Finds where `first` falls: on a top-level row, or `offset` rows into block `b`. Top-level rows are
    // counted by their position among the top-level rows shown.
    int extra = 0; // rows of the blocks before
    std::size_t b = 0;
    int offset = -1;
    // Say row 2 heads a block of 3 rows and row 5 the next block. Position 4 lies past the head at
    // 2 but not past 2 + 3, so offset is 4 - 2 - 1 = 1, the block's second row. Position 7 lies
    // past that block, so extra becomes 3; it comes before the next head at 5 + 3 = 8, and is
    // top-level row 7 - 3 = 4.
    for (; b < bs.size(); ++b) {
        const int headAt = topPosition(bs[b].head.row()) + extra;
        if (first <= headAt)
            break;
        const int size = static_cast<int>(bs[b].rows.size());
        if (first <= headAt + size) {
            offset = first - headAt - 1;
            break;
        }
        extra += size;
    }
    // Inside a block `top` has no meaning yet; it is set when the block's last row has been put
    // out.
    int top = offset < 0 ? first - extra : -1;
    while (static_cast<int>(out.size()) < count) {
        if (offset >= 0) {
            const Block& block = bs[b];
            out.push_back(block.rows[static_cast<std::size_t>(offset)]);
            if (++offset == static_cast<int>(block.rows.size())) {
                offset = -1;
                top = topPosition(block.head.row()) + 1;
                ++b;
            }
            continue;
        }
        // Past the last row the result is just shorter than asked for, or empty, and callers have
        // to allow for that.
        if (top >= tops)
            break;
        out.push_back({topAt(top), 0});
        // `top` stays on the head while its block is put out, and the end of the block moves it
        // on.
        if (b < bs.size() && topPosition(bs[b].head.row()) == top)
            offset = 0; // its block follows
        else
            ++top;
    }
    return out;
}

TopicView::Shown TopicView::located(const QModelIndex& index, int* position) const
{
    *position = -1;
    if (!index.isValid() || index.model() != model())
        return {};
    // A top-level row needs only the sizes of the blocks before it: row 5 after one block of 3
    // rows is at position 8. A deeper row is searched for through the blocks, so that costs more
    // the more rows are open. The position stays -1 for a row inside a collapsed node or kept out
    // by the filter.
    const std::vector<Block>& bs = blocks();
    int extra = 0;
    if (isTopLevel(index)) {
        const int top = topPosition(index.row());
        if (top < 0)
            return {};
        for (const Block& block : bs) {
            if (block.head.row() >= index.row())
                break;
            extra += static_cast<int>(block.rows.size());
        }
        *position = top + extra;
        return {index, 0};
    }
    for (const Block& block : bs) {
        for (std::size_t i = 0; i < block.rows.size(); ++i)
            if (block.rows[i].index == index) {
                *position = topPosition(block.head.row()) + extra + 1 + static_cast<int>(i);
                return block.rows[i];
            }
        extra += static_cast<int>(block.rows.size());
    }
    return {};
}

// ---- Geometry ----

int TopicView::rowHeight() const
{
    if (rowHeight_ > 0)
        return rowHeight_;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex first = model() ? model()->index(0, 0, rootIndex()) : QModelIndex();
    if (!first.isValid()) // not kept: the first row decides
        return std::max({fontMetrics().height(), iconSize().height(), 1});
    // The first row's height stands for all rows. It is at least 1 because positions are found by
    // dividing by it.
    rowHeight_ = std::max(itemDelegateForIndex(first)->sizeHint(option, first).height(), 1);
    return rowHeight_;
}

// Counts whole rows: 250 pixels at a height of 20 give 12, and the cut thirteenth is left out. The
// minimum of 1 keeps paging moving in a very low window.
int TopicView::visibleRows() const { return std::max(1, viewport()->height() / rowHeight()); }

QRect TopicView::rowRect(int position, int level) const
{
    // With an indentation of 20 and the root decorated, a level-1 row starts at 40. With the
    // scroll bar at 10 and rows 20 high, position 12 is drawn at y 40, and a position above 10
    // gets a negative y.
    const int x = (level + (rootDecorated_ ? 1 : 0)) * indentation_ - horizontalOffset();
    const int y = (position - verticalScrollBar()->value()) * rowHeight();
    return QRect(x, y, std::max(viewport()->width() - x, 0), rowHeight());
}

QRect TopicView::visualRect(const QModelIndex& index) const
{
    // A row scrolled out of sight still has a rectangle, outside the viewport; only a row that is
    // not among the shown ones gets an empty one.
    int position = -1;
    const Shown shown = located(index, &position);
    return position < 0 ? QRect() : rowRect(position, shown.level);
}

QModelIndex TopicView::indexAt(const QPoint& point) const
{
    // Negative heights are refused up front, since the division rounds toward zero and would take
    // -5 for the first row. Across, the whole width counts, indentation included; labelAt() is the
    // narrower test.
    if (!model() || point.y() < 0 || point.x() < 0 || point.x() >= viewport()->width())
        return {};
    const std::vector<Shown> rows = shownRows(verticalScrollBar()->value() + point.y() / rowHeight(), 1);
    return rows.empty() ? QModelIndex() : rows.front().index;
}

int TopicView::horizontalOffset() const { return horizontalScrollBar()->value(); }

int TopicView::verticalOffset() const { return verticalScrollBar()->value() * rowHeight(); }

void TopicView::updateGeometries()
{
    const int rows = visibleRows();
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(rows);
    // 108 rows with 12 visible scroll from 0 to 96. When rows vanish, setRange() also pulls a
    // value beyond the new end back into range.
    verticalScrollBar()->setRange(0, std::max(0, shownCount() - rows));
    horizontalScrollBar()->setRange(0, 0);
    QAbstractItemView::updateGeometries();
}

void TopicView::scrollContentsBy(int, int)
{
    // Rows are repainted, not moved: a page of rows costs little, and the editor follows its row.
    updateEditorGeometries();
    viewport()->update();
}

void TopicView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.model() != model())
        return;
    // As a tree view does, a row inside collapsed nodes shows with its parents opened.
    if (state() == NoState)
        for (QModelIndex parent = index.parent(); parent.isValid() && parent != rootIndex(); parent = parent.parent())
            if (!isExpanded(parent))
                expand(parent);
    // Looked up only now, because opening the parents changes positions. If the view was busy, say
    // with an edit, nothing was opened, and a row inside a collapsed node causes no scrolling.
    int position = -1;
    located(index, &position);
    if (position < 0)
        return;
    const int first = verticalScrollBar()->value();
    const int rows = visibleRows();
    int top = first;
    // With 10 visible rows from 20 on, EnsureVisible brings position 35 in as the last whole row
    // with top 26, brings position 12 in as the first, and leaves 25 alone. A negative top needs
    // no check, as the scroll bar clamps its value.
    switch (hint) {
    case PositionAtTop:
        top = position;
        break;
    case PositionAtBottom:
        top = position - rows + 1;
        break;
    case PositionAtCenter:
        top = position - rows / 2;
        break;
    case EnsureVisible:
        if (position < first)
            top = position;
        else if (position >= first + rows)
            top = position - rows + 1;
        break;
    }
    verticalScrollBar()->setValue(top);
}

QModelIndex TopicView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int total = shownCount();
    if (total == 0)
        return {};
    // Clamping keeps Up on the first row and Down on the last where they are. It needs at least
    // one row, which the test before it ensures, and so front() has something to return.
    const auto at = [&](int position) { return shownRows(std::clamp(position, 0, total - 1), 1).front().index; };
    QModelIndex current = currentIndex();
    int position = -1;
    // A current row hidden in a collapsed node moves from the nearest parent shown.
    while (current.isValid() && (located(current, &position), position < 0))
        current = current.parent();
    // Neither the current node nor any node above it is shown, or there is no current node: start
    // from the first row.
    if (position < 0)
        return at(0);
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
        return at(position - 1);
    case MoveDown:
    case MoveNext:
        return at(position + 1);
    case MovePageUp:
        return at(position - visibleRows());
    case MovePageDown:
        return at(position + visibleRows());
    case MoveHome:
        return at(0);
    case MoveEnd:
        return at(total - 1);
    case MoveLeft:
        // The row count matters because a node without children can be marked expanded; Left then
        // goes straight to its parent instead of closing nothing.
        if (isExpanded(current) && model()->rowCount(current) > 0) {
            collapse(current);
            return current;
        }
        return isTopLevel(current) ? current : current.parent();
    case MoveRight:
        if (model()->rowCount(current) == 0)
            return current;
        // The first Right opens the node and stays on it; the next one steps to its first child.
        if (!isExpanded(current)) {
            expand(current);
            return current;
        }
        return model()->index(0, 0, current);
    }
    return current;
}

void TopicView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    if (!model())
        return;
    const QRect r = rect.normalized();
    const int h = rowHeight();
    // With the scroll bar at 10 and rows 20 high, a rectangle from y 45 to 85 covers positions 12
    // to 14. Its left and right edges play no part.
    const int first = verticalScrollBar()->value() + std::max(r.top(), 0) / h;
    const int last = verticalScrollBar()->value() + std::max(r.bottom(), 0) / h;
    QItemSelection selection;
    // Each row becomes a range of its own, since neighbouring rows may have different parents and
    // a range can have only one.
    for (const Shown& shown : shownRows(first, last - first + 1))
        selection.select(shown.index, shown.index);
    // Called with an empty selection too, so that a clearing command still clears when the
    // rectangle meets no row.
    selectionModel()->select(selection, command);
}

QRegion TopicView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const QRect shown = viewport()->rect();
    for (const QItemSelectionRange& range : selection) {
        // A range longer than a page gets the whole viewport: that repaints a little more at most,
        // where finding each row's place could take long for a big range.
        if (range.height() > visibleRows())
            return shown;
        for (int row = range.top(); row <= range.bottom(); ++row)
            region += visualRect(model()->index(row, 0, range.parent())).intersected(shown);
    }
    return region;
}

// ---- Drawing and input ----

void TopicView::paintEvent(QPaintEvent* event)
{
    if (!model())
        return;
    QPainter painter(viewport());
    const QRect area = event->rect();
    const int h = rowHeight();
    int position = verticalScrollBar()->value() + std::max(area.top(), 0) / h;
    // The 2 makes up for rounding and for a row cut at the top. With rows 20 high, an area from 30
    // to 69 gives 39 / 20 + 2 = 3, the rows that start at 20, 40 and 60.
    const int count = (area.bottom() - std::max(area.top(), 0)) / h + 2;
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() || viewport()->hasFocus();
    for (const Shown& shown : shownRows(position, count)) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        option.rect = rowRect(position++, shown.level);
        if (!(model()->flags(shown.index) & Qt::ItemIsEnabled))
            option.state &= ~QStyle::State_Enabled;
        if (selectionModel()->isSelected(shown.index))
            option.state |= QStyle::State_Selected;
        if (focused && shown.index == current)
            option.state |= QStyle::State_HasFocus;
        // One column is drawn, so each item is both the first and the last of its row.
        option.viewItemPosition = QStyleOptionViewItem::OnlyOne;
        paintRow(painter, option, shown.index);
    }
}

void TopicView::paintRow(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Deep rows in a narrow panel can have no width left, and a picture without size cannot be
    // painted on.
    if (option.rect.isEmpty())
        return;
    // A row is drawn once into a picture kept under everything it shows, on the view's own background; a
    // repaint of rows that did not change (scrolling, a selection moving) copies them instead of laying their
    // text out again.
    const QColor background = viewport()->palette().color(viewport()->backgroundRole());
    const qreal ratio = viewport()->devicePixelRatioF();
    // The key describes the look and not the node or its place, so rows that look alike share a
    // picture and a scrolled row finds its own again. If the delegate begins to draw from another
    // role, that has to join the key, or old pictures would be shown.
    const QString key = QStringLiteral("kavrin-row|%1|%2|%3|%4x%5@%6|%7|%8|%9")
                            .arg(index.data(Qt::DisplayRole).toString())
                            .arg(index.data(Qt::DecorationRole).value<QIcon>().cacheKey())
                            .arg(static_cast<int>(option.state))
                            .arg(option.rect.width())
                            .arg(option.rect.height())
                            .arg(ratio)
                            .arg(option.palette.cacheKey())
                            .arg(option.font.key())
                            .arg(background.rgba());
    QPixmap row;
    if (!QPixmapCache::find(key, &row)) {
        // On a screen with ratio 2, a row of 200 by 20 gets 400 by 40 pixels. Setting the ratio on
        // the picture lets the delegate go on drawing in units of 200 by 20.
        row = QPixmap(option.rect.size() * ratio);
        row.setDevicePixelRatio(ratio);
        row.fill(background);
        QPainter rowPainter(&row);
        QStyleOptionViewItem atOrigin = option;
        // The picture holds this row alone, so the row's place in the viewport has to be taken
        // out.
        atOrigin.rect.moveTo(0, 0);
        itemDelegateForIndex(index)->paint(&rowPainter, atOrigin, index);
        // Painting must be over before the picture is shared with the cache.
        rowPainter.end();
        QPixmapCache::insert(key, row);
    }
    painter.drawPixmap(option.rect.topLeft(), row);
}

void TopicView::keyPressEvent(QKeyEvent* event)
{
    const QModelIndex current = currentIndex();
    // Handled before the base class, which would take these characters for a search by typing.
    // During an edit they are left to it.
    if (current.isValid() && state() != EditingState) {
        switch (event->key()) {
        case Qt::Key_Asterisk:
            expandRecursively(current);
            event->accept();
            return;
        case Qt::Key_Plus:
            expand(current);
            event->accept();
            return;
        case Qt::Key_Minus:
            collapse(current);
            event->accept();
            return;
        default:
            break;
        }
    }
    QAbstractItemView::keyPressEvent(event);
}

void TopicView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class goes first, as it may begin an edit or run slots that change the tree; the
    // state and the index are therefore read after it.
    QAbstractItemView::mouseDoubleClickEvent(event);
    // A double click opens or closes a node, as the platform's tree does.
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid() || state() == EditingState ||
        model()->rowCount(index) == 0)
        return;
    if (isExpanded(index))
        collapse(index);
    else
        expand(index);
}

void TopicView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        // Font and style both enter the delegate's size hint, so the stored height no longer
        // holds.
        rowHeight_ = 0;
        updateGeometries();
    }
    QAbstractItemView::changeEvent(event);
}

bool TopicView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A click on a selected row starts an edit only on the label itself. Beside it labelAt() gives
    // an invalid index, which differs from the row's, so clicks on the indentation or the empty
    // space at the right do nothing here.
    if (trigger == SelectedClicked && event && event->type() == QEvent::MouseButtonRelease &&
        labelAt(static_cast<QMouseEvent*>(event)->position().toPoint()) != index)
        return false;
    return QAbstractItemView::edit(index, trigger, event);
}

QRect TopicView::labelRect(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    // Without these flags the style reserves no room for the icon and the text, and the rectangle
    // would come out wrong.
    option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.text = index.data().toString();
    option.icon = index.data(Qt::DecorationRole).value<QIcon>();
    option.decorationSize = iconSize();
    option.font = font();
    // The style gives the text all the room up to the row's end, so the label's own width is
    // measured as well: 80 pixels of text with a margin of 3 make 86, or less if the row ends
    // earlier.
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int width = fontMetrics().horizontalAdvance(option.text) + 2 * margin;
    return QRect(text.left(), text.top(), std::min(width, text.width()), text.height());
}

QModelIndex TopicView::labelAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    // An invalid index has an empty rectangle, which contains no point, so a click below the last
    // row needs no test of its own.
    return labelRect(index).contains(point) ? index : QModelIndex();
}

void TopicView::mousePressEvent(QMouseEvent* event)
{
    // Sent before the base class acts, so the receiver still sees the selection as it was.
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
    // The right button inserts links; it does not change the selected node.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QAbstractItemView::mousePressEvent(event);
}

void TopicView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class never saw the right button's press, so it is not given the release either.
    if (event->button() != Qt::RightButton)
        QAbstractItemView::mouseReleaseEvent(event);
    // Unlike mouseDown, this comes after the base class is done, so the receiver sees the outcome
    // of the click.
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        emit leftClick();
}

void TopicView::startDrag(Qt::DropActions)
{
    // The drop moves the node itself; nothing is removed here after the drag ends.
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    // The format is sent without bytes. What dragOver() and dragDrop() pass on is the drag's
    // source object.
    data->setData(dragFormat, {});
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

// A drag-enter event is a move event by inheritance, so entering asks the same question as each
// later move.
void TopicView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TopicView::dragMoveEvent(QDragMoveEvent* event)
{
    bool accept = false;
    // The receiver answers through the pointer; with no receiver the drag is refused. The
    // connection must be direct, for a queued one would write after the variable is gone.
    emit dragOver(event->source(), &accept);
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TopicView::dropEvent(QDropEvent* event)
{
    // A drop arrives only where the last move was accepted, so dragOver() is not asked again. The
    // base class is not called, which leaves the change itself to the receiver of dragDrop().
    event->acceptProposedAction();
    emit dragDrop(event->source(), event->position().toPoint());
}

// ---- Accessibility ----

namespace {
// One shown row, as assistive tools see it: a tree item with its label, place and state.
class RowAccessible : public QAccessibleInterface {
public:
    // Assistive tools may hold on to a row after its node or the whole view is gone. The guarded
    // pointer and the persistent index notice both, and isValid() has to be asked before either is
    // used.
    RowAccessible(TopicView* view, const QModelIndex& index) : view_(view), index_(index) {}
    const QPersistentModelIndex& index() const { return index_; }

    bool isValid() const override { return view_ && index_.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    // Rows hang flat under the view at whatever level they are, so a row reports no children of
    // its own.
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? index_.data(Qt::DisplayRole).toString() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect shown = view_->visualRect(index_);
        // A row inside a collapsed node has no rectangle, and an empty one must not be mapped to a
        // place on the screen.
        return shown.isValid() ? QRect(view_->viewport()->mapToGlobal(shown.topLeft()), shown.size()) : QRect();
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.selectable = s.focusable = true;
        s.selected = view_->selectionModel()->isSelected(index_);
        s.focused = view_->hasFocus() && view_->currentIndex() == index_;
        s.invisible = !view_->viewport()->rect().intersects(view_->visualRect(index_));
        if (view_->model()->hasChildren(index_)) {
            s.expandable = true;
            s.expanded = view_->isExpanded(index_);
            s.collapsed = !s.expanded;
        }
        return s;
    }

private:
    QPointer<TopicView> view_;
    QPersistentModelIndex index_;
};

// The view as a tree whose children are its shown rows, in the order drawn.
class ViewAccessible : public QAccessibleWidget {
public:
    explicit ViewAccessible(TopicView* view) : QAccessibleWidget(view, QAccessible::Tree) {}
    ~ViewAccessible() override
    {
        // The rows were registered by hand and have no QObject whose end would remove them, so
        // they are deleted along with the view's interface.
        for (const QAccessible::Id id : std::as_const(rows_))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return view()->shownRowCount(); }
    QAccessibleInterface* child(int position) const override
    {
        const QModelIndex index = view()->shownIndex(position);
        if (!index.isValid())
            return nullptr;
        // One node keeps one interface and so one id between calls. An id can also pass to a new
        // node, which is why the index is compared before the stored row is returned.
        if (const auto it = rows_.constFind(index.internalId()); it != rows_.constEnd()) {
            auto* row = static_cast<RowAccessible*>(QAccessible::accessibleInterface(*it));
            if (row && row->index() == index)
                return row;
            QAccessible::deleteAccessibleInterface(*it); // the node it stood for is gone
        }
        auto* row = new RowAccessible(view(), index);
        rows_.insert(index.internalId(), QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // Any interface may be passed in, so its type is checked here; in child() the cast can be
        // static, since rows_ holds nothing but rows.
        const auto* row = dynamic_cast<const RowAccessible*>(child);
        return row && row->isValid() ? view()->shownPosition(row->index()) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? child(view()->shownPosition(index)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        const int position = view()->shownPosition(view()->currentIndex());
        return position < 0 ? nullptr : child(position);
    }

private:
    TopicView* view() const { return static_cast<TopicView*>(widget()); }
    mutable QHash<quintptr, QAccessible::Id> rows_;
};

QAccessibleInterface* viewAccessible(const QString&, QObject* object)
{
    auto* view = qobject_cast<TopicView*>(object);
    // The factory is asked about other objects as well; null leaves those to Qt's remaining
    // factories.
    return view ? new ViewAccessible(view) : nullptr;
}
} // namespace

int TopicView::shownRowCount() const { return shownCount(); }

QModelIndex TopicView::shownIndex(int position) const
{
    // A position out of range, negative ones included, gives no rows and so an invalid index.
    const std::vector<Shown> rows = shownRows(position, 1);
    return rows.empty() ? QModelIndex() : rows.front().index;
}

int TopicView::shownPosition(const QModelIndex& index) const
{
    int position = -1;
    located(index, &position);
    return position;
}

void TopicView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // The base class may scroll to the new current row and open its parents, so the position is
    // taken afterwards.
    QAbstractItemView::currentChanged(current, previous);
    if (QAccessible::isActive() && hasFocus())
        if (const int position = shownPosition(current); position >= 0) {
            // The event names the view and the row's position as its child, matching the order in
            // which ViewAccessible numbers its rows; without the child, the focus would be
            // announced for the view as a whole.
            QAccessibleEvent event(this, QAccessible::Focus);
            event.setChild(position);
            QAccessible::updateAccessibility(&event);
        }
}

} // namespace kavrin
