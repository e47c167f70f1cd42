// The editing commands of a frame document: selection and hit testing,
// moving and resizing with grid snapping, aligning, stacking order,
// grouping, cloning, duplicating, rotating, deleting, point editing.
#include "document/uFlexEditor.h"

#include "document/uFlexGroup.h"
#include "document/uFlexHistory.h"
#include "document/uFlexLayer.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPointEdit.h"
#include "document/uFlexScheme.h"
#include "document/uFlexView.h"

#include <algorithm>
#include <cmath>

namespace {

// Containment is inclusive, compared through RightOf and BottomOf, so a rect equal to Outer counts
// as inside.
bool rectInside(const QRect& Inner, const QRect& Outer)
{
    return Inner.left() >= Outer.left() && Inner.top() >= Outer.top() && RightOf(Inner) <= RightOf(Outer)
           && BottomOf(Inner) <= BottomOf(Outer);
}

// The comparisons are strict, so two rects whose edges only meet (A's RightOf equal to B's left)
// do not overlap.
bool rectsOverlap(const QRect& A, const QRect& B)
{
    return A.left() < RightOf(B) && B.left() < RightOf(A) && A.top() < BottomOf(B) && B.top() < BottomOf(A);
}

QRect unionOf(const QRect& A, const QRect& B)
{
    return RectFromEdges(std::min(A.left(), B.left()), std::min(A.top(), B.top()), std::max(RightOf(A), RightOf(B)),
                         std::max(BottomOf(A), BottomOf(B)));
}

// Only controls whose direct parent is a scheme pass. Moving, resizing and rotating skip any
// selected control nested under another kind of parent.
bool isFrameChild(const TFlexControl* Control)
{
    return dynamic_cast<const TFlexCustomScheme*>(Control->Parent()) != nullptr;
}

bool onReadOnlyLayer(const TFlexControl* Control)
{
    return Control->Layer() && Control->Layer()->ReadOnly();
}

// The rect is recorded before the change so undo can restore it. BeginUpdate and EndUpdate make
// the left and top changes one update.
void shiftControl(TFlexControl* Control, qint32 ShiftX, qint32 ShiftY)
{
    RecordDocRect(Control);
    Control->BeginUpdate();
    Control->setLeft(Control->Left() + ShiftX);
    Control->setTop(Control->Top() + ShiftY);
    Control->EndUpdate();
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

// Entry i holds the horizontal and vertical edge kinds for TFlexAlign value i. The first three
// align only horizontally, the next three only vertically, and the last centres on both axes.
TAlignRule alignRule(TFlexAlign Align)
{
    static const TAlignRule rules[] = {{1, 0}, {2, 0}, {3, 0}, {0, 1}, {0, 2}, {0, 3}, {2, 2}};
    return rules[Align];
}

// Returns a copy of the child list, so callers can reorder or reselect children without the
// indexes they walk shifting under them. A null parent gives an empty list.
std::vector<TFlexControl*> childrenOf(const TFlexControl* Parent)
{
    std::vector<TFlexControl*> list;
    for (int i = 0; Parent && i < Parent->Count(); ++i)
        list.push_back(Parent->Control(i));
    return list;
}

// What grouping and ungrouping record of a group.
TGroupRecord recordGroup(TFlexControl* Group)
{
    TGroupRecord record;
    record.GroupClass = Group->ClassName();
    record.GroupId = Group->ID();
    record.GroupProps = SaveHistoryText([Group](TFlexFiler* filer) { Group->Props()->SaveToFiler(filer, QString(), true); });
    TFlexControl* parent = Group->Parent();
    record.ParentId = parent ? parent->ID() : 0;
    record.GroupIndex = parent ? parent->IndexOf(Group) : -1;
    for (int i = 0; i < Group->Count(); ++i) {
        TFlexControl* member = Group->Control(i);
        record.Members.push_back(member->ID());
        record.MemberLayers.push_back(member->Layer() ? member->Layer()->ID() : 0);
    }
    return record;
}

} // namespace

// The point editor follows selection changes from construction onward. The destructor unregisters
// it so the document holds no pointer to it once the editor is gone.
TFlexEditor::TFlexEditor(TFlexPanel* ADocument, TFlexView* AView)
    : FDocument(ADocument), FView(AView), FPointEdit(std::make_unique<TFlexPointEdit>(this))
{
    FDocument->AddSelectionFollower(FPointEdit.get());
}

TFlexEditor::~TFlexEditor()
{
    FDocument->RemoveSelectionFollower(FPointEdit.get());
}

// --------------------------------------------------- selection and hit testing

QRect TFlexEditor::SelRect() const
{
    QRect result;
    for (int i = 0; i < FDocument->SelectedCount(); ++i)
        result = i == 0 ? FDocument->Selected(i)->DocRect() : unionOf(result, FDocument->Selected(i)->DocRect());
    return result;
}

// Children are walked from last to first, so the one painted last (on top) wins. Only direct
// children of the active scheme are tested.
TFlexControl* TFlexEditor::FindControlAtPoint(int X, int Y) const
{
    const QPoint doc = FView->UnTransformPoint(X, Y);
    const qint32 band = FView->HitBand();
    const std::vector<TFlexControl*> children = childrenOf(FDocument->ActiveScheme());
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if ((*it)->IsSelectable() && (*it)->IsPointInside(doc, SelectAsFilled, band))
            return *it;
    return nullptr;
}

// Forward with [A, B, C] and B selected: (1 + 1) % 3 = 2 picks C, and from C (2 + 1) % 3 = 0 wraps
// to A. Backward reverses the list first so the same arithmetic steps back. With no selection, or
// a selection not in the list, index 0 is picked: the first control, or the last when backward.
void TFlexEditor::SelectNeighbour(bool Backward)
{
    std::vector<TFlexControl*> list = childrenOf(FDocument->ActiveScheme());
    std::erase_if(list, [](TFlexControl* c) { return !c->IsSelectable(); });
    if (list.empty())
        return;
    if (Backward)
        std::reverse(list.begin(), list.end());
    auto it = FDocument->SelectedCount() ? std::find(list.begin(), list.end(), FDocument->Selected(0)) : list.end();
    const size_t next = it == list.end() ? 0 : size_t(it - list.begin() + 1) % list.size();
    FDocument->BeginSelectionUpdate();
    FDocument->UnselectAll();
    FDocument->Select(list[next]);
    FDocument->EndSelectionUpdate();
}

void TFlexEditor::SelectNext()
{
    SelectNeighbour(false);
}

void TFlexEditor::SelectPrev()
{
    SelectNeighbour(true);
}

// Each qualifying control toggles, so one already selected inside Rect becomes unselected. Partial
// overlap qualifies only when SelectPartialOverlapped is set.
void TFlexEditor::SelectInRect(const QRect& Rect)
{
    FDocument->BeginSelectionUpdate();
    for (TFlexControl* c : childrenOf(FDocument->ActiveScheme())) {
        const QRect r = c->DocRect();
        if (!(rectInside(r, Rect) || (SelectPartialOverlapped && rectsOverlap(r, Rect))))
            continue;
        if (FDocument->IsSelected(c))
            FDocument->Unselect(c);
        else
            FDocument->Select(c);
    }
    FDocument->EndSelectionUpdate();
}

// ---------------------------------------------------- moving and resizing

void TFlexEditor::MoveSelected(qint32 ShiftX, qint32 ShiftY)
{
    // A zero shift or an empty selection returns before TPanelStep, so no empty undo step is
    // opened.
    if ((ShiftX == 0 && ShiftY == 0) || FDocument->SelectedCount() == 0)
        return;
    TPanelStep step(FDocument, &TPanelSizeMoveHistoryGroupClass);
    for (TFlexControl* c : FDocument->SelectedControls())
        if (isFrameChild(c))
            shiftControl(c, ShiftX, ShiftY);
}

// Delta comes back unchanged when snapping is off. UseDefaultSnap uses the grid's own SnapTo set;
// otherwise every snap kind applies.
QPoint TFlexEditor::DoSnapToGrid(const QRect& Rect, const QPoint& Delta, TResizeCursor Cursor,
                                 bool UseDefaultSnap) const
{
    const TFlexGrid* grid = FDocument->Grid();
    if (!grid->Snap)
        return Delta;
    const TFlexSnaps snaps = UseDefaultSnap ? grid->SnapTo : TFlexSnaps(snAll);
    return DoCustomSnap(Rect, Delta, snaps, Cursor, QPoint(grid->HOffset, grid->VOffset),
                        QPoint(grid->HSize, grid->VSize));
}

// Rects are taken before any change, so each control maps from its original rect and not from one
// already partly resized.
TFlexEditor::TSavedRects TFlexEditor::SavedSelection() const
{
    TSavedRects saved;
    for (TFlexControl* c : FDocument->SelectedControls())
        if (isFrameChild(c))
            saved.emplace_back(c, c->DocRect());
    return saved;
}

QRect TFlexEditor::ResizeTarget(const QRect& From, QPoint Delta, TResizeCursor Cursor, bool UseGrid,
                                bool UseDefaultSnap, bool Proportional, bool ProportionalToMax) const
{
    if (UseGrid)
        Delta = DoSnapToGrid(From, Delta, Cursor, UseDefaultSnap);
    return ResizedRect(From, Cursor, Delta.x(), Delta.y(), Proportional, ProportionalToMax);
}

void TFlexEditor::ResizeSelected(qint32 DeltaX, qint32 DeltaY, bool ProportionalToMax, bool UseDefaultSnap,
                                 TResizeCursor ResizeCursor, bool UseGrid, bool Proportional)
{
    // rcrNone means no handle is being dragged, so there is nothing to resize.
    if (FDocument->SelectedCount() == 0 || ResizeCursor == rcrNone)
        return;
    const QRect from = SelRect();
    // The whole selection's bounds are resized as one rect, and each saved control rect is then
    // mapped from those old bounds to the new ones.
    const QRect to = ResizeTarget(from, QPoint(DeltaX, DeltaY), ResizeCursor, UseGrid, UseDefaultSnap, Proportional,
                                  ProportionalToMax);
    TPanelStep step(FDocument, &TPanelSizeMoveHistoryGroupClass);
    ResizeFrom(SavedSelection(), from, to);
}

void TFlexEditor::ResizeFrom(const TSavedRects& Saved, const QRect& From, const QRect& To)
{
    for (const auto& [control, rect] : Saved) {
        RecordDocRect(control);
        control->SetDocRect(MapRect(rect, From, To));
    }
}

// ------------------------------------------------------ align and order

void TFlexEditor::AlignSelected(TFlexAlign Align)
{
    const std::vector<TFlexControl*> selected = FDocument->SelectedControls();
    if (selected.size() < 2)
        return;
    const QRect ref = selected.back()->DocRect();
    const TAlignRule rule = alignRule(Align);
    TPanelStep step(FDocument, &TPanelAlignHistoryGroupClass);
    for (TFlexControl* c : std::vector<TFlexControl*>(selected.begin(), selected.end() - 1)) {
        const QRect r = c->DocRect();
        const qint64 dx = alignEdge(ref.left(), ref.width(), rule.h) - alignEdge(r.left(), r.width(), rule.h);
        const qint64 dy = alignEdge(ref.top(), ref.height(), rule.v) - alignEdge(r.top(), r.height(), rule.v);
        if (dx != 0 || dy != 0)
            shiftControl(c, qint32(dx), qint32(dy));
    }
}

// Forward with [S, S, U, U]: i = 2 is unselected; i = 1 swaps with 2, giving [S, U, S, U]; i = 0
// swaps with 1, giving [U, S, S, U]. Walking against the direction of movement moves a block of
// selected controls together. A selected control whose neighbour is also selected stays put.
void TFlexEditor::StepOrder(TFlexControl* Parent, int Direction)
{
    const int n = Parent->Count();
    for (int k = 0; k < n - 1; ++k) {
        const int i = Direction > 0 ? n - 2 - k : k + 1;
        const int j = i + Direction;
        if (FDocument->IsSelected(Parent->Control(i)) && !FDocument->IsSelected(Parent->Control(j)))
            Parent->ChangeOrder(i, j);
    }
}

// Each distinct parent appears once, in the order first met in the selection.
std::vector<TFlexControl*> TFlexEditor::SelectedParents() const
{
    std::vector<TFlexControl*> parents;
    for (TFlexControl* c : FDocument->SelectedControls()) {
        TFlexControl* p = c->Parent();
        if (p && std::find(parents.begin(), parents.end(), p) == parents.end())
            parents.push_back(p);
    }
    return parents;
}

void TFlexEditor::ForwardOne()
{
    TPanelStep step(FDocument, &TPanelOrderHistoryGroupClass);
    for (TFlexControl* parent : SelectedParents())
        StepOrder(parent, 1);
}

void TFlexEditor::BackOne()
{
    TPanelStep step(FDocument, &TPanelOrderHistoryGroupClass);
    for (TFlexControl* parent : SelectedParents())
        StepOrder(parent, -1);
}

// Only children of the first selected control's scheme are affected. With [A, S1, B, S2]: S1 goes
// last, giving [A, B, S2, S1], then S2 goes last, giving [A, B, S1, S2], so the selected controls
// keep their relative order.
void TFlexEditor::ToFront()
{
    if (FDocument->SelectedCount() == 0)
        return;
    TFlexControl* frame = FDocument->Selected(0)->ParentScheme();
    TPanelStep step(FDocument, &TPanelOrderHistoryGroupClass);
    for (TFlexControl* c : childrenOf(frame))
        if (FDocument->IsSelected(c))
            frame->ChangeOrder(frame->IndexOf(c), frame->Count() - 1);
}

// Walking in reverse and moving each selected control to index 0 keeps the selected controls'
// relative order, as in ToFront.
void TFlexEditor::ToBack()
{
    if (FDocument->SelectedCount() == 0)
        return;
    TFlexControl* frame = FDocument->Selected(0)->ParentScheme();
    const std::vector<TFlexControl*> children = childrenOf(frame);
    TPanelStep step(FDocument, &TPanelOrderHistoryGroupClass);
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (FDocument->IsSelected(*it))
            frame->ChangeOrder(frame->IndexOf(*it), 0);
}

// ------------------------------------------------------------------ grouping

TFlexGroup* TFlexEditor::Group()
{
    if (!PrepareGroupSelection())
        return nullptr;
    TFlexControl* parent = FDocument->SelectedCount() ? FDocument->Selected(0)->Parent() : nullptr;
    if (!parent)
        return nullptr;
    TGroupRecord record;
    record.GroupClass = QStringLiteral("TFlexGroup");
    record.ParentId = parent->ID();
    for (int i = 0; i < parent->Count(); ++i) {
        if (FDocument->IsSelected(parent->Control(i))) {
            record.Members.push_back(parent->Control(i)->ID());
            record.MemberIndexes.push_back(i);
        }
    }
    // Members at indexes 1, 3 and 4 give 4 − 3 + 1 = 2.
    record.GroupIndex = record.MemberIndexes.back() - int(record.Members.size()) + 1;
    TFlexControl* group = nullptr;
    {
        // While this scope lasts, the history records nothing, so GroupFrom's own changes do not
        // become separate undo entries.
        TNoRecording off(FDocument->History());
        group = FDocument->GroupFrom(record);
    }
    if (!group)
        return nullptr;
    TGroupRecord done = recordGroup(group);
    done.MemberIndexes = record.MemberIndexes;
    FDocument->PanelHistory()->RecordAction(&TControlGroupHistoryActionClass, &done);
    FDocument->UnselectAll();
    FDocument->Select(group);
    return static_cast<TFlexGroup*>(group);
}

// Returns false, with the selection unchanged, when no selected control is ungroupable and
// parented. Otherwise every ungrouping falls in one panel group, and since the selection is
// cleared first, it ends as the former members of all the groups.
bool TFlexEditor::Ungroup()
{
    std::vector<TFlexControl*> groups;
    for (TFlexControl* c : FDocument->SelectedControls())
        if (c->IsUngroupable() && c->Parent())
            groups.push_back(c);
    if (groups.empty())
        return false;
    TFlexPanelHistory* history = FDocument->PanelHistory();
    history->BeginPanelGroup(&TPanelUngroupControlsHistoryGroupClass);
    FDocument->UnselectAll();
    for (TFlexControl* g : groups)
        UngroupOne(g);
    history->EndPanelGroup(&TPanelUngroupControlsHistoryGroupClass);
    return true;
}

// The record is taken and stored while the group is still intact. UngroupTo and the reselection
// then run with recording off, so this action is the only undo entry.
void TFlexEditor::UngroupOne(TFlexControl* Group)
{
    TGroupRecord record = recordGroup(Group);
    FDocument->PanelHistory()->RecordAction(&TControlUngroupHistoryActionClass, &record);
    TNoRecording off(FDocument->History());
    FDocument->UngroupTo(record);
    // The former members become the selection.
    for (quint32 id : record.Members)
        FDocument->Select(FDocument->FindControlByID(id));
}

// Connectors are ignored. At least two other selected controls must share one non-null parent and
// one layer, and that layer must not be read-only. Only then are the connectors unselected; on
// failure the selection is left as it was.
bool TFlexEditor::PrepareGroupSelection()
{
    std::vector<TFlexControl*> members = FDocument->SelectedControls();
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
    FDocument->BeginSelectionUpdate();
    for (TFlexControl* c : FDocument->SelectedControls())
        if (c->IsConnectorControl())
            FDocument->Unselect(c);
    FDocument->EndSelectionUpdate();
    return true;
}

// --------------------------------------------- cloning, duplicating, deleting

TFlexControl* TFlexEditor::CloneSelected(qint32 ShiftX, qint32 ShiftY)
{
    std::vector<TFlexControl*> sources = FDocument->SelectedControls();
    std::erase_if(sources, [](TFlexControl* c) { return !c->Parent() || onReadOnlyLayer(c); });
    if (sources.empty())
        return nullptr;
    TPanelStep step(FDocument, &TPanelCloneHistoryGroupClass);
    FDocument->UnselectAll();
    TFlexControl* first = nullptr;
    for (TFlexControl* c : sources) {
        TFlexControl* parent = c->Parent();
        auto* clone = TFlexControl::Create<TFlexClone>(FDocument, parent, c->Layer());
        parent->ChangeOrder(parent->IndexOf(clone), parent->IndexOf(c) + 1);
        auto* sourceClone = dynamic_cast<TFlexClone*>(c);
        clone->setSource(sourceClone && sourceClone->Source() ? sourceClone->Source() : c);
        clone->BeginUpdate();
        clone->setLeft(c->Left() + ShiftX);
        clone->setTop(c->Top() + ShiftY);
        clone->setWidth(c->Width());
        clone->setHeight(c->Height());
        clone->EndUpdate();
        FDocument->Select(clone);
        if (!first)
            first = clone;
    }
    return first;
}

void TFlexEditor::Duplicate(qint32 ShiftX, qint32 ShiftY)
{
    // An empty copy means nothing to duplicate, so no undo step is opened. Otherwise the paste and
    // the shift of whatever is selected after it form one step.
    const QByteArray text = FDocument->CopyToText();
    if (text.isEmpty())
        return;
    TPanelStep step(FDocument, &TPanelDuplicateHistoryGroupClass);
    FDocument->PasteFromText(text);
    MoveSelected(ShiftX, ShiftY);
}

void TFlexEditor::DeleteSelected()
{
    if (FDocument->SelectedCount() == 0)
        return;
    TPanelStep step(FDocument, &TPanelDestroyControlsHistoryGroupClass);
    while (FDocument->SelectedCount() > 0) {
        // The last selected control is freed each round. If it is still last in the selection
        // afterwards, it is unselected so the loop cannot repeat on it forever.
        TFlexControl* last = FDocument->Selected(FDocument->SelectedCount() - 1);
        last->Free();
        // A control the tree did not report as destroyed must not stay selected.
        if (FDocument->SelectedCount() > 0 && FDocument->Selected(FDocument->SelectedCount() - 1) == last)
            FDocument->Unselect(last);
    }
}

// ------------------------------------------------------- rotate and flip

void TFlexEditor::Rotate(int ADegree, bool AMirror)
{
    if (FDocument->SelectedCount() == 0)
        return;
    // −90 gives 270. 45 gives 0.5 quarters, rounded to 1, so 90. 315 gives 3.5, rounded to 4, and
    // % 4 gives 0. The centre uses integer halves of SelRect.
    const int reduced = ((ADegree % 360) + 360) % 360;
    const int quarters = int(std::lround(reduced / 90.0)) % 4;
    const QRect r = SelRect();
    Translate(TTranslateInfo{QPoint(r.left() + r.width() / 2, r.top() + r.height() / 2), quarters * 90, AMirror});
}

void TFlexEditor::Translate(const TTranslateInfo& Info)
{
    TPanelStep step(FDocument, &TPanelSizeMoveHistoryGroupClass);
    // The rect of each control and of every child under it is recorded before translating, so undo
    // restores nested rects as well.
    for (TFlexControl* c : FDocument->SelectedControls())
        if (isFrameChild(c) && !onReadOnlyLayer(c)) {
            RecordDocRect(c);
            c->ForEachChild(RecordDocRect);
            c->Translate(Info);
        }
}

// ------------------------------------------------------------ point editing

bool TFlexEditor::EditPoints(TFlexControl* Control)
{
    return FPointEdit->Start(Control);
}
