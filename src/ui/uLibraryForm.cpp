/*
 * Builds the library panel: a group combo box, an item list above a preview in a vertical
 * splitter, a description label, and context-menu actions on the list. Changing the group refills
 * the list through fillItems, and the list's current row drives itemChosen, which loads that item
 * into the one TDrawingLib that the preview paints and that drags are built from. The refills run
 * under signal blockers, so itemChosen runs once afterwards rather than once per inserted row. The
 * list and the preview both start drags through StartDrag, and each context-menu command runs
 * inside runGuarded, so a thrown Exception becomes an error dialog.
 */
#include "ui/uLibraryForm.h"

#include "document/uDrawingLib.h"
#include "document/uFlexLibrary.h"
#include "document/uLibraryFolders.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"
#include "ui/uDialogParts.h"
#include "ui/uDrawingPreview.h"
#include "ui/uLibraryDrag.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>
#include <optional>

namespace {

// The largest side of the picture that follows the mouse during a drag.
constexpr int DragPictureSize = 128;

// Looks the key up in the loaded language and returns the English default when the language has no
// text for it.
QString libText(const char* AKey, const char* ADefault)
{
    return LangStrOr(QLatin1String(AKey), QLatin1String(ADefault));
}

// The item list: its drags are the window's.
class TLibraryItemList : public QListWidget {
public:
    std::function<void()> onStartDrag;

protected:
    // Replaces the list's own drag, so it never builds item-model data. The window's drag of the
    // loaded drawing is started instead, and the allowed drop actions are ignored.
    void startDrag(Qt::DropActions) override
    {
        if (onStartDrag)
            onStartDrag();
    }
};

} // namespace

// The preview: the item at its own size, centred, or scaled down to fit;
// dragging it drags the item.
class TLibraryPreview : public TDrawingPreview {
public:
    // Paints the window's shared drawing, so it shows whatever itemChosen last loaded.
    explicit TLibraryPreview(const TDrawingLib& ADrawing) : TDrawingPreview(ADrawing, true, QSize(120, 120)) {}
    std::function<void()> onStartDrag;

protected:
    // Only records where the left button went down; the drag itself begins in mouseMoveEvent once
    // the mouse has travelled far enough.
    void mousePressEvent(QMouseEvent* AEvent) override
    {
        if (AEvent->button() == Qt::LeftButton)
            FPressedAt = AEvent->position().toPoint();
    }
    void mouseMoveEvent(QMouseEvent* AEvent) override
    {
        // A move without the left button, or one after this press has already started a drag, does
        // nothing.
        if (!(AEvent->buttons() & Qt::LeftButton) || !FPressedAt)
            return;
        // Measured as a Manhattan length: with a drag distance of 10, a move of 3 right and 4 down
        // counts as 7 and does not start a drag.
        if ((AEvent->position().toPoint() - *FPressedAt).manhattanLength() < QApplication::startDragDistance())
            return;
        // Clearing the press point first means one press starts at most one drag, however long the
        // mouse keeps moving.
        FPressedAt.reset();
        if (onStartDrag)
            onStartDrag();
    }

private:
    std::optional<QPoint> FPressedAt;
};

TfmLibrary::TfmLibrary(QWidget* AParent, TDataModule& ADm)
    : QWidget(AParent), FDm(ADm), FDrawing(std::make_unique<TDrawingLib>())
{
    setObjectName(QStringLiteral("fmLibrary"));
    FGroups = Named(new QComboBox, QStringLiteral("libraryGroups"), QStringLiteral("Library groups"));
    auto* items = new TLibraryItemList;
    FItems = Named(items, QStringLiteral("libraryItems"), QStringLiteral("Library items"));
    // Drag-only mode: the list can hand items out but never accepts a drop.
    FItems->setDragEnabled(true);
    FItems->setDragDropMode(QAbstractItemView::DragOnly);
    FPreview = Named(new TLibraryPreview(*FDrawing), QStringLiteral("libraryPreview"), QStringLiteral("Preview"));
    FDescription = Named(new QLabel, QStringLiteral("libraryDescription"), QStringLiteral("Description"));
    auto* splitter = new QSplitter(Qt::Vertical);
    splitter->addWidget(FItems);
    splitter->addWidget(FPreview);
    // When the splitter grows, the list gets three fifths of the extra height and the preview two
    // fifths.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(FGroups);
    layout->addWidget(splitter, 1);
    layout->addWidget(FDescription);

    // Each action calls its member function inside runGuarded. It is added to the list so that the
    // ActionsContextMenu policy shows it in the order it was added.
    const auto addAction = [this](const char* AName, auto ACommand) {
        auto* a = new QAction(this);
        a->setObjectName(QLatin1String(AName));
        connect(a, &QAction::triggered, this, [this, ACommand] { runGuarded([this, ACommand] { (this->*ACommand)(); }); });
        FItems->addAction(a);
        return a;
    };
    FAdd = addAction("actLibraryAdd", &TfmLibrary::AddToLibrary);
    FDelete = addAction("actLibraryDelete", &TfmLibrary::DeleteItem);
    FRefresh = addAction("actLibraryRefresh", &TfmLibrary::Refresh);
    // Separates the add, delete and refresh commands from the two image exports.
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    FItems->addAction(separator);
    FSaveItem = addAction("actLibrarySaveImage", &TfmLibrary::SaveItemBitmap);
    FSaveGroup = addAction("actLibrarySaveGroup", &TfmLibrary::SaveGroupBitmaps);
    FItems->setContextMenuPolicy(Qt::ActionsContextMenu);

    // These defaults open the real folder dialog and run the drag with QDrag::exec. Both are
    // public members, so other code can replace them.
    askFolder = [this](const QString& ATitle, const QString& AStart) {
        return QFileDialog::getExistingDirectory(this, ATitle, AStart);
    };
    // Only the copy action is offered, so a drop never moves or removes the item file.
    execDrag = [](QDrag& ADrag) { ADrag.exec(Qt::CopyAction); };
    items->onStartDrag = [this] { StartDrag(); };
    FPreview->onStartDrag = [this] { StartDrag(); };
    connect(FGroups, &QComboBox::currentIndexChanged, this, [this] { fillItems(); });
    connect(FItems, &QListWidget::currentRowChanged, this, [this] { itemChosen(); });
    LoadLanguage();
    Reload();
}

TfmLibrary::~TfmLibrary() = default;

// Retranslates the action texts, and the dock's title when this window sits inside a QDockWidget.
void TfmLibrary::LoadLanguage()
{
    FAdd->setText(libText("Library.AddToLibrary", "Add to library ..."));
    FDelete->setText(libText("Library.Delete", "Delete"));
    FRefresh->setText(libText("Library.Refresh", "Refresh"));
    FSaveItem->setText(libText("Library.SaveImage", "Save Image ..."));
    FSaveGroup->setText(libText("Library.SaveGroup", "Save Category as Images ..."));
    if (auto* dock = dynamic_cast<QDockWidget*>(parentWidget()))
        dock->setWindowTitle(libText("Library.Libraries", "Libraries"));
    // The placeholder is recognised as the single row without the selectable flag, so a language
    // change retranslates it without refilling the list.
    if (FItems->count() == 1 && !(FItems->item(0)->flags() & Qt::ItemIsSelectable))
        FItems->item(0)->setText(libText("Library.Empty", "(empty)"));
}

// Reloading the texts on every show picks up a language that was changed while the window was
// hidden.
void TfmLibrary::showEvent(QShowEvent* AEvent)
{
    LoadLanguage();
    QWidget::showEvent(AEvent);
}

// ---------------------------------------------------------------- contents

namespace {

// The installation's Images folder under BinDir, plus the project's pictures folder only while a
// project is open. When no project is open, that second folder is an empty string.
TLibraryFolders currentFolders(const TDataModule& ADm)
{
    const bool open = ADm.ProjectIsOpen();
    return {QDir(ADm.BinDir()).filePath(QStringLiteral("Images")), open ? ProjectPicturesDir() : QString()};
}

} // namespace

// Records the current group and item before the combo box is rebuilt, so both can be chosen again
// if they still exist.
void TfmLibrary::Refresh()
{
    const QString group = CurrentGroup();
    const QString item = SelectedItemFile();
    const QStringList groups = currentFolders(FDm).Groups();
    {
        // Without the blocker, clearing and refilling the combo box would call fillItems
        // repeatedly; it is called once below instead.
        const QSignalBlocker block(FGroups);
        FGroups->clear();
        FGroups->addItems(groups);
        const int kept = groups.indexOf(group);
        // If the old group is gone, InitialLibraryGroup picks the index from the number of groups.
        FGroups->setCurrentIndex(kept >= 0 ? kept : InitialLibraryGroup(int(groups.size())));
    }
    fillItems();
    // Runs after fillItems has made row 0 current. If the previous file is still in the list it
    // becomes current again; otherwise row 0 stays.
    selectItem(item);
}

// Clearing first makes CurrentGroup empty inside Refresh. indexOf then finds no match, so
// InitialLibraryGroup chooses the group instead of keeping the previous one.
void TfmLibrary::Reload()
{
    {
        const QSignalBlocker block(FGroups);
        FGroups->clear();
    }
    Refresh();
}

QStringList TfmLibrary::Groups() const
{
    QStringList groups;
    for (int i = 0; i < FGroups->count(); ++i)
        groups << FGroups->itemText(i);
    return groups;
}

QString TfmLibrary::CurrentGroup() const { return FGroups->currentText(); }

// An unknown group is ignored. A found group changes the index without a blocker, so
// currentIndexChanged runs fillItems.
void TfmLibrary::selectGroup(const QString& AGroup)
{
    const int index = FGroups->findText(AGroup);
    if (index >= 0)
        FGroups->setCurrentIndex(index);
}

QString TfmLibrary::groupDir() const { return currentFolders(FDm).GroupDir(CurrentGroup()); }

void TfmLibrary::fillItems()
{
    {
        // Blocks currentRowChanged while rows are added and row 0 is chosen; itemChosen runs once
        // at the end.
        const QSignalBlocker block(FItems);
        FItems->clear();
        for (const QString& file : LibraryItemFiles(groupDir())) {
            auto* item = new QListWidgetItem(QFileInfo(file).fileName(), FItems);
            // The row shows only the file name; the full path in UserRole is what
            // SelectedItemFile, selectItem and the drag read.
            item->setData(Qt::UserRole, file);
        }
        if (FItems->count() == 0) {
            auto* placeholder = new QListWidgetItem(libText("Library.Empty", "(empty)"), FItems);
            // The placeholder is enabled but not selectable and carries no path, so choosing,
            // deleting and dragging all see no item.
            placeholder->setFlags(Qt::ItemIsEnabled);
        } else {
            FItems->setCurrentRow(0);
        }
    }
    itemChosen();
}

QStringList TfmLibrary::ItemNames() const
{
    QStringList names;
    for (int i = 0; i < FItems->count(); ++i)
        names << FItems->item(i)->text();
    return names;
}

// Empty both when there is no current row and for the placeholder, whose UserRole data is empty.
QString TfmLibrary::SelectedItemFile() const
{
    const QListWidgetItem* item = FItems->currentItem();
    return item ? item->data(Qt::UserRole).toString() : QString();
}

// An empty name never matches. If several rows hold the same path, the last one becomes current.
// No match leaves the current row unchanged. The row change is not blocked, so itemChosen runs.
void TfmLibrary::selectItem(const QString& AFileName)
{
    for (int i = 0; i < FItems->count(); ++i)
        if (!AFileName.isEmpty() && FItems->item(i)->data(Qt::UserRole).toString() == AFileName)
            FItems->setCurrentRow(i);
}

void TfmLibrary::itemChosen()
{
    const QString file = SelectedItemFile();
    // The drawing is reloaded even for an empty path, so the preview and the drag follow the
    // list's current state.
    try {
        FDrawing->LoadFromFile(file);
    } catch (const Exception&) {
        // A damaged item shows an empty preview.
    }
    // The description combines the drawing's width and height with the file's size on disk; it is
    // empty for an empty drawing.
    FDescription->setText(FDrawing->IsEmpty() ? QString()
                                              : LibraryItemDescription(FDrawing->Width(), FDrawing->Height(),
                                                                       QFileInfo(file).size()));
    FPreview->update();
    updateActions();
}

QString TfmLibrary::Description() const { return FDescription->text(); }

void TfmLibrary::updateActions()
{
    // Delete only needs a chosen file. Save Image also needs a drawing that loaded. Save Category
    // reads the group folder from disk rather than the list.
    const bool chosen = !SelectedItemFile().isEmpty();
    FDelete->setEnabled(chosen);
    FSaveItem->setEnabled(chosen && !FDrawing->IsEmpty());
    FSaveGroup->setEnabled(!LibraryItemFiles(groupDir()).isEmpty());
}

// Finds a child action by object name, for example "actLibraryDelete".
QAction* TfmLibrary::action(const QString& AName) const { return findChild<QAction*>(AName); }

// ---------------------------------------------------------------- dragging

std::unique_ptr<QMimeData> TfmLibrary::CreateDragData() const
{
    const QString file = SelectedItemFile();
    // Nothing is dragged when no item is chosen or when its file failed to load.
    if (file.isEmpty() || FDrawing->IsEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    // Carries the absolute path, UTF-8 encoded, under the library item type that frame editors
    // read on a drop.
    data->setData(QLatin1String(LibraryItemMimeType), QFileInfo(file).absoluteFilePath().toUtf8());
    return data;
}

void TfmLibrary::StartDrag()
{
    std::unique_ptr<QMimeData> data = CreateDragData();
    if (!data)
        return;
    auto* drag = new QDrag(this);
    // release hands the data to the QDrag, which owns it from here on.
    drag->setMimeData(data.release());
    // The drawing follows the mouse, held at the item's anchor when it has one.
    const int zoom = std::min(100, LibPreviewZoom(FDrawing->Width(), FDrawing->Height(), DragPictureSize, DragPictureSize));
    // Each side is at least one pixel, so a side that zooms to zero still gives a usable pixmap.
    const QSize size(std::max(1, LibZoomed(FDrawing->Width(), zoom)), std::max(1, LibZoomed(FDrawing->Height(), zoom)));
    QPixmap picture(size);
    {
        QPainter painter(&picture);
        FDrawing->Draw(&painter, 0, 0, size.width(), size.height(), palette().color(QPalette::Base));
    }
    drag->setPixmap(picture);
    const TLibItemAnchorProp* anchor = FDrawing->ActiveLibItem()->Anchor();
    if (anchor->Enabled())
        drag->setHotSpot(QPoint(LibZoomed(anchor->PosX() / 1000, zoom), LibZoomed(anchor->PosY() / 1000, zoom)));
    execDrag(*drag);
    // The drag is freed later through the event loop rather than deleted at once.
    drag->deleteLater();
}

// ---------------------------------------------------------------- commands

void TfmLibrary::runGuarded(const std::function<void()>& ACommand)
{
    // Only Exception and its subclasses are turned into an error dialog; any other exception
    // propagates.
    try {
        ACommand();
    } catch (const Exception& e) {
        FDm.Dialogs().error(e.Message());
    }
}

void TfmLibrary::AddToLibrary()
{
    // With no active frame editor, or no callback set, the command does nothing.
    TFlexPanel* flex = activeFlex ? activeFlex() : nullptr;
    if (!flex)
        return;
    // Stores the frame's selection in the project's pictures folder and returns the written file,
    // or an empty string when nothing was stored.
    const QString written = ::AddToLibrary(flex, ProjectPicturesDir());
    if (written.isEmpty())
        return;
    // The group list is re-read first, so the pictures group and the new file exist when they are
    // selected.
    Refresh();
    selectGroup(PicturesGroup);
    selectItem(written);
}

void TfmLibrary::DeleteItem()
{
    const QString file = SelectedItemFile();
    // Nothing happens unless an item is chosen and the user answers Yes.
    if (file.isEmpty() || FDm.Dialogs().question(libText("Library.MsgReallyDeleteFile", "Delete this file?")) != TDialogAnswer::Yes)
        return;
    // The thrown EFileError reaches runGuarded, which shows its message. The list is then left as
    // it was.
    if (!QFile::remove(file))
        throw EFileError(QString("Cannot delete \"%1\"").arg(file));
    Refresh();
}

QString TfmLibrary::chooseFolder()
{
    // The last chosen folder is the next starting point. Cancelling returns empty and keeps the
    // previous folder.
    const QString folder = askFolder(libText("Library.Library", "Library"), FLastFolder);
    if (!folder.isEmpty())
        FLastFolder = folder;
    return folder;
}

void TfmLibrary::SaveItemBitmap()
{
    const QString file = SelectedItemFile();
    if (file.isEmpty())
        return;
    const QString folder = chooseFolder();
    if (folder.isEmpty())
        return;
    // SaveLibItemBitmap writes the image into the chosen folder. The message shows only if it
    // returns without throwing.
    SaveLibItemBitmap(file, folder);
    FDm.Dialogs().information(libText("Library.ImageSaved", "Image saved"));
}

void TfmLibrary::SaveGroupBitmaps()
{
    const QStringList files = LibraryItemFiles(groupDir());
    if (files.isEmpty())
        return;
    const QString folder = chooseFolder();
    if (folder.isEmpty())
        return;
    // Every file goes to one folder. If one throws, the loop stops: earlier images stay written
    // and no message is shown.
    for (const QString& file : files)
        SaveLibItemBitmap(file, folder);
    FDm.Dialogs().information(libText("Library.CategorySaved", "Category Saved"));
}
