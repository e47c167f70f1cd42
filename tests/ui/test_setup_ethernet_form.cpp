// The panel's network setup: the Ethernet setup dialog's fields and its OK,
// "Setup Device" from the main window storing what the dialog says, and the
// panel search finding a stand-in panel across a pair of network namespaces.
#include "project/uDM.h"
#include "MainWindowFixture.h"
#include "NetNamespaces.h"
#include "TestInstall.h"

#include "build/uUDPSearch.h"
#include "project/uIniObject.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "ui/uQtDialogs.h"
#include "ui/uSearchForm.h"
#include "ui/uSetupEthernetDeviceForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QUdpSocket>

namespace {

// The warnings the OK button is expected to show, one for each refused field.
const QString DownloadIPWrong = "The download IP address is not valid.";
const QString RuntimeIPWrong = "The panel's IP address is not valid.";
const QString GatewayWrong = "The gateway address is not valid.";

// Replaces a field's whole text by selecting all and typing over it. An empty text types no key at
// all, so Delete is sent to remove the selection.
void typeInto(QLineEdit* AEdit, const QString& AText)
{
    AEdit->selectAll();
    QTest::keyClicks(AEdit, AText);
    if (AText.isEmpty())
        QTest::keyClick(AEdit, Qt::Key_Delete);
}

class SetupEthernetFormTest : public DataModuleTest {
protected:
    // The host addresses are fixed to two, so the host box does not depend on this computer's
    // interfaces. ADual says whether the model offers both download interfaces, and AInterface is
    // the one it has otherwise.
    std::unique_ptr<TSetupEthernetDeviceForm> open(const TEthernetSettings& ASettings, bool ADual = true,
                                                   TDownloadInterface AInterface = diEthernet)
    {
        auto form = std::make_unique<TSetupEthernetDeviceForm>(ASettings, AInterface, ADual, dialogs);
        form->HostAddresses = [] { return QStringList{"10.0.0.1", "10.78.0.1"}; };
        form->show();
        return form;
    }
    // A static setup whose download address equals the panel's address.
    // OkRefusesWrongAddressesAndStays relies on that for the "same as runtime" box to open ticked.
    static TEthernetSettings staticSettings()
    {
        TEthernetSettings s;
        s.DHCP = iaStatic;
        s.IP = "10.78.0.2";
        s.MASK = "255.255.255.0";
        s.GATEWAY = "10.78.0.254";
        s.DOWNLOAD_IP = "10.78.0.2";
        s.MAC = "02:5A:54:00:00:01";
        s.NickName = "Line1";
        s.ETHERNET = "10.78.0.1";
        return s;
    }
};

TEST_F(SetupEthernetFormTest, DownloadInterfaceChoiceOnlyForDualModels)
{
    const struct {
        const char* name;
        bool dual;
        TDownloadInterface interface;
        int dlSel;
        bool usb;
    } cases[] = {
        {"one interface, Ethernet", false, diEthernet, 1, false},
        {"one interface, USB", false, diUSB, 0, true},
        {"two, Ethernet chosen", true, diEthernet, 0, false},
        {"two, USB chosen", true, diEthernet, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TEthernetSettings s;
        s.DL_Sel = c.dlSel;
        auto form = open(s, c.dual, c.interface);
        EXPECT_EQ(form->InterfaceLabel()->isVisible(), c.dual);
        EXPECT_EQ(form->USBButton()->isVisible(), c.dual);
        EXPECT_EQ(form->EthernetButton()->isVisible(), c.dual);
        EXPECT_EQ(form->InterfaceLabel()->text(), "Download Interface :");
        EXPECT_EQ(form->USBSelected(), c.usb);
        EXPECT_EQ(form->EthernetDownloadPanel()->isVisible(), !c.usb);
        // DL_Sel comes out as 1 only when the model has two interfaces and USB is chosen; a
        // USB-only model still gives 0.
        EXPECT_EQ(form->Settings().DL_Sel, c.dual && c.usb ? 1 : 0);
    }
    // Starting from USB on a dual model, a click on Ethernet brings back the Ethernet panel and
    // DL_Sel 0.
    TEthernetSettings s;
    s.DL_Sel = 1;
    auto form = open(s);
    QTest::mouseClick(form->EthernetButton(), Qt::LeftButton);
    EXPECT_TRUE(form->EthernetDownloadPanel()->isVisible());
    EXPECT_EQ(form->Settings().DL_Sel, 0);
}

TEST_F(SetupEthernetFormTest, HostAddressIsTheStoredOneWhileThisComputerHasIt)
{
    TEthernetSettings s;
    // A stored host address that is among this computer's addresses stays chosen.
    s.ETHERNET = "10.78.0.1";
    EXPECT_EQ(open(s)->HostBox()->currentText(), "10.78.0.1");
    s.ETHERNET = "192.168.9.9";
    auto form = open(s);
    EXPECT_EQ(form->HostBox()->count(), 2);
    EXPECT_EQ(form->HostBox()->currentText(), "10.0.0.1") << "the first, the stored one is gone";
    EXPECT_EQ(form->Settings().ETHERNET, "10.0.0.1");
}

TEST_F(SetupEthernetFormTest, StaticAddressFieldsAndTheDownloadAddressFollowing)
{
    TEthernetSettings s;
    s.IP = "10.78.0.2";
    s.DOWNLOAD_IP = "10.78.0.9";
    auto form = open(s);
    // The default settings use DHCP, so the runtime address fields start disabled and shown with a
    // grey (192, 192, 192) base.
    EXPECT_TRUE(form->MethodButton(iaDHCP)->isChecked()) << "DHCP by default";
    const QList<QLineEdit*> runtime{form->IPEdit(), form->MaskEdit(), form->GatewayEdit()};
    for (QLineEdit* edit : runtime) {
        EXPECT_FALSE(edit->isEnabled()) << edit->objectName().toStdString();
        EXPECT_EQ(edit->palette().color(QPalette::Disabled, QPalette::Base), QColor(192, 192, 192));
    }
    QTest::mouseClick(form->MethodButton(iaStatic), Qt::LeftButton);
    for (QLineEdit* edit : runtime)
        EXPECT_TRUE(edit->isEnabled()) << edit->objectName().toStdString();

    QTest::mouseClick(form->SameAsRuntimeBox(), Qt::LeftButton);
    EXPECT_FALSE(form->DownloadIPEdit()->isEnabled());
    EXPECT_EQ(form->DownloadIPEdit()->text(), "10.78.0.2");
    typeInto(form->IPEdit(), "10.78.0.7");
    EXPECT_EQ(form->DownloadIPEdit()->text(), "10.78.0.7") << "follows while ticked";

    QTest::mouseClick(form->MethodButton(iaRuntime), Qt::LeftButton);
    EXPECT_FALSE(form->SameAsRuntimeBox()->isChecked()) << "another method unticks the box";
    EXPECT_TRUE(form->DownloadIPEdit()->isEnabled());
    EXPECT_FALSE(form->IPEdit()->isEnabled());
    typeInto(form->DownloadIPEdit(), "10.78.0.8");
    EXPECT_EQ(form->Settings().DHCP, iaRuntime);
    EXPECT_EQ(form->Settings().IP, "10.78.0.7");
    EXPECT_EQ(form->Settings().DOWNLOAD_IP, "10.78.0.8");
}

TEST_F(SetupEthernetFormTest, OkRefusesWrongAddressesAndStays)
{
    auto form = open(staticSettings());
    const struct {
        QLineEdit* (TSetupEthernetDeviceForm::*field)() const;
        const char* bad;
        QString message;
    } cases[] = {
        {&TSetupEthernetDeviceForm::DownloadIPEdit, "10.78.0.255", DownloadIPWrong},
        {&TSetupEthernetDeviceForm::IPEdit, "10.78.0", RuntimeIPWrong},
        {&TSetupEthernetDeviceForm::GatewayEdit, "0.0.0.0", GatewayWrong},
    };
    EXPECT_TRUE(form->SameAsRuntimeBox()->isChecked()) << "the panel's address is the download's";
    // Unticking the box enables the download field so a bad value can be typed into it.
    QTest::mouseClick(form->SameAsRuntimeBox(), Qt::LeftButton);
    QPushButton* ok = form->findChild<QPushButton*>("btnOK");
    ASSERT_TRUE(ok);
    for (const auto& c : cases) {
        QLineEdit* edit = (form.get()->*c.field)();
        const QString good = edit->text();
        typeInto(edit, c.bad);
        // Emptied before each click, so only that click's warning is compared.
        dialogs.calls.clear();
        QTest::mouseClick(ok, Qt::LeftButton);
        EXPECT_EQ(dialogs.texts("warning"), QStringList{c.message}) << c.bad;
        EXPECT_TRUE(form->isVisible());
        // The dialog stays open and its result stays Rejected. The good text is then restored so
        // each case fails on its own field only.
        EXPECT_EQ(form->result(), QDialog::Rejected);
        typeInto(edit, good);
    }
    dialogs.calls.clear();
    // With every field back to its good value, OK shows no dialog and accepts.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_EQ(form->result(), QDialog::Accepted);
}

// The search gets the chosen host address; its panel's MAC and the name after
// the family's "-" come over, and an address a panel in boot mode does not
// have ("0.0.0.0") leaves the panel's address alone.
TEST_F(SetupEthernetFormTest, SearchedPanelFillsTheFields)
{
    auto form = open(staticSettings());
    form->HostBox()->setCurrentText("10.0.0.1");
    QString binding;
    // The fields are address, port, MAC and name. A panel in boot mode reports 0.0.0.0.
    TPanelRow row{"0.0.0.0", 68, "02:5A:54:00:00:42", "Zentaro-Hall-2"};
    // Replaces the real search: it records the host address it was given and returns the row set
    // up above.
    form->searchPanel = [&](const QString& ABinding) -> std::optional<TPanelRow> {
        binding = ABinding;
        return row;
    };
    QTest::mouseClick(form->SearchButton(), Qt::LeftButton);
    EXPECT_EQ(binding, "10.0.0.1");
    EXPECT_EQ(form->IPEdit()->text(), "10.78.0.2");
    EXPECT_EQ(form->MACEdit()->text(), "02:5A:54:00:00:42");
    EXPECT_EQ(form->NickNameEdit()->text(), "Hall-2");

    // A real address replaces the panel's address, and a name without "-" is taken whole.
    row = {"10.78.0.5", 23, "02:5A:54:00:00:43", "Press"};
    QTest::mouseClick(form->SearchButton(), Qt::LeftButton);
    EXPECT_EQ(form->IPEdit()->text(), "10.78.0.5");
    EXPECT_EQ(form->NickNameEdit()->text(), "Press");

    // An empty optional stands for a cancelled search.
    form->searchPanel = [](const QString&) { return std::optional<TPanelRow>(); };
    QTest::mouseClick(form->SearchButton(), Qt::LeftButton);
    EXPECT_EQ(form->MACEdit()->text(), "02:5A:54:00:00:43") << "a cancelled search changes nothing";
}

// ---------------------------------------------------------------- Setup Device

class SetupDeviceCommandTest : public MainWindowTest {
protected:
    // The example is copied into the work folder so that saving the project leaves the sources
    // untouched.
    void openDemo()
    {
        ASSERT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Demo", workPath("Demo")));
        ASSERT_TRUE(form->OpenProject(workPath("Demo/Demo.hxp")));
    }
    TIniObject& user() const { return *Tdm().UserConfigIni(); }
    TIniObject& ini() const { return *Tdm().Project()->INI(); }
    // The dialog that "Setup Device" opens is answered by AAnswer.
    void answerWith(std::function<int(TSetupEthernetDeviceForm&)> AAnswer)
    {
        opened = 0;
        form->execDialog = [this, AAnswer](QDialog& ADialog) {
            ++opened;
            auto* setup = dynamic_cast<TSetupEthernetDeviceForm*>(&ADialog);
            EXPECT_TRUE(setup);
            if (!setup)
                return int(QDialog::Rejected);
            setup->HostAddresses = [] { return QStringList{"10.0.0.1", "10.78.0.1"}; };
            setup->show();
            return AAnswer(*setup);
        };
    }
    static int fillAndAccept(TSetupEthernetDeviceForm& AForm, bool AUSB)
    {
        AForm.HostBox()->setCurrentText("10.78.0.1");
        AForm.MethodButton(iaStatic)->click();
        AForm.SameAsRuntimeBox()->setChecked(false);
        typeInto(AForm.NickNameEdit(), "Press");
        typeInto(AForm.IPEdit(), "10.78.0.2");
        typeInto(AForm.MaskEdit(), "255.255.255.0");
        typeInto(AForm.GatewayEdit(), "10.78.0.254");
        typeInto(AForm.DownloadIPEdit(), "10.78.0.3");
        typeInto(AForm.MACEdit(), "02:5A:54:00:00:07");
        (AUSB ? AForm.USBButton() : AForm.EthernetButton())->click();
        AForm.accept();
        return AForm.result();
    }
    int opened = 0;
};

TEST_F(SetupDeviceCommandTest, EthernetSettingsAreStoredAndTheProjectSaved)
{
    openDemo();
    // The project has no MAC, so the dialog must open with the user's MAC.
    user().WriteString("EthernetController", "MAC", "02:5A:54:00:00:99");
    ini().DeleteKey("EthernetController", "MAC");
    TEthernetSettings shown;
    answerWith([&](TSetupEthernetDeviceForm& AForm) {
        shown = AForm.Settings();
        return fillAndAccept(AForm, false);
    });
    form->SetupDevice();
    ASSERT_EQ(opened, 1);
    EXPECT_EQ(shown.MAC, "02:5A:54:00:00:99") << "the user's MAC where the project has none";

    // Each key is written both to the project and to the user's settings. The static method is
    // stored as DHCP "0" and Ethernet as DL_Sel "0".
    const std::pair<const char*, const char*> both[] = {{"MAC", "02:5A:54:00:00:07"}, {"IP", "10.78.0.2"},
                                                        {"MASK", "255.255.255.0"},     {"GATEWAY", "10.78.0.254"},
                                                        {"DHCP", "0"},                 {"DL_Sel", "0"}};
    for (const auto& [key, value] : both) {
        EXPECT_EQ(ini().ReadString("EthernetController", key, "?"), value) << key;
        EXPECT_EQ(user().ReadString("EthernetController", key, "?"), value) << key;
    }
    // The nickname goes into the user's NewProject section and into the project file's Device
    // element, and the project is saved.
    EXPECT_EQ(user().ReadString("NewProject", "NickName", ""), "Press");
    EXPECT_EQ(user().ReadString("EthernetController", "ETHERNET", ""), "10.78.0.1");
    EXPECT_EQ(user().ReadString("EthernetController", "DOWNLOAD_IP", ""), "10.78.0.3");
    EXPECT_TRUE(QString::fromUtf8(ReadTestFile(workPath("Demo/Demo.hxp"))).contains("<Device NickName=\"Press\" />"));
    EXPECT_TRUE(Tdm().isSaved);
    // The second status bar field shows the new address and MAC.
    EXPECT_EQ(form->StatusText(1), "Ethernet: [IP:10.78.0.2], [MAC:02:5A:54:00:00:07]");
    EXPECT_TRUE(dialogs.texts("warning").isEmpty());
}

TEST_F(SetupDeviceCommandTest, UsbDownloadLeavesTheDownloadAddressAndCancelChangesNothing)
{
    openDemo();
    user().WriteString("EthernetController", "DOWNLOAD_IP", "10.78.0.50");
    answerWith([](TSetupEthernetDeviceForm& AForm) { return fillAndAccept(AForm, true); });
    form->SetupDevice();
    EXPECT_EQ(ini().ReadString("EthernetController", "DL_Sel", ""), "1");
    EXPECT_EQ(user().ReadString("EthernetController", "DOWNLOAD_IP", ""), "10.78.0.50");
    EXPECT_EQ(form->StatusText(1), "USB");

    // answerWith resets the count, so 1 below means one opening. A rejected dialog stores nothing:
    // the nickname stays "Press".
    answerWith([](TSetupEthernetDeviceForm& AForm) {
        typeInto(AForm.NickNameEdit(), "Other");
        return int(QDialog::Rejected);
    });
    form->SetupDevice();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(user().ReadString("NewProject", "NickName", ""), "Press");
}

// The model's own call (the build driver's network check, the download's
// wrong host address) reaches the same command through the window's dialogs.
TEST_F(SetupDeviceCommandTest, TheModelsCallOpensTheDialog)
{
    openDemo();
    // With the window's dialogs set back, the model's own openSetupDevice must still end in the
    // window's dialog runner.
    form->setDialogs(nullptr);
    answerWith([](TSetupEthernetDeviceForm&) { return int(QDialog::Rejected); });
    Tdm().Dialogs().openSetupDevice();
    EXPECT_EQ(opened, 1);
}

TEST_F(SetupDeviceCommandTest, UsbOnlyModelNeedsNoSettings)
{
    const QString profile = install->path("bin/Profiles/ZNV-3500.ini");
    // The model's profile lists only COM1 and QRBus. With no Ethernet interface, Setup Device
    // opens no dialog and only informs.
    TIniObject(profile).WriteString("Resources", "Interfaces", "COM1,QRBus");
    openDemo();
    Tdm().SetPadType("ZNV-3500", hoLandscape);
    answerWith([](TSetupEthernetDeviceForm&) { return int(QDialog::Rejected); });
    form->SetupDevice();
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(dialogs.texts("information"),
              QStringList{"This panel model is downloaded over USB.\rThe USB download needs no settings."});
}

// ---------------------------------------------------------------- panel search

// A stand-in panel on the panel side of a namespace pair: it answers every
// request with a reply per name (MAC ending in its position), to the
// host's port 23.
class TStandInPanel {
public:
    // Listens on every IPv4 address at the search port. Datagrams other than the search request
    // are skipped. For each matching request it sends one reply per name back to the sender, with
    // the MAC's last byte set to the name's position plus one, so the first name gets
    // 02:5A:54:00:10:01.
    explicit TStandInPanel(const QList<QByteArray>& ANames)
    {
        FSocket.bind(QHostAddress::AnyIPv4, PanelSearchPort);
        QObject::connect(&FSocket, &QUdpSocket::readyRead, [this, ANames] {
            while (FSocket.hasPendingDatagrams()) {
                QHostAddress from;
                QByteArray request(int(FSocket.pendingDatagramSize()), '\0');
                FSocket.readDatagram(request.data(), request.size(), &from);
                if (request != PanelSearchRequest())
                    continue;
                ++Requests;
                for (int i = 0; i < ANames.size(); ++i)
                    FSocket.writeDatagram(reply(ANames[i], char(i + 1)), from, PanelSearchPort);
            }
        });
    }
    // False when binding failed, for example when the port is already held.
    bool Bound() const { return FSocket.state() == QAbstractSocket::BoundState; }
    int Requests = 0;

private:
    // Builds a 120-byte zero-filled reply with the MAC at offset 9 and the name at offset 19.
    static QByteArray reply(const QByteArray& AName, char ALast)
    {
        QByteArray bytes(120, '\0');
        const char mac[] = {0x02, 0x5A, 0x54, 0x00, 0x10, ALast};
        bytes.replace(9, 6, QByteArray(mac, 6));
        bytes.replace(19, AName.size(), AName);
        return bytes;
    }
    QUdpSocket FSocket;
};

class PanelSearchFormTest : public DataModuleTest {
protected:
    // The test is skipped, with the reason given, where the namespace pair cannot be made.
    void SetUp() override
    {
        DataModuleTest::SetUp();
        QString why;
        net = TNetPair::Make(&why);
        if (!net)
            GTEST_SKIP() << why.toStdString();
    }
    // The stand-in on the panel side. Its socket listens on every address:
    // one bound to its own address would not see the broadcast.
    void startPanel(const QList<QByteArray>& ANames)
    {
        // The socket is created while the panel namespace is entered, and it stays in that
        // namespace after the guard leaves it.
        TInNamespace side(net->PanelSpace);
        ASSERT_TRUE(side.Ok());
        panel = std::make_unique<TStandInPanel>(ANames);
        ASSERT_TRUE(panel->Bound());
    }
    // The dialog opened on the host side, listening on the host's address.
    std::unique_ptr<TSearchForm> openSearch(const std::function<void()>& ABefore = {})
    {
        // The dialog listens on the host's address. ABefore and show() both run while the host
        // namespace is entered, so what they open belongs to the host side.
        auto search = std::make_unique<TSearchForm>(Tdm().UserConfigIni());
        search->BindingString = net->HostIp;
        TInNamespace side(net->HostSpace);
        EXPECT_TRUE(side.Ok());
        if (ABefore)
            ABefore();
        search->show();
        return search;
    }
    static QString cellText(const TSearchForm& ASearch, int ARow, int AColumn)
    {
        // An empty text for a cell that has no item yet.
        const QTableWidgetItem* item = ASearch.Grid()->item(ARow, AColumn);
        return item ? item->text() : QString();
    }

    std::unique_ptr<TNetPair> net;
    std::unique_ptr<TStandInPanel> panel;
};

TEST_F(PanelSearchFormTest, FindsThePanelAndOkReturnsIt)
{
    startPanel({"Zentaro-Line1"});
    auto search = openSearch();
    EXPECT_EQ(search->windowTitle(), "Search Zentaro");
    EXPECT_FALSE(search->FilterBox()->isChecked());
    EXPECT_EQ(search->Grid()->horizontalHeaderItem(3)->text(), "Description");
    EXPECT_FALSE(search->ProblemsLabel()->isVisible()) << search->ProblemsLabel()->text().toStdString();
    // The panel's reply shows as one row within 5 s, with its columns being address, port, MAC and
    // description.
    QTRY_COMPARE_WITH_TIMEOUT(search->Grid()->rowCount(), 1, 5000);
    const QStringList row{cellText(*search, 0, 0), cellText(*search, 0, 1), cellText(*search, 0, 2),
                          cellText(*search, 0, 3)};
    EXPECT_EQ(row, QStringList({net->PanelIp, "23", "02:5A:54:00:10:01", "Zentaro-Line1"}));

    // Requests repeat, but a MAC already listed adds no second row.
    QTRY_VERIFY_WITH_TIMEOUT(panel->Requests >= 2, 3000);  // asked again every second
    EXPECT_EQ(search->Grid()->rowCount(), 1) << "the same MAC once";

    search->Grid()->selectRow(0);
    // Accepting keeps the selected row and stops the listening.
    search->accept();
    ASSERT_TRUE(search->SelectedRow());
    EXPECT_EQ(search->SelectedRow()->mac, "02:5A:54:00:10:01");
    EXPECT_EQ(search->SelectedRow()->ip, net->PanelIp);
    EXPECT_FALSE(search->Search().Listening());
}

// The BOOTP port held by another program: the dialog says so and the
// answers on port 23 still come in; the filter, switched off, lets the
// next answers of a stranger in; Cancel stops the requests.
TEST_F(PanelSearchFormTest, BlockedListenerIsSaidAndTheFilterCanBeSwitchedOff)
{
    startPanel({"Zentaro-Line1", "Stranger"});
    QUdpSocket holder;
    // A socket bound to the BOOTP server port in the host namespace before the dialog opens. The
    // dialog names UDP port 67 as a problem but still lists the answers from the search port.
    auto search = openSearch([&] { ASSERT_TRUE(holder.bind(QHostAddress::AnyIPv4, BootpServerPort)); });
    EXPECT_TRUE(search->ProblemsLabel()->isVisible());
    EXPECT_TRUE(search->ProblemsLabel()->text().contains("UDP port 67")) << search->ProblemsLabel()->text().toStdString();
    QTRY_COMPARE_WITH_TIMEOUT(search->Grid()->rowCount(), 1, 5000);
    EXPECT_EQ(cellText(*search, 0, 3), "Zentaro-Line1");

    // Clicking the filter box lets the stranger's next answers in, as a second row.
    QTest::mouseClick(search->FilterBox(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(search->Grid()->rowCount(), 2, 5000);
    EXPECT_EQ(cellText(*search, 1, 3), "Stranger");

    // Rejecting stops the requests and leaves no selected row.
    search->reject();
    EXPECT_FALSE(search->Search().Requesting());
    EXPECT_FALSE(search->SelectedRow());
}

} // namespace
