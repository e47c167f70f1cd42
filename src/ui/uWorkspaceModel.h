#pragma once
// The workspace tree as an item model: the project fills it through
// IItemTreeView; views show it with icons, rename items in place and drag
// nodes onto each other. Renames and drops run the workspace commands, so
// the same rules hold as for the popup menu.
#include "project/uHMIItem.h"
#include "project/uItemTreeView.h"
#include "project/uWorkspaceCommands.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QList>
#include <functional>
#include <memory>
#include <vector>

class TDataModule;

class TWorkspaceModel : public QAbstractItemModel, public IItemTreeView {
public:
    // The mime type of a dragged node.
    static const QString NodeMimeType;
    // The icon number of a node (Qt::UserRole).
    static constexpr int ImageIndexRole = Qt::UserRole;

    explicit TWorkspaceModel(TDataModule& dm, QObject* parent = nullptr);
    ~TWorkspaceModel() override;

    // ---- IItemTreeView -------------------------------------------------------
    TTreeNode* addChild(TTreeNode* parent, const QString& text, THMIItem* data, int imageIndex) override;
    void setText(TTreeNode* node, const QString& text) override;
    QString text(TTreeNode* node) const override;
    THMIItem* data(TTreeNode* node) const override;
    void deleteNode(TTreeNode* node) override;
    void deleteChildren(TTreeNode* node) override;
    void expand(TTreeNode* node, bool recursive) override;
    void sortChildren(TTreeNode* node, bool recursive) override;
    void clear() override;

    // ---- QAbstractItemModel ----------------------------------------------------
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }

    // ---- lookups -----------------------------------------------------------------
    THMIItem* item(const QModelIndex& index) const;
    TTreeNode* node(const QModelIndex& index) const;
    QModelIndex indexOf(const TTreeNode* node) const;
    QModelIndex indexOf(const THMIItem* item) const { return item ? indexOf(item->FTreeNode) : QModelIndex(); }
    // Whether the project asked for the node to be shown expanded.
    bool isExpanded(const QModelIndex& index) const;
    // Icons by icon number (missing numbers show none).
    void setIcons(const QList<QIcon>& icons) { FIcons = icons; }
    TWorkspaceCommands& commands() { return FCommands; }

    // Called when the project expands a node (recursive: with everything below it).
    std::function<void(const QModelIndex& index, bool recursive)> onExpand;

private:
    TMemoryTreeNode* nodeAt(const QModelIndex& index) const;
    TMemoryTreeNode* draggedNode(const QMimeData* data) const;
    THMIItem* dropTarget(int row, const QModelIndex& parent) const;

    TWorkspaceCommands FCommands;
    std::unique_ptr<TMemoryTreeNode> FRoot;
    QList<QIcon> FIcons;
};
