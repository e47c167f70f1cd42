#pragma once
// The control tree of a frame document: every drawable or structural object
// of a document is a TFlexControl with named properties and ordered children.
#include "document/uFlexPropKinds.h"

#include <QFlags>
#include <QRect>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TFlexPanel;
class TFlexLayer;
class TFlexCustomScheme;
class TFlexFiler;
class TFlexControl;
class QPainter;

// Notifications sent by controls to the panel and to their links.
enum TFlexNotify {
    fnName, fnID, fnRect, fnAnchorPoints, fnEditPoints, fnLinkPoints, fnOrder, fnParent, fnLoaded,
    fnLayers, fnSchemes, fnCreated, fnDestroyed, fnSelect, fnSelectPoint, fnScale, fnPan, fnChange
};

enum TFlexStateItem {
    fsCreating = 0x01, fsDestroying = 0x02, fsAdding = 0x04, fsExtracting = 0x08,
    fsResizing = 0x10, fsEndUpdating = 0x20, fsRecording = 0x40, fsLoading = 0x80
};
Q_DECLARE_FLAGS(TFlexState, TFlexStateItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFlexState)

// A rotation by a multiple of 90 degrees (counter-clockwise on the screen
// for positive values) about Center, after mirroring x when Mirror is set.
struct TTranslateInfo {
    QPoint Center;
    int Rotate = 0;
    bool Mirror = false;
};
// The rectangle transformed corner by corner and normalised.
QRect TranslateRect(const QRect& R, const TTranslateInfo& Info);

// How controls paint on a device: a document value v lies at
// v × Scale / 100000 pixels, less Origin (the view's zoom and scroll).
struct TPaintContext {
    int Scale = 100;
    QPoint Origin;
    double ToPixels(qint64 Units) const { return double(Units) * Scale / 100000; }
    QPointF MapPoint(qint64 X, qint64 Y) const { return QPointF(ToPixels(X) - Origin.x(), ToPixels(Y) - Origin.y()); }
    QRectF MapRect(const QRect& R) const
    {
        return QRectF(MapPoint(R.left(), R.top()), MapPoint(qint64(R.left()) + R.width(), qint64(R.top()) + R.height()));
    }
};

// ------------------------------------------------------------ class registry

// Makes a complete control of one class (see TFlexControl::Create).
using TFlexControlFactory = std::function<TFlexControl*(TFlexPanel* AOwner, TFlexControl* AParent, TFlexLayer* ALayer)>;

// Enters a class once (a second registration of the same name is ignored).
void RegisterFlexControlClass(const QString& ClassName, TFlexControlFactory Factory);
// The factory of a registered class, compared without regard to case; empty
// when the class is unknown.
TFlexControlFactory FindFlexControlClass(const QString& ClassName);
bool IsFlexControlClassRegistered(const QString& ClassName);

template <class T>
void RegisterFlexControl(const QString& ClassName);

// Declares the class name of a control class.
#define FLEX_CONTROL_CLASS(Name) \
public: \
    QString ClassName() const override { return QStringLiteral(#Name); } \
private:

// -------------------------------------------------------------- TFlexControl

class TFlexControl : public TPropOwner, public THistorySource {
public:
    explicit TFlexControl(TFlexPanel* AOwner);
    ~TFlexControl() override;
    TFlexControl(const TFlexControl&) = delete;
    TFlexControl& operator=(const TFlexControl&) = delete;

    // Creates a complete control: properties, parent (which takes ownership;
    // without a parent the panel holds it), setup, layer, identifier and name.
    template <class T>
    static T* Create(TFlexPanel* AOwner, TFlexControl* AParent, TFlexLayer* ALayer = nullptr,
                     const QString& AControlName = QString())
    {
        auto* control = new T(AOwner);
        Init(std::unique_ptr<TFlexControl>(control), AParent, ALayer, AControlName);
        return control;
    }
    // Destroys the control (and its children), detaching it from its parent.
    void Free();

    virtual QString ClassName() const { return QStringLiteral("TFlexControl"); }
    // The class name shortened for default names ("TFlexBox" -> "Box").
    QString BaseName() const;
    virtual bool IsObjectList() const;
    virtual bool IsWidget() const { return false; }
    // Opens the editor of the control's main property; true when it closed with OK.
    virtual bool DblClick() { return false; }

    // ---- tree
    TFlexPanel* Owner() const { return FOwner; }
    TFlexControl* Parent() const { return FParent; }
    // The nearest frame among the ancestors (the control itself when it is one).
    TFlexCustomScheme* ParentScheme() const;
    int Count() const { return int(FControls.size()); }
    TFlexControl* Control(int Index) const { return FControls.at(size_t(Index)).get(); }
    TFlexControl* operator[](int Index) const { return Control(Index); }
    // Appends AControl (moved from its old parent); a child already in the
    // list keeps its place. Returns the index.
    int Add(TFlexControl* AControl);
    void Delete(int Index);
    // Removes a child from the list without destroying it.
    std::unique_ptr<TFlexControl> Extract(TFlexControl* AControl);
    void Remove(TFlexControl* AControl);
    void Clear();
    int IndexOf(const TFlexControl* AControl) const;
    void ChangeOrder(int CurIndex, int NewIndex);
    void ToFront();
    void ToBack();
    void ForwardOne();
    void BackOne();
    // Depth-first among the descendants (not the control itself).
    TFlexControl* FindByID(quint32 ControlID) const;
    TFlexControl* FindByName(const QString& AName) const;
    // Calls Fn for every descendant, parents before children.
    void ForEachChild(const std::function<void(TFlexControl*)>& Fn) const;

    // ---- state
    TFlexState State() const { return FState; }
    bool IsLoading() const;
    bool NonVisual() const { return FNonVisual; }
    bool Visual() const { return !FNonVisual; }
    void BeginUpdate();
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCounter > 0; }

    // ---- properties
    TPropList* Props() { return &FProps; }
    QString Name() const;
    void setName(const QString& Value);
    quint32 ID() const;
    void setID(quint32 Value);
    qint32 Aux() const { return FAuxProp->Value(); }
    qint32 Left() const { return FLeftProp->Value(); }
    qint32 Top() const { return FTopProp->Value(); }
    qint32 Width() const { return FWidthProp->Value(); }
    qint32 Height() const { return FHeightProp->Value(); }
    void setLeft(qint32 v) { FLeftProp->setValue(v); }
    void setTop(qint32 v) { FTopProp->setValue(v); }
    void setWidth(qint32 v) { FWidthProp->setValue(v); }
    void setHeight(qint32 v) { FHeightProp->setValue(v); }
    bool Visible() const { return FVisibleProp->Value(); }
    void setVisible(bool v) { FVisibleProp->setValue(v); }
    bool Enabled() const { return FEnabledProp->Value(); }
    void setEnabled(bool v) { FEnabledProp->setValue(v); }
    TStrListProp* Hint() const { return FHintProp; }
    bool ShowHint() const { return FShowHintProp->Value(); }
    TUserDataProp* UserData() const { return FUserDataProp; }
    qint32 Transparency() const { return FTransparencyProp->Value(); }
    // The control's transparency combined with its layer's, as the editor paints it.
    qint32 EffectiveTransparency() const;
    bool Selectable() const { return FSelectableProp->Value(); }
    void setSelectable(bool v) { FSelectableProp->setValue(v); }
    TFlexCustomScheme* Reference() const;
    QString ControlName() const { return FControlName; }
    // The control's name followed by its identifier ("%s%d").
    QString UniqName() const;

    // ---- layer, geometry, selection
    TFlexLayer* Layer() const { return FLayer; }
    void setLayer(TFlexLayer* Value);
    // The own rectangle (parent coordinates).
    QRect BoundsRect() const;
    // The rectangle offset by every ancestor's Left and Top; EIntOverflow
    // when a sum leaves the 32-bit range.
    QRect DocRect() const;
    virtual void SetDocRect(const QRect& Value);
    bool IsSelected() const;
    virtual bool IsSelectable() const;
    virtual bool IsUngroupable() const { return false; }
    // Whether the document point lies on the control: anywhere in its area
    // when it is filled or AsFilled is set, otherwise within Band of its
    // outline. Plain controls answer for their whole document rectangle.
    virtual bool IsPointInside(const QPoint& DocPoint, bool AsFilled, qint32 Band) const;
    virtual bool IsConnectorControl() const { return false; }
    // Rotates and mirrors the control with its children; a control with
    // points transforms its points instead of its rectangle.
    virtual void Translate(const TTranslateInfo& Info);
    // Called by layer changes: the layer's name is now Name.
    void LayerRenamed();

    // ---- identifiers
    void GenerateID();

    // ---- painting
    // Paints the control at its document rectangle; this base paints the
    // visible children in child order (groups).
    virtual void Paint(QPainter& Canvas, const TPaintContext& Context);

    // ---- file form
    // Reads one property item (deferring references to the panel's list).
    void LoadPropertyItem(TFlexFiler* Filer, const QString& First, const QString& AName);
    virtual void SaveToFiler(TFlexFiler* Filer, const QString& Indent);
    // Reads the block's lines up to its "end"; child blocks create children.
    virtual void LoadFromFiler(TFlexFiler* Filer, const QString& AName = QString());

    // ---- TPropOwner
    QString OwnerName() const override { return Name(); }
    quint32 OwnerID() const override { return ID(); }
    QString DocumentName() const override;
    bool IsOwnerLoading() const override { return IsLoading(); }
    TPropOwner* FindControlByID(quint32 ID) const override;
    TPropOwner* FindScheme(const QString& Name) const override;
    TPropOwner* FindObjectList(const QString& UniqName) const override;
    void GetSchemeNames(QStringList& List) const override;
    void GetLayerNames(QStringList& List) const override;
    bool IsLayerName(const QString& Name) const override;
    TPropList* OwnerProps() const override { return const_cast<TPropList*>(&FProps); }

protected:
    static void Init(std::unique_ptr<TFlexControl> Control, TFlexControl* AParent, TFlexLayer* ALayer,
                     const QString& AControlName);
    virtual void CreateProperties();
    virtual void SetupProperties() {}
    virtual void ControlCreate();
    virtual void ControlDestroy() {}
    // The reference properties of other controls that name this control and
    // that its deletion clears; they are cleared in the deletion's undo step.
    virtual std::vector<TRefProp*> Referrers() const { return {}; }
    virtual void DoNotify(TFlexNotify Notify);
    virtual void PropBeforeChanged(TCustomProp* Prop);
    virtual void PropChanged(TCustomProp* Prop);
    virtual void PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName);
    virtual void PropReadOnly(TCustomProp* Prop, bool& IsReadOnly);
    // Name rules of layers and frames; ordinary controls accept any name.
    virtual bool IsNameValid(const QString& AName) const { (void)AName; return true; }
    // Whether a default name always gets a number (layers and frames).
    virtual bool NumberedDefaultName() const { return false; }
    // A child was added or removed, or its rectangle changed.
    virtual void ChildRectChanged(TFlexControl* Child) { (void)Child; }
    virtual void ChildAdded(TFlexControl* Child) { (void)Child; }
    // The panel's history (null while none records).
    THistory* History() const;
    // Marks common properties as not listed, not stored and read-only.
    static void MakeFixed(std::initializer_list<TCustomProp*> Props);
    static void ClearStyle(TCustomProp* Prop, TPropStyleItem Item);

    TFlexPanel* FOwner;
    TFlexControl* FParent = nullptr;
    TFlexLayer* FLayer = nullptr;
    QString FControlName;
    TFlexState FState;
    std::vector<std::unique_ptr<TFlexControl>> FControls;
    TPropList FProps;
    quint32 FCheckID = 0;
    bool FNonVisual = false;
    int FUpdateCounter = 0;
    bool FRectChanged = false;

    TStrProp* FNameProp = nullptr;
    TIntProp* FLeftProp = nullptr;
    TIntProp* FTopProp = nullptr;
    TIntProp* FWidthProp = nullptr;
    TIntProp* FHeightProp = nullptr;
    TLongWordProp* FIdProp = nullptr;
    TIntProp* FAuxProp = nullptr;
    TBoolProp* FVisibleProp = nullptr;
    TBoolProp* FEnabledProp = nullptr;
    TLayerProp* FLayerProp = nullptr;
    TStrListProp* FHintProp = nullptr;
    TBoolProp* FShowHintProp = nullptr;
    TSchemeRefProp* FReferenceProp = nullptr;
    TUserDataProp* FUserDataProp = nullptr;
    TIntProp* FTransparencyProp = nullptr;
    TBoolProp* FSelectableProp = nullptr;
    QString FOldName;  // the name before the current change

private:
    friend class TFlexPanel;
    void ConnectPropEvents();
    // Clears what names this control or one of its descendants from outside
    // them; true when an undo step was opened for it and the deletion.
    bool ReleaseReferrers();
    std::unique_ptr<TFlexControl> Detach();
    void Attach(TFlexControl* AParent, std::unique_ptr<TFlexControl> Self);
    void IdChanged();
    void NameChanged();
    void RectChanged();
    void SyncLayerProp();
    bool FIdChanging = false;
    bool FNameChanging = false;
    bool FLayerSyncing = false;
};

template <class T>
void RegisterFlexControl(const QString& ClassName)
{
    RegisterFlexControlClass(ClassName, [](TFlexPanel* AOwner, TFlexControl* AParent, TFlexLayer* ALayer) -> TFlexControl* {
        return TFlexControl::Create<T>(AOwner, AParent, ALayer);
    });
}

// Structural objects that are not drawings.
class TFlexServiceControl : public TFlexControl {
    FLEX_CONTROL_CLASS(TFlexServiceControl)
public:
    explicit TFlexServiceControl(TFlexPanel* AOwner);
};

