#pragma once
// The panel font dialog: a family, style, size and colour among the fonts
// compiled into the panel firmware, offered from the font table and the
// project's language support. The choice comes back as a font code
// ("family,style,size,colour") and as a desktop font for the design view.
#include "project/uConsts.h"

#include <QDialog>
#include <QFont>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class TColorBoxSE;
class TDataModule;
class TIniObject;
class TPanelFontChoice;

// What the dialog needs of the installation and the project.
struct TPanelFontContext {
    QString FontTable;        // the path of Fonts.ini
    TLanguageSupport Language = English;
    bool FontScaling = true;
    bool ModelUsesWide = false;  // the panel model is listed in "ebFontModels"
};
TPanelFontContext PanelFontContextOf(const TDataModule& ADataModule);

class TCustomFontDialogForm : public QDialog {
public:
    explicit TCustomFontDialogForm(const TPanelFontContext& AContext, QWidget* parent = nullptr);
    ~TCustomFontDialogForm() override;

    QString FontCodeStr;
    bool IsTolvek_eb_ = true;
    // The desktop font of the choice and its colour (0x00BBGGRR).
    const QFont& Font() const { return FFont; }
    qint32 FontColor() const;
    // Sizes past this index are drawn red.
    int MaxSymSizeIdx() const { return FMaxSymSizeIdx; }

    void accept() override;

    QListWidget* lbFamily;
    QLineEdit* edFamily;
    QListWidget* lbStyle;
    QLineEdit* edStyle;
    QListWidget* lbSize;
    QLineEdit* edSize;
    TColorBoxSE* panColor;
    QLabel* lbNote;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadCaptions();
    void prepare();
    void familyChanged();
    void styleChanged();
    void sizeChanged();
    void fillSizes(const QStringList& ASizes);
    void computeFont();
    QString currentCode() const;
    // Selects the entry equal to AText, else the first one.
    static void selectOrFirst(QListWidget* AList, const QString& AText);
    QWidget* column(const QString& ALangKey, QLineEdit* AField, QListWidget* AList, const QString& AName);

    TPanelFontContext FContext;
    std::unique_ptr<TIniObject> FTable;
    std::unique_ptr<TPanelFontChoice> FChoice;
    QString FInitialFamily, FInitialStyle, FInitialSize;
    QString FFontNameStr, FFontStyleStr, FFontSizeStr, FFontColorStr;
    int FMaxSymSizeIdx = 9999;
    bool FInitd = false;
    bool FFilling = false;
    QFont FFont;
};
