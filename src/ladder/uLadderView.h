#pragma once
// The ladder view: one program shown as a grid of cells. It lays the program
// out, keeps a cursor and a scroll position (both in cells), offers the
// editing at the cursor that the designer calls, and paints the part of the
// program in view. The designer window only forwards its keys, mouse and
// resizing here and shows what DrawView paints.
//
// Cells are TLadderNode::CellHeight (40) pixels high and TLadderNode::CellWidth
// wide; the width is shared by every view: DefaultCellWidth when the designer
// opens, then fitted to the longest variable name of each file it opens.
#include "ladder/uLadderNode.h"

#include <QImage>
#include <algorithm>
#include <functional>
#include <memory>

class IClipboard;
class QIODevice;
class QPainter;
class TLadderComment;
class TProject;

class TLadderView {
public:
    static constexpr int DefaultCellWidth = 220;
    // The cell width for a longest variable name of AVarNameMaxLen characters:
    // 8 pixels a character, at least 12 and at most 24 characters.
    static int CellWidthFor(int AVarNameMaxLen);
    // The shared cell width back to DefaultCellWidth (a new designer window).
    static void ResetCellWidth();

    TLadderView();
    ~TLadderView();
    TLadderView(const TLadderView&) = delete;
    TLadderView& operator=(const TLadderView&) = delete;

    TLadderList* LadderList() const { return FLadderList.get(); }

    // ---- size, cursor and scroll position ----------------------------------------
    // The drawing area in pixels; setting it sets ViewWidth or ViewHeight to
    // the whole cells that fit, and scrolls when the cursor would fall out.
    int Width() const { return FWidthPixels; }
    int Height() const { return FHeightPixels; }
    void setWidth(int AWidth);
    void setHeight(int AHeight);
    // The cursor cell, relative to the view.
    int FocusCol() const { return FFocusCol; }
    int FocusRow() const { return FFocusRow; }
    void setFocusCol(int ACol) { FFocusCol = std::max(0, ACol); }
    void setFocusRow(int ARow) { FFocusRow = std::max(0, ARow); }
    // The first visible column and row (never below 0).
    int ViewLeft() const { return FViewLeft; }
    int ViewTop() const { return FViewTop; }
    void setViewLeft(int ALeft) { FViewLeft = std::max(0, ALeft); }
    void setViewTop(int ATop) { FViewTop = std::max(0, ATop); }
    int ViewWidth() const { return FViewWidth; }
    int ViewHeight() const { return FViewHeight; }
    // The last visible column and row; setting them moves ViewLeft or ViewTop.
    int ViewRight() const { return FViewLeft + FViewWidth - 1; }
    int ViewBottom() const { return FViewTop + FViewHeight - 1; }
    void setViewRight(int ARight) { setViewLeft(ARight - FViewWidth + 1); }
    void setViewBottom(int ABottom) { setViewTop(ABottom - FViewHeight + 1); }
    // The cursor's grid cell in the program.
    QPoint Position() const { return QPoint(FViewLeft + FFocusCol, FViewTop + FFocusRow); }

    // Called when the view asks its owner to repaint.
    std::function<void()> RefreshEvent;
    // The project whose tags the variable names of opened files and pasted
    // rungs find (not owned; none: no tags).
    TProject* Project = nullptr;
    // The system clipboard (not owned; none in batch mode).
    IClipboard* Clipboard = nullptr;
    void Refresh() const;

    // ---- layout ------------------------------------------------------------------
    // Lays the program out from cell (0, 0).
    void Calc() { FLadderList->Calc(); }
    void Optimize() { FLadderList->Optimize(); }
    int VarNameMaxLen() const { return FLadderList->VarNameMaxLen(); }
    // Sets the shared cell width for this program's longest variable name.
    void FitCellWidth();

    // ---- cursor keys -------------------------------------------------------------
    // Right moves the cursor while the cell after the next one still fits in
    // Width, else scrolls one column; Left moves, at column 0 scrolls, never
    // below 0. Up and Down likewise with rows.
    void KeyRight();
    void KeyLeft();
    void KeyUp();
    void KeyDown();
    // A page of ViewHeight rows up (not above row 0) or down (no limit).
    void KeyPgup();
    void KeyPgdn();
    // The first column, the first row (with a refresh); End keys do nothing.
    void KeyHome();
    void KeyCtrlHome();
    void KeyEnd() {}
    void KeyCtrlEnd() {}
    void GotoLine(int ALine) { setViewTop(ALine); }
    // Puts the cursor on a program cell (a tag search hit). A cell outside the
    // view, or within two cells of its right or bottom edge, is brought one
    // column and one row inside the top-left corner, or to column or row 0
    // when it lies within the first ViewWidth - 3 columns or ViewHeight - 3
    // rows. Cells with a negative coordinate (no hit) are ignored.
    void GotoCell(QPoint ACell);

    // ---- mouse -------------------------------------------------------------------
    // The cursor to the cell under a point of the drawing area; a point left
    // of or above it (or right of or below it, while dragging) moves the
    // cursor by one cell that way, scrolling at the edge.
    void FocusAt(QPoint APixel);
    // Two rows down or up (two columns right or left with bColumns), not
    // beyond row or column 0.
    void Wheel(bool bBack, bool bColumns);

    // ---- the nodes at the cursor -------------------------------------------------
    TLadderNode* GetFocusNode(bool bRecursive = true) const;
    // The entry (rung or comment) under the cursor, or null.
    TLadderNode* GetCurrentRung() const;
    // The rung of the focused node, or null.
    TLadderRung* GetFocusHeadNode() const;

    // ---- editing at the cursor ---------------------------------------------------
    // Adds a node of AClass at the cursor (TLadderList::AddAt); the new node
    // or null.
    TLadderNode* Add(TLadderNodeClass AClass, TConnectType AConnectType, TInsertType AInsertType);
    // Adds a comment at the cursor (TLadderList::AddCommentAt).
    TLadderComment* Add(const QString& AText);
    // A copy of the entry under the cursor, inserted before it; null when the
    // cursor is on no entry.
    TLadderNode* Duplicate();
    // Keeps a copy of the entry under the cursor as it is now; false (and the
    // kept copy stays) when the cursor is on no entry.
    bool Copy();
    // Inserts a copy of the kept entry before the entry under the cursor, or
    // at the end; null when nothing was copied.
    TLadderNode* Paste();

    // ---- the clipboard text --------------------------------------------------------
    // The entry under the cursor in the ladder file's text form (optimized
    // first); empty when the cursor is on no entry.
    QString RungText();
    // Inserts the first rung or comment of such a text before the entry under
    // the cursor, or at the end; null when the text holds none. A rung whose
    // label the program already has loses the label. A damaged rung raises
    // Exception and changes nothing.
    TLadderNode* PasteRungText(const QString& AText);
    // The same through the system clipboard (plain text); false when there is
    // no clipboard or nothing to copy or paste.
    bool SaveRungToClipboard();
    bool LoadRungFromClipboard();

    // ---- files (see TLadderList) ---------------------------------------------------
    void SaveToFile(const QString& FileName) { FLadderList->SaveToFile(FileName); }
    void SaveToStream(QIODevice* AStream) { FLadderList->SaveToStream(AStream); }
    // Appends the program of the file and lays it out.
    void LoadFromFile(const QString& FileName) { FLadderList->LoadFromFile(FileName, Project); }

    // ---- painting ------------------------------------------------------------------
    // The drawing area: the program at the scroll position on white, with the
    // cursor cell inverted. A null picture when the area is empty.
    QImage Picture() const;
    // Paints Picture at (0, 0) of the canvas.
    void DrawView(QPainter& Canvas) const;

private:
    // Moves the cursor by one within the cells that fit, else scrolls.
    static void Step(int& AFocus, int& AView, int ADelta, int ACellSize, int AExtent);
    // Scrolls the view so that the cursor stays inside it after a resize.
    void KeepFocusInView();
    // Inserts ANode before the entry under the cursor (or at the end), lays
    // the program out and asks for a repaint.
    TLadderNode* InsertAtCursor(std::unique_ptr<TLadderNode> ANode);
    // Lays out, repaints, and passes the node through.
    template <typename T>
    T* Edited(T* ANode)
    {
        Calc();
        Refresh();
        return ANode;
    }

    int FWidthPixels = 0, FHeightPixels = 0;
    int FFocusRow = 0, FFocusCol = 0;
    int FViewTop = 0, FViewLeft = 0;
    int FViewWidth = 0, FViewHeight = 0;
    std::unique_ptr<TLadderList> FLadderList;
    // The entry kept by Copy (a copy, so that it outlives the entry).
    std::unique_ptr<TLadderNode> FRung_to_Copy;
};
