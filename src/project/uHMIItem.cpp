/*
 * Builds the project's item tree and keeps it in step with the workspace tree view. Collections
 * own their members through unique pointers and set each member's FParent on Add and Insert;
 * Delete clears it when it hands a member back. Every node operation first resolves the view
 * through TreeView and does nothing when there is no view or the item has no node yet, so loading
 * data and building nodes are separate steps. Collection Refresh adds a node for each member under
 * the collection's own node, so it must run top-down after the parent node exists.
 */
#include "project/uHMIItem.h"

#include "project/uDM.h"
#include "project/uItemTreeView.h"
#include "project/uNameCompare.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"
#include "project/uWriter.h"
#include "project/uXML.h"

#include <algorithm>

namespace {
// The tree view of a project that is building its tree (TTreeViewScope).
IItemTreeView* gScopedTreeView = nullptr;

// Forgets the nodes of an item and of everything below it (after its node was
// deleted, the nodes below it are gone too).
void forgetNodes(THMIItem* item)
{
    // Foreach visits the item and then every member below it, so one call clears the pointers of
    // the whole subtree.
    item->Foreach([](THMIItem* i) { i->FTreeNode = nullptr; });
}

// Without a data module the directory is empty, so callers then build a path from the bare stored
// name.
QString projectDir() { return TdmExists() ? Tdm().ProjectDir() : QString(); }
}

// ---- THMIItem ----------------------------------------------------------------

THMIItem::THMIItem() = default;
THMIItem::~THMIItem() = default;

// The scoped view wins over the project's, so nodes can be built while a TTreeViewScope is alive.
// The result is null when neither view exists, and every caller checks for that.
IItemTreeView* THMIItem::TreeView()
{
    if (gScopedTreeView)
        return gScopedTreeView;
    if (TdmExists() && Tdm().Project())
        return Tdm().Project()->TreeView();
    return nullptr;
}

void THMIItem::Refresh()
{
    if (IItemTreeView* tv = TreeView(); tv && FTreeNode)
        tv->setText(FTreeNode, Text());
}

// AItem gets a node only when this item already has one; otherwise null is returned and AItem's
// FTreeNode is left unchanged.
TTreeNode* THMIItem::AddChild(THMIItem* AItem, int ImageID)
{
    IItemTreeView* tv = TreeView();
    if (!tv || !FTreeNode)
        return nullptr;
    AItem->FTreeNode = tv->addChild(FTreeNode, AItem->Text(), AItem, ImageID);
    return AItem->FTreeNode;
}

// The image comes from this item's own ImageIndex, so each item type chooses its icon; e.g. a
// TFileItem added under a TFileCollection uses 16.
void THMIItem::AddSibling(THMIItem* AParent) { AParent->AddChild(this, ImageIndex()); }

// A leaf compares only its own Text; collections override this to search their members.
bool THMIItem::NameExists(const QString& AName) const { return AName == Text(); }

void THMIItem::Expand(bool bRecursive)
{
    if (IItemTreeView* tv = TreeView(); tv && FTreeNode)
        tv->expand(FTreeNode, bRecursive);
}

void THMIItem::DblClick() { Edit(); }

// A leaf has nothing below it, so f runs exactly once.
void THMIItem::Foreach(const TForeachFunc& f) { f(this); }

// Scopes nest: the previous view is saved here and restored by the destructor, so an inner scope
// leaves an outer one intact.
TTreeViewScope::TTreeViewScope(IItemTreeView* AView) : FPrevious(gScopedTreeView) { gScopedTreeView = AView; }

TTreeViewScope::~TTreeViewScope() { gScopedTreeView = FPrevious; }

// ---- THMICollection -----------------------------------------------------------

THMICollection::THMICollection() = default;

// Frees every member together with the collection; the members' tree nodes are not touched here.
THMICollection::~THMICollection() { THMICollection::Clear(); }

void THMICollection::Refresh()
{
    // Each pass adds a fresh node for every member through AddSibling, which needs this
    // collection's node. It then recurses, so nested collections fill their nodes only after their
    // own node exists.
    for (const auto& child : FList) {
        child->AddSibling(this);
        child->Refresh();
    }
}

void THMICollection::Foreach(const TForeachFunc& f)
{
    f(this);
    for (const auto& child : FList)
        child->Foreach(f);
}

bool THMICollection::NameExists(const QString& AName) const
{
    // The search recurses through nested collections: a name matches when any leaf at any depth
    // has that Text. An empty collection returns false.
    return std::any_of(FList.begin(), FList.end(), [&](const auto& c) { return c->NameExists(AName); });
}

// Frees the members; their nodes are left to the caller's next Refresh (the
// tree may already be gone when a project is freed).
void THMICollection::Clear() { FList.clear(); }

std::unique_ptr<THMIItem> THMICollection::CreateItem() { return std::make_unique<THMIItem>(); }

// Takes ownership; the returned raw pointer stays valid until the member is deleted or the
// collection is cleared.
THMIItem* THMICollection::Add(std::unique_ptr<THMIItem> item)
{
    item->FParent = this;
    FList.push_back(std::move(item));
    return FList.back().get();
}

int THMICollection::IndexOf(const THMIItem* item) const
{
    const auto it = std::find_if(FList.begin(), FList.end(), [item](const auto& p) { return p.get() == item; });
    // Compares by pointer identity and returns -1 when absent; e.g. the third member gives 2.
    return it == FList.end() ? -1 : int(it - FList.begin());
}

std::unique_ptr<THMIItem> THMICollection::Delete(THMIItem* item, bool bFree)
{
    // An item not held directly by this collection, including one inside a nested folder, is left
    // alone and null is returned.
    const int ndx = IndexOf(item);
    if (ndx < 0)
        return nullptr;
    // The node goes first. forgetNodes then clears the pointers of the whole subtree, because
    // deleting a node removes its descendants and later Refresh or Expand calls would otherwise
    // use stale pointers.
    if (IItemTreeView* tv = TreeView(); tv && item->FTreeNode)
        tv->deleteNode(item->FTreeNode);
    forgetNodes(item);
    std::unique_ptr<THMIItem> removed = Delete(ndx);
    // With bFree the item is destroyed here and the caller gets null; otherwise the caller owns
    // the detached item.
    if (bFree)
        removed.reset();
    return removed;
}

std::unique_ptr<THMIItem> THMICollection::Delete(int ndx)
{
    if (ndx < 0 || ndx >= Count())
        return nullptr;
    // Moving the pointer out before the erase keeps the item alive. Clearing FParent detaches it
    // from this collection.
    std::unique_ptr<THMIItem> removed = std::move(FList[size_t(ndx)]);
    FList.erase(FList.begin() + ndx);
    removed->FParent = nullptr;
    return removed;
}

THMIItem* THMICollection::Insert(int ndx, std::unique_ptr<THMIItem> item)
{
    // Out-of-range positions are clamped, so -3 inserts at the front and anything beyond Count
    // appends. Insert does not touch nodes.
    ndx = std::clamp(ndx, 0, Count());
    item->FParent = this;
    return FList.insert(FList.begin() + ndx, std::move(item))->get();
}

void THMICollection::rebuildChildNodes()
{
    // Unlike Refresh, this removes the existing child nodes first, so repeated calls do not
    // duplicate them. forgetNodes drops the pointers into the deleted subtrees before each member
    // gets a new node. Members are not refreshed, so members of nested collections get no nodes
    // here.
    IItemTreeView* tv = TreeView();
    if (tv && FTreeNode)
        tv->deleteChildren(FTreeNode);
    for (const auto& child : FList) {
        forgetNodes(child.get());
        AddChild(child.get(), child->ImageIndex());
    }
}

// Writes the opening element, the members one level deeper, the closing element.
void THMICollection::writeMembers(THMIWriter& AWriter, const QString& AOpen, const QString& AClose) const
{
    AWriter.writeln(AOpen);
    AWriter.Tab();
    for (const auto& child : FList)
        child->WriteData(AWriter);
    AWriter.untab();
    AWriter.writeln(AClose);
}

// ---- files ---------------------------------------------------------------------

void TFileItem::setFileName(const QString& value) { FFileName = Platform::StoredFileName(value); }

void TFileItem::WriteData(THMIWriter& AWriter) const
{
    // The name is escaped for an attribute value before it replaces %s.
    AWriter.writeln(QStringLiteral("<File Name=\"%s\" />"), XMLEscapeAttr(FFileName));
}

void TFileItem::DblClick()
{
    if (!TdmExists())
        return;
    // The stored name is appended directly to the project directory. The editor is chosen by
    // extension, and any other extension does nothing.
    const QString path = projectDir() + FFileName;
    if (HasExtension(FFileName, ".hwd"))
        Tdm().Dialogs().openFrameEditor(path);
    else if (HasExtension(FFileName, ".c") || HasExtension(FFileName, ".h"))
        Tdm().Dialogs().openCodeEditor(path, 1);
}

std::unique_ptr<THMIItem> TFileCollection::CreateItem() { return std::make_unique<TFileItem>(); }

void TFileCollection::LoadData(const TXMLNode& ANode)
{
    for (int i = 0; i < ANode.Count(); ++i) {
        const TXMLNode child = ANode.child(i);
        // Only File elements become members; any other child element is skipped.
        if (child.is(QStringLiteral("File")))
            Add<TFileItem>()->setFileName(child.attr(QStringLiteral("Name")));
    }
}

void TFileCollection::WriteData(THMIWriter& AWriter) const
{
    writeMembers(AWriter, QStringLiteral("<Files>"), QStringLiteral("</Files>"));
}

void TFileCollection::Refresh()
{
    // Members are leaves, so rebuilding the direct child nodes covers the whole subtree before
    // they are sorted.
    rebuildChildNodes();
    if (IItemTreeView* tv = TreeView(); tv && FTreeNode)
        tv->sortChildren(FTreeNode, false);
}

bool TFileCollection::FileExists(const QString& fname) const
{
    return std::any_of(FList.begin(), FList.end(), [&](const auto& c) {
        // The static_cast holds only while every member is a TFileItem, as CreateItem and LoadData
        // produce.
        return SamePath(static_cast<const TFileItem*>(c.get())->FileName(), fname);
    });
}

// ---- programs ------------------------------------------------------------------

void TProgramItem::LoadData(const TXMLNode& ANode)
{
    // Only an element spelled exactly "Logic" describes a program.
    if (ANode.tagName() != QLatin1String("Logic"))
        return;
    LadderName = ANode.attr(QStringLiteral("Name"));
    LadderType = ANode.attr(QStringLiteral("Type"));
}

void TProgramItem::WriteData(THMIWriter& AWriter) const
{
    // Writes the same two attributes that LoadData reads back.
    AWriter.writeln(QStringLiteral("<Logic Type=\"%s\" Name=\"%s\" />"), XMLEscapeAttr(LadderType),
                    XMLEscapeAttr(LadderName));
}

void TProgramItem::DblClick()
{
    // The ladder name goes through StoredFileName before it is joined to the project directory.
    if (TdmExists())
        Tdm().Dialogs().openLadderDesigner(projectDir() + Platform::StoredFileName(LadderName));
}

std::unique_ptr<THMIItem> TProgramCollection::CreateItem() { return std::make_unique<TProgramItem>(); }

void TProgramCollection::LoadData(const TXMLNode& ANode)
{
    // Every child element yields a member, even one that is not Logic. Such a member keeps an
    // empty name and type and is written back as a Logic element with empty attributes.
    for (int i = 0; i < ANode.Count(); ++i)
        Add<TProgramItem>()->LoadData(ANode.child(i));
}

void TProgramCollection::WriteData(THMIWriter& AWriter) const
{
    writeMembers(AWriter, QStringLiteral("<Program>"), QStringLiteral("</Program>"));
}

void TProgramCollection::Refresh() { rebuildChildNodes(); }

bool TProgramCollection::FileExists(const QString& fname) const
{
    return std::any_of(FList.begin(), FList.end(), [&](const auto& c) {
        return SamePath(static_cast<const TProgramItem*>(c.get())->LadderName, fname);
    });
}

// ---- folders -------------------------------------------------------------------

void TFolderCollection::setText(const QString& value)
{
    // Text and FolderName share one field, so a rename also retitles the node when one exists;
    // setFolderName changes only the field.
    FFolderName = value;
    if (IItemTreeView* tv = TreeView(); tv && FTreeNode)
        tv->setText(FTreeNode, value);
}

std::unique_ptr<THMIItem> TFolderCollection::CreateItem()
{
    // Walks up past nested folders and any parent that is not a collection. A folder inside a
    // folder inside a TIOCollection therefore creates TIOItem members. With no such ancestor, the
    // base creates a plain THMIItem.
    for (THMIItem* p = FParent; p; p = p->FParent) {
        if (dynamic_cast<TFolderCollection*>(p))
            continue;
        if (auto* owner = dynamic_cast<THMICollection*>(p))
            return owner->CreateItem();
    }
    return THMICollection::CreateItem();
}

void TFolderCollection::LoadData(const TXMLNode& ANode)
{
    // Members are created through this folder's CreateItem, so their type follows the owning
    // collection.
    FFolderName = ANode.attr(QStringLiteral("Name"));
    // Every child is a member, a nested folder element included.
    for (int i = 0; i < ANode.Count(); ++i)
        Add()->LoadData(ANode.child(i));
}

void TFolderCollection::WriteData(THMIWriter& AWriter) const
{
    // The folder name is escaped into the opening element, and the members are written inside it.
    writeMembers(AWriter, Fmt(QStringLiteral("<Folder Name=\"%s\">"), XMLEscapeAttr(FFolderName)),
                 QStringLiteral("</Folder>"));
}
