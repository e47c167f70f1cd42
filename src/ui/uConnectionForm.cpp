/*
 * A dialog for one connection's settings. The constructor builds the widgets and captions; the
 * fields are filled only on first show. So setConnection must choose beforehand between editing a
 * connection and defaults for a new one. The interface combo decides which of the TCP/IP and
 * serial groups is visible and, for a new connection, the proposed name. On OK, accept gathers the
 * widgets into TConnectionFields and checks them with CheckConnectionFields. It then either writes
 * them into the edited connection or builds a new one for TakeNewConnection. NewConnectionDialog
 * and EditConnectionDialog wrap this around an injected exec function.
 */
#include "ui/uConnectionForm.h"

#include "project/ULang.h"
#include "project/uConnection.h"
#include "project/uConnectionRules.h"
#include "project/uDM.h"
#include "project/uPadDriver.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"
#include "ui/uDialogParts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

const QStringList BaudRates = {QStringLiteral("1200"),  QStringLiteral("2400"),  QStringLiteral("4800"),
                               QStringLiteral("9600"),  QStringLiteral("19200"), QStringLiteral("38400"),
                               QStringLiteral("57600"), QStringLiteral("115200")};
const QStringList DataBits = {QStringLiteral("7"), QStringLiteral("8")};
// Parity entries show their number with a label in parentheses. SelectValue matches them by the
// number, while fields() passes on the whole item text.
const QStringList Parities = {QStringLiteral("0(None)"), QStringLiteral("1(Odd)"), QStringLiteral("2(Even)")};
const QStringList StopBits = {QStringLiteral("1"), QStringLiteral("2")};

QComboBox* ListBox(const QString& objectName, const QString& accessibleName, const QStringList& items)
{
    auto* box = Named(new QComboBox, objectName, accessibleName);
    box->addItems(items);
    return box;
}

// Selects the entry that starts with the value; a value the list lacks (read
// from a file) is added so that it is shown and kept.
void SelectValue(QComboBox* box, const QString& value)
{
    // A value matches an entry equal to it or starting with the value plus "(". Parity "1" selects
    // "1(Odd)", while baud "1" does not select "1200".
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i) == value || box->itemText(i).startsWith(value + QLatin1Char('(')))
            return box->setCurrentIndex(i);
    // An unlisted value, such as a baud rate of 250000 read from a file, is appended and selected
    // so that OK keeps it.
    box->addItem(value);
    box->setCurrentIndex(box->count() - 1);
}

void AddField(QGridLayout& grid, QLabel*& label, QWidget* field)
{
    label = new QLabel;
    label->setBuddy(field);
    // Taking rowCount() as the index puts the label and field below what the grid already holds.
    const int row = grid.rowCount();
    grid.addWidget(label, row, 0);
    grid.addWidget(field, row, 1);
}

// Every caption key gets the "Connection." prefix.
QString Lang(const char* key) { return LangStr(QStringLiteral("Connection.") + QLatin1String(key)); }

} // namespace

TConnectionForm::TConnectionForm(QWidget* parent, TDataModule& dm) : QDialog(parent), FDm(dm)
{
    setObjectName(QStringLiteral("ConnectionForm"));
    // The layout must exist first, because loadCaptions writes into the labels it creates.
    buildLayout();
    loadCaptions();
}

TConnectionForm::~TConnectionForm() = default;

void TConnectionForm::buildLayout()
{
    edName = Named(new QLineEdit, QStringLiteral("edName"), QStringLiteral("Name"));
    btnAssignName = Named(new QPushButton, QStringLiteral("btnAssignName"), QStringLiteral("Assign name"));
    // Not auto-default, so Enter in the name field reaches the default OK button set below rather
    // than assigning a name.
    btnAssignName->setAutoDefault(false);
    connect(btnAssignName, &QPushButton::clicked, this, [this] { assignName(); });
    cbInterface = ListBox(QStringLiteral("cbInterface"), QStringLiteral("Interface"), {});
    connect(cbInterface, &QComboBox::currentIndexChanged, this, [this] { interfaceChanged(); });
    edSilentTime = Named(new QSpinBox, QStringLiteral("edSilentTime"), QStringLiteral("Silent time"));
    edSilentTime->setRange(0, 65535);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(edName, 1);
    nameRow->addWidget(btnAssignName);
    auto* grid = new QGridLayout;
    lbName = new QLabel;
    lbName->setBuddy(edName);
    grid->addWidget(lbName, 0, 0);
    // The name row nests the assign button beside the field, so it is placed by hand instead of
    // through AddField.
    grid->addLayout(nameRow, 0, 1);
    AddField(*grid, lbInterface, cbInterface);
    AddField(*grid, lbSilentTime, edSilentTime);
    grid->setColumnStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buildTCPIPGroup());
    layout->addWidget(buildSerialGroup());
    // The stretch keeps the controls at the top when a group is hidden.
    layout->addStretch();
    QDialogButtonBox* buttons = CreateLangOkCancel(*this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

QWidget* TConnectionForm::buildTCPIPGroup()
{
    gbTCPIP = Named(new QGroupBox(QStringLiteral("TCP/IP")), QStringLiteral("gbTCPIP"), QStringLiteral("TCP/IP"));
    edIP = Named(new QLineEdit, QStringLiteral("edIP"), QStringLiteral("IP address"));
    edPort = Named(new QLineEdit, QStringLiteral("edPort"), QStringLiteral("Port"));
    cbServer = Named(new QCheckBox, QStringLiteral("cbServer"), QStringLiteral("As a Server"));
    connect(cbServer, &QCheckBox::toggled, this, [this] { serverChanged(); });
    auto* grid = new QGridLayout(gbTCPIP);
    AddField(*grid, lbIP, edIP);
    AddField(*grid, lbPort, edPort);
    grid->addWidget(cbServer, grid->rowCount(), 1);
    grid->setColumnStretch(1, 1);
    return gbTCPIP;
}

QWidget* TConnectionForm::buildSerialGroup()
{
    gbSerial = Named(new QGroupBox(QStringLiteral("Serial")), QStringLiteral("gbSerial"), QStringLiteral("Serial"));
    cbBaudRate = ListBox(QStringLiteral("cbBaudRate"), QStringLiteral("Baud rate"), BaudRates);
    cbDataBit = ListBox(QStringLiteral("cbDataBit"), QStringLiteral("Data bits"), DataBits);
    cbParity = ListBox(QStringLiteral("cbParity"), QStringLiteral("Parity"), Parities);
    cbStopBit = ListBox(QStringLiteral("cbStopBit"), QStringLiteral("Stop bits"), StopBits);
    auto* grid = new QGridLayout(gbSerial);
    AddField(*grid, lbBaudRate, cbBaudRate);
    AddField(*grid, lbDataBit, cbDataBit);
    AddField(*grid, lbParity, cbParity);
    AddField(*grid, lbStopBit, cbStopBit);
    grid->setColumnStretch(1, 1);
    return gbSerial;
}

void TConnectionForm::loadCaptions()
{
    setWindowTitle(Lang("Connection"));
    lbName->setText(Lang("Name"));
    btnAssignName->setText(Lang("AssignName"));
    lbInterface->setText(Lang("Interface"));
    lbSilentTime->setText(Lang("SilentTime"));
    lbIP->setText(Lang("IP"));
    lbPort->setText(Lang("Port"));
    cbServer->setText(Lang("AsServer"));
    lbBaudRate->setText(Lang("BaudRate"));
    lbDataBit->setText(Lang("DataBit"));
    lbParity->setText(Lang("Parity"));
    lbStopBit->setText(Lang("StopBit"));
}

void TConnectionForm::LockName()
{
    edName->setReadOnly(true);
    btnAssignName->hide();
}

std::unique_ptr<THMIConnectionItem> TConnectionForm::TakeNewConnection() { return std::move(FNewConnection); }

void TConnectionForm::showEvent(QShowEvent* event)
{
    // Captions are reloaded on every show. Fields load only on the first, so showing again keeps
    // the user's edits.
    loadCaptions();
    if (!FLoaded) {
        FLoaded = true;
        loadFields();
        adjustSize();
    }
    QDialog::showEvent(event);
}

void TConnectionForm::loadFields()
{
    // Without a pad driver no interfaces are offered; ConnectionInterfaces builds the list from
    // that and the edited connection.
    const QString offered = FDm.PadDriver() ? FDm.PadDriver()->GetInterfaces() : QString();
    {
        // Signals are blocked so filling does not run interfaceChanged early; it is called once at
        // the end of loadFields.
        const QSignalBlocker block(cbInterface);
        cbInterface->addItems(ConnectionInterfaces(offered, FConnection));
    }
    // With one choice or none there is nothing to pick, so the combo is disabled.
    cbInterface->setEnabled(cbInterface->count() > 1);
    if (FConnection)
        loadConnection();
    else
        loadDefaults();
    interfaceChanged();
}

void TConnectionForm::loadDefaults()
{
    edSilentTime->setValue(10);
    edPort->setText(QStringLiteral("502"));
    cbBaudRate->setCurrentText(QStringLiteral("115200"));
    cbDataBit->setCurrentText(QStringLiteral("8"));
    cbParity->setCurrentIndex(0);
    cbStopBit->setCurrentText(QStringLiteral("1"));
    cbInterface->setCurrentIndex(0);
}

void TConnectionForm::loadConnection()
{
    edName->setText(FConnection->Name());
    edSilentTime->setValue(FConnection->iSilentTime);
    // An edited connection's interface may be missing from the list. The user is warned and the
    // first entry is selected instead.
    const int at = cbInterface->findText(FConnection->sInterface);
    if (at < 0)
        FDm.Dialogs().warning(LangStr(QStringLiteral("Connection.ErrMsgInterfaceInvalid"), FConnection->sInterface));
    const QSignalBlocker block(cbInterface);
    cbInterface->setCurrentIndex(std::max(at, 0));
    // Only the group of the connection's own type is filled; the other keeps what its widgets
    // already hold.
    if (const auto* tcp = dynamic_cast<const TTCPIPConnection*>(FConnection)) {
        edIP->setText(tcp->IP);
        edPort->setText(QString::number(tcp->Port));
        cbServer->setChecked(tcp->IsServer);
    } else if (const auto* uart = dynamic_cast<const TUARTConnection*>(FConnection)) {
        SelectValue(cbBaudRate, QString::number(uart->BaudRate));
        SelectValue(cbDataBit, QString::number(uart->DataBit));
        SelectValue(cbParity, QString::number(uart->Parity));
        SelectValue(cbStopBit, QString::number(uart->StopBit));
    }
}

// A new connection's name follows the interface while it is the proposal.
void TConnectionForm::interfaceChanged()
{
    // Only the exact text "TCPIP" shows the TCP/IP group. Any other interface shows the serial
    // group, and an empty list hides both.
    const bool tcp = cbInterface->currentText() == QLatin1String("TCPIP");
    gbTCPIP->setVisible(tcp);
    gbSerial->setVisible(!tcp && cbInterface->count() > 0);
    // A name is proposed only for a new connection in an open project, and only while the name
    // still equals the last proposal. The first proposal starts empty, so an empty name counts. A
    // name the user typed stays.
    if (FConnection || !FDm.Project() || edName->text() != FProposedName)
        return;
    FProposedName = ProposedConnectionName(*FDm.Project()->ConnectionItems(), cbInterface->currentText());
    edName->setText(FProposedName);
}

void TConnectionForm::serverChanged()
{
    // A server does not connect to an address, so the IP field is disabled and cleared.
    edIP->setEnabled(!cbServer->isChecked());
    if (cbServer->isChecked())
        edIP->clear();
}

TConnectionFields TConnectionForm::fields() const
{
    TConnectionFields f;
    f.Name = edName->text();
    f.Interface = cbInterface->currentText();
    f.IP = edIP->text();
    f.Port = edPort->text();
    f.IsServer = cbServer->isChecked();
    f.BaudRate = cbBaudRate->currentText();
    f.DataBit = cbDataBit->currentText();
    f.Parity = cbParity->currentText();
    f.StopBit = cbStopBit->currentText();
    // interpretText commits text still being typed in the spin box, so value() includes it.
    edSilentTime->interpretText();
    f.SilentTime = edSilentTime->value();
    return f;
}

void TConnectionForm::assignName()
{
    if (FDm.Project())
        edName->setText(AssignedConnectionName(*FDm.Project()->ConnectionItems(), FConnection, fields()));
}

void TConnectionForm::accept()
{
    // Without a project OK does nothing and the dialog stays open.
    if (!FDm.Project())
        return;
    const TConnectionFields f = fields();
    const TConnectionCheck check = CheckConnectionFields(FDm, FConnection, f);
    // A StayWithName verdict puts the checker's name into the field. The dialog stays open so the
    // user sees it.
    if (check.Verdict == TConnectionVerdict::StayWithName)
        edName->setText(check.Name);
    if (check.Verdict != TConnectionVerdict::Accept)
        return;
    // An edit writes into the existing connection. A new one is held in FNewConnection until
    // TakeNewConnection moves it out.
    if (FConnection)
        ApplyConnectionFields(*FConnection, f);
    else
        FNewConnection = NewConnectionFromFields(f);
    QDialog::accept();
}

std::unique_ptr<THMIConnectionItem> NewConnectionDialog(QWidget* parent, TDataModule& dm, const TExecDialog& exec)
{
    TConnectionForm form(parent, dm);
    // The form lives on the stack, so the new connection is moved out before it is destroyed.
    // Cancel returns null.
    return exec(form) == QDialog::Accepted ? form.TakeNewConnection() : nullptr;
}

bool EditConnectionDialog(QWidget* parent, TDataModule& dm, THMIConnectionItem* connection, const TExecDialog& exec)
{
    TConnectionForm form(parent, dm);
    form.setConnection(connection);
    form.LockName();
    return exec(form) == QDialog::Accepted;
}
