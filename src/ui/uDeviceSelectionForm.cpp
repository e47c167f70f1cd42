/*
 * Lists the models of one device series in a two-column tree of model and description, read from
 * the series file, with the model named by currentModel made current. A double click and OK both
 * go through accept(), which closes only while a model is current; GetModelName reads column 0 of
 * the current item. Captions are reloaded on each show.
 */
#include "ui/uDeviceSelectionForm.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uFormat.h"
#include "project/uIniObject.h"
#include "project/uNameCompare.h"
#include "ui/uDialogParts.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

TDeviceSelectionForm::TDeviceSelectionForm(QWidget* parent, TDataModule& dm, const QString& series,
                                           const QString& currentModel)
    : QDialog(parent), FDm(dm), FSeries(series),
      FModels(Named(new QTreeWidget, QStringLiteral("lvModels"), QStringLiteral("Models")))
{
    setObjectName(QStringLiteral("DeviceSelectionForm"));
    FModels->setRootIsDecorated(false);
    FModels->setColumnCount(2);
    FModels->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // A double click runs the same guarded accept() as OK.
    connect(FModels, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FModels);
    layout->addWidget(CreateLangOkCancel(*this));
    resize(560, 360);
    loadModels(currentModel);
    loadCaptions();
}

void TDeviceSelectionForm::loadCaptions()
{
    // The title reads as the translated caption, a dash and the series name.
    setWindowTitle(Fmt(QStringLiteral("%s - %s"), LangStr(QStringLiteral("DeviceSelection.DeviceSelection")), FSeries));
    FModels->setHeaderLabels({LangStr(QStringLiteral("DeviceSelection.Model")),
                              LangStr(QStringLiteral("DeviceSelection.Description"))});
}

void TDeviceSelectionForm::showEvent(QShowEvent* event)
{
    loadCaptions();
    QDialog::showEvent(event);
}

// The models of the series file's "Category" with the "DESCRIPTION" of their sections.
void TDeviceSelectionForm::loadModels(const QString& currentModel)
{
    const auto ini = FDm.CreateDeviceSeriesIni(FSeries);
    // Without a series file the list stays empty, so accept() can never close the dialog.
    if (!ini)
        return;
    for (const QString& model : ini->ReadSection(QStringLiteral("Category"))) {
        auto* item = new QTreeWidgetItem(FModels, {model, ini->ReadString(model, QStringLiteral("DESCRIPTION"), QString())});
        // Names are compared with SameName against the trimmed current model; if several match,
        // the last one stays current.
        if (SameName(model, currentModel.trimmed()))
            FModels->setCurrentItem(item);
    }
}

QString TDeviceSelectionForm::GetModelName() const
{
    // Empty while no item is current.
    return FModels->currentItem() ? FModels->currentItem()->text(0) : QString();
}

void TDeviceSelectionForm::accept()
{
    if (!GetModelName().isEmpty())
        QDialog::accept();
}
