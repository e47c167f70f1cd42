/*
 * Implements IItemTreeView on a QTreeWidget. Every node this view creates is a TWidgetNode, which
 * is both the widget item and the model's TTreeNode, so the two convert by plain casts. The
 * QTreeWidget owns the items, so clearing the widget or deleting a parent ends the nodes below it.
 * nodeOf maps a widget item back to its node and returns null for items of any other kind.
 */
#include "ui/uTreeWidgetView.h"

#include "project/uNameCompare.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

namespace {
// A widget item that is also the model's node.
class TWidgetNode : public QTreeWidgetItem, public TTreeNode {
public:
    // The node points to the item but does not own it.
    THMIItem* data = nullptr;
    int imageIndex = 0;
};

// The static_cast is only correct for nodes made by addChild; nodeOf is the checked way in.
TWidgetNode* wnode(TTreeNode* n) { return static_cast<TWidgetNode*>(n); }

void expandItem(QTreeWidgetItem* item, bool recursive)
{
    item->setExpanded(true);
    if (recursive)
        for (int i = 0; i < item->childCount(); ++i)
            expandItem(item->child(i), true);
}

// The children are detached, sorted with CompareNames and added back in the new order. The stable
// sort keeps names that compare equal in their previous order.
void sortItem(QTreeWidgetItem* item, bool recursive)
{
    QList<QTreeWidgetItem*> kids = item->takeChildren();
    std::stable_sort(kids.begin(), kids.end(), [](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return CompareNames(a->text(0), b->text(0)) < 0;
    });
    item->addChildren(kids);
    if (recursive)
        for (QTreeWidgetItem* k : kids)
            sortItem(k, true);
}
}

TTreeWidgetView::TTreeWidgetView(QTreeWidget* widget) : FWidget(widget) {}
TTreeWidgetView::~TTreeWidgetView() = default;

TTreeNode* TTreeWidgetView::addChild(TTreeNode* parent, const QString& text, THMIItem* data, int imageIndex)
{
    auto* node = new TWidgetNode;
    node->setText(0, text);
    node->data = data;
    node->imageIndex = imageIndex;
    // An index outside FIcons, such as -1 or any index before setIcons, leaves the node without an
    // icon. Calling setIcons later does not change nodes that already exist.
    if (imageIndex >= 0 && imageIndex < FIcons.size())
        node->setIcon(0, FIcons[imageIndex]);
    if (parent)
        wnode(parent)->addChild(node);
    else
        FWidget->addTopLevelItem(node);
    return node;
}

void TTreeWidgetView::setText(TTreeNode* node, const QString& text)
{
    if (node)
        wnode(node)->setText(0, text);
}

QString TTreeWidgetView::text(TTreeNode* node) const { return node ? wnode(node)->text(0) : QString(); }
THMIItem* TTreeWidgetView::data(TTreeNode* node) const { return node ? wnode(node)->data : nullptr; }

// Deleting a QTreeWidgetItem detaches it from its parent and deletes its children with it.
void TTreeWidgetView::deleteNode(TTreeNode* node) { delete wnode(node); }

void TTreeWidgetView::deleteChildren(TTreeNode* node)
{
    if (node)
        qDeleteAll(wnode(node)->takeChildren());
}

void TTreeWidgetView::expand(TTreeNode* node, bool recursive)
{
    if (node)
        expandItem(wnode(node), recursive);
}

void TTreeWidgetView::sortChildren(TTreeNode* node, bool recursive)
{
    // A null node sorts the top-level items through the widget's invisible root.
    sortItem(node ? static_cast<QTreeWidgetItem*>(wnode(node)) : FWidget->invisibleRootItem(), recursive);
}

// This deletes every item, so no TTreeNode handed out before stays valid.
void TTreeWidgetView::clear() { FWidget->clear(); }
// Only schedules a repaint of the viewport; nothing is painted at once.
void TTreeWidgetView::repaint() { FWidget->viewport()->update(); }

TTreeNode* TTreeWidgetView::nodeOf(QTreeWidgetItem* item) const { return dynamic_cast<TWidgetNode*>(item); }
