/*
 * Holds the helpers the property editors share: an undo step tied to the property's panel history,
 * reads and writes of sub-properties by name through GetPropValue and SetPropValue, and the
 * grid-based dialog base. Each editor fills that base with addRow and addWide before finish adds
 * OK and Cancel. Small builders make named combos, command button rows and form pages.
 */
#include "ui/uPropEditParts.h"

#include "document/uFlexComplexProps.h"
#include "document/uFlexHistory.h"
#include "document/uFlexPanel.h"
#include "document/uFlexProps.h"
#include "ui/uDialogParts.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QFont>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

TPropEditStep::TPropEditStep(TCustomProp* Prop)
{
    // Only a property whose owner has a panel history gets a step; otherwise FStep stays empty and
    // the changes are not grouped.
    THistory* history = Prop && Prop->Owner() ? Prop->Owner()->History() : nullptr;
    if (auto* panelHistory = dynamic_cast<TFlexPanelHistory*>(history))
        FStep.emplace(panelHistory->Panel(), &TPanelPropsHistoryGroupClass);
}

int SubEnum(TCustomProp* Prop, const QString& Name)
{
    // Returns -1 when the name is unknown or the sub-property has no item list; otherwise it
    // returns the position of the current text in that list, which is also -1 when the text is not
    // listed.
    const int i = Prop->SubPropIndex(Name);
    if (i < 0 || !Prop->SubProps().at(size_t(i)).Items)
        return -1;
    return int(Prop->SubProps().at(size_t(i)).Items->indexOf(SubText(Prop, Name)));
}

qint32 SubInt(TCustomProp* Prop, const QString& Name)
{
    return Prop->GetPropValue(Name).toInt();
}

bool SubBool(TCustomProp* Prop, const QString& Name)
{
    return Prop->GetPropValue(Name).toBool();
}

QString SubText(TCustomProp* Prop, const QString& Name)
{
    return Prop->GetPropValue(Name).toText();
}

void SetSub(TCustomProp* Prop, const QString& Name, const PropValue& Value)
{
    Prop->SetPropValue(Name, Value);
}

void SetPixelSub(TCustomProp* Prop, const QString& Name, int Pixels)
{
    // Compares in whole pixels: with 1500 stored and Pixels at 1, 1500/1000 equals 1 and nothing
    // is written; Pixels at 2 writes 2000.
    if (Pixels != SubInt(Prop, Name) / 1000)
        SetSub(Prop, Name, qint32(Pixels) * 1000);
}

void ApplyDesktopFont(TFontProp& Prop, const QFont& Font)
{
    QStringList style;
    const std::pair<bool, const char*> flags[] = {{Font.bold(), "fsBold"}, {Font.italic(), "fsItalic"},
                                                  {Font.underline(), "fsUnderline"},
                                                  {Font.strikeOut(), "fsStrikeOut"}};
    for (const auto& [on, name] : flags)
        if (on)
            style << name;
    Prop.setFontName(Font.family());
    // pointSize is -1 for a font sized in pixels, and the stored size is then left unchanged.
    if (Font.pointSize() > 0)
        Prop.setSize(Font.pointSize());
    // The style is written as a set literal: bold and italic give "[fsBold, fsItalic]", and no
    // flags give "[]".
    SetSub(&Prop, "Style", "[" + style.join(", ") + "]");
}

TPropEditForm::TPropEditForm(const QString& Caption, QWidget* parent)
    : QDialog(parent), FGrid(new QGridLayout), FLayout(new QVBoxLayout(this))
{
    setWindowTitle(Caption);
    FLayout->addLayout(FGrid);
    // Column 1 takes the extra width, so controls stretch while the labels keep their natural
    // width.
    FGrid->setColumnStretch(1, 1);
}

void TPropEditForm::addRow(const QString& Label, QWidget* Control)
{
    // Each call adds its row below the rows already in the grid.
    const int row = FGrid->rowCount();
    FGrid->addWidget(BuddyLabel(Label, Control), row, 0);
    FGrid->addWidget(Control, row, 1);
}

void TPropEditForm::addWide(QWidget* Control)
{
    FGrid->addWidget(Control, FGrid->rowCount(), 0, 1, 2);
}

void TPropEditForm::finish()
{
    // The stretch keeps the rows at the top and OK and Cancel at the bottom when the dialog grows.
    FLayout->addStretch();
    FLayout->addWidget(CreateLangOkCancel(*this));
}

QComboBox* ItemCombo(const QStringList& Items, const QString& Name)
{
    auto* combo = Named(new QComboBox, "cb" + Name, Name);
    combo->addItems(Items);
    return combo;
}

QWidget* CommandRow(QWidget& Owner, const std::vector<TCommand>& Commands)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const TCommand& c : Commands) {
        auto* button = Named(new QPushButton(c.Text), "btn" + c.Name, c.Name);
        // Owner is the connection's context, so each command is disconnected when Owner is
        // destroyed.
        QObject::connect(button, &QPushButton::clicked, &Owner, c.Run);
        layout->addWidget(button);
    }
    layout->addStretch();
    return row;
}

QWidget* FormPage(const std::vector<std::pair<QString, QWidget*>>& Rows)
{
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    for (const auto& [label, control] : Rows)
        form->addRow(BuddyLabel(label, control), control);
    return page;
}
