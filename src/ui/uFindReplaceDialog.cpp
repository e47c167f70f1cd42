/*
 * Builds the find dialog or the replace dialog: a form with the text to find (and, in the replace
 * dialog, its replacement), the whole-word and match-case boxes, a direction group, and a column
 * of command buttons. The buttons do no searching themselves; they only call OnFind, OnReplace or
 * OnReplaceAll when the owner has set them. The owning editor reads the current settings through
 * Options and restores earlier ones with setOptions.
 */
#include "ui/uFindReplaceDialog.h"

#include "ui/uDialogParts.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QPushButton* commandButton(QVBoxLayout* Column, const QString& Text, const QString& Name,
                           const std::function<void()>& Run)
{
    // Connecting with the button as the context object removes the connection, and with it Run,
    // when the button is destroyed.
    auto* button = Named(new QPushButton(Text), "btn" + Name, Text);
    Column->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, button, Run);
    return button;
}

} // namespace

TFindReplaceDialog::TFindReplaceDialog(bool AReplace, QWidget* Parent)
    : QDialog(Parent), edFind(Named(new QLineEdit, "edFind", "Find what")),
      edReplace(Named(new QLineEdit, "edReplace", "Replace with")),
      chMatchCase(Named(new QCheckBox(tr("Match &case")), "chMatchCase", "Match case")),
      chWholeWord(Named(new QCheckBox(tr("Match &whole word only")), "chWholeWord", "Whole word")),
      rbUp(Named(new QRadioButton(tr("&Up")), "rbUp", "Up")),
      rbDown(Named(new QRadioButton(tr("&Down")), "rbDown", "Down"))
{
    setWindowTitle(AReplace ? tr("Replace") : tr("Find"));
    auto* fields = new QFormLayout;
    fields->addRow(BuddyLabel(tr("Fi&nd what:"), edFind), edFind);
    if (AReplace)
        fields->addRow(BuddyLabel(tr("Re&place with:"), edReplace), edReplace);
    // In the find dialog the replacement field is never added to the form, but it still exists, so
    // Options keeps reading its text and setOptions keeps writing it.
    edReplace->setVisible(AReplace);
    auto* direction = new QGroupBox(tr("Direction"));
    auto* directionRow = new QHBoxLayout(direction);
    directionRow->addWidget(rbUp);
    directionRow->addWidget(rbDown);
    // Searching down is the starting direction, which matches the default of TSearchOptions::Down.
    rbDown->setChecked(true);
    auto* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addWidget(chWholeWord);
    left->addWidget(chMatchCase);
    left->addWidget(direction);
    left->addStretch();
    auto* buttons = new QVBoxLayout;
    btnFindNext = commandButton(buttons, tr("&Find Next"), "FindNext", [this] { if (OnFind) OnFind(); });
    btnReplace = commandButton(buttons, tr("&Replace"), "Replace", [this] { if (OnReplace) OnReplace(); });
    btnReplaceAll = commandButton(buttons, tr("Replace &All"), "ReplaceAll", [this] { if (OnReplaceAll) OnReplaceAll(); });
    commandButton(buttons, tr("Cancel"), "Cancel", [this] { close(); });
    btnReplace->setVisible(AReplace);
    btnReplaceAll->setVisible(AReplace);
    // The replace dialog hides the direction group, but its radio buttons still decide
    // Options().Down, so a direction passed in through setOptions carries over.
    direction->setVisible(!AReplace);
    // Pressing Enter in a field runs Find Next.
    btnFindNext->setDefault(true);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
}

TSearchOptions TFindReplaceDialog::Options() const
{
    // The fields are listed in TSearchOptions order (Text, Replacement, MatchCase, WholeWord,
    // Down). Down is read from rbDown alone.
    return {edFind->text(), edReplace->text(), chMatchCase->isChecked(), chWholeWord->isChecked(), rbDown->isChecked()};
}

// The two radio buttons share the group box and so are exclusive: checking one unchecks the other.
void TFindReplaceDialog::setOptions(const TSearchOptions& AOptions)
{
    edFind->setText(AOptions.Text);
    edReplace->setText(AOptions.Replacement);
    chMatchCase->setChecked(AOptions.MatchCase);
    chWholeWord->setChecked(AOptions.WholeWord);
    (AOptions.Down ? rbDown : rbUp)->setChecked(true);
}
