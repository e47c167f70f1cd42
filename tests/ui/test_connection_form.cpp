// The connection dialog as the user fills it in: the names it proposes, its
// defaults, the checks of OK with their messages, and what reaches the
// connection.
#include "DeviceDialogsFixture.h"

#include "project/ULang.h"
#include "project/uProject.h"
#include "ui/uConnectionForm.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace {

class ConnectionFormTest : public DeviceDialogsTest {
protected:
    // Opens an empty dialog for a new connection, or an existing connection to edit with its name
    // locked; the dialog is shown so tests can check which fields are visible.
    std::unique_ptr<TConnectionForm> open(THMIConnectionItem* connection = nullptr)
    {
        // The dialog has no parent; the unique_ptr owns it and deletes it when the test replaces
        // or drops it.
        auto form = std::make_unique<TConnectionForm>(nullptr, Tdm());
        form->setConnection(connection);
        if (connection)
            form->LockName();
        form->show();
        return form;
    }
    // Creates a connection for the given interface, names it and adds it to the project's
    // connection list, which takes ownership; the returned pointer stays valid while the list
    // holds it.
    THMIConnectionItem* addSerial(const QString& iface, const QString& name)
    {
        auto c = CreateConnectionByInterface(iface);
        c->setName(name);
        return connections().AddConnection(std::move(c));
    }
    static QLineEdit* name(const QWidget& form) { return child<QLineEdit>(form, "edName"); }
    // Looks the connection up by name on every call, so tests see the current stored values; the
    // cast presumes the connection named eth is TCP/IP.
    TTCPIPConnection& eth() const { return *static_cast<TTCPIPConnection*>(connections().GetConnectionByName("eth")); }
};

} // namespace

TEST_F(ConnectionFormTest, ANewConnectionGetsProposalsAndDefaults)
{
    auto form = open();
    QComboBox* iface = child<QComboBox>(*form, "cbInterface");
    // A new connection offers TCP/IP first, then the serial ports, and starts on TCP/IP with the
    // proposal TCPIP_1 and port 502.
    EXPECT_EQ(entries(iface), QStringList({"TCPIP", "COM1", "COM2", "COM3"}));
    EXPECT_TRUE(iface->isEnabled());
    EXPECT_EQ(name(*form)->text(), "TCPIP_1");
    EXPECT_EQ(child<QLineEdit>(*form, "edPort")->text(), "502");
    EXPECT_EQ(child<QSpinBox>(*form, "edSilentTime")->value(), 10);
    EXPECT_TRUE(child<QWidget>(*form, "gbTCPIP")->isVisible());

    // Changing the interface replaces the proposed name, hides the TCP/IP group and shows the
    // serial defaults.
    choose(*form, "cbInterface", "COM2");
    EXPECT_EQ(name(*form)->text(), "SER_1") << "the proposal follows the interface";
    EXPECT_FALSE(child<QWidget>(*form, "gbTCPIP")->isVisible());
    EXPECT_EQ(child<QComboBox>(*form, "cbBaudRate")->currentText(), "115200");
    EXPECT_EQ(child<QComboBox>(*form, "cbDataBit")->currentText(), "8");
    EXPECT_EQ(child<QComboBox>(*form, "cbParity")->currentText(), "0(None)");
    EXPECT_EQ(child<QComboBox>(*form, "cbStopBit")->currentText(), "1");
    // A name the user typed is no longer replaced when the interface changes.
    name(*form)->setText("Typed");
    choose(*form, "cbInterface", "COM3");
    EXPECT_EQ(name(*form)->text(), "Typed") << "a typed name stays";

    choose(*form, "cbParity", "2(Even)");
    child<QSpinBox>(*form, "edSilentTime")->setValue(5);
    form->accept();
    ASSERT_EQ(form->result(), QDialog::Accepted);
    // TakeNewConnection hands the accepted connection to the caller.
    const auto made = form->TakeNewConnection();
    const auto* uart = dynamic_cast<const TUARTConnection*>(made.get());
    ASSERT_TRUE(uart);
    EXPECT_EQ(uart->Name(), "Typed");
    EXPECT_EQ(uart->sInterface, "COM3");
    // Port 3 comes from the chosen COM3, and parity 2 from the entry 2(Even).
    EXPECT_EQ(uart->Port, 3);
    EXPECT_EQ(uart->Parity, 2);
    EXPECT_EQ(uart->BaudRate, 115200);
    EXPECT_EQ(uart->iSilentTime, 0) << "silent time 5 is stored as 0";
}

TEST_F(ConnectionFormTest, TheFirstSerialLineOfAProjectWithoutConnectionsIsNumberedZero)
{
    // With no devices and no connections left, the proposal numbering starts at 0 rather than 1.
    Tdm().Project()->DeviceItems()->Clear();
    connections().Clear();
    auto form = open();
    choose(*form, "cbInterface", "COM1");
    EXPECT_EQ(name(*form)->text(), "SER_0");
}

TEST_F(ConnectionFormTest, BadInputKeepsTheDialogOpenWithItsMessage)
{
    addSerial("COM2", "line");
    struct Case {
        const char* what;
        std::function<void(QWidget&)> fill;
        QString message;
        // In the invalid name case the dialog puts the suggestion __net, the one its message
        // offers, into the name field; in the others the typed text stays.
        QString nameAfter;  // the name field afterwards (empty: as typed)
    };
    const Case cases[] = {
        {"empty name", [](QWidget& f) { name(f)->setText("  "); }, LangStr("Connection.ErrMsgNameEmpty"), {}},
        {"invalid name", [](QWidget& f) { name(f)->setText("1 net"); },
         LangStr("Connection.ErrMsgNameInvalid", QString("1 net"), QString("\r\n"), QString("__net")), "__net"},
        {"name of another connection", [](QWidget& f) { name(f)->setText("eth"); },
         LangStr("Misc.MsgDupConnectionName"), {}},
        {"port no number", [](QWidget& f) { child<QLineEdit>(f, "edPort")->setText("50x"); },
         LangStr("Connection.ErrMsgInvalidPort", QString("50x")), {}},
        {"port out of range", [](QWidget& f) { child<QLineEdit>(f, "edPort")->setText("70000"); },
         LangStr("Connection.ErrMsgInvalidPort", QString("70000")), {}},
        {"address of a client", [](QWidget& f) { child<QLineEdit>(f, "edIP")->setText("10.0.0"); },
         LangStr("Connection.ErrMsgInvalidIP", QString("10.0.0"),
                 QString("is not an IPv4 address (four numbers from 0 to 255 separated by dots)")),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.calls.clear();
        auto form = open();
        // A valid address is set first, so only the field each case fills can fail the check.
        child<QLineEdit>(*form, "edIP")->setText("10.0.0.1");
        c.fill(*form);
        const QString typed = name(*form)->text();
        form->accept();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
        // All warnings joined must equal the one expected message, so a second warning would also
        // fail the case.
        EXPECT_EQ(dialogs.texts("warning").join('|').toStdString(), c.message.toStdString());
        EXPECT_EQ(name(*form)->text(), c.nameAfter.isEmpty() ? typed : c.nameAfter);
        // A rejected dialog yields no new connection.
        EXPECT_EQ(form->TakeNewConnection(), nullptr);
    }
}

TEST_F(ConnectionFormTest, ASerialLineInUseIsAQuestion)
{
    addSerial("COM2", "line");
    // COM2 is already used by the connection named line, so choosing it for another connection
    // asks instead of refusing.
    const QString question = LangStr("Connection.MsgOneConnectionOnly", QString("line"), QString("COM2"));
    for (TDialogAnswer answer : {TDialogAnswer::No, TDialogAnswer::Yes}) {
        dialogs.calls.clear();
        dialogs.answers = {answer};
        auto form = open();
        choose(*form, "cbInterface", "COM2");
        form->accept();
        EXPECT_EQ(dialogs.texts("question"), QStringList{question});
        // No keeps the dialog open and not accepted; Yes accepts it.
        EXPECT_EQ(form->result() == QDialog::Accepted, answer == TDialogAnswer::Yes);
    }
}

TEST_F(ConnectionFormTest, AnEditedConnectionChangesOnlyOnOk)
{
    auto form = open(&eth());
    // Editing locks the name and hides the button that assigns one, and offers only the
    // connection's own interface.
    EXPECT_TRUE(name(*form)->isReadOnly());
    EXPECT_FALSE(child<QPushButton>(*form, "btnAssignName")->isVisible());
    QComboBox* iface = child<QComboBox>(*form, "cbInterface");
    EXPECT_EQ(entries(iface), QStringList{"TCPIP"});
    EXPECT_FALSE(iface->isEnabled());
    EXPECT_EQ(child<QLineEdit>(*form, "edIP")->text(), "10.0.0.2");
    child<QLineEdit>(*form, "edIP")->setText(" 10.0.0.7 ");
    child<QLineEdit>(*form, "edPort")->setText("1502");
    // Cancelling leaves the stored connection as it was, even after fields were changed.
    form->reject();
    EXPECT_EQ(eth().IP, "10.0.0.2");

    form = open(&eth());
    child<QLineEdit>(*form, "edIP")->setText(" 10.0.0.7 ");
    child<QLineEdit>(*form, "edPort")->setText("1502");
    form->accept();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    // Accepting stores the address without its surrounding spaces, along with the new port.
    EXPECT_EQ(eth().IP, "10.0.0.7");
    EXPECT_EQ(eth().Port, 1502);
}

TEST_F(ConnectionFormTest, AServerSettingOfAUsedConnectionCannotChange)
{
    auto form = open(&eth());
    QCheckBox* server = child<QCheckBox>(*form, "cbServer");
    // Ticking server clears and disables the address field.
    server->setChecked(true);
    EXPECT_FALSE(child<QLineEdit>(*form, "edIP")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(*form, "edIP")->text().isEmpty());
    form->accept();
    // While devices use eth the change is refused with a warning and the connection stays a
    // client.
    EXPECT_EQ(dialogs.texts("warning"), QStringList{LangStr("Connection.ErrMsgConnUsed", QString("eth"))});
    EXPECT_FALSE(eth().IsServer);

    // With no devices left the same dialog is accepted; the server keeps its old address even
    // though the field is empty.
    Tdm().Project()->DeviceItems()->Clear();
    form->accept();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(eth().IsServer);
    EXPECT_EQ(eth().IP, "10.0.0.2") << "a server keeps the address it had";
}

TEST_F(ConnectionFormTest, AnInterfaceThePanelLacksIsReplacedByTheFirst)
{
    THMIConnectionItem* bus = addSerial("QRBus", "bus");
    auto form = open(bus);
    // The connection's interface is not among those offered, so opening warns and shows COM1
    // instead.
    EXPECT_EQ(dialogs.texts("warning"), QStringList{LangStr("Connection.ErrMsgInterfaceInvalid", QString("QRBus"))});
    EXPECT_EQ(child<QComboBox>(*form, "cbInterface")->currentText(), "COM1");
}

TEST_F(ConnectionFormTest, AssignNameFromTheFields)
{
    auto form = open();
    child<QLineEdit>(*form, "edIP")->setText("192.168.1.50");
    child<QLineEdit>(*form, "edPort")->setText("503");
    child<QPushButton>(*form, "btnAssignName")->click();
    EXPECT_EQ(name(*form)->text(), "TCP_192_168_1_50_503");
    choose(*form, "cbInterface", "COM1");
    child<QPushButton>(*form, "btnAssignName")->click();
    EXPECT_EQ(name(*form)->text(), "SER_1");
}

TEST_F(ConnectionFormTest, EnterIsOkAndEscCloses)
{
    auto form = open();
    child<QLineEdit>(*form, "edIP")->setText("10.0.0.9");
    // Return in the name field acts as OK, so a valid new connection is accepted and can be taken.
    QTest::keyClick(name(*form), Qt::Key_Return);
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_NE(form->TakeNewConnection(), nullptr);

    form = open();
    // Escape closes the dialog without accepting it.
    QTest::keyClick(name(*form), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(form->result(), QDialog::Rejected);
}
