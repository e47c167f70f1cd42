/*
 * Answers the panel font dialog from the font table. It filters the family list for the wide
 * family and keeps only styles whose range parses. It builds size lists that step by two, with a
 * note whose placeholders are filled in. With font scaling, the plain style keys and desktop sizes
 * are used. Without it, the style keys with the unscaled suffix are read, the list starts at a
 * fixed minimum, and sizes are shifted by a fixed offset.
 */
#include "project/uPanelFontChoice.h"

#include "project/uIniFont.h"
#include "project/uIniObject.h"

#include <map>

namespace {

// Without font scaling the panel sizes are the desktop sizes plus this.
const int UnscaledOffset = 6;
// The smallest size offered without font scaling.
const int UnscaledMinimum = 10;
// Marks a missing symbol-size key; when it results, MaxSymSizeIdx keeps its default and no size is
// marked.
const int NoSymbolSize = 9999;

const QStringList& styleCandidates()
{
    static const QStringList styles = {QStringLiteral("Regular"), QStringLiteral("Bold"), QStringLiteral("Italic"),
                                       QStringLiteral("Bold Italic")};
    return styles;
}

QStringList numbers(const QList<int>& values)
{
    QStringList out;
    for (int v : values)
        out << QString::number(v);
    return out;
}

void replaceFirst(QString& text, const QString& what, const QString& by)
{
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.replace(at, what.size(), by);
}

} // namespace

TFontCode TFontCode::Parse(const QString& Code)
{
    QStringList parts = Code.split(QLatin1Char(','));
    for (QString& p : parts) {
        qsizetype i = 0;
        // Only spaces, and only leading ones, are skipped: " a , b" gives "a " and "b".
        while (i < p.size() && p.at(i) == QLatin1Char(' '))
            ++i;
        p = p.mid(i);
    }
    // An empty code gives four empty fields.
    if (Code.isEmpty())
        parts.clear();
    return {parts.value(0), parts.value(1), parts.value(2), parts.value(3)};
}

std::optional<TFontSizeRange> TFontSizeRange::Parse(const QString& Text)
{
    const QStringList parts = Text.split(QLatin1Char(','));
    if (parts.size() < 2)
        return std::nullopt;
    bool okMin = false, okMax = false;
    const TFontSizeRange r{parts.at(0).trimmed().toInt(&okMin), parts.at(1).trimmed().toInt(&okMax)};
    // Equal or reversed bounds are refused, and so is the default "0,0", so a missing key means no
    // range; parts after the second are ignored, so "8,20,x" gives 8 to 20.
    if (!okMin || !okMax || r.Min >= r.Max)
        return std::nullopt;
    return r;
}

TPanelFontChoice::TPanelFontChoice(const TIniObject& ATable, bool AFontScaling)
    : FTable(ATable), FFontScaling(AFontScaling)
{
}

QStringList TPanelFontChoice::Families(TLanguageSupport ALanguage, bool AAllowWide, bool AModelUsesWide) const
{
    QStringList families = FontFamilies(FTable, ALanguage);
    if (!AAllowWide || !AModelUsesWide)
        families.removeAll(WideFontFamily);
    return families;
}

QStringList TPanelFontChoice::Styles(const QString& AFamily) const
{
    QStringList styles;
    for (const QString& style : styleCandidates())
        if (TFontSizeRange::Parse(FTable.ReadString(AFamily, style, QStringLiteral("0,0"))))
            styles << style;
    return styles;
}

QString TPanelFontChoice::note(const QString& AFamily, const QString& AStyle) const
{
    // Looked up in order: the family's "<style> Note", then the family's "Note", then "Note" in
    // section "Default".
    const QString own = FTable.ReadString(AFamily, AStyle + QStringLiteral(" Note"), QString());
    if (!own.isEmpty())
        return own;
    return FTable.ReadString(AFamily, QStringLiteral("Note"),
                             FTable.ReadString(QStringLiteral("Default"), QStringLiteral("Note"), QString()));
}

int TPanelFontChoice::symbolSize(const QString& AFamily, const QString& AStyle, const TFontSizeRange& ARange) const
{
    if (FFontScaling) {
        const int size = TIniFont(FTable, AFamily, AStyle, ARange.Min, true).GetWinFontSymSize();
        // An odd symbol size is rounded down to even, for example 13 to 12.
        return size % 2 ? size - 1 : size;
    }
    const int size = FTable.ReadInteger(AFamily, AStyle + QStringLiteral(".ZNT.SymSize"), NoSymbolSize);
    // The stored unscaled size is shifted back by the offset: 20 gives 14.
    return size == NoSymbolSize ? NoSymbolSize : size - UnscaledOffset;
}

std::optional<TPanelFontSizes> TPanelFontChoice::Sizes(const QString& AFamily, const QString& AStyle) const
{
    const QString key = FFontScaling ? AStyle : AStyle + QStringLiteral(".ZNT");
    std::optional<TFontSizeRange> range = TFontSizeRange::Parse(FTable.ReadString(AFamily, key, QStringLiteral("0,0")));
    if (!range)
        return std::nullopt;
    TPanelFontSizes out;
    out.Note = note(AFamily, AStyle);
    if (AFamily == WideFontFamily) {
        // The wide family gets a fixed list, yet its range must still parse for any list to be
        // offered.
        out.Sizes = numbers({10, 26, 42, 58});
    } else {
        // Unscaled, "8,30" becomes 10 to 24, giving 10, 12, … 24.
        if (!FFontScaling) {
            range->Min = UnscaledMinimum;
            range->Max -= UnscaledOffset;
        }
        const int symbol = symbolSize(AFamily, AStyle, *range);
        if (symbol != NoSymbolSize && symbol >= range->Min) {
            // The symbol size's place in the list: minimum 10 and symbol 14 give index 2 (10, 12,
            // 14).
            out.MaxSymSizeIdx = (symbol - range->Min) / 2;
            replaceFirst(out.Note, QStringLiteral("[$SYM_SIZE]"), QString::number(symbol));
            replaceFirst(out.Note, QStringLiteral("[$MAX_SIZE]"), QString::number(range->Max));
        }
        for (int size = range->Min; size <= range->Max; size += 2)
            out.Sizes << QString::number(size);
    }
    // Only the first occurrence of each placeholder is replaced.
    replaceFirst(out.Note, QStringLiteral("[$NEW_LINE]"), QStringLiteral("\n"));
    return out;
}

QString TPanelFontChoice::DesktopFontName(const QString& AFamily) const
{
    static const std::map<QString, QString> defaults = {
        {QStringLiteral("Cm"), QStringLiteral("CMU Serif")},
        {WideFontFamily, QStringLiteral("CMU Serif")},
        {QStringLiteral("Cmsc"), QStringLiteral("Copperplate Gothic Light")},
        {QStringLiteral("Cmss"), QStringLiteral("CMU Sans Serif")},
        {QStringLiteral("Cmtt"), QStringLiteral("Batang")},
        {QStringLiteral("Tolvek_cs_cyrillic"), QStringLiteral("Charis SIL")},
        {QStringLiteral("Tolvek_cs_latin1s"), QStringLiteral("Charis SIL")},
        {QStringLiteral("Tolvek_cs_french"), QStringLiteral("Charis SIL")},
        {QStringLiteral("Tolvek_rc_cyrillic"), QStringLiteral("Roboto Condensed")},
        {QStringLiteral("Tolvek_rc_latin1s"), QStringLiteral("Roboto Condensed")},
        {QStringLiteral("Tolvek_rc_french"), QStringLiteral("Roboto Condensed")},
    };
    const auto found = defaults.find(AFamily);
    // The family's "WinFont" key wins; otherwise the built-in default for the family; otherwise
    // the family name itself.
    return FTable.ReadString(AFamily, QStringLiteral("WinFont"), found != defaults.end() ? found->second : AFamily);
}

int SnapFontSize(const QStringList& ASizes, const QString& ASize)
{
    if (ASizes.isEmpty())
        return -1;
    const qsizetype exact = ASizes.indexOf(ASize);
    // An exact text match comes first.
    if (exact >= 0)
        return int(exact);
    bool ok = false;
    const int size = ASize.trimmed().toInt(&ok);
    int best = 0;
    // A size that is not a number skips the loop and gives index 0. Sizes 10, 12, 14 with "13"
    // give 1, with "8" give 0, and with "99" give 2.
    for (int i = 0; ok && i < ASizes.size(); ++i)
        if (ASizes.at(i).toInt() <= size)
            best = i;
    return best;
}
