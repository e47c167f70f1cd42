#pragma once
// The firmware update dialog: the model whose Sabrix8 is updated, the version
// the installation offers for it, and Update, which guides the user through
// the panel's switches and runs the USB firmware tool with the model's image
// from the installation's boot folder.
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TDataModule;
class TProgressForm;

// The section of the program's INI that maps variant model names to the model
// whose firmware image they use; names not listed are used as they are.
inline constexpr const char* Sabrix8ImageModelsSection = "Sabrix8Images";

// The model whose image a panel of model AModel takes.
QString Sabrix8ImageModel(const TDataModule& ADm, const QString& AModel);
// The image file of a model (normalised) below the installation's bin folder.
QString Sabrix8ImagePath(const TDataModule& ADm, const QString& AModel);
// The firmware tool's arguments for an image.
QStringList Sabrix8ToolArguments(const QString& AImage);

class TUpdateSabrix8Form : public QDialog {
public:
    TUpdateSabrix8Form(QWidget* AParent, TDataModule& ADm, TProgressForm& AProgress);

    QComboBox* Models() const { return FModels; }
    QLineEdit* Version() const { return FVersion; }
    QPushButton* UpdateButton() const { return FUpdate; }
    // Runs the update for the selected model (the Update button and Enter).
    void Update();

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void loadLanguage();
    void loadModels();
    void showVersion();
    QString toolPath() const;
    bool installed(const QString& AFile, const QString& AMessage) const;
    void runTool(const QString& AImage);

    TDataModule& FDm;
    TProgressForm& FProgress;
    QComboBox* FModels;
    QLineEdit* FVersion;
    QPushButton* FUpdate;
    QLabel* FModelLabel;
    QLabel* FVersionLabel;
};
