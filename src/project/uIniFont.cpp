/*
 * Turns a desktop font's size into panel sizes using "min,max" ranges read from the font table.
 * Each getter reads its ranges through GetRange, clamps sizes outside the desktop range to the
 * range ends, and interpolates linearly inside it. Without font scaling the table is not read and
 * sizes shift by the fixed offset. Results pass through boundedInt, so extreme table values
 * saturate rather than overflow.
 */
#include "project/uIniFont.h"

#include "project/uIniObject.h"

#include <climits>
#include <cmath>

namespace {

// Without font scaling the panel size is the desktop size plus this.
const int UnscaledOffset = 6;

// A computed size as an int (a damaged table cannot overflow it).
int boundedInt(double AValue)
{
    // The negated comparison also sends NaN to INT_MIN.
    if (!(AValue > double(INT_MIN)))
        return INT_MIN;
    return AValue < double(INT_MAX) ? int(AValue) : INT_MAX;
}

// To the nearest integer, halves to the even one.
int roundHalfEven(double AValue) { return boundedInt(std::nearbyint(AValue)); }

int rangePart(const QStringList& AParts, int AIndex)
{
    bool ok = false;
    // A missing part reads as an empty string and fails toInt, so it gives 0, as does any
    // non-numeric text.
    const int value = AParts.value(AIndex).trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

TIniFont::TIniFont(const TIniObject& AIni, const QString& AName, const QString& AStyle, int ASize, bool AFontScaling)
    : iniObj(AIni), Name(AName), Style(AStyle), Size(ASize), FontScaling(AFontScaling)
{
}

TIniFontRange TIniFont::GetRange(const QString& ASuffix) const
{
    // A missing key reads as "0,0", which IsValid rejects.
    const QStringList parts = iniObj.ReadString(Name, Style + ASuffix, QStringLiteral("0,0")).split(QLatin1Char(','));
    return {rangePart(parts, 0), rangePart(parts, 1)};
}

int TIniFont::GetZntFontSizeMapping() const
{
    if (!FontScaling)
        return boundedInt(double(Size) + UnscaledOffset);
    const TIniFontRange desktop = GetRange(QString());
    const TIniFontRange panel = GetRange(QStringLiteral(".ZNT"));
    if (!desktop.IsValid() || !panel.IsValid())
        return Size;
    if (Size <= desktop.Min)
        return panel.Min;
    if (Size >= desktop.Max)
        return panel.Max;
    const double ratio = (double(panel.Max) - panel.Min) / (double(desktop.Max) - desktop.Min);
    // Example: desktop 8..72, panel 10..42, Size 20: ratio 32/64 = 0.5, so 10 + 0.5 * 12 = 16;
    // Size 22 gives 17.
    const int size = roundHalfEven(panel.Min + ratio * (double(Size) - desktop.Min));
    // Odd results move up to the next even size (17 becomes 18); INT_MAX is left as it is.
    return size % 2 && size < INT_MAX ? size + 1 : size;
}

int TIniFont::GetWinFontPaddingSize() const
{
    if (!FontScaling)
        return 0;
    const TIniFontRange desktop = GetRange(QString());
    int size = Size < desktop.Min ? desktop.Min : Size;
    size = size > desktop.Max ? desktop.Max : size;
    const TIniFontRange padding = GetRange(QStringLiteral(".Padding%"));
    double percent = 0;
    if (size <= desktop.Min)
        percent = padding.Min;
    else if (size >= desktop.Max)
        percent = padding.Max;
    else
        percent = (double(size) - desktop.Min) * (double(padding.Max) - padding.Min) /
                      (double(desktop.Max) - desktop.Min) + padding.Min;
    return roundHalfEven(size * percent / 100);
}

int TIniFont::GetWinFontSymSize() const
{
    if (!FontScaling)
        return boundedInt(double(Size) - UnscaledOffset);
    const int symbolSize = iniObj.ReadInteger(Name, Style + QStringLiteral(".ZNT.SymSize"), 0);
    const TIniFontRange panel = GetRange(QStringLiteral(".ZNT"));
    // This check also keeps the divisor of k positive.
    if (symbolSize < panel.Min || panel.Min >= panel.Max)
        return 0;
    const TIniFontRange desktop = GetRange(QString());
    // k is the desktop-per-panel ratio in thousandths, truncated. Example: desktop 8..72, panel
    // 10..42 gives k = 2000; symbol size 14 gives 4 * 2 + 8 = 16.
    const qint64 k = (qint64(desktop.Max) - desktop.Min) * 1000 / (qint64(panel.Max) - panel.Min);
    return boundedInt(std::trunc(double(qint64(symbolSize) - panel.Min) * double(k) / 1000) + desktop.Min);
}

QString TIniFont::StyleName(bool ABold, bool AItalic)
{
    if (ABold && AItalic)
        return QStringLiteral("Bold Italic");
    if (ABold)
        return QStringLiteral("Bold");
    return AItalic ? QStringLiteral("Italic") : QStringLiteral("Regular");
}

QString FontFamilySection(TLanguageSupport ALanguage)
{
    return ALanguage == English ? QStringLiteral("Fonts") : QStringLiteral("Fonts.") + LanguageSupportName(ALanguage);
}

QStringList FontFamilies(const TIniObject& ATable, TLanguageSupport ALanguage)
{
    return ATable.ReadSectionEx(FontFamilySection(ALanguage));
}
