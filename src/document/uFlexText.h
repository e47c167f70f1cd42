#pragma once
// Texts: a box without outline that shows a string in a panel font (or, as
// an image, in a desktop font), sized to the text or scaling its font to the box.
#include "document/uFlexBox.h"

#include <QFont>
#include <vector>

enum TTextAlignment { taCenter, taLeft, taRight };  // items of "Alignment"
enum TTextLayoutKind { tlTop, tlCenter, tlBottom };   // items of "Layout"

// Lines of a text placed in a box, in pixels.
struct TTextBlock {
    struct Word {
        QString Text;
        double X = 0;  // from the line's left
        double Width = 0;
    };
    struct Line {
        QString Text;
        double X = 0, Y = 0;  // top-left corner in the box
        double Width = 0;
        std::vector<Word> Words;  // justified lines only
    };
    std::vector<Line> Lines;
    double Width = 0;   // the widest line
    double Height = 0;  // from the top of the first line to the bottom of the last
    double Ascent = 0;
    // The desktop font the lines were measured with (its pixel size).
    QFont Font;
};

// Whether fonts can be measured (a GUI application exists); without one,
// texts keep the size they have.
bool CanMeasureText();

class TFlexText : public TFlexBox {
    FLEX_CONTROL_CLASS(TFlexText)
public:
    using TFlexBox::TFlexBox;

    QString Text() const { return FTextProp->Value(); }
    void setText(const QString& v) { FTextProp->setValue(v); }
    TFontProp* Font() const { return FFontProp; }
    bool TextAsImage() const { return FTextAsImageProp->Value(); }
    void setTextAsImage(bool v) { FTextAsImageProp->setValue(v); }
    bool AutoSize() const { return FAutoSizeProp->Value(); }
    void setAutoSize(bool v) { FAutoSizeProp->setValue(v); }
    bool WordWrap() const { return FWordWrapProp->Value(); }
    void setWordWrap(bool v) { FWordWrapProp->setValue(v); }
    bool Grayed() const { return FGrayedProp->Value(); }
    qint32 Angle() const { return FAngleProp->Value(); }
    void setAngle(qint32 v) { FAngleProp->setValue(v); }
    TTextAlignment Alignment() const { return TTextAlignment(FAlignmentProp->EnumIndex()); }
    void setAlignment(TTextAlignment v) { FAlignmentProp->setEnumIndex(int(v)); }
    TTextLayoutKind Layout() const { return TTextLayoutKind(FLayoutProp->EnumIndex()); }
    void setLayout(TTextLayoutKind v) { FLayoutProp->setEnumIndex(int(v)); }
    bool Precise() const { return FPreciseProp->Value(); }
    void setPrecise(bool v) { FPreciseProp->setValue(v); }
    bool PreciseJustify() const { return FPreciseJustifyProp->Value(); }
    void setPreciseJustify(bool v) { FPreciseJustifyProp->setValue(v); }
    bool AutoScaleFontSize() const { return FAutoScaleFontSizeProp->Value(); }
    void setAutoScaleFontSize(bool v) { FAutoScaleFontSizeProp->setValue(v); }
    qint32 MaxFontSize() const { return FMaxFontSizeProp->Value(); }
    void setMaxFontSize(qint32 v) { FMaxFontSizeProp->setValue(v); }

    // The lines laid out in a box of BoxWidth x BoxHeight pixels at a zoom
    // of Scale percent. With "Precise" the breaks are made in the font's
    // design units and do not depend on the zoom.
    TTextBlock LayoutText(double BoxWidth, double BoxHeight, int Scale = 100) const;
    // The font height follows the control: its "Height" (angles 0 and 180)
    // or "Width" (90 and 270), limited by "MaxFontSize" when that is above 0.
    // Runs by itself with "AutoScaleFontSize"; the editor calls it while the
    // user resizes with Shift held.
    void ScaleFontToSize();

    void Paint(QPainter& Canvas, const TPaintContext& Context) override;
    // A text answers for its whole rectangle.
    bool IsPointInside(const QPoint& DocPoint, bool AsFilled, qint32 Band) const override
    {
        return TFlexControl::IsPointInside(DocPoint, AsFilled, Band);
    }
    void LoadFromFiler(TFlexFiler* Filer, const QString& AName = QString()) override;

protected:
    void CreateProperties() override;
    void ControlCreate() override;
    void PropChanged(TCustomProp* Prop) override;
    void PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName) override;
    void PropReadOnly(TCustomProp* Prop, bool& IsReadOnly) override;

private:
    // With "AutoSize" and no angle the control follows the text extent plus
    // the pen width on each side (the width not with "WordWrap" or while
    // loading, the height not while the font follows the height).
    void FitToText();
    bool AutoSizing() const { return AutoSize() && Angle() == 0; }

    TBoolProp* FTextAsImageProp = nullptr;
    TBoolProp* FAutoSizeProp = nullptr;
    TStrProp* FTextProp = nullptr;
    TFontProp* FFontProp = nullptr;
    TBoolProp* FWordWrapProp = nullptr;
    TBoolProp* FGrayedProp = nullptr;
    TIntProp* FAngleProp = nullptr;
    TEnumProp* FAlignmentProp = nullptr;
    TEnumProp* FLayoutProp = nullptr;
    TBoolProp* FPreciseProp = nullptr;
    TBoolProp* FPreciseJustifyProp = nullptr;
    TBoolProp* FAutoScaleFontSizeProp = nullptr;
    TIntProp* FMaxFontSizeProp = nullptr;
    bool FSizing = false;
};
