#pragma once
// The device dialog: registers an I/O device of the module catalogue or a
// user-defined Modbus device with its connection and its channel tags. The
// tags are edited in a copy (the tag table) that reaches the device only
// through ExpandIO after OK; Cancel leaves the device as it was.
#include "ui/uConnectionForm.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataModule;
class TDeviceTagModel;
class TDeviceTagTable;
class THMIConnectionItem;
class THMIDeviceItem;
class TIniObject;
struct TDeviceFields;

class TDevicesForm : public QDialog {
public:
    TDevicesForm(QWidget* parent, TDataModule& dm);
    ~TDevicesForm() override;

    // The device to edit; set before showing.
    THMIDeviceItem* DeviceItem() const { return FDeviceItem; }
    void setDeviceItem(THMIDeviceItem* device);
    // Writes the tag table into the device when it was changed.
    void ExpandIO(THMIDeviceItem* ADeviceItem) const;
    const TDeviceTagTable& Table() const { return *FTable; }
    QTableView* tagView() const { return tvTags; }

    // Runs the nested dialogs (model selection, import, connection).
    TExecDialog execDialog;
    // The workspace's "&New Connection": the connection it added, or null.
    std::function<THMIConnectionItem*()> newConnection;

    // ---- the dialog's commands ----------------------------------------------
    // The set-up of the series' "Verb": the model selection ("Select"; for
    // "Search" after the network scan) or the import ("Edit"); a name is
    // assigned when there is none.
    void runSetup();
    void selectModel();
    void addTags();  // the import dialog
    // "Assign": a free name from the name field or the model.
    void assignName();
    void clearAllTags();
    // The row in the tag editor, its name locked.
    void editRow(int row);
    // The network scan for Modbus modules behind the "Search" set-up: the
    // chosen module becomes a TCP/IP connection through the connection dialog
    // and is selected. Returns whether a connection was added.
    bool searchModbusDevices();

    // The checks of OK in order; an accepted device takes the fields.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildLayout();
    QLayout* buildFields();
    QLayout* buildButtons();
    void loadCaptions();
    void loadDevice();
    void fillProtocols();
    void protocolChanged();
    void seriesChanged();
    void fillConnections(const QString& select);
    void connectionChosen(int index);
    QString seriesKey(const QString& key) const;
    QString protocolCode() const;
    bool afterSetup(bool changed);
    void changeTable(const std::function<void()>& change);
    TDeviceFields fields() const;

    TDataModule& FDm;
    THMIDeviceItem* FDeviceItem = nullptr;
    std::unique_ptr<TIniObject> FCatalogue;
    std::unique_ptr<TDeviceTagTable> FTable;
    TDeviceTagModel* FModel = nullptr;
    bool FLoaded = false;
    QString FChosenConnection;  // restored when creating a connection is cancelled

    QLabel* lbName = nullptr;
    QLabel* lbProtocol = nullptr;
    QLabel* lbSeries = nullptr;
    QLabel* lbModel = nullptr;
    QLabel* lbConnection = nullptr;
    QLabel* lbNetID = nullptr;
    QLabel* lbTimeout = nullptr;
    QLabel* lbScanTime = nullptr;
    QLabel* lbWriteAO = nullptr;
    QLineEdit* edName = nullptr;
    QPushButton* btnAssign = nullptr;
    QComboBox* cbProtocol = nullptr;
    QComboBox* cbSeries = nullptr;
    QLineEdit* edModel = nullptr;
    QPushButton* btnModel = nullptr;
    QComboBox* cbConnection = nullptr;
    QLineEdit* edNetID = nullptr;
    QLineEdit* edTimeout = nullptr;
    QLineEdit* edScanTime = nullptr;
    QComboBox* cbWriteAO = nullptr;
    QPushButton* btnSetup = nullptr;
    QPushButton* btnAddTags = nullptr;
    QPushButton* btnClearTags = nullptr;
    QTableView* tvTags = nullptr;
};

// The dialog on a device; on OK the table is written into it. True on OK.
bool EditDeviceDialog(QWidget* parent, TDataModule& dm, THMIDeviceItem* device, const TExecDialog& exec,
                      const std::function<THMIConnectionItem*()>& newConnection);
