#pragma once
// The new-project wizard: model family and model, project name, location,
// orientation and default programming style. After OK the main window reads
// the results and creates the project.
#include "project/uConsts.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class TDataModule;

class TNewProjectForm : public QDialog {
public:
    TNewProjectForm(QWidget* parent, TDataModule& dm);

    // The selected model ("" when none is selected).
    QString DocType() const;
    QString DriverName() const { return DocType(); }
    // The checked orientation; hoLandscape when none is checked.
    THMIOrient Orient() const;
    QString Location() const;
    QString ProjectName() const;
    QString FullProjectName() const;
    // 0 standard C, 1 ladder.
    int ProgrammingStyle() const;

    // Chooses a model family (0 "ZNT", 1 "ZNV"): checks its button and refills the model list.
    void SelectSeries(int series);
    // Selects the model in the list (no selection when it is not listed).
    void SelectModel(const QString& model);

public:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* createModelPart();
    QWidget* createNamePart();
    QWidget* createOrientationPart();
    QWidget* createStylePart();
    void loadDefaults();
    // Lists the family's models (keeping keepModel when it is a discontinued one).
    void fillModels(int series, const QString& keepModel);
    // Enables the orientations the selected model allows, keeps one of them
    // checked and enables OK when the wizard can be confirmed.
    void UpdateState();
    QRadioButton* orientButton(THMIOrient o) const;
    void checkOrient(THMIOrient o);
    void browseLocation();

    TDataModule& FDm;
    QButtonGroup* FSeriesGroup = nullptr;
    QListWidget* lbModels = nullptr;
    QLineEdit* edProjectName = nullptr;
    QLineEdit* edLocation = nullptr;
    QButtonGroup* FOrientGroup = nullptr;
    QButtonGroup* FStyleGroup = nullptr;
    QPushButton* FOk = nullptr;
};
