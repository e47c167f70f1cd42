/*
 * Builds the panel network setup dialog and keeps its fields consistent while the user edits them.
 * The constructor creates the runtime panel, the interface row and the download panel, loads the
 * given settings through fill, and only then connects the signals. After that, a change of IP
 * method, the same-as-runtime box, the runtime IP text or the USB choice re-enables or hides the
 * fields it affects. Host addresses are listed anew on every show, and the previous choice is kept
 * when it is still listed. Settings reads every field back; accept checks them with
 * EthernetSettingsError and keeps the dialog open on an error.
 */
#include "ui/uSetupEthernetDeviceForm.h"

#include "build/uUDPSearch.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uUserDialogs.h"
#include "ui/uDialogParts.h"
#include "ui/uSearchForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkInterface>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The dialog's caption of a key, its English text where the language file lacks it.
QString caption(const char* AKey, const char* AEnglish)
{
    // Every key is looked up under the "SetupEthernetDevice." prefix, so caption("IP", ...) reads
    // "SetupEthernetDevice.IP".
    return LangStrOr(QStringLiteral("SetupEthernetDevice.") + QLatin1String(AKey), QString::fromUtf8(AEnglish));
}

// An address field; disabled, it is painted silver, its text still readable.
QLineEdit* addressEdit(const QString& AName, const QString& AAccessible)
{
    auto* edit = Named(new QLineEdit, AName, AAccessible);
    // Only the Disabled color group is changed; an enabled field keeps the default look.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Disabled, QPalette::Base, QColor(192, 192, 192));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(64, 64, 64));
    edit->setPalette(palette);
    edit->setMaxLength(17);
    return edit;
}

} // namespace

QStringList TSetupEthernetDeviceForm::SystemHostAddresses()
{
    // Loopback and IPv6 addresses are skipped; the rest keep the order QNetworkInterface reports.
    QStringList addresses;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            addresses << a.toString();
    return addresses;
}

// FStoredHost holds the saved host address until the first show lists the real ones. The widgets
// built in the initializer list exist before the create functions place them; FUSB, FEthernet,
// FDownloadPanel and FSearch are made inside those functions.
TSetupEthernetDeviceForm::TSetupEthernetDeviceForm(const TEthernetSettings& ASettings, TDownloadInterface AInterface,
                                                   bool ADualInterface, IUserDialogs& ADialogs, QWidget* AParent)
    : QDialog(AParent), FDialogs(ADialogs), FInterface(AInterface), FDual(ADualInterface), FStoredHost(ASettings.ETHERNET),
      FHost(Named(new QComboBox, QStringLiteral("cbHostIP"), QStringLiteral("Host IP address"))),
      FNickName(Named(new QLineEdit, QStringLiteral("edNickName"), QStringLiteral("Nickname"))),
      FMethod(new QButtonGroup(this)), FIP(addressEdit(QStringLiteral("edIP"), QStringLiteral("IP address"))),
      FMask(addressEdit(QStringLiteral("edMask"), QStringLiteral("Subnet mask"))),
      FGateway(addressEdit(QStringLiteral("edGateway"), QStringLiteral("Gateway"))),
      FSameAsRuntime(Named(new QCheckBox(caption("SameAsRuntime", "Same as runtime Static IP")),
                           QStringLiteral("cbSameAsRuntime"), QStringLiteral("Same as runtime Static IP"))),
      FDownloadIP(addressEdit(QStringLiteral("edDownloadIP"), QStringLiteral("Download IP address"))),
      FMAC(addressEdit(QStringLiteral("edMAC"), QStringLiteral("MAC address")))
{
    setObjectName(QStringLiteral("setupEthernetDeviceForm"));
    setWindowTitle(caption("SetupEthernetDevice", "Setup Device"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(createRuntimePanel());
    layout->addWidget(createInterfaceRow(ADualInterface));
    layout->addWidget(createDownloadPanel());
    layout->addWidget(CreateLangOkCancel(*this));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // fill runs before any signal is connected, so loading the method does not reach the idToggled
    // handler, which would uncheck the same-as-runtime box fill has just set.
    fill(ASettings);
    connect(FMethod, &QButtonGroup::idToggled, this, [this](int, bool AChecked) {
        // idToggled fires for the button losing the check and for the one gaining it; only the
        // gaining one acts. Any change of method, even to Static, clears the same-as-runtime box.
        if (!AChecked)
            return;
        FSameAsRuntime->setChecked(false);
        methodChanged();
    });
    // While the box is checked, the download IP copies the runtime IP on every keystroke.
    connect(FSameAsRuntime, &QCheckBox::toggled, this, [this] { followPanelIP(); });
    connect(FIP, &QLineEdit::textChanged, this, [this] { followPanelIP(); });
    connect(FUSB, &QRadioButton::toggled, this, [this] { interfaceChanged(); });
    connect(FSearch, &QPushButton::clicked, this, [this] { search(); });
    // Applies the enabling and visibility once, because the settings were loaded before these
    // handlers were connected.
    methodChanged();
    interfaceChanged();
}

QWidget* TSetupEthernetDeviceForm::createRuntimePanel()
{
    auto* box = Named(new QGroupBox(caption("RuntimeSettings", "Panel")), QStringLiteral("gbRuntime"),
                      QStringLiteral("Panel"));
    auto* form = new QFormLayout(box);
    form->addRow(BuddyLabel(caption("NickName", "&Nickname :"), FNickName), FNickName);
    auto* methods = new QHBoxLayout;
    // The button ids are the TIpAssignment values, so checkedId can be stored directly as the DHCP
    // setting.
    methods->addWidget(AddRadio(*FMethod, iaStatic, caption("Static", "S&tatic IP"), QStringLiteral("Static")));
    methods->addWidget(AddRadio(*FMethod, iaDHCP, caption("DHCP", "&DHCP"), QStringLiteral("DHCP")));
    methods->addWidget(
        AddRadio(*FMethod, iaRuntime, caption("Runtime", "&Keep the panel's setting"), QStringLiteral("Runtime")));
    form->addRow(new QLabel(caption("IPMethod", "IP assignment :")), methods);
    form->addRow(BuddyLabel(caption("IP", "&IP Address :"), FIP), FIP);
    form->addRow(BuddyLabel(caption("Mask", "Subnet &Mask :"), FMask), FMask);
    form->addRow(BuddyLabel(caption("Gateway", "&Gateway :"), FGateway), FGateway);
    return box;
}

QWidget* TSetupEthernetDeviceForm::createInterfaceRow(bool ADualInterface)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    FInterfaceLabel = Named(new QLabel(caption("DownloadInterface", "Download Interface :")),
                            QStringLiteral("lblDownloadInterface"), QString());
    // The interface group is not kept; only its two buttons are, and USBSelected and Settings read
    // FUSB directly.
    auto* group = new QButtonGroup(this);
    FEthernet = AddRadio(*group, 0, caption("Ethernet", "&Ethernet"), QStringLiteral("Ethernet"));
    FUSB = AddRadio(*group, 1, caption("USB", "&USB"), QStringLiteral("USB"));
    layout->addWidget(FInterfaceLabel);
    layout->addWidget(FEthernet);
    layout->addWidget(FUSB);
    layout->addStretch();
    // Ethernet is the default; fill may switch to USB afterwards.
    FEthernet->setChecked(true);
    // For single-interface models the row is hidden, and USBSelected falls back to FInterface.
    row->setVisible(ADualInterface);
    return row;
}

QWidget* TSetupEthernetDeviceForm::createDownloadPanel()
{
    FDownloadPanel = Named(new QGroupBox(caption("EthernetDownload", "Ethernet Download")),
                           QStringLiteral("gbEthernetDownload"), QStringLiteral("Ethernet Download"));
    FSearch = Named(new QPushButton(caption("SearchZNT", "&Search Zentaro ...")), QStringLiteral("btnSearch"),
                    QStringLiteral("Search Zentaro"));
    auto* form = new QFormLayout(FDownloadPanel);
    form->addRow(BuddyLabel(caption("HostIP", "&Host IP Address :"), FHost), FHost);
    form->addRow(QString(), FSameAsRuntime);
    form->addRow(BuddyLabel(caption("DownloadIP", "Download IP &Address :"), FDownloadIP), FDownloadIP);
    form->addRow(BuddyLabel(caption("MAC", "MAC Add&ress :"), FMAC), FMAC);
    form->addRow(QString(), FSearch);
    FHost->setMinimumWidth(160);
    return FDownloadPanel;
}

void TSetupEthernetDeviceForm::fill(const TEthernetSettings& ASettings)
{
    FNickName->setText(ASettings.NickName);
    // A stored value outside iaStatic..iaRuntime falls back to DHCP, so there is always a checked
    // button for methodChanged to read.
    const int method = ASettings.DHCP >= iaStatic && ASettings.DHCP <= iaRuntime ? ASettings.DHCP : iaDHCP;
    FMethod->button(method)->setChecked(true);
    FIP->setText(ASettings.IP);
    FMask->setText(ASettings.MASK);
    FGateway->setText(ASettings.GATEWAY);
    FDownloadIP->setText(ASettings.DOWNLOAD_IP);
    FMAC->setText(ASettings.MAC);
    FSameAsRuntime->setChecked(method == iaStatic && !ASettings.IP.trimmed().isEmpty()
                               && ASettings.IP.trimmed() == ASettings.DOWNLOAD_IP.trimmed());
    // A DL_Sel of 1 chooses USB only on dual models; otherwise Ethernet stays checked.
    if (FDual && ASettings.DL_Sel == 1)
        FUSB->setChecked(true);
}

QRadioButton* TSetupEthernetDeviceForm::MethodButton(TIpAssignment AMethod) const
{
    return dynamic_cast<QRadioButton*>(FMethod->button(AMethod));
}

// The first address, then the stored one when this computer still has it.
void TSetupEthernetDeviceForm::listHostAddresses()
{
    // On the first show the combo is empty, so the saved host is used; on later shows the user's
    // current choice is used. If that address is no longer listed, the combo stays on the first
    // address, or shows nothing when the list is empty.
    const QString current = FHost->count() > 0 ? FHost->currentText() : FStoredHost;
    FHost->clear();
    FHost->addItems(HostAddresses ? HostAddresses() : SystemHostAddresses());
    if (const int stored = FHost->findText(current); stored >= 0)
        FHost->setCurrentIndex(stored);
}

void TSetupEthernetDeviceForm::showEvent(QShowEvent* AEvent)
{
    // Listing on every show picks up adapters that were added or removed since the dialog was
    // built.
    listHostAddresses();
    QDialog::showEvent(AEvent);
}

// The run-time address is typed only for a static one.
void TSetupEthernetDeviceForm::methodChanged()
{
    const bool isStatic = FMethod->checkedId() == iaStatic;
    for (QWidget* w : {static_cast<QWidget*>(FIP), static_cast<QWidget*>(FMask), static_cast<QWidget*>(FGateway),
                       static_cast<QWidget*>(FSameAsRuntime)})
        w->setEnabled(isStatic);
    // Calling followPanelIP here re-applies the download IP state, because the method handler may
    // just have cleared the box.
    followPanelIP();
}

void TSetupEthernetDeviceForm::followPanelIP()
{
    const bool same = FSameAsRuntime->isChecked();
    // The download IP cannot be typed while it mirrors the runtime IP.
    FDownloadIP->setEnabled(!same);
    if (same)
        FDownloadIP->setText(FIP->text());
}

void TSetupEthernetDeviceForm::interfaceChanged() { FDownloadPanel->setVisible(!USBSelected()); }

bool TSetupEthernetDeviceForm::USBSelected() const
{
    // A single-interface model still has FUSB, hidden and unchecked, so its answer comes from the
    // model's interface instead.
    return FDual ? FUSB->isChecked() : FInterface == diUSB;
}

TEthernetSettings TSetupEthernetDeviceForm::Settings() const
{
    TEthernetSettings s;
    s.MAC = FMAC->text().trimmed();
    s.IP = FIP->text().trimmed();
    s.MASK = FMask->text().trimmed();
    s.GATEWAY = FGateway->text().trimmed();
    s.DHCP = FMethod->checkedId();
    // DL_Sel is 1 only when a dual model has USB chosen; a USB-only model writes 0.
    s.DL_Sel = FDual && FUSB->isChecked() ? 1 : 0;
    s.NickName = FNickName->text().trimmed();
    // The host address is not trimmed; it is taken exactly as listed.
    s.ETHERNET = FHost->currentText();
    s.DOWNLOAD_IP = FDownloadIP->text().trimmed();
    return s;
}

void TSetupEthernetDeviceForm::TakePanel(const TPanelRow& ARow)
{
    // The whole of Settings is passed so TakeSearchedPanel sees every field. Only MAC, IP and
    // nickname are copied back into the widgets, whatever else it sets in s.
    TEthernetSettings s = Settings();
    TakeSearchedPanel(s, ARow);
    FMAC->setText(s.MAC);
    // Setting FIP emits textChanged, so with the box checked the download IP follows the found
    // panel's address.
    FIP->setText(s.IP);
    FNickName->setText(s.NickName);
}

void TSetupEthernetDeviceForm::search()
{
    std::optional<TPanelRow> row;
    if (searchPanel) {
        row = searchPanel(FHost->currentText());
    } else {
        // The search dialog gets the user config ini only when Tdm exists; otherwise it gets null.
        TSearchForm form(TdmExists() ? Tdm().UserConfigIni() : nullptr, this);
        form.BindingString = FHost->currentText();
        if (form.exec() == QDialog::Accepted)
            row = form.SelectedRow();
    }
    // A cancelled search, or an empty result, leaves every field as it was.
    if (row)
        TakePanel(*row);
}

void TSetupEthernetDeviceForm::accept()
{
    // The error is a language key translated by LangStr. The USB flag lets the check depend on the
    // interface. On an error the dialog stays open with the user's entries.
    if (const QString error = EthernetSettingsError(Settings(), USBSelected()); !error.isEmpty()) {
        FDialogs.warning(LangStr(error));
        return;
    }
    QDialog::accept();
}
