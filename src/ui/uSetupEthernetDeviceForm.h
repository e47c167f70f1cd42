#pragma once
// The panel's network setup: this computer's address for the download, the
// panel's nickname, its run-time address (static, DHCP or the panel's own
// setting), the address and MAC the download goes to, and for models with
// two download interfaces the choice of Ethernet or USB. OK refuses
// addresses that cannot be right and keeps the dialog open.
#include "build/uSetupEthernetDevice.h"
#include "project/uConsts.h"

#include <QDialog>
#include <QStringList>
#include <functional>
#include <optional>

class IUserDialogs;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct TPanelRow;

class TSetupEthernetDeviceForm : public QDialog {
public:
    // AInterface: the model's current download interface; ADualInterface:
    // the model downloads by Ethernet or by USB, as chosen here.
    TSetupEthernetDeviceForm(const TEthernetSettings& ASettings, TDownloadInterface AInterface, bool ADualInterface,
                             IUserDialogs& ADialogs, QWidget* AParent = nullptr);

    // The values of the fields.
    TEthernetSettings Settings() const;
    // The download goes over USB (the choice here, or the model's only one).
    bool USBSelected() const;
    // A panel chosen in the search, copied into the fields.
    void TakePanel(const TPanelRow& ARow);

    // This computer's IPv4 addresses, listed when the dialog is shown
    // (empty function: those of its network interfaces).
    std::function<QStringList()> HostAddresses;
    // The panel search on the host address; the chosen panel, if any
    // (empty function: the search dialog).
    std::function<std::optional<TPanelRow>(const QString& ABinding)> searchPanel;

    QComboBox* HostBox() const { return FHost; }
    QLineEdit* NickNameEdit() const { return FNickName; }
    QRadioButton* MethodButton(TIpAssignment AMethod) const;
    QLineEdit* IPEdit() const { return FIP; }
    QLineEdit* MaskEdit() const { return FMask; }
    QLineEdit* GatewayEdit() const { return FGateway; }
    QCheckBox* SameAsRuntimeBox() const { return FSameAsRuntime; }
    QLineEdit* DownloadIPEdit() const { return FDownloadIP; }
    QLineEdit* MACEdit() const { return FMAC; }
    QRadioButton* EthernetButton() const { return FEthernet; }
    QRadioButton* USBButton() const { return FUSB; }
    QLabel* InterfaceLabel() const { return FInterfaceLabel; }
    QGroupBox* EthernetDownloadPanel() const { return FDownloadPanel; }
    QPushButton* SearchButton() const { return FSearch; }

    void accept() override;

    static QStringList SystemHostAddresses();

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    QWidget* createRuntimePanel();
    QWidget* createDownloadPanel();
    QWidget* createInterfaceRow(bool ADualInterface);
    void fill(const TEthernetSettings& ASettings);
    void listHostAddresses();
    void methodChanged();
    void followPanelIP();
    void interfaceChanged();
    void search();

    IUserDialogs& FDialogs;
    TDownloadInterface FInterface;
    bool FDual;
    QString FStoredHost;
    QComboBox* FHost;
    QLineEdit* FNickName;
    QButtonGroup* FMethod;
    QLineEdit *FIP, *FMask, *FGateway;
    QCheckBox* FSameAsRuntime;
    QLineEdit *FDownloadIP, *FMAC;
    QLabel* FInterfaceLabel = nullptr;
    QRadioButton *FEthernet = nullptr, *FUSB = nullptr;
    QGroupBox* FDownloadPanel = nullptr;
    QPushButton* FSearch = nullptr;
};
