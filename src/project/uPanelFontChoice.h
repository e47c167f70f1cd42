#pragma once
// What the panel font dialog offers, read from the font table: the families
// of a language support, the styles of a family, the sizes of a style with
// the note that explains them, and the desktop font that shows a family in
// the design view. Kept apart from the dialog so the rules can be checked
// without widgets.
#include "project/uConsts.h"

#include <QString>
#include <QStringList>
#include <optional>

class TIniObject;

// The family offered only to widgets that allow it, on the models listed in
// the system settings' "ebFontModels".
inline const QString WideFontFamily = QStringLiteral("Tolvek_eb_");

// A font code "family,style,size,colour" taken apart; blanks at the start of
// each part are skipped and missing trailing parts stay empty.
struct TFontCode {
    QString Family, Style, Size, Color;
    static TFontCode Parse(const QString& Code);
    QString Text() const { return Family + ',' + Style + ',' + Size + ',' + Color; }
};

// A "min,max" value of the dialog: at least two comma-separated integers
// with the minimum below the maximum; anything else (a missing key) is none.
struct TFontSizeRange {
    int Min = 0, Max = 0;
    static std::optional<TFontSizeRange> Parse(const QString& Text);
};

// The sizes of one family and style and the note shown with them.
struct TPanelFontSizes {
    QStringList Sizes;
    // Sizes past this index lack the language's own letters (drawn red).
    int MaxSymSizeIdx = 9999;
    QString Note;
};

class TPanelFontChoice {
public:
    // The table stays open for the object's lifetime (not owned).
    TPanelFontChoice(const TIniObject& ATable, bool AFontScaling);

    // The families of the language's list; the wide family only when the
    // widget allows it and the panel model uses it.
    QStringList Families(TLanguageSupport ALanguage, bool AAllowWide, bool AModelUsesWide) const;
    // "Regular", "Bold", "Italic", "Bold Italic" as far as the family has a
    // valid desktop range for them.
    QStringList Styles(const QString& AFamily) const;
    // The sizes of a style; none when its range is not valid (the dialog then
    // keeps the list it shows).
    std::optional<TPanelFontSizes> Sizes(const QString& AFamily, const QString& AStyle) const;
    // The desktop font of the family's "WinFont", else a default by family,
    // else the family's own name.
    QString DesktopFontName(const QString& AFamily) const;

private:
    QString note(const QString& AFamily, const QString& AStyle) const;
    int symbolSize(const QString& AFamily, const QString& AStyle, const TFontSizeRange& ARange) const;

    const TIniObject& FTable;
    bool FFontScaling;
};

// The index of the entry a size selects: the entry equal to it, else the
// largest entry not above it; the first when it is below all or no number.
// -1 for an empty list.
int SnapFontSize(const QStringList& ASizes, const QString& ASize);
