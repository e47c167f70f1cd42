/*
 * Maintains the ladder tree: a program list holds rungs and comments, each rung holds a head, a
 * contact series, a coil series and a tail, and series and parallel blocks nest inside one
 * another. Each node list owns its children through unique_ptr and sets the back-pointer Owner to
 * the list's owner, which editing, wrapping and relayout then walk. Calc places every node on a
 * grid, with series children running rightward and parallel children running downward. Loading
 * goes through TLadderReader, which maps element names to classes, checks which children a parent
 * accepts, notes skipped content and throws ELadderContent for damage. Saving first optimizes and
 * lays out the tree, then writes XML.
 */
#include "ladder/uLadderNode.h"

#include "ladder/uLadderComp.h"
#include "ladder/uLadderFunctionBlock.h"
#include "project/uErrors.h"
#include "project/uFormat.h"
#include "project/uIOItem.h"
#include "project/uNameCompare.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uXML.h"

#include <QBuffer>
#include <QRegularExpression>
#include <algorithm>
#include <climits>

namespace {

// One cell width is shared by every node. GetRect multiplies a grid column by it, and setCellWidth
// changes it for all nodes at once.
int gCellWidth = 220;

// Owners above a node at the most. A deeper tree would make a file nested
// deeper than the XML reader accepts, so wrapping stops here.
constexpr int MaxNesting = 240;

struct TElementClass {
    const char* Name;
    TLadderNodeClass Class;
};

// Element names of the ladder file and the node classes they stand for.
const TElementClass ElementClasses[] = {
    {"Rung", LadderClass<TLadderRung>},
    {"Comment", LadderClass<TLadderComment>},
    {"Head", LadderClass<TLadderRungHead>},
    {"Tail", LadderClass<TLadderRungTail>},
    {"ContactSeries", LadderClass<TLadderContactSeriesBlock>},
    {"CoilSeries", LadderClass<TLadderCoilSeriesBlock>},
    {"Series", LadderClass<TLadderSeriesBlock>},
    {"Parallel", LadderClass<TLadderParallelBlock>},
    {"Contact", LadderClass<TLadderContact>},
    {"Coil", LadderClass<TLadderCoil>},
    {"Jump", LadderClass<TLadderJump>},
    {"Function", LadderClass<TLadderFunctionBlock>},
};

// An element name that matches no entry gives null, and ReadNode then notes the element and skips
// it.
std::unique_ptr<TLadderNode> nodeForElement(const TXMLNode& AElement)
{
    for (const TElementClass& c : ElementClasses)
        if (AElement.is(QLatin1String(c.Name)))
            return c.Class();
    return nullptr;
}

// A damaged element; the message names the line and the fault.
class ELadderContent : public Exception {
public:
    using Exception::Exception;
};

// The document lines around what body writes.
void writeDocument(QIODevice* AStream, const std::function<void(TLadderWriter&)>& body)
{
    // Every document, whether a full program or a single rung, is wrapped in one <xml> root so
    // that both load paths find the same structure.
    TLadderWriter w(AStream);
    w.writeln(QStringLiteral("<?xml version=\"1.0\"?>"));
    w.writeln(QStringLiteral("<xml>"));
    body(w);
    w.writeln(QStringLiteral("</xml>"));
    w.Commit();
}

QByteArray documentBytes(const std::function<void(TLadderWriter&)>& body)
{
    // The document is built in memory, and the bytes are returned to the caller.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeDocument(&buffer, body);
    return buffer.data();
}

// Lays out the program that holds ANode, if any.
void relayout(TLadderNode* ANode)
{
    // The walk climbs to the root, and layout happens only if that root is a program list. A
    // detached node is left unplaced.
    while (ANode && ANode->Owner)
        ANode = ANode->Owner;
    if (auto* list = dynamic_cast<TLadderList*>(ANode))
        list->Calc();
}

} // namespace

QString LadderVarCellName(const PLadderVar& AVar)
{
    // Constants show no name in a cell.
    return AVar && !AVar->VarIsConst() ? AVar->IOName() : QString();
}

bool LadderVarMatches(const PLadderVar& AVar, const QString& sName, TFindOptions Options)
{
    if (!AVar || AVar->VarIsConst())
        return false;
    // Without frMatchCase, the tag name is upper-cased but sName is compared as given, so a
    // case-insensitive search needs an upper-case sName.
    const QString name = (Options & frMatchCase) ? AVar->IOName() : AVar->IOName().toUpper();
    if (Options & frWholeWord)
        return SameName(name, sName);
    return name.contains(sName);
}

// ---- TLadderNodeList -------------------------------------------------------------

TLadderNode* TLadderNodeList::Items(int index) const
{
    // An index out of range gives null rather than throwing.
    return index >= 0 && index < Count() ? FItems[size_t(index)].get() : nullptr;
}

int TLadderNodeList::IndexOf(const TLadderNode* node) const
{
    // Nodes are matched by address, and a node that is not in the list gives -1.
    const auto it = std::find_if(FItems.begin(), FItems.end(), [node](const auto& n) { return n.get() == node; });
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

TLadderNode* TLadderNodeList::Insert(int index, std::unique_ptr<TLadderNode> node)
{
    // The raw pointer is kept before the move so it can be returned. The index is clamped, so -1
    // inserts at the front and anything past Count appends.
    TLadderNode* raw = node.get();
    raw->Owner = FOwner;
    FItems.insert(FItems.begin() + std::clamp(index, 0, Count()), std::move(node));
    return raw;
}

std::unique_ptr<TLadderNode> TLadderNodeList::Take(int index)
{
    // An invalid index returns null and leaves the list unchanged.
    if (!Items(index))
        return nullptr;
    std::unique_ptr<TLadderNode> node = std::move(FItems[size_t(index)]);
    FItems.erase(FItems.begin() + index);
    // The caller now owns the node, and the node is detached from any owner.
    node->Owner = nullptr;
    return node;
}

std::unique_ptr<TLadderNode> TLadderNodeList::Replace(int index, std::unique_ptr<TLadderNode> node)
{
    // Nothing is bounds-checked here, so index must be valid. The displaced node comes back with
    // no owner.
    node->Owner = FOwner;
    std::swap(FItems[size_t(index)], node);
    node->Owner = nullptr;
    return node;
}

void TLadderNodeList::Exchange(int ndx1, int ndx2)
{
    // The exchange happens only when both indices are valid. Otherwise nothing happens.
    if (Items(ndx1) && Items(ndx2))
        std::swap(FItems[size_t(ndx1)], FItems[size_t(ndx2)]);
}

TLadderNode* TLadderNodeList::FocusNode(QPoint P, bool bRecursive) const
{
    // The first child that covers P wins. When bRecursive is set, that child is asked for the
    // deepest node at P.
    for (const auto& n : FItems)
        if (n->PtInNode(P))
            return bRecursive ? n->GetFocusNode(P, true) : n.get();
    return nullptr;
}

void TLadderNodeList::Foreach(const TLadderForeachFunc& F) const
{
    for (const auto& n : FItems)
        n->Foreach(F);
}

QString TLadderNodeList::CellVarName(int ACol, int ARow) const
{
    // A child that covers the cell but returns an empty name does not stop the search, so a later
    // child covering the same cell can still supply the text.
    for (const auto& n : FItems) {
        if (!n->PtInNode(QPoint(ACol, ARow)))
            continue;
        if (QString text = n->CellVarName(ACol, ARow); !text.isEmpty())
            return text;
    }
    return QString();
}

int TLadderNodeList::VarNameMaxLen() const { return MaxOf(&TLadderNode::VarNameMaxLen); }

int TLadderNodeList::SumOf(int (TLadderNode::*count)() const) const
{
    int sum = 0;
    for (const auto& n : FItems)
        sum += (n.get()->*count)();
    return sum;
}

int TLadderNodeList::MaxOf(int (TLadderNode::*count)() const) const
{
    // An empty list gives 0.
    int most = 0;
    for (const auto& n : FItems)
        most = std::max(most, (n.get()->*count)());
    return most;
}

void TLadderNodeList::Place(QPoint P, bool bRightwards) const
{
    for (const auto& n : FItems) {
        // Each child is laid out before its size is read, so the size reflects its own children.
        // For example, a series at (0,0) with children 1 and 3 columns wide places them at (0,0)
        // and (1,0).
        n->Calc(P);
        if (bRightwards)
            P.rx() += n->ColCount();
        else
            P.ry() += n->RowCount();
    }
}

void TLadderNodeList::WriteData(TLadderWriter& AWriter) const
{
    for (const auto& n : FItems)
        n->WriteData(AWriter);
}

void TLadderNodeList::Read(const TXMLNode& AElement, TLadderReader& AReader)
{
    // The children are checked against the list's owner, so FOwner must be set. All children are
    // collected before any is added, so a read failure adds none of them.
    for (auto& child : AReader.ReadChildren(AElement, *FOwner))
        Add(std::move(child));
}

void TLadderNodeList::CloneInto(TLadderNodeList& ATarget) const
{
    // The targets are deep copies, and the source list is not changed.
    for (const auto& n : FItems)
        ATarget.Add(n->Clone());
}

// ---- TLadderNode -----------------------------------------------------------------

int TLadderNode::CellWidth() { return gCellWidth; }

// Changing the width affects every node's rectangle from the next paint onward.
void TLadderNode::setCellWidth(int AWidth) { gCellWidth = AWidth; }

TLadderNode::TLadderNode() = default;
TLadderNode::~TLadderNode() = default;

QRect TLadderNode::GetRect() const
{
    // The grid position is scaled by the cell size. For example, Position (2,3) with a cell width
    // of 220 gives a left edge of 440 and a top edge of 3 x CellHeight.
    return QRect(QPoint(Position.x() * CellWidth(), Position.y() * CellHeight), QSize(Width(), Height()));
}

bool TLadderNode::Insert(std::unique_ptr<TLadderNode> ALadderNode, TConnectType AConnectType, TInsertType AInsertType)
{
    // Insertion needs an owner that is a block list. A rung owner can refuse through
    // CanInsertBeside.
    auto* owner = dynamic_cast<TLadderBlockList*>(Owner);
    if (!owner || !ALadderNode || !owner->CanInsertBeside(*this, AConnectType, AInsertType))
        return false;
    // When the owner is already the right kind of block, the new node goes in beside this one.
    // Otherwise this node is first wrapped in a new block of that kind, so a parallel insert on a
    // contact inside a series makes a parallel block holding the contact and the new node.
    const bool ownerFits = AConnectType == ctSerial ? dynamic_cast<TLadderSeriesBlock*>(owner) != nullptr
                                                     : dynamic_cast<TLadderParallelBlock*>(owner) != nullptr;
    TLadderBlockList* target = owner;
    if (!ownerFits) {
        // The depth check stops wrapping before the tree gets deeper than MaxNesting allows.
        if (Depth() >= MaxNesting)
            return false;
        target = AConnectType == ctSerial ? WrapAs(std::make_unique<TLadderSeriesBlock>())
                                          : WrapAs(std::make_unique<TLadderParallelBlock>());
    }
    // After a wrap this node sits at index 0 of the new block, so itAfter places the new node at
    // index 1.
    target->InsertChild(target->IndexOf(this) + (AInsertType == itAfter ? 1 : 0), std::move(ALadderNode));
    return true;
}

TLadderNode* TLadderNode::GetFocusNode(QPoint P, bool bRecursive)
{
    (void)P;
    (void)bRecursive;
    // A leaf node is its own focus at any point it covers.
    return this;
}

bool TLadderNode::PtInNode(QPoint P) const
{
    // The column and row ranges are half-open: a node at column 2 with ColCount 3 covers columns
    // 2, 3 and 4.
    return Position.x() <= P.x() && P.x() < Position.x() + ColCount() && Position.y() <= P.y()
           && P.y() < Position.y() + RowCount();
}

// A node that keeps no children notes each one as skipped.
void TLadderNode::ReadData(const TXMLNode& ANode, TLadderReader& AReader) { AReader.SkipChildren(ANode); }

void TLadderNode::Foreach(const TLadderForeachFunc& F) { F(this); }

bool TLadderNode::DblClick(int ACol, int ARow)
{
    (void)ACol;
    (void)ARow;
    return false;
}

bool TLadderNode::KeyPress(QChar Key)
{
    (void)Key;
    return false;
}

std::unique_ptr<TLadderNode> TLadderNode::Clone() const
{
    // The new node comes from CreateNode, so it has the same class. Only the variable is copied
    // here, and subclasses that carry more data override Clone.
    std::unique_ptr<TLadderNode> n = CreateNode();
    if (LadderVar)
        n->LadderVar = LadderVar->Clone();
    return n;
}

QString TLadderNode::CellVarName(int ACol, int ARow) const
{
    // Only the node's top-left cell shows its variable.
    return QPoint(ACol, ARow) == Position ? LadderVarCellName(LadderVar) : QString();
}

int TLadderNode::VarNameMaxLen() const { return LadderVar ? int(LadderVar->IOName().size()) : 0; }

void TLadderNode::SearchTag(const QString& sName, TFindOptions Options, QList<QPoint>& AHits) const
{
    if (LadderVarMatches(LadderVar, sName, Options))
        AHits.append(Position);
}

TLadderBlockList* TLadderNode::WrapAs(std::unique_ptr<TLadderBlockList> ABlock)
{
    auto* owner = dynamic_cast<TLadderBlockList*>(Owner);
    if (!owner)
        return nullptr;
    TLadderBlockList* block = ABlock.get();
    // Replace puts the block into this node's slot and hands back ownership of this node, which
    // then becomes the block's only child. When there is no block-list owner, ABlock is destroyed
    // and null is returned.
    std::unique_ptr<TLadderNode> self = owner->FList.Replace(owner->IndexOf(this), std::move(ABlock));
    block->AddChild(std::move(self));
    return block;
}

TLadderRung* TLadderNode::GetHeadNode() const
{
    // The walk starts at this node itself, so a rung gives itself.
    for (const TLadderNode* n = this; n; n = n->Owner)
        if (auto* rung = dynamic_cast<const TLadderRung*>(n))
            return const_cast<TLadderRung*>(rung);
    return nullptr;
}

int TLadderNode::Depth() const
{
    int depth = 0;
    // The root has depth 0.
    for (const TLadderNode* n = Owner; n; n = n->Owner)
        ++depth;
    return depth;
}

// ---- TLadderBlockList ------------------------------------------------------------

TLadderNode* TLadderBlockList::InsertChild(int index, std::unique_ptr<TLadderNode> ALadderNode)
{
    return FList.Insert(index, std::move(ALadderNode));
}

std::unique_ptr<TLadderNode> TLadderBlockList::Delete(int Index, bool bFree)
{
    // An invalid index gives null. With bFree the node is destroyed; without it, the caller owns
    // the node.
    std::unique_ptr<TLadderNode> node = FList.Take(Index);
    if (bFree)
        node.reset();
    return node;
}

std::unique_ptr<TLadderNode> TLadderBlockList::Delete(TLadderNode* ANode, bool bFree)
{
    return Delete(IndexOf(ANode), bFree);
}

bool TLadderBlockList::CanInsertBeside(const TLadderNode& child, TConnectType AConnectType,
                                       TInsertType AInsertType) const
{
    (void)child;
    (void)AConnectType;
    (void)AInsertType;
    // A plain block list accepts any insert, and TLadderRung narrows this.
    return true;
}

bool TLadderBlockList::ContainOut() const
{
    return std::any_of(FList.begin(), FList.end(), [](const auto& n) { return n->ContainOut(); });
}

void TLadderBlockList::Optimize()
{
    // Children are optimized first, so inner blocks are already collapsed before this level looks
    // at them.
    for (const auto& n : FList)
        n->Optimize();
    // Empty blocks are removed back to front, so the indices that remain are still valid. Each
    // taken block is destroyed.
    for (int i = Count() - 1; i >= 0; --i)
        if (auto* block = dynamic_cast<TLadderBlockList*>(Items(i)); block && block->Count() == 0)
            FList.Take(i);
    // A block holding one child is replaced by that child. For example, Series[Parallel[Contact]]
    // becomes Series[Contact]. The child is taken before the replaced block is destroyed.
    for (int i = 0; i < Count(); ++i)
        if (auto* block = dynamic_cast<TLadderBlockList*>(Items(i)); block && block->Count() == 1)
            FList.Replace(i, block->FList.Take(0));
}

void TLadderBlockList::WriteData(TLadderWriter& AWriter) const
{
    AWriter.writeln(QStringLiteral("<%s>"), XMLType());
    AWriter.Tab();
    FList.WriteData(AWriter);
    AWriter.untab();
    AWriter.writeln(QStringLiteral("</%s>"), XMLType());
}

void TLadderBlockList::ReadData(const TXMLNode& ANode, TLadderReader& AReader) { FList.Read(ANode, AReader); }

void TLadderBlockList::Foreach(const TLadderForeachFunc& F)
{
    // The block visits itself first and then its children.
    F(this);
    FList.Foreach(F);
}

std::unique_ptr<TLadderNode> TLadderBlockList::Clone() const
{
    // This relies on CreateNode of a block list returning a block list. The children are
    // deep-copied through Clone.
    std::unique_ptr<TLadderNode> n = CreateNode();
    FList.CloneInto(static_cast<TLadderBlockList&>(*n).FList);
    return n;
}

void TLadderBlockList::SearchTag(const QString& sName, TFindOptions Options, QList<QPoint>& AHits) const
{
    for (const auto& n : FList)
        n->SearchTag(sName, Options, AHits);
}

void TLadderSeriesBlock::Calc(QPoint P)
{
    Position = P;
    FList.Place(P, true);
}

void TLadderParallelBlock::Calc(QPoint P)
{
    Position = P;
    FList.Place(P, false);
}

void TLadderParallelBlock::WriteData(TLadderWriter& AWriter) const
{
    // An empty parallel block writes nothing at all.
    if (Count() > 0)
        TLadderBlockList::WriteData(AWriter);
}

// ---- TLadderRung -----------------------------------------------------------------

std::unique_ptr<TLadderRung> TLadderRung::Create() { return CreateClass(LadderClass<TLadderContact>); }

std::unique_ptr<TLadderRung> TLadderRung::CreateClass(TLadderNodeClass AClass)
{
    // Every new rung has the same four parts: a head, a contact series with one AClass node, a
    // coil series with one coil, and a tail. IsWellFormed checks this order.
    auto contacts = std::make_unique<TLadderContactSeriesBlock>();
    contacts->AddChild(AClass());
    auto coils = std::make_unique<TLadderCoilSeriesBlock>();
    coils->AddChild(std::make_unique<TLadderCoil>());
    auto rung = CreateOnly();
    rung->AddChild(std::make_unique<TLadderRungHead>());
    rung->AddChild(std::move(contacts));
    rung->AddChild(std::move(coils));
    rung->AddChild(std::make_unique<TLadderRungTail>());
    return rung;
}

// Each rung part is found at its fixed index. A wrong type, or a missing item, gives null.
TLadderRungHead* TLadderRung::Head() const { return dynamic_cast<TLadderRungHead*>(Items(0)); }

TLadderContactSeriesBlock* TLadderRung::ContactSeries() const
{
    return dynamic_cast<TLadderContactSeriesBlock*>(Items(1));
}

TLadderCoilSeriesBlock* TLadderRung::CoilSeries() const { return dynamic_cast<TLadderCoilSeriesBlock*>(Items(2)); }

bool TLadderRung::IsWellFormed() const
{
    const int n = Count();
    // A rung needs at least the four parts, and nothing between the coil series and the tail may
    // be a head or a tail.
    if (n < 4 || !Head() || !ContactSeries() || !CoilSeries() || !dynamic_cast<TLadderRungTail*>(Items(n - 1)))
        return false;
    for (int i = 3; i < n - 1; ++i)
        if (Items(i)->IsRungPart())
            return false;
    return true;
}

// The rung's own parts stay where they are: nothing goes before the coil
// series' end or after the tail, and no part is wrapped into another block.
bool TLadderRung::CanInsertBeside(const TLadderNode& child, TConnectType AConnectType, TInsertType AInsertType) const
{
    // This check only covers direct children of the rung. For example, with head, contacts, coils
    // and tail, inserting after the coil series gives 3 and is allowed, while inserting before it
    // gives 2 and is refused.
    if (AConnectType == ctParallel)
        return !child.IsRungPart();
    const int at = IndexOf(&child) + (AInsertType == itAfter ? 1 : 0);
    return at >= 3 && at <= Count() - 1;
}

void TLadderRung::Optimize()
{
    // The rung optimizes only its children and never removes or collapses them, so the four parts
    // stay at their indices even when the contact series is empty.
    for (const auto& n : FList)
        n->Optimize();
}

void TLadderRung::ReadData(const TXMLNode& ANode, TLadderReader& AReader)
{
    // The structure is checked after reading, and a malformed rung throws through Fail.
    TLadderBlockList::ReadData(ANode, AReader);
    if (!IsWellFormed())
        AReader.Fail(ANode, QStringLiteral("A <Rung> must hold <Head>, <ContactSeries> and <CoilSeries> first and "
                                           "<Tail> last."));
}

// ---- TLadderList -----------------------------------------------------------------

TLadderNode* TLadderList::InsertChild(const TLadderNode* ACurrNode, std::unique_ptr<TLadderNode> ANode)
{
    // A node that is not in the list, or null, makes the insert append at the end.
    const int index = IndexOf(ACurrNode);
    return FList.Insert(index < 0 ? Count() : index, std::move(ANode));
}

TLadderRung* TLadderList::NewRung(TLadderNodeClass AClass, int Index)
{
    // An index that is -1 or past the end makes the new rung append.
    const int at = Index >= 0 && Index < Count() ? Index : Count();
    return static_cast<TLadderRung*>(FList.Insert(at, TLadderRung::CreateClass(AClass)));
}

TLadderComment* TLadderList::NewRung(int Index, const QString& AText)
{
    const int at = Index >= 0 && Index < Count() ? Index : Count();
    return static_cast<TLadderComment*>(FList.Insert(at, TLadderComment::CreateWithString(AText)));
}

// This gives the top-level rung or comment that covers P, without descending into it.
TLadderNode* TLadderList::GetRung(QPoint P) const { return FList.FocusNode(P, false); }

QList<TLadderLabel> TLadderList::GetLabelList() const
{
    QList<TLadderLabel> labels;
    for (int i = 0; i < Count(); ++i) {
        const auto* rung = dynamic_cast<const TLadderRung*>(Items(i));
        const TLadderRungHead* head = rung ? rung->Head() : nullptr;
        // Labels are trimmed, and blank ones are skipped. Each label is paired with its entry's
        // index in the program.
        if (head && !head->RungLabel.trimmed().isEmpty())
            labels.append({head->RungLabel.trimmed(), i});
    }
    return labels;
}

int TLadderList::LabelIndex(const QString& ALabel) const
{
    // When labels repeat, the first match wins.
    for (const TLadderLabel& l : GetLabelList())
        if (SameName(l.Label, ALabel.trimmed()))
            return l.Index;
    return -1;
}

QString TLadderList::GetCellVarName(const TLadderNode* ANode, int ACol, int ARow)
{
    return ANode ? ANode->CellVarName(ACol, ARow) : QString();
}

int TLadderList::SearchTag(const QString& sName, TFindOptions Options)
{
    // The cursor is reset to -1, so the first Next gives hit 0. Comments are never searched.
    idxSearchTag = -1;
    lstSearchTag.clear();
    bSearched = true;
    for (const auto& n : FList)
        if (!dynamic_cast<const TLadderComment*>(n.get()))
            n->SearchTag(sName, Options, lstSearchTag);
    return int(lstSearchTag.size());
}

QPoint TLadderList::SearchTagNext()
{
    if (!bSearched || lstSearchTag.isEmpty())
        return QPoint(-1, -1);
    // The cursor wraps around. With 3 hits, Next from 2 gives 0, and Previous from -1 gives 2.
    if (++idxSearchTag >= lstSearchTag.size())
        idxSearchTag = 0;
    return lstSearchTag[idxSearchTag];
}

QPoint TLadderList::SearchTagPrevious()
{
    if (!bSearched || lstSearchTag.isEmpty())
        return QPoint(-1, -1);
    if (--idxSearchTag < 0)
        idxSearchTag = int(lstSearchTag.size()) - 1;
    return lstSearchTag[idxSearchTag];
}

TLadderNode* TLadderList::AddAt(QPoint P, TLadderNodeClass AClass, TConnectType AConnectType, TInsertType AInsertType)
{
    TLadderNode* focus = GetFocusNode(P, true);
    TLadderNode* added = nullptr;
    if (!focus) {
        added = NewRung(AClass, -1);
    } else if (dynamic_cast<TLadderComment*>(focus)) {
        // On a comment, the new rung goes before or after it, depending on AInsertType.
        added = NewRung(AClass, IndexOf(focus) + (AInsertType == itAfter ? 1 : 0));
    } else if (dynamic_cast<TLadderRungHead*>(focus)) {
        // On a head, the new rung goes before that head's rung.
        added = NewRung(AClass, IndexOf(focus->GetHeadNode()));
    } else {
        std::unique_ptr<TLadderNode> node = AClass();
        TLadderNode* raw = node.get();
        // If the insert is refused, the node is destroyed and null is returned.
        added = focus->Insert(std::move(node), AConnectType, AInsertType) ? raw : nullptr;
    }
    // The layout is redone even when nothing was added.
    Calc();
    return added;
}

TLadderComment* TLadderList::AddCommentAt(QPoint P, const QString& AText)
{
    TLadderNode* focus = GetFocusNode(P, true);
    TLadderComment* added = nullptr;
    // On a comment, the new comment always goes before it. On any other node except a head,
    // nothing is added and null is returned.
    if (!focus)
        added = NewRung(-1, AText);
    else if (dynamic_cast<TLadderComment*>(focus))
        added = NewRung(IndexOf(focus), AText);
    else if (dynamic_cast<TLadderRungHead*>(focus))
        added = NewRung(IndexOf(focus->GetHeadNode()), AText);
    Calc();
    return added;
}

bool TLadderList::DeleteAt(QPoint P)
{
    TLadderNode* focus = GetFocusNode(P, true);
    if (!focus)
        return false;
    if (dynamic_cast<TLadderComment*>(focus) || dynamic_cast<TLadderRungHead*>(focus)) {
        // A comment, or a rung's head, removes the whole entry. A comment is a direct child of the
        // program, while a head is resolved to its rung.
        Delete(IndexOf(focus->Owner == this ? focus : focus->GetHeadNode()));
    } else if (auto* owner = dynamic_cast<TLadderBlockList*>(focus->Owner); owner && focus->IsRungElement()) {
        // A contact, coil, jump or function is removed from its block. The whole program is then
        // optimized to drop empty blocks and collapse single-child blocks.
        owner->Delete(focus, true);
        Optimize();
    } else {
        // Rails and blocks themselves can't be deleted this way.
        return false;
    }
    Calc();
    return true;
}

int TLadderList::MoveRung(int Index, bool bUp)
{
    const int other = bUp ? Index - 1 : Index + 1;
    // If either the rung or its neighbour is out of range, -1 is returned and nothing moves.
    if (!Items(Index) || !Items(other))
        return -1;
    Exchange(Index, other);
    Calc();
    return other;
}

void TLadderList::LoadFromFile(const QString& FileName, TProject* AProject)
{
    TXML xml;
    const TXMLNode root = xml.load(FileName);
    // Every load error is reported as an Exception that names the file.
    auto fail = [&FileName](const QString& reason) {
        throw Exception(Fmt(QStringLiteral("open ladder error!\n\n[%s]\n\n%s"), FileName, reason));
    };
    if (!root.Ok())
        fail(xml.errorMessage());
    if (!root.is(QStringLiteral("xml")))
        fail(Fmt(QStringLiteral("The document element is <%s>, not <xml>."), root.tagName()));
    TLadderReader reader(AProject);
    try {
        ReadData(root, reader);
    } catch (const ELadderContent& e) {
        fail(e.Message());
    }
    // Notes about skipped content accumulate across loads.
    SkippedContent += reader.Skipped();
    Calc();
}

void TLadderList::SaveToStream(QIODevice* AStream)
{
    // Saving changes the tree itself: blocks are collapsed and positions are recomputed before
    // anything is written.
    Optimize();
    Calc();
    writeDocument(AStream, [this](TLadderWriter& w) { WriteData(w); });
}

void TLadderList::SaveToFile(const QString& FileName)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveToStream(&buffer);
    // The document is complete in memory before the file is written atomically.
    Platform::WriteFileAtomic(FileName, buffer.data());
}

QByteArray TLadderList::SaveRungToStream(TLadderNode* ANode)
{
    if (!ANode)
        return QByteArray();
    ANode->Optimize();
    // The whole program that holds the node is laid out again, not just this node.
    relayout(ANode);
    return documentBytes([ANode](TLadderWriter& w) { ANode->WriteData(w); });
}

std::unique_ptr<TLadderNode> TLadderList::LoadRungFromStr(const QString& AText, TProject* AProject)
{
    // A leading byte-order mark is stripped before parsing.
    const QString text = AText.startsWith(QChar(0xFEFF)) ? AText.mid(1) : AText;
    TXML xml;
    const TXMLNode root = xml.loadRung(text);
    // Only the first <Rung> or <Comment> child is read and other elements are ignored. If none is
    // found, or parsing fails, null is returned.
    for (int i = 0; root.Ok() && i < root.Count(); ++i) {
        const TXMLNode child = root.child(i);
        if (!child.is(QStringLiteral("Rung")) && !child.is(QStringLiteral("Comment")))
            continue;
        TLadderReader reader(AProject);
        try {
            // The temporary empty program list serves only as a parent for the AcceptsChild and
            // XMLType checks.
            return reader.ReadNode(child, TLadderList());
        } catch (const ELadderContent& e) {
            throw Exception(Fmt(QStringLiteral("The ladder text is damaged.\n\n%s"), e.Message()));
        }
    }
    return nullptr;
}

void TLadderList::Calc(QPoint P)
{
    Position = P;
    // Top-level entries are stacked downward, one below another.
    FList.Place(P, false);
}

void TLadderList::Optimize()
{
    // Only the entries' contents are optimized. The top-level entries themselves are never
    // removed.
    for (const auto& n : FList)
        n->Optimize();
}

void TLadderList::ReadData(const TXMLNode& ANode, TLadderReader& AReader) { FList.Read(ANode, AReader); }

void TLadderList::Foreach(const TLadderForeachFunc& F)
{
    F(this);
    FList.Foreach(F);
}

std::unique_ptr<TLadderNode> TLadderList::Clone() const
{
    // Only the entries are copied, and the search state is not.
    auto list = std::make_unique<TLadderList>();
    FList.CloneInto(list->FList);
    return list;
}

// ---- TLadderReader ---------------------------------------------------------------

TLadderReader::TLadderReader(TProject* AProject)
{
    // Without a project there are no tags, so every VarName is resolved as a constant, as a
    // handle, or as nothing.
    if (!AProject)
        return;
    TItemList vars;
    AProject->GetVarList(vars);
    for (const auto& [name, item] : vars) {
        const QString key = NameKey(name);
        // When two tags share a name key, the first one is kept.
        if (!FTags.contains(key))
            FTags.insert(key, static_cast<TIOItem*>(item));
    }
}

std::unique_ptr<TLadderNode> TLadderReader::ReadNode(const TXMLNode& AElement, const TLadderNode& AParent)
{
    std::unique_ptr<TLadderNode> node = nodeForElement(AElement);
    if (!node) {
        Skip(AElement, Fmt(QStringLiteral("the unknown element <%s> in <%s>"), AElement.tagName(), AParent.XMLType()));
        return nullptr;
    }
    if (!AParent.AcceptsChild(*node)) {
        Skip(AElement, Fmt(QStringLiteral("<%s>, which cannot stand in <%s>"), AElement.tagName(), AParent.XMLType()));
        return nullptr;
    }
    // The node reads its own content only after its parent has accepted it, and this recursion
    // builds the subtree.
    node->ReadData(AElement, *this);
    return node;
}

std::vector<std::unique_ptr<TLadderNode>> TLadderReader::ReadChildren(const TXMLNode& AElement,
                                                                      const TLadderNode& AParent)
{
    std::vector<std::unique_ptr<TLadderNode>> children;
    // Skipped children are dropped, and the rest keep their order.
    for (int i = 0; i < AElement.Count(); ++i)
        if (std::unique_ptr<TLadderNode> child = ReadNode(AElement.child(i), AParent))
            children.push_back(std::move(child));
    return children;
}

PLadderVar TLadderReader::ReadVar(const TXMLNode& AElement)
{
    // A variable is resolved in this order: a project tag by VarName, then a constant from
    // Default, then a handle by name, and otherwise null.
    const QString name = AElement.attr(QStringLiteral("VarName")).trimmed();
    if (PLadderVar tag = FindTag(name))
        return tag;
    const QString type = AElement.attr(QStringLiteral("VarType"));
    if (IOTypeFromName(type) == ioConst)
        return TLadderVar::CreateConst(ReadInt(AElement, QStringLiteral("Default"), INT_MIN, INT_MAX));
    if (IOTypeFromName(type) == ioHandle)
        return TLadderVar::CreateHandle(name);
    return nullptr;
}

PLadderVar TLadderReader::FindTag(const QString& AName) const
{
    // A blank name finds nothing. The lookup goes through NameKey, the same key used when the tag
    // table was built.
    const QString name = AName.trimmed();
    if (name.isEmpty())
        return nullptr;
    TIOItem* tag = FTags.value(NameKey(name));
    return tag ? TLadderVar::CreateRef(tag) : nullptr;
}

qint64 TLadderReader::readNumber(const TXMLNode& AElement, const QString& AName, bool& AOk) const
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = AElement.attr(AName).trimmed();
    AOk = true;
    // Decimal text is parsed as 64-bit, so "+42" gives 42, and a value too large for 64 bits sets
    // AOk false. Any other text falls back to AttrInt with AOk left true.
    return decimal.match(text).hasMatch() ? text.toLongLong(&AOk) : AttrInt(AElement, AName, 0);
}

int TLadderReader::ReadInt(const TXMLNode& AElement, const QString& AName, int ALow, int AHigh) const
{
    bool ok = true;
    const qint64 value = readNumber(AElement, AName, ok);
    // Fail throws, so the return below is reached only for values in range.
    if (!ok || value < ALow || value > AHigh)
        Fail(AElement, Fmt(QStringLiteral("The value \"%s\" of %s in <%s> is out of range (%d to %d)."),
                           AElement.attr(AName).trimmed(), AName, AElement.tagName(), ALow, AHigh));
    return int(value);
}

bool TLadderReader::ReadIndex(const TXMLNode& AElement, const QString& AName, int ACount, int& AIndex)
{
    bool ok = true;
    const qint64 value = readNumber(AElement, AName, ok);
    // Unlike ReadInt, an index out of range is only noted, and the caller drops that element.
    if (ok && value >= 0 && value < ACount) {
        AIndex = int(value);
        return true;
    }
    Skip(AElement, Fmt(QStringLiteral("<%s> with %s=\"%s\", outside 0 to %d"), AElement.tagName(), AName,
                       AElement.attr(AName).trimmed(), ACount - 1));
    return false;
}

void TLadderReader::SkipChildren(const TXMLNode& AElement)
{
    for (int i = 0; i < AElement.Count(); ++i)
        Skip(AElement.child(i),
             Fmt(QStringLiteral("<%s>, which <%s> cannot hold"), AElement.child(i).tagName(), AElement.tagName()));
}

void TLadderReader::Skip(const TXMLNode& AElement, const QString& AWhat)
{
    // Each note carries the element's line so that it can be reported after the load.
    FSkipped << Fmt(QStringLiteral("Line %d: %s"), AElement.line(), AWhat);
}

void TLadderReader::Fail(const TXMLNode& AElement, const QString& AReason) const
{
    // LoadFromFile and LoadRungFromStr catch this exception and turn it into an Exception for the
    // user.
    throw ELadderContent(Fmt(QStringLiteral("Line %d: %s"), AElement.line(), AReason));
}
