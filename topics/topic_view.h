#pragma once
// The tree view `Topics`: reports presses and releases with their button, modifiers and position, clicks,
// and drags and drops, and tells whether a point lies on a node's label.
#include <QTreeView>

namespace kavrin {

class TopicView : public QTreeView {
    Q_OBJECT
public:
    explicit TopicView(QWidget* parent = nullptr);

    // The node whose label (its text, not its picture, indent or the space after it) holds the point, given
    // in viewport coordinates; an invalid index when there is none.
    QModelIndex labelAt(const QPoint& point) const;
    QRect labelRect(const QModelIndex& index) const;
    using QTreeView::edit;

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
    // No expand buttons and no lines, at any level.
    void drawBranches(QPainter*, const QRect&, const QModelIndex&) const override {}
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

} // namespace kavrin
