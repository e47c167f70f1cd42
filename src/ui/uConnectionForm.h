#pragma once
// The connection dialog: defines a new connection (a TCP/IP socket or a
// serial line on one of the panel's interfaces) or edits one of the project.
// An edited connection changes only on OK; a new one is handed out after OK.
#include <QDialog>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class TDataModule;
class THMIConnectionItem;
struct TConnectionFields;

// Runs a modal dialog and returns its result (QDialog::exec, or a script in tests).
using TExecDialog = std::function<int(QDialog&)>;

class TConnectionForm : public QDialog {
public:
    TConnectionForm(QWidget* parent, TDataModule& dm);
    ~TConnectionForm() override;

    // The connection to edit; none (the default) for a new one. Set before showing.
    THMIConnectionItem* Connection() const { return FConnection; }
    void setConnection(THMIConnectionItem* connection) { FConnection = connection; }
    // The name cannot be changed, and "&Assign name" is hidden.
    void LockName();
    // The new connection made by OK (null before, or when editing).
    std::unique_ptr<THMIConnectionItem> TakeNewConnection();

    // "&Assign name": the automatic name for the fields.
    void assignName();
    // Checks the fields; an accepted edit writes them into the connection.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    QWidget* buildTCPIPGroup();
    QWidget* buildSerialGroup();
    void loadCaptions();
    void loadFields();
    void loadDefaults();
    void loadConnection();
    void interfaceChanged();
    void serverChanged();
    TConnectionFields fields() const;

    TDataModule& FDm;
    THMIConnectionItem* FConnection = nullptr;
    std::unique_ptr<THMIConnectionItem> FNewConnection;
    bool FLoaded = false;
    QString FProposedName;

    QLabel* lbName = nullptr;
    QLabel* lbInterface = nullptr;
    QLabel* lbIP = nullptr;
    QLabel* lbPort = nullptr;
    QLabel* lbBaudRate = nullptr;
    QLabel* lbDataBit = nullptr;
    QLabel* lbParity = nullptr;
    QLabel* lbStopBit = nullptr;
    QLabel* lbSilentTime = nullptr;
    QLineEdit* edName = nullptr;
    QPushButton* btnAssignName = nullptr;
    QComboBox* cbInterface = nullptr;
    QGroupBox* gbTCPIP = nullptr;
    QLineEdit* edIP = nullptr;
    QLineEdit* edPort = nullptr;
    QCheckBox* cbServer = nullptr;
    QGroupBox* gbSerial = nullptr;
    QComboBox* cbBaudRate = nullptr;
    QComboBox* cbDataBit = nullptr;
    QComboBox* cbParity = nullptr;
    QComboBox* cbStopBit = nullptr;
    QSpinBox* edSilentTime = nullptr;
};

// The dialog for a new connection: the connection on OK, null on Cancel.
std::unique_ptr<THMIConnectionItem> NewConnectionDialog(QWidget* parent, TDataModule& dm, const TExecDialog& exec);
// The dialog on a connection of the project, its name locked; true on OK.
bool EditConnectionDialog(QWidget* parent, TDataModule& dm, THMIConnectionItem* connection, const TExecDialog& exec);
