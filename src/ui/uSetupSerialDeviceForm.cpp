/*
 * Lists this computer's serial ports, sorted in natural order, as the download names them. Ports
 * without a COM number are shown but cannot be chosen. The stored PORT number preselects its
 * entry, and accept writes the chosen number back to the same setting.
 */
#include "ui/uSetupSerialDeviceForm.h"

#include "project/ULang.h"
#include "project/uIniObject.h"
#include "ui/uDialogParts.h"

#include <QCollator>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString SerialSection = QStringLiteral("SerialController");
const QString NoComNumber =
    QStringLiteral("The download addresses serial ports as COMn, the device /dev/ttyS(n-1); this port has no such name.");

} // namespace

QString SerialPortEntry(const QString& APortName)
{
    // "ttyS0" gives "COM1 (/dev/ttyS0)"; "ttyUSB0" does not match and gives "/dev/ttyUSB0".
    static const QRegularExpression builtIn(QStringLiteral("^ttyS(\\d+)$"));
    const QString device = QStringLiteral("/dev/") + APortName;
    if (const QRegularExpressionMatch m = builtIn.match(APortName); m.hasMatch())
        return QStringLiteral("COM%1 (%2)").arg(m.captured(1).toInt() + 1).arg(device);
    return device;
}

int SerialPortNumber(const QString& AEntry)
{
    // The pattern is not anchored, so it finds "COM" digits anywhere in the entry text;
    // "/dev/ttyUSB0" gives 0.
    static const QRegularExpression com(QStringLiteral("COM(\\d+)"));
    const QRegularExpressionMatch m = com.match(AEntry);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QStringList TSetupSerialDeviceForm::SystemPorts()
{
    QStringList names;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        names << port.portName();
    return names;
}

TSetupSerialDeviceForm::TSetupSerialDeviceForm(TIniObject& AUserSettings, const QStringList& APorts, QWidget* AParent)
    : QDialog(AParent), FSettings(AUserSettings),
      FList(Named(new QListWidget, QStringLiteral("lstPorts"), QStringLiteral("Serial ports")))
{
    setObjectName(QStringLiteral("setupSerialDeviceForm"));
    setWindowTitle(LangStrOr(QStringLiteral("SetupSerialDevice.SetupSerialDevice"), QStringLiteral("Setup Serial Download")));
    // An empty APorts means the system's ports are used.
    QStringList ports = APorts.isEmpty() ? SystemPorts() : APorts;
    QCollator order;
    // Numeric collation sorts ttyS2 before ttyS10.
    order.setNumericMode(true);
    std::sort(ports.begin(), ports.end(), order);
    // When PORT is unset, the default of 1 preselects COM1, which is ttyS0.
    const int stored = FSettings.ReadInteger(SerialSection, QStringLiteral("PORT"), 1);
    for (const QString& port : ports) {
        auto* item = new QListWidgetItem(SerialPortEntry(port), FList);
        if (SerialPortNumber(item->text()) == 0) {
            // Clearing both flags greys the entry out and makes it unselectable; the tooltip says
            // why.
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsSelectable));
            item->setToolTip(NoComNumber);
        } else if (SerialPortNumber(item->text()) == stored) {
            // When no entry matches the stored number, nothing is current, and OK then writes
            // nothing.
            FList->setCurrentItem(item);
        }
    }
    // A double-click acts like OK and goes through the same check in accept.
    connect(FList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList);
    layout->addWidget(CreateLangOkCancel(*this));
    resize(320, 260);
}

// OK with a COM port chosen stores its number; without one nothing changes.
void TSetupSerialDeviceForm::accept()
{
    if (const QListWidgetItem* item = FList->currentItem(); item && SerialPortNumber(item->text()) > 0)
        FSettings.WriteInteger(SerialSection, QStringLiteral("PORT"), SerialPortNumber(item->text()));
    QDialog::accept();
}
