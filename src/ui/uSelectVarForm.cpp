/*
 * Chooses a ladder variable on one of three pages: a project tag from a scoped and filtered table,
 * a numeric constant, or a handle name. The pages are built in the order that the pg indices and
 * focusPage's field array assume. The constructor then fills the scopes and tags and switches to
 * the page of the current variable. OK turns the current page's choice into FResult.
 * SelectLadderVar and SelectTagName run the dialog through a caller-supplied exec function and
 * write back only when it was accepted.
 */
#include "ui/uSelectVarForm.h"

#include "project/uDevice.h"
#include "project/uErrors.h"
#include "project/uFormat.h"
#include "project/uIOItem.h"
#include "project/uIniObject.h"
#include "project/uProject.h"
#include "ui/uDialogParts.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString ScopeSection = QStringLiteral("SelectVar");
const QString ScopeKey = QStringLiteral("Scope");

// The filter text is kept for the next opening while the program runs.
QString& rememberedFilter()
{
    // A function-local static, shared by every instance of the dialog.
    static QString filter;
    return filter;
}

// The tags under an item of the project, depth first.
std::vector<TIOItem*> tagsUnder(THMIItem* AItem)
{
    std::vector<TIOItem*> tags;
    if (AItem)
        AItem->Foreach([&tags](THMIItem* item) {
            if (auto* tag = dynamic_cast<TIOItem*>(item))
                tags.push_back(tag);
        });
    return tags;
}

} // namespace

TSelectVarForm::TSelectVarForm(TProject* AProject, const PLadderVar& AVar, QWidget* AParent)
    : QDialog(AParent), FProject(AProject), FPages(new QTabWidget)
{
    setObjectName(QStringLiteral("selectVar"));
    const QString name = AVar ? AVar->DisplayName().trimmed() : QString();
    // A variable with an empty or blank display name gets the plain title.
    setWindowTitle(name.isEmpty() ? QStringLiteral("Select variable") : QStringLiteral("Select variable - ") + name);
    Named(FPages, QStringLiteral("pages"), QStringLiteral("Pages"));
    buildBrowsePage();
    buildConstantPage();
    buildHandlePage();
    auto* clear = Named(new QPushButton(QStringLiteral("Clear Selection")), QStringLiteral("btnClear"),
                        QStringLiteral("Clear Selection"));
    connect(clear, &QPushButton::clicked, this, [this] { clearSelection(); });
    QDialogButtonBox* buttons = CreateLangOkCancel(*this);
    buttons->addButton(clear, QDialogButtonBox::ResetRole);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages);
    layout->addWidget(buttons);
    resize(520, 420);
    // Filling and showing come after all three pages exist, because fillTags reads FFilter and
    // FTags and showVariable may switch to the constant or handle page.
    fillScopes();
    showVariable(AVar);
    focusPage();
    connect(FPages, &QTabWidget::currentChanged, this, [this] { focusPage(); });
}

// The page's field takes the keys: typing filters the tags (Enter then takes
// the first one), or gives the constant.
void TSelectVarForm::focusPage()
{
    QWidget* fields[] = {FFilter, FConstant, FHandles};
    // The array is indexed by the current tab, so it lists one field per page in tab order.
    fields[FPages->currentIndex()]->setFocus();
}

void TSelectVarForm::buildBrowsePage()
{
    FScope = Named(new QComboBox, QStringLiteral("cbScope"), QStringLiteral("Scope"));
    FFilter = Named(new QLineEdit(rememberedFilter()), QStringLiteral("edFilter"), QStringLiteral("Filter"));
    FTags = Named(new QTableWidget(0, 2), QStringLiteral("gridVars"), QStringLiteral("Variables"));
    FTags->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Comment")});
    FTags->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FTags->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTags->setSelectionMode(QAbstractItemView::SingleSelection);
    FTags->verticalHeader()->hide();
    FTags->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    FTags->horizontalHeader()->setStretchLastSection(true);
    FTags->setColumnWidth(0, 220);
    connect(FTags->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int ASection) {
        // Only the name column sorts on a header click, and always in ascending order.
        if (ASection == 0)
            FTags->sortItems(0);
    });
    connect(FTags, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });
    connect(FScope, &QComboBox::currentIndexChanged, this, [this] { fillTags(); });
    connect(FFilter, &QLineEdit::textChanged, this, [this](const QString& AText) {
        // The filter is remembered on every keystroke, so it survives even when the dialog is
        // cancelled.
        rememberedFilter() = AText;
        fillTags();
    });
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(BuddyLabel(QStringLiteral("&Scope :"), FScope));
    layout->addWidget(FScope);
    layout->addWidget(BuddyLabel(QStringLiteral("Filter :"), FFilter));
    layout->addWidget(FFilter);
    layout->addWidget(FTags, 1);
    FPages->addTab(Named(page, QStringLiteral("pageBrowse"), QStringLiteral("Browse Variables")),
                   QStringLiteral("Browse Variables"));
}

void TSelectVarForm::buildConstantPage()
{
    FConstant = Named(new QLineEdit, QStringLiteral("edConstant"), QStringLiteral("Constant"));
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(BuddyLabel(QStringLiteral("&Value :"), FConstant));
    layout->addWidget(FConstant);
    layout->addStretch(1);
    FPages->addTab(Named(page, QStringLiteral("pageConstant"), QStringLiteral("Enter Constant")),
                   QStringLiteral("Enter Constant"));
}

void TSelectVarForm::buildHandlePage()
{
    FHandles = Named(new QListWidget, QStringLiteral("lstHandles"), QStringLiteral("Handles"));
    connect(FHandles, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    TItemList handles;
    if (FProject)
        FProject->GetHandleList(handles);
    for (const auto& handle : handles)
        FHandles->addItem(handle.first);
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(FHandles);
    FPages->addTab(Named(page, QStringLiteral("pageHandle"), QStringLiteral("Handles")), QStringLiteral("Handles"));
}

// "(Global)", "(Virtual)", the folders (indented) and the devices; the
// project settings remember the last one chosen.
void TSelectVarForm::fillScopes()
{
    // FScopeItems runs parallel to the combo entries. Index 0 is null and stands for the whole
    // project in fillTags, and index 1 holds the virtual items, which are null without a project.
    FScopeItems = {nullptr, FProject ? FProject->VirtualItems() : nullptr};
    QStringList names = {QStringLiteral("(Global)"), QStringLiteral("(Virtual)")};
    if (FProject) {
        FProject->Foreach([&](THMIItem* item) {
            if (auto* folder = dynamic_cast<TFolderCollection*>(item)) {
                names << Fmt(QStringLiteral("    %s"), folder->FolderName());
                FScopeItems.push_back(folder);
            }
        });
        for (const auto& device : FProject->DeviceItems()->Items()) {
            names << device->Text();
            FScopeItems.push_back(device.get());
        }
    }
    // A stored index that is out of range, for example after folders or devices were removed,
    // falls back to (Global).
    const int stored = FProject && FProject->INI() ? FProject->INI()->ReadInteger(ScopeSection, ScopeKey, 0) : 0;
    // The blocker stops addItems and setCurrentIndex from each triggering fillTags; the explicit
    // call below fills the table once.
    const QSignalBlocker quiet(FScope);
    FScope->addItems(names);
    FScope->setCurrentIndex(stored >= 0 && stored < names.size() ? stored : 0);
    fillTags();
}

void TSelectVarForm::fillTags()
{
    const int scope = FScope->currentIndex();
    // Scope 0 lists the whole project. (Virtual) without a project looks up a null item, so it
    // lists nothing.
    THMIItem* under = scope > 0 ? FScopeItems[size_t(scope)] : FProject;
    const QString filter = FFilter->text();
    // Sorting is off while the rows are filled, so each row's cells stay together. Rows come out
    // depth first, and a header click sorts them afterwards.
    FTags->setSortingEnabled(false);
    FTags->setRowCount(0);
    for (TIOItem* tag : tagsUnder(under)) {
        // The filter is a case-insensitive substring of the tag name; for example, "mot" keeps
        // both "Motor1" and "StartMotor".
        if (!filter.isEmpty() && !tag->IOName.contains(filter, Qt::CaseInsensitive))
            continue;
        const int row = FTags->rowCount();
        FTags->insertRow(row);
        auto* name = new QTableWidgetItem(tag->IOName);
        // The tag pointer is stored in the name cell, so it moves with its name when rows are
        // sorted; selectedTag reads it back.
        name->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(tag)));
        FTags->setItem(row, 0, name);
        FTags->setItem(row, 1, new QTableWidgetItem(tag->IOComment));
    }
    // The first row is selected so that Enter or OK takes it without a click.
    if (FTags->rowCount() > 0)
        FTags->selectRow(0);
}

// The page of the current variable: its tag selected, its constant or handle shown.
void TSelectVarForm::showVariable(const PLadderVar& AVar)
{
    if (!AVar)
        return;
    if (AVar->VarIsConst()) {
        FConstant->setText(AVar->DisplayName());
        FPages->setCurrentIndex(pgConstant);
        return;
    }
    if (AVar->VarIsHandle()) {
        // Handles match by name ignoring case. A handle no longer in the list opens the page with
        // nothing selected.
        const QList<QListWidgetItem*> hits = FHandles->findItems(AVar->IOName(), Qt::MatchFixedString);
        if (!hits.isEmpty())
            FHandles->setCurrentItem(hits.first());
        FPages->setCurrentIndex(pgHandle);
        return;
    }
    // Names match ignoring case. With several equal names the last one stays selected. A tag
    // hidden by the scope or filter leaves the first row selected.
    for (int row = 0; row < FTags->rowCount(); ++row)
        if (FTags->item(row, 0)->text().compare(AVar->IOName(), Qt::CaseInsensitive) == 0)
            FTags->selectRow(row);
}

void TSelectVarForm::setTagsOnly(bool AOnly)
{
    // Hidden tabs keep their indices, so the pg values still match.
    FPages->setTabVisible(pgConstant, !AOnly);
    FPages->setTabVisible(pgHandle, !AOnly);
    if (AOnly)
        FPages->setCurrentIndex(pgBrowse);
}

QStringList TSelectVarForm::Scopes() const
{
    QStringList names;
    for (int i = 0; i < FScope->count(); ++i)
        names << FScope->itemText(i);
    return names;
}

QStringList TSelectVarForm::ShownTags() const
{
    QStringList names;
    for (int row = 0; row < FTags->rowCount(); ++row)
        names << FTags->item(row, 0)->text();
    return names;
}

TIOItem* TSelectVarForm::selectedTag() const
{
    // selectedItems holds both cells of the row, and only the name cell in column 0 carries the
    // pointer.
    const QList<QTableWidgetItem*> selected = FTags->selectedItems();
    for (QTableWidgetItem* item : selected)
        if (item->column() == 0)
            return static_cast<TIOItem*>(item->data(Qt::UserRole).value<void*>());
    return nullptr;
}

bool TSelectVarForm::takeChoice()
{
    switch (FPages->currentIndex()) {
    case pgConstant:
        // Not a number reads as 0.
        FResult = TLadderVar::CreateConst(FConstant->text().trimmed().toInt());
        return true;
    case pgHandle:
        if (!FHandles->currentItem())
            return false;
        FResult = TLadderVar::CreateHandle(FHandles->currentItem()->text());
        return true;
    default:
        break;
    }
    TIOItem* tag = selectedTag();
    // With no tag selected, for example when the table is empty, OK does nothing and the dialog
    // stays open.
    if (!tag)
        return false;
    FResult = TLadderVar::CreateRef(tag);
    // The scope is stored only when a tag is chosen, not for constants or handles.
    if (FProject && FProject->INI()) {
        try {
            FProject->INI()->WriteInteger(ScopeSection, ScopeKey, FScope->currentIndex());
        } catch (const Exception&) {
            // A read-only project keeps its old scope; the choice still counts.
        }
    }
    return true;
}

void TSelectVarForm::accept()
{
    FCleared = false;
    if (takeChoice())
        QDialog::accept();
}

void TSelectVarForm::clearSelection()
{
    // Clear accepts with a null result, so callers that check for Accepted receive an empty
    // variable.
    FResult = nullptr;
    FCleared = true;
    QDialog::accept();
}

bool SelectLadderVar(TProject* AProject, PLadderVar& AVar, const std::function<int(QDialog&)>& AExec, QWidget* AParent)
{
    TSelectVarForm form(AProject, AVar, AParent);
    // The caller decides how the dialog runs through AExec; AVar changes only on Accepted.
    if (AExec(form) != QDialog::Accepted)
        return false;
    AVar = form.Result();
    return true;
}

bool SelectTagName(TProject* AProject, QString& AName, const std::function<int(QDialog&)>& AExec, QWidget* AParent)
{
    PLadderVar current;
    TItemList tags;
    if (AProject)
        AProject->GetVarList(tags);
    // The current name is matched to a project tag ignoring case and surrounding spaces, and the
    // first match is preselected.
    for (const auto& [name, item] : tags)
        if (name.compare(AName.trimmed(), Qt::CaseInsensitive) == 0) {
            current = TLadderVar::CreateRef(static_cast<TIOItem*>(item));
            break;
        }
    TSelectVarForm form(AProject, current, AParent);
    form.setTagsOnly(true);
    if (AExec(form) != QDialog::Accepted)
        return false;
    // A cleared selection gives an empty name while still returning true.
    AName = form.Result() ? form.Result()->IOName() : QString();
    return true;
}
