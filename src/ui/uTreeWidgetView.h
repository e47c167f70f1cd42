#pragma once
// The workspace tree of the IDE: IItemTreeView over a QTreeWidget.
#include "project/uItemTreeView.h"

#include <QIcon>
#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

class TTreeWidgetView : public IItemTreeView {
public:
    explicit TTreeWidgetView(QTreeWidget* widget);
    ~TTreeWidgetView() override;

    TTreeNode* addChild(TTreeNode* parent, const QString& text, THMIItem* data, int imageIndex) override;
    void setText(TTreeNode* node, const QString& text) override;
    QString text(TTreeNode* node) const override;
    THMIItem* data(TTreeNode* node) const override;
    void deleteNode(TTreeNode* node) override;
    void deleteChildren(TTreeNode* node) override;
    void expand(TTreeNode* node, bool recursive) override;
    void sortChildren(TTreeNode* node, bool recursive) override;
    void clear() override;
    void repaint() override;

    // The model node of a widget item (null for items this view did not make).
    TTreeNode* nodeOf(QTreeWidgetItem* item) const;
    void setIcons(const QList<QIcon>& icons) { FIcons = icons; }

private:
    QTreeWidget* FWidget;
    QList<QIcon> FIcons;
};
