#pragma once
// The undo history of a frame document. Actions identify their controls by
// identifier (and their properties by name), so a step still finds its
// control after another step deleted and recreated it.
#include "document/uHistory.h"

#include <QRect>
#include <QString>
#include <functional>
#include <vector>

class TCustomProp;
class TFlexControl;
class TFlexFiler;
class TFlexGroup;
class TFlexPanel;

// Action classes of the document history (all registered by TFlexPanelHistory).
extern const THistoryActionClass TIdHistoryActionClass;
extern const THistoryActionClass TPropHistoryActionClass;
extern const THistoryActionClass TPropHistoryGroupClass;
extern const THistoryActionClass TDocRectHistoryActionClass;
extern const THistoryActionClass TOrderHistoryActionClass;
extern const THistoryActionClass TPointsHistoryActionClass;
extern const THistoryActionClass TGroupUngroupHistoryActionClass;
extern const THistoryActionClass TControlGroupHistoryActionClass;
extern const THistoryActionClass TControlUngroupHistoryActionClass;
extern const THistoryActionClass TCreateDestroyHistoryGroupClass;
extern const THistoryActionClass TControlCreateHistoryGroupClass;
extern const THistoryActionClass TControlDestroyHistoryGroupClass;
extern const THistoryActionClass TFlexPanelHistoryGroupClass;
// The panel groups: one step for each editing command of the panel.
extern const THistoryActionClass TPanelSizeMoveHistoryGroupClass;
extern const THistoryActionClass TPanelAlignHistoryGroupClass;
extern const THistoryActionClass TPanelCreateControlsHistoryGroupClass;
extern const THistoryActionClass TPanelDestroyControlsHistoryGroupClass;
extern const THistoryActionClass TPanelUngroupControlsHistoryGroupClass;
extern const THistoryActionClass TPanelDuplicateHistoryGroupClass;
extern const THistoryActionClass TPanelCloneHistoryGroupClass;
extern const THistoryActionClass TPanelOrderHistoryGroupClass;
extern const THistoryActionClass TPanelPointsHistoryGroupClass;
extern const THistoryActionClass TPanelRerouteHistoryGroupClass;
extern const THistoryActionClass TPanelColorHistoryGroupClass;
extern const THistoryActionClass TPanelPropsHistoryGroupClass;

// Document text in memory, as steps keep controls and values: Save writes
// through a filer; Load hands the first line and the filer to Load (nothing
// is called for empty text).
QByteArray SaveHistoryText(const std::function<void(TFlexFiler*)>& Save);
void LoadHistoryText(const QByteArray& Text, const std::function<void(TFlexFiler*, const QString& First)>& Load);

// The name of a control in step captions: its name, or "<" + class + ">".
QString HistoryControlName(const TFlexControl* Control);

// Records the control's document rectangle before a change (one rectangle
// action per control and step).
void RecordDocRect(TFlexControl* Control);

// One undo step of a panel command, open while it lives, inside one
// selection update; a command run inside another one's step joins it.
class TPanelStep {
public:
    TPanelStep(TFlexPanel* Panel, const THistoryActionClass* Class);
    ~TPanelStep();
    TPanelStep(const TPanelStep&) = delete;
    TPanelStep& operator=(const TPanelStep&) = delete;

private:
    TFlexPanel* FPanel;
    const THistoryActionClass* FClass;
    bool FOpen;
};

// An action on one control (or one of its properties), kept by identifier.
// A source without identifier is declined.
class TIdHistoryAction : public THistoryStreamAction {
public:
    TIdHistoryAction(THistory* AOwner, THistoryGroup* AParent, const QString& ACaptionFormat = QString());
    const THistoryActionClass* ActionClass() const override { return &TIdHistoryActionClass; }

    quint32 SourceId = 0;
    QString SourcePropName;  // empty for control-level actions

    bool BeginState(THistorySource* Source, bool DoRecord) override;
    // The caption for the control (and property) the action records.
    virtual QString MakeCaption(const TFlexControl* Control) const;

protected:
    void ProcessSource(QByteArray& Stream, THistorySource* Source, bool DoLoad) override;
    QString FCaptionFormat;  // "%1" stands for the control's name
};

// One property value in the document text format.
class TPropHistoryAction : public TIdHistoryAction {
public:
    using TIdHistoryAction::TIdHistoryAction;
    const THistoryActionClass* ActionClass() const override { return &TPropHistoryActionClass; }
    QString MakeCaption(const TFlexControl* Control) const override;

protected:
    void ProcessSource(QByteArray& Stream, THistorySource* Source, bool DoLoad) override;
};

// A control's document rectangle; removed when it recorded the 1 x 1
// rectangle at the origin of a control that was just created.
class TDocRectHistoryAction : public TIdHistoryAction {
public:
    TDocRectHistoryAction(THistory* AOwner, THistoryGroup* AParent);
    const THistoryActionClass* ActionClass() const override { return &TDocRectHistoryActionClass; }
    void EndState() override;

protected:
    void ProcessSource(QByteArray& Stream, THistorySource* Source, bool DoLoad) override;
};

// Parent, layer and position among the siblings.
class TOrderHistoryAction : public TIdHistoryAction {
public:
    TOrderHistoryAction(THistory* AOwner, THistoryGroup* AParent);
    const THistoryActionClass* ActionClass() const override { return &TOrderHistoryActionClass; }

protected:
    void ProcessSource(QByteArray& Stream, THistorySource* Source, bool DoLoad) override;
};

// The points of a control; controls without points keep their rectangle.
class TPointsHistoryAction : public TIdHistoryAction {
public:
    TPointsHistoryAction(THistory* AOwner, THistoryGroup* AParent);
    const THistoryActionClass* ActionClass() const override { return &TPointsHistoryActionClass; }

protected:
    void ProcessSource(QByteArray& Stream, THistorySource* Source, bool DoLoad) override;
};

// What a grouping or ungrouping changed: the group (class, identifier, its
// own properties, its parent and position) and its members (identifiers and
// their positions in the group's parent while they are not grouped).
struct TGroupRecord : THistorySource {
    QString GroupClass;
    quint32 GroupId = 0;
    QByteArray GroupProps;
    quint32 ParentId = 0;
    int GroupIndex = -1;
    std::vector<quint32> Members;
    std::vector<int> MemberIndexes;
    // Each member's own layer (its identifier; 0: none) when recorded: a
    // member may lie on another layer than its group.
    std::vector<quint32> MemberLayers;
};

class TGroupUngroupHistoryAction : public THistoryAction {
public:
    TGroupUngroupHistoryAction(THistory* AOwner, THistoryGroup* AParent, const QString& ACaption);
    const THistoryActionClass* ActionClass() const override { return &TGroupUngroupHistoryActionClass; }
    // Source is the TGroupRecord of the grouping or ungrouping.
    bool BeginState(THistorySource* Source, bool DoRecord) override;
    const TGroupRecord& Record() const { return FRecord; }
    TFlexPanel* SourcePanel() const { return FSourcePanel; }

protected:
    // Whether redoing the step groups the members (undoing it then ungroups them).
    virtual bool GroupsOnRedo() const = 0;
    void DoUndo(THistorySource* Source) override;
    void DoRedo(THistorySource* Source) override;
    void Apply(TFlexPanel* Panel, bool Grouping);

    TFlexPanel* FSourcePanel = nullptr;
    TGroupRecord FRecord;
};

class TControlGroupHistoryAction : public TGroupUngroupHistoryAction {
public:
    TControlGroupHistoryAction(THistory* AOwner, THistoryGroup* AParent);
    const THistoryActionClass* ActionClass() const override { return &TControlGroupHistoryActionClass; }

protected:
    bool GroupsOnRedo() const override { return true; }
};

class TControlUngroupHistoryAction : public TGroupUngroupHistoryAction {
public:
    TControlUngroupHistoryAction(THistory* AOwner, THistoryGroup* AParent);
    const THistoryActionClass* ActionClass() const override { return &TControlUngroupHistoryActionClass; }

protected:
    bool GroupsOnRedo() const override { return false; }
};

// A group that removes itself when it ends empty.
class TPropHistoryGroup : public THistoryGroup {
public:
    TPropHistoryGroup(THistory* AOwner, THistoryGroup* AParent);
    const THistoryActionClass* ActionClass() const override { return &TPropHistoryGroupClass; }
};

// A created or deleted control: its identifier, its parent's identifier (0
// when none) and its position there (-1 when none); the control itself is
// kept in the document text format while it does not exist.
class TCreateDestroyHistoryGroup : public THistoryGroup {
public:
    TCreateDestroyHistoryGroup(THistory* AOwner, THistoryGroup* AParent, const QString& ACaptionFormat);
    const THistoryActionClass* ActionClass() const override { return &TCreateDestroyHistoryGroupClass; }
    bool BeginState(THistorySource* Source, bool DoRecord) override;
    QString MakeCaption(const TFlexControl* Control) const;

    quint32 SourceId() const { return FSourceId; }
    quint32 ParentId() const { return FParentId; }
    int ParentIndex() const { return FParentIndex; }
    TFlexPanel* SourcePanel() const { return FSourcePanel; }

protected:
    // Writes the control to the buffer and deletes it.
    void StoreAndDelete();
    // Reads the control back under its parent, at its old position.
    void Restore();

    QByteArray FStream;
    TFlexPanel* FSourcePanel = nullptr;
    quint32 FSourceId = 0;
    quint32 FParentId = 0;
    int FParentIndex = -1;
    QString FCaptionFormat;
};

class TControlCreateHistoryGroup : public TCreateDestroyHistoryGroup {
public:
    TControlCreateHistoryGroup(THistory* AOwner, THistoryGroup* AParent);
    const THistoryActionClass* ActionClass() const override { return &TControlCreateHistoryGroupClass; }
    void Undo() override;
    void Redo() override;
};

class TControlDestroyHistoryGroup : public TCreateDestroyHistoryGroup {
public:
    TControlDestroyHistoryGroup(THistory* AOwner, THistoryGroup* AParent);
    const THistoryActionClass* ActionClass() const override { return &TControlDestroyHistoryGroupClass; }
    bool BeginState(THistorySource* Source, bool DoRecord) override;
    void Undo() override;
    void Redo() override;
};

// One step of a panel editing command; the class gives the caption. A panel
// group that recorded nothing removes itself.
class TFlexPanelHistoryGroup : public THistoryGroup {
public:
    TFlexPanelHistoryGroup(THistory* AOwner, THistoryGroup* AParent, const THistoryActionClass* AClass);
    const THistoryActionClass* ActionClass() const override { return FClass; }
    bool BeginState(THistorySource* Source, bool DoRecord) override;
    TFlexPanel* SourcePanel() const { return FSourcePanel; }

private:
    const THistoryActionClass* FClass;
    TFlexPanel* FSourcePanel = nullptr;
};

class TFlexPanelHistory : public THistory {
public:
    explicit TFlexPanelHistory(TFlexPanel* APanel);

    TFlexPanel* Panel() const { return FPanel; }
    // The base steps inside one selection update of the panel.
    bool Undo();
    bool Redo();
    // The control an action of class cls records for Source (a property's
    // control for property actions), or none.
    TFlexControl* SourceControl(const THistoryActionClass* cls, THistorySource* Source) const;
    // The identifier and property name that identify Source; false when it
    // has no identifier.
    bool SourceInfo(const THistoryActionClass* cls, THistorySource* Source, quint32& Id, QString& PropName) const;
    // Opens a panel group unless a group is being recorded (then the command
    // joins that group and none is returned).
    THistoryGroup* BeginPanelGroup(const THistoryActionClass* GroupClass);
    // Ends the current step when the last step is of GroupClass.
    bool EndPanelGroup(const THistoryActionClass* GroupClass);
    // Records every selected control, in paint order, as created, in one
    // "Create control(s)" step.
    void RecordSelectedAsNew();

protected:
    void DoGetActionSource(THistoryAction* Action, THistorySource*& Source) override;
    void DoSetActionSource(THistoryAction* Action, THistorySource* Source) override;
    QString DoGetActionCaption(THistoryAction* Action, THistorySource* Source) override;
    bool DoIsSame(THistoryAction* Existing, const THistoryActionClass* cls, THistorySource* Source) override;
    // The same action is one of the same class on the same control (and property).
    bool DoSameKey(const THistoryActionClass* cls, THistorySource* Source, QString& Key) override;
    QString DoActionSameKey(THistoryAction* Existing) override;
    bool DoIsRecordable(const THistoryActionClass* cls, THistorySource* Source, THistoryGroup* Parent) override;

private:
    TFlexPanel* FPanel;
};
