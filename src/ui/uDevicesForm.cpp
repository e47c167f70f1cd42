/*
 * Edits one project device: its name, protocol, series, model, connection, net ID, time-out, scan
 * time and AO write mode, plus a tag table shown through a read-only model over a TDeviceTagTable
 * that the form owns. The protocol fills the series list, the series' "Verb" and "Import" keys in
 * the Modules.ini catalogue decide which buttons, rows and columns appear, and the protocol also
 * filters the connections offered. The device is loaded on the first show after setDeviceItem, and
 * every table change runs inside the model's reset so the view re-reads it. accept() checks and
 * applies the fields, while the tags reach the device only through ExpandIO, which
 * EditDeviceDialog calls after acceptance.
 */
#include "ui/uDevicesForm.h"

#include "project/ULang.h"
#include "project/uConnection.h"
#include "project/uDM.h"
#include "project/uDevice.h"
#include "project/uDeviceRules.h"
#include "project/uDeviceTagTable.h"
#include "project/uIOItem.h"
#include "project/uIniObject.h"
#include "project/uNameCompare.h"
#include "project/uPadDriver.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"
#include "ui/uDeviceIoForm.h"
#include "ui/uDeviceSelectionForm.h"
#include "ui/uDialogParts.h"
#include "ui/uUDPSearchForm.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Column order of the tag view; ColumnKeys must follow it index for index.
enum TTagColumn {
    colTagName,
    colTagDesc,
    colRangeType,
    colTagType,
    colAddress,
    colDefaultValue,
    colConstDefine,
    colForceWrite,
    colGain,
    colCountOfColumns
};
// Language keys of the column headers, looked up under "Devices.".
const char* const ColumnKeys[colCountOfColumns] = {"ColTagName",      "ColTagDesc",      "ColRangeType",
                                                   "ColTagType",      "ColAddress",      "ColDefaultValue",
                                                   "ColConstDefine",  "ColForceWrite",   "ColGain"};

// The index of the chosen entry is what the device stores as WriteAO_Mode, so the order of these
// four entries matters.
const QStringList WriteAOModes = {QStringLiteral("0: FC6/16 (Fast)"), QStringLiteral("1: FC6/16 (Auto)"),
                                  QStringLiteral("2: FC6 (Single)"), QStringLiteral("3: FC16 (Block)")};

// Maps a view column to the matching row field; any other column gives an invalid QVariant, which
// the view shows as empty.
QVariant CellOf(const TDeviceTagRow& r, int column)
{
    switch (column) {
    case colTagName: return r.TagName;
    case colTagDesc: return r.TagDesc;
    case colRangeType: return r.RangeType;
    case colTagType: return r.TagType;
    case colAddress: return r.Address;
    case colDefaultValue: return r.DefaultValue;
    case colConstDefine: return r.ConstDefine;
    case colForceWrite: return r.ForceWrite;
    case colGain: return r.Gain;
    default: return QVariant();
    }
}

QString Lang(const char* key) { return LangStr(QStringLiteral("Devices.") + QLatin1String(key)); }

// The buddy lets the label's shortcut focus its field; the label's text is set later in
// loadCaptions.
QLabel* FieldLabel(QWidget* buddy)
{
    auto* label = new QLabel;
    label->setBuddy(buddy);
    return label;
}

QLineEdit* Edit(const QString& objectName, const QString& accessibleName)
{
    return Named(new QLineEdit, objectName, accessibleName);
}

QPushButton* Button(const QString& objectName, const QString& accessibleName)
{
    auto* b = Named(new QPushButton, objectName, accessibleName);
    // With autoDefault on, a focused button would become the dialog's default button and take
    // Enter.
    b->setAutoDefault(false);
    return b;
}

void SetRowVisible(QLabel* label, QWidget* field, bool visible)
{
    label->setVisible(visible);
    field->setVisible(visible);
}

} // namespace

// The tag table as the view shows it; read-only (a double click edits a row
// in the tag editor).
class TDeviceTagModel : public QAbstractTableModel {
public:
    // Only a reference to the table is kept, so the table must outlive the model; the form's
    // destructor deals with that.
    TDeviceTagModel(const TDeviceTagTable& table, QObject* parent) : QAbstractTableModel(parent), FTable(table) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A flat table: a valid parent has no children.
        return parent.isValid() ? 0 : FTable.Count();
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : colCountOfColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only display text is served; checkIndex rejects an index past the table's current Count.
        if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::DisplayRole)
            return QVariant();
        return CellOf(FTable.Row(index.row()), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role != Qt::DisplayRole || section < 0)
            return QVariant();
        // Rows are numbered from 1 in the vertical header.
        if (orientation == Qt::Vertical)
            return section + 1;
        // Header text is looked up on each request, so headerDataChanged after a language switch
        // shows the new captions.
        return section < colCountOfColumns ? QVariant(Lang(ColumnKeys[section])) : QVariant();
    }
    // The change runs between beginResetModel and endResetModel so the view drops everything it
    // cached; every change to the table must go through here.
    void reset(const std::function<void()>& change)
    {
        beginResetModel();
        change();
        endResetModel();
    }

private:
    const TDeviceTagTable& FTable;
};

TDevicesForm::TDevicesForm(QWidget* parent, TDataModule& dm)
    : QDialog(parent), FDm(dm), FTable(std::make_unique<TDeviceTagTable>(dm))
{
    setObjectName(QStringLiteral("DevicesForm"));
    // Default way to run nested dialogs; EditDeviceDialog replaces it with the caller's function.
    execDialog = [](QDialog& d) { return d.exec(); };
    // The catalogue file name is resolved ignoring case; without the file FCatalogue stays null,
    // every seriesKey is empty, and Setup and Add Tags stay hidden.
    const QString catalogue = Platform::ResolveIgnoringCase(dm.ModulesDir() + QStringLiteral("Modules.ini"));
    if (QFileInfo::exists(catalogue))
        FCatalogue = std::make_unique<TIniObject>(catalogue);
    buildLayout();
    loadCaptions();
}

// The view and its model are children, deleted after the members: they must
// not read the table once it is gone.
TDevicesForm::~TDevicesForm()
{
    // The view drops its model first, so it holds no pointer to the model deleted next.
    tvTags->setModel(nullptr);
    delete FModel;
}

void TDevicesForm::buildLayout()
{
    // The model must exist before loadCaptions, which signals its header change.
    FModel = new TDeviceTagModel(*FTable, this);
    tvTags = Named(new QTableView, QStringLiteral("tvTags"), QStringLiteral("Tags"));
    tvTags->setModel(FModel);
    tvTags->setSelectionBehavior(QAbstractItemView::SelectRows);
    tvTags->setSelectionMode(QAbstractItemView::SingleSelection);
    // Nothing is edited in the view itself; a double click opens the row in the tag editor through
    // editRow.
    tvTags->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView* header = tvTags->horizontalHeader();
    header->setDefaultSectionSize(76);
    header->setSectionResizeMode(colTagDesc, QHeaderView::Stretch);
    header->resizeSection(colTagName, 130);
    // Row height is the font height plus 6 pixels.
    tvTags->verticalHeader()->setDefaultSectionSize(tvTags->fontMetrics().height() + 6);
    connect(tvTags, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { editRow(index.row()); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildFields());
    layout->addLayout(buildButtons());
    layout->addWidget(tvTags, 1);
    layout->addWidget(CreateLangOkCancel(*this));
    resize(820, 600);
}

QLayout* TDevicesForm::buildFields()
{
    edName = Edit(QStringLiteral("edName"), QStringLiteral("Name"));
    btnAssign = Button(QStringLiteral("btnAssign"), QStringLiteral("Assign"));
    cbProtocol = Named(new QComboBox, QStringLiteral("cbProtocol"), QStringLiteral("Protocol"));
    cbSeries = Named(new QComboBox, QStringLiteral("cbSeries"), QStringLiteral("Series"));
    edModel = Edit(QStringLiteral("edModel"), QStringLiteral("Model"));
    btnModel = Button(QStringLiteral("btnModel"), QStringLiteral("Select model"));
    btnModel->setText(QStringLiteral("..."));
    cbConnection = Named(new QComboBox, QStringLiteral("cbConnection"), QStringLiteral("Connection"));
    edNetID = Edit(QStringLiteral("edNetID"), QStringLiteral("Net ID"));
    edTimeout = Edit(QStringLiteral("edTimeout"), QStringLiteral("Time-out"));
    edScanTime = Edit(QStringLiteral("edScanTime"), QStringLiteral("Scan time"));
    cbWriteAO = Named(new QComboBox, QStringLiteral("cbWriteAO"), QStringLiteral("AO write mode"));
    cbWriteAO->addItems(WriteAOModes);
    connect(btnAssign, &QPushButton::clicked, this, [this] { assignName(); });
    connect(btnModel, &QPushButton::clicked, this, [this] { selectModel(); });
    connect(cbProtocol, &QComboBox::currentIndexChanged, this, [this] { protocolChanged(); });
    connect(cbSeries, &QComboBox::currentIndexChanged, this, [this] { seriesChanged(); });
    // activated fires only on a choice by the user, so refilling the combo from code never runs
    // connectionChosen.
    connect(cbConnection, &QComboBox::activated, this, [this](int index) { connectionChosen(index); });

    auto* grid = new QGridLayout;
    // Puts the label in the given column, its field one to the right and the optional extra button
    // two to the right, and stores the new label through the reference; the right block therefore
    // starts at column 3.
    const auto place = [grid](QLabel*& label, QWidget* field, int row, int column, QWidget* extra = nullptr) {
        label = FieldLabel(field);
        grid->addWidget(label, row, column);
        grid->addWidget(field, row, column + 1);
        if (extra)
            grid->addWidget(extra, row, column + 2);
    };
    place(lbName, edName, 0, 0, btnAssign);
    place(lbProtocol, cbProtocol, 1, 0);
    place(lbSeries, cbSeries, 2, 0);
    place(lbModel, edModel, 3, 0, btnModel);
    place(lbConnection, cbConnection, 4, 0);
    place(lbNetID, edNetID, 0, 3);
    place(lbTimeout, edTimeout, 1, 3);
    place(lbScanTime, edScanTime, 2, 3);
    place(lbWriteAO, cbWriteAO, 3, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(4, 1);
    // Column 2 holds only the small Assign and model buttons, kept at least 24 pixels wide.
    grid->setColumnMinimumWidth(2, 24);
    return grid;
}

QLayout* TDevicesForm::buildButtons()
{
    btnSetup = Button(QStringLiteral("btnSetup"), QStringLiteral("Setup"));
    btnAddTags = Button(QStringLiteral("btnAddTags"), QStringLiteral("Add Tags"));
    btnClearTags = Button(QStringLiteral("btnClearTags"), QStringLiteral("Clear All Tags"));
    connect(btnSetup, &QPushButton::clicked, this, [this] { runSetup(); });
    connect(btnAddTags, &QPushButton::clicked, this, [this] { addTags(); });
    connect(btnClearTags, &QPushButton::clicked, this, [this] { clearAllTags(); });
    auto* row = new QHBoxLayout;
    row->addWidget(btnSetup);
    row->addWidget(btnAddTags);
    row->addStretch();
    row->addWidget(btnClearTags);
    return row;
}

void TDevicesForm::loadCaptions()
{
    setWindowTitle(Lang("Devices"));
    const std::pair<QLabel*, const char*> labels[] = {
        {lbName, "Name"},         {lbProtocol, "Protocol"}, {lbSeries, "Series"},     {lbModel, "Model"},
        {lbConnection, "Connection"}, {lbNetID, "NetID"}, {lbTimeout, "Timeout"}, {lbScanTime, "ScanTime"},
        {lbWriteAO, "WriteAOMode"}};
    for (const auto& [label, key] : labels)
        label->setText(Lang(key));
    btnAssign->setText(Lang("Assign"));
    btnModel->setToolTip(Lang("SelectModel"));
    btnAddTags->setText(Lang("AddTags"));
    btnClearTags->setText(Lang("ClearAllTags"));
    // Makes the view fetch every horizontal header again, so the column captions follow the
    // language.
    FModel->headerDataChanged(Qt::Horizontal, 0, colCountOfColumns - 1);
    // Rerun because the Setup button's caption is a translated text that depends on the series.
    seriesChanged();
}

void TDevicesForm::setDeviceItem(THMIDeviceItem* device)
{
    FDeviceItem = device;
    // Clearing FLoaded makes the next show load the new device.
    FLoaded = false;
}

void TDevicesForm::showEvent(QShowEvent* event)
{
    // The device is loaded once per setDeviceItem, before the captions; later shows only refresh
    // the captions.
    if (!FLoaded && FDeviceItem) {
        FLoaded = true;
        loadDevice();
    }
    loadCaptions();
    QDialog::showEvent(event);
}

// ---- showing ------------------------------------------------------------------------

void TDevicesForm::fillProtocols()
{
    // Protocols come from the panel driver's list; without a driver the codes are whatever
    // ProfileProtocolCodes gives for an empty string.
    QStringList codes = ProfileProtocolCodes(FDm.PadDriver() ? FDm.PadDriver()->GetProtocols() : QString());
    // A device of a protocol the panel model lacks stays editable.
    const QString own = FDm.GetDeviceSeriesProtocol(FDeviceItem->DeviceSeries());
    if (!own.isEmpty() && !codes.contains(own))
        codes << own;
    // Blocked so that clearing and refilling do not run protocolChanged once per change.
    const QSignalBlocker block(cbProtocol);
    cbProtocol->clear();
    for (const QString& code : codes)
        cbProtocol->addItem(ProtocolDisplayName(code), code);
}

void TDevicesForm::loadDevice()
{
    THMIDeviceItem& d = *FDeviceItem;
    // A new device has no name, no series and no IO items; it then shows 200 for time-out and scan
    // time whatever its fields hold.
    const bool isNew = d.DeviceName().isEmpty() && d.DeviceSeries().isEmpty() && d.IOItems()->Count() == 0;
    fillProtocols();
    // findData gives -1 when the series' protocol is not offered, and index 0 is used instead.
    const int protocol = cbProtocol->findData(FDm.GetDeviceSeriesProtocol(d.DeviceSeries()));
    {
        const QSignalBlocker block(cbProtocol);
        cbProtocol->setCurrentIndex(std::max(protocol, 0));
    }
    // The index was set with signals blocked, so the series list is filled exactly once, here.
    protocolChanged();
    if (!d.DeviceSeries().isEmpty()) {
        // A series missing from the protocol's list is added, so the device keeps it; setting it
        // runs seriesChanged through the unblocked signal.
        if (cbSeries->findText(d.DeviceSeries()) < 0)
            cbSeries->addItem(d.DeviceSeries());
        cbSeries->setCurrentIndex(cbSeries->findText(d.DeviceSeries()));
    }
    fillConnections(d.Connection()->Name());
    edName->setText(d.DeviceName());
    edModel->setText(d.ModelName());
    // A net ID of 0 or less shows as 1, and a time-out or scan time of 0 or less as 200.
    edNetID->setText(QString::number(d.NetID <= 0 ? 1 : d.NetID));
    edTimeout->setText(QString::number(d.Timeout <= 0 || isNew ? 200 : d.Timeout));
    edScanTime->setText(QString::number(d.ScanTime <= 0 || isNew ? 200 : d.ScanTime));
    // An out-of-range mode is clamped into the list, e.g. 7 shows entry 3 and -1 entry 0.
    cbWriteAO->setCurrentIndex(std::clamp(d.WriteAO_Mode, 0, int(WriteAOModes.size()) - 1));
    // The table is loaded inside the model reset so the view shows the device's tags.
    FModel->reset([&] { FTable->LoadFromDevice(d); });
}

QString TDevicesForm::protocolCode() const { return cbProtocol->currentData().toString(); }

QString TDevicesForm::seriesKey(const QString& key) const
{
    // Reads the catalogue section named after the current series, trimmed; empty without a
    // catalogue or key.
    return FCatalogue ? FCatalogue->ReadString(cbSeries->currentText(), key, QString()).trimmed() : QString();
}

void TDevicesForm::protocolChanged()
{
    QStringList series;
    FDm.GetDeviceSeriesList(series, protocolCode());
    {
        const QSignalBlocker block(cbSeries);
        cbSeries->clear();
        cbSeries->addItems(series);
    }
    seriesChanged();
    fillConnections(cbConnection->currentText());
}

void TDevicesForm::seriesChanged()
{
    const QString series = cbSeries->currentText();
    // "Search" or "Edit" shows Setup, captioned Setup1 for Search and Setup2 otherwise, and
    // "Select" shows Add Tags; any other verb shows neither, and all are compared with SameName.
    const QString verb = seriesKey(QStringLiteral("Verb"));
    const bool search = SameName(verb, QLatin1String("Search"));
    const bool edit = SameName(verb, QLatin1String("Edit"));
    btnSetup->setVisible(search || edit);
    btnSetup->setText(Lang(search ? "Setup1" : "Setup2"));
    btnAddTags->setVisible(SameName(verb, QLatin1String("Select")));
    // An "Import" value of "Manual" hides the model row and its button.
    const bool manual = SameName(seriesKey(QStringLiteral("Import")), QLatin1String("Manual"));
    SetRowVisible(lbModel, edModel, !manual);
    btnModel->setVisible(!manual && (search || SameName(verb, QLatin1String("Select"))));
    SetRowVisible(lbTimeout, edTimeout, ProtocolHasTimeout(protocolCode()));
    // The AO write mode row appears only for a series named exactly this, compared
    // case-sensitively.
    SetRowVisible(lbWriteAO, cbWriteAO, series == QLatin1String("User_Define(MTCPM)"));
    tvTags->setColumnHidden(colAddress, !IsUserDefinedSeries(series));
    // The type-code file is looked up only for a series name that passes
    // Platform::IsPathComponent; the range type and gain columns show only when the series folder
    // has aio_type_code.ini.
    const bool typeCodes = Platform::IsPathComponent(series)
        && QFileInfo::exists(Platform::ResolveIgnoringCase(FDm.ModulesDir() + series + QStringLiteral("/aio_type_code.ini")));
    tvTags->setColumnHidden(colRangeType, !typeCodes);
    tvTags->setColumnHidden(colGain, !typeCodes);
}

// The connections that suit the protocol, then the entry that creates one.
void TDevicesForm::fillConnections(const QString& select)
{
    const QSignalBlocker block(cbConnection);
    cbConnection->clear();
    if (FDm.Project())
        for (const THMIConnectionItem* c : ConnectionsForProtocol(*FDm.Project()->ConnectionItems(), protocolCode()))
            cbConnection->addItem(c->Name());
    // The number of real connections; the create entry added next sits at this index.
    const int connections = cbConnection->count();
    cbConnection->addItem(Lang("MsgCreateNewConn"));
    // A listed connection named select is chosen, else the first real one; with none the index is
    // -1, so the create entry is never preselected, even if its text matches.
    const int at = cbConnection->findText(select);
    cbConnection->setCurrentIndex(at >= 0 && at < connections ? at : (connections > 0 ? 0 : -1));
    // Remembers the last real connection, so a cancelled creation can go back to it.
    FChosenConnection = cbConnection->currentIndex() >= 0 && cbConnection->currentIndex() < connections
                            ? cbConnection->currentText()
                            : QString();
}

// The last entry runs "&New Connection" and selects what it added.
void TDevicesForm::connectionChosen(int index)
{
    // Any entry but the last is a real connection and is remembered.
    if (index != cbConnection->count() - 1) {
        FChosenConnection = cbConnection->currentText();
        return;
    }
    // With no hook, or a hook that returns null, the list is refilled with the previously chosen
    // connection.
    const THMIConnectionItem* added = newConnection ? newConnection() : nullptr;
    fillConnections(added ? added->Name() : FChosenConnection);
}

// ---- commands ------------------------------------------------------------------------

void TDevicesForm::changeTable(const std::function<void()>& change) { FModel->reset(change); }

bool TDevicesForm::afterSetup(bool changed)
{
    // A setup that changed the table names a device that has no name yet.
    if (changed && edName->text().trimmed().isEmpty())
        assignName();
    return changed;
}

void TDevicesForm::runSetup()
{
    const QString verb = seriesKey(QStringLiteral("Verb"));
    // "Edit" opens the range import; "Search" scans first and then opens the model choice whether
    // or not the scan succeeded.
    if (SameName(verb, QLatin1String("Edit")))
        addTags();
    else {
        if (SameName(verb, QLatin1String("Search")))
            searchModbusDevices();
        selectModel();
    }
}

// The module chosen in the scan becomes a TCP/IP connection, which the user
// checks in the connection dialog before it joins the project.
bool TDevicesForm::searchModbusDevices()
{
    TProject* project = FDm.Project();
    // Without a project there is no connection list to add to.
    if (!project)
        return false;
    TUDPSearchForm scan(this, FDm);
    if (execDialog(scan) != QDialog::Accepted)
        return false;
    // The new connection stays owned here until AddConnection takes it, so cancelling the
    // connection dialog discards it.
    std::unique_ptr<THMIConnectionItem> made = ModuleConnection(*project->ConnectionItems(), scan.Chosen());
    TConnectionForm dialog(this, FDm);
    dialog.setConnection(made.get());
    if (execDialog(dialog) != QDialog::Accepted)
        return false;
    const THMIConnectionItem* added = project->ConnectionItems()->AddConnection(std::move(made));
    // If AddConnection returns null, the list is left as it was and false is returned.
    if (added)
        fillConnections(added->Name());
    return added != nullptr;
}

void TDevicesForm::selectModel()
{
    const QString series = cbSeries->currentText();
    TDeviceSelectionForm dialog(this, FDm, series, edModel->text());
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    const QString model = dialog.GetModelName();
    // Loading a model replaces the tags, so an existing table asks first; any answer but Yes keeps
    // both the model field and the table.
    if (FTable->Count() > 0
        && FDm.Dialogs().question(LangStr(QStringLiteral("Devices.MsgDelExistTags"))) != TDialogAnswer::Yes)
        return;
    edModel->setText(model);
    // The model field changes only after the confirmation, and the tags load inside the model
    // reset.
    changeTable([&] { FTable->LoadTagInfo(series, model); });
    afterSetup(true);
}

// The import works on a copy, so that the view never shows a table that
// changes under it while the import dialog is open.
void TDevicesForm::addTags()
{
    // The import dialog edits a copy; OK copies it back inside the reset, and Cancel just drops
    // it.
    TDeviceTagTable copy = *FTable;
    TDeviceIoForm dialog(this, FDm, copy);
    if (execDialog(dialog) != QDialog::Accepted)
        return;
    changeTable([&] { *FTable = copy; });
    afterSetup(true);
}

void TDevicesForm::assignName()
{
    const std::optional<qint32> netId = FieldNumber(edNetID->text(), -1);
    // A net ID FieldNumber rejects, or one outside 0..255, only warns; the name is still assigned.
    if (!netId || *netId < 0 || *netId > 255)
        FDm.Dialogs().warning(Lang("ErrMsgNetIDEmptyInvalid"));
    if (FDm.Project())
        edName->setText(AssignDeviceName(*FDm.Project()->DeviceItems(), FDeviceItem, edName->text(), edModel->text()));
}

void TDevicesForm::clearAllTags()
{
    // Nothing is cleared unless the answer is Yes.
    if (FDm.Dialogs().question(QStringLiteral("Are you sure?")) == TDialogAnswer::Yes)
        changeTable([&] { FTable->Clear(); });
}

void TDevicesForm::editRow(int row)
{
    // Out-of-range rows, such as -1, are ignored.
    if (row < 0 || row >= FTable->Count())
        return;
    TIOItem io;
    // The row goes into a TIOItem along with the device name, and comes back into the table only
    // when EditDummy returns true.
    FTable->FillIOByMemory(row, io, edName->text().trimmed());
    if (io.EditDummy(cbSeries->currentText(), edModel->text().trimmed()))
        changeTable([&] { FTable->FillMemoryByIO(row, io); });
}

TDeviceFields TDevicesForm::fields() const
{
    TDeviceFields f;
    f.Name = edName->text();
    f.Protocol = cbProtocol->currentText();
    f.Series = cbSeries->currentText();
    f.Model = edModel->text();
    // The last entry creates a connection, so it yields an empty connection name.
    const bool creates = cbConnection->currentIndex() == cbConnection->count() - 1;
    f.Connection = creates ? QString() : cbConnection->currentText();
    f.NetID = edNetID->text();
    f.Timeout = edTimeout->text();
    f.ScanTime = edScanTime->text();
    f.WriteAO_Mode = cbWriteAO->currentIndex();
    return f;
}

void TDevicesForm::accept()
{
    // Without a device or a project, OK does nothing and the dialog stays open.
    if (!FDeviceItem || !FDm.Project())
        return;
    const TDeviceFields f = fields();
    // Every verdict except Accept keeps the dialog open: one puts a suggested name in the field,
    // one runs the series setup, and one only stays.
    const TDeviceCheck check = CheckDeviceFields(FDm, FDeviceItem, f, FTable->Count());
    switch (check.Verdict) {
    case TDeviceVerdict::StayWithName:
        edName->setText(check.Name);
        return;
    case TDeviceVerdict::StayAndSetup:
        runSetup();
        return;
    case TDeviceVerdict::Stay:
        return;
    case TDeviceVerdict::Accept:
        break;
    }
    // Only the fields are written here; the tags go to the device later through ExpandIO.
    ApplyDeviceFields(FDm, *FDeviceItem, f);
    QDialog::accept();
}

void TDevicesForm::ExpandIO(THMIDeviceItem* ADeviceItem) const
{
    // An untouched table leaves the device's IO as it was.
    if (ADeviceItem && FTable->Dirty())
        FTable->ExpandIO(*ADeviceItem);
}

// Runs the form through the given exec, with newConnection used for the create entry; it returns
// false on Cancel, and on acceptance it expands the edited tags into the device.
bool EditDeviceDialog(QWidget* parent, TDataModule& dm, THMIDeviceItem* device, const TExecDialog& exec,
                      const std::function<THMIConnectionItem*()>& newConnection)
{
    TDevicesForm form(parent, dm);
    form.execDialog = exec;
    form.newConnection = newConnection;
    form.setDeviceItem(device);
    if (exec(form) != QDialog::Accepted)
        return false;
    form.ExpandIO(device);
    return true;
}
