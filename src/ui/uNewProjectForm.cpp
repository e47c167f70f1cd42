/*
 * Builds the new-project wizard from four parts: series buttons with a model list, name and
 * location fields, orientation radios and programming-style radios. It then fills them from the
 * user and system INI files. Every change to model, name, location or orientation goes through
 * UpdateState, which enables only the orientations the selected model's driver profile allows,
 * keeps the checked orientation within them and enables OK. UpdateState returns early until FOk is
 * set, so signals fired while the parts are being built do nothing. accept normalises the project
 * name and asks ConfirmNewProject before closing; the caller then reads the results through the
 * getters.
 */
#include "ui/uNewProjectForm.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uNewFiles.h"
#include "project/uPadDriver.h"
#include "ui/uDialogParts.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The user INI section that holds the wizard's remembered model and orientation.
const QString NewProjectSection = QStringLiteral("NewProject");
}

TNewProjectForm::TNewProjectForm(QWidget* parent, TDataModule& dm) : QDialog(parent), FDm(dm)
{
    setObjectName(QStringLiteral("NewProjectForm"));
    setWindowTitle(LangStr(QStringLiteral("NewProject.NewProject")));
    auto* columns = new QHBoxLayout;
    columns->addWidget(createModelPart());
    auto* right = new QVBoxLayout;
    right->addWidget(createNamePart());
    right->addWidget(createOrientationPart());
    right->addWidget(createStylePart());
    right->addStretch(1);
    columns->addLayout(right, 1);
    QDialogButtonBox* buttons = CreateLangOkCancel(*this);
    // FOk is set only after every part exists, so from here on UpdateState does its work.
    FOk = buttons->button(QDialogButtonBox::Ok);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    // Runs last, once every widget and FOk exist, so its UpdateState calls take effect.
    loadDefaults();
}

QWidget* TNewProjectForm::createModelPart()
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* family = new QHBoxLayout;
    FSeriesGroup = new QButtonGroup(this);
    const QString names[2] = {QStringLiteral("ZNT"), QStringLiteral("ZNV")};
    for (int series = 0; series < 2; ++series) {
        auto* button = Named(new QPushButton(names[series]), QStringLiteral("btn") + names[series], names[series]);
        button->setCheckable(true);
        // The button ids 0 and 1 are the series numbers used by SelectSeries and fillModels.
        FSeriesGroup->addButton(button, series);
        family->addWidget(button);
    }
    // idClicked passes the button id, so a click refills the list for that series.
    connect(FSeriesGroup, &QButtonGroup::idClicked, this, &TNewProjectForm::SelectSeries);
    lbModels = Named(new QListWidget, QStringLiteral("lbModels"), QStringLiteral("Models"));
    lbModels->setMinimumWidth(150);
    // Selecting a model re-evaluates which orientations are allowed and whether OK is enabled.
    connect(lbModels, &QListWidget::itemSelectionChanged, this, &TNewProjectForm::UpdateState);
    layout->addLayout(family);
    layout->addWidget(lbModels, 1);
    return box;
}

QWidget* TNewProjectForm::createNamePart()
{
    auto* box = new QWidget;
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    edProjectName = Named(new QLineEdit, QStringLiteral("edProjectName"), QStringLiteral("Project name"));
    edLocation = Named(new QLineEdit, QStringLiteral("edLocation"), QStringLiteral("Location"));
    auto* browse = Named(new QToolButton, QStringLiteral("btnBrowseLocation"), QStringLiteral("Choose location"));
    browse->setText(QStringLiteral("..."));
    grid->addWidget(BuddyLabel(LangStr(QStringLiteral("NewProject.ProjectName")), edProjectName), 0, 0, 1, 2);
    grid->addWidget(edProjectName, 1, 0, 1, 2);
    grid->addWidget(BuddyLabel(LangStr(QStringLiteral("NewProject.Location")), edLocation), 2, 0, 1, 2);
    grid->addWidget(edLocation, 3, 0);
    grid->addWidget(browse, 3, 1);
    connect(edProjectName, &QLineEdit::textChanged, this, &TNewProjectForm::UpdateState);
    connect(edLocation, &QLineEdit::textChanged, this, &TNewProjectForm::UpdateState);
    connect(browse, &QToolButton::clicked, this, &TNewProjectForm::browseLocation);
    return box;
}

QWidget* TNewProjectForm::createOrientationPart()
{
    auto* group = Named(new QGroupBox(LangStr(QStringLiteral("NewProject.Orientation"))),
                        QStringLiteral("gbOrientation"), QStringLiteral("Orientation"));
    auto* grid = new QGridLayout(group);
    FOrientGroup = new QButtonGroup(this);
    // The orientation value itself serves as the button id, so checkedId converts back to
    // THMIOrient with a cast.
    const struct {
        THMIOrient orient;
        const char* key;
        int row, column;
    } buttons[] = {
        {hoPortrait, "NewProject.O_Portrait", 0, 0},
        {hoPortraitFlip, "NewProject.O_PortraitFlip", 1, 0},
        {hoLandscape, "NewProject.O_Landscape", 0, 1},
        {hoLandscapeFlip, "NewProject.O_LandscapeFlip", 1, 1},
    };
    for (const auto& b : buttons)
        grid->addWidget(AddRadio(*FOrientGroup, b.orient, LangStr(QString::fromLatin1(b.key)), OrientName(b.orient)),
                        b.row, b.column);
    connect(FOrientGroup, &QButtonGroup::idClicked, this, &TNewProjectForm::UpdateState);
    return group;
}

QWidget* TNewProjectForm::createStylePart()
{
    auto* group = Named(new QGroupBox(LangStr(QStringLiteral("NewProject.DefaultProgrammingType"))),
                        QStringLiteral("gbProgrammingType"), QStringLiteral("Default Programming Type"));
    auto* layout = new QHBoxLayout(group);
    FStyleGroup = new QButtonGroup(this);
    const char* keys[2] = {"NewProject.DPT_StandardC", "NewProject.DPT_Ladder"};
    const QString names[2] = {QStringLiteral("StandardC"), QStringLiteral("Ladder")};
    // The ids 0 and 1 are the values ProgrammingStyle returns.
    for (int style = 0; style < 2; ++style)
        layout->addWidget(AddRadio(*FStyleGroup, style, LangStr(QString::fromLatin1(keys[style])), names[style]));
    return group;
}

void TNewProjectForm::loadDefaults()
{
    TIniObject& user = *FDm.UserConfigIni();
    // The user's last driver wins; otherwise the system INI's HMI driver is used, and failing that
    // a built-in default.
    const QString defaultModel = FDm.SystemIni()->ReadString(QStringLiteral("HMI"), QStringLiteral("Driver"),
                                                             QStringLiteral("ZNT-7000"));
    const QString model = user.ReadString(NewProjectSection, QStringLiteral("Driver"), defaultModel);
    // ModelSeries picks the family, and the model is passed as keepModel so GetModels can keep it
    // listed.
    fillModels(ModelSeries(model), model);
    SelectModel(model);
    edLocation->setText(FDm.Location());
    const THMIOrient orient = OrientFromName(
        user.ReadString(NewProjectSection, QStringLiteral("Orientation"), QStringLiteral("Landscape")), hoNone);
    if (orient != hoNone)
        checkOrient(orient);
    // Any ProgrammingType other than 0 checks the ladder button.
    if (QAbstractButton* style = FStyleGroup->button(FDm.ProgrammingType() == 0 ? 0 : 1))
        style->setChecked(true);
    UpdateState();
}

// The current selection is passed as keepModel when the family changes.
void TNewProjectForm::SelectSeries(int series) { fillModels(series, DocType()); }

void TNewProjectForm::fillModels(int series, const QString& keepModel)
{
    // Any value other than 0 becomes 1, so the button lookup below always finds a button.
    series = series == 0 ? 0 : 1;
    FSeriesGroup->button(series)->setChecked(true);
    QStringList models;
    FDm.GetModels(models, series, keepModel);
    // Clearing the list also clears the selection, so until a model is chosen, UpdateState sees an
    // empty model and disables OK.
    lbModels->clear();
    lbModels->addItems(models);
    UpdateState();
}

void TNewProjectForm::SelectModel(const QString& model)
{
    // MatchFixedString compares the whole text without regard to case.
    const QList<QListWidgetItem*> found = lbModels->findItems(model, Qt::MatchFixedString);
    // setCurrentItem(nullptr) alone does not deselect the items that are already selected;
    // clearSelection does, so DocType becomes empty.
    lbModels->setCurrentItem(found.isEmpty() ? nullptr : found.first());
    if (found.isEmpty())
        lbModels->clearSelection();
    UpdateState();
}

QRadioButton* TNewProjectForm::orientButton(THMIOrient o) const
{
    // Only radio buttons were added under these ids; an id with no button gives null.
    return static_cast<QRadioButton*>(FOrientGroup->button(o));
}

void TNewProjectForm::checkOrient(THMIOrient o)
{
    // When o has a button it is checked. Otherwise, for example with hoNone, every radio is
    // unchecked.
    if (QRadioButton* button = orientButton(o)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group will not let its checked button be unchecked, so exclusivity is switched
    // off around the loop.
    FOrientGroup->setExclusive(false);
    for (QAbstractButton* button : FOrientGroup->buttons())
        button->setChecked(false);
    FOrientGroup->setExclusive(true);
}

void TNewProjectForm::UpdateState()
{
    if (!FOk)
        return;  // still being built
    const QString model = DocType();
    // With no model selected, the buttons keep their previous enabled state.
    if (!model.isEmpty()) {
        const TPadDriver profile(model);
        // For example, a model whose OrientSet holds only hoLandscape and hoPortrait disables both
        // flipped buttons.
        for (THMIOrient o : WizardOrients)
            orientButton(o)->setEnabled(profile.OrientSet().contains(o));
    }
    QSet<THMIOrient> enabled;
    for (THMIOrient o : WizardOrients)
        if (orientButton(o)->isEnabled())
            enabled << o;
    const int checkedId = FOrientGroup->checkedId();
    // AllowedOrient maps the checked orientation (hoNone when nothing is checked) onto the enabled
    // set. If the result has no button, all radios are cleared.
    checkOrient(AllowedOrient(checkedId < 0 ? hoNone : THMIOrient(checkedId), enabled));
    // OK needs a non-blank name, a checked orientation, a selected model and a non-blank location.
    FOk->setEnabled(!edProjectName->text().trimmed().isEmpty() && FOrientGroup->checkedId() >= 0
                    && !model.isEmpty() && !Location().isEmpty());
}

void TNewProjectForm::browseLocation()
{
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Choose Directory"), Location());
    if (!folder.isEmpty())
        edLocation->setText(folder);
}

void TNewProjectForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs again once the dialog is visible, after any setup the caller did between construction
    // and exec.
    UpdateState();
}

QString TNewProjectForm::DocType() const
{
    const QList<QListWidgetItem*> selected = lbModels->selectedItems();
    return selected.isEmpty() ? QString() : selected.first()->text();
}

THMIOrient TNewProjectForm::Orient() const
{
    const int id = FOrientGroup->checkedId();
    // A checkedId of -1 (nothing checked) falls back to landscape.
    return id < 0 ? hoLandscape : THMIOrient(id);
}

QString TNewProjectForm::Location() const { return edLocation->text().trimmed(); }

QString TNewProjectForm::ProjectName() const { return edProjectName->text(); }

QString TNewProjectForm::FullProjectName() const { return NewProjectFileName(Location(), ProjectName()); }

// A checkedId of -1, meaning nothing is checked, counts as ladder.
int TNewProjectForm::ProgrammingStyle() const { return FStyleGroup->checkedId() == 0 ? 0 : 1; }

void TNewProjectForm::accept()
{
    // NewProjectName normalises the typed name. An empty result keeps the dialog open; otherwise
    // the field shows the normalised form.
    const QString name = NewProjectName(edProjectName->text());
    if (name.isEmpty())
        return;
    edProjectName->setText(name);
    if (DocType().isEmpty())
        return;  // OK stays disabled without a model
    // DriverName is the selected model.
    const TNewProjectChoice choice{name, Location(), DriverName(), Orient(), ProgrammingStyle()};
    // If confirmation is refused, the dialog stays open with the user's choices intact.
    if (ConfirmNewProject(FDm, choice))
        QDialog::accept();
}
