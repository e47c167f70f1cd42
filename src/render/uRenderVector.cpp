#include "render/uRenderVector.h"

#include "document/uFlexComplexProps.h"
#include "project/uFStrings.h"
#include "render/uRenderContext.h"
#include "render/uRenderState.h"

// The font rules and the drawing functions come with the vector renderer.
unsigned PanelRgb(qint32 AColor)
{
    if (AColor == clNone || AColor < 0)  // system colours come with the vector renderer
        return 0xFFFFFF;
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

TPanelFonts::TPanelFonts(const TRenderContext& AContext) : FContext(AContext) {}

TPanelFonts::~TPanelFonts() = default;

QString TPanelFonts::PanelFontName(const TFontProp* AFont) const
{
    (void)AFont;
    return QStringLiteral("g_pFontCm20");
}

int TPanelFonts::PaddingSize(const TFontProp* AFont) const
{
    (void)AFont;
    return 0;
}

void RenderVectorFunctions(TFStrings& AText, TFlexControl* AContainer, const TFrameRender& AFrame)
{
    (void)AText;
    (void)AContainer;
    (void)AFrame;
}

std::vector<TEbFontUse> EbFontUses(const TFlexPanel& ADocument)
{
    (void)ADocument;
    return {};
}
