#pragma once
// The static content of a frame as drawing calls of the panel library: one
// drawing function per group and one per frame. Also how a desktop colour
// becomes a panel colour and a desktop font one of the panel's compiled
// fonts, which the widget emitters use as well.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TFStrings;
class TFlexControl;
class TFlexPanel;
class TFontProp;
class TIniFont;
class TIniObject;
struct TFrameRender;
struct TRenderContext;

// A document colour (system colours resolved, the no-colour value white) as
// the panel's red-green-blue value, red in the high byte.
unsigned PanelRgb(qint32 AColor);
// "0x%.6x" of PanelRgb: the form of widgets and macro variables.
QString PanelColor(qint32 AColor);
// "0x%.8x" of PanelRgb: the form of shapes.
QString ShapeColor(qint32 AColor);

// The panel fonts of one render: the font table (read once for the render)
// and the settings that choose a family.
class TPanelFonts {
public:
    explicit TPanelFonts(const TRenderContext& AContext);
    ~TPanelFonts();
    // The panel font identifier of a font property, e.g. g_pFontCm20b.
    QString PanelFontName(const TFontProp* AFont) const;
    // The text offset in pixels of a text drawn with the font.
    int PaddingSize(const TFontProp* AFont) const;

private:
    struct TFamily;
    TFamily family(const TFontProp* AFont) const;
    TIniFont iniFont(const TFontProp* AFont, const QString& AFamily) const;
    static int panelSize(const TIniFont& AFont);

    const TRenderContext& FContext;
    std::unique_ptr<TIniObject> FTable;
    QStringList FLanguageFamilies;  // the list of the project's language support
    QStringList FTableFamilies;     // the lists of all languages
};

// The drawing functions of a frame or a group (its groups' functions first).
void RenderVectorFunctions(TFStrings& AText, TFlexControl* AContainer, const TFrameRender& AFrame);

// A widget whose font is the panel maker's extended-bitmap font family.
struct TEbFontUse {
    QString Frame;   // the frame's name
    QString Widget;  // the widget's UniqName
};
// Every text push button, slider, check box, label and radio button of the
// document (groups walked through) whose font code string holds "Tolvek_eb".
std::vector<TEbFontUse> EbFontUses(const TFlexPanel& ADocument);
