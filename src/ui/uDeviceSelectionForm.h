#pragma once
// The model selection dialog: the models of a device series with their
// descriptions, the current model preselected.
#include <QDialog>
#include <QString>

class QTreeWidget;
class TDataModule;

class TDeviceSelectionForm : public QDialog {
public:
    TDeviceSelectionForm(QWidget* parent, TDataModule& dm, const QString& series, const QString& currentModel);

    // The chosen model (the current one until another is chosen).
    QString GetModelName() const;
    // The connection a network scan created for the chosen module; empty
    // without a scan.
    QString ConnectionName() const { return FConnectionName; }
    void setConnectionName(const QString& name) { FConnectionName = name; }
    QTreeWidget* models() const { return FModels; }

    // Accepts only with a model chosen.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadCaptions();
    void loadModels(const QString& currentModel);

    TDataModule& FDm;
    QString FSeries;
    QString FConnectionName;
    QTreeWidget* FModels;
};
