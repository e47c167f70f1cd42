#pragma once
// The ladder tree: a program (TLadderList) is a list of rungs and comments;
// a rung is a head, a contact series, a coil series and a tail; series and
// parallel blocks nest inside the two series; leaves are contacts, coils,
// jumps and function blocks (uLadderComp, uLadderFunctionBlock).
//
// Every node sits on a grid of cells: leaves take one cell, a function block
// Cols x Rows, a series block lines its children up from left to right, a
// parallel block (and the program) stacks them from top to bottom. Calc lays
// a tree out; positions are only valid after it (the editing operations of
// TLadderList lay the program out again themselves).
//
// The same tree is written to and read from the ladder file (.ldx) and the
// clipboard text of one rung or comment.
#include "ladder/uLadderVar.h"
#include "project/uWriter.h"

#include <QHash>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QIODevice;
class QPainter;
class TProject;
class TXMLNode;
class TLadderBlock;
class TLadderBlockList;
class TLadderList;
class TLadderNode;
class TLadderReader;
class TLadderRung;
class TLadderRungHead;
class TLadderComment;
class TIOItem;
class TIniObject;
class IBuilder;
class TLadderCompiler;

// The code builder of a node (uLadderBuilder).
using PBuilder = std::shared_ptr<IBuilder>;

enum TConnectType { ctSerial, ctParallel };
enum TInsertType { itBefore, itAfter };

// The find dialog's flags that matter to the tag search.
enum TFindOption : unsigned { frMatchCase = 1, frWholeWord = 2 };
using TFindOptions = unsigned;

// The name a cell shows for a variable: IOName, nothing for none or a constant.
QString LadderVarCellName(const PLadderVar& AVar);
// Whether the variable's name matches sName for the tag search: upper-cased
// unless frMatchCase; equal ignoring case with frWholeWord, else containing
// sName. Constants never match.
bool LadderVarMatches(const PLadderVar& AVar, const QString& sName, TFindOptions Options);

// The ladder flavour of the indented writer.
class TLadderWriter : public THMIWriter {
public:
    using THMIWriter::THMIWriter;
};

// A node class: makes a new node of that class ("class reference").
using TLadderNodeClass = std::unique_ptr<TLadderNode> (*)();
template <typename T>
std::unique_ptr<TLadderNode> LadderClass()
{
    return std::make_unique<T>();
}

// Called with every node of a subtree; captures what it needs.
using TLadderForeachFunc = std::function<void(TLadderNode* node)>;

// The ordered, owned children of a block list or of the program. Every node
// put into the list gets the list's owner as its Owner.
class TLadderNodeList {
public:
    explicit TLadderNodeList(TLadderBlock* AOwner) : FOwner(AOwner) {}

    int Count() const { return int(FItems.size()); }
    TLadderNode* Items(int index) const;  // null outside 0 .. Count - 1
    int IndexOf(const TLadderNode* node) const;
    // Inserts at index (clamped to 0 .. Count).
    TLadderNode* Insert(int index, std::unique_ptr<TLadderNode> node);
    TLadderNode* Add(std::unique_ptr<TLadderNode> node) { return Insert(Count(), std::move(node)); }
    std::unique_ptr<TLadderNode> Take(int index);
    // Puts node at index and hands back the node that was there.
    std::unique_ptr<TLadderNode> Replace(int index, std::unique_ptr<TLadderNode> node);
    void Exchange(int ndx1, int ndx2);
    void Clear() { FItems.clear(); }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

    // Shared by the block lists and the program.
    TLadderNode* FocusNode(QPoint P, bool bRecursive) const;
    void Foreach(const TLadderForeachFunc& F) const;
    QString CellVarName(int ACol, int ARow) const;
    int VarNameMaxLen() const;
    int SumOf(int (TLadderNode::*count)() const) const;
    int MaxOf(int (TLadderNode::*count)() const) const;
    // Places the children one after another from P, to the right or downwards.
    void Place(QPoint P, bool bRightwards) const;
    void WriteData(TLadderWriter& AWriter) const;
    void CloneInto(TLadderNodeList& ATarget) const;
    // Draws every child that meets the view, in order.
    void Draw(QPainter& Canvas, const QRect& AView) const;
    // Appends the nodes of AElement's children; nothing when one is damaged.
    void Read(const TXMLNode& AElement, TLadderReader& AReader);

private:
    TLadderBlock* FOwner;
    std::vector<std::unique_ptr<TLadderNode>> FItems;
};

class TLadderNode {
public:
    static constexpr int CellHeight = 40;
    // Pixel width of a cell: one value for the whole program (220 at first).
    static int CellWidth();
    static void setCellWidth(int AWidth);

    TLadderNode();
    virtual ~TLadderNode();
    TLadderNode(const TLadderNode&) = delete;
    TLadderNode& operator=(const TLadderNode&) = delete;

    QPoint Position;                  // grid cell of the node's top-left corner
    TLadderBlock* Owner = nullptr;    // the list that holds the node (not owned)
    PLadderVar LadderVar;

    // Grid size in cells.
    virtual int RowCount() const { return 1; }
    virtual int ColCount() const { return 1; }
    virtual void setRowCount(int ARows) { (void)ARows; }
    virtual void setColCount(int ACols) { (void)ACols; }
    int Width() const { return ColCount() * CellWidth(); }
    int Height() const { return RowCount() * CellHeight; }
    QRect GetRect() const;  // pixels

    // A new empty node of the same class.
    virtual std::unique_ptr<TLadderNode> CreateNode() const = 0;
    // True when the subtree holds a coil (jumps do not count).
    virtual bool ContainOut() const { return false; }
    // Adds ALadderNode next to this node, in series or in parallel, before or
    // after it; wraps this node in a new block of the wanted kind when its
    // owner is of the other kind. False (and nothing changes) when this node
    // has no block list as owner or the place would break the rung.
    virtual bool Insert(std::unique_ptr<TLadderNode> ALadderNode, TConnectType AConnectType, TInsertType AInsertType);
    // A leaf answers itself; lists answer the child covering P (see TLadderNodeList).
    virtual TLadderNode* GetFocusNode(QPoint P, bool bRecursive);
    virtual bool PtInNode(QPoint P) const;
    // Lays the node out from grid cell P.
    virtual void Calc(QPoint P) { Position = P; }
    virtual void Optimize() {}
    virtual void Clear() {}
    virtual void WriteData(TLadderWriter& AWriter) const = 0;
    // Reads the node's attributes and children from its element; content it
    // cannot keep is skipped and noted, damaged content raises Exception
    // (both through AReader).
    virtual void ReadData(const TXMLNode& ANode, TLadderReader& AReader);
    // F on this node, then on every node below it (pre-order).
    virtual void Foreach(const TLadderForeachFunc& F);
    virtual bool DblClick(int ACol, int ARow);
    // Contacts and coils take the kind of the key; false for any other key or node.
    virtual bool KeyPress(QChar Key);
    virtual QString getXMLType() const = 0;
    QString XMLType() const { return getXMLType(); }
    // A deep copy, not yet in any list.
    virtual std::unique_ptr<TLadderNode> Clone() const;

    // ---- code generation (uLadderBuilder) --------------------------------------
    // The builder that writes the node's C in a compilation (one that writes
    // nothing for rails).
    virtual PBuilder Builder(TLadderCompiler& ACompiler) const;

    // The text shown for a cell: a variable's name at the node's own cell
    // (none for constants); lists ask their children.
    virtual QString CellVarName(int ACol, int ARow) const;
    // Length of the longest variable name in the subtree.
    virtual int VarNameMaxLen() const;
    // Adds the grid cells whose variable name matches (see TLadderList::SearchTag).
    virtual void SearchTag(const QString& sName, TFindOptions Options, QList<QPoint>& AHits) const;

    // What may stand where: elements inside series and parallel blocks
    // (contacts, outputs, function blocks, plain series and parallel blocks),
    // the fixed parts of a rung (head, contact series, coil series, tail), and
    // the entries of a program (rungs, comments).
    virtual bool IsRungElement() const { return false; }
    virtual bool IsRungPart() const { return false; }
    virtual bool IsLadderEntry() const { return false; }
    // Whether child may be a direct child of this node.
    virtual bool AcceptsChild(const TLadderNode& child) const { return false; }

    // Puts ABlock in this node's place and this node into ABlock; the block,
    // or null when the owner is no block list.
    TLadderBlockList* WrapAs(std::unique_ptr<TLadderBlockList> ABlock);
    // The nearest enclosing rung (the node itself when it is a rung), or null.
    TLadderRung* GetHeadNode() const;
    // Number of owners above the node.
    int Depth() const;

    // ---- painting (drawn by uLadderView) ---------------------------------------
    // Paints the node at its GetRect on a canvas in ladder pixels. AView is the
    // part of the program in view: lists paint only the children that meet it.
    virtual void Paint(QPainter& Canvas, const QRect& AView) const;
    // The pixels the node paints on (a comment's text runs past its cell).
    virtual QRect PaintRect() const { return GetRect(); }
    // Paints the node when it meets the view.
    void Draw(QPainter& Canvas, const QRect& AView) const;
    bool IntersectView(const QRect& AView) const { return PaintRect().intersects(AView); }
};

class TLadderBlock : public TLadderNode {};

class TLadderBlockList : public TLadderBlock {
public:
    TLadderNodeList FList{this};

    int Count() const { return FList.Count(); }
    TLadderNode* Items(int index) const { return FList.Items(index); }
    TLadderNode* operator[](int index) const { return FList.Items(index); }
    int IndexOf(const TLadderNode* node) const { return FList.IndexOf(node); }
    TLadderNode* AddChild(std::unique_ptr<TLadderNode> ALadderNode) { return FList.Add(std::move(ALadderNode)); }
    TLadderNode* InsertChild(int index, std::unique_ptr<TLadderNode> ALadderNode);
    // Removes the child; destroys it when bFree, else hands it over.
    std::unique_ptr<TLadderNode> Delete(int Index, bool bFree);
    std::unique_ptr<TLadderNode> Delete(TLadderNode* ANode, bool bFree);
    // Whether a node may be inserted beside child (without breaking the block).
    virtual bool CanInsertBeside(const TLadderNode& child, TConnectType AConnectType, TInsertType AInsertType) const;

    bool ContainOut() const override;
    TLadderNode* GetFocusNode(QPoint P, bool bRecursive) override { return FList.FocusNode(P, bRecursive); }
    void Optimize() override;
    void Clear() override { FList.Clear(); }
    void WriteData(TLadderWriter& AWriter) const override;
    void ReadData(const TXMLNode& ANode, TLadderReader& AReader) override;
    void Foreach(const TLadderForeachFunc& F) override;
    std::unique_ptr<TLadderNode> Clone() const override;
    QString CellVarName(int ACol, int ARow) const override { return FList.CellVarName(ACol, ARow); }
    int VarNameMaxLen() const override { return FList.VarNameMaxLen(); }
    void SearchTag(const QString& sName, TFindOptions Options, QList<QPoint>& AHits) const override;
    bool AcceptsChild(const TLadderNode& child) const override { return child.IsRungElement(); }

    // ---- painting --------------------------------------------------------------
    void Paint(QPainter& Canvas, const QRect& AView) const override { FList.Draw(Canvas, AView); }
};

// Children in series (AND), from left to right.
class TLadderSeriesBlock : public TLadderBlockList {
public:
    int RowCount() const override { return FList.MaxOf(&TLadderNode::RowCount); }
    int ColCount() const override { return FList.SumOf(&TLadderNode::ColCount); }
    void Calc(QPoint P) override;
    std::unique_ptr<TLadderNode> CreateNode() const override { return std::make_unique<TLadderSeriesBlock>(); }
    QString getXMLType() const override { return QStringLiteral("Series"); }
    PBuilder Builder(TLadderCompiler& ACompiler) const override;
    bool IsRungElement() const override { return true; }
};

// The input side of a rung.
class TLadderContactSeriesBlock : public TLadderSeriesBlock {
public:
    std::unique_ptr<TLadderNode> CreateNode() const override { return std::make_unique<TLadderContactSeriesBlock>(); }
    QString getXMLType() const override { return QStringLiteral("ContactSeries"); }
    bool IsRungElement() const override { return false; }
    bool IsRungPart() const override { return true; }
};

// The output side of a rung.
class TLadderCoilSeriesBlock : public TLadderSeriesBlock {
public:
    std::unique_ptr<TLadderNode> CreateNode() const override { return std::make_unique<TLadderCoilSeriesBlock>(); }
    QString getXMLType() const override { return QStringLiteral("CoilSeries"); }
    bool IsRungElement() const override { return false; }
    bool IsRungPart() const override { return true; }
};

// One rung: head, contact series, coil series, tail. Nodes added on the tail
// stand between the coil series and the tail.
class TLadderRung : public TLadderSeriesBlock {
public:
    // The default rung: head, one normally open contact, one output coil, tail.
    static std::unique_ptr<TLadderRung> Create();
    // The same with a new node of AClass in place of the contact.
    static std::unique_ptr<TLadderRung> CreateClass(TLadderNodeClass AClass);
    // An empty rung (no children).
    static std::unique_ptr<TLadderRung> CreateOnly() { return std::make_unique<TLadderRung>(); }

    TLadderRungHead* Head() const;
    TLadderContactSeriesBlock* ContactSeries() const;
    TLadderCoilSeriesBlock* CoilSeries() const;
    // Head, contact series, coil series, any elements, tail.
    bool IsWellFormed() const;

    std::unique_ptr<TLadderNode> CreateNode() const override { return std::make_unique<TLadderRung>(); }
    QString getXMLType() const override { return QStringLiteral("Rung"); }
    PBuilder Builder(TLadderCompiler& ACompiler) const override;
    bool IsRungElement() const override { return false; }
    bool IsLadderEntry() const override { return true; }
    bool AcceptsChild(const TLadderNode& child) const override { return child.IsRungElement() || child.IsRungPart(); }
    bool CanInsertBeside(const TLadderNode& child, TConnectType AConnectType, TInsertType AInsertType) const override;
    // Only the children are optimized: the rung's own parts always stay.
    void Optimize() override;
    void ReadData(const TXMLNode& ANode, TLadderReader& AReader) override;
};

// Children in parallel (OR), from top to bottom.
class TLadderParallelBlock : public TLadderBlockList {
public:
    int RowCount() const override { return FList.SumOf(&TLadderNode::RowCount); }
    int ColCount() const override { return FList.MaxOf(&TLadderNode::ColCount); }
    void Calc(QPoint P) override;
    std::unique_ptr<TLadderNode> CreateNode() const override { return std::make_unique<TLadderParallelBlock>(); }
    QString getXMLType() const override { return QStringLiteral("Parallel"); }
    PBuilder Builder(TLadderCompiler& ACompiler) const override;
    bool IsRungElement() const override { return true; }
    // An empty parallel block is not written at all.
    void WriteData(TLadderWriter& AWriter) const override;

    // ---- painting --------------------------------------------------------------
    // A power line across the block for every branch, the branches, and the
    // connectors at both edges from the first branch's line to the last one's.
    void Paint(QPainter& Canvas, const QRect& AView) const override;
};

// A rung label and the index of its rung in the program (comments count).
struct TLadderLabel {
    QString Label;
    int Index = -1;
};

// The whole program: rungs and comments.
class TLadderList : public TLadderBlock {
public:
    TLadderNodeList FList{this};
    // What the program's file held that this program does not keep whole,
    // one line each naming the file line: elements skipped while reading
    // (unknown ones, and ones that cannot stand where they are) and pins past
    // their block's slots (kept and compiled, but a save writes only the
    // slots). A save would drop all of it: the designer warns first. Empty
    // when the file was read whole; LoadFromFile adds to it, Clear empties it.
    QStringList SkippedContent;
    bool HasSkippedContent() const { return !SkippedContent.isEmpty(); }
    // Hits of the last tag search; idxSearchTag is the current one.
    QList<QPoint> lstSearchTag;
    bool bSearched = false;  // a search has made the hit list
    int idxSearchTag = -1;

    int Count() const { return FList.Count(); }
    TLadderNode* Items(int index) const { return FList.Items(index); }
    int IndexOf(const TLadderNode* node) const { return FList.IndexOf(node); }
    TLadderNode* AddChild(std::unique_ptr<TLadderNode> ANode) { return FList.Add(std::move(ANode)); }
    TLadderNode* InsertChild(int Index, std::unique_ptr<TLadderNode> ANode) { return FList.Insert(Index, std::move(ANode)); }
    // Before ACurrNode, or at the end when ACurrNode is not an entry.
    TLadderNode* InsertChild(const TLadderNode* ACurrNode, std::unique_ptr<TLadderNode> ANode);
    void Delete(int Index) { FList.Take(Index); }
    void Clear() override
    {
        FList.Clear();
        SkippedContent.clear();
    }
    void Exchange(int ndx1, int ndx2) { FList.Exchange(ndx1, ndx2); }

    // A new rung (TLadderRung::CreateClass) inserted at Index when
    // 0 <= Index < Count, else appended.
    TLadderRung* NewRung(TLadderNodeClass AClass, int Index);
    // The same for a new comment holding AText.
    TLadderComment* NewRung(int Index, const QString& AText);
    // The entry whose rectangle holds grid cell P, or null.
    TLadderNode* GetRung(QPoint P) const;
    // Labels of the rungs in order (trimmed, blank ones left out).
    QList<TLadderLabel> GetLabelList() const;
    // Index of the rung labelled ALabel (ignoring case), or -1.
    int LabelIndex(const QString& ALabel) const;
    static int VarNameMaxLen(const TLadderNode* ANode) { return ANode ? ANode->VarNameMaxLen() : 0; }
    static QString GetCellVarName(const TLadderNode* ANode, int ACol, int ARow);

    // Searches every rung for variables named like sName (upper-cased by the
    // caller unless frMatchCase is set); returns the number of hits.
    int SearchTag(const QString& sName, TFindOptions Options);
    using TLadderNode::SearchTag;  // the collecting search of every node stays visible
    // The next (previous) hit, wrapping around; (-1, -1) without hits.
    QPoint SearchTagNext();
    QPoint SearchTagPrevious();

    // ---- editing at a grid cell (the designer's cursor) ----------------------
    // Adds a node of AClass at cell P: a new rung when nothing is there, before
    // or after a comment, before the rung of a head; else Insert beside the
    // node. The new node, or null when nothing was added.
    TLadderNode* AddAt(QPoint P, TLadderNodeClass AClass, TConnectType AConnectType, TInsertType AInsertType);
    // A comment before the rung of a head or before a comment at P, or at the
    // end when nothing is there; null on other nodes.
    TLadderComment* AddCommentAt(QPoint P, const QString& AText);
    // Removes the rung (cursor on its head) or comment at P, or the contact,
    // coil, jump or function block at P and optimizes; false when nothing went.
    bool DeleteAt(QPoint P);
    // Exchanges entry Index with the one above (bUp) or below; the entry's new
    // index, or -1 when it cannot move.
    int MoveRung(int Index, bool bUp);

    // ---- files -----------------------------------------------------------------
    // Appends the program read from the file; variable names find the tags
    // of AProject (none: no tags). Elements it cannot keep are skipped and
    // noted in SkippedContent. A file that cannot be read raises EFileError;
    // one that does not parse, is no ladder document or holds a rung without
    // its parts or a number out of range raises Exception naming the file
    // and the fault; in both cases the list is left as it was.
    void LoadFromFile(const QString& FileName, TProject* AProject = nullptr);
    // Writes the whole program (optimized first) to the stream.
    void SaveToStream(QIODevice* AStream);
    // The same, replacing the file atomically (the old file stays on failure).
    void SaveToFile(const QString& FileName);
    // The text form of one rung or comment (optimized first), as file bytes.
    static QByteArray SaveRungToStream(TLadderNode* ANode);
    // The first rung or comment of a text in that form (not inserted), or null
    // when the text is no such document; a damaged rung raises Exception.
    // Elements it cannot keep are skipped.
    // Variable names find the tags of AProject (none: no tags).
    static std::unique_ptr<TLadderNode> LoadRungFromStr(const QString& AText, TProject* AProject = nullptr);

    // ---- node operations -------------------------------------------------------
    int RowCount() const override { return FList.SumOf(&TLadderNode::RowCount); }
    int ColCount() const override { return FList.MaxOf(&TLadderNode::ColCount); }
    void Calc(QPoint P) override;
    void Calc() { Calc(QPoint(0, 0)); }
    TLadderNode* GetFocusNode(QPoint P, bool bRecursive) override { return FList.FocusNode(P, bRecursive); }
    void Optimize() override;
    void WriteData(TLadderWriter& AWriter) const override { FList.WriteData(AWriter); }
    void ReadData(const TXMLNode& ANode, TLadderReader& AReader) override;
    void Foreach(const TLadderForeachFunc& F) override;
    std::unique_ptr<TLadderNode> CreateNode() const override { return std::make_unique<TLadderList>(); }
    std::unique_ptr<TLadderNode> Clone() const override;
    QString getXMLType() const override { return QStringLiteral("xml"); }
    PBuilder Builder(TLadderCompiler& ACompiler) const override;
    QString CellVarName(int ACol, int ARow) const override { return FList.CellVarName(ACol, ARow); }
    int VarNameMaxLen() const override { return FList.VarNameMaxLen(); }
    bool AcceptsChild(const TLadderNode& child) const override { return child.IsLadderEntry(); }

    // ---- painting --------------------------------------------------------------
    void Paint(QPainter& Canvas, const QRect& AView) const override { FList.Draw(Canvas, AView); }
};

// Reads ladder elements: makes the node of an element, checks where it
// stands, resolves variables against the project's tags and reads numbers.
// An element it does not know, or that cannot stand where it is, is skipped
// and noted (Skipped); a fault that leaves nothing sound to keep (a rung
// without its parts, a number out of range) raises Exception with the line
// and what is wrong.
class TLadderReader {
public:
    // Tags of AProject (may be null: no tags).
    explicit TLadderReader(TProject* AProject);

    // The node of AElement, read, when AParent may hold it; else null, and
    // the element is noted as skipped.
    std::unique_ptr<TLadderNode> ReadNode(const TXMLNode& AElement, const TLadderNode& AParent);
    // Every child element of AElement that AParent may hold, read.
    std::vector<std::unique_ptr<TLadderNode>> ReadChildren(const TXMLNode& AElement, const TLadderNode& AParent);
    // The variable of a contact or pin: a project tag named VarName, else a
    // constant (VarType "Const", value Default) or a handle (VarType "Handle").
    PLadderVar ReadVar(const TXMLNode& AElement);
    // A variable on the project tag named AName (ignoring case), or null.
    PLadderVar FindTag(const QString& AName) const;
    // An integer attribute: absent or not a number reads as 0; a value
    // outside ALow .. AHigh (a huge number too) is a fault.
    int ReadInt(const TXMLNode& AElement, const QString& AName, int ALow, int AHigh) const;
    // An index attribute (absent or not a number reads as 0) into AIndex;
    // false, and the element noted as skipped, when it is outside 0 .. ACount - 1.
    bool ReadIndex(const TXMLNode& AElement, const QString& AName, int ACount, int& AIndex);
    // Leaves hold no elements: any child of AElement is noted as skipped.
    void SkipChildren(const TXMLNode& AElement);
    // Notes what was skipped at AElement (or kept where a save drops it).
    void Skip(const TXMLNode& AElement, const QString& AWhat);
    // The notes, one line each naming the file line.
    const QStringList& Skipped() const { return FSkipped; }
    [[noreturn]] void Fail(const TXMLNode& AElement, const QString& AReason) const;

private:
    // The attribute as a number: absent or not a number reads as 0; AOk is
    // false for a decimal number too large for 64 bits.
    qint64 readNumber(const TXMLNode& AElement, const QString& AName, bool& AOk) const;

    QHash<QString, TIOItem*> FTags;  // case-folded name -> first tag of that name
    QStringList FSkipped;
};
