/*
 * Fills a list with the labels of the program's rungs and preselects the one matching the current
 * jump label. The dialog closes with the chosen label in FLabel. OK and a double-click both go
 * through accept, which needs a selected row. The Clear button empties FLabel and closes as
 * accepted without that check.
 */
#include "ui/uLabelForm.h"

#include "ui/uDialogParts.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TLabelForm::TLabelForm(const QList<TLadderLabel>& ALabels, const QString& ACurrent, QWidget* AParent)
    : QDialog(AParent), FList(Named(new QListWidget, QStringLiteral("lstLabels"), QStringLiteral("Labels")))
{
    setObjectName(QStringLiteral("labelForm"));
    setWindowTitle(QStringLiteral("Jump Label"));
    for (const TLadderLabel& label : ALabels) {
        FList->addItem(label.Label);
        // Only ACurrent is trimmed and case is ignored, so a current " lbl " preselects a listed
        // "LBL"; with several matches the last one stays selected.
        if (label.Label.compare(ACurrent.trimmed(), Qt::CaseInsensitive) == 0)
            FList->setCurrentRow(FList->count() - 1);
    }
    connect(FList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    QDialogButtonBox* buttons = CreateLangOkCancel(*this);
    auto* clear = Named(buttons->addButton(QStringLiteral("&Clear"), QDialogButtonBox::ResetRole),
                        QStringLiteral("btnClear"), QStringLiteral("Clear"));
    connect(clear, &QPushButton::clicked, this, [this] {
        FLabel.clear();
        QDialog::accept();
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FList);
    layout->addWidget(buttons);
    resize(300, 320);
}

// OK only with a label selected.
void TLabelForm::accept()
{
    if (!FList->currentItem())
        return;
    FLabel = FList->currentItem()->text();
    QDialog::accept();
}
