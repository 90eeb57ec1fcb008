#pragma once
// The tree view `Topics`: reports presses and releases with their button, modifiers and position, clicks,
// and drags and drops, and tells whether a point lies on a node's label.
//
// Its own view rather than a tree view: a tree view lays out every top-level row again after each top-level
// insert or remove, so an edit at a million topics cost what a million rows cost. Here the rows shown are the
// top-level rows of the model plus, for each expanded top-level node, the rows shown below it, kept as one
// short list per expanded node. Finding a row's place costs a step per expanded top-level node and nothing per
// top-level row; rows are all of one height. Assistive tools see the shown rows as the items of a tree.
#include <QAbstractItemView>
#include <QMultiHash>
#include <QPersistentModelIndex>
#include <QStyleOptionViewItem>
#include <vector>

namespace kavrin {

class TopicView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit TopicView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;

    // The node whose label (its text, not its picture, indent or the space after it) holds the point, given
    // in viewport coordinates; an invalid index when there is none.
    QModelIndex labelAt(const QPoint& point) const;
    QRect labelRect(const QModelIndex& index) const;
    using QAbstractItemView::edit;

    // Top-level rows are indented by one step too when the root is decorated, as a tree view does.
    void setRootIsDecorated(bool decorated);
    void setIndentation(int pixels);
    int indentation() const { return indentation_; }

    // A node stays expanded while its parent is collapsed, and shows so again when the parent opens.
    bool isExpanded(const QModelIndex& index) const;
    void expand(const QModelIndex& index);
    void collapse(const QModelIndex& index);
    void expandRecursively(const QModelIndex& index);

    // Only these top-level rows show, with what is expanded below them; a top-level row added meanwhile shows
    // too. What it costs follows the rows shown, not the rows of the model. A reset of the model ends it.
    void setTopFilter(const std::vector<QModelIndex>& tops);
    void clearTopFilter();
    bool topFiltered() const { return filtered_; }

    // The rows as drawn, from the top: how many, the one at a position, and the position of one (-1 when it
    // is not shown).
    int shownRowCount() const;
    QModelIndex shownIndex(int position) const;
    int shownPosition(const QModelIndex& index) const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;
    void reset() override;

signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint point);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint point);
    void leftClick();
    // Asks whether a drag from `source` may drop here.
    void dragOver(QObject* source, bool* accept);
    void dragDrop(QObject* source, QPoint point);

protected:
    // Renaming in place starts with a click on a selected node's label only, as the drops aim at labels.
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex&) const override { return false; }
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Shown {
        QModelIndex index;
        int level = 0; // 0 for a top-level row
    };
    // The rows shown below one expanded top-level node, in the order they are drawn. Any change below the top
    // level builds these again; top-level changes leave them, as only the head's row moves.
    struct Block {
        QPersistentModelIndex head;
        std::vector<Shown> rows;
    };

    const std::vector<Block>& blocks() const;
    void blocksChanged(); // expansion or a change below the top level
    void rowsGone(const QModelIndex& parent);
    std::vector<Shown> collectBelow(const QModelIndex& head) const;
    bool isTopLevel(const QModelIndex& index) const { return index.parent() == rootIndex(); }
    int shownCount() const;
    // The top-level rows shown: how many, the position among them of a model row (-1 when it is filtered
    // out), and the one at a position.
    int topCount() const;
    int topPosition(int row) const;
    QModelIndex topAt(int position) const;
    const std::vector<QPersistentModelIndex>& filterRows() const;
    // The shown rows from position `first` on, at most `count` of them.
    std::vector<Shown> shownRows(int first, int count) const;
    // The position and level of a shown index; position -1 when it is not shown.
    Shown located(const QModelIndex& index, int* position) const;
    int rowHeight() const;
    int visibleRows() const;
    QRect rowRect(int position, int level) const;
    void paintRow(QPainter& painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;

    // Keyed by the index's internal id: a persistent index's hash follows its row, which moves.
    QMultiHash<quintptr, QPersistentModelIndex> expanded_;
    std::vector<QMetaObject::Connection> connections_;
    mutable std::vector<Block> blocks_;
    mutable bool blocksStale_ = true;
    mutable int rowHeight_ = 0;
    bool filtered_ = false;
    mutable std::vector<QPersistentModelIndex> filter_; // in row order unless filterStale_
    mutable bool filterStale_ = false;
    int indentation_ = 20;
    bool rootDecorated_ = true;
};

} // namespace kavrin
