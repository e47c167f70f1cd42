/*
 * Shows the progress of long work as a caption beside a 0–100 bar, hidden until showProgress. The
 * calls that change what is shown (showProgress, setCaption, setPosition) each end in idle. idle
 * runs pending events except user input, so the change paints even while the caller keeps the main
 * thread busy. hideProgress only hides and does not pump events.
 */
#include "ui/uBuildProgressBar.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>

TBuildProgressBar::TBuildProgressBar(QWidget* AParent)
    : QWidget(AParent), FCaption(new QLabel(this)), FBar(new QProgressBar(this))
{
    setObjectName(QStringLiteral("progress"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FCaption);
    layout->addWidget(FBar);
    FBar->setRange(0, 100);
    FBar->setMaximumWidth(240);
    FBar->setAccessibleName(QStringLiteral("Progress"));
    hide();
}

void TBuildProgressBar::showProgress()
{
    FBar->setValue(0);
    show();
    idle();
}

void TBuildProgressBar::hideProgress() { hide(); }

void TBuildProgressBar::setCaption(const QString& ACaption)
{
    FCaption->setText(ACaption);
    idle();
}

void TBuildProgressBar::setPosition(int ADone, int ATotal)
{
    // Multiplying in 64 bits keeps large counts from overflowing. For example, 3 done of 8 gives
    // 300 / 8 = 37, truncated. A total of zero or less shows 0 instead of dividing.
    FBar->setValue(ATotal > 0 ? int(qint64(ADone) * 100 / ATotal) : 0);
    idle();
}

void TBuildProgressBar::idle() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

QString TBuildProgressBar::caption() const { return FCaption->text(); }

int TBuildProgressBar::percent() const { return FBar->value(); }
