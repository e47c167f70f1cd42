#pragma once
// The project's file list: picks a file to open; the Delete key removes the
// selected file from the project (the file stays on disk).
#include <QDialog>

class QLineEdit;
class QListWidget;
class TDataModule;

class TViewFilesForm : public QDialog {
public:
    TViewFilesForm(QWidget* parent, TDataModule& dm);

    // The name field: the file the main window opens after OK.
    QString FileName() const;

    // Removes the selected file from the project and saves the project files.
    void DeleteSelected();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lists the project's files and selects the one at row (the first when out of range).
    void fill(int row);

    TDataModule& FDm;
    QListWidget* lbFiles = nullptr;
    QLineEdit* edFileName = nullptr;
};
