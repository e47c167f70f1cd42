// The undo history of a frame document and its action classes.
#include "document/uFlexHistory.h"

#include "document/uFlexCurve.h"
#include "document/uFlexFiler.h"
#include "document/uFlexGroup.h"
#include "document/uFlexLayer.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"

#include <QBuffer>
#include <QDataStream>

namespace {

// Builds a class descriptor from a name, a base class (which inheritsFrom walks) and a factory
// that makes a T for the given history and parent group.
template <class T>
THistoryActionClass actionClass(const char* name, const THistoryActionClass* base)
{
    return {name, base, [](THistory* o, THistoryGroup* p) -> std::unique_ptr<THistoryAction> {
        return std::make_unique<T>(o, p);
    }};
}

// A panel group class: every panel group is the same class of action with
// its own caption.
struct TPanelGroupCaption {
    const THistoryActionClass* cls;
    const char* caption;
};

// The panel's selection is refreshed once for the whole scope.
class TSelectionUpdate {
public:
    // Begin and end of the selection update stay paired even when the guarded code throws.
    explicit TSelectionUpdate(TFlexPanel* Panel) : FPanel(Panel) { FPanel->BeginSelectionUpdate(); }
    ~TSelectionUpdate() { FPanel->EndSelectionUpdate(); }
    TSelectionUpdate(const TSelectionUpdate&) = delete;
    TSelectionUpdate& operator=(const TSelectionUpdate&) = delete;

private:
    TFlexPanel* FPanel;
};

TFlexControl* controlOfProp(const TCustomProp* Prop)
{
    // A property's owner is its list, and the list's owner is the control. The result is null when
    // either is missing or the owner is not a control.
    return Prop && Prop->Owner() ? dynamic_cast<TFlexControl*>(Prop->Owner()->Owner()) : nullptr;
}

// DoIsRecordable uses this to skip geometry property changes made while a control is updating.
bool isRectPropName(const QString& Name)
{
    for (const char* n : {"Left", "Top", "Width", "Height"})
        if (Name == QLatin1String(n))
            return true;
    return false;
}

// Writes four qint32 values (16 bytes). TPointsHistoryAction relies on that fixed size to split
// its stream.
QByteArray packRect(const QRect& R)
{
    QByteArray bytes;
    QDataStream(&bytes, QIODevice::WriteOnly) << qint32(R.left()) << qint32(R.top()) << qint32(R.width())
                                              << qint32(R.height());
    return bytes;
}

QRect unpackRect(const QByteArray& Bytes)
{
    qint32 l = 0, t = 0, w = 0, h = 0;
    // A stream too short for all four values leaves the missing ones at zero.
    QDataStream(Bytes) >> l >> t >> w >> h;
    return QRect(l, t, w, h);
}

void processDocRect(QByteArray& Stream, TFlexControl* Control, bool DoLoad)
{
    if (DoLoad)
        Control->SetDocRect(unpackRect(Stream));
    else
        Stream = packRect(Control->DocRect());
}

} // namespace

// ------------------------------------------------------------ action classes

const THistoryActionClass TIdHistoryActionClass = actionClass<TIdHistoryAction>("TIdHistoryAction", nullptr);
// The property, rectangle, order and points classes derive from TIdHistoryActionClass. That
// derivation is what lets SourceControl and DoIsRecordable treat them as actions identified by
// control ID.
const THistoryActionClass TPropHistoryActionClass =
    actionClass<TPropHistoryAction>("TPropHistoryAction", &TIdHistoryActionClass);
const THistoryActionClass TPropHistoryGroupClass = actionClass<TPropHistoryGroup>("TPropHistoryGroup", nullptr);
const THistoryActionClass TDocRectHistoryActionClass =
    actionClass<TDocRectHistoryAction>("TDocRectHistoryAction", &TIdHistoryActionClass);
const THistoryActionClass TOrderHistoryActionClass =
    actionClass<TOrderHistoryAction>("TOrderHistoryAction", &TIdHistoryActionClass);
const THistoryActionClass TPointsHistoryActionClass =
    actionClass<TPointsHistoryAction>("TPointsHistoryAction", &TIdHistoryActionClass);
// This and the other descriptors with a null factory are only bases for inheritsFrom; nothing is
// created from them.
const THistoryActionClass TGroupUngroupHistoryActionClass{"TGroupUngroupHistoryAction", nullptr, nullptr};
const THistoryActionClass TControlGroupHistoryActionClass =
    actionClass<TControlGroupHistoryAction>("TControlGroupHistoryAction", &TGroupUngroupHistoryActionClass);
const THistoryActionClass TControlUngroupHistoryActionClass =
    actionClass<TControlUngroupHistoryAction>("TControlUngroupHistoryAction", &TGroupUngroupHistoryActionClass);
const THistoryActionClass TCreateDestroyHistoryGroupClass{"TCreateDestroyHistoryGroup", nullptr, nullptr};
const THistoryActionClass TControlCreateHistoryGroupClass =
    actionClass<TControlCreateHistoryGroup>("TControlCreateHistoryGroup", &TCreateDestroyHistoryGroupClass);
const THistoryActionClass TControlDestroyHistoryGroupClass =
    actionClass<TControlDestroyHistoryGroup>("TControlDestroyHistoryGroup", &TCreateDestroyHistoryGroupClass);
const THistoryActionClass TFlexPanelHistoryGroupClass{"TFlexPanelHistoryGroup", nullptr, nullptr};

// Each panel group descriptor is named NameClass, derives from TFlexPanelHistoryGroupClass, and
// passes its own descriptor to the group it creates. That descriptor is how the group finds its
// caption and how EndPanelGroup matches it.
#define PANEL_GROUP_CLASS(Name)                                                                                \
    const THistoryActionClass Name##Class{#Name, &TFlexPanelHistoryGroupClass,                                 \
                                          [](THistory* o, THistoryGroup* p) -> std::unique_ptr<THistoryAction> { \
                                              return std::make_unique<TFlexPanelHistoryGroup>(o, p, &Name##Class); \
                                          }};
PANEL_GROUP_CLASS(TPanelSizeMoveHistoryGroup)
PANEL_GROUP_CLASS(TPanelAlignHistoryGroup)
PANEL_GROUP_CLASS(TPanelCreateControlsHistoryGroup)
PANEL_GROUP_CLASS(TPanelDestroyControlsHistoryGroup)
PANEL_GROUP_CLASS(TPanelUngroupControlsHistoryGroup)
PANEL_GROUP_CLASS(TPanelDuplicateHistoryGroup)
PANEL_GROUP_CLASS(TPanelCloneHistoryGroup)
PANEL_GROUP_CLASS(TPanelOrderHistoryGroup)
PANEL_GROUP_CLASS(TPanelPointsHistoryGroup)
PANEL_GROUP_CLASS(TPanelRerouteHistoryGroup)
PANEL_GROUP_CLASS(TPanelColorHistoryGroup)
PANEL_GROUP_CLASS(TPanelPropsHistoryGroup)
#undef PANEL_GROUP_CLASS

namespace {

// What an identified action records: its class, its control's identifier and
// its property's name; empty for a control without identifier.
QString sameKey(const THistoryActionClass* cls, quint32 Id, const QString& PropName)
{
    // A control without an identifier gets an empty key, so its actions are never matched with
    // others.
    if (Id == 0)
        return QString();
    // The key joins the class descriptor's address in hex, the control ID and the property name.
    // For ID 42 and "Width" it ends in "/42/Width". The address separates classes only within one
    // run.
    return QString::number(quintptr(cls), 16) + QLatin1Char('/') + QString::number(Id) + QLatin1Char('/') + PropName;
}

const std::vector<TPanelGroupCaption>& panelGroupCaptions()
{
    static const std::vector<TPanelGroupCaption> captions = {
        {&TPanelSizeMoveHistoryGroupClass, "Size/move control(s)"},
        {&TPanelAlignHistoryGroupClass, "Align control(s)"},
        {&TPanelCreateControlsHistoryGroupClass, "Create control(s)"},
        {&TPanelDestroyControlsHistoryGroupClass, "Delete control(s)"},
        {&TPanelUngroupControlsHistoryGroupClass, "Ungroup control(s)"},
        {&TPanelDuplicateHistoryGroupClass, "Duplicate control(s)"},
        {&TPanelCloneHistoryGroupClass, "Clone control(s)"},
        {&TPanelOrderHistoryGroupClass, "Change control(s) order"},
        {&TPanelPointsHistoryGroupClass, "Change control(s) points"},
        {&TPanelRerouteHistoryGroupClass, "Reroute control(s)"},
        {&TPanelColorHistoryGroupClass, "Change control(s) color"},
        {&TPanelPropsHistoryGroupClass, "Change control(s) properties"},
    };
    return captions;
}

QString panelGroupCaption(const THistoryActionClass* cls)
{
    // A class missing from the table gets an empty caption.
    for (const TPanelGroupCaption& c : panelGroupCaptions())
        if (c.cls == cls)
            return QString::fromLatin1(c.caption);
    return QString();
}

std::vector<const THistoryActionClass*> documentActionClasses()
{
    // Only these classes are registered by TFlexPanelHistory; TIdHistoryActionClass and the
    // null-factory bases are not.
    std::vector<const THistoryActionClass*> classes = {
        &TPropHistoryActionClass, &TPropHistoryGroupClass, &TDocRectHistoryActionClass,
        &TOrderHistoryActionClass, &TPointsHistoryActionClass, &TControlGroupHistoryActionClass,
        &TControlUngroupHistoryActionClass, &TControlCreateHistoryGroupClass, &TControlDestroyHistoryGroupClass,
    };
    for (const TPanelGroupCaption& c : panelGroupCaptions())
        classes.push_back(c.cls);
    return classes;
}

} // namespace

// The filer is scoped so that it is flushed and destroyed before the bytes are returned.
QByteArray SaveHistoryText(const std::function<void(TFlexFiler*)>& Save)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        TFlexFiler filer(&buffer);
        Save(&filer);
        filer.Flush();
    }
    return bytes;
}

void LoadHistoryText(const QByteArray& Text, const std::function<void(TFlexFiler*, const QString& First)>& Load)
{
    // QBuffer needs a modifiable array, hence the copy.
    QByteArray copy = Text;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    TFlexFiler filer(&buffer);
    QString first;
    // An empty text calls nothing; Load gets the first line already read.
    if (filer.LoadStrCheck(first))
        Load(&filer, first);
}

QString HistoryControlName(const TFlexControl* Control)
{
    if (!Control)
        return QString();
    // An unnamed control is shown by its class name in angle brackets.
    return Control->Name().isEmpty() ? "<" + Control->ClassName() + ">" : Control->Name();
}

void RecordDocRect(TFlexControl* Control)
{
    Control->Owner()->PanelHistory()->RecordAction(&TDocRectHistoryActionClass, Control);
}

// FOpen is true only if this step opened the group. With FGroup already set, BeginPanelGroup
// returns null, and the destructor then leaves the outer group alone.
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

// ---------------------------------------------------------- TIdHistoryAction

TIdHistoryAction::TIdHistoryAction(THistory* AOwner, THistoryGroup* AParent, const QString& ACaptionFormat)
    : THistoryStreamAction(AOwner, AParent), FCaptionFormat(ACaptionFormat)
{
}

bool TIdHistoryAction::BeginState(THistorySource* Source, bool DoRecord)
{
    // Controls without an identifier (SourceId 0) are not recorded.
    return SourceId != 0 && THistoryStreamAction::BeginState(Source, DoRecord);
}

QString TIdHistoryAction::MakeCaption(const TFlexControl* Control) const
{
    return FCaptionFormat.arg(HistoryControlName(Control));
}

// The base stores nothing; each derived action supplies its own state.
void TIdHistoryAction::ProcessSource(QByteArray& Stream, THistorySource* Source, bool DoLoad)
{
    (void)Stream;
    (void)Source;
    (void)DoLoad;
}

// -------------------------------------------------------- TPropHistoryAction

QString TPropHistoryAction::MakeCaption(const TFlexControl* Control) const
{
    // A null control means the source control was not found; the caption then names only the
    // property.
    if (!Control)
        return "Change " + SourcePropName + " property";
    return "Change " + HistoryControlName(Control) + "." + SourcePropName + " property";
}

void TPropHistoryAction::ProcessSource(QByteArray& Stream, THistorySource* Source, bool DoLoad)
{
    // Saving writes the property as text lines through its list. Loading reads them back through
    // LoadProperty.
    auto* prop = dynamic_cast<TCustomProp*>(Source);
    TPropList* list = prop->Owner();
    if (!DoLoad) {
        Stream = SaveHistoryText([&](TFlexFiler* filer) { list->SaveProperty(filer, prop, QString(), QString(), true); });
        return;
    }
    // Read-only properties take the value while the list knows an undo or
    // redo is loading it.
    const THistoryState saved = list->HistoryStateForList();
    list->setHistoryStateForList(Owner()->State());
    try {
        LoadHistoryText(Stream, [&](TFlexFiler* filer, const QString& first) { list->LoadProperty(filer, first); });
    } catch (...) {
        list->setHistoryStateForList(saved);
        throw;
    }
    list->setHistoryStateForList(saved);
}

// ----------------------------------------------------- rectangles and points

TDocRectHistoryAction::TDocRectHistoryAction(THistory* AOwner, THistoryGroup* AParent)
    : TIdHistoryAction(AOwner, AParent, QStringLiteral("Change %1 size/position"))
{
}

void TDocRectHistoryAction::EndState()
{
    // An undo stream that unpacks to exactly 0,0,1,1 marks the action to be destroyed after
    // ending. An empty stream unpacks to 0,0,0,0 and is kept.
    setDestroyAfterEnd(unpackRect(FUndoStream) == QRect(0, 0, 1, 1));
}

void TDocRectHistoryAction::ProcessSource(QByteArray& Stream, THistorySource* Source, bool DoLoad)
{
    processDocRect(Stream, dynamic_cast<TFlexControl*>(Source), DoLoad);
}

TPointsHistoryAction::TPointsHistoryAction(THistory* AOwner, THistoryGroup* AParent)
    : TIdHistoryAction(AOwner, AParent, QStringLiteral("Change %1 points"))
{
}

void TPointsHistoryAction::ProcessSource(QByteArray& Stream, THistorySource* Source, bool DoLoad)
{
    // The rectangle, then (for curves) the points and their types as "PathPoints" data.
    auto* control = dynamic_cast<TFlexControl*>(Source);
    auto* curve = dynamic_cast<TFlexCurve*>(control);
    // On load, the first 16 bytes are the rectangle and the rest are the path points.
    const qsizetype rectSize = 4 * sizeof(qint32);  // as packRect writes it
    if (!DoLoad) {
        Stream = packRect(control->DocRect());
        if (curve)
            Stream += WritePathPoints(curve->CurvePoints());
        return;
    }
    control->SetDocRect(unpackRect(Stream.left(rectSize)));
    TCurvePoints points;
    // Points are applied only to a curve and only when the data parses; otherwise the curve keeps
    // its points.
    if (curve && ReadPathPoints(Stream.mid(rectSize), points))
        curve->SetPoints(points);
}

// -------------------------------------------------------------------- order

TOrderHistoryAction::TOrderHistoryAction(THistory* AOwner, THistoryGroup* AParent)
    : TIdHistoryAction(AOwner, AParent, QStringLiteral("Change %1 order"))
{
}

void TOrderHistoryAction::ProcessSource(QByteArray& Stream, THistorySource* Source, bool DoLoad)
{
    auto* control = dynamic_cast<TFlexControl*>(Source);
    TFlexPanel* panel = control->Owner();
    if (!DoLoad) {
        TFlexControl* parent = control->Parent();
        // Stores the parent ID, the layer ID and the index in the parent, with 0 and -1 standing
        // for none.
        QDataStream(&Stream, QIODevice::WriteOnly)
            << quint32(parent ? parent->ID() : 0) << quint32(control->Layer() ? control->Layer()->ID() : 0)
            << qint32(parent ? parent->IndexOf(control) : -1);
        return;
    }
    quint32 parentId = 0, layerId = 0;
    qint32 index = -1;
    QDataStream(Stream) >> parentId >> layerId >> index;
    // With no parent ID, or a parent that is no longer found, the control stays where it is.
    // Otherwise it is re-added and moved to the saved index, clamped to the children present. An
    // index of 5 with only 3 children becomes 2.
    if (TFlexControl* parent = panel->FindControlByID(parentId)) {
        parent->Add(control);
        parent->ChangeOrder(parent->IndexOf(control), qBound(0, int(index), parent->Count() - 1));
    }
    // A layer ID of 0, or one that is not found, sets no layer.
    TFlexControl* layer = layerId ? panel->Layers()->FindByID(layerId) : nullptr;
    control->setLayer(static_cast<TFlexLayer*>(layer));
}

// ------------------------------------------------------- group and ungroup

TGroupUngroupHistoryAction::TGroupUngroupHistoryAction(THistory* AOwner, THistoryGroup* AParent,
                                                       const QString& ACaption)
    : THistoryAction(AOwner, AParent)
{
    FCaption = ACaption;
}

bool TGroupUngroupHistoryAction::BeginState(THistorySource* Source, bool DoRecord)
{
    (void)DoRecord;
    // The owner is taken to be a TFlexPanelHistory.
    FSourcePanel = static_cast<TFlexPanelHistory*>(FOwner)->Panel();
    const auto* record = dynamic_cast<const TGroupRecord*>(Source);
    // A copy of the record is kept. Recording is refused when the source is not a TGroupRecord or
    // its GroupId is 0.
    if (record)
        FRecord = *record;
    return record && FRecord.GroupId != 0;
}

void TGroupUngroupHistoryAction::DoUndo(THistorySource* Source)
{
    // Undo applies the opposite of what redo applies, as GroupsOnRedo decides.
    Apply(dynamic_cast<TFlexPanel*>(Source), !GroupsOnRedo());
}

void TGroupUngroupHistoryAction::DoRedo(THistorySource* Source)
{
    Apply(dynamic_cast<TFlexPanel*>(Source), GroupsOnRedo());
}

void TGroupUngroupHistoryAction::Apply(TFlexPanel* Panel, bool Grouping)
{
    if (Grouping)
        Panel->GroupFrom(FRecord);
    else
        Panel->UngroupTo(FRecord);
}

TControlGroupHistoryAction::TControlGroupHistoryAction(THistory* AOwner, THistoryGroup* AParent)
    : TGroupUngroupHistoryAction(AOwner, AParent, QStringLiteral("Group controls"))
{
}

TControlUngroupHistoryAction::TControlUngroupHistoryAction(THistory* AOwner, THistoryGroup* AParent)
    : TGroupUngroupHistoryAction(AOwner, AParent, QStringLiteral("Ungroup control"))
{
}

// ------------------------------------------------------------------- groups

TPropHistoryGroup::TPropHistoryGroup(THistory* AOwner, THistoryGroup* AParent) : THistoryGroup(AOwner, AParent)
{
    FCaption = QStringLiteral("Change control(s) properties");
    // An empty group of property changes is dropped when it ends.
    FDestroyIfEmpty = true;
}

TFlexPanelHistoryGroup::TFlexPanelHistoryGroup(THistory* AOwner, THistoryGroup* AParent,
                                               const THistoryActionClass* AClass)
    : THistoryGroup(AOwner, AParent), FClass(AClass)
{
    // The caption comes from panelGroupCaptions; an unlisted class gets none.
    FCaption = panelGroupCaption(AClass);
    FDestroyIfEmpty = true;
}

bool TFlexPanelHistoryGroup::BeginState(THistorySource* Source, bool DoRecord)
{
    (void)DoRecord;
    // Panel groups are always recorded; FSourcePanel is null if the source is not a panel.
    FSourcePanel = dynamic_cast<TFlexPanel*>(Source);
    return true;
}

// ------------------------------------------------------ create and destroy

TCreateDestroyHistoryGroup::TCreateDestroyHistoryGroup(THistory* AOwner, THistoryGroup* AParent,
                                                       const QString& ACaptionFormat)
    : THistoryGroup(AOwner, AParent), FCaptionFormat(ACaptionFormat)
{
}

bool TCreateDestroyHistoryGroup::BeginState(THistorySource* Source, bool DoRecord)
{
    (void)DoRecord;
    // The control's ID, parent ID and index are captured at recording time for Restore. A control
    // without an ID is refused.
    auto* control = dynamic_cast<TFlexControl*>(Source);
    FSourcePanel = control->Owner();
    FSourceId = control->ID();
    TFlexControl* parent = control->Parent();
    FParentId = parent ? parent->ID() : 0;
    FParentIndex = parent ? parent->IndexOf(control) : -1;
    return FSourceId != 0;
}

QString TCreateDestroyHistoryGroup::MakeCaption(const TFlexControl* Control) const
{
    return FCaptionFormat.arg(HistoryControlName(Control));
}

// Saves the control as text before freeing it so that Restore can rebuild it. Nothing happens when
// the control is already gone.
void TCreateDestroyHistoryGroup::StoreAndDelete()
{
    TFlexControl* control = FSourcePanel->FindControlByID(FSourceId);
    if (!control)
        return;
    FStream = SaveHistoryText([control](TFlexFiler* filer) { control->SaveToFiler(filer, QString()); });
    control->Free();
}

void TCreateDestroyHistoryGroup::Restore()
{
    // Nothing is restored without stored text, or while a control with the same ID exists, which
    // would otherwise be duplicated.
    if (FStream.isEmpty() || FSourcePanel->FindControlByID(FSourceId))
        return;
    TFlexControl* parent = FSourcePanel->FindControlByID(FParentId);
    TFlexControl* control = nullptr;
    // The control is loaded under the saved parent (or none if that parent is gone) and moved back
    // to its saved index, clamped to the children present.
    LoadHistoryText(FStream, [&](TFlexFiler* filer, const QString& first) {
        control = FSourcePanel->LoadFlexControl(filer, parent, first, true);
    });
    if (control && parent && FParentIndex >= 0)
        parent->ChangeOrder(parent->IndexOf(control), qMin(FParentIndex, parent->Count() - 1));
}

TControlCreateHistoryGroup::TControlCreateHistoryGroup(THistory* AOwner, THistoryGroup* AParent)
    : TCreateDestroyHistoryGroup(AOwner, AParent, QStringLiteral("Create %1 control"))
{
}

// Inner actions are undone while the control still exists, because they find it by ID; only then
// is it stored and deleted.
void TControlCreateHistoryGroup::Undo()
{
    THistoryGroup::Undo();
    StoreAndDelete();
}

void TControlCreateHistoryGroup::Redo()
{
    // The control is rebuilt first so that the inner actions can find it by ID when they redo.
    Restore();
    THistoryGroup::Redo();
}

TControlDestroyHistoryGroup::TControlDestroyHistoryGroup(THistory* AOwner, THistoryGroup* AParent)
    : TCreateDestroyHistoryGroup(AOwner, AParent, QStringLiteral("Destroy %1 control"))
{
}

bool TControlDestroyHistoryGroup::BeginState(THistorySource* Source, bool DoRecord)
{
    if (!TCreateDestroyHistoryGroup::BeginState(Source, DoRecord))
        return false;
    auto* control = dynamic_cast<TFlexControl*>(Source);
    // The text is taken here, while the control still exists, since destruction follows recording.
    FStream = SaveHistoryText([control](TFlexFiler* filer) { control->SaveToFiler(filer, QString()); });
    return true;
}

void TControlDestroyHistoryGroup::Undo()
{
    // The control is rebuilt before the inner actions are undone, since they find it by ID.
    Restore();
    THistoryGroup::Undo();
}

void TControlDestroyHistoryGroup::Redo()
{
    // Inner actions are redone on the live control before it is freed again.
    THistoryGroup::Redo();
    TFlexControl* control = FSourcePanel->FindControlByID(FSourceId);
    if (control)
        control->Free();
}

// --------------------------------------------------------- TFlexPanelHistory

TFlexPanelHistory::TFlexPanelHistory(TFlexPanel* APanel) : THistory(APanel), FPanel(APanel)
{
    // Every document class is registered. Property changes are recorded with
    // TPropHistoryActionClass, and at most 100 steps are kept.
    for (const THistoryActionClass* cls : documentActionClasses())
        RegisterAction(cls);
    PropHistoryActionClass = &TPropHistoryActionClass;
    setDepth(100);
}

bool TFlexPanelHistory::Undo()
{
    // The selection is refreshed once after the whole undo instead of per action.
    TSelectionUpdate update(FPanel);
    return THistory::Undo();
}

bool TFlexPanelHistory::Redo()
{
    TSelectionUpdate update(FPanel);
    return THistory::Redo();
}

TFlexControl* TFlexPanelHistory::SourceControl(const THistoryActionClass* cls, THistorySource* Source) const
{
    if (!cls || !Source)
        return nullptr;
    // Property classes are tested first because they also inherit TIdHistoryActionClass, and their
    // source is a property, not a control.
    if (cls->inheritsFrom(&TPropHistoryActionClass))
        return controlOfProp(dynamic_cast<TCustomProp*>(Source));
    if (cls->inheritsFrom(&TIdHistoryActionClass) || cls->inheritsFrom(&TCreateDestroyHistoryGroupClass))
        return dynamic_cast<TFlexControl*>(Source);
    return nullptr;
}

bool TFlexPanelHistory::SourceInfo(const THistoryActionClass* cls, THistorySource* Source, quint32& Id, QString& PropName) const
{
    TFlexControl* control = SourceControl(cls, Source);
    Id = control ? control->ID() : 0;
    // Only property actions carry a property name; the result is true when the control has an
    // identifier.
    PropName = cls && cls->inheritsFrom(&TPropHistoryActionClass) && Source
                   ? dynamic_cast<TCustomProp*>(Source)->Name()
                   : QString();
    return Id != 0;
}

THistoryGroup* TFlexPanelHistory::BeginPanelGroup(const THistoryActionClass* GroupClass)
{
    // Only one panel group is open at a time; a nested request returns null and opens nothing.
    if (FGroup)
        return nullptr;
    return dynamic_cast<THistoryGroup*>(BeginAction(GroupClass, FPanel));
}

bool TFlexPanelHistory::EndPanelGroup(const THistoryActionClass* GroupClass)
{
    // Ends only when the newest action is a group of this class that is still recording; otherwise
    // nothing is ended.
    if (FActions.empty() || FActions.back()->ActionClass() != GroupClass || FActions.back()->State() != hsRecord)
        return false;
    return EndAction();
}

void TFlexPanelHistory::RecordSelectedAsNew()
{
    if (FPanel->SelectedCount() == 0)
        return;
    std::vector<TFlexControl*> selected;
    // Selected controls are gathered in paint order of the first selected control's scheme, so
    // creation is recorded in that order.
    for (TFlexControl* c : FPanel->PaintOrder(FPanel->Selected(0)->ParentScheme()))
        if (c->IsSelected())
            selected.push_back(c);
    BeginPanelGroup(&TPanelCreateControlsHistoryGroupClass);
    for (TFlexControl* c : selected)
        RecordAction(&TControlCreateHistoryGroupClass, c);
    EndPanelGroup(&TPanelCreateControlsHistoryGroupClass);
}

void TFlexPanelHistory::DoGetActionSource(THistoryAction* Action, THistorySource*& Source)
{
    if (auto* id = dynamic_cast<TIdHistoryAction*>(Action)) {
        TFlexControl* control = FPanel->FindControlByID(id->SourceId);
        // A property action resolves to the named property of the control found by ID; other ID
        // actions resolve to the control. A control that is gone gives a null source.
        Source = control && !id->SourcePropName.isEmpty() ? control->Props()->ByName(id->SourcePropName)
                                                          : static_cast<THistorySource*>(control);
    } else if (auto* cd = dynamic_cast<TCreateDestroyHistoryGroup*>(Action)) {
        Source = FPanel->FindControlByID(cd->SourceId());
    } else {
        // Panel groups and group/ungroup actions work on the panel itself.
        Source = FPanel;
    }
    THistory::DoGetActionSource(Action, Source);
}

void TFlexPanelHistory::DoSetActionSource(THistoryAction* Action, THistorySource* Source)
{
    // The stored ID and property name are refreshed from the new source before the base handles
    // it.
    if (auto* id = dynamic_cast<TIdHistoryAction*>(Action))
        SourceInfo(Action->ActionClass(), Source, id->SourceId, id->SourcePropName);
    THistory::DoSetActionSource(Action, Source);
}

QString TFlexPanelHistory::DoGetActionCaption(THistoryAction* Action, THistorySource* Source)
{
    TFlexControl* control = SourceControl(Action->ActionClass(), Source);
    if (auto* id = dynamic_cast<TIdHistoryAction*>(Action))
        Action->setCaption(id->MakeCaption(control));
    else if (auto* cd = dynamic_cast<TCreateDestroyHistoryGroup*>(Action))
        Action->setCaption(cd->MakeCaption(control));
    return THistory::DoGetActionCaption(Action, Source);
}

bool TFlexPanelHistory::DoIsSame(THistoryAction* Existing, const THistoryActionClass* cls, THistorySource* Source)
{
    auto* id = dynamic_cast<TIdHistoryAction*>(Existing);
    quint32 sourceId = 0;
    QString propName;
    // Actions match when both are ID actions of the same class, with the same control ID and
    // property name. A source without an ID never matches. OnIsSame gets the result before it is
    // returned.
    bool same = id && Existing->ActionClass() == cls && SourceInfo(cls, Source, sourceId, propName)
                && id->SourceId == sourceId && id->SourcePropName == propName;
    if (OnIsSame)
        OnIsSame(Existing, cls, Source, same);
    return same;
}

bool TFlexPanelHistory::DoSameKey(const THistoryActionClass* cls, THistorySource* Source, QString& Key)
{
    quint32 id = 0;
    QString propName;
    // Always reports success; the key is empty when the source has no identifier.
    Key = SourceInfo(cls, Source, id, propName) ? sameKey(cls, id, propName) : QString();
    return true;
}

QString TFlexPanelHistory::DoActionSameKey(THistoryAction* Existing)
{
    const auto* id = dynamic_cast<TIdHistoryAction*>(Existing);
    return id ? sameKey(Existing->ActionClass(), id->SourceId, id->SourcePropName) : QString();
}

bool TFlexPanelHistory::DoIsRecordable(const THistoryActionClass* cls, THistorySource* Source, THistoryGroup* Parent)
{
    // Only ID actions are checked against their control's state; groups and other actions go
    // straight to the base test.
    TFlexControl* control = cls->inheritsFrom(&TIdHistoryActionClass) ? SourceControl(cls, Source) : nullptr;
    bool recordable = true;
    // Changes made while a control is being created or destroyed are not recorded.
    if (control && (control->State() & (fsCreating | fsDestroying)))
        recordable = false;
    if (control && cls->inheritsFrom(&TPropHistoryActionClass)) {
        const bool loading = control->IsLoading() || (control->State() & fsLoading);
        // Property changes are not recorded while the control loads. Left, Top, Width and Height
        // changes are not recorded while it is inside BeginUpdate/EndUpdate.
        const bool inUpdate = control->IsUpdating() && isRectPropName(dynamic_cast<TCustomProp*>(Source)->Name());
        recordable = recordable && !loading && !inUpdate;
    }
    return recordable && THistory::DoIsRecordable(cls, Source, Parent);
}
