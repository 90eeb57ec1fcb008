#include "platform/box_picks.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace kavrin {

namespace {

// The box tells of a chosen entry (activated) while it handles the event that chose it; the event is seen
// here first, so what kind of event it was and which entry was shown before are known by then.
class PickWatch : public QObject {
public:
    PickWatch(QComboBox& box, std::function<void()> command)
        : QObject(&box), box_(box), command_(std::move(command))
    {
        box.installEventFilter(this);
        box.view()->installEventFilter(this);
        box.view()->viewport()->installEventFilter(this);
        connect(&box, &QComboBox::activated, this, [this](int index) {
            const bool picked = picking_ && index != shownBefore_;
            picking_ = false;
            shownBefore_ = index;
            if (picked)
                command_();
        });
    }

private:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool inList = watched != &box_;
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // In the open list every key that chooses chooses the highlighted entry; on the box itself only
            // the arrow keys step through the entries, and everything else is typing.
            watch(inList || key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                  key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End);
            break;
        }
        case QEvent::MouseButtonRelease:
            if (inList)
                watch(true);
            break;
        case QEvent::Wheel:
            watch(!inList);
            break;
        case QEvent::FocusOut:
            if (!inList)
                watch(false);
            break;
        default:
            break;
        }
        return false;
    }

    void watch(bool picking)
    {
        picking_ = picking;
        shownBefore_ = box_.currentIndex();
    }

    QComboBox& box_;
    std::function<void()> command_;
    bool picking_ = false;
    int shownBefore_ = -1;
};

} // namespace

void onPick(QComboBox& box, std::function<void()> command) { new PickWatch(box, std::move(command)); }

void fitEntries(QComboBox& box, int width)
{
    const QFontMetrics metrics = box.fontMetrics();
    int longest = 0;
    for (int i = 0; i < box.count(); ++i) {
        int entry = metrics.horizontalAdvance(box.itemText(i));
        if (!box.itemIcon(i).isNull())
            entry += box.iconSize().width() + 4; // the picture and its gap before the text
        longest = std::max(longest, entry);
    }
    // The line edit's own margins and its caret after the last character.
    constexpr int textMargins = 6;
    // The frame and the arrow button around a text field of that width, as the style lays them out.
    QStyleOptionComboBox option;
    option.initFrom(&box);
    option.editable = box.isEditable();
    option.rect = QRect(0, 0, 1000, box.height());
    const QRect field = box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &box);
    const int around = option.rect.width() - field.width();
    box.setFixedWidth(std::max(width, longest + textMargins + around));

    QAbstractItemView* list = box.view();
    const int scrollBar = list->verticalScrollBar() ? list->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    list->setMinimumWidth(list->sizeHintForColumn(0) + 2 * list->frameWidth() + scrollBar);
}

} // namespace kavrin
