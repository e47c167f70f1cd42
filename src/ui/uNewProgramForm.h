#pragma once
// Names a new ladder program, C file or header of the open project and adds
// it. The workspace commands call Select_Ladder, Select_C and Select_H.
#include "project/uNewFiles.h"

#include <QDialog>

class QLineEdit;
class TDataModule;

class TNewProgramForm : public QDialog {
public:
    TNewProgramForm(QWidget* parent, TDataModule& dm, TNewProgramKind kind);

    TNewProgramKind Kind() const { return FKind; }
    QString FileName() const;
    void setFileName(const QString& name);
    // Whether OK added an item to the project.
    bool Added() const { return FAdded; }

    // Show the dialog in their mode; true when an item was added (the
    // caller marks the project unsaved). Nothing happens without a project.
    static bool Select_Ladder(QWidget* parent, TDataModule& dm) { return run(parent, dm, npLadder); }
    static bool Select_C(QWidget* parent, TDataModule& dm) { return run(parent, dm, npCFile); }
    static bool Select_H(QWidget* parent, TDataModule& dm) { return run(parent, dm, npHeader); }

public:
    // Adds the named item; closes with OK unless its file cannot be created.
    void accept() override;

private:
    static bool run(QWidget* parent, TDataModule& dm, TNewProgramKind kind);

    TDataModule& FDm;
    TNewProgramKind FKind;
    QLineEdit* edFileName = nullptr;
    bool FAdded = false;
};
