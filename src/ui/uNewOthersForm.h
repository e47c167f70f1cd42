#pragma once
// Adds a source file to the project folder: a new empty file, or a copy of
// a file from elsewhere. After OK, FileName is its bare name, which the main
// window adds to the project and opens.
#include <QDialog>

class QLineEdit;
class TDataModule;

class TNewOthersForm : public QDialog {
public:
    TNewOthersForm(QWidget* parent, TDataModule& dm);

    QString FileName() const;
    void setFileName(const QString& name);

public:
    // Brings the file into the project folder; stays open on an empty name
    // or when the file cannot be written.
    void accept() override;

private:
    void browse();

    TDataModule& FDm;
    QLineEdit* edFileName = nullptr;
};
