// Registering devices as a user does, through the workspace commands and
// every dialog they open, on a copy of a project that is then saved: a
// Modbus TCP module chosen from the catalogue on a new TCP/IP connection, and
// a user-defined Modbus RTU device with manually imported channels on a new
// serial line. The saved project file is compared with the expected one.
#include "DeviceDialogsFixture.h"
#include "MainWindowFixture.h"

#include "project/ULang.h"
#include "project/uIOItem.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "ui/uDeviceIoForm.h"
#include "ui/uDeviceSelectionForm.h"
#include "ui/uDevicesForm.h"
#include "ui/uMainActions.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

class DeviceDialogsFlowTest : public DeviceDialogsTest {
protected:
    static QLineEdit* edit(const QWidget& f, const char* name) { return child<QLineEdit>(f, name); }

    // The new connection the device dialog's last connection entry creates.
    void thenConnection(const std::function<void(TConnectionForm&)>& fill)
    {
        then<TConnectionForm>([fill](TConnectionForm& c) {
            fill(c);
            c.accept();
        });
    }
};

} // namespace

TEST_F(DeviceDialogsFlowTest, TwoDevicesRegisteredThroughTheDialogsAreSaved)
{
    // Stands in for the tag dialog: it gives the tag a comment and reports it accepted.
    dialogs.tagDialog = [](TIOItem* tag, const QString&, const QString&, bool) {
        tag->IOComment = "Start button";
        return true;
    };
    // Each handler is set up before the action that opens its dialog: the new connection entry,
    // the model button and the double click on the first tag.
    then<TDevicesForm>([this](TDevicesForm& f) {
        thenConnection([](TConnectionForm& c) {
            child<QLineEdit>(c, "edIP")->setText("192.168.1.50");
            child<QLineEdit>(c, "edName")->setText("Plant");
        });
        choose(f, "cbConnection", LangStr("Devices.MsgCreateNewConn"));
        EXPECT_EQ(child<QComboBox>(f, "cbConnection")->currentText(), "Plant");
        then<TDeviceSelectionForm>([](TDeviceSelectionForm& s) {
            s.models()->setCurrentItem(s.models()->findItems("NEX-DIO88", Qt::MatchExactly).value(0));
            s.accept();
        });
        child<QPushButton>(f, "btnModel")->click();
        emit f.tagView()->doubleClicked(f.tagView()->model()->index(0, 0));
        edit(f, "edScanTime")->setText("50");
        f.accept();
    });
    // The project already holds one device, so this makes two; the new one is named after the
    // chosen model, without the hyphen and with a number.
    panel->onNewDevice();
    ASSERT_EQ(Tdm().Project()->DeviceItems()->Count(), 2);
    EXPECT_EQ(device(1)->DeviceName(), "NEXDIO88_1");
    EXPECT_FALSE(Tdm().isSaved);

    then<TDevicesForm>([this](TDevicesForm& f) {
        choose(f, "cbProtocol", "Modbus RTU Master");
        choose(f, "cbSeries", "User_Define(MRTUM)");
        thenConnection([](TConnectionForm& c) {
            choose(c, "cbInterface", "COM1");
            choose(c, "cbBaudRate", "9600");
            child<QSpinBox>(c, "edSilentTime")->setValue(5);
        });
        choose(f, "cbConnection", LangStr("Devices.MsgCreateNewConn"));
        // Base address 1 with the first row's count set to 2 gives DO 1 and 2; the added AI row at
        // row 4 starts at 100 with count 2, giving AI 100 and 101.
        then<TDeviceIoForm>([](TDeviceIoForm& io) {
            io.setBaseAddress(1);
            io.grid()->item(0, 2)->setData(Qt::EditRole, 2);  // DO 1, 2
            io.addRow(ioAI);
            io.grid()->item(4, 1)->setData(Qt::EditRole, 100);
            io.grid()->item(4, 2)->setData(Qt::EditRole, 2);  // AI 100, 101
            io.accept();
        });
        edit(f, "edName")->setText("Boiler");
        child<QPushButton>(f, "btnSetup")->click();
        edit(f, "edNetID")->setText("5");
        f.accept();
    });
    panel->onNewDevice();
    ASSERT_EQ(Tdm().Project()->DeviceItems()->Count(), 3);

    // The whole file up to its information block, which names the machine and the folders.
    Tdm().SaveProjectFiles();
    // The project saves to P/P.hxp in the scratch folder, where the fixture put it.
    const QByteArray saved = ReadTestFile(workPath("P/P.hxp"));
    const QByteArray expected = ReadTestFile(TTestInstall::sourceDir() + "/tests/ui/data/device_dialogs.hxp");
    // Comparing as std::string makes a failure print both texts for a readable difference.
    EXPECT_EQ(saved.left(saved.indexOf("<!-- Information>")).toStdString(), expected.toStdString());
}

TEST_F(DeviceDialogsFlowTest, ADoubleClickedConnectionOpensItsDialog)
{
    then<TConnectionForm>([](TConnectionForm& c) {
        EXPECT_TRUE(child<QLineEdit>(c, "edName")->isReadOnly());
        child<QLineEdit>(c, "edPort")->setText("1502");
        c.accept();
    });
    // Opening an existing connection locks its name; the accepted port change reaches the stored
    // connection and marks the project as unsaved.
    panel->onEditConnection(connections().GetConnectionByName("eth"));
    EXPECT_EQ(static_cast<TTCPIPConnection*>(connections().GetConnectionByName("eth"))->Port, 1502);
    EXPECT_FALSE(Tdm().isSaved);
}

class RegisterDevicesKeyTest : public MainWindowTest {};

TEST_F(RegisterDevicesKeyTest, F3OpensTheDeviceDialogOnANewDevice)
{
    // Works on a copy of the Bottling example, so the test can open it without touching the source
    // tree.
    ASSERT_TRUE(Platform::CopyTree(TTestInstall::sourceDir() + "/examples/Bottling", workPath("Bottling")));
    ASSERT_TRUE(form->OpenProject(workPath("Bottling/Bottling.hxp")));
    QStringList opened;
    // The hook replaces running each dialog: it records the dialog's object name and rejects it.
    form->execDialog = [&](QDialog& d) {
        opened << d.objectName();
        d.show();
        if (auto* devices = dynamic_cast<TDevicesForm*>(&d)) {
            // The device dialog opened by F3 shows a device that has no name yet.
            EXPECT_TRUE(devices->DeviceItem()->DeviceName().isEmpty());
        }
        d.reject();
        return int(QDialog::Rejected);
    };
    QAction* f3 = form->Actions().action("RegisterDevices");
    EXPECT_EQ(f3->shortcut(), QKeySequence(Qt::Key_F3));
    f3->trigger();
    EXPECT_EQ(opened, QStringList{"DevicesForm"});
    // Rejecting the dialog adds no device and leaves the project saved.
    EXPECT_EQ(Tdm().Project()->DeviceItems()->Count(), 2);
    EXPECT_TRUE(Tdm().isSaved);
}
