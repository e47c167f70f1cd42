/*
 * Shows the progress of a download. showDownload resets the state and loads the captions. Each
 * line of the tool's output then goes to showProgressText, which parses it with the language's
 * progress texts and the running position and updates the caption and gauge. Cancel, Escape or
 * closing the window sets FAbort, which showProgressText and cancelled report so the caller can
 * stop. idle pumps the event loop so the window keeps responding while the caller waits.
 */
#include "ui/uProgressForm.h"

#include "project/ULang.h"
#include "ui/uDialogParts.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

TProgressForm::TProgressForm(QWidget* AParent)
    : QDialog(AParent), FCaption(Named(new QLabel, QStringLiteral("lblCaption"), QStringLiteral("Progress"))),
      FGauge(Named(new QProgressBar, QStringLiteral("gauge"), QStringLiteral("Progress bar"))),
      FMemo(Named(new QPlainTextEdit, QStringLiteral("memo"), QStringLiteral("Output"))),
      FCancel(Named(new QPushButton(QStringLiteral("Cancel")), QStringLiteral("btnCancel"), QStringLiteral("Cancel")))
{
    setObjectName(QStringLiteral("progressForm"));
    setWindowTitle(QStringLiteral("Download Progress"));
    // While a download runs this window is the only one the user can act on.
    setWindowModality(Qt::ApplicationModal);
    FMemo->setReadOnly(true);
    FMemo->hide();
    FGauge->setRange(0, 100);
    FGauge->setValue(0);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FCaption);
    layout->addWidget(FGauge);
    layout->addWidget(FMemo);
    layout->addWidget(FCancel, 0, Qt::AlignHCenter);
    connect(FCancel, &QPushButton::clicked, this, [this] { reject(); });
    setFixedSize(380, 110);
}

// Captions from the current language each time the window shows.
void TProgressForm::loadLanguage()
{
    setWindowTitle(LangStrOr(QStringLiteral("DownloadProgress.DownloadProgress"), QStringLiteral("Download Progress")));
    FCancel->setText(LangStrOr(QStringLiteral("Buttons.Cancel"), QStringLiteral("Cancel")));
    FTexts = ReadProgressTexts(&SharedLang());
}

void TProgressForm::showDownload(const QString& ACaption)
{
    loadLanguage();
    // Resetting here matters: a cancel left from the previous run would otherwise stop this one at
    // once, and FPosition carries the parser's running position from one line to the next.
    FAbort = false;
    FPosition = 0;
    FMemo->clear();
    setCaption(ACaption);
    ShowProgress(0, 100);
}

void TProgressForm::hideDownload() { hide(); }

bool TProgressForm::showProgressText(const QString& AText)
{
    // Either part of the update may be absent; a line that matches nothing leaves both the caption
    // and the gauge as they were.
    const TProgressUpdate update = ParseProgress(AText, FTexts, FPosition);
    if (update.Caption)
        setCaption(*update.Caption);
    if (update.Gauge)
        ShowProgress(update.Gauge->first, update.Gauge->second);
    // Returns false once the user has cancelled, telling the caller to stop.
    return !FAbort;
}

void TProgressForm::idle() { QCoreApplication::processEvents(); }

void TProgressForm::ShowProgress(int ACurrent, int ATotal)
{
    // After a cancel the window stays hidden, even if more progress arrives.
    if (!isVisible() && !FAbort)
        show();
    // A total of 0 or less becomes 1, so the range never collapses, and the current value is
    // clamped into it: (150, 100) shows full, and (5, 0) shows 1 of 1.
    FGauge->setRange(0, std::max(ATotal, 1));
    FGauge->setValue(std::clamp(ACurrent, 0, std::max(ATotal, 1)));
}

void TProgressForm::setCaption(const QString& ACaption) { FCaption->setText(ACaption); }
QString TProgressForm::caption() const { return FCaption->text(); }
int TProgressForm::position() const { return FGauge->value(); }
int TProgressForm::total() const { return FGauge->maximum(); }

// Cancel, Esc and the window's close button: the download stops.
void TProgressForm::reject()
{
    FAbort = true;
    QDialog::reject();
}
