// Texts: properties, size rules, layout and painting.
#include "document/uFlexText.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace {

// Line spacing of precise layouts is rounded to whole pixels of the font's size.
const bool PreciseWholePixelSpacing = true;

// How a layout measures: widths of strings, the height of a line and the
// distance between the tops of two lines, in the layout's own units.
struct TTextMetrics {
    // Supplied per layout, so the same line breaking works in pixels or in design units.
    std::function<double(const QString&)> Width;
    double Height = 0;
    double Spacing = 0;
    // Distance from a line's top to its baseline, added when painting.
    double Ascent = 0;
};

// A font measured once at the height of its EM square: the widths of the
// first 256 characters and its line metrics, in design units. Only numbers
// are kept, no font object outlives the application.
struct TPreciseFont {
    QString Family;
    bool Bold = false;
    bool Italic = false;
    // Pixel size the font is measured at, its units per em, so one measured pixel equals one
    // design unit.
    double Em = 0;
    double Height = 0;
    double Leading = 0;
    double Ascent = 0;
    // Advances of characters 0 ... 255, indexed by UTF-16 code unit.
    double Widths[256] = {};
    QFont font() const
    {
        QFont f(Family);
        f.setBold(Bold);
        f.setItalic(Italic);
        f.setPixelSize(int(Em));
        return f;
    }
    double width(const QString& s) const
    {
        double w = 0;
        // Metrics for characters from 256 up are built only when the first such character appears,
        // then reused for the rest of the string.
        std::optional<QFontMetricsF> others;
        for (QChar c : s) {
            if (c.unicode() < 256) {
                w += Widths[c.unicode()];
                continue;
            }
            if (!others)
                others.emplace(font());
            w += others->horizontalAdvance(c);
        }
        return w;
    }
};

const TPreciseFont& preciseFont(const QFont& Font)
{
    // Cached by family, bold and italic; size is not in the key because every entry is measured at
    // its em. Entries are never removed, so the returned reference stays valid.
    static QHash<QString, std::shared_ptr<TPreciseFont>> fonts;
    const QString key = Font.family() + '|' + QString::number(Font.bold()) + QString::number(Font.italic());
    std::shared_ptr<TPreciseFont>& slot = fonts[key];
    if (!slot) {
        auto f = std::make_shared<TPreciseFont>();
        const double em = QRawFont::fromFont(Font).unitsPerEm();
        f->Family = Font.family();
        f->Bold = Font.bold();
        f->Italic = Font.italic();
        // A font that reports no units per em is measured at 2048 instead.
        f->Em = em > 0 ? em : 2048;
        const QFontMetricsF metrics(f->font());
        f->Height = metrics.height();
        f->Leading = metrics.leading();
        f->Ascent = metrics.ascent();
        for (int i = 0; i < 256; ++i)
            f->Widths[i] = metrics.horizontalAdvance(QChar(i));
        slot = f;
    }
    return *slot;
}

// An angle in whole degrees, 0 to 359.
qint64 normalDegrees(qint32 Angle)
{
    // C++ remainders keep the sign, so -90 gives -90 + 360 = 270, and 450 gives 90.
    return (qint64(Angle) % 360 + 360) % 360;
}

struct TLayoutOptions {
    double BoxWidth = 0;
    double BoxHeight = 0;
    bool WordWrap = false;
    bool Justify = false;
    TTextAlignment Alignment = taCenter;
    TTextLayoutKind Layout = tlTop;
};

// Breaks, places and (optionally) justifies the lines; all in metric units.
TTextBlock layoutLines(const QString& Text, const TTextMetrics& M, const TLayoutOptions& O)
{
    // CRLF is listed first, so a Windows line end counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    TTextBlock block;
    block.Ascent = M.Ascent;
    QStringList lines;
    for (const QString& paragraph : Text.split(lineBreak)) {
        if (!O.WordWrap) {
            lines << paragraph;
            continue;
        }
        const QStringList words = paragraph.split(' ', Qt::SkipEmptyParts);
        // A paragraph of spaces or nothing still yields an empty line, so blank lines keep their
        // height.
        if (words.isEmpty()) {
            lines << QString();
            continue;
        }
        QString line = words[0];
        for (int i = 1; i < words.size(); ++i) {
            const QString longer = line + ' ' + words[i];
            // A box made from a measured width holds it despite rounding.
            if (M.Width(longer) <= O.BoxWidth + 1e-3) {
                line = longer;
            } else {
                lines << line;
                line = words[i];
            }
        }
        lines << line;
    }
    for (int i = 0; i < lines.size(); ++i) {
        TTextBlock::Line line;
        line.Text = lines[i];
        line.Width = M.Width(lines[i]);
        line.Y = i * M.Spacing;
        const QStringList words = lines[i].split(' ', Qt::SkipEmptyParts);
        if (O.Justify && O.BoxWidth > 0 && words.size() >= 2) {
            double wordsWidth = 0;
            for (const QString& w : words)
                wordsWidth += M.Width(w);
            // The leftover width is shared equally between words. Example: box 100 and word widths
            // 20, 30, 10 give gap 20 and words at 0, 40 and 90. The last line of a paragraph is
            // justified too.
            const double gap = (O.BoxWidth - wordsWidth) / (words.size() - 1);
            double x = 0;
            for (int k = 0; k < words.size(); ++k) {
                const double w = M.Width(words[k]);
                // The last word ends exactly at the right edge.
                line.Words.push_back({words[k], k + 1 == words.size() ? O.BoxWidth - w : x, w});
                x += w + gap;
            }
        } else if (O.Alignment == taCenter) {
            // Centred and right-aligned lines get a negative X when wider than the box.
            line.X = (O.BoxWidth - line.Width) / 2;
        } else if (O.Alignment == taRight) {
            line.X = O.BoxWidth - line.Width;
        }
        block.Width = std::max(block.Width, line.Width);
        block.Lines.push_back(line);
    }
    // Example: three lines with Spacing 20 and Height 18 give 2 * 20 + 18 = 58.
    block.Height = block.Lines.empty() ? 0 : (block.Lines.size() - 1) * M.Spacing + M.Height;
    // The shift is negative when the block is taller than the box.
    const double shift = O.Layout == tlCenter ? (O.BoxHeight - block.Height) / 2
                         : O.Layout == tlBottom ? O.BoxHeight - block.Height
                                                : 0;
    for (TTextBlock::Line& line : block.Lines)
        line.Y += shift;
    return block;
}

void scaleBlock(TTextBlock& Block, double Factor)
{
    // Every length scales, word positions and the ascent included, so a layout made in design
    // units maps straight onto the box.
    for (TTextBlock::Line& line : Block.Lines) {
        line.X *= Factor;
        line.Y *= Factor;
        line.Width *= Factor;
        for (TTextBlock::Word& w : line.Words) {
            w.X *= Factor;
            w.Width *= Factor;
        }
    }
    Block.Width *= Factor;
    Block.Height *= Factor;
    Block.Ascent *= Factor;
}

QFont desktopFont(const TFontProp* Font, double PixelSize)
{
    QFont font(Font->FontName());
    font.setPixelSize(std::max(1, int(std::lround(PixelSize))));
    font.setBold(Font->HasStyle(fsBold));
    font.setItalic(Font->HasStyle(fsItalic));
    font.setUnderline(Font->HasStyle(fsUnderline));
    font.setStrikeOut(Font->HasStyle(fsStrikeOut));
    return font;
}

} // namespace

bool CanMeasureText()
{
    // Font measurement needs a GUI application; without one, layout returns an empty block and
    // text is neither fitted nor painted.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// ----------------------------------------------------------------- TFlexText

void TFlexText::CreateProperties()
{
    TFlexBox::CreateProperties();
    FTextAsImageProp = new TBoolProp(&FProps, QStringLiteral("TextAsImage"));
    FAutoSizeProp = new TBoolProp(&FProps, QStringLiteral("AutoSize"));
    FAutoSizeProp->setValue(true);
    FTextProp = new TStrProp(&FProps, QStringLiteral("Text"));
    FFontProp = new TFontProp(&FProps, QStringLiteral("Font"));
    FFontProp->SetPropValue(QStringLiteral("IsTolvek_eb_"), false);
    // InHMI follows TextAsImage: PropChanged sets it to the opposite of that flag.
    FFontProp->setInHMI(true);
    FWordWrapProp = new TBoolProp(&FProps, QStringLiteral("WordWrap"));
    FGrayedProp = new TBoolProp(&FProps, QStringLiteral("Grayed"));
    FAngleProp = new TIntProp(&FProps, QStringLiteral("Angle"));
    FAlignmentProp = new TEnumProp(&FProps, QStringLiteral("Alignment"));
    FAlignmentProp->SetEnumType({"Center", "Left", "Right"});
    FLayoutProp = new TEnumProp(&FProps, QStringLiteral("Layout"));
    FLayoutProp->SetEnumType({"Top", "Center", "Bottom"});
    FPreciseProp = new TBoolProp(&FProps, QStringLiteral("Precise"));
    FPreciseJustifyProp = new TBoolProp(&FProps, QStringLiteral("PreciseJustify"));
    FAutoScaleFontSizeProp = new TBoolProp(&FProps, QStringLiteral("AutoScaleFontSize"));
    FMaxFontSizeProp = new TIntProp(&FProps, QStringLiteral("MaxFontSize"));
    for (TCustomProp* p : std::initializer_list<TCustomProp*>{FWordWrapProp, FGrayedProp, FAngleProp, FLayoutProp,
                                                              FPreciseProp, FPreciseJustifyProp, FMaxFontSizeProp,
                                                              FColors.FillColor, FColors.OutlineColor})
        ClearStyle(p, psVisible);
    // No frame is drawn around a text.
    FColors.Pen->setPenStyle(psClear);
}

void TFlexText::ControlCreate()
{
    TFlexBox::ControlCreate();
    if (!IsLoading()) {
        // A new text shows its own name and is sized to it; loading keeps the stored text.
        setText(Name());
        FitToText();
    }
}

void TFlexText::LoadFromFiler(TFlexFiler* Filer, const QString& AName)
{
    TFlexBox::LoadFromFiler(Filer, AName);
    // A loaded text is fitted again; FitToText leaves the width alone while IsLoading() holds.
    FitToText();
}

TTextBlock TFlexText::LayoutText(double BoxWidth, double BoxHeight, int Scale) const
{
    if (!CanMeasureText())
        return TTextBlock();
    const double zoom = double(Scale) / 100;
    // Scale is a percentage; the font size is kept in thousandths of a pixel, the unit FitToText
    // also converts with.
    const double pixelSize = double(FFontProp->SizeInUnits()) / 1000;
    TLayoutOptions options;
    options.WordWrap = WordWrap();
    options.Justify = Precise() && PreciseJustify();
    options.Alignment = Alignment();
    options.Layout = Layout();
    if (!Precise()) {
        // The desktop font is built at the zoomed size, so line breaks can change with the zoom.
        QFont font = desktopFont(FFontProp, pixelSize * zoom);
        const QFontMetricsF metrics(font);
        TTextMetrics m;
        m.Width = [&metrics](const QString& s) { return metrics.horizontalAdvance(s); };
        m.Height = metrics.height();
        m.Spacing = metrics.lineSpacing();
        m.Ascent = metrics.ascent();
        options.BoxWidth = BoxWidth;
        options.BoxHeight = BoxHeight;
        TTextBlock block = layoutLines(Text(), m, options);
        block.Font = font;
        return block;
    }
    // Design units: the breaks do not change with the zoom.
    const TPreciseFont& precise = preciseFont(desktopFont(FFontProp, pixelSize));
    // Example: 16 px with an em of 2048 gives toPixels 16 / 2048 = 0.0078125.
    const double toPixels = pixelSize / precise.Em;  // at 100 %
    TTextMetrics m;
    m.Width = [&precise](const QString& s) { return precise.width(s); };
    m.Height = precise.Height;
    m.Spacing = precise.Height + precise.Leading;
    // Spacing becomes whole pixels at 100 %: 2400 design units are 18.75 px, rounded to 19 px,
    // stored back as 2432 units.
    if (PreciseWholePixelSpacing && toPixels > 0)
        m.Spacing = std::max(1.0, std::round(m.Spacing * toPixels)) / toPixels;
    m.Ascent = precise.Ascent;
    const double toBox = toPixels * zoom;
    // The box is taken into design units for breaking, and scaleBlock brings the result back; a
    // zero factor leaves a zero box.
    options.BoxWidth = toBox > 0 ? BoxWidth / toBox : 0;
    options.BoxHeight = toBox > 0 ? BoxHeight / toBox : 0;
    TTextBlock block = layoutLines(Text(), m, options);
    scaleBlock(block, toBox);
    block.Font = desktopFont(FFontProp, pixelSize * zoom);
    return block;
}

void TFlexText::FitToText()
{
    // Returns when AutoSizing() is false, when fitting is already under way, or when text cannot
    // be measured.
    if (!AutoSizing() || FSizing || !CanMeasureText())
        return;
    // Width is fitted only without word wrap and outside loading; height only when the font is not
    // scaled to the height.
    const bool width = !WordWrap() && !IsLoading();
    const bool height = !AutoScaleFontSize();
    if (!width && !height)
        return;
    const qint64 pen = std::max<qint32>(0, FColors.Pen->Width());
    // Without a box width every line keeps its natural width.
    const double boxWidth = width ? 0 : double(qint64(Width()) - 2 * pen) / 1000;
    const TTextBlock block = LayoutText(boxWidth, 0, 100);
    auto units = [pen](double pixels) {
        // Pixels go back to thousandths plus the pen on both sides, clamped to 1 ... INT32_MAX.
        // Example: 42.5 px with pen 500 gives 42500 + 1000 = 43500.
        return qint32(std::clamp<qint64>(std::llround(pixels * 1000) + 2 * pen, 1, std::numeric_limits<qint32>::max()));
    };
    // While set, the setWidth and setHeight calls below do not refit or rescale in PropChanged,
    // and PropReadOnly does not lock the sizes.
    QScopedValueRollback<bool> guard(FSizing, true);
    if (width)
        setWidth(units(block.Width));
    if (height)
        setHeight(units(block.Height));
}

void TFlexText::ScaleFontToSize()
{
    const qint64 angle = normalDegrees(Angle());
    // At 90 or 270 degrees the width is the text's height; a positive MaxFontSize caps it, in the
    // same thousandths.
    qint64 height = std::abs(qint64(angle == 90 || angle == 270 ? Width() : Height()));
    if (MaxFontSize() > 0 && MaxFontSize() < height)
        height = MaxFontSize();
    const qint32 pixels = qint32(std::max<qint64>(1, std::llround(double(height) / 1000)));
    // Example: a height of 24000 gives 24 pixels, and the font's Height becomes -24.
    FFontProp->SetPropValue(QStringLiteral("Height"), -pixels);
}

void TFlexText::PropChanged(TCustomProp* Prop)
{
    TFlexBox::PropChanged(Prop);
    // This runs before the loading check, so it also applies while loading.
    if (Prop == FTextAsImageProp)
        FFontProp->setInHMI(!TextAsImage());
    if (IsLoading() || FSizing)
        return;
    const qint64 angle = normalDegrees(Angle());
    const bool widthDrivesFont = angle == 90 || angle == 270;
    // The font is rescaled when auto-scaling, its cap or the angle changes, or when the driving
    // dimension changes: the height, or the width at 90 or 270 degrees.
    if ((Prop == FAutoScaleFontSizeProp || Prop == FMaxFontSizeProp || Prop == FAngleProp) && AutoScaleFontSize())
        ScaleFontToSize();
    else if (AutoScaleFontSize() && ((Prop == FHeightProp && !widthDrivesFont) || (Prop == FWidthProp && widthDrivesFont)))
        ScaleFontToSize();
    // Then the size is refitted after any change that alters the text's extent; a width change
    // matters only with word wrap.
    if (Prop == FTextProp || Prop == FFontProp || Prop == FAutoSizeProp || Prop == FWordWrapProp
        || Prop == FAngleProp || Prop == FColors.Pen || Prop == FPreciseProp || Prop == FAutoScaleFontSizeProp
        || (Prop == FWidthProp && WordWrap()))
        FitToText();
}

void TFlexText::PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName)
{
    TFlexBox::PropStored(Prop, IsStored, PropName);
    if (Prop == FColors.Pen && PropName == QLatin1String("Style")) {
        // The pen style is written only when it is not the psClear set at creation.
        IsStored = FColors.Pen->PenStyle() != psClear;
        return;
    }
    if (!PropName.isEmpty())
        return;
    // Each property below is written only when not at its start: AutoSize when off, text when not
    // empty, flags when on, numbers when non-zero, enums when not the first entry.
    if (Prop == FAutoSizeProp)
        IsStored = !AutoSize();
    else if (Prop == FTextProp)
        IsStored = !Text().isEmpty();
    else if (Prop == FWordWrapProp || Prop == FGrayedProp || Prop == FPreciseProp || Prop == FPreciseJustifyProp
             || Prop == FAutoScaleFontSizeProp)
        IsStored = static_cast<TBoolProp*>(Prop)->Value();
    else if (Prop == FAngleProp || Prop == FMaxFontSizeProp)
        IsStored = static_cast<TIntProp*>(Prop)->Value() != 0;
    else if (Prop == FAlignmentProp || Prop == FLayoutProp)
        IsStored = static_cast<TEnumProp*>(Prop)->EnumIndex() != 0;
}

void TFlexText::PropReadOnly(TCustomProp* Prop, bool& IsReadOnly)
{
    TFlexBox::PropReadOnly(Prop, IsReadOnly);
    // Autosized sizes are read-only, except during fitting and loading: the height unless the font
    // scales to it, the width unless words wrap.
    if (!AutoSizing() || FSizing || IsLoading())
        return;
    if ((Prop == FHeightProp && !AutoScaleFontSize()) || (Prop == FWidthProp && !WordWrap()))
        IsReadOnly = true;
}

void TFlexText::Paint(QPainter& Canvas, const TPaintContext& Context)
{
    TFlexBox::Paint(Canvas, Context);
    if (!CanMeasureText())
        return;
    const QRectF area = Context.MapRect(DocRect());
    const double pad = Context.ToPixels(std::max<qint32>(0, FColors.Pen->Width()));
    const qint64 angle = normalDegrees(Angle());
    const bool sideways = angle == 90 || angle == 270;
    // The box in the text's own direction, centred on the control.
    const QSizeF size = sideways ? QSizeF(area.height(), area.width()) : area.size();
    const QRectF box(-size.width() / 2 + pad, -size.height() / 2 + pad, size.width() - 2 * pad,
                     size.height() - 2 * pad);
    const TTextBlock block = LayoutText(box.width(), box.height(), Context.Scale);
    Canvas.save();
    Canvas.translate(area.center());
    // QPainter turns clockwise for positive angles, so negating gives counter-clockwise degrees.
    Canvas.rotate(-double(angle));
    Canvas.setFont(block.Font);
    Canvas.setPen(Grayed() ? QColor(Qt::gray) : ColorToQColor(FFontProp->Color()));
    for (const TTextBlock::Line& line : block.Lines) {
        // Each line's baseline sits Ascent below its top.
        const QPointF origin(box.left() + line.X, box.top() + line.Y + block.Ascent);
        // Lines without word entries are drawn whole; justified lines are drawn word by word at
        // their own X.
        if (line.Words.empty()) {
            Canvas.drawText(origin, line.Text);
            continue;
        }
        for (const TTextBlock::Word& w : line.Words)
            Canvas.drawText(origin + QPointF(w.X, 0), w.Text);
    }
    Canvas.restore();
}
