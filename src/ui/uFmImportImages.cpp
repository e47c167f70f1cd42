/*
 * Builds the image-import dialog and turns a filter of "description|patterns" pairs into Qt's
 * name-filter form. The dialog holds a skip/overwrite choice, a Select button, a log list and
 * three note labels. Select calls the replaceable askOpenFiles hook with the converted filter,
 * then passes the chosen files, the project folder and the pictures folder to ImportImages
 * together with a callback that adds each log line. An Exception from the import is both logged
 * and shown through the data module's dialogs, and onImported runs afterwards in either case.
 */
#include "ui/uFmImportImages.h"

#include "document/uImportImages.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uProject.h"
#include "project/uUserDialogs.h"
#include "ui/uDialogParts.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

// The entries alternate: a description, then its ";"-separated patterns.
const char* const ImportImagesFilter =
    "All (*.gif;*.jpg;*.jpeg;*.bmp;*.png; *.ico;*.emf;*.wmf)|*.gif;*.jpg;*.jpeg;*.bmp;*.png;*.ico;*.emf;*.wmf"
    "|GIF Image (*.gif)|*.gif|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg"
    "|Bitmaps (*.bmp)|*.bmp|Portable Network Graphics (*.png)|*.png|Icons (*.ico)|*.ico"
    "|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf";

QString QtNameFilters(const QString& AFilter)
{
    const QStringList parts = AFilter.split(QLatin1Char('|'));
    QStringList filters;
    // The loop steps by pairs, so a final description with no pattern part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        // Empty pieces and blanks are removed; in the "All" entry this removes the blank in ";
        // *.ico".
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        // The description is kept as it is; Qt reads the patterns from the
        // last parentheses, so they follow in its form unless they are there already.
        const QString qtPatterns = "(" + patterns.join(QLatin1Char(' ')) + ")";
        // Example: "GIF Image (*.gif)" already ends with "(*.gif)" and is kept as is. The "All"
        // description ends with its ";"-separated list, which differs from "(*.gif *.jpg ...)", so
        // the blank-separated form is appended after it.
        filters << (parts[i].endsWith(qtPatterns) ? parts[i] : parts[i] + " " + qtPatterns);
    }
    // Qt separates name filters with ";;".
    return filters.join(QStringLiteral(";;"));
}

TFmImportImages::TFmImportImages(QWidget* AParent, TDataModule& ADm) : QDialog(AParent), FDm(ADm)
{
    setObjectName(QStringLiteral("FmImportImages"));
    // The group makes the two radios exclusive and gives them the ioSkipExistent and ioOverwrite
    // ids.
    auto* group = new QButtonGroup(this);
    FOutput = Named(new QGroupBox, QStringLiteral("gbOutputFiles"), QStringLiteral("Output files"));
    // The captions are left empty here; LoadLanguage sets them.
    FSkip = AddRadio(*group, int(ioSkipExistent), QString(), QStringLiteral("SkipExistent"));
    FOverwrite = AddRadio(*group, int(ioOverwrite), QString(), QStringLiteral("Overwrite"));
    // Skipping files that already exist is the default.
    FSkip->setChecked(true);
    auto* outputLayout = new QHBoxLayout(FOutput);
    outputLayout->addWidget(FSkip);
    outputLayout->addWidget(FOverwrite);
    FSelect = Named(new QPushButton, QStringLiteral("btnSelectFiles"), QStringLiteral("Select files"));
    FLog = Named(new QListWidget, QStringLiteral("lbLog"), QStringLiteral("Log"));
    FNote = new QLabel;
    FNote1 = new QLabel;
    FNote2 = new QLabel;
    FClose = Named(new QPushButton, QStringLiteral("btnClose"), QStringLiteral("Close"));

    auto* top = new QHBoxLayout;
    top->addWidget(FOutput, 1);
    top->addWidget(FSelect);
    auto* bottom = new QHBoxLayout;
    auto* notes = new QVBoxLayout;
    for (QLabel* note : {FNote, FNote1, FNote2})
        notes->addWidget(note);
    bottom->addLayout(notes, 1);
    bottom->addWidget(FClose, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(FLog, 1);
    layout->addLayout(bottom);
    resize(560, 420);

    // By default the system open dialog starts in the project folder. Other code can replace this
    // hook, and it must return an empty list on cancel.
    askOpenFiles = [this](const QString& ATitle, const QString& AFilter) {
        return QFileDialog::getOpenFileNames(this, ATitle, FDm.ProjectDir(), AFilter);
    };
    connect(FSelect, &QPushButton::clicked, this, [this] { SelectFiles(); });
    connect(FClose, &QPushButton::clicked, this, &QDialog::accept);
    // This runs last because it sets text on every widget created above.
    LoadLanguage();
}

void TFmImportImages::LoadLanguage()
{
    // Each key comes with its English default.
    const auto text = [](const char* AKey, const char* ADefault) {
        return LangStrOr(QLatin1String(AKey), QLatin1String(ADefault));
    };
    setWindowTitle(text("ImportImages.ImportImages", "Import Images to library"));
    FOutput->setTitle(text("ImportImages.OutputFiles", "Output files"));
    FSkip->setText(text("ImportImages.SkipExistent", "Skip existent files "));
    FOverwrite->setText(text("ImportImages.Overwrite", "Overwrite"));
    FSelect->setText(text("ImportImages.SelectFiles", "Select files"));
    FNote->setText(text("ImportImages.Note", "Note :"));
    FNote1->setText(text("ImportImages.Note1", "1. Animation and transparence are not supported."));
    FNote2->setText(text("ImportImages.Note2", "2. The [Pictures] library is actually saved in project's folder."));
    FClose->setText(LangStrOr(QStringLiteral("Buttons.Close"), QStringLiteral("Close")));
}

void TFmImportImages::setOverwrite(bool AOverwrite)
{
    (AOverwrite ? FOverwrite : FSkip)->setChecked(true);
}

bool TFmImportImages::Overwrite() const { return FOverwrite->isChecked(); }

QStringList TFmImportImages::LogLines() const
{
    QStringList lines;
    for (int i = 0; i < FLog->count(); ++i)
        lines << FLog->item(i)->text();
    return lines;
}

void TFmImportImages::SelectFiles()
{
    // The open dialog's title reuses the Select button's current, translated text.
    const QStringList files = askOpenFiles(FSelect->text(), QtNameFilters(QLatin1String(ImportImagesFilter)));
    // A cancelled choice or no open project leaves the previous log in place and does not call
    // onImported.
    if (files.isEmpty() || !FDm.Project())
        return;
    // Each import run starts with an empty log.
    FLog->clear();
    const auto log = [this](const QString& ALine) {
        FLog->addItem(ALine);
        FLog->scrollToBottom();
    };
    // An Exception stops the import where it occurred, and files already written stay in the
    // pictures folder.
    try {
        ImportImages(files, FDm.ProjectDir(), FDm.Project()->sCfgPicturesFolder, Overwrite() ? ioOverwrite : ioSkipExistent,
                     log);
    } catch (const Exception& e) {
        log(e.Message());
        FDm.Dialogs().error(e.Message());
    }
    // This is reached after a failed import too, since some files may already have been written.
    if (onImported)
        onImported();
}
