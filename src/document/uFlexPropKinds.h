#pragma once
// The simple, list, data and reference property kinds.
#include "document/uFlexProps.h"

enum TProgramStyle { ps_Standard_C, ps_Ladder };
enum TDisplayType { dt_TopLeft, dt_WidgetCenter };

// An index into a list of item names; the text form is the item.
class TEnumProp : public TCustomProp {
    FLEX_PROP_CLASS(TEnumProp)
public:
    TEnumProp(TPropList* AOwner, const QString& AName);
    // Fills the item list from the names of an enumeration.
    void SetEnumType(const QStringList& Names);
    const QStringList& Items() const { return FItems; }
    virtual int EnumIndex() const { return FEnumIndex; }
    void setEnumIndex(int Value);
    QString EnumName() const;

    QString GetDisplayValue() override;
    void SetPropValue(const QString& PropName, const PropValue& Value) override;
    PropValue GetPropValue(const QString& PropName) override;
    void GetEnumList(QStringList& List) override;

protected:
    // Stores an index already checked and changed.
    virtual void StoreIndex(int Value) { FEnumIndex = Value; }
    // The index of an item text ("RightJustify"/"LeftJustify" read as
    // "Right"/"Left"), ignoring case; -1 when it is not an item.
    int IndexOfText(QString Text) const;

    QStringList FItems;
    int FEnumIndex = 0;
};

class TBoolProp : public TEnumProp {
    FLEX_PROP_CLASS(TBoolProp)
public:
    TBoolProp(TPropList* AOwner, const QString& AName);
    bool Value() const { return EnumIndex() != 0; }
    void setValue(bool v) { setEnumIndex(v ? 1 : 0); }
    void SetPropValue(const QString& PropName, const PropValue& Value) override;
    PropValue GetPropValue(const QString& PropName) override;
};

// Shows and sets the style of the owner's "Brush" (0 solid, 1 clear).
class TBrushStyleProp : public TEnumProp {
    FLEX_PROP_CLASS(TBrushStyleProp)
public:
    TBrushStyleProp(TPropList* AOwner, const QString& AName);
    int EnumIndex() const override;

protected:
    void StoreIndex(int Value) override;

private:
    class TBrushProp* Brush() const;
};

class TProgramStyleProp : public TEnumProp {
    FLEX_PROP_CLASS(TProgramStyleProp)
public:
    TProgramStyleProp(TPropList* AOwner, const QString& AName);
    TProgramStyle Value() const { return TProgramStyle(EnumIndex()); }
    void setValue(TProgramStyle v) { setEnumIndex(int(v)); }
};

class TDisplayTypeProp : public TEnumProp {
    FLEX_PROP_CLASS(TDisplayTypeProp)
public:
    TDisplayTypeProp(TPropList* AOwner, const QString& AName);
    TDisplayType Value() const { return TDisplayType(EnumIndex()); }
    void setValue(TDisplayType v) { setEnumIndex(int(v)); }
};

// Signed 32-bit; with psScalable in document units shown as pixels.
class TIntProp : public TCustomProp {
    FLEX_PROP_CLASS(TIntProp)
public:
    TIntProp(TPropList* AOwner, const QString& AName);
    qint32 Value() const;
    void setValue(qint32 v);
    // The incoming value while a change is announced; a before-change handler may adjust it.
    qint32 BeforeValue() const { return FBeforeValue; }
    void setBeforeValue(qint32 v) { FBeforeValue = v; }
    // The value may live in an external integer or come from a handler.
    qint32* Source = nullptr;
    std::function<qint32(TIntProp*)> OnGetValue;

    QString GetDisplayValue() override;
    void SetDisplayValue(const QString& Text) override;
    void SetPropValue(const QString& PropName, const PropValue& Value) override;
    PropValue GetPropValue(const QString& PropName) override;

private:
    qint32 FValue = 0;
    qint32 FBeforeValue = 0;
};

class TLongWordProp : public TCustomProp {
    FLEX_PROP_CLASS(TLongWordProp)
public:
    TLongWordProp(TPropList* AOwner, const QString& AName);
    quint32 Value() const { return FValue; }
    void setValue(quint32 v);

    QString GetDisplayValue() override;
    void SetDisplayValue(const QString& Text) override;
    void SetPropValue(const QString& PropName, const PropValue& Value) override;
    PropValue GetPropValue(const QString& PropName) override;

private:
    quint32 FValue = 0;
};

class TStrProp : public TCustomProp {
    FLEX_PROP_CLASS(TStrProp)
public:
    TStrProp(TPropList* AOwner, const QString& AName);
    QString Value() const;
    void setValue(const QString& v);
    std::function<QString(TStrProp*)> OnGetString;

    QString GetDisplayValue() override { return Value(); }
    void SetPropValue(const QString& PropName, const PropValue& Value) override;
    PropValue GetPropValue(const QString& PropName) override;

protected:
    // Whether a text may become the value (an unknown layer name may not).
    virtual bool IsValueAccepted(const QString& v) const { (void)v; return true; }

private:
    QString FValue;
};

// Lines of text. Text is the lines each followed by CR LF; setting it splits
// at CR LF, LF or CR. Lines never hold line breaks (they are split).
class TStrListProp : public TCustomProp {
    FLEX_PROP_CLASS(TStrListProp)
public:
    TStrListProp(TPropList* AOwner, const QString& AName);
    const QStringList& Items() const { return FLines; }
    void setItems(const QStringList& Lines);
    QString Text() const;
    void setText(const QString& Text);
    int LinesCount() const { return int(FLines.size()); }
    // name=value lines: the value of the first line whose name part
    // (trimmed, ignoring case) matches; setting appends "name=value" when none does.
    QString ValueOf(const QString& Name) const;
    void setValueOf(const QString& Name, const QString& Value);

    QString GetDisplayValue() override { return QStringLiteral("(Text)"); }
    // Empty name: the lines (an array; empty clears, other shapes are
    // ignored); otherwise the name=value line of that name.
    void SetPropValue(const QString& PropName, const PropValue& Value) override;
    PropValue GetPropValue(const QString& PropName) override;

private:
    int IndexOfName(const QString& Name) const;
    void ChangeLines(const QStringList& Lines);
    QStringList FLines;
};

class TUserDataProp : public TStrListProp {
    FLEX_PROP_CLASS(TUserDataProp)
public:
    TUserDataProp(TPropList* AOwner, const QString& AName);
};

// Bytes supplied and taken by its events; not listed in the inspector.
class TDataProp : public TCustomProp {
    FLEX_PROP_CLASS(TDataProp)
public:
    TDataProp(TPropList* AOwner, const QString& AName);
    // Data: empty value when there is no data.
    std::function<void(TDataProp* Sender, PropValue& Data)> OnGetPropData;
    std::function<void(TDataProp* Sender, const PropValue& Data)> OnSetPropData;

    QString GetDisplayValue() override { return QStringLiteral("(Data)"); }
    void SetPropValue(const QString& PropName, const PropValue& Value) override;
    PropValue GetPropValue(const QString& PropName) override;
};

// A color (0x00BBGGRR or a system color constant). Setting always stores and
// reports the change, without the equality and read-only tests.
class TColorProp : public TCustomProp {
    FLEX_PROP_CLASS(TColorProp)
public:
    TColorProp(TPropList* AOwner, const QString& AName);
    qint32 Value() const { return FValue; }
    void setValue(qint32 v);

    QString GetDisplayValue() override;
    void SetPropValue(const QString& PropName, const PropValue& Value) override;
    PropValue GetPropValue(const QString& PropName) override;

private:
    qint32 FValue = 0;
};

// The name of a layer of the document; applied after loading.
class TLayerProp : public TStrProp {
    FLEX_PROP_CLASS(TLayerProp)
public:
    TLayerProp(TPropList* AOwner, const QString& AName);
    void GetEnumList(QStringList& List) override;

protected:
    bool IsValueAccepted(const QString& v) const override;
};

// The name of the C handler function of an event (one line).
class TEventCodeProp : public TStrListProp {
    FLEX_PROP_CLASS(TEventCodeProp)
public:
    TEventCodeProp(TPropList* AOwner, const QString& AName);
    QString GetDisplayValue() override { return Items().value(0); }
};

class TTagNameProp : public TStrProp {
    FLEX_PROP_CLASS(TTagNameProp)
public:
    TTagNameProp(TPropList* AOwner, const QString& AName);
};

class TObjectListProp : public TStrListProp {
    FLEX_PROP_CLASS(TObjectListProp)
public:
    TObjectListProp(TPropList* AOwner, const QString& AName);
    QString GetDisplayValue() override { return Items().value(0); }
};

// A reference to another object of the document, kept as its identifier so
// it follows the object through deletion and re-creation by undo. The text
// form names the target; a text that names nothing leaves the value.
class TRefProp : public TCustomProp {
public:
    TRefProp(TPropList* AOwner, const QString& AName);
    quint32 TargetID() const { return FTargetID; }
    TPropOwner* Target() const;
    void setTarget(TPropOwner* Value);

    QString GetDisplayValue() override { return GetPropValue(QString()).asString(); }
    void SetPropValue(const QString& PropName, const PropValue& Value) override;
    PropValue GetPropValue(const QString& PropName) override;

protected:
    TPropOwner* Document() const;
    // The text form of a target, and the target a text names (null: none).
    virtual QString TargetText(TPropOwner* Target) const = 0;
    virtual TPropOwner* FindTarget(const QString& Text) const = 0;
    void ChangeTarget(quint32 ID);

    quint32 FTargetID = 0;
};

// A frame of the same document, by name.
class TSchemeRefProp : public TRefProp {
    FLEX_PROP_CLASS(TSchemeRefProp)
public:
    TSchemeRefProp(TPropList* AOwner, const QString& AName);
    void GetEnumList(QStringList& List) override;

protected:
    QString TargetText(TPropOwner* Target) const override;
    TPropOwner* FindTarget(const QString& Text) const override;
};

// An object-list widget, by its unique name (name and identifier, "%s%d").
class TObjectListRefProp : public TRefProp {
    FLEX_PROP_CLASS(TObjectListRefProp)
public:
    TObjectListRefProp(TPropList* AOwner, const QString& AName);

protected:
    QString TargetText(TPropOwner* Target) const override;
    TPropOwner* FindTarget(const QString& Text) const override;
};

// The link path of a control and optionally one of its properties:
// "\%d:%s" or "\%d:%s\%s", prefixed by a document name for a link into
// another document (double-quoted when needed).
QString FormatLinkPath(quint32 ID, const QString& ControlName, const QString& PropName = QString(),
                       const QString& DocName = QString());
struct TLinkPath {
    QString DocName;
    quint32 ID = 0;
    QString ControlName;
    QString PropName;
};
// False when the text is no link path.
bool ParseLinkPath(const QString& Text, TLinkPath& Path);

// A link to another control (and optionally to one of its properties).
// Identifiers read while a document loads are translated through the
// reference list's aliases. A link into another document is kept as its text.
class TLinkProp : public TRefProp {
    FLEX_PROP_CLASS(TLinkProp)
public:
    TLinkProp(TPropList* AOwner, const QString& AName);
    const QString& LinkPropName() const { return FLinkPropName; }
    void setLink(TPropOwner* Control, const QString& PropName = QString());

    void SetPropValue(const QString& PropName, const PropValue& Value) override;
    PropValue GetPropValue(const QString& PropName) override;

protected:
    QString TargetText(TPropOwner* Target) const override;
    TPropOwner* FindTarget(const QString& Text) const override;

private:
    void ChangeLink(quint32 ID, const QString& PropName, const QString& External);
    QString FLinkPropName;
    QString FExternalPath;
};

// A link to a connection point of a control.
class TLinkPointProp : public TLinkProp {
    FLEX_PROP_CLASS(TLinkPointProp)
public:
    TLinkPointProp(TPropList* AOwner, const QString& AName);
};
