#include "render/uRenderVector.h"

#include "document/uFlexCheckBoxWidget.h"
#include "document/uFlexComplexProps.h"
#include "document/uFlexCurve.h"
#include "document/uFlexEllipse.h"
#include "document/uFlexGroup.h"
#include "document/uFlexLabelWidget.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPicture.h"
#include "document/uFlexRadioButton.h"
#include "document/uFlexScheme.h"
#include "document/uFlexSliderWidget.h"
#include "document/uFlexText.h"
#include "document/uFlexTextPushButton.h"
#include "project/uCText.h"
#include "project/uFStrings.h"
#include "project/uIniFont.h"
#include "project/uIniObject.h"
#include "render/uDrawImage.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"
#include "render/uRenderState.h"

#include <array>

// ------------------------------------------------------------------- colours

namespace {

// The desktop's system colours (0xRRGGBB) by their index, the low byte of a
// system colour value: scroll bar, desktop, captions, menus, windows, frames,
// texts, borders, workspace, selection, button faces and shades, grey text,
// 3-D shades, tool tips, hot track, caption gradients, menu selection and bar.
constexpr std::array<unsigned, 31> SystemColors = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x3399FF, 0xF0F0F0,
};

} // namespace

unsigned PanelRgb(qint32 AColor)
{
    if (AColor == clNone)
        return 0xFFFFFF;
    if (AColor < 0) {
        const unsigned index = unsigned(AColor) & 0xFF;
        return index < SystemColors.size() ? SystemColors[index] : 0;
    }
    const unsigned c = unsigned(AColor);
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

QString PanelColor(qint32 AColor)
{
    return Fmt(QStringLiteral("0x%.6x"), PanelRgb(AColor));
}

QString ShapeColor(qint32 AColor)
{
    return Fmt(QStringLiteral("0x%.8x"), PanelRgb(AColor));
}

// --------------------------------------------------------------- panel fonts

namespace {

// The family every panel carries, the one that stands in for the others.
const QString FallbackFamily = QStringLiteral("Cm");
// The maker's extended family, compiled only for the models that carry it.
const QString EbFamily = QStringLiteral("Tolvek_eb_");
const QString EbMarker = QStringLiteral("Tolvek_eb");

const TLanguageSupport AllLanguages[] = {English, Russian, Latin1s, French};

QString styleSuffix(bool ABold, bool AItalic)
{
    return QString(ABold ? QStringLiteral("b") : QString()) + (AItalic ? QStringLiteral("i") : QString());
}

// The family as the list spells it (the firmware's names keep the table's
// letter case); empty when the list lacks it.
QString listedFamily(const QStringList& AFamilies, const QString& AFamily)
{
    for (const QString& family : AFamilies)
        if (family.compare(AFamily, Qt::CaseInsensitive) == 0)
            return family;
    return QString();
}

} // namespace

// The family of a font as the panel draws it, with the style suffix of its name.
struct TPanelFonts::TFamily {
    QString Name;  // as the font table spells it, blanks kept
    QString Suffix;
};

TPanelFonts::TPanelFonts(const TRenderContext& AContext)
    : FContext(AContext), FTable(std::make_unique<TIniObject>(AContext.Vector.FontTable))
{
    FLanguageFamilies = FontFamilies(*FTable, AContext.Vector.Language);
    for (TLanguageSupport language : AllLanguages)
        FTableFamilies += FontFamilies(*FTable, language);
}

TPanelFonts::~TPanelFonts() = default;

// Rules: a family must be one the firmware carries (English projects: one of
// their list, bold italic then drawn bold; others: one of the table's lists;
// letter case aside), the extended family only on the models that carry it;
// "Cm" stands in.
TPanelFonts::TFamily TPanelFonts::family(const TFontProp* AFont) const
{
    const bool english = FContext.Vector.Language == English;
    TFamily f{listedFamily(english ? FLanguageFamilies : FTableFamilies, AFont->HMIFontFamily().trimmed()),
              styleSuffix(AFont->HasStyle(fsBold), AFont->HasStyle(fsItalic))};
    if (f.Name.isEmpty()) {
        f.Name = FallbackFamily;
        if (english && f.Suffix == QLatin1String("bi"))
            f.Suffix = QStringLiteral("b");
    }
    if (f.Name == EbFamily && !FContext.Vector.EbFontModel)
        f.Name = FallbackFamily;
    return f;
}

// The table reader for the font drawn in AFamily, with the font's own style.
TIniFont TPanelFonts::iniFont(const TFontProp* AFont, const QString& AFamily) const
{
    return TIniFont(*FTable, AFamily, TIniFont::StyleName(AFont->HasStyle(fsBold), AFont->HasStyle(fsItalic)),
                    AFont->Size(), FContext.Vector.FontScaling);
}

// The mapped size, kept among the sizes the firmware carries for the family:
// the even sizes of its panel range. The mapping gives such a size for every
// size the font dialog offers; a size from elsewhere (a hand-edited file, a
// model or option changed later) is taken to the nearest end of the range
// and an odd one raised, as the mapping does.
int TPanelFonts::panelSize(const TIniFont& AFont)
{
    int size = AFont.GetZntFontSizeMapping();
    const TIniFontRange panel = AFont.GetRange(QStringLiteral(".ZNT"));
    if (!panel.IsValid())
        return size;
    size = qBound(panel.Min, size, panel.Max);
    return size % 2 && size < panel.Max ? size + 1 : size;
}

QString TPanelFonts::PanelFontName(const TFontProp* AFont) const
{
    const TFamily f = family(AFont);
    return Fmt(QStringLiteral("g_pFont%s%d%s"), QString(f.Name).remove(QLatin1Char(' ')),
               panelSize(iniFont(AFont, f.Name)), f.Suffix);
}

int TPanelFonts::PaddingSize(const TFontProp* AFont) const
{
    return iniFont(AFont, family(AFont).Name).GetWinFontPaddingSize();
}

// ----------------------------------------------------------- drawing functions

namespace {

const QString Ctx = QStringLiteral("pContext");

int pixels(qint64 AUnits) { return int(AUnits / 1000); }

// A control's rectangle in pixels, right and bottom exclusive.
struct TPixelRect {
    int Left, Top, Right, Bottom;
};

TPixelRect pixelRect(const TFlexControl* AControl)
{
    const qint64 left = AControl->Left(), top = AControl->Top();
    return {pixels(left), pixels(top), pixels(left + AControl->Width()), pixels(top + AControl->Height())};
}

QString rectText(const TPixelRect& r)
{
    return Fmt(QStringLiteral("%d + ox, %d + oy, %d + ox, %d + oy"), r.Left, r.Top, r.Right, r.Bottom);
}

QString functionName(const TFlexControl* AContainer)
{
    return Fmt(QStringLiteral("hmi_render%sVector"), AContainer->UniqName());
}

// The drawing lines of one container's children.
class TVectorWriter {
public:
    TVectorWriter(TFStrings& AText, const TFrameRender& AFrame) : FText(AText), FFrame(AFrame) {}

    void Child(TFlexControl* AChild)
    {
        if (AChild->IsWidget())
            return;
        if (auto* circle = dynamic_cast<TFlexCircle*>(AChild))
            Circle(circle);
        else if (auto* picture = dynamic_cast<TFlexPicture*>(AChild))
            Image(picture, FFrame.Images.Registry().Resolve(imageName(picture)));
        else if (auto* text = dynamic_cast<TFlexText*>(AChild))
            text->TextAsImage() ? ImageText(text) : Text(text);
        else if (auto* ellipse = dynamic_cast<TFlexEllipse*>(AChild))
            Ellipse(ellipse);
        else if (auto* box = dynamic_cast<TFlexBox*>(AChild))
            Box(box);
        else if (dynamic_cast<TFlexGroup*>(AChild))
            FText.Add(QStringLiteral("  %s(pContext, ox+%d, oy+%d);"), functionName(AChild), pixels(AChild->Left()),
                      pixels(AChild->Top()));
        else if (auto* curve = dynamic_cast<TFlexCurve*>(AChild))
            curve->PointCount() == 2 ? Line(curve) : Points(curve);
    }

private:
    static QString imageName(const TFlexControl* AControl) { return QStringLiteral("pucImage_") + AControl->UniqName(); }

    void foreground(qint32 AColor) { FText.Add(QStringLiteral("hmi_SetForeground(%s, %s);"), Ctx, ShapeColor(AColor)); }

    void Circle(const TFlexCircle* c)
    {
        const int cx = pixels(qint64(c->Left()) + c->Width() / 2) - 1;
        const int cy = pixels(qint64(c->Top()) + c->Height() / 2) - 1;
        const int radius = pixels(c->Width()) / 2;
        if (c->FillColor() != clNone) {
            foreground(c->FillColor());
            FText.Add(QStringLiteral("hmi_FillCircle(%s, ox+%d, oy+%d, %d);"), Ctx, cx, cy, radius);
        }
        foreground(c->OutlineColor());
        FText.Add(QStringLiteral("hmi_DrawCircle(%s, ox+%d, oy+%d, %d);"), Ctx, cx, cy, radius);
    }

    // A picture is drawn from the array that serves it (an identical picture
    // met earlier may serve several); one the image pass did not register
    // names its own array.
    void Image(const TFlexControl* AControl, const QString& AArray)
    {
        FText.Add(QStringLiteral("  hmi_DrawImage(%s, %s, ox+%d, oy+%d);"), Ctx,
                  AArray.isEmpty() ? imageName(AControl) : AArray, pixels(AControl->Left()), pixels(AControl->Top()));
    }

    void ImageText(const TFlexText* t)
    {
        FText.Add(QStringLiteral("  hmi_SetForeground(pContext, %s);"), PanelColor(t->FillColor()));
        FText.Add(QStringLiteral("  hmi_SetBackground(pContext, %s);"), PanelColor(t->Font()->Color()));
        Image(t, imageName(t));
    }

    void Text(const TFlexText* t)
    {
        const TPixelRect r = pixelRect(t);
        const int padding = FFrame.Fonts.PaddingSize(t->Font());
        const QString text = CStringLiteralText(t->Text());
        FText.Add(QStringLiteral("  GrContextFontSet(pContext, %s);"), FFrame.Fonts.PanelFontName(t->Font()));
        FText.Add(QStringLiteral("  hmi_SetForeground(%s, %s);"), Ctx, ShapeColor(t->Font()->Color()));
        if (t->Alignment() == taLeft) {
            FText.Add(QStringLiteral("  hmi_DrawString(%s, \"%s\", %d, ox+%d, oy +%d +%d, %d);"), Ctx, text, -1, r.Left,
                      r.Top, padding, 0);
            return;
        }
        FText.Add(QStringLiteral("  {"));
        FText.Add(QStringLiteral("   char *ps=\"%s\";"), text);
        FText.Add(QStringLiteral("   int ix=GrStringWidthGet(pContext, ps, -1);"));
        if (t->Alignment() == taCenter) {
            FText.Add(QStringLiteral("   ix=%d + ((%d - %d) - ix) / 2;"), r.Left, r.Right, r.Left);
            FText.Add(QStringLiteral("   if (ix < %d) ix=%d;"), r.Left, r.Left);
        } else {
            FText.Add(QStringLiteral("   ix=%d - ix;"), r.Right);
        }
        FText.Add(QStringLiteral("   hmi_DrawString(%s, ps, %d, ox+ ix, oy +%d +%d, %d);"), Ctx, -1, r.Top, padding, 0);
        FText.Add(QStringLiteral("  }"));
    }

    void Ellipse(const TFlexEllipse* e)
    {
        const QString rect = rectText(pixelRect(e));
        if (e->IsFilled()) {
            foreground(e->FillColor());
            FText.Add(QStringLiteral("hmi_FillEllipse(%s, %s);"), Ctx, rect);
        }
        if (e->OutlineColor() != clNone) {
            foreground(e->OutlineColor());
            FText.Add(QStringLiteral("hmi_DrawEllipse(%s, %s);"), Ctx, rect);
        }
    }

    void Box(const TFlexBox* b)
    {
        const QString rect = rectText(pixelRect(b));
        if (b->IsFilled()) {
            foreground(b->FillColor());
            FText.Add(QStringLiteral("hmi_FillRect(%s, %s);"), Ctx, rect);
        }
        foreground(b->OutlineColor());
        FText.Add(QStringLiteral("hmi_DrawRect(%s, %s);"), Ctx, rect);
    }

    void Line(const TFlexCurve* c)
    {
        const QPoint from = c->Point(0), to = c->Point(1);
        const qint64 left = c->Left(), top = c->Top();
        foreground(c->OutlineColor());
        FText.Add(QStringLiteral("hmi_DrawLine(%s, ox+%d, oy+%d, ox+%d, oy+%d);"), Ctx, pixels(from.x() + left),
                  pixels(from.y() + top), pixels(to.x() + left), pixels(to.y() + top));
    }

    void Points(const TFlexCurve* c)
    {
        FText.Add(QStringLiteral("{static const short points[] = {"));
        QString previous;
        for (const QPoint& p : c->CurvePoints().Points) {
            const QString point = Fmt(QStringLiteral("%d, %d"), pixels(p.x()), pixels(p.y()));
            if (point != previous)
                FText.Add(QStringLiteral("%s,"), point);
            previous = point;
        }
        FText.Add(QStringLiteral("};"));
        const int left = pixels(c->Left()), top = pixels(c->Top());
        if (FFrame.Render.Vector.FillPolygon && c->Brush()->Color() != clNone) {
            foreground(c->Brush()->Color());
            polygonCall(QStringLiteral("hmi_FillPolygon"), left, top);
        }
        if (c->OutlineColor() != clNone) {
            foreground(c->OutlineColor());
            polygonCall(c->IsSolid() ? QStringLiteral("hmi_DrawPolygon") : QStringLiteral("hmi_DrawPolyLine"), left, top);
        }
        FText.Add(QStringLiteral("}"));
    }

    void polygonCall(const QString& AFunction, int ALeft, int ATop)
    {
        FText.Add(QStringLiteral("%s(%s, ox+%d, oy+%d, (sizeof(points)/sizeof(short))/2, points);"), AFunction, Ctx,
                  ALeft, ATop);
    }

    TFStrings& FText;
    const TFrameRender& FFrame;
};

} // namespace

void RenderVectorFunctions(TFStrings& AText, TFlexControl* AContainer, const TFrameRender& AFrame)
{
    for (int i = 0; i < AContainer->Count(); ++i)
        if (dynamic_cast<TFlexGroup*>(AContainer->Control(i)))
            RenderVectorFunctions(AText, AContainer->Control(i), AFrame);
    AText.Add(QStringLiteral("void %s(tContext *pContext, int ox, int oy) {"), functionName(AContainer));
    TVectorWriter writer(AText, AFrame);
    for (int i = 0; i < AContainer->Count(); ++i)
        writer.Child(AContainer->Control(i));
    AText.Add(QStringLiteral("}"));
}

// ------------------------------------------------------------ extended fonts

namespace {

bool isTextWidget(const TFlexControl* AControl)
{
    return dynamic_cast<const TFlexTextPushButton*>(AControl) || dynamic_cast<const TFlexSliderWidget*>(AControl) ||
           dynamic_cast<const TFlexCheckBoxWidget*>(AControl) || dynamic_cast<const TFlexLabelWidget*>(AControl) ||
           dynamic_cast<const TFlexRadioButton*>(AControl);
}

} // namespace

std::vector<TEbFontUse> EbFontUses(const TFlexPanel& ADocument)
{
    std::vector<TEbFontUse> uses;
    for (const TFlexCustomScheme* frame : FrameList(ADocument))
        ForEachInPaintOrder(frame, [&](const TFlexControl* AControl) {
            const TFontProp* font = isTextWidget(AControl) ? static_cast<const TFlexWidget*>(AControl)->Font() : nullptr;
            if (font && font->HMIFontCodeString().contains(EbMarker))
                uses.push_back({frame->Name(), AControl->UniqName()});
        });
    return uses;
}
