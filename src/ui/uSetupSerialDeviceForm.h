#pragma once
// The serial download's port: the serial ports of this computer, listed as
// the download command names them ("COMn" is /dev/ttyS(n-1)) with the
// device beside; OK stores the chosen number as the user's PORT.
#include <QDialog>
#include <QStringList>

class QListWidget;
class TIniObject;

// "COMn (/dev/ttySk)" for the port name "ttySk"; a port of another kind
// (USB adapters) has no COM number: its device alone.
QString SerialPortEntry(const QString& APortName);
// The number of "COMn" in an entry; 0 when it has none.
int SerialPortNumber(const QString& AEntry);

class TSetupSerialDeviceForm : public QDialog {
public:
    // APorts: the port names (empty: those the system reports).
    explicit TSetupSerialDeviceForm(TIniObject& AUserSettings, const QStringList& APorts = {},
                                    QWidget* AParent = nullptr);
    static QStringList SystemPorts();
    QListWidget* PortList() const { return FList; }
    void accept() override;

private:
    TIniObject& FSettings;
    QListWidget* FList;
};
