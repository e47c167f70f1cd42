/*
 * Keeps the workspace tree as owned TMemoryTreeNode objects under a hidden root and presents it to
 * Qt views as a one-column item model. The project builds and edits the tree through the
 * IItemTreeView methods. Each of those methods wraps its change in the matching begin/end
 * notifications so attached views stay in step. Model indexes carry raw node pointers, and an
 * invalid index stands for the root. In-place renames and drops do not touch the tree here:
 * setData and dropMimeData hand them to TWorkspaceCommands and return its result.
 */
#include "ui/uWorkspaceModel.h"

#include "project/uDevice.h"
#include "project/uNameCompare.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QIODevice>
#include <QMimeData>
#include <algorithm>
#include <functional>

const QString TWorkspaceModel::NodeMimeType = QStringLiteral("application/x-velmaris-workspace-node");

namespace {

using TNode = TMemoryTreeNode;

// Linear search for the owning pointer among the parent's children. n must have a parent and be in
// its list; a node that is not found yields the list size.
int RowOf(const TNode* n)
{
    const auto& siblings = n->parent->children;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [n](const auto& p) { return p.get() == n; });
    return int(it - siblings.begin());
}

// Items renamed in place run the same command as their popup menu's "Rename".
bool HasRenameCommand(const THMIItem* item)
{
    // .hwd files report no rename command, so they are neither editable in place nor renamed
    // through setData; every other file item, program, folder or device is.
    if (const auto* file = dynamic_cast<const TFileItem*>(item))
        return !HasExtension(file->FileName(), ".hwd");
    return dynamic_cast<const TProgramItem*>(item) || dynamic_cast<const TFolderCollection*>(item)
           || dynamic_cast<const THMIDeviceItem*>(item);
}

} // namespace

// The root lives as long as the model and is never shown; top-level items are its children.
TWorkspaceModel::TWorkspaceModel(TDataModule& dm, QObject* parent)
    : QAbstractItemModel(parent), FCommands(dm), FRoot(std::make_unique<TNode>())
{
}

TWorkspaceModel::~TWorkspaceModel() = default;

TMemoryTreeNode* TWorkspaceModel::nodeAt(const QModelIndex& index) const
{
    // An invalid index means the root, so index(), rowCount() and dropTarget() treat a missing
    // parent as the top level.
    return index.isValid() ? static_cast<TNode*>(index.internalPointer()) : FRoot.get();
}

// ---- IItemTreeView -------------------------------------------------------------

TTreeNode* TWorkspaceModel::addChild(TTreeNode* parent, const QString& text, THMIItem* data, int imageIndex)
{
    // A null parent adds a top-level node. Nodes are always appended: for a parent with 3 children
    // the announced row is 3. The returned pointer stays owned by the parent's list until the node
    // or an ancestor is deleted or the tree is cleared.
    TNode* p = parent ? static_cast<TNode*>(parent) : FRoot.get();
    auto node = std::make_unique<TNode>();
    node->text = text;
    node->data = data;
    node->imageIndex = imageIndex;
    node->parent = p;
    const int row = int(p->children.size());
    beginInsertRows(indexOf(p), row, row);
    p->children.push_back(std::move(node));
    endInsertRows();
    return p->children.back().get();
}

void TWorkspaceModel::setText(TTreeNode* node, const QString& text)
{
    if (!node)
        return;
    static_cast<TNode*>(node)->text = text;
    const QModelIndex i = indexOf(node);
    // Both roles change because the same text serves display and editing.
    emit dataChanged(i, i, {Qt::DisplayRole, Qt::EditRole});
}

QString TWorkspaceModel::text(TTreeNode* node) const { return node ? static_cast<TNode*>(node)->text : QString(); }

THMIItem* TWorkspaceModel::data(TTreeNode* node) const { return node ? static_cast<TNode*>(node)->data : nullptr; }

void TWorkspaceModel::deleteNode(TTreeNode* node)
{
    if (!node)
        return;
    TNode* n = static_cast<TNode*>(node);
    // The erase destroys the node and its whole subtree. n must be a node added by addChild, not
    // the root, and no pointer into the subtree may be used afterwards.
    const int row = RowOf(n);
    beginRemoveRows(indexOf(n->parent), row, row);
    n->parent->children.erase(n->parent->children.begin() + row);
    endRemoveRows();
}

void TWorkspaceModel::deleteChildren(TTreeNode* node)
{
    TNode* n = static_cast<TNode*>(node);
    if (!n || n->children.empty())
        return;
    // All children go in one removal range, 0 to count-1; a childless node returned above, because
    // a range such as 0..-1 is no valid removal.
    beginRemoveRows(indexOf(n), 0, int(n->children.size()) - 1);
    n->children.clear();
    endRemoveRows();
}

void TWorkspaceModel::expand(TTreeNode* node, bool recursive)
{
    if (!node)
        return;
    // Only the model's flag is set, which isExpanded reports; the view's own expansion happens
    // through onExpand.
    std::function<void(TNode*)> mark = [&](TNode* n) {
        n->expanded = true;
        if (recursive)
            for (auto& c : n->children)
                mark(c.get());
    };
    mark(static_cast<TNode*>(node));
    if (onExpand)
        onExpand(indexOf(node), recursive);
}

void TWorkspaceModel::sortChildren(TTreeNode* node, bool recursive)
{
    // Rows move without insertion or removal, so this is a layout change. Persistent indexes are
    // rebuilt from the node pointers they carry.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::function<void(TNode*)> sort = [&](TNode* n) {
        // The stable sort keeps nodes whose names compare equal in the order they were added. A
        // null node sorts the top level.
        std::stable_sort(n->children.begin(), n->children.end(),
                         [](const auto& a, const auto& b) { return CompareNames(a->text, b->text) < 0; });
        if (recursive)
            for (auto& c : n->children)
                sort(c.get());
    };
    sort(node ? static_cast<TNode*>(node) : FRoot.get());
    QModelIndexList after;
    // Each node keeps its pointer and column; only its row changes. For example, a persistent
    // index at row 2 whose node sorts first becomes row 0 under the same parent.
    for (const QModelIndex& i : before) {
        TNode* n = static_cast<TNode*>(i.internalPointer());
        after << createIndex(RowOf(n), i.column(), n);
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TWorkspaceModel::clear()
{
    beginResetModel();
    // Every node but the root is freed, so all pointers returned by addChild become invalid.
    FRoot->children.clear();
    endResetModel();
}

// ---- QAbstractItemModel --------------------------------------------------------------

QModelIndex TWorkspaceModel::index(int row, int column, const QModelIndex& parent) const
{
    // hasIndex checks row and column against rowCount and columnCount, so the children access
    // below stays in range.
    if (!hasIndex(row, column, parent))
        return QModelIndex();
    return createIndex(row, column, nodeAt(parent)->children[size_t(row)].get());
}

QModelIndex TWorkspaceModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return QModelIndex();
    // Top-level nodes have the root as parent, for which indexOf gives an invalid index.
    return indexOf(nodeAt(child)->parent);
}

int TWorkspaceModel::rowCount(const QModelIndex& parent) const
{
    // Only column 0 has children in this one-column tree.
    if (parent.column() > 0)
        return 0;
    return int(nodeAt(parent)->children.size());
}

int TWorkspaceModel::columnCount(const QModelIndex&) const { return 1; }

QVariant TWorkspaceModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const TNode* n = nodeAt(index);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case Qt::AccessibleTextRole:
        return n->text;
    case Qt::DecorationRole:
        // An icon number outside the list given to setIcons, negative ones included, shows no
        // icon.
        return n->imageIndex >= 0 && n->imageIndex < FIcons.size() ? QVariant(FIcons[n->imageIndex]) : QVariant();
    case ImageIndexRole:
        return n->imageIndex;
    default:
        return QVariant();
    }
}

bool TWorkspaceModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // A view that moved a node by drag and drop may clear the dragged node's
    // data with invalid values: that is no rename.
    THMIItem* it = item(index);
    // A null item fails HasRenameCommand, as does a .hwd file.
    if (role != Qt::EditRole || !value.isValid() || !HasRenameCommand(it))
        return false;
    const QString name = value.toString();
    if (auto* program = dynamic_cast<TProgramItem*>(it))
        return FCommands.RenameProgramTo(program, name);
    if (auto* file = dynamic_cast<TFileItem*>(it))
        return FCommands.RenameFileTo(file, name);
    if (auto* folder = dynamic_cast<TFolderCollection*>(it))
        return FCommands.RenameFolderTo(folder, name);
    // HasRenameCommand lets through only programs, non-.hwd files, folders and devices, and the
    // first three returned above, so this item is a device.
    return FCommands.RenameDeviceTo(static_cast<THMIDeviceItem*>(it), name);
}

Qt::ItemFlags TWorkspaceModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const THMIItem* it = item(index);
    // Nodes without an item cannot be dragged; mimeData refuses them too.
    if (it)
        f |= Qt::ItemIsDragEnabled;
    if (HasRenameCommand(it))
        f |= Qt::ItemIsEditable;
    if (TWorkspaceCommands::AcceptsDrop(it))
        f |= Qt::ItemIsDropEnabled;
    return f;
}

// ---- drag and drop ---------------------------------------------------------------------

QStringList TWorkspaceModel::mimeTypes() const { return {NodeMimeType}; }

// Names the dragged node by this process, this model and its path of rows:
// nothing dragged from elsewhere can be taken for one of its nodes.
QMimeData* TWorkspaceModel::mimeData(const QModelIndexList& indexes) const
{
    // Only the first index is carried.
    if (indexes.isEmpty() || !item(indexes.first()))
        return nullptr;
    QList<int> rows;
    // Rows are collected from the node up to the top and prepended. A node at row 2 under
    // top-level row 0 gives [0, 2].
    for (QModelIndex i = indexes.first(); i.isValid(); i = i.parent())
        rows.prepend(i.row());
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint64(QCoreApplication::applicationPid()) << quint64(quintptr(this)) << rows;
    auto* mime = new QMimeData;
    mime->setData(NodeMimeType, bytes);
    return mime;
}

TMemoryTreeNode* TWorkspaceModel::draggedNode(const QMimeData* data) const
{
    if (!data || !data->hasFormat(NodeMimeType))
        return nullptr;
    QDataStream in(data->data(NodeMimeType));
    qint64 pid = 0;
    quint64 model = 0;
    QList<int> rows;
    in >> pid >> model >> rows;
    // A stream error, another process id or another model address rejects the data.
    if (in.status() != QDataStream::Ok || pid != QCoreApplication::applicationPid() || model != quint64(quintptr(this)))
        return nullptr;
    TNode* n = FRoot.get();
    // A row out of range, as after the tree changed during the drag, yields no node. An empty list
    // would end at the root, which is refused below.
    for (int r : rows) {
        if (r < 0 || r >= int(n->children.size()))
            return nullptr;
        n = n->children[size_t(r)].get();
    }
    return n == FRoot.get() ? nullptr : n;
}

// The item under the mouse: the parent itself for a drop on an item, the
// row's node for a drop between rows.
THMIItem* TWorkspaceModel::dropTarget(int row, const QModelIndex& parent) const
{
    const TNode* p = nodeAt(parent);
    // Example: row 1 under a parent with 3 children targets that child's item. Row -1, or row 3
    // appending after the last child, targets the parent's item; at the top level it targets
    // nothing.
    if (row >= 0 && row < int(p->children.size()))
        return p->children[size_t(row)]->data;
    return parent.isValid() ? p->data : nullptr;
}

bool TWorkspaceModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                      const QModelIndex& parent) const
{
    (void)column;
    const TNode* dragged = draggedNode(data);
    return action == Qt::MoveAction && dragged && dragged->data
           && TWorkspaceCommands::AcceptsDrop(dropTarget(row, parent));
}

bool TWorkspaceModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                   const QModelIndex& parent)
{
    // The same check as canDropMimeData runs first, so draggedNode below is non-null and has an
    // item.
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    return FCommands.Drop(draggedNode(data)->data, dropTarget(row, parent));
}

// ---- lookups ---------------------------------------------------------------------------

THMIItem* TWorkspaceModel::item(const QModelIndex& index) const
{
    return index.isValid() ? nodeAt(index)->data : nullptr;
}

TTreeNode* TWorkspaceModel::node(const QModelIndex& index) const
{
    return index.isValid() ? nodeAt(index) : nullptr;
}

QModelIndex TWorkspaceModel::indexOf(const TTreeNode* node) const
{
    const TNode* n = static_cast<const TNode*>(node);
    if (!n || n == FRoot.get() || !n->parent)
        return QModelIndex();
    // The const_cast is needed because indexes hold non-const pointers; the row is searched anew
    // on each call.
    return createIndex(RowOf(n), 0, const_cast<TNode*>(n));
}

bool TWorkspaceModel::isExpanded(const QModelIndex& index) const
{
    return index.isValid() && nodeAt(index)->expanded;
}
