#pragma once
// The panel font table (Fonts.ini in the installation's Fonts folder) read
// for one desktop font: how its size becomes a panel font size, how far its
// text is set off, and which desktop size the panel's symbol size stands for.
//
// A section per family holds, per style ("Regular", "Bold", "Italic",
// "Bold Italic"), the key <Style> (the desktop size range "min,max"),
// <Style>.ZNT (the panel size range), <Style>.Padding% (the text offset in
// percent of the size at the two ends of the desktop range) and
// <Style>.ZNT.SymSize (the panel symbol size). The family lists of the
// languages are the sections [Fonts], [Fonts.Russian], [Fonts.Latin1s] and
// [Fonts.French], one family a line.
#include "project/uConsts.h"

#include <QString>
#include <QStringList>

class TIniObject;

// A "min,max" value of the table; a missing key or part reads as 0.
struct TIniFontRange {
    int Min = 0;
    int Max = 0;
    // Neither end 0 and the minimum below the maximum.
    bool IsValid() const { return Min != 0 && Max != 0 && Min < Max; }
};

class TIniFont {
public:
    // The table stays open for the reader's lifetime (it is not owned).
    TIniFont(const TIniObject& AIni, const QString& AName, const QString& AStyle, int ASize, bool AFontScaling);

    const TIniObject& iniObj;
    QString Name;   // the family: the section read
    QString Style;  // "Regular", "Bold", "Italic" or "Bold Italic"
    int Size = 0;   // the desktop size in points
    // The project's font scaling option; without it sizes move by a fixed 6.
    bool FontScaling = true;

    // The range under the key Style + ASuffix of the family's section.
    TIniFontRange GetRange(const QString& ASuffix) const;
    // The panel size of the font.
    int GetZntFontSizeMapping() const;
    // The text offset in pixels.
    int GetWinFontPaddingSize() const;
    // The desktop size that stands for the family's panel symbol size.
    int GetWinFontSymSize() const;

    // The table's name of a desktop style.
    static QString StyleName(bool ABold, bool AItalic);
};

// The section of the table that lists the families of a language support.
QString FontFamilySection(TLanguageSupport ALanguage);
// The families of the language's list, as the table spells them.
QStringList FontFamilies(const TIniObject& ATable, TLanguageSupport ALanguage);
