// The editing operations of the drawing panel and its mouse handling:
// selection, hit testing, moving and resizing with grid snapping, aligning,
// stacking order, cloning, duplicating, rotating, deleting, zooming, panning.
#include "document/uFlexPanelEdit.h"

#include "document/uFlexConnector.h"
#include "document/uFlexGroup.h"
#include "document/uFlexHistory.h"
#include "document/uFlexLayer.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPointEdit.h"
#include "document/uFlexScheme.h"

#include <QScopedValueRollback>
#include <algorithm>
#include <cmath>

namespace {

qint64 rightOf(const QRect& R) { return qint64(R.left()) + R.width(); }
qint64 bottomOf(const QRect& R) { return qint64(R.top()) + R.height(); }

bool rectInside(const QRect& Inner, const QRect& Outer)
{
    return Inner.left() >= Outer.left() && Inner.top() >= Outer.top() && rightOf(Inner) <= rightOf(Outer)
           && bottomOf(Inner) <= bottomOf(Outer);
}

bool rectsOverlap(const QRect& A, const QRect& B)
{
    return A.left() < rightOf(B) && B.left() < rightOf(A) && A.top() < bottomOf(B) && B.top() < bottomOf(A);
}

QRect rectFromEdges(qint64 L, qint64 T, qint64 R, qint64 B)
{
    return QRect(int(std::min(L, R)), int(std::min(T, B)), int(std::abs(R - L)), int(std::abs(B - T)));
}

QRect unionOf(const QRect& A, const QRect& B)
{
    return rectFromEdges(std::min(A.left(), B.left()), std::min(A.top(), B.top()), std::max(rightOf(A), rightOf(B)),
                         std::max(bottomOf(A), bottomOf(B)));
}

bool isFrameChild(const TFlexControl* Control)
{
    return dynamic_cast<const TFlexCustomScheme*>(Control->Parent()) != nullptr;
}

bool onReadOnlyLayer(const TFlexControl* Control)
{
    return Control->Layer() && Control->Layer()->ReadOnly();
}

// Rectangle changes are recorded as one rectangle action per control and step.
void recordRect(TFlexControl* Control)
{
    Control->Owner()->PanelHistory()->RecordAction(&TDocRectHistoryActionClass, Control);
}

void shiftControl(TFlexControl* Control, qint32 ShiftX, qint32 ShiftY)
{
    recordRect(Control);
    Control->BeginUpdate();
    Control->setLeft(Control->Left() + ShiftX);
    Control->setTop(Control->Top() + ShiftY);
    Control->EndUpdate();
}

// Which side of each axis a handle moves: -1 the low edge, 1 the high edge, 0 none.
struct THandleSides {
    int x;
    int y;
};

THandleSides handleSides(TResizeCursor Cursor)
{
    static const THandleSides sides[] = {{0, 0},  {-1, -1}, {0, -1}, {1, -1}, {-1, 0},
                                         {1, 0},  {-1, 1},  {0, 1},  {1, 1}};
    return sides[Cursor];
}

// The candidates of one axis for the snapping rule.
struct TSnapAxis {
    qint64 lo;
    qint64 hi;
    qint32 delta;
    qint64 offset;
    qint64 step;
    int side;  // moving: 2 (both edges); resizing: the handle's side
    bool loOn;
    bool hiOn;
    bool centreOn;
};

qint32 snapAxis(const TSnapAxis& A)
{
    if (A.side == 0 || A.step < 1)
        return A.delta;
    const bool moveLo = A.side == 2 || A.side == -1;
    const bool moveHi = A.side == 2 || A.side == 1;
    const qint64 lo = moveLo ? A.lo + A.delta : A.lo;
    const qint64 hi = moveHi ? A.hi + A.delta : A.hi;
    const qint64 centre = lo + (hi - lo) / 2;
    const qint64 centreFactor = A.side == 2 ? 1 : 2;
    std::vector<qint64> corrections;
    if (A.loOn && moveLo)
        corrections.push_back(NearestGridLine(lo, A.offset, A.step) - lo);
    if (A.hiOn && moveHi)
        corrections.push_back(NearestGridLine(hi, A.offset, A.step) - hi);
    if (A.centreOn)
        corrections.push_back((NearestGridLine(centre, A.offset, A.step) - centre) * centreFactor);
    if (corrections.empty())
        return A.delta;
    const qint64 best = *std::min_element(corrections.begin(), corrections.end(),
                                          [](qint64 a, qint64 b) { return std::abs(a) < std::abs(b); });
    return qint32(A.delta + best);
}

// The new position of one axis resized by a handle side.
std::pair<qint64, qint64> resizeAxis(qint64 Lo, qint64 Hi, int Side, qint64 Delta)
{
    if (Side < 0)
        return {Lo + Delta, Hi};
    if (Side > 0)
        return {Lo, Hi + Delta};
    return {Lo, Hi};
}

// One axis scaled by Factor, anchored at the edge that the handle does not move.
std::pair<qint64, qint64> scaleAxis(qint64 Lo, qint64 Hi, int Side, double Factor)
{
    const qint64 len = qint64(std::llround(double(Hi - Lo) * Factor));
    return Side < 0 ? std::pair<qint64, qint64>(Hi - len, Hi) : std::pair<qint64, qint64>(Lo, Lo + len);
}

qint64 mapCoord(qint64 C, qint64 FromLo, qint64 FromLen, qint64 ToLo, qint64 ToLen)
{
    if (FromLen == 0)
        return ToLo + (C - FromLo);
    return ToLo + qint64(std::llround(double(C - FromLo) * double(ToLen) / double(FromLen)));
}

// The edge of R that an alignment compares: 0 none, 1 low, 2 centre, 3 high.
qint64 alignEdge(qint64 Lo, qint64 Len, int Kind)
{
    switch (Kind) {
    case 1: return Lo;
    case 2: return Lo + Len / 2;
    case 3: return Lo + Len;
    default: return 0;
    }
}

struct TAlignRule {
    int h;
    int v;
};

TAlignRule alignRule(TFlexAlign Align)
{
    static const TAlignRule rules[] = {{1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {0, 3}, {2, 2}};
    return rules[Align];
}

std::vector<TFlexControl*> childrenOf(const TFlexControl* Parent)
{
    std::vector<TFlexControl*> list;
    for (int i = 0; Parent && i < Parent->Count(); ++i)
        list.push_back(Parent->Control(i));
    return list;
}

// Each selected child moves one place toward Direction (1 front, -1 back);
// a run of selected children moves as a block.
void stepOrder(TFlexPanel* Panel, TFlexControl* Parent, int Direction)
{
    const int n = Parent->Count();
    for (int k = 0; k < n - 1; ++k) {
        const int i = Direction > 0 ? n - 2 - k : k + 1;
        const int j = i + Direction;
        if (Panel->IsSelected(Parent->Control(i)) && !Panel->IsSelected(Parent->Control(j)))
            Parent->ChangeOrder(i, j);
    }
}

std::vector<TFlexControl*> selectedParents(const TFlexPanel* Panel)
{
    std::vector<TFlexControl*> parents;
    for (int i = 0; i < Panel->SelectedCount(); ++i) {
        TFlexControl* p = Panel->Selected(i)->Parent();
        if (p && std::find(parents.begin(), parents.end(), p) == parents.end())
            parents.push_back(p);
    }
    return parents;
}

std::vector<std::pair<TFlexControl*, QRect>> savedSelection(const TFlexPanel* Panel)
{
    std::vector<std::pair<TFlexControl*, QRect>> saved;
    for (int i = 0; i < Panel->SelectedCount(); ++i)
        if (isFrameChild(Panel->Selected(i)))
            saved.emplace_back(Panel->Selected(i), Panel->Selected(i)->DocRect());
    return saved;
}

QRect resizeTarget(const TFlexPanel* Panel, const QRect& From, QPoint Delta, TResizeCursor Cursor, bool UseGrid,
                   bool UseDefaultSnap, bool Proportional, bool ProportionalToMax)
{
    if (UseGrid)
        Delta = Panel->DoSnapToGrid(From, Delta, Cursor, UseDefaultSnap);
    return ResizedRect(From, Cursor, Delta.x(), Delta.y(), Proportional, ProportionalToMax);
}

// The selectable child after (Backward: before) the first selected one,
// wrapping around, becomes the selection.
void selectNeighbour(TFlexPanel* Panel, TFlexControl* Frame, bool Backward)
{
    std::vector<TFlexControl*> list = childrenOf(Frame);
    std::erase_if(list, [](TFlexControl* c) { return !c->IsSelectable(); });
    if (list.empty())
        return;
    if (Backward)
        std::reverse(list.begin(), list.end());
    auto it = Panel->SelectedCount() ? std::find(list.begin(), list.end(), Panel->Selected(0)) : list.end();
    const size_t next = it == list.end() ? 0 : size_t(it - list.begin() + 1) % list.size();
    Panel->BeginSelectionUpdate();
    Panel->UnselectAll();
    Panel->Select(list[next]);
    Panel->EndSelectionUpdate();
}

} // namespace

TPanelStep::TPanelStep(TFlexPanel* Panel, const THistoryActionClass* Class)
    : FPanel(Panel), FClass(Class), FOpen(Panel->PanelHistory()->BeginPanelGroup(Class) != nullptr)
{
    FPanel->BeginSelectionUpdate();
}

TPanelStep::~TPanelStep()
{
    if (FOpen)
        FPanel->PanelHistory()->EndPanelGroup(FClass);
    FPanel->EndSelectionUpdate();
}

// ------------------------------------------------------------ free helpers

qint64 NearestGridLine(qint64 C, qint64 O, qint64 S)
{
    const qint64 d = C - O;
    qint64 q = d / S;
    qint64 r = d % S;
    if (r < 0) {
        r += S;
        --q;
    }
    if (2 * r > S || (2 * r == S && (q % 2 != 0)))
        ++q;
    return O + q * S;
}

QPoint DoCustomSnap(const QRect& Rect, const QPoint& Delta, TFlexSnaps Snaps, TResizeCursor Cursor,
                    const QPoint& Offset, const QPoint& Step)
{
    bool left = Snaps.testFlag(snLeft), right = Snaps.testFlag(snRight);
    bool top = Snaps.testFlag(snTop), bottom = Snaps.testFlag(snBottom);
    bool centre = Snaps.testFlag(snCenter);
    const THandleSides sides = Cursor == rcrNone ? THandleSides{2, 2} : handleSides(Cursor);
    if (Cursor != rcrNone && (left || right || top || bottom))
        left = right = top = bottom = true;
    if (Snaps.testFlag(snAll))
        left = right = top = bottom = centre = true;
    const TSnapAxis h{Rect.left(), rightOf(Rect), Delta.x(), Offset.x(), Step.x(), sides.x, left, right, centre};
    const TSnapAxis v{Rect.top(), bottomOf(Rect), Delta.y(), Offset.y(), Step.y(), sides.y, top, bottom, centre};
    return QPoint(snapAxis(h), snapAxis(v));
}

std::vector<QRect> ResizeHandles(const QRect& SelScreenRect)
{
    const QRect g = SelScreenRect.adjusted(-8, -8, 8, 8);
    const int l = g.left(), t = g.top(), r = int(rightOf(g)), b = int(bottomOf(g));
    const int cx = l + (r - l) / 2, cy = t + (b - t) / 2;
    const QPoint centres[] = {{l, t}, {cx, t}, {r, t}, {l, cy}, {r, cy}, {l, b}, {cx, b}, {r, b}};
    std::vector<QRect> handles;
    for (const QPoint& c : centres)
        handles.emplace_back(c.x() - 3, c.y() - 3, 6, 6);
    return handles;
}

TResizeCursor ResizeCursorAt(const QRect& SelScreenRect, const QPoint& Point)
{
    const std::vector<QRect> handles = ResizeHandles(SelScreenRect);
    if (std::none_of(handles.begin(), handles.end(), [&](const QRect& h) { return h.contains(Point); }))
        return rcrNone;
    static const TResizeCursor thirds[3][3] = {{rcrTopLeft, rcrTop, rcrTopRight},
                                               {rcrLeft, rcrNone, rcrRight},
                                               {rcrBottomLeft, rcrBottom, rcrBottomRight}};
    const QRect g = SelScreenRect.adjusted(-6, -6, 6, 6);
    const int col = std::clamp(int(qint64(Point.x() - g.left()) * 3 / std::max(1, g.width())), 0, 2);
    const int row = std::clamp(int(qint64(Point.y() - g.top()) * 3 / std::max(1, g.height())), 0, 2);
    return thirds[row][col];
}

QRect ResizedRect(const QRect& Rect, TResizeCursor Cursor, qint32 DeltaX, qint32 DeltaY, bool Proportional,
                  bool ProportionalToMax)
{
    const THandleSides sides = handleSides(Cursor);
    auto [l, r] = resizeAxis(Rect.left(), rightOf(Rect), sides.x, DeltaX);
    auto [t, b] = resizeAxis(Rect.top(), bottomOf(Rect), sides.y, DeltaY);
    if (Proportional && Rect.width() > 0 && Rect.height() > 0) {
        const double fx = sides.x ? double(r - l) / Rect.width() : 0;
        const double fy = sides.y ? double(b - t) / Rect.height() : 0;
        double f = sides.x && sides.y ? ((std::abs(fx) > std::abs(fy)) == ProportionalToMax ? fx : fy)
                                      : (sides.x ? fx : fy);
        std::tie(l, r) = scaleAxis(Rect.left(), rightOf(Rect), sides.x, f);
        std::tie(t, b) = scaleAxis(Rect.top(), bottomOf(Rect), sides.y, f);
    }
    return rectFromEdges(l, t, r, b);
}

QRect MapRect(const QRect& R, const QRect& From, const QRect& To)
{
    const qint64 l = mapCoord(R.left(), From.left(), From.width(), To.left(), To.width());
    const qint64 r = mapCoord(rightOf(R), From.left(), From.width(), To.left(), To.width());
    const qint64 t = mapCoord(R.top(), From.top(), From.height(), To.top(), To.height());
    const qint64 b = mapCoord(bottomOf(R), From.top(), From.height(), To.top(), To.height());
    return rectFromEdges(l, t, r, b);
}

int ZoomInScale(int Scale) { return std::min(Scale * 2, 50000); }

int ZoomOutScale(int Scale) { return std::max(Scale / 2, 1); }

int ZoomToMarqueeScale(int Scale, const QSize& Client, const QSize& MarqueePx)
{
    const double fx = MarqueePx.width() < 1 ? 1.0 : double(Client.width()) / MarqueePx.width();
    const double fy = MarqueePx.height() < 1 ? 1.0 : double(Client.height()) / MarqueePx.height();
    return std::clamp(int(std::lround(Scale * std::min(fx, fy))), 1, 50000);
}

qint32 RandomDuplicateShift(qint32 Shift, double R)
{
    return qint32(std::llround(R * 2 * Shift) - Shift);
}

// --------------------------------------------------- selection and hit testing

QRect TFlexPanel::SelRect() const
{
    QRect result;
    for (size_t i = 0; i < FSelList.size(); ++i)
        result = i == 0 ? FSelList[i]->DocRect() : unionOf(result, FSelList[i]->DocRect());
    return result;
}

TFlexControl* TFlexPanel::FindControlAtPoint(int X, int Y) const
{
    const QPoint doc = UnTransformPoint(X, Y);
    const qint32 band = qint32((qint64(3) * 100000 + FScale - 1) / FScale);
    const std::vector<TFlexControl*> children = childrenOf(FActiveScheme);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->IsSelectable() && (*it)->IsPointInside(doc, SelectAsFilled, band))
            return *it;
    return nullptr;
}

void TFlexPanel::SelectNext()
{
    selectNeighbour(this, FActiveScheme, false);
}

void TFlexPanel::SelectPrev()
{
    selectNeighbour(this, FActiveScheme, true);
}

void TFlexPanel::SelectInRect(const QRect& Rect)
{
    BeginSelectionUpdate();
    for (TFlexControl* c : childrenOf(FActiveScheme)) {
        const QRect r = c->DocRect();
        if (!(rectInside(r, Rect) || (SelectPartialOverlapped && rectsOverlap(r, Rect))))
            continue;
        if (IsSelected(c))
            Unselect(c);
        else
            Select(c);
    }
    EndSelectionUpdate();
}

// ---------------------------------------------------- moving and resizing

void TFlexPanel::MoveSelected(qint32 ShiftX, qint32 ShiftY)
{
    if ((ShiftX == 0 && ShiftY == 0) || FSelList.empty())
        return;
    TPanelStep step(this, &TPanelSizeMoveHistoryGroupClass);
    for (TFlexControl* c : std::vector<TFlexControl*>(FSelList))
        if (isFrameChild(c))
            shiftControl(c, ShiftX, ShiftY);
}

QPoint TFlexPanel::DoSnapToGrid(const QRect& Rect, const QPoint& Delta, TResizeCursor Cursor,
                                bool UseDefaultSnap) const
{
    if (!FGrid->Snap)
        return Delta;
    const TFlexSnaps snaps = UseDefaultSnap ? FGrid->SnapTo : TFlexSnaps(snAll);
    return DoCustomSnap(Rect, Delta, snaps, Cursor, QPoint(FGrid->HOffset, FGrid->VOffset),
                        QPoint(FGrid->HSize, FGrid->VSize));
}

void TFlexPanel::ResizeSelected(qint32 DeltaX, qint32 DeltaY, bool ProportionalToMax, bool UseDefaultSnap,
                                TResizeCursor ResizeCursor, bool UseGrid, bool Proportional)
{
    if (FSelList.empty() || ResizeCursor == rcrNone)
        return;
    const QRect from = SelRect();
    const QRect to = resizeTarget(this, from, QPoint(DeltaX, DeltaY), ResizeCursor, UseGrid, UseDefaultSnap,
                                  Proportional, ProportionalToMax);
    TPanelStep step(this, &TPanelSizeMoveHistoryGroupClass);
    ResizeFrom(savedSelection(this), from, to);
}

void TFlexPanel::ResizeFrom(const std::vector<std::pair<TFlexControl*, QRect>>& Saved, const QRect& From,
                            const QRect& To)
{
    for (const auto& [control, rect] : Saved) {
        recordRect(control);
        control->SetDocRect(MapRect(rect, From, To));
    }
}

// ------------------------------------------------------ align and order

void TFlexPanel::AlignSelected(TFlexAlign Align)
{
    if (FSelList.size() < 2)
        return;
    const QRect ref = FSelList.back()->DocRect();
    const TAlignRule rule = alignRule(Align);
    TPanelStep step(this, &TPanelAlignHistoryGroupClass);
    for (TFlexControl* c : std::vector<TFlexControl*>(FSelList.begin(), FSelList.end() - 1)) {
        const QRect r = c->DocRect();
        const qint64 dx = alignEdge(ref.left(), ref.width(), rule.h) - alignEdge(r.left(), r.width(), rule.h);
        const qint64 dy = alignEdge(ref.top(), ref.height(), rule.v) - alignEdge(r.top(), r.height(), rule.v);
        if (dx != 0 || dy != 0)
            shiftControl(c, qint32(dx), qint32(dy));
    }
}

void TFlexPanel::ForwardOne()
{
    TPanelStep step(this, &TPanelOrderHistoryGroupClass);
    for (TFlexControl* parent : selectedParents(this))
        stepOrder(this, parent, 1);
}

void TFlexPanel::BackOne()
{
    TPanelStep step(this, &TPanelOrderHistoryGroupClass);
    for (TFlexControl* parent : selectedParents(this))
        stepOrder(this, parent, -1);
}

void TFlexPanel::ToFront()
{
    if (FSelList.empty())
        return;
    TFlexControl* frame = FSelList.front()->ParentScheme();
    TPanelStep step(this, &TPanelOrderHistoryGroupClass);
    for (TFlexControl* c : childrenOf(frame))
        if (IsSelected(c))
            frame->ChangeOrder(frame->IndexOf(c), frame->Count() - 1);
}

void TFlexPanel::ToBack()
{
    if (FSelList.empty())
        return;
    TFlexControl* frame = FSelList.front()->ParentScheme();
    const std::vector<TFlexControl*> children = childrenOf(frame);
    TPanelStep step(this, &TPanelOrderHistoryGroupClass);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (IsSelected(*it))
            frame->ChangeOrder(frame->IndexOf(*it), 0);
}

// ------------------------------------ grouping, cloning, duplicating, deleting

bool TFlexPanel::PrepareGroupSelection()
{
    std::vector<TFlexControl*> members(FSelList);
    std::erase_if(members, [](TFlexControl* c) { return c->IsConnectorControl(); });
    if (members.size() < 2)
        return false;
    TFlexControl* parent = members.front()->Parent();
    TFlexLayer* layer = members.front()->Layer();
    const bool same = std::all_of(members.begin(), members.end(), [&](TFlexControl* c) {
        return c->Parent() == parent && c->Layer() == layer;
    });
    if (!same || !parent || (layer && layer->ReadOnly()))
        return false;
    BeginSelectionUpdate();
    for (TFlexControl* c : std::vector<TFlexControl*>(FSelList))
        if (c->IsConnectorControl())
            Unselect(c);
    EndSelectionUpdate();
    return true;
}

TFlexControl* TFlexPanel::CloneSelected(qint32 ShiftX, qint32 ShiftY)
{
    std::vector<TFlexControl*> sources(FSelList);
    std::erase_if(sources, [](TFlexControl* c) { return !c->Parent() || onReadOnlyLayer(c); });
    if (sources.empty())
        return nullptr;
    TPanelStep step(this, &TPanelCloneHistoryGroupClass);
    UnselectAll();
    TFlexControl* first = nullptr;
    for (TFlexControl* c : sources) {
        TFlexControl* parent = c->Parent();
        auto* clone = TFlexControl::Create<TFlexClone>(this, parent, c->Layer());
        parent->ChangeOrder(parent->IndexOf(clone), parent->IndexOf(c) + 1);
        auto* sourceClone = dynamic_cast<TFlexClone*>(c);
        clone->setSource(sourceClone && sourceClone->Source() ? sourceClone->Source() : c);
        clone->BeginUpdate();
        clone->setLeft(c->Left() + ShiftX);
        clone->setTop(c->Top() + ShiftY);
        clone->setWidth(c->Width());
        clone->setHeight(c->Height());
        clone->EndUpdate();
        Select(clone);
        if (!first)
            first = clone;
    }
    return first;
}

void TFlexPanel::Duplicate(qint32 ShiftX, qint32 ShiftY)
{
    const QByteArray text = CopyToText();
    if (text.isEmpty())
        return;
    TPanelStep step(this, &TPanelDuplicateHistoryGroupClass);
    PasteFromText(text);
    MoveSelected(ShiftX, ShiftY);
}

void TFlexPanel::DeleteSelected()
{
    if (FSelList.empty())
        return;
    TPanelStep step(this, &TPanelDestroyControlsHistoryGroupClass);
    while (!FSelList.empty()) {
        TFlexControl* last = FSelList.back();
        last->Free();
        // A control the tree did not report as destroyed must not stay selected.
        if (!FSelList.empty() && FSelList.back() == last)
            FSelList.pop_back();
    }
}

// ------------------------------------------------------- rotate and flip

void TFlexPanel::Rotate(int ADegree, bool AMirror)
{
    if (FSelList.empty())
        return;
    const int reduced = ((ADegree % 360) + 360) % 360;
    const int quarters = int(std::lround(reduced / 90.0)) % 4;
    const QRect r = SelRect();
    Translate(TTranslateInfo{QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2), quarters * 90, AMirror});
}

void TFlexPanel::Translate(const TTranslateInfo& Info)
{
    TPanelStep step(this, &TPanelSizeMoveHistoryGroupClass);
    for (TFlexControl* c : std::vector<TFlexControl*>(FSelList))
        if (isFrameChild(c) && !onReadOnlyLayer(c)) {
            recordRect(c);
            c->ForEachChild(recordRect);
            c->Translate(Info);
        }
}

// ------------------------------------------------------------ zoom and pan

void TFlexPanel::Zoom(int AScale, const QRect* ZoomRect)
{
    const QPoint centre = ZoomRect ? QPoint(int(ZoomRect->left() + qint64(ZoomRect->width()) / 2),
                                            int(ZoomRect->top() + qint64(ZoomRect->height()) / 2))
                                   : UnTransformPoint(ClientSize.width() / 2, ClientSize.height() / 2);
    setScale(AScale);
    FOrigin = QPoint(int(qint64(centre.x()) * FScale / 100000 - ClientSize.width() / 2),
                     int(qint64(centre.y()) * FScale / 100000 - ClientSize.height() / 2));
}

void TFlexPanel::Pan(const QPoint& Displacement)
{
    auto panAxis = [this](int Origin, int Move, qint64 Doc, int Client) {
        const qint64 extent = Doc * FScale / 100000;
        if (extent <= Client)
            return Origin;
        return int(std::clamp<qint64>(qint64(Origin) - Move, 0, extent - Client));
    };
    FOrigin = QPoint(panAxis(FOrigin.x(), Displacement.x(), FDocWidth, ClientSize.width()),
                     panAxis(FOrigin.y(), Displacement.y(), FDocHeight, ClientSize.height()));
}

// ------------------------------------------------------------ point editing

bool TFlexPanel::EditPoints(TFlexControl* Control)
{
    return FPointEdit->Start(Control);
}

// ----------------------------------------------------- the mouse state machine

void TFlexPanelMouse::setToolMode(TFlexToolMode Value)
{
    if (Value == FToolMode)
        return;
    FToolMode = Value;
    if (OnToolMode)
        OnToolMode(Value);
}

QPoint TFlexPanelMouse::docPoint(const QPoint& Point) const
{
    return FPanel->UnTransformPoint(Point.x(), Point.y());
}

QRect TFlexPanelMouse::MarqueeRect() const
{
    return rectFromEdges(std::min(FAnchor.x(), FMouse.x()), std::min(FAnchor.y(), FMouse.y()),
                         qint64(std::max(FAnchor.x(), FMouse.x())) + 1, qint64(std::max(FAnchor.y(), FMouse.y())) + 1);
}

void TFlexPanelMouse::beginStep(const THistoryActionClass* Class)
{
    FStepClass = Class;
    FStepOpen = FPanel->PanelHistory()->BeginPanelGroup(Class) != nullptr;
}

void TFlexPanelMouse::endStep()
{
    if (FStepOpen)
        FPanel->PanelHistory()->EndPanelGroup(FStepClass);
    FStepOpen = false;
}

void TFlexPanelMouse::cancelStep()
{
    if (FStepOpen)
        FPanel->PanelHistory()->CancelAction();
    FStepOpen = false;
}

void TFlexPanelMouse::MouseDown(const QPoint& Point, Qt::KeyboardModifiers Modifiers)
{
    FPressScreen = FLastScreen = Point;
    FAnchor = FMouse = docPoint(Point);
    FContinueEnded = false;
    switch (FToolMode) {
    case ftmSelect:
    case ftmMove:
    case ftmResize:
    case ftmPointEdit:
        pressSelect(Point, Modifiers);
        break;
    case ftmCurveContinue:
        continueClick(Point);
        break;
    case ftmZoom:
        setToolMode(ftmZooming);
        break;
    case ftmPan:
        setToolMode(ftmPanning);
        break;
    default:
        break;
    }
}

void TFlexPanelMouse::pressSelect(const QPoint& Point, Qt::KeyboardModifiers Modifiers)
{
    const bool shift = Modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = Modifiers.testFlag(Qt::ControlModifier);
    if (!CreatingControlClass.isEmpty() && FPanel->ActiveScheme() && FPanel->ActiveLayer()) {
        startCreating();
        return;
    }
    if (FPanel->PointEdit()->Control() && pressPointEdit(Point, Modifiers))
        return;
    // Point editing shows no resize handles.
    FResizeCursor = FPanel->SelectedCount() && !shift && !ctrl && !FPanel->PointEdit()->Control()
                        ? ResizeCursorAt(FPanel->TransformRect(FPanel->SelRect()), Point)
                        : rcrNone;
    if (FResizeCursor != rcrNone) {
        startResizing();
        return;
    }
    TFlexControl* hit = ctrl ? nullptr : FPanel->FindControlAtPoint(Point.x(), Point.y());
    if (shift && hit) {
        if (FPanel->IsSelected(hit))
            FPanel->Unselect(hit);
        else
            FPanel->Select(hit);
        return;
    }
    if (hit && !shift) {
        if (!FPanel->IsSelected(hit)) {
            FPanel->UnselectAll();
            FPanel->Select(hit);
        }
        beginStep(&TPanelSizeMoveHistoryGroupClass);
        startMoving();
        return;
    }
    if (!shift)
        FPanel->UnselectAll();
    setToolMode(ftmSelecting);
}

void TFlexPanelMouse::startCreating()
{
    beginStep(&TPanelCreateControlsHistoryGroupClass);
    FPanel->UnselectAll();
    try {
        FCreated = FPanel->CreateControl(CreatingControlClass, FAnchor.x(), FAnchor.y(), 0, 0, nullptr, nullptr, true);
    } catch (...) {
        if (FStepOpen)
            FPanel->PanelHistory()->CancelAction();
        FStepOpen = false;
        throw;
    }
    FPanel->Select(FCreated);
    FCreatedSized = false;
    if (auto* curve = dynamic_cast<TFlexCurve*>(FCreated)) {
        // Lines are drawn from their first point; the last follows the mouse.
        if (auto* connector = dynamic_cast<TFlexConnector*>(curve))
            LinkConnectorEnd(connector, 0, FPressScreen);
        setToolMode(ftmCreating);
        return;
    }
    const TCustomProp* width = FCreated->Props()->ByName(QStringLiteral("Width"));
    const TCustomProp* height = FCreated->Props()->ByName(QStringLiteral("Height"));
    if (width->IsReadOnly() && height->IsReadOnly()) {
        startMoving();
        return;
    }
    FResizeRect = QRect(FCreated->DocRect().topLeft(), QSize(0, 0));
    FSaved.clear();
    FResizeCursor = rcrBottomRight;
    setToolMode(ftmCreating);
}

void TFlexPanelMouse::startMoving()
{
    FMoveStart = FLastMoved = FAnchor;
    setToolMode(ftmMoving);
}

void TFlexPanelMouse::startResizing()
{
    beginStep(&TPanelSizeMoveHistoryGroupClass);
    FResizeRect = FPanel->SelRect();
    FSaved = savedSelection(FPanel);
    setToolMode(ftmResizing);
}

void TFlexPanelMouse::MouseMove(const QPoint& Point, Qt::KeyboardModifiers Modifiers)
{
    const QPoint previous = FLastScreen;
    FLastScreen = Point;
    FMouse = docPoint(Point);
    if (FToolMode == ftmPanning)
        FPanel->Pan(Point - previous);
    else if (FToolMode == ftmSelect || FToolMode == ftmMove || FToolMode == ftmResize || FToolMode == ftmPointEdit)
        hover(Point);
    else
        dragTo(FMouse, Modifiers);
}

void TFlexPanelMouse::ModifiersChanged(Qt::KeyboardModifiers Modifiers)
{
    dragTo(FMouse, Modifiers);
}

void TFlexPanelMouse::hover(const QPoint& Point)
{
    if (FPanel->PointEdit()->Control()) {
        setToolMode(FPanel->PointEdit()->IsOver(Point) ? ftmPointEdit : ftmSelect);
        return;
    }
    if (FPanel->SelectedCount() == 0) {
        setToolMode(ftmSelect);
        return;
    }
    FResizeCursor = ResizeCursorAt(FPanel->TransformRect(FPanel->SelRect()), Point);
    TFlexControl* hit = FResizeCursor == rcrNone ? FPanel->FindControlAtPoint(Point.x(), Point.y()) : nullptr;
    setToolMode(FResizeCursor != rcrNone ? ftmResize : (hit && hit->IsSelected() ? ftmMove : ftmSelect));
}

void TFlexPanelMouse::dragTo(const QPoint& Doc, Qt::KeyboardModifiers Modifiers)
{
    if (FToolMode == ftmMoving)
        moveTo(Doc, Modifiers);
    else if (FToolMode == ftmCreating && dynamic_cast<TFlexCurve*>(FCreated))
        createdCurveTo(Doc);
    else if (FToolMode == ftmResizing || FToolMode == ftmCreating)
        resizeTo(Doc, Modifiers);
    else if (FToolMode == ftmPointEditing || FToolMode == ftmCurveMoving)
        pointsTo(Doc, Modifiers);
    else if (FToolMode == ftmCurveContinue && stillContinuing())
        FPanel->PointEdit()->MoveRubber(snapPoint(Doc));
}

QPoint TFlexPanelMouse::dragTarget(const QPoint& Doc, Qt::KeyboardModifiers Modifiers, const QRect& Moved) const
{
    QPoint target = FLastMoved + FPanel->DoSnapToGrid(Moved, Doc - FLastMoved);
    if (Modifiers.testFlag(Qt::ControlModifier)) {
        const QPoint total = Doc - FMoveStart;
        if (std::abs(total.x()) < std::abs(total.y()))
            target.setX(FMoveStart.x());
        else
            target.setY(FMoveStart.y());
    }
    return target;
}

// A point snaps as an empty rectangle: every enabled edge is the point.
QPoint TFlexPanelMouse::snapPoint(const QPoint& Doc) const
{
    return Doc + FPanel->DoSnapToGrid(QRect(Doc, QSize(0, 0)), QPoint());
}

void TFlexPanelMouse::moveTo(const QPoint& Doc, Qt::KeyboardModifiers Modifiers)
{
    const QPoint target = dragTarget(Doc, Modifiers, FPanel->SelRect());
    const QPoint shift = target - FLastMoved;
    FPanel->MoveSelected(shift.x(), shift.y());
    FLastMoved = target;
}

void TFlexPanelMouse::resizeTo(const QPoint& Doc, Qt::KeyboardModifiers Modifiers)
{
    // A click that has not moved keeps a new control's default size.
    if (FToolMode == ftmCreating && !FCreatedSized && Doc == FAnchor)
        return;
    QPoint delta = Doc - FAnchor;
    if (delta.x() > 0)
        delta.rx() += 1000;
    if (delta.y() > 0)
        delta.ry() += 1000;
    const bool proportional = Modifiers.testFlag(Qt::ControlModifier);
    const QRect to = resizeTarget(FPanel, FResizeRect, delta, FResizeCursor, true, true, proportional, true);
    if (FToolMode == ftmCreating) {
        recordRect(FCreated);
        FCreated->SetDocRect(to);
        FCreatedSized = true;
    } else {
        FPanel->ResizeFrom(FSaved, FResizeRect, to);
    }
}

void TFlexPanelMouse::MouseUp(const QPoint& Point, Qt::KeyboardModifiers Modifiers)
{
    MouseMove(Point, Modifiers);
    switch (FToolMode) {
    case ftmSelecting:
        FPanel->SelectInRect(MarqueeRect());
        break;
    case ftmPointSelecting:
        FPanel->PointEdit()->SelectPointsInRect(MarqueeRect());
        break;
    case ftmZooming:
        finishZoom(Point);
        break;
    case ftmCreating:
        finishCreating(Point);
        break;
    case ftmPointEditing:
    case ftmCurveMoving:
        FPanel->PointEdit()->EndDrag(Point);
        endStep();
        break;
    case ftmCurveContinue:
        break;
    default:
        endStep();
        break;
    }
    FCreated = nullptr;
    FSaved.clear();
    FResizeCursor = rcrNone;
    // Continuing a curve goes on from click to click.
    if (FToolMode != ftmCurveContinue)
        setToolMode(DefaultToolMode);
}

void TFlexPanelMouse::finishZoom(const QPoint& Point)
{
    const QSize marquee(std::abs(Point.x() - FPressScreen.x()), std::abs(Point.y() - FPressScreen.y()));
    const int scale = FPanel->Scale();
    const QRect click(FAnchor, QSize(0, 0));
    if (!ZoomIn)
        FPanel->Zoom(ZoomOutScale(scale), &click);
    else if (marquee.width() < 3 && marquee.height() < 3)
        FPanel->Zoom(ZoomInScale(scale), &click);
    else {
        const QRect rect = MarqueeRect();
        FPanel->Zoom(ZoomToMarqueeScale(scale, FPanel->ClientSize, marquee), &rect);
    }
}

void TFlexPanelMouse::finishCreating(const QPoint& Point)
{
    if (dynamic_cast<TFlexCurve*>(FCreated)) {
        finishCreatedCurve(Point);
        return;
    }
    const QRect r = FPanel->TransformRect(FCreated->DocRect());
    if (!FCreatedSized || (r.width() > 2 && r.height() > 2))
        endStep();
    else
        dropCreated();  // too small to be meant
}

void TFlexPanelMouse::dropCreated()
{
    {
        TNoRecording off(FPanel->History());
        FCreated->Free();
    }
    FCreated = nullptr;
    cancelStep();
}

// ------------------------------------------------ the mouse in point editing

bool TFlexPanelMouse::pressPointEdit(const QPoint& Point, Qt::KeyboardModifiers Modifiers)
{
    TFlexPointEdit* edit = FPanel->PointEdit();
    const bool shift = Modifiers.testFlag(Qt::ShiftModifier);
    if (!Modifiers.testFlag(Qt::ControlModifier)) {
        const int index = edit->PointAt(Point);
        TCurveSegment segment;
        if (index >= 0 && shift) {
            edit->TogglePoint(index);
            return true;
        }
        if (index >= 0) {
            if (!edit->IsPointSelected(index))
                edit->SelectOnlyPoint(index);
            edit->BeginPointDrag(index);
            startPointDrag(ftmPointEditing);
            return true;
        }
        if (!shift && edit->SegmentAt(Point, segment)) {
            edit->BeginSegmentDrag(segment);
            startPointDrag(ftmCurveMoving);
            return true;
        }
        // On a control the press selects and moves as usual (a plain press on
        // the edited control's area moves it); Shift on the edited control
        // draws a marquee over its points.
        const TFlexControl* hit = FPanel->FindControlAtPoint(Point.x(), Point.y());
        if (hit && !(shift && hit == edit->Control()))
            return false;
    }
    if (!shift)
        edit->UnselectAllPoints();
    setToolMode(ftmPointSelecting);
    return true;
}

void TFlexPanelMouse::startPointDrag(TFlexToolMode Mode)
{
    beginStep(&TPanelPointsHistoryGroupClass);
    FMoveStart = FLastMoved = FAnchor;
    setToolMode(Mode);
}

void TFlexPanelMouse::pointsTo(const QPoint& Doc, Qt::KeyboardModifiers Modifiers)
{
    TFlexPointEdit* edit = FPanel->PointEdit();
    const QRect anchor(edit->DragAnchor() + (FLastMoved - FMoveStart), QSize(0, 0));
    FLastMoved = dragTarget(Doc, Modifiers, anchor);
    edit->DragBy(FLastMoved - FMoveStart);
}

void TFlexPanelMouse::createdCurveTo(const QPoint& Doc)
{
    // A click that has not moved leaves the line to be continued by clicks.
    if (!FCreatedSized && Doc == FAnchor)
        return;
    static_cast<TFlexCurve*>(FCreated)->SetEndPoint(1, snapPoint(Doc));
    FCreatedSized = true;
}

void TFlexPanelMouse::finishCreatedCurve(const QPoint& Point)
{
    auto* curve = static_cast<TFlexCurve*>(FCreated);
    auto* connector = dynamic_cast<TFlexConnector*>(curve);
    if (!FCreatedSized) {
        // A click: a line goes on by clicks; a connector needs a drag.
        if (!connector && FPanel->EditPoints(curve)) {
            FContinueCreated = true;
            startContinue(true);
        } else {
            dropCreated();
        }
        return;
    }
    if (connector)
        LinkConnectorEnd(connector, 1, Point);
    const QPoint first = curve->DocPoint(0), last = curve->DocPoint(curve->PointCount() - 1);
    const QPoint length = FPanel->TransformPoint(last.x(), last.y()) - FPanel->TransformPoint(first.x(), first.y());
    if (std::abs(length.x()) > 2 || std::abs(length.y()) > 2)
        endStep();
    else
        dropCreated();  // too short to be meant
}

void TFlexPanelMouse::startContinue(bool LastIsRubber)
{
    // A new curve continues within its creation step.
    if (!FContinueCreated)
        beginStep(&TPanelPointsHistoryGroupClass);
    if (!FPanel->PointEdit()->BeginContinue(LastIsRubber)) {
        cancelStep();
        return;
    }
    setToolMode(ftmCurveContinue);
    FPanel->PointEdit()->MoveRubber(snapPoint(FMouse));
}

// Point editing may have ended meanwhile (another control was selected):
// then so does continuing, keeping what was added.
bool TFlexPanelMouse::stillContinuing()
{
    if (FPanel->PointEdit()->IsContinuing())
        return true;
    endStep();
    FContinueCreated = false;
    setToolMode(DefaultToolMode);
    return false;
}

void TFlexPanelMouse::continueClick(const QPoint& Point)
{
    if (!stillContinuing())
        return;
    if (FPanel->PointEdit()->IsOnLastFixedPoint(Point)) {
        finishContinue();
        FContinueEnded = true;
        return;
    }
    FPanel->PointEdit()->MoveRubber(snapPoint(FAnchor));
    FPanel->PointEdit()->FixRubber();
}

void TFlexPanelMouse::finishContinue()
{
    TFlexPointEdit* edit = FPanel->PointEdit();
    TFlexCurve* curve = edit->Control();
    const bool changed = edit->EndContinue();
    if (FContinueCreated && curve && curve->PointCount() < 2) {
        FCreated = curve;
        dropCreated();
    } else if (changed || FContinueCreated) {
        endStep();
    } else {
        cancelStep();  // nothing was added
    }
    FContinueCreated = false;
    setToolMode(DefaultToolMode);
}

void TFlexPanelMouse::MouseDoubleClick(const QPoint& Point, Qt::KeyboardModifiers Modifiers)
{
    (void)Modifiers;
    if (FToolMode == ftmCurveContinue) {
        if (stillContinuing())
            finishContinue();
        return;
    }
    // The press before this double click ended continuing.
    if (FContinueEnded || (FToolMode != DefaultToolMode && FToolMode != ftmPointEdit))
        return;
    TFlexPointEdit* edit = FPanel->PointEdit();
    if (!edit->Control()) {
        FPanel->EditPoints(FPanel->FindControlAtPoint(Point.x(), Point.y()));
        return;
    }
    FMouse = docPoint(Point);
    TCurveSegment segment;
    const int index = edit->PointAt(Point);
    if (index >= 0 && index == edit->Control()->PointCount() - 1)
        startContinue(false);
    else if (index < 0 && edit->SegmentAt(Point, segment))
        edit->InsertPoint(FMouse);
}

bool TFlexPanelMouse::KeyDown(int Key, Qt::KeyboardModifiers Modifiers)
{
    (void)Modifiers;
    TFlexPointEdit* edit = FPanel->PointEdit();
    if (Key == Qt::Key_Escape && FToolMode == ftmCurveContinue) {
        if (stillContinuing())
            finishContinue();
        return true;
    }
    const bool idle = FToolMode == DefaultToolMode || FToolMode == ftmPointEdit;
    if (!edit->Control() || !idle)
        return false;
    if (Key == Qt::Key_Escape) {
        edit->End();
        return true;
    }
    if (Key == Qt::Key_Delete && edit->SelectedCount() > 0) {
        // Deleting too much deletes nothing; the control stays either way.
        edit->DeleteSelectedPoints();
        return true;
    }
    return false;
}
