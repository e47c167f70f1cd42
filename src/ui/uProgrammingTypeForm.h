#pragma once
// The choice of programming style for a new frame: standard C or ladder.
#include <QDialog>

class QButtonGroup;
class TDataModule;

class TProgrammingTypeForm : public QDialog {
public:
    TProgrammingTypeForm(QWidget* parent, TDataModule& dm);

    // 0 standard C, 1 ladder.
    int ProgrammingType() const;
    void setProgrammingType(int value);

public:
    // Stores the choice as the environment's programming style.
    void accept() override;

private:
    TDataModule& FDm;
    QButtonGroup* FChoice = nullptr;
};

// Shows the choice with the stored style selected; returns the chosen style
// (0 standard C, 1 ladder), or -1 when cancelled.
int SelectProgrammingType(QWidget* parent, TDataModule& dm);
