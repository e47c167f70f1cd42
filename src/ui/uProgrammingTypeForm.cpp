/*
 * Offers two radio buttons, standard C (id 0) and ladder (id 1), with the data module's stored
 * style preselected. Accepting writes the choice back to the data module before the dialog closes.
 * SelectProgrammingType runs the dialog modally and returns the choice, or -1 when it is
 * cancelled.
 */
#include "ui/uProgrammingTypeForm.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "ui/uDialogParts.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

TProgrammingTypeForm::TProgrammingTypeForm(QWidget* parent, TDataModule& dm) : QDialog(parent), FDm(dm)
{
    setObjectName(QStringLiteral("ProgrammingTypeForm"));
    setWindowTitle(LangStr(QStringLiteral("ProgrammingType.ProgrammingType")));
    auto* group = new QGroupBox(LangStr(QStringLiteral("ProgrammingType.GroupTitle")));
    group->setObjectName(QStringLiteral("gbProgrammingType"));
    auto* choices = new QVBoxLayout(group);
    FChoice = new QButtonGroup(this);
    // The table order sets the button ids: entry i becomes id i, so 0 is standard C and 1 is
    // ladder.
    const struct {
        const char* key;
        const char* name;
    } styles[2] = {{"ProgrammingType.STDC", "StandardC"}, {"ProgrammingType.Ladder", "Ladder"}};
    for (int i = 0; i < 2; ++i)
        choices->addWidget(
            AddRadio(*FChoice, i, LangStr(QString::fromLatin1(styles[i].key)), QString::fromLatin1(styles[i].name)));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(CreateLangOkCancel(*this));
    setProgrammingType(dm.ProgrammingType());
}

// Any id other than 0, including -1 when no button is checked, counts as ladder.
int TProgrammingTypeForm::ProgrammingType() const { return FChoice->checkedId() == 0 ? 0 : 1; }

// Any value other than 0 selects ladder, so the dialog opens with exactly one button checked.
void TProgrammingTypeForm::setProgrammingType(int value) { FChoice->button(value == 0 ? 0 : 1)->setChecked(true); }

void TProgrammingTypeForm::accept()
{
    // This is stored before closing, so the data module already holds the choice when exec
    // returns.
    FDm.setProgrammingType(ProgrammingType());
    QDialog::accept();
}

int SelectProgrammingType(QWidget* parent, TDataModule& dm)
{
    TProgrammingTypeForm form(parent, dm);
    return form.exec() == QDialog::Accepted ? form.ProgrammingType() : -1;
}
