/*
 * Paints the ladder nodes and runs TLadderView, which turns keys, mouse, edits and clipboard text
 * into changes of its cursor, scroll position and program. The cursor (FFocusCol, FFocusRow) is
 * kept relative to the first visible cell (FViewLeft, FViewTop), and Position adds the two to give
 * a program cell. Every edit goes to FLadderList and then through Edited, which lays the program
 * out again and asks the owner to repaint. Picture shifts the canvas by the scroll origin, lets
 * the list paint the entries that meet the view, then inverts the cursor cell. Column width is a
 * static on TLadderNode shared by all views, so it is read through CellWidth() on each use.
 */
#include "ladder/uLadderView.h"

#include "ladder/uClipboard.h"
#include "ladder/uLadderComp.h"
#include "ladder/uLadderFunctionBlock.h"
#include "project/uFormat.h"
#include "project/uPlatform.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace {

constexpr int CellHeight = TLadderNode::CellHeight;
// A row's power line runs this far below the row's top; the upper half of a
// row carries the names, the lower half the symbols.
constexpr int PowerLineY = 30;
// Names take the upper HalfRow pixels and symbols start at top + HalfRow, so the power line at
// PowerLineY (20 + 20 / 2 = 30) runs through the middle of the symbols.
constexpr int HalfRow = 20;

// The fonts of the drawing: names and symbols, a function block's name, comments.
QFont textFont()
{
    // A pixel size keeps the text a fixed number of pixels high, so it fits the 20-pixel name
    // band.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    return font;
}

QFont boldFont()
{
    QFont font = textFont();
    font.setBold(true);
    return font;
}

QFont commentFont()
{
    QFont font = textFont();
    // setPointSize replaces the 12-pixel size taken from textFont, so comments are sized in
    // points.
    font.setPointSize(16);
    return font;
}

// A comment shows on one line: line breaks and tabs become blanks.
QString oneLine(QString text)
{
    // Each character below a blank, such as a tab, CR or LF, becomes one blank, so "a\tb" becomes
    // "a b" and the length is unchanged.
    for (QChar& c : text)
        if (c < QLatin1Char(' '))
            c = QLatin1Char(' ');
    return text;
}

void text(QPainter& c, const QRect& r, int flags, const QString& s, const QColor& colour = Qt::black,
          const QFont& font = textFont())
{
    // Font and pen are set on every call because all helpers share one painter, so callers need
    // not restore its state.
    c.setFont(font);
    c.setPen(colour);
    c.drawText(r, flags, s);
}

// Text with its top-left corner at p, not clipped.
void textAt(QPainter& c, QPoint p, const QString& s, const QColor& colour = Qt::black, const QFont& font = textFont())
{
    // The 1 x 1 rectangle only anchors the top-left corner; TextDontClip lets the text run past
    // it.
    text(c, QRect(p, QSize(1, 1)), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, s, colour, font);
}

// A variable's name centred in the upper half of a cell.
void nameAbove(QPainter& c, const QRect& cell, const PLadderVar& var)
{
    // A null variable draws no name, so the band keeps the white the caller already filled.
    if (var)
        text(c, QRect(cell.left(), cell.top(), cell.width(), HalfRow), Qt::AlignCenter, var->DisplayName());
}

// The power line of the row whose top is rowTop, from x1 up to (not at) x2.
void powerLine(QPainter& c, int x1, int x2, int rowTop)
{
    // The pen is reset to width 1 because the function block leaves a 2-pixel pen behind.
    c.setPen(QPen(Qt::black, 1));
    // Stopping at x2 - 1 lets a call with (left, right + 1) cover exactly the cell's own pixels,
    // and lets neighbouring segments meet without overlap.
    c.drawLine(x1, rowTop + PowerLineY, x2 - 1, rowTop + PowerLineY);
}

// A rail: 2 pixels wide at x, over the lower half of the row at rowTop.
void rail(QPainter& c, int x, int rowTop) { c.fillRect(x, rowTop + HalfRow, 2, HalfRow, Qt::black); }

// A coil or jump: the power line across the cell, the mark (a circle or a
// square) from (50, 20) to (70, 40) with the symbol inside, the name above.
void paintOutput(QPainter& c, const QRect& cell, const QString& name, const QString& symbol, bool bSquare)
{
    // Filling white first erases whatever the cell showed before.
    c.fillRect(cell, Qt::white);
    powerLine(c, cell.left(), cell.right() + 1, cell.top());
    // For a cell at (0, 0) the mark covers (50, 20) to (70, 40), the lower half of the row.
    const QRect mark(cell.left() + 50, cell.top() + HalfRow, 20, 20);
    c.setPen(QPen(Qt::black, 1));
    c.setBrush(Qt::white);
    if (bSquare) {
        // A 1-pixel outline of drawRect spans width + 1 pixels, so shrinking by one keeps the
        // square inside 20 x 20.
        c.drawRect(mark.adjusted(0, 0, -1, -1));
    } else {
        // Antialiasing is on only for the circle and off again afterwards, so later straight lines
        // stay sharp; the half-pixel inset keeps the stroke inside the mark.
        c.setRenderHint(QPainter::Antialiasing, true);
        c.drawEllipse(QRectF(mark).adjusted(0.5, 0.5, -0.5, -0.5));
        c.setRenderHint(QPainter::Antialiasing, false);
    }
    // Dropping the brush keeps later shapes drawn with this painter to plain outlines.
    c.setBrush(Qt::NoBrush);
    textAt(c, cell.topLeft() + QPoint(57, 23), symbol);
    text(c, QRect(cell.left(), cell.top(), cell.width(), HalfRow), Qt::AlignCenter, name);
}

} // namespace

// ---- node pictures ---------------------------------------------------------------

void TLadderNode::Paint(QPainter& Canvas, const QRect& AView) const
{
    (void)Canvas;
    (void)AView;
}

// Culling: a node is painted only when it meets the view rectangle.
void TLadderNode::Draw(QPainter& Canvas, const QRect& AView) const
{
    if (IntersectView(AView))
        Paint(Canvas, AView);
}

void TLadderNodeList::Draw(QPainter& Canvas, const QRect& AView) const
{
    // Each item does its own culling through Draw.
    for (const auto& n : FItems)
        n->Draw(Canvas, AView);
}

// Each branch gets a power line across the whole block before it is drawn, so its nodes paint over
// the line where they sit. The two vertical bars, one pixel inside the left and right edges, join
// the first and last branch lines; for branches with tops 0 and 80 they run from y 30 to 110.
void TLadderParallelBlock::Paint(QPainter& Canvas, const QRect& AView) const
{
    // An empty block draws nothing, which keeps Items(0) below from being read.
    if (Count() == 0)
        return;
    const QRect r = GetRect();
    for (const auto& branch : FList) {
        powerLine(Canvas, r.left(), r.right() + 1, branch->GetRect().top());
        branch->Draw(Canvas, AView);
    }
    const int first = Items(0)->GetRect().top() + PowerLineY, last = Items(Count() - 1)->GetRect().top() + PowerLineY;
    Canvas.setPen(QPen(Qt::black, 1));
    Canvas.drawLine(r.left() + 1, first, r.left() + 1, last);
    Canvas.drawLine(r.right() - 1, first, r.right() - 1, last);
}

// In the lower half: the power line up to the bars at 50 and 70 and on from
// there, the kind's symbol between the bars; the name above.
void TLadderContact::Paint(QPainter& Canvas, const QRect& AView) const
{
    (void)AView;
    const QRect r = GetRect();
    Canvas.fillRect(r, Qt::white);
    // The two segments leave the gap from 51 to 69 for the bars and the symbol.
    powerLine(Canvas, r.left(), r.left() + 51, r.top());
    powerLine(Canvas, r.left() + 70, r.right() + 1, r.top());
    // The bars are 2 pixels wide at 49 and 70, each 16 pixels high, from 22 to 38 below the row's
    // top.
    Canvas.fillRect(r.left() + 49, r.top() + HalfRow + 2, 2, HalfRow - 4, Qt::black);
    Canvas.fillRect(r.left() + 70, r.top() + HalfRow + 2, 2, HalfRow - 4, Qt::black);
    textAt(Canvas, r.topLeft() + QPoint(58, HalfRow + 4), KindSymbol(ContactType));
    nameAbove(Canvas, r, LadderVar);
}

void TLadderCoil::Paint(QPainter& Canvas, const QRect& AView) const
{
    (void)AView;
    // A coil without a variable gets an empty name.
    paintOutput(Canvas, GetRect(), LadderVar ? LadderVar->DisplayName() : QString(), KindSymbol(CoilType), false);
}

void TLadderJump::Paint(QPainter& Canvas, const QRect& AView) const
{
    (void)AView;
    // A jump is the square form of the mark, with its label above it.
    paintOutput(Canvas, GetRect(), JumpLabel, QStringLiteral("J"), true);
}

// The label in red at the top; in the lower half the rung number in blue,
// the left rail at 40 and the power line from there.
void TLadderRungHead::Paint(QPainter& Canvas, const QRect& AView) const
{
    (void)AView;
    const QRect r = GetRect();
    Canvas.fillRect(r, Qt::white);
    // A label that is blank after trimming is not shown, and a shown label gets a colon.
    if (!RungLabel.trimmed().isEmpty())
        textAt(Canvas, r.topLeft(), RungLabel + QLatin1Char(':'), Qt::red);
    // RungIndex counts from 0, so the first rung is shown as 1.
    textAt(Canvas, r.topLeft() + QPoint(0, HalfRow + 5), Fmt(QStringLiteral("%6d"), RungIndex() + 1), Qt::blue);
    powerLine(Canvas, r.left() + 40, r.right() + 1, r.top());
    rail(Canvas, r.left() + 40, r.top());
}

void TLadderRungTail::Paint(QPainter& Canvas, const QRect& AView) const
{
    (void)AView;
    const QRect r = GetRect();
    Canvas.fillRect(r, Qt::white);
    // The tail runs the power line up to the right rail at 20.
    powerLine(Canvas, r.left(), r.left() + 20, r.top());
    rail(Canvas, r.left() + 20, r.top());
}

QRect TLadderComment::PaintRect() const
{
    const QRect cell = GetRect();
    // The text is measured in the same font and one-line form that Paint uses, so the rectangle
    // matches what is drawn.
    const int textWidth = QFontMetrics(commentFont()).horizontalAdvance(oneLine(CommentString));
    // The cell is widened to the text when the text is wider; a 500-pixel text in a 220-pixel cell
    // gives 500.
    return QRect(cell.topLeft(), QSize(std::max(cell.width(), textWidth), cell.height()));
}

void TLadderComment::Paint(QPainter& Canvas, const QRect& AView) const
{
    (void)AView;
    textAt(Canvas, GetRect().topLeft(), oneLine(CommentString), Qt::darkGreen, commentFont());
}

void TLadderFunctionBlock::Paint(QPainter& Canvas, const QRect& AView) const
{
    (void)AView;
    const QRect r = GetRect();
    const int cw = CellWidth();
    Canvas.fillRect(r, Qt::white);
    powerLine(Canvas, r.left(), r.right() + 1, r.top());
    // With Cols = 4 and cw = 220, the box starts at left + 220 and is 440 wide; the first and last
    // columns are left for the outside variable names.
    if (Cols > 2) {
        const QRect box(r.left() + cw, r.top() + 2, (Cols - 2) * cw, r.height() - 4);
        Canvas.fillRect(box, Qt::white);
        Canvas.setPen(QPen(Qt::black, 2));
        // The 2-pixel pen is drawn one pixel inside the box so the stroke stays within it.
        Canvas.drawRect(box.adjusted(1, 1, -1, -1));
        text(Canvas, QRect(box.left(), r.top(), cw, HalfRow + 2), Qt::AlignHCenter | Qt::AlignBottom, DisplayName,
             Qt::black, boldFont());
    }
    // Row by row: the pin names inside the box, 20 pixels down; the pins'
    // variables outside it, above the power line in the first row.
    const int right = r.left() + (Cols - 1) * cw;
    for (int row = 0; row < Rows; ++row) {
        const int top = r.top() + row * CellHeight;
        // The pin names are inset 6 pixels from each side of the box.
        const QRect inner(r.left() + cw + 6, top + HalfRow, (Cols - 2) * cw - 12, HalfRow);
        // In row 0 the variable goes above the power line, in later rows below it; x starts at 0
        // so each side can translate it, and the 6 pixels cut from the width keep a gap from the
        // box.
        const QRect outer(0, row == 0 ? top : top + HalfRow, cw - 6, HalfRow);
        if (const TLadderPin* in = InputPin(row)) {
            text(Canvas, inner, Qt::AlignLeft | Qt::AlignVCenter, in->PinName());
            if (in->PinVar())
                text(Canvas, outer.translated(r.left(), 0), Qt::AlignRight | Qt::AlignVCenter,
                     in->PinVar()->DisplayName());
        }
        if (const TLadderPin* out = OutputPin(row)) {
            text(Canvas, inner, Qt::AlignRight | Qt::AlignVCenter, out->PinName());
            if (out->PinVar())
                text(Canvas, outer.translated(right + 6, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     out->PinVar()->DisplayName());
        }
    }
}

// ---- TLadderView -----------------------------------------------------------------

int TLadderView::CellWidthFor(int AVarNameMaxLen) { return 8 * std::clamp(AVarNameMaxLen, 12, 24); }

// Static, so the width changes for every view at once.
void TLadderView::ResetCellWidth() { TLadderNode::setCellWidth(DefaultCellWidth); }

TLadderView::TLadderView() : FLadderList(std::make_unique<TLadderList>()) {}

TLadderView::~TLadderView() = default;

void TLadderView::setWidth(int AWidth)
{
    // A negative size counts as 0; ViewWidth keeps only whole cells, so 700 pixels at 220 gives 3.
    FWidthPixels = std::max(0, AWidth);
    FViewWidth = FWidthPixels / TLadderNode::CellWidth();
    KeepFocusInView();
}

void TLadderView::setHeight(int AHeight)
{
    FHeightPixels = std::max(0, AHeight);
    FViewHeight = FHeightPixels / CellHeight;
    KeepFocusInView();
}

void TLadderView::KeepFocusInView()
{
    // How far the cursor lies past the last visible column. With ViewWidth 3 and FocusCol 5, 5 - 2
    // = 3 columns are scrolled, the cursor goes to 2, and Position is unchanged. With ViewWidth 0
    // the cursor goes to column 0.
    const int cols = std::max(0, FFocusCol - std::max(0, FViewWidth - 1));
    const int rows = std::max(0, FFocusRow - std::max(0, FViewHeight - 1));
    FViewLeft += cols;
    FFocusCol -= cols;
    FViewTop += rows;
    FFocusRow -= rows;
}

void TLadderView::Refresh() const
{
    // Without a handler a refresh does nothing.
    if (RefreshEvent)
        RefreshEvent();
}

void TLadderView::FitCellWidth()
{
    // A longest name of 30 characters is clamped to 24, which gives 192 pixels; setWidth then
    // recomputes ViewWidth for the same pixel width.
    TLadderNode::setCellWidth(CellWidthFor(VarNameMaxLen()));
    setWidth(FWidthPixels);
}

// ---- cursor keys -----------------------------------------------------------------

void TLadderView::Step(int& AFocus, int& AView, int ADelta, int ACellSize, int AExtent)
{
    if (ADelta > 0) {
        // The cursor moves only while the cell after the next one ends inside the area. With
        // 40-pixel cells and a 200-pixel area, focus 2 gives 160 < 200 and moves to 3; focus 3
        // gives 200, so the view scrolls and the cursor stays.
        if ((AFocus + 2) * ACellSize < AExtent)
            ++AFocus;
        else
            ++AView;
    } else if (AFocus > 0) {
        --AFocus;
    } else {
        // At focus 0 the view scrolls back, but never below 0.
        AView = std::max(0, AView - 1);
    }
}

void TLadderView::KeyRight()
{
    Step(FFocusCol, FViewLeft, 1, TLadderNode::CellWidth(), FWidthPixels);
    Refresh();
}

void TLadderView::KeyLeft()
{
    Step(FFocusCol, FViewLeft, -1, TLadderNode::CellWidth(), FWidthPixels);
    Refresh();
}

void TLadderView::KeyUp()
{
    Step(FFocusRow, FViewTop, -1, CellHeight, FHeightPixels);
    Refresh();
}

void TLadderView::KeyDown()
{
    Step(FFocusRow, FViewTop, 1, CellHeight, FHeightPixels);
    Refresh();
}

void TLadderView::KeyPgup()
{
    // Only the view moves, so the cursor keeps its place on screen while Position changes by one
    // page.
    setViewTop(FViewTop - FViewHeight);
    Refresh();
}

void TLadderView::KeyPgdn()
{
    setViewTop(FViewTop + FViewHeight);
    Refresh();
}

void TLadderView::KeyHome()
{
    // Column 0 of the program: both the scroll position and the cursor column are reset.
    FViewLeft = FFocusCol = 0;
    Refresh();
}

void TLadderView::KeyCtrlHome()
{
    FViewTop = FFocusRow = 0;
    Refresh();
}

void TLadderView::GotoCell(QPoint ACell)
{
    if (ACell.x() < 0 || ACell.y() < 0)
        return;
    // The last two visible columns and rows count as outside; with ViewLeft 0 and ViewWidth 5,
    // only columns 0 to 2 are inside.
    const bool inside = ACell.x() >= FViewLeft && ACell.x() < FViewLeft + FViewWidth - 2 && ACell.y() >= FViewTop
                        && ACell.y() < FViewTop + FViewHeight - 2;
    if (!inside) {
        // With ViewWidth 5, column 1 scrolls to 0, while column 7 scrolls to 6 and leaves the
        // cursor on view column 1.
        setViewLeft(ACell.x() < FViewWidth - 3 ? 0 : ACell.x() - 1);
        setViewTop(ACell.y() < FViewHeight - 3 ? 0 : ACell.y() - 1);
    }
    // The cursor is stored relative to the new scroll position.
    FFocusCol = ACell.x() - FViewLeft;
    FFocusRow = ACell.y() - FViewTop;
    Refresh();
}

// ---- mouse -----------------------------------------------------------------------

void TLadderView::FocusAt(QPoint APixel)
{
    // A point outside the area steps like a cursor key. Inside, x = 450 with 220-pixel cells gives
    // column 2.
    if (APixel.x() < 0 || APixel.x() >= FWidthPixels)
        Step(FFocusCol, FViewLeft, APixel.x() < 0 ? -1 : 1, TLadderNode::CellWidth(), FWidthPixels);
    else
        FFocusCol = APixel.x() / TLadderNode::CellWidth();
    if (APixel.y() < 0 || APixel.y() >= FHeightPixels)
        Step(FFocusRow, FViewTop, APixel.y() < 0 ? -1 : 1, CellHeight, FHeightPixels);
    else
        FFocusRow = APixel.y() / CellHeight;
    Refresh();
}

void TLadderView::Wheel(bool bBack, bool bColumns)
{
    // One reference chooses whether the wheel scrolls rows or columns.
    int& first = bColumns ? FViewLeft : FViewTop;
    // Back stops at 0; forward has no limit.
    first = bBack ? std::max(0, first - 2) : first + 2;
    Refresh();
}

// ---- the nodes at the cursor -----------------------------------------------------

TLadderNode* TLadderView::GetFocusNode(bool bRecursive) const
{
    return FLadderList->GetFocusNode(Position(), bRecursive);
}

TLadderNode* TLadderView::GetCurrentRung() const { return FLadderList->GetRung(Position()); }

TLadderRung* TLadderView::GetFocusHeadNode() const
{
    TLadderNode* focus = GetFocusNode(true);
    return focus ? focus->GetHeadNode() : nullptr;
}

// ---- editing at the cursor -------------------------------------------------------

TLadderNode* TLadderView::Add(TLadderNodeClass AClass, TConnectType AConnectType, TInsertType AInsertType)
{
    // Edited lays out and repaints even when AddAt returns null.
    return Edited(FLadderList->AddAt(Position(), AClass, AConnectType, AInsertType));
}

TLadderComment* TLadderView::Add(const QString& AText) { return Edited(FLadderList->AddCommentAt(Position(), AText)); }

TLadderNode* TLadderView::InsertAtCursor(std::unique_ptr<TLadderNode> ANode)
{
    // A null node changes nothing, and no layout or repaint follows.
    if (!ANode)
        return nullptr;
    return Edited(FLadderList->InsertChild(GetCurrentRung(), std::move(ANode)));
}

TLadderNode* TLadderView::Duplicate()
{
    TLadderNode* entry = GetCurrentRung();
    // The cursor's entry still sits at the cursor, so its copy goes in before it.
    return entry ? InsertAtCursor(entry->Clone()) : nullptr;
}

bool TLadderView::Copy()
{
    TLadderNode* entry = GetCurrentRung();
    if (!entry)
        return false;
    // A clone, so the kept copy does not depend on the entry staying in the program; it replaces
    // the copy kept before, and only the copy is optimized.
    FRung_to_Copy = entry->Clone();
    FRung_to_Copy->Optimize();
    return true;
}

// Each paste clones again, so the same kept entry can be pasted any number of times.
TLadderNode* TLadderView::Paste() { return FRung_to_Copy ? InsertAtCursor(FRung_to_Copy->Clone()) : nullptr; }

// ---- the clipboard text ----------------------------------------------------------

QString TLadderView::RungText()
{
    TLadderNode* entry = GetCurrentRung();
    // The stream form of the rung is decoded to text; with no entry under the cursor the result is
    // empty.
    return entry ? Platform::DecodeText(TLadderList::SaveRungToStream(entry)) : QString();
}

TLadderNode* TLadderView::PasteRungText(const QString& AText)
{
    std::unique_ptr<TLadderNode> entry = TLadderList::LoadRungFromStr(AText, Project);
    // A second rung with the same label would leave jumps to it ambiguous:
    // the pasted rung keeps its label only when the program lacks it.
    const auto* rung = dynamic_cast<const TLadderRung*>(entry.get());
    if (TLadderRungHead* head = rung ? rung->Head() : nullptr; head && FLadderList->LabelIndex(head->RungLabel) >= 0)
        head->RungLabel.clear();
    return InsertAtCursor(std::move(entry));
}

bool TLadderView::SaveRungToClipboard()
{
    // No clipboard and no entry both end in an empty text and a false result.
    const QString text = Clipboard ? RungText() : QString();
    if (text.isEmpty())
        return false;
    Clipboard->setText(text);
    return true;
}

// The inserted node becomes true only when PasteRungText returns non-null.
bool TLadderView::LoadRungFromClipboard() { return Clipboard && PasteRungText(Clipboard->text()); }

// ---- painting --------------------------------------------------------------------

QImage TLadderView::Picture() const
{
    // An area of zero width or height gives a null picture, which DrawView skips.
    if (FWidthPixels <= 0 || FHeightPixels <= 0)
        return QImage();
    QImage picture(FWidthPixels, FHeightPixels, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter canvas(&picture);
    // The pixel where the view starts in the program; ViewLeft 2 and ViewTop 3 with 220 × 40 cells
    // give (440, 120).
    const QPoint origin(FViewLeft * TLadderNode::CellWidth(), FViewTop * CellHeight);
    canvas.translate(-origin);
    // Entries are culled one by one: a comment's text may reach past the program.
    FLadderList->Paint(canvas, QRect(origin, picture.size()));
    // The transform is reset so the cursor is drawn in view coordinates.
    canvas.resetTransform();
    // NotDestination inverts the pixels under the cursor cell whatever the fill colour, so the
    // cell stays readable on any content.
    canvas.setCompositionMode(QPainter::RasterOp_NotDestination);
    canvas.fillRect(FFocusCol * TLadderNode::CellWidth(), FFocusRow * CellHeight, TLadderNode::CellWidth(), CellHeight,
                    Qt::black);
    return picture;
}

void TLadderView::DrawView(QPainter& Canvas) const
{
    // The picture is built whole and then copied to the canvas in one draw.
    const QImage picture = Picture();
    if (!picture.isNull())
        Canvas.drawImage(QPoint(0, 0), picture);
}
