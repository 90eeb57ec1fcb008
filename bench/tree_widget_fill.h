#pragma once
// The anchor of Open: the nodes of a tree filled into a QTreeWidget, one widget item each, as a straight port
// of a widget-based tree view would hold them.
#include "topics/topic_tree.h"

#include <QTreeWidget>

namespace kavrin::bench {

inline void fillTreeWidget(QTreeWidget& widget, const TopicTree& tree)
{
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(tree.topCount()));
    for (const auto& top : tree.root().children) {
        auto* item = new QTreeWidgetItem(QStringList(QString::fromLatin1(top->text)));
        for (const auto& field : top->children)
            item->addChild(new QTreeWidgetItem(QStringList(QString::fromLatin1(field->text))));
        items.append(item);
    }
    widget.addTopLevelItems(items);
}

} // namespace kavrin::bench
