/*
 * Edits an object-list property using a combo of library groups, the drawing files of the chosen
 * group, a preview with a size description, the ordered entry list the property will hold, and
 * three option boxes. Each entry is a "group\file" string kept in its item's UserRole data. Every
 * edit reads the entries back with Entries(), changes the plain list and rewrites the whole widget
 * through setEntries, which renumbers the captions and restores the selection. A drag inside the
 * entry list only reports a target row, and MoveEntries computes the new order. Nothing reaches
 * the property until Apply writes back the entries and the option values.
 */
#include "ui/uObjectListPropForm.h"

#include "document/uDrawingLib.h"
#include "document/uFlexObjectList.h"
#include "document/uFlexPropKinds.h"
#include "document/uLibraryFolders.h"
#include "project/ULang.h"
#include "project/uErrors.h"
#include "ui/uDialogParts.h"
#include "ui/uDrawingPreview.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The drag of entries within the entry list; drops of anything else are refused.
const QString EntryRowsMime = QStringLiteral("application/x-velmaris-objectlist-rows");

// The group an entry lies in: the last folder name of its path.
QString entryGroup(const QString& AEntry)
{
    // Slashes and backslashes both separate parts, and the second-to-last part is the group. For
    // example "Buttons\ok.drw" gives "Buttons", while a bare "ok.drw" has no group.
    const QStringList parts = QString(AEntry).replace(QLatin1Char('/'), QLatin1Char('\\')).split(QLatin1Char('\\'));
    return parts.size() > 1 ? parts.at(parts.size() - 2) : QString();
}

} // namespace

QStringList MoveEntries(const QStringList& AEntries, QList<int> ARows, int ATarget, QList<int>* AMovedTo)
{
    // Sorting and removing duplicates means each moved entry is taken once, in list order.
    std::sort(ARows.begin(), ARows.end());
    ARows.erase(std::unique(ARows.begin(), ARows.end()), ARows.end());
    QStringList moved, rest;
    for (int i = 0; i < AEntries.size(); ++i)
        (ARows.contains(i) ? moved : rest) << AEntries.at(i);
    // The target indexes the list without the moved entries and is clamped to its size. For
    // example entries [A,B,C,D,E], rows [1,3] and target 4 give moved [B,D], rest [A,C,E], at 3,
    // and the result [A,C,E,B,D].
    const int at = std::clamp(ATarget, 0, int(rest.size()));
    for (int i = 0; i < moved.size(); ++i)
        rest.insert(at + i, moved.at(i));
    // The moved entries sit together from at onward, so movedTo is at..at+n-1; [3,4] in the
    // example above. The caller uses it to reselect them.
    if (AMovedTo) {
        AMovedTo->clear();
        for (int i = 0; i < moved.size(); ++i)
            AMovedTo->append(at + i);
    }
    return rest;
}

// The entry list: its selected entries can be dragged to another place in it.
class TEntryListWidget : public QListWidget {
public:
    // Receives the row the drop landed on, or count() below the last item.
    std::function<void(int ATarget)> OnMove;

    TEntryListWidget()
    {
        setSelectionMode(ExtendedSelection);
        setDragEnabled(true);
        setAcceptDrops(true);
        setDropIndicatorShown(true);
        setDragDropMode(DragDrop);
    }

protected:
    QStringList mimeTypes() const override { return {EntryRowsMime}; }
    // The payload holds only the count of dragged items. The rows are taken from the selection at
    // drop time, and the custom type is what marks the drag as this list's own.
    QMimeData* mimeData(const QList<QListWidgetItem*>& AItems) const override
    {
        auto* data = new QMimeData;
        data->setData(EntryRowsMime, QByteArray::number(qsizetype(AItems.size())));
        return data;
    }
    void dragEnterEvent(QDragEnterEvent* AEvent) override { acceptOwn(AEvent); }
    void dragMoveEvent(QDragMoveEvent* AEvent) override
    {
        // The base handler runs first so its drop indicator still updates; acceptOwn then
        // overrides its accept or ignore decision.
        QListWidget::dragMoveEvent(AEvent);
        acceptOwn(AEvent);
    }
    void dropEvent(QDropEvent* AEvent) override
    {
        // Drops from outside the list, such as files, are refused.
        if (!AEvent->mimeData()->hasFormat(EntryRowsMime)) {
            AEvent->ignore();
            return;
        }
        // A drop below the last item passes count(), which moves the entries to the end.
        const QListWidgetItem* target = itemAt(AEvent->position().toPoint());
        if (OnMove)
            OnMove(target ? row(target) : count());
        // The list is refilled: nothing is left for the drag source to remove.
        AEvent->setDropAction(Qt::CopyAction);
        AEvent->accept();
    }

private:
    static void acceptOwn(QDropEvent* AEvent)
    {
        // Only this list's own type is accepted while entering and moving, so the cursor shows a
        // refusal for anything else.
        if (AEvent->mimeData()->hasFormat(EntryRowsMime))
            AEvent->acceptProposedAction();
        else
            AEvent->ignore();
    }
};

namespace {

QListWidget* entryList(std::function<void(int ATarget)> AOnMove)
{
    auto* list = new TEntryListWidget;
    list->OnMove = std::move(AOnMove);
    return Named(list, "lbEntries", "Entries");
}

} // namespace

// The move callback captures this. FList is the property owner's owner when that is a
// TFlexObjectList, else null; the form then opens empty and Apply does nothing.
TObjectListPropForm::TObjectListPropForm(TObjectListProp& AProp, QWidget* Parent)
    : TPropEditForm(LangStr("ObjectList.ObjectList"), Parent), cbGroups(Named(new QComboBox, "cbGroups", "Groups")),
      lbItems(Named(new QListWidget, "lbItems", "Items")), lbEntries(entryList([this](int ATarget) { MoveSelectedEntries(ATarget); })),
      lbDescription(Named(new QLabel, "lbDescription", "Description")),
      rbAppend(Named(new QRadioButton(LangStr("ObjectList.Append")), "rbAppend", "Append")),
      rbInsert(Named(new QRadioButton(LangStr("ObjectList.Insert")), "rbInsert", "Insert")),
      chFitToWidget(Named(new QCheckBox(LangStr("ObjectList.Fit2Widget")), "chFitToWidget", "Fit to Widget")),
      chHiColor(Named(new QCheckBox(LangStr("ObjectList.HiColor")), "chHiColor", "High Color")),
      chForceCompile(Named(new QCheckBox(QStringLiteral("Force Compile")), "chForceCompile", "Force Compile")),
      FProp(AProp), FList(dynamic_cast<TFlexObjectList*>(AProp.Owner() ? AProp.Owner()->Owner() : nullptr)),
      FDrawing(std::make_unique<TDrawingLib>())
{
    setObjectName(QStringLiteral("ObjectListPropForm"));
    // The preview draws FDrawing, which showDrawing reloads in place.
    Preview = Named(new TDrawingPreview(*FDrawing, false, QSize(160, 160)), "Preview", "Preview");
    addWide(buildLists());
    // The lists take the height the dialog is given.
    FGrid->setRowStretch(FGrid->rowCount() - 1, 1);
    addWide(buildOptions());
    finish();
    // The first item of FLayout takes any spare height.
    FLayout->setStretch(0, 1);
    resize(720, 460);
    if (FList)
        open();
}

TObjectListPropForm::~TObjectListPropForm() = default;

QWidget* TObjectListPropForm::buildLists()
{
    cbGroups->setToolTip(QStringLiteral("Opened libraries"));
    cbGroups->setMaxVisibleItems(20);
    lbEntries->setToolTip(QStringLiteral("Resize the image to cover the whole area of the widget."));
    auto* remove = new QAction(QStringLiteral("Delete Selected Itmes"), lbEntries);
    remove->setObjectName(QStringLiteral("DeleteSelectedItems"));
    lbEntries->addAction(remove);
    lbEntries->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* lists = new QWidget;
    auto* grid = new QGridLayout(lists);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(cbGroups, 0, 0);
    grid->addWidget(lbItems, 1, 0);
    grid->addWidget(Preview, 1, 1);
    grid->addWidget(lbDescription, 2, 1);
    grid->addWidget(lbEntries, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    // Changing the group refills the item list for that group.
    connect(cbGroups, &QComboBox::currentIndexChanged, this, [this] { fillItems(); });
    connect(lbItems, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        // Items are shown straight from the images folder, group and file name.
        showDrawing(QDir(FImagesDir).filePath(cbGroups->currentText() + QLatin1Char('/') + i->text()));
    });
    // Double-clicking an item adds it, as Append or Insert decides.
    connect(lbItems, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) { AddItem(lbItems->row(i)); });
    connect(lbEntries, &QListWidget::itemClicked, this, [this](QListWidgetItem* i) {
        // An entry stores only its group and file, so it is resolved against the owning document's
        // picture paths.
        showDrawing(ResolveObjectListEntry(i->data(Qt::UserRole).toString(), PicturePathsOf(FList->Owner())));
    });
    // Double-clicking deletes the whole selection, which includes the clicked entry.
    connect(lbEntries, &QListWidget::itemDoubleClicked, this, [this] { DeleteSelectedEntries(); });
    connect(remove, &QAction::triggered, this, [this] { DeleteSelectedEntries(); });
    return lists;
}

QWidget* TObjectListPropForm::buildOptions()
{
    chHiColor->setToolTip(LangStr("ObjectList.HiColorHint"));
    chFitToWidget->setToolTip(LangStr("ObjectList.Fit2WidgetHint"));
    chForceCompile->setToolTip(LangStr("ObjectList.ForceCompileHint"));
    // Append is the default placement for new entries.
    rbAppend->setChecked(true);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(LangStr("ObjectList.OptionDescription")));
    for (QWidget* w : std::initializer_list<QWidget*>{rbAppend, rbInsert, chFitToWidget, chHiColor, chForceCompile})
        layout->addWidget(w);
    layout->addStretch();
    return row;
}

void TObjectListPropForm::open()
{
    chFitToWidget->setChecked(FList->FitToWidget());
    chHiColor->setChecked(FList->HiColor());
    chForceCompile->setChecked(FList->ForceCompile());
    // The groups are the folders that TLibraryFolders finds under the owner's images folder.
    FImagesDir = PicturePathsOf(FList->Owner()).ImagesDir;
    const QStringList groups = TLibraryFolders{FImagesDir, QString()}.Groups();
    {
        // With signals blocked, filling and selecting do not trigger fillItems; it runs once
        // below.
        const QSignalBlocker block(cbGroups);
        cbGroups->addItems(groups);
        // The first entry's group is preselected, with the first group as the fallback when it is
        // not listed.
        const int first = groups.indexOf(entryGroup(FProp.Items().value(0)));
        cbGroups->setCurrentIndex(first >= 0 ? first : 0);
    }
    setEntries(FProp.Items(), {});
    fillItems();
}

void TObjectListPropForm::fillItems()
{
    lbItems->clear();
    // Only file names are listed; the group is added from the combo when an item is used.
    const QString dir = TLibraryFolders{FImagesDir, QString()}.GroupDir(cbGroups->currentText());
    for (const QString& file : LibraryItemFiles(dir))
        lbItems->addItem(QFileInfo(file).fileName());
}

QStringList TObjectListPropForm::Groups() const
{
    QStringList groups;
    for (int i = 0; i < cbGroups->count(); ++i)
        groups << cbGroups->itemText(i);
    return groups;
}

// An unknown group gives -1, which leaves no group current.
void TObjectListPropForm::selectGroup(const QString& AGroup) { cbGroups->setCurrentIndex(cbGroups->findText(AGroup)); }

QStringList TObjectListPropForm::Entries() const
{
    QStringList entries;
    for (int i = 0; i < lbEntries->count(); ++i)
        entries << lbEntries->item(i)->data(Qt::UserRole).toString();
    return entries;
}

void TObjectListPropForm::setEntries(const QStringList& AEntries, const QList<int>& ASelected)
{
    lbEntries->clear();
    for (int i = 0; i < AEntries.size(); ++i) {
        // The caption shows the 0-based position. The raw entry lives in UserRole, which is what
        // Entries reads, so captions can be renumbered freely.
        auto* item = new QListWidgetItem(QStringLiteral("%1: %2").arg(i).arg(AEntries.at(i)), lbEntries);
        item->setData(Qt::UserRole, AEntries.at(i));
        item->setSelected(ASelected.contains(i));
    }
    // The Current flag moves the current row to the first selected entry without changing the
    // selection.
    if (!ASelected.isEmpty())
        lbEntries->setCurrentRow(ASelected.first(), QItemSelectionModel::Current);
}

QList<int> TObjectListPropForm::selectedRows() const
{
    QList<int> rows;
    for (const QListWidgetItem* item : lbEntries->selectedItems())
        rows << lbEntries->row(item);
    // Sorted ascending, which both deletion from the end and MoveEntries rely on.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void TObjectListPropForm::AddItem(int ARow)
{
    if (ARow < 0 || ARow >= lbItems->count())
        return;
    // The backslash separator is one that entryGroup splits on.
    const QString entry = cbGroups->currentText() + QLatin1Char('\\') + lbItems->item(ARow)->text();
    QStringList entries = Entries();
    // The current row counts as the insertion point only while it is also selected.
    const int selected = lbEntries->currentItem() && lbEntries->currentItem()->isSelected() ? lbEntries->currentRow() : -1;
    // Insert puts the new entry at the selected row, and the selection follows the old entry down.
    // For example [A,B,C] with B selected, inserting X gives [A,X,B,C] with B selected at row 2.
    if (rbInsert->isChecked() && selected >= 0) {
        entries.insert(selected, entry);
        setEntries(entries, {selected + 1});
    } else {
        entries << entry;
        // Appending keeps the previous selection at the same row.
        setEntries(entries, selected >= 0 ? QList<int>{selected} : QList<int>{});
    }
}

void TObjectListPropForm::DeleteSelectedEntries()
{
    QStringList entries = Entries();
    const QList<int> rows = selectedRows();
    // Removing from the highest row down keeps the lower indexes valid. For example rows [1,3] of
    // [A,B,C,D] remove D, then B, leaving [A,C].
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        entries.removeAt(*it);
    setEntries(entries, {});
}

void TObjectListPropForm::MoveSelectedEntries(int ATarget)
{
    QList<int> movedTo;
    // The selected rows move to the drop target and remain selected at their new rows.
    const QStringList entries = MoveEntries(Entries(), selectedRows(), ATarget, &movedTo);
    setEntries(entries, movedTo);
}

void TObjectListPropForm::showDrawing(const QString& AFile)
{
    // An empty or missing path leaves the preview and description as they were.
    if (AFile.isEmpty() || !QFileInfo(AFile).isFile())
        return;
    try {
        FDrawing->LoadFromFile(AFile);
    } catch (const Exception&) {
        FDrawing->Clear();  // an unreadable item shows nothing
    }
    // Updated even after a failed load, from the cleared drawing's size and the file's size in
    // bytes.
    lbDescription->setText(LibraryItemDescription(FDrawing->Width(), FDrawing->Height(), QFileInfo(AFile).size()));
    Preview->update();
}

QString TObjectListPropForm::Description() const { return lbDescription->text(); }

void TObjectListPropForm::Apply()
{
    if (!FList)
        return;
    // The entries are written in the order shown.
    FProp.setItems(Entries());
    const std::pair<const char*, QCheckBox*> options[] = {
        {"FitToWidget", chFitToWidget}, {"HiColor", chHiColor}, {"ForceCompile", chForceCompile}};
    // Each option is looked up by name among the list's properties; a missing or non-boolean
    // property is skipped.
    for (const auto& [name, box] : options)
        if (auto* prop = dynamic_cast<TBoolProp*>(FList->Props()->ByName(QLatin1String(name))))
            prop->setValue(box->isChecked());
}
