#include "topics/topic_view.h"

#include <QDrag>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QToolTip>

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
        const QRect shown = option.rect.intersected(view->viewport()->rect());
        if (sizeHint(option, index).width() > shown.width())
            QToolTip::showText(event->globalPos(), index.data().toString(), view->viewport(), shown);
        else
            QToolTip::hideText();
        return true;
    }
};
} // namespace

TopicView::TopicView(QWidget* parent) : QTreeView(parent) { setItemDelegate(new LabelDelegate(this)); }

bool TopicView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    if (trigger == SelectedClicked && event && event->type() == QEvent::MouseButtonRelease &&
        labelAt(static_cast<QMouseEvent*>(event)->position().toPoint()) != index)
        return false;
    return QTreeView::edit(index, trigger, event);
}

QRect TopicView::labelRect(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    option.features |= QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration;
    option.text = index.data().toString();
    option.icon = index.data(Qt::DecorationRole).value<QIcon>();
    option.decorationSize = iconSize();
    option.font = font();
    const QRect text = style()->subElementRect(QStyle::SE_ItemViewItemText, &option, this);
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int width = fontMetrics().horizontalAdvance(option.text) + 2 * margin;
    return QRect(text.left(), text.top(), std::min(width, text.width()), text.height());
}

QModelIndex TopicView::labelAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    return labelRect(index).contains(point) ? index : QModelIndex();
}

void TopicView::mousePressEvent(QMouseEvent* event)
{
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
    // The right button inserts links; it does not change the selected node.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QTreeView::mousePressEvent(event);
}

void TopicView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        QTreeView::mouseReleaseEvent(event);
    emit mouseUp(event->button(), event->modifiers(), event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        emit leftClick();
}

void TopicView::startDrag(Qt::DropActions)
{
    // The drop moves the node itself; nothing is removed here after the drag ends.
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setData(dragFormat, {});
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction, Qt::MoveAction);
}

void TopicView::dragEnterEvent(QDragEnterEvent* event) { dragMoveEvent(event); }

void TopicView::dragMoveEvent(QDragMoveEvent* event)
{
    bool accept = false;
    emit dragOver(event->source(), &accept);
    if (accept)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TopicView::dropEvent(QDropEvent* event)
{
    event->acceptProposedAction();
    emit dragDrop(event->source(), event->position().toPoint());
}

} // namespace kavrin
