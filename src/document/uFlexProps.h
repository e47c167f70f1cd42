#pragma once
// Named, typed properties of drawing objects. A property list owns the
// properties of one object; the same list drives the inspector, the document
// text format, undo and change notification.
#include "document/uHistory.h"
#include "document/uPropValue.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class TFlexFiler;
class TNotifyLink;
class TPropList;
class TPropRefList;
class QPainter;

enum TPropStyleItem { psReadOnly, psVisible, psDontStore, psNonVisual, psDisplayEdit, psEditForm, psScalable, psRef };

// A set of TPropStyleItem (bit 0 first).
class TPropStyle {
public:
    constexpr TPropStyle() = default;
    constexpr TPropStyle(std::initializer_list<TPropStyleItem> items)
    {
        for (TPropStyleItem i : items)
            FBits |= bit(i);
    }
    constexpr bool contains(TPropStyleItem i) const { return FBits & bit(i); }
    constexpr TPropStyle& operator<<(TPropStyleItem i) { FBits |= bit(i); return *this; }
    constexpr TPropStyle& operator>>(TPropStyleItem i) { FBits &= ~bit(i); return *this; }
    constexpr bool operator==(const TPropStyle&) const = default;
    constexpr quint32 bits() const { return FBits; }

    // "[psVisible, psNonVisual]"; reading ignores unknown names.
    QString toText() const;
    static TPropStyle fromText(const QString& text);
    static const QStringList& ItemNames();

private:
    static constexpr quint32 bit(TPropStyleItem i) { return 1u << unsigned(i); }
    quint32 FBits = 0;
};

enum TPropType { ptSimple, ptComplex, ptStrList, ptHexData };
enum TPropListDataMode { plmNone, plmLoading, plmSaving };

// The history action class recorded for property changes; null until the
// document history provides it.
extern const THistoryActionClass* PropHistoryActionClass;

// The object whose properties a list holds. Controls derive from it; the
// lookups serve the reference kinds (frames, object lists, links, layers) and
// answer "nothing" in this base.
class TPropOwner {
public:
    virtual ~TPropOwner();
    virtual QString OwnerName() const { return QString(); }
    virtual quint32 OwnerID() const { return 0; }
    // The name of the document the owner belongs to (link paths).
    virtual QString DocumentName() const { return QString(); }
    virtual bool IsOwnerLoading() const { return false; }
    // Any control of the owner's document by identifier.
    virtual TPropOwner* FindControlByID(quint32 ID) const { (void)ID; return nullptr; }
    // A frame of the document by name; an object-list widget by unique name.
    virtual TPropOwner* FindScheme(const QString& Name) const { (void)Name; return nullptr; }
    virtual TPropOwner* FindObjectList(const QString& UniqName) const { (void)UniqName; return nullptr; }
    virtual void GetSchemeNames(QStringList& List) const { (void)List; }
    virtual void GetLayerNames(QStringList& List) const { (void)List; }
    // Whether a layer of that name exists (an unknown name leaves "Layer" as it is).
    virtual bool IsLayerName(const QString& Name) const { (void)Name; return true; }
    // The properties of a target (links naming one of its properties).
    virtual TPropList* OwnerProps() const { return nullptr; }
};

// Editor dialogs for property classes: the factory opens the dialog and
// answers true when it closed with OK.
using TPropEditorFactory = std::function<bool(class TCustomProp* Prop)>;
void RegisterPropEditor(const QString& PropClassName, TPropEditorFactory Factory);
void UnregisterPropEditor(const QString& PropClassName);
TPropEditorFactory FindPropEditor(const QString& PropClassName);

// Declares the class name of a property kind.
#define FLEX_PROP_CLASS(Name) \
public: \
    QString ClassName() const override { return QStringLiteral(#Name); } \
private:

// A sub-property declared by a complex kind, in the order it is enumerated
// and written.
enum TSubPropKind { skInt, skUInt, skBool, skEnum, skSet, skColor, skString, skFloat, skHex, skPropStyle };
enum TSubPropStore { ssDefault, ssAlways, ssNever };
struct TSubPropDef {
    const char* Name;
    TSubPropKind Kind;
    PropValue Default;                    // the declared default (ssDefault)
    TSubPropStore Store = ssDefault;
    const QStringList* Items = nullptr;   // names of an enumeration or a set
};
using TSubPropTable = std::vector<TSubPropDef>;

class TCustomProp : public THistorySource {
public:
    // Adds the property to AOwner (which takes ownership) under AName.
    TCustomProp(TPropList* AOwner, const QString& AName);
    virtual ~TCustomProp();
    TCustomProp(const TCustomProp&) = delete;
    TCustomProp& operator=(const TCustomProp&) = delete;

    virtual QString ClassName() const { return QStringLiteral("TCustomProp"); }

    // Copies the value of Prop through the text format.
    void Assign(TCustomProp* Prop);

    virtual QString GetDisplayValue();
    virtual void SetDisplayValue(const QString& Text);
    virtual void DoBeforeChanged();
    virtual void DoChanged();
    // PropName empty: the property itself; otherwise a sub-property.
    virtual void SetPropValue(const QString& PropName, const PropValue& Value);
    virtual PropValue GetPropValue(const QString& PropName);
    virtual TPropType GetPropType(const QString& PropName);
    // Applies the property to a drawing surface at a zoom scale (percent).
    virtual void Setup(QPainter* Canvas, int Scale = 100);
    virtual bool Edit();
    virtual void GetEnumList(QStringList& List);
    virtual bool IsComplexStored(const QString& PropName);

    // Sub-properties of complex kinds (empty for the others).
    virtual const TSubPropTable& SubProps() const;
    int SubPropIndex(const QString& PropName) const;
    // A complex sub-object published under PropName, or none.
    virtual TCustomProp* GetPublishedComplexProp(const QString& PropName) { (void)PropName; return nullptr; }
    void GetPropNames(QStringList& StrList) const;
    bool IsParentOf(const TCustomProp* Prop) const;

    TPropList* Owner() const { return FOwner; }
    const QString& Name() const { return FName; }
    TCustomProp* Parent() const { return FParent; }
    TPropStyle Style() const { return FStyle; }
    void setStyle(TPropStyle Value) { FStyle = Value; }
    TPropType PropType() const { return FPropType; }
    QString DisplayValue() { return GetDisplayValue(); }
    void setDisplayValue(const QString& Text) { SetDisplayValue(Text); }
    bool IsEnum() const { return FIsEnum; }
    bool HasEditForm() const { return bool(FindPropEditor(ClassName())); }
    // The link observers subscribe to (created on first use).
    TNotifyLink* NotifyLink();
    bool SkipHistoryAction() const { return FSkipHistoryAction; }
    void setSkipHistoryAction(bool v) { FSkipHistoryAction = v; }

    // Read-only test of the owning list (false without a list).
    bool IsReadOnly() const;

protected:
    // Sets psEditForm when an editor is registered for ClassName(); each
    // kind's constructor calls it so the kind's own name is looked up.
    void InitEditForm();
    // The change protocol around a store: false (and nothing done) when the
    // value is unchanged or read-only; otherwise notifies before, stores
    // through store(), notifies after.
    bool ChangeValue(bool Unchanged, const std::function<void()>& store);

    TPropList* FOwner;
    TCustomProp* FParent = nullptr;
    TPropStyle FStyle{psVisible};
    TPropType FPropType = ptSimple;
    bool FIsEnum = false;
    std::unique_ptr<TNotifyLink> FNotifyLink;
    bool FSkipHistoryAction = false;

private:
    friend class TPropList;
    QString FName;
};

class TPropList {
public:
    using TPropEvent = std::function<void(TPropList* Sender, TCustomProp* Prop)>;
    using TPropStoredEvent = std::function<void(TPropList* Sender, TCustomProp* Prop, bool& IsStored, const QString& PropName)>;
    using TPropReadOnlyEvent = std::function<void(TPropList* Sender, TCustomProp* Prop, bool& IsReadOnly)>;
    using TPropHistoryActionEvent = std::function<void(TPropList* Sender, TCustomProp* Prop, const THistoryActionClass*& ActionClass)>;

    explicit TPropList(TPropOwner* AOwner = nullptr);
    ~TPropList();
    TPropList(const TPropList&) = delete;
    TPropList& operator=(const TPropList&) = delete;

    // Copies values of same-named properties through the text format;
    // read-only targets are left alone.
    void Assign(TPropList* PropList);
    void BeginResolve(TPropRefList* ARefList);
    void EndResolve();
    void Clear();
    void BeginLoading();
    void BeginSaving();
    void EndLoadSave();
    // Takes ownership; "Property %s already exist" for a reserved or used name.
    void Add(TCustomProp* Prop, const QString& AName);
    void AddLoadedIDAlias(quint32 LoadedID, quint32 NewID);
    int IndexOf(const TCustomProp* Prop) const;
    int IndexOf(const QString& Name) const;
    bool IsReadOnly(const TCustomProp* Prop);
    // Whether Prop (or its sub-property PropName) is written.
    bool IsStored(TCustomProp* Prop, const QString& PropName = QString(), bool ForceSave = false);
    int VisibleIndexOf(const TCustomProp* Prop) const;
    int GetRealIndex(int VisibleIndex) const;
    int GetVisibleIndex(int RealIndex) const;
    void Delete(int Index);

    // PropName: the name written (empty: the property's own name).
    void SaveProperty(TFlexFiler* Filer, TCustomProp* Prop, const QString& Indent,
                      const QString& PropName = QString(), bool ForceSave = false);
    // Reads one property item whose first line is First; ContextName is the
    // name of the control being loaded.
    void LoadProperty(TFlexFiler* Filer, const QString& First, const QString& ContextName = QString());
    void SaveToFiler(TFlexFiler* Filer, const QString& Indent, bool ForceSave = false);
    // Reads property items (First first, unless it is null) up to "end" or
    // the end of the stream; object blocks are skipped.
    void LoadFromFiler(TFlexFiler* Filer, const QString& First, TPropRefList* ARefList,
                       const QString& ContextName = QString());
    void SaveToFiler2(TFlexFiler* Filer, const QString& Indent, bool ForceSave = false);
    void SaveProperty2(TFlexFiler* Filer, TCustomProp* Prop, const QString& Indent,
                       const QString& PropName = QString(), bool ForceSave = false);

    TPropOwner* Owner() const { return FOwner; }
    TPropListDataMode DataMode() const { return FDataMode; }
    int Count() const { return int(FPropList.size()); }
    TCustomProp* Prop(int Index) const { return FPropList.at(size_t(Index)).get(); }
    TCustomProp* operator[](int Index) const { return Prop(Index); }
    TCustomProp* ByName(const QString& Name) const;
    QString PropName(int Index) const { return Prop(Index)->Name(); }
    int VisibleCount() const;
    TCustomProp* VisibleProp(int VisibleIndex) const;
    bool Resolving() const { return FResolveCount > 0; }
    TPropRefList* RefList() const { return FRefList; }
    // The reference list values are deferred to while loading (control loading).
    void setRefList(TPropRefList* ARefList) { FRefList = ARefList; }
    TNotifyLink* NotifyLink();
    THistory* History() const { return FHistory; }
    void setHistory(THistory* Value) { FHistory = Value; }
    bool HistoryIgnoreReadOnly() const { return FHistoryIgnoreReadOnly; }
    void setHistoryIgnoreReadOnly(bool v) { FHistoryIgnoreReadOnly = v; }
    THistoryState HistoryStateForList() const { return FHistoryStateForList; }
    void setHistoryStateForList(THistoryState v) { FHistoryStateForList = v; }
    bool PropValueLoading() const { return FPropValueLoading; }

    TPropEvent OnPropChanged;
    TPropEvent OnPropBeforeChanged;
    TPropStoredEvent OnPropStored;
    TPropReadOnlyEvent OnPropReadOnly;
    TPropHistoryActionEvent OnPropHistoryAction;

    // Called by properties (change protocol).
    void PropBeforeChanged(TCustomProp* Prop);
    void PropChanged(TCustomProp* Prop);

private:
    friend class TPropRefList;
    friend class TCustomProp;
    void Detach(TCustomProp* Prop);
    void ApplyValue(TCustomProp* Prop, const QString& PropName, const PropValue& Value);
    void LoadComplex(TFlexFiler* Filer, TCustomProp* Prop);
    void LoadValueItem(TCustomProp* Prop, const QString& SubName, const PropValue& Value);
    void SaveComplex(TFlexFiler* Filer, TCustomProp* Prop, const QString& Indent,
                     const QString& Name, bool ForceSave);
    void Forget(TPropRefList* ARefList);

    TPropOwner* FOwner;
    TPropRefList* FRefList = nullptr;
    std::vector<std::unique_ptr<TCustomProp>> FPropList;  // sorted by name, ignoring case
    std::unique_ptr<TNotifyLink> FNotifyLink;
    THistory* FHistory = nullptr;
    bool FHistoryIgnoreReadOnly = true;
    THistoryState FHistoryStateForList = hsIdle;
    bool FPropValueLoading = false;
    bool FAssigning = false;  // Assign: read-only targets are left alone
    int FResolveCount = 0;
    TPropListDataMode FDataMode = plmNone;
    int FDataModeCount = 0;
    std::vector<TPropRefList*> FDeferredIn;  // reference lists holding values of this list
};

// Values of reference properties deferred until a whole document is loaded,
// and the translation of stored control identifiers to the ones given.
class TPropRefList {
public:
    TPropRefList();
    ~TPropRefList();
    TPropRefList(const TPropRefList&) = delete;
    TPropRefList& operator=(const TPropRefList&) = delete;

    void AddRef(TCustomProp* AProp, const QString& APropName, const PropValue& AData);
    void AddIDAlias(quint32 OldID, quint32 NewID);
    // OldID when it was kept, its new identifier, or 0 when unknown.
    quint32 GetIDAlias(quint32 OldID) const;
    // Index: among the references not yet resolved or dropped, in the
    // order they were added.
    void DeleteRef(int Index);
    void ResolveRef(int Index);
    // Applies the deferred values from the last added to the first, then
    // drops the identifier tables.
    void ResolveAllRefs();
    void Clear();
    int Count() const { return FLive; }

private:
    friend class TPropList;
    struct Ref {
        TCustomProp* Prop;  // null once dropped
        QString PropName;
        PropValue Value;
    };
    // Forgets the references of a list going away, or of one of its properties.
    void DropList(TPropList* List);
    void DropProp(TCustomProp* Prop);
    void ForgetLists();
    size_t SlotOf(int Index) const;
    void Apply(size_t Slot);

    // Every operation is linear in what it touches: a list's references are
    // found through FSlots, identifiers through hash tables.
    std::vector<Ref> FRefs;
    int FLive = 0;
    std::unordered_map<TPropList*, std::vector<size_t>> FSlots;
    std::unordered_set<quint32> FKeptIDs;
    std::unordered_map<quint32, quint32> FAliases;
};
