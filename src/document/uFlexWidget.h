#pragma once
// Touch widgets: the controls of a frame that become live objects on the
// panel. A widget is a filled box with panel properties: in a "Standard"
// frame the names of the C handlers of its events, in a "SoftPLC" frame the
// tag it reads and writes, and its look.
#include "document/uFlexBox.h"

#include <vector>

class TFlexObjectList;

// The size of the widgets that are only icons in the editor (document units).
const qint32 WidgetIconSize = 32000;

class TFlexWidget : public TFlexBox {
    FLEX_CONTROL_CLASS(TFlexWidget)
public:
    using TFlexBox::TFlexBox;

    bool IsWidget() const override { return true; }
    // The parameter list of the C function of the widget's event handlers.
    virtual QString Proto() const { return QStringLiteral("tWidget *pWidget"); }
    // The style the widget took its property set from when it was created:
    // its frame's "ProgramStyle" ("Standard" outside any frame).
    TProgramStyle ProgramStyle() const { return FProgramStyle; }
    bool IsStandard() const { return FProgramStyle == ps_Standard_C; }
    // The event properties a "Standard" frame gives the class, in order.
    virtual QStringList EventNames() const { return {}; }
    // Whether a "SoftPLC" frame gives the class "TagName".
    virtual bool HasTagName() const { return true; }
    // The property a double click edits: the first event ("Standard"),
    // "TagName" ("SoftPLC"), or none (empty).
    virtual QString MainPropName() const;
    bool DblClick() override;

    TTagNameProp* TagNameProp() const { return FTagNameProp; }
    TFontProp* Font() const { return FFontProp; }
    // "Text": lines (TStrListProp) or one string (TStrProp), or null.
    TCustomProp* TextProp() const { return FTextProp; }
    // The first line of "Text" (empty without one).
    QString Caption() const;
    TObjectListRefProp* RefObjectProp() const { return FRefObjectProp; }
    // The object list "RefObject" names (null without one).
    TFlexObjectList* RefObjectList() const;

    // Shows the first drawing of the widget's object list when it has one,
    // otherwise the widget's own face.
    void Paint(QPainter& Canvas, const TPaintContext& Context) override;

protected:
    void CreateProperties() override;
    void SetupProperties() override;
    void PropChanged(TCustomProp* Prop) override;
    void PropReadOnly(TCustomProp* Prop, bool& IsReadOnly) override;

    // The properties that depend on the program style: the events of a
    // "Standard" frame, "TagName" of a "SoftPLC" frame.
    virtual void CreateStyleProperties();
    // The class's own rules after a property changed (not while undo or
    // redo puts back a recorded step).
    virtual void WidgetChanged(TCustomProp* Prop) { (void)Prop; }
    // Whether a change of Prop changes other properties too; outside any
    // other undo step such a change and its consequences are one step.
    virtual bool ChangesOthers(const TCustomProp* Prop) const;
    // Widgets that are icons in the editor keep WidgetIconSize on both sides.
    virtual bool IsFixedSize() const { return false; }
    // Whether the object-list drawing is centred (else at the top-left).
    virtual bool CentredPicture() const { return false; }
    // The preview of the widget itself.
    virtual void PaintWidget(QPainter& Canvas, const TPaintContext& Context);

    // ---- properties the classes share
    // "Font": a panel font (edited with the panel-font dialog) or a desktop font.
    TFontProp* AddFont(bool PanelFont);
    // "Text" as lines (the first follows the name) or as one string (the name).
    void AddText(bool Lines);
    void AddRefObject();
    // "Alignment": "Center", "Left", "Right".
    TEnumProp* AddAlignment();
    static void SetShown(std::initializer_list<TCustomProp*> Props, bool Shown);

    // ---- painting helpers
    QRectF PixelRect(const TPaintContext& Context) const { return Context.MapRect(DocRect()); }
    // Text in Area with the widget's font, vertically centred; Align is an
    // "Alignment" index (centre, left, right).
    void PaintText(QPainter& Canvas, const TPaintContext& Context, const QRectF& Area, const QString& Text,
                   int Align = 0) const;
    // Area filled with Fill and outlined with the widget's pen (when Outline).
    void PaintPlate(QPainter& Canvas, const TPaintContext& Context, const QRectF& Area, qint32 Fill,
                    bool Outline = true) const;
    // The square of a mark of Size pixels (a check box, a radio circle) at
    // the left of the widget, vertically centred, and the caption beside it.
    QRectF MarkRect(const TPaintContext& Context, qint32 Size) const;
    void PaintMarkCaption(QPainter& Canvas, const TPaintContext& Context, const QRectF& Mark) const;

    TFontProp* FFontProp = nullptr;
    TCustomProp* FTextProp = nullptr;
    TObjectListRefProp* FRefObjectProp = nullptr;
    TTagNameProp* FTagNameProp = nullptr;

private:
    void TextFollowsName();
    void KeepIconSize();
    void BeginChangeStep(TCustomProp* Prop);
    void EndChangeStep(TCustomProp* Prop);
    TProgramStyle FProgramStyle = ps_Standard_C;
    TCustomProp* FStepProp = nullptr;
    bool FSizing = false;
};

class TFlexPanel;

// Renames a tag in every "TagName" of the document (all frames, groups
// included) that holds OldName, compared ignoring case as tag names are; one
// undo step. Nothing happens when a name is empty or the two differ only in
// case. Answers the number of properties changed.
int ChangeTagNameInWidgets(TFlexPanel* Panel, const QString& OldName, const QString& NewName);
// The same for every open document (the IDE passes its frame editors' panels).
int ChangeTagNameInWidgets(const std::vector<TFlexPanel*>& Panels, const QString& OldName, const QString& NewName);
