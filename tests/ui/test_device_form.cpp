// The device dialog as the user fills it in: what it shows for the series
// and protocol chosen, the set-up of a model, the checks of OK with their
// messages, and that Cancel changes nothing.
#include "DeviceDialogsFixture.h"

#include "project/ULang.h"
#include "project/uDeviceTagTable.h"
#include "project/uIOItem.h"
#include "project/uProject.h"
#include "project/uWriter.h"
#include "ui/uDeviceIoForm.h"
#include "ui/uDeviceSelectionForm.h"
#include "ui/uDevicesForm.h"
#include "ui/uWorkspaceModel.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Fixture for the device dialog, with helpers that open it on a device, add devices and serial
// connections, and read back what the dialog or a device holds.
class DeviceFormTest : public DeviceDialogsTest {
protected:
    // Builds the dialog, routes the dialogs it opens through the fixture's exec() hook, loads the
    // device and shows it. The caller owns the returned form.
    std::unique_ptr<TDevicesForm> open(THMIDeviceItem* d)
    {
        auto form = std::make_unique<TDevicesForm>(nullptr, Tdm());
        form->execDialog = exec();
        // A connection created from inside the dialog goes through the workspace model's
        // NewConnection command, so it reaches the project the same way a panel command would. The
        // dialog it needs is built on the same exec() hook.
        form->newConnection = [this] {
            return panel->itemModel()->commands().NewConnection(
                [this] { return NewConnectionDialog(nullptr, Tdm(), exec()); });
        };
        form->setDeviceItem(d);
        form->show();
        return form;
    }
    // The fixture's first device. The tests expect it to be "Pump", a Modbus TCP master on "eth"
    // with the tags DI0 ENABLE_DI ENABLE_DEVICE ERROR.
    THMIDeviceItem* pump() const { return device(0); }
    // Appends a device with only a name. With the default empty name, the dialog proposes one; the
    // serial-line test expects "Dev_1" after set-up.
    THMIDeviceItem* addDevice(const QString& name = QString())
    {
        auto* d = Tdm().Project()->DeviceItems()->Add<THMIDeviceItem>();
        d->setDeviceName(name);
        return d;
    }
    // Creates a connection from an interface name such as "COM1", names it, and hands ownership to
    // the project's connection list. It returns the pointer that list gives back.
    THMIConnectionItem* addSerial(const QString& name, const QString& iface)
    {
        auto c = CreateConnectionByInterface(iface);
        c->setName(name);
        return connections().AddConnection(std::move(c));
    }
    static QLineEdit* edit(const QWidget& f, const char* name) { return child<QLineEdit>(f, name); }
    // Joins the tag names in table order with single spaces, so a whole table can be compared as
    // one string, for example "DI0 ENABLE_DI ENABLE_DEVICE ERROR".
    static QString shortNames(const TDeviceTagTable& t)
    {
        QStringList r;
        for (const TDeviceTagRow& row : t.Rows())
            r << row.TagName;
        return r.join(' ');
    }
    // Serialises the device into an in-memory buffer through its own WriteData. The tests compare
    // this text before and after to show that a device was left as it was.
    static std::string deviceText(const THMIDeviceItem& d)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            THMIWriter w(&buffer);
            d.WriteData(w);
            w.Commit();
        }
        return buffer.data().toStdString();
    }
    // Plays the import dialog: count channels of the first row's type (DO) from start.
    void thenImport(int start, int count, int base = 0)
    {
        // Queued for the next TDeviceIoForm the dialog opens. Column 1 holds the start and column
        // 2 the count, set through EditRole as an edit would set them. For example, thenImport(4,
        // 2) yields DO4 and DO5.
        then<TDeviceIoForm>([=](TDeviceIoForm& io) {
            io.setBaseAddress(base);
            io.grid()->item(0, 1)->setData(Qt::EditRole, start);
            io.grid()->item(0, 2)->setData(Qt::EditRole, count);
            io.accept();
        });
    }
};

} // namespace

// A new device starts with net id 1 and time-out and scan time 200. Choosing a protocol swaps the
// series and connection lists, and choosing a series changes the set-up button, the tag columns
// and the fields shown.
TEST_F(DeviceFormTest, WhatShowsFollowsProtocolAndSeries)
{
    auto form = open(addDevice());
    EXPECT_EQ(edit(*form, "edNetID")->text(), "1");
    EXPECT_EQ(edit(*form, "edTimeout")->text(), "200");
    EXPECT_EQ(edit(*form, "edScanTime")->text(), "200");
    EXPECT_EQ(entries(child<QComboBox>(*form, "cbProtocol")),
              QStringList({"Modbus TCP Master", "Modbus TCP Slave", "Modbus RTU Master", "Modbus RTU Slave",
                           "Modbus ASCII Master", "Modbus ASCII Slave", "QLNK Master"}));
    EXPECT_EQ(entries(child<QComboBox>(*form, "cbSeries")), QStringList({"NEX_series", "User_Define(MTCPM)"}));
    QComboBox* conn = child<QComboBox>(*form, "cbConnection");
    // Only connections that fit the protocol are listed, followed by a last entry for creating a
    // new one. A new TCP master preselects "eth".
    EXPECT_EQ(entries(conn), QStringList({"eth", LangStr("Devices.MsgCreateNewConn")}));
    EXPECT_EQ(conn->currentText(), "eth");
    QPushButton* setup = child<QPushButton>(*form, "btnSetup");
    EXPECT_TRUE(setup->isVisible());
    EXPECT_EQ(setup->text(), LangStr("Devices.Setup1"));
    EXPECT_TRUE(setup->isEnabled());
    EXPECT_TRUE(child<QPushButton>(*form, "btnModel")->isVisible());
    EXPECT_FALSE(child<QPushButton>(*form, "btnAddTags")->isVisible());
    QTableView* tags = form->tagView();
    // Column 4 holds the address and column 2 the range type. The streamed text is printed only
    // when the check fails.
    EXPECT_TRUE(tags->isColumnHidden(4)) << "Address";
    EXPECT_FALSE(tags->isColumnHidden(2)) << "RangeType, with a type-code file";
    EXPECT_TRUE(edit(*form, "edTimeout")->isVisible());
    EXPECT_FALSE(child<QComboBox>(*form, "cbWriteAO")->isVisible());

    // RTU master: "eth" is a TCP connection and is no longer offered. Only the create-new entry is
    // left, and nothing is selected, so currentIndex is -1.
    choose(*form, "cbProtocol", "Modbus RTU Master");
    EXPECT_EQ(entries(child<QComboBox>(*form, "cbSeries")), QStringList({"RDX_series", "User_Define(MRTUM)"}));
    EXPECT_EQ(entries(conn), QStringList{LangStr("Devices.MsgCreateNewConn")});
    EXPECT_EQ(conn->currentIndex(), -1);
    // The user-defined series switches the button to the Setup2 caption. It also reveals the
    // address column and hides column 2 and column 8.
    choose(*form, "cbSeries", "User_Define(MRTUM)");
    EXPECT_EQ(setup->text(), LangStr("Devices.Setup2"));
    EXPECT_TRUE(setup->isEnabled());
    EXPECT_FALSE(edit(*form, "edModel")->isVisible()) << "Import=Manual";
    EXPECT_FALSE(tags->isColumnHidden(4));
    EXPECT_TRUE(tags->isColumnHidden(2));
    EXPECT_TRUE(tags->isColumnHidden(8));

    // A TCP slave has no set-up button but offers Add Tags, and it hides the time-out field.
    choose(*form, "cbProtocol", "Modbus TCP Slave");
    EXPECT_FALSE(setup->isVisible()) << "Select";
    EXPECT_TRUE(child<QPushButton>(*form, "btnAddTags")->isVisible());
    EXPECT_FALSE(edit(*form, "edTimeout")->isVisible());
}

// Editing an existing device shows its settings and works on a copy of its tags. Running the
// set-up then grows that copy.
TEST_F(DeviceFormTest, AnExistingDeviceIsShownWithACopyOfItsTags)
{
    auto form = open(pump());
    // The tester watches the tag model for the whole test and aborts at the first broken model
    // rule, including while runSetup inserts rows.
    QAbstractItemModelTester tester(form->tagView()->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(child<QComboBox>(*form, "cbProtocol")->currentText(), "Modbus TCP Master");
    EXPECT_EQ(child<QComboBox>(*form, "cbSeries")->currentText(), "User_Define(MTCPM)");
    EXPECT_EQ(child<QComboBox>(*form, "cbConnection")->currentText(), "eth");
    EXPECT_EQ(edit(*form, "edName")->text(), "Pump");
    EXPECT_EQ(edit(*form, "edScanTime")->text(), "100");
    EXPECT_TRUE(child<QComboBox>(*form, "cbWriteAO")->isVisible());
    EXPECT_EQ(shortNames(form->Table()), "DI0 ENABLE_DI ENABLE_DEVICE ERROR");
    QAbstractItemModel* m = form->tagView()->model();
    EXPECT_EQ(m->headerData(0, Qt::Horizontal).toString(), LangStr("Devices.ColTagName"));
    // Row 3 is ERROR, and column 5 holds the default value.
    EXPECT_EQ(m->index(3, 5).data().toInt(), 1) << "ERROR's default value";

    // Importing two DO channels from 4 adds six rows to the four existing ones: DO4 and DO5 after
    // DI0, then ENABLE_DO, R_ACTION, W_ACTION and ADDR_BASE. That makes 4 + 6 = 10, and the view's
    // model reports the same count as the table.
    thenImport(4, 2);
    form->runSetup();
    EXPECT_EQ(shortNames(form->Table()), "DI0 DO4 DO5 ENABLE_DO ENABLE_DI ENABLE_DEVICE ERROR R_ACTION W_ACTION ADDR_BASE");
    EXPECT_EQ(m->rowCount(), 10);
}

// Each case spoils one input on the pump's dialog. OK must leave the dialog open with result
// Rejected, show exactly the expected warning, and leave the pump's serialised text unchanged.
TEST_F(DeviceFormTest, BadInputKeepsTheDialogOpenWithItsMessage)
{
    // "ser" gives the RTU slave cases a serial connection. "Valve" lets the last case clash with
    // an existing name in other letter case ("VALVE").
    addSerial("ser", "COM1");
    addDevice("Valve");
    // The cases flip this connection's IsServer flag. The connection belongs to the project and
    // outlives each form, so the loop resets the flag before every case.
    auto& eth = static_cast<TTCPIPConnection&>(*connections().GetConnectionByName("eth"));
    const std::string before = deviceText(*pump());
    const QString invalidNetID = LangStr("Devices.ErrMsgInvalidNetID");
    const QString invalidTimeout = LangStr("Devices.ErrMsgInvalidTimeout");
    struct Case {
        const char* what;
        std::function<void(TDevicesForm&)> fill;
        QString message;
    };
    // Builds a fill that makes "eth" a server, picks a slave protocol and connection, and types a
    // net id. The cases expect 256 and -1 to be rejected for TCP, and 0 and 248 for RTU.
    const auto slave = [&](const char* protocol, const char* connection, const char* netId) {
        // The protocol, connection and id are captured by value and eth by reference, so each fill
        // stays valid after slave() returns.
        return [=, &eth](TDevicesForm& f) {
            eth.IsServer = true;
            choose(f, "cbProtocol", protocol);
            choose(f, "cbConnection", connection);
            edit(f, "edNetID")->setText(netId);
        };
    };
    // " 1st pump " is trimmed to "1st pump", and the proposed replacement "_st_pump" has an
    // underscore in place of the leading digit and of the space.
    const Case cases[] = {
        {"name to change", [](TDevicesForm& f) { edit(f, "edName")->setText(" 1st pump "); },
         LangStr("Devices.ErrMsgDeviceShouldChangeName", QString("1st pump"), QString("_st_pump"))},
        {"empty name", [](TDevicesForm& f) { edit(f, "edName")->setText("  "); }, LangStr("Devices.ErrMsgInvalidDeviceName")},
        {"no series", [](TDevicesForm& f) { child<QComboBox>(f, "cbSeries")->setCurrentIndex(-1); },
         LangStr("Devices.ErrMsgInvalidDeviceSeries")},
        {"no connection", [](TDevicesForm& f) { child<QComboBox>(f, "cbConnection")->setCurrentIndex(-1); },
         LangStr("Devices.ErrMsgInvalidConnection")},
        {"master on a server connection", [&](TDevicesForm&) { eth.IsServer = true; },
         LangStr("Devices.ErrMsgInvalidConnection")},
        {"TCP slave net id 256", slave("Modbus TCP Slave", "eth", "256"), invalidNetID},
        {"TCP slave net id -1", slave("Modbus TCP Slave", "eth", "-1"), invalidNetID},
        {"RTU slave net id 0", slave("Modbus RTU Slave", "ser", "0"), invalidNetID},
        {"RTU slave net id 248", slave("Modbus RTU Slave", "ser", "248"), invalidNetID},
        {"net id no number", [](TDevicesForm& f) { edit(f, "edNetID")->setText("x1"); }, invalidNetID},
        {"negative time-out", [](TDevicesForm& f) { edit(f, "edTimeout")->setText("-1"); }, invalidTimeout},
        {"negative scan time", [](TDevicesForm& f) { edit(f, "edScanTime")->setText("-5"); }, invalidTimeout},
        {"time-out no number", [](TDevicesForm& f) { edit(f, "edTimeout")->setText("fast"); }, invalidTimeout},
        {"no tags", [this](TDevicesForm& f) {
             // Emptying the table makes OK open the import dialog. Rejecting that dialog leaves
             // the device without tags, so the warning follows with a line break as its argument.
             f.clearAllTags();
             then<TDeviceIoForm>([](TDeviceIoForm& io) { io.reject(); });  // the set-up runs again
         },
         LangStr("Devices.ErrMsgIOTagNotDefined", QString("\r\n"))},
        {"name of another device", [](TDevicesForm& f) { edit(f, "edName")->setText("VALVE"); },
         LangStr("Devices.ErrMsgExistingDeviceName")},
    };
    // The recorded dialog calls are cleared per case, so the joined warning text holds only this
    // case's message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dialogs.calls.clear();
        eth.IsServer = false;
        auto form = open(pump());
        c.fill(*form);
        form->accept();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(form->result(), QDialog::Rejected);
        // The warnings are joined with '|', so a second warning would show up as a mismatch in one
        // string.
        EXPECT_EQ(dialogs.texts("warning").join('|').toStdString(), c.message.toStdString());
        EXPECT_EQ(deviceText(*pump()), before);
    }
    // Keeps the last slave case from leaving "eth" as a server after the test.
    eth.IsServer = false;
}

// The first OK puts the proposed name into the field and stays open. The second OK accepts it, and
// the device's tags are then named with the new prefix, for example "_st_pump_DI0".
TEST_F(DeviceFormTest, ANameToChangeIsPutIntoTheField)
{
    auto form = open(pump());
    edit(*form, "edName")->setText("1st pump");
    form->accept();
    EXPECT_EQ(edit(*form, "edName")->text(), "_st_pump");
    form->accept();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(pump()->DeviceName(), "_st_pump");
    EXPECT_EQ(pump()->IOItems()->IO(0)->IOName, "_st_pump_DI0") << "the tags follow the device's name";
}

// A new RTU master on a line already used by an RTU slave asks a question. The queued No keeps the
// dialog open. The next OK gets through and sets the project's flag, after which a second master
// on that line is not asked again.
TEST_F(DeviceFormTest, ASerialLineSharedWithASlaveIsAQuestionOnce)
{
    THMIConnectionItem* ser = addSerial("ser", "COM1");
    THMIDeviceItem* slave = addDevice("Slave1");
    // This series and connection make Slave1 the slave that the new master will share "ser" with.
    slave->setDeviceSeries("Profiles(MRTUS)");
    slave->setConnection(ser);
    auto form = open(addDevice());
    choose(*form, "cbProtocol", "Modbus RTU Master");
    choose(*form, "cbSeries", "User_Define(MRTUM)");
    choose(*form, "cbConnection", "ser");
    // One DO channel from 0, so the device has tags when OK is checked.
    thenImport(0, 1);
    child<QPushButton>(*form, "btnSetup")->click();
    EXPECT_EQ(edit(*form, "edName")->text(), "Dev_1") << "named after the set-up";
    // The question text takes the port name and two line breaks.
    const QString question =
        LangStr("Devices.ErrMsgAlreadyActAsMaster", QString("COM1"), QString("\r\n"), QString("\r\n"));
    dialogs.answers = {TDialogAnswer::No};
    form->accept();
    EXPECT_EQ(dialogs.texts("question"), QStringList{question});
    EXPECT_NE(form->result(), QDialog::Accepted);
    // The single queued No has been used up, so this OK is accepted. The question is still asked,
    // which brings the count to 2.
    form->accept();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_TRUE(Tdm().Project()->bCfgWarningMultiSlave);
    EXPECT_EQ(dialogs.texts("question").size(), 2);

    auto other = open(addDevice("Master2"));
    // Queued before the choices, so it is ready when runSetup opens the import dialog.
    thenImport(0, 1);
    choose(*other, "cbProtocol", "Modbus RTU Master");
    choose(*other, "cbSeries", "User_Define(MRTUM)");
    choose(*other, "cbConnection", "ser");
    other->runSetup();
    other->accept();
    EXPECT_EQ(other->result(), QDialog::Accepted);
    EXPECT_EQ(dialogs.texts("question").size(), 2) << "asked once per project";
}

// Picking a model fills the tags and proposes a name from it. Picking another model while tags
// exist asks before replacing them, and No keeps the old model and tags.
TEST_F(DeviceFormTest, AChosenModelReplacesTheTagsOnlyWhenConfirmed)
{
    auto form = open(addDevice());
    then<TDeviceSelectionForm>([](TDeviceSelectionForm& s) {
        // The selection dialog's title names the current series, and column 1 of a model row is
        // its description.
        EXPECT_TRUE(s.windowTitle().contains("NEX_series"));
        const auto hits = s.models()->findItems("NEX-DIO88", Qt::MatchExactly);
        ASSERT_EQ(hits.size(), 1);
        EXPECT_EQ(hits[0]->text(1), "8-ch digital input, 8-ch sink output, Modbus TCP");
        s.models()->setCurrentItem(s.models()->findItems("NEX-DI16", Qt::MatchExactly).value(0));
        s.accept();
    });
    child<QPushButton>(*form, "btnModel")->click();
    EXPECT_EQ(edit(*form, "edModel")->text(), "NEX-DI16");
    // The proposed name is the model without its hyphen plus "_1". The table then holds the
    // model's 16 channels plus 4 further rows.
    EXPECT_EQ(edit(*form, "edName")->text(), "NEXDI16_1");
    EXPECT_EQ(form->Table().Count(), 16 + 4);

    const auto chooseDO16 = [this] {
        then<TDeviceSelectionForm>([](TDeviceSelectionForm& s) {
            EXPECT_EQ(s.GetModelName(), "NEX-DI16") << "the current model is preselected";
            s.models()->setCurrentItem(s.models()->findItems("NEX-DO16R", Qt::MatchExactly).value(0));
            s.accept();
        });
    };
    chooseDO16();
    // The No applies to the question about deleting the existing tags, so the model field and row
    // 0 stay as they were.
    dialogs.answers = {TDialogAnswer::No};
    form->selectModel();
    EXPECT_EQ(dialogs.texts("question"), QStringList{LangStr("Devices.MsgDelExistTags")});
    EXPECT_EQ(edit(*form, "edModel")->text(), "NEX-DI16");
    EXPECT_EQ(form->Table().Row(0).TagName, "DI0");
    // No answer is queued this time, and the second pick replaces both the model and the tags.
    chooseDO16();
    form->selectModel();
    EXPECT_EQ(edit(*form, "edModel")->text(), "NEX-DO16R");
    EXPECT_EQ(form->Table().Row(0).TagName, "DO0");
}

// Double-clicking a row opens the tag editor with the name locked. The edit lands in the dialog's
// copy, and it reaches the device only through OK and ExpandIO.
TEST_F(DeviceFormTest, ARowIsEditedInTheTagEditorWithItsNameLocked)
{
    auto form = open(pump());
    // Replaces the tag editor. It checks the arguments, edits the tag it was given, and reports
    // OK.
    dialogs.tagDialog = [](TIOItem* tag, const QString&, const QString&, bool nameEditable) {
        EXPECT_FALSE(nameEditable);
        EXPECT_EQ(tag->IOName, "Pump_DI0");
        tag->IOComment = "door open";
        tag->DefaultValue = 1;
        return true;
    };
    const QModelIndex first = form->tagView()->model()->index(0, 0);
    emit form->tagView()->doubleClicked(first);
    // The recorded call shows the series, an empty model and the locked flag.
    EXPECT_EQ(dialogs.texts("editTag"), QStringList{"User_Define(MTCPM)||locked"});
    EXPECT_EQ(form->Table().Row(0).TagDesc, "door open");
    EXPECT_EQ(pump()->IOItems()->IO(0)->IOComment, "") << "only the copy changes before OK";
    form->accept();
    // Rebuilds the pump's IO items from the dialog's table. The name gets the device prefix,
    // "Pump_DI0", while RawName keeps "DI0".
    form->ExpandIO(pump());
    EXPECT_EQ(pump()->IOItems()->IO(0)->ElementText(),
              "<IO Type=\"DI\" Name=\"Pump_DI0\" Default=\"1\" RawName=\"DI0\" Comment=\"door open\" />");
}

// Cancel after every kind of change leaves the device text, the saved flag and the workspace tree
// nodes under the pump unchanged. Cancelling a new device adds nothing to the project.
TEST_F(DeviceFormTest, CancelLeavesTheDeviceAndTheProjectAsTheyWere)
{
    const std::string before = deviceText(*pump());
    // Snapshot of the child nodes under Tags/Device/Pump in the workspace tree, taken before the
    // dialog runs.
    const QString nodes = QString::fromStdString(Children(*panel->itemModel(), Find(*panel->itemModel(), {"Tags", "Device", "Pump"})));
    dialogs.tagDialog = [](TIOItem* tag, const QString&, const QString&, bool) {
        tag->IOComment = "changed";
        return true;
    };
    // Queued because onEditDevice runs the dialog through exec, where this handler plays it.
    then<TDevicesForm>([this](TDevicesForm& f) {
        edit(f, "edName")->setText("Other");
        edit(f, "edNetID")->setText("9");
        emit f.tagView()->doubleClicked(f.tagView()->model()->index(0, 0));
        // Queued inside the handler, so it serves the runSetup on the next line.
        thenImport(3, 2);
        f.runSetup();
        f.clearAllTags();
        f.reject();
    });
    panel->onEditDevice(pump());
    EXPECT_EQ(deviceText(*pump()), before);
    EXPECT_TRUE(Tdm().isSaved);
    EXPECT_EQ(Children(*panel->itemModel(), Find(*panel->itemModel(), {"Tags", "Device", "Pump"})), nodes.toStdString());

    then<TDevicesForm>([](TDevicesForm& f) { f.reject(); });
    panel->onNewDevice();
    // The count stays at the one fixture device.
    EXPECT_EQ(Tdm().Project()->DeviceItems()->Count(), 1);
    EXPECT_TRUE(Tdm().isSaved);
}
