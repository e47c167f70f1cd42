/*
 * Implements the binding dialog declared in uBindVarForm.h. Each side is a scope combo, a filter
 * edit and a TTagTable, built once in the constructor. On the first show, the project's bindings
 * are read into FBindingList, with a copy kept in FPreviousBindingList, and then the scopes are
 * filled, which fills both tables. Drops, "Clear Binding" and double clicks change only
 * FBindingList and the left table's cells. accept compares the list with the copy and writes each
 * differing name into the project's tags. Dragged names travel between the tables as UTF-8 text,
 * one name a line, under a MIME type of the dialog's own.
 */
#include "ui/uBindVarForm.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uDevice.h"
#include "project/uIOItem.h"
#include "project/uIniObject.h"
#include "project/uProject.h"
#include "ui/uDialogParts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDrag>
#include <QDropEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The dragged tag names, one a line.
const QString TagNamesMimeType = QStringLiteral("application/x-velmaris-tag-names");

// Data without that format yields an empty array and so an empty list, and bindRows then binds
// nothing.
QStringList DraggedNames(const QMimeData& data)
{
    return QString::fromUtf8(data.data(TagNamesMimeType)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The flags leave out ItemIsEditable, so no cell can be edited in place. Cells can still be
// dragged, so the right table's selection can start a drag.
QTableWidgetItem* Cell(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled);
    return item;
}

// The tags directly in a collection; a folder's tags count as its own when
// withFolders (one level deep).
template <typename F>
void ForEachTagIn(const THMICollection& collection, bool withFolders, F f)
{
    // Folders are only taken at the top level: the nested call passes false, so a folder inside a
    // folder contributes nothing.
    for (const auto& item : collection.Items()) {
        if (auto* tag = dynamic_cast<TIOItem*>(item.get()))
            f(tag);
        else if (auto* folder = dynamic_cast<TFolderCollection*>(item.get()); folder && withFolders)
            ForEachTagIn(*folder, false, f);
    }
}

} // namespace

namespace BindVarDetail {

// A table of tag names. The right one starts drags of its selected names;
// the left one takes drops of such names on its rows.
class TTagTable : public QTableWidget {
public:
    explicit TTagTable(int columns) : QTableWidget(0, columns) {}

    std::function<void()> onStartDrag;
    std::function<void(int row, const QMimeData& data)> onDrop;

    // Sorts by name: ascending first after a fill, then each time the other way.
    void sortByName()
    {
        // Toggles the order for the next click: after filled, the first click sorts ascending, the
        // second descending, the third ascending again.
        const Qt::SortOrder order = FNextOrder;
        FNextOrder = order == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
        horizontalHeader()->setSortIndicatorShown(true);
        horizontalHeader()->setSortIndicator(0, order);
        sortItems(0, order);
    }
    // The rows were filled anew: unsorted.
    void filled()
    {
        // The next header click after a refill sorts ascending again, and the indicator is hidden
        // because the new rows are in scope order.
        FNextOrder = Qt::AscendingOrder;
        horizontalHeader()->setSortIndicatorShown(false);
    }

protected:
    // Replaces the item view's own drag, so the dragged data always comes from the form's
    // CreateDragData. Without a handler, nothing is dragged.
    void startDrag(Qt::DropActions) override
    {
        if (onStartDrag)
            onStartDrag();
    }
    void dragEnterEvent(QDragEnterEvent* event) override { takeDrag(event); }
    void dragMoveEvent(QDragMoveEvent* event) override { takeDrag(event); }
    void dropEvent(QDropEvent* event) override
    {
        // The row is -1 when there is no handler, when the data lacks the tag-name format, or when
        // the point lies below the last row. All three refuse the drop.
        const int row = dropRow(event);
        if (row < 0 || !onDrop)
            return;
        event->acceptProposedAction();
        onDrop(row, *event->mimeData());
    }

private:
    Qt::SortOrder FNextOrder = Qt::AscendingOrder;

    // The data row under the event's point that takes the drag; -1 when none.
    int dropRow(const QDropEvent* event) const
    {
        if (!onDrop || !event->mimeData()->hasFormat(TagNamesMimeType))
            return -1;
        // indexAt gives an invalid index outside every cell, and its row() is -1.
        return indexAt(event->position().toPoint()).row();
    }
    // Used for both enter and move events, so the drop cursor appears only while the pointer is
    // over a data row.
    void takeDrag(QDragMoveEvent* event)
    {
        if (dropRow(event) >= 0)
            event->acceptProposedAction();
        else
            event->ignore();
    }
};

} // namespace BindVarDetail

using BindVarDetail::TTagTable;

// ---- TBindingList ---------------------------------------------------------------

void TBindingList::Add(const QString& AName, const QString& ABinding)
{
    // FNames keeps the order for accept to walk, while the hash serves the lookups. Together they
    // hold one entry per name.
    if (FValues.contains(AName))
        return;
    FNames << AName;
    FValues.insert(AName, ABinding);
}

void TBindingList::SetValue(const QString& AName, const QString& ABinding)
{
    if (auto it = FValues.find(AName); it != FValues.end())
        *it = ABinding;
}

// ---- TBindVarForm ---------------------------------------------------------------

TBindVarForm::TBindVarForm(QWidget* parent, TDataModule& dm) : QDialog(parent), FDm(dm)
{
    setObjectName(QStringLiteral("BindVarForm"));
    // By default the drag runs modally as a copy; tests can replace it to answer the drag
    // themselves.
    execDrag = [](QDrag& drag) { drag.exec(Qt::CopyAction); };
    buildLayout();
    // The filters are restored after buildLayout has connected textChanged. The refill this
    // triggers finds empty scope combos, so it lists nothing until fillScopes runs.
    FLeft.filter->setText(FDm.sSelectVar_Filter2);
    FRight.filter->setText(FDm.sSelectVar_Filter3);
    // Called again on every show, so a language change between shows reaches the captions. It
    // needs the widgets that buildLayout created.
    loadCaptions();
    resize(720, 520);
}

TBindVarForm::~TBindVarForm() = default;

void TBindVarForm::buildLayout()
{
    lbDescription = Named(new QLabel, QStringLiteral("lbDescription"), QString());
    buildSide(FLeft, true, QStringLiteral("to bind"));
    buildSide(FRight, false, QStringLiteral("to bind to"));
    btnClearBinding = Named(new QPushButton, QStringLiteral("btnClearBinding"), QStringLiteral("Clear Binding"));
    connect(btnClearBinding, &QPushButton::clicked, this, [this] { clearBindings(); });
    connect(FLeft.table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { clearRowBinding(row); });
    FLeft.table->onDrop = [this](int row, const QMimeData& data) { dropOn(row, data); };
    // Right side: several rows can be selected and dragged, nothing dropped. Left side: one row at
    // a time, drops only. Drag events arrive at the viewport, so it accepts drops as well as the
    // table.
    FRight.table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FRight.table->setDragEnabled(true);
    FRight.table->setDragDropMode(QAbstractItemView::DragOnly);
    FRight.table->onStartDrag = [this] { startDrag(); };
    FLeft.table->setSelectionMode(QAbstractItemView::SingleSelection);
    FLeft.table->setAcceptDrops(true);
    FLeft.table->viewport()->setAcceptDrops(true);
    FLeft.table->setDragDropMode(QAbstractItemView::DropOnly);

    auto* sides = new QGridLayout;
    for (const auto* side : {&FLeft, &FRight}) {
        // The left side takes grid columns 0–1 and the right 2–3. The label sits in the even
        // column, and the odd column, which holds the editor, stretches.
        const int column = side->left ? 0 : 2;
        sides->addWidget(side->scopeLabel, 0, column);
        sides->addWidget(side->scope, 0, column + 1);
        sides->addWidget(side->filterLabel, 1, column);
        sides->addWidget(side->filter, 1, column + 1);
        sides->addWidget(side->table, 2, column, 1, 2);
        sides->setColumnStretch(column + 1, 1);
    }
    // Row 2, the tables, gets all the extra height.
    sides->setRowStretch(2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnClearBinding);
    buttons->addStretch();
    buttons->addWidget(CreateLangOkCancel(*this));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbDescription);
    layout->addLayout(sides, 1);
    layout->addLayout(buttons);
}

void TBindVarForm::buildSide(TSide& side, bool left, const QString& what)
{
    // The suffix makes the object names, for example "cbScopeLeft" or "gridRight".
    const QString name = left ? QStringLiteral("Left") : QStringLiteral("Right");
    side.left = left;
    side.scope = Named(new QComboBox, QStringLiteral("cbScope") + name, QStringLiteral("Scope of the tags ") + what);
    side.filter = Named(new QLineEdit, QStringLiteral("edFilter") + name, QStringLiteral("Filter of the tags ") + what);
    // The left table has two columns (name and binding), the right one only the name.
    side.table = Named(new TTagTable(left ? 2 : 1), QStringLiteral("grid") + name, QStringLiteral("Tags ") + what);
    side.scopeLabel = BuddyLabel(QString(), side.scope);
    side.filterLabel = BuddyLabel(QString(), side.filter);
    TTagTable* table = side.table;
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setSectionsClickable(true);
    if (left)
        table->setColumnWidth(0, 170);
    // Any column title sorts by name.
    connect(table->horizontalHeader(), &QHeaderView::sectionClicked, this, [table] { table->sortByName(); });
    // Side is FLeft or FRight, members of this form, so the captured pointer stays valid as long
    // as the connections do. Each scope or filter change refills the whole table and drops its
    // sort.
    TSide* s = &side;
    connect(side.scope, &QComboBox::currentIndexChanged, this, [this, s] { fillTable(*s); });
    connect(side.filter, &QLineEdit::textChanged, this, [this, s] { fillTable(*s); });
}

void TBindVarForm::loadCaptions()
{
    // Every caption key is prefixed, for example "Scope" is looked up as "SelectTag.Scope".
    const auto lang = [](const char* key) { return LangStr(QStringLiteral("SelectTag.") + QLatin1String(key)); };
    setWindowTitle(lang("SelectTag"));
    lbDescription->setText(lang("MsgDescription"));
    btnClearBinding->setText(lang("ClearBinding"));
    for (TSide* side : {&FLeft, &FRight}) {
        side->scopeLabel->setText(lang("Scope"));
        side->filterLabel->setText(lang("Filter"));
    }
    FLeft.table->setHorizontalHeaderLabels({lang("NameToBind"), lang("Binding")});
    FRight.table->setHorizontalHeaderLabels({lang("Name")});
}

void TBindVarForm::showEvent(QShowEvent* event)
{
    loadCaptions();
    // Bindings and scopes load only on the first show. A form shown again keeps its lists, scope
    // choices and table contents.
    if (!FLoaded) {
        FLoaded = true;
        loadBindings();
        fillScopes();
    }
    QDialog::showEvent(event);
}

void TBindVarForm::loadBindings()
{
    FBindingList = TBindingList();
    TItemList tags;
    if (TProject* project = FDm.Project())
        project->GetVarList(tags);
    for (const auto& [name, item] : tags)
        FBindingList.Add(name, static_cast<TIOItem*>(item)->IOBinding);
    // The copy is the baseline that accept compares against, so it has to be taken after the list
    // is complete.
    FPreviousBindingList = FBindingList;
}

void TBindVarForm::fillScopes()
{
    FScopes.clear();
    QStringList entries;
    TProject* project = FDm.Project();
    if (project) {
        // Entry i of the combos belongs to FScopes[i]. For example, with two virtual folders and
        // one device: 0 Global, 1 Virtual, 2–3 the folders (indented four spaces), 4 the device.
        FScopes = {project, project->VirtualItems()};
        entries << QStringLiteral("(Global)") << QStringLiteral("(Virtual)");
        project->VirtualItems()->Foreach([&](THMIItem* item) {
            if (auto* folder = dynamic_cast<TFolderCollection*>(item)) {
                FScopes.push_back(folder);
                entries << QStringLiteral("    ") + folder->FolderName();
            }
        });
        for (const auto& device : project->DeviceItems()->Items()) {
            FScopes.push_back(device.get());
            entries << device->Text();
        }
    }
    // A stored index out of range falls back to 0; with 5 entries, a stored 7 gives 0. Without a
    // project there are no entries and the combos get index -1.
    const int stored = project && project->INI()
        ? project->INI()->ReadInteger(QStringLiteral("SelectVar"), QStringLiteral("Scope"), 0)
        : 0;
    const int first = stored >= 0 && stored < entries.size() ? stored : 0;
    for (TSide* side : {&FLeft, &FRight}) {
        // Blocking signals keeps clear, addItems and setCurrentIndex from each refilling the
        // table; fillTable runs once, explicitly, afterwards.
        const QSignalBlocker quiet(side->scope);
        side->scope->clear();
        side->scope->addItems(entries);
        side->scope->setCurrentIndex(entries.isEmpty() ? -1 : first);
        fillTable(*side);
    }
}

std::vector<TIOItem*> TBindVarForm::tagsInScope(const TSide& side) const
{
    std::vector<TIOItem*> tags;
    const int index = side.scope->currentIndex();
    // An empty combo has index -1 and yields no tags.
    if (index < 0 || index >= int(FScopes.size()))
        return tags;
    FScopes[size_t(index)]->Foreach([&](THMIItem* item) {
        if (auto* tag = dynamic_cast<TIOItem*>(item))
            tags.push_back(tag);
    });
    return tags;
}

void TBindVarForm::fillTable(TSide& side)
{
    // Both sides are uppercased, so "pump" matches "Pump1". An empty filter is contained in every
    // name, so it lists all tags.
    const QString filter = side.filter->text().toUpper();
    TTagTable* table = side.table;
    table->setRowCount(0);
    for (const TIOItem* tag : tagsInScope(side)) {
        if (tag->ConstDefine == 1 || !tag->IOName.toUpper().contains(filter))
            continue;
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, Cell(tag->IOName));
        if (side.left)
            table->setItem(row, 1, Cell(FBindingList.Value(tag->IOName)));
    }
    table->filled();
    // Making the first row current gives CreateDragData a fallback row when nothing is selected.
    if (table->rowCount() > 0)
        table->setCurrentCell(0, 0);
}

std::unique_ptr<QMimeData> TBindVarForm::CreateDragData() const
{
    QTableWidget* table = FRight.table;
    std::vector<int> rows;
    // With row selection, selectedRows has one index per selected row. Sorting them puts the names
    // in table order whatever the click order; selecting rows 5 then 2 drags row 2's name first.
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.push_back(index.row());
    if (rows.empty() && table->currentRow() >= 0)
        rows.push_back(table->currentRow());
    if (rows.empty())
        return nullptr;
    std::sort(rows.begin(), rows.end());
    QStringList names;
    for (int row : rows)
        names << table->item(row, 0)->text();
    auto data = std::make_unique<QMimeData>();
    data->setData(TagNamesMimeType, names.join(QLatin1Char('\n')).toUtf8());
    return data;
}

void TBindVarForm::startDrag()
{
    std::unique_ptr<QMimeData> data = CreateDragData();
    if (!data)
        return;
    // setMimeData takes the data over from the unique_ptr. The drag is parented to the right table
    // and deleted later, once exec has returned.
    auto* drag = new QDrag(FRight.table);
    drag->setMimeData(data.release());
    execDrag(*drag);
    drag->deleteLater();
}

void TBindVarForm::dropOn(int row, const QMimeData& data)
{
    // The binding lands where it is dropped: that row becomes current first.
    FLeft.table->setCurrentCell(row, std::max(FLeft.table->currentColumn(), 0));
    bindRows(FLeft.table->currentRow(), DraggedNames(data));
}

void TBindVarForm::bindRows(int row, const QStringList& names)
{
    QTableWidget* table = FLeft.table;
    // Stops at whichever ends first. Three names dropped on row 8 of a 10-row table bind rows 8
    // and 9, and the third name is ignored.
    for (int i = 0; i < names.size() && row + i < table->rowCount(); ++i) {
        const QString name = table->item(row + i, 0)->text();
        if (name != names[i])
            setBinding(name, names[i]);
    }
}

void TBindVarForm::setBinding(const QString& AName, const QString& ABinding)
{
    FBindingList.SetValue(AName, ABinding);
    // A name listed twice (a device tag and a virtual tag) shows its binding in both rows.
    QTableWidget* table = FLeft.table;
    for (int row = 0; row < table->rowCount(); ++row)
        if (table->item(row, 0)->text() == AName)
            table->item(row, 1)->setText(ABinding);
}

void TBindVarForm::clearBindings()
{
    // Clears every tag of the scope in the list, then refills to redraw all the rows at once.
    for (const TIOItem* tag : tagsInScope(FLeft))
        FBindingList.SetValue(tag->IOName, QString());
    fillTable(FLeft);
}

void TBindVarForm::clearRowBinding(int row)
{
    // Guards against rows outside the table before reading the name cell.
    if (row >= 0 && row < FLeft.table->rowCount())
        setBinding(FLeft.table->item(row, 0)->text(), QString());
}

void TBindVarForm::accept()
{
    bool written = false;
    for (const QString& name : FBindingList.Names()) {
        const QString binding = FBindingList.Value(name);
        if (binding != FPreviousBindingList.Value(name))
            written = writeBinding(name, binding) || written;
    }
    // The project is marked unsaved only when some tag's binding actually changed.
    if (written)
        FDm.isSaved = false;
    QDialog::accept();
}

bool TBindVarForm::writeBinding(const QString& AName, const QString& ABinding)
{
    TProject* project = FDm.Project();
    if (!project)
        return false;
    bool changed = false;
    const auto write = [&](TIOItem* tag) {
        // Names are compared exactly, case included. A tag that already has the binding does not
        // count as changed.
        if (tag->IOName == AName && tag->IOBinding != ABinding) {
            tag->IOBinding = ABinding;
            changed = true;
        }
    };
    for (const auto& device : project->DeviceItems()->Items())
        ForEachTagIn(*static_cast<THMIDeviceItem*>(device.get())->IOItems(), false, write);
    ForEachTagIn(*project->VirtualItems(), true, write);
    return changed;
}

void TBindVarForm::done(int result)
{
    // QDialog::accept and reject both end in done, so the filter texts are kept however the dialog
    // closes.
    FDm.sSelectVar_Filter2 = FLeft.filter->text();
    FDm.sSelectVar_Filter3 = FRight.filter->text();
    QDialog::done(result);
}
