/*
 * Picks a panel font from a font table. Each show runs prepare, which re-reads the table and
 * parses FontCodeStr into an initial family, style, size and colour. Selection cascades from
 * family to style to size, each step refilling the next list and keeping the earlier choice where
 * it still exists. FFilling mutes the row-change signals while lists are refilled, so each cascade
 * runs once through explicit calls. On OK, accept rebuilds FontCodeStr from the four current
 * strings, and FFont is the desktop preview shown in lbNote.
 */
#include "ui/uCustomFontDialogForm.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uPanelFontChoice.h"
#include "project/uProject.h"
#include "ui/uColorBoxSE.h"
#include "ui/uDialogParts.h"

#include <QDialogButtonBox>
#include <optional>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// This is the preview point size used when the size text is not a positive number.
const int DefaultSize = 12;

QString currentText(const QListWidget* AList)
{
    // An empty string stands for no selected row.
    return AList->currentItem() ? AList->currentItem()->text() : QString();
}

} // namespace

TPanelFontContext PanelFontContextOf(const TDataModule& ADataModule)
{
    TPanelFontContext c;
    // Without a project the language and scaling keep their defaults. ModelUsesWide is true only
    // when the system ini lists the pad type under ebFontModels.
    c.FontTable = ADataModule.FontTablePath();
    if (const TProject* project = ADataModule.Project()) {
        c.Language = project->tCfgLanguageSupport;
        c.FontScaling = project->bCfgFontScaling;
    }
    c.ModelUsesWide =
        ADataModule.SystemIni() && IniListHas(*ADataModule.SystemIni(), QStringLiteral("ebFontModels"), ADataModule.PadType());
    return c;
}

TCustomFontDialogForm::TCustomFontDialogForm(const TPanelFontContext& AContext, QWidget* parent)
    : QDialog(parent), lbFamily(new QListWidget), edFamily(new QLineEdit), lbStyle(new QListWidget),
      edStyle(new QLineEdit), lbSize(new QListWidget), edSize(new QLineEdit),
      panColor(Named(new TColorBoxSE, "panColor", "Color")), lbNote(Named(new QLabel, "lbNote", "Note")),
      FContext(AContext)
{
    auto* lists = new QHBoxLayout;
    lists->addWidget(column("CustomFontDialog.Font", edFamily, lbFamily, "Family"), 3);
    lists->addWidget(column("CustomFontDialog.Style", edStyle, lbStyle, "Style"), 2);
    lists->addWidget(column("CustomFontDialog.Size", edSize, lbSize, "Size"), 1);

    auto* effect = Named(new QGroupBox, "gbEffect", "Effect");
    auto* effectLayout = new QHBoxLayout(effect);
    auto* colorLabel = Named(new QLabel, "lbColor", "Color");
    colorLabel->setBuddy(panColor);
    effectLayout->addWidget(colorLabel);
    effectLayout->addWidget(panColor, 1);
    lbNote->setWordWrap(true);
    lbNote->setMinimumHeight(80);
    lbNote->setAlignment(Qt::AlignCenter);
    lbNote->setFrameShape(QFrame::StyledPanel);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(effect, 1);
    bottom->addWidget(lbNote, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    layout->addWidget(CreateLangOkCancel(*this));

    // Row changes caused by refilling a list are ignored while FFilling is set.
    connect(lbFamily, &QListWidget::currentRowChanged, this, [this] { if (!FFilling) familyChanged(); });
    connect(lbStyle, &QListWidget::currentRowChanged, this, [this] { if (!FFilling) styleChanged(); });
    connect(lbSize, &QListWidget::currentRowChanged, this, [this] { if (!FFilling) sizeChanged(); });
    // A typed size is snapped to a listed row, then the field is reset to FFontSizeStr. If the
    // snap changes the row, sizeChanged updates that string first; otherwise the previous size
    // returns.
    connect(edSize, &QLineEdit::editingFinished, this, [this] {
        QStringList sizes;
        for (int i = 0; i < lbSize->count(); ++i)
            sizes << lbSize->item(i)->text();
        lbSize->setCurrentRow(SnapFontSize(sizes, edSize->text()));
        edSize->setText(FFontSizeStr);
    });
    // The colour is kept as the decimal text of its document number, so white (0xFFFFFF) becomes
    // "16777215".
    panColor->onChange = [this](qint32 AColor) { FFontColorStr = QString::number(AColor); };
    resize(560, 440);
}

TCustomFontDialogForm::~TCustomFontDialogForm() = default;

QWidget* TCustomFontDialogForm::column(const QString& ALangKey, QLineEdit* AField, QListWidget* AList,
                                       const QString& AName)
{
    Named(AField, "ed" + AName, AName);
    Named(AList, "lb" + AName, AName + " list");
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = Named(new QLabel, "lbl" + AName, AName);
    // The langKey property lets loadCaptions find these labels.
    label->setProperty("langKey", ALangKey);
    label->setBuddy(AField);
    layout->addWidget(label);
    layout->addWidget(AField);
    layout->addWidget(AList, 1);
    // Only the size field can be typed in; the family and style fields just mirror their lists.
    AField->setReadOnly(AField != edSize);
    return widget;
}

void TCustomFontDialogForm::loadCaptions()
{
    setWindowTitle(LangStr("CustomFontDialog.CustomFontDialog"));
    for (QLabel* label : findChildren<QLabel*>())
        if (label->property("langKey").isValid())
            label->setText(LangStr(label->property("langKey").toString()));
    findChild<QLabel*>("lbColor")->setText(LangStr("CustomFontDialog.Color"));
    findChild<QGroupBox*>("gbEffect")->setTitle(LangStr("CustomFontDialog.Effect"));
}

void TCustomFontDialogForm::showEvent(QShowEvent* event)
{
    prepare();
    QDialog::showEvent(event);
}

void TCustomFontDialogForm::prepare()
{
    loadCaptions();
    // The table and choice are rebuilt on every show. FChoice must exist before familyChanged uses
    // it below.
    FTable = std::make_unique<TIniObject>(FContext.FontTable);
    FChoice = std::make_unique<TPanelFontChoice>(*FTable, FContext.FontScaling);
    const TFontCode code = TFontCode::Parse(FontCodeStr);
    FInitialFamily = code.Family;
    FInitialStyle = code.Style;
    FInitialSize = code.Size;
    FFontColorStr = code.Color;
    // With FInitd false, the first cascade selects the style and size from the parsed code rather
    // than earlier selections.
    FInitd = false;
    FFilling = true;
    lbFamily->clear();
    lbFamily->addItems(FChoice->Families(FContext.Language, IsTolvek_eb_, FContext.ModelUsesWide));
    selectOrFirst(lbFamily, FInitialFamily);
    FFilling = false;
    // This is called explicitly because the fill above ran with signals muted.
    familyChanged();
    bool ok = false;
    // Colour text that is not a number, such as an empty one, becomes 0, which is black.
    const int color = FFontColorStr.toInt(&ok);
    panColor->setColor(ok ? color : 0);
    FFontColorStr = QString::number(ok ? color : 0);
    // FontCodeStr is rewritten from what was actually selected; a family missing from the table
    // becomes the first listed one.
    FontCodeStr = currentCode();
    computeFont();
}

void TCustomFontDialogForm::selectOrFirst(QListWidget* AList, const QString& AText)
{
    const QList<QListWidgetItem*> hits = AList->findItems(AText, Qt::MatchExactly);
    // An exact match is selected, otherwise the first row; an empty list gets no selection (-1).
    AList->setCurrentRow(hits.isEmpty() ? (AList->count() ? 0 : -1) : AList->row(hits.first()));
}

void TCustomFontDialogForm::familyChanged()
{
    FFontNameStr = currentText(lbFamily);
    edFamily->setText(FFontNameStr);
    // The previous style is saved before clearing so a later family change can keep it.
    const QString previous = FFontStyleStr;
    FFilling = true;
    lbStyle->clear();
    lbStyle->addItems(FChoice->Styles(FFontNameStr));
    selectOrFirst(lbStyle, FInitd ? previous : FInitialStyle);
    FFilling = false;
    styleChanged();
}

void TCustomFontDialogForm::styleChanged()
{
    FFontStyleStr = currentText(lbStyle);
    edStyle->setText(FFontStyleStr);
    // When the table knows no sizes for this family and style, the size list and note stay as they
    // were.
    if (const std::optional<TPanelFontSizes> sizes = FChoice->Sizes(FFontNameStr, FFontStyleStr)) {
        FMaxSymSizeIdx = sizes->MaxSymSizeIdx;
        fillSizes(sizes->Sizes);
        lbNote->setText(sizes->Note);
    }
    FFilling = true;
    QStringList listed;
    for (int i = 0; i < lbSize->count(); ++i)
        listed << lbSize->item(i)->text();
    // After the first pass the current size is kept where possible; before it, the size from the
    // code is used.
    lbSize->setCurrentRow(SnapFontSize(listed, FInitd ? FFontSizeStr : FInitialSize));
    FFilling = false;
    // Later family or style changes keep the current choices instead of the initial ones.
    FInitd = true;
    sizeChanged();
}

void TCustomFontDialogForm::fillSizes(const QStringList& ASizes)
{
    FFilling = true;
    lbSize->clear();
    for (int i = 0; i < ASizes.size(); ++i) {
        auto* item = new QListWidgetItem(ASizes.at(i), lbSize);
        // Sizes after index FMaxSymSizeIdx, set just before this call, are shown in red.
        item->setForeground(i > FMaxSymSizeIdx ? Qt::red : Qt::black);
    }
    FFilling = false;
}

void TCustomFontDialogForm::sizeChanged()
{
    FFontSizeStr = currentText(lbSize);
    edSize->setText(FFontSizeStr);
    computeFont();
    // The note previews its own text in the chosen font.
    lbNote->setFont(FFont);
}

QString TCustomFontDialogForm::currentCode() const
{
    return TFontCode{FFontNameStr, FFontStyleStr, FFontSizeStr, FFontColorStr}.Text();
}

qint32 TCustomFontDialogForm::FontColor() const
{
    return panColor->Color();
}

void TCustomFontDialogForm::computeFont()
{
    bool ok = false;
    const int size = FFontSizeStr.toInt(&ok);
    // Without FChoice the panel family name is used as the desktop font name.
    FFont = QFont(FChoice ? FChoice->DesktopFontName(FFontNameStr) : FFontNameStr);
    // Only the style names "Bold", "Italic" and "Bold Italic" change the weight or slant; any
    // other style is plain.
    FFont.setBold(FFontStyleStr == QLatin1String("Bold") || FFontStyleStr == QLatin1String("Bold Italic"));
    FFont.setItalic(FFontStyleStr == QLatin1String("Italic") || FFontStyleStr == QLatin1String("Bold Italic"));
    FFont.setPointSize(ok && size > 0 ? size : DefaultSize);
}

void TCustomFontDialogForm::accept()
{
    // FontCodeStr takes the choice only on OK; Cancel leaves the value prepare wrote.
    FontCodeStr = currentCode();
    computeFont();
    QDialog::accept();
}
