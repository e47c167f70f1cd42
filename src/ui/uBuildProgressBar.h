#pragma once
// The progress of long work in the main window's status bar: a caption and
// a bar. While a tool runs the window keeps painting; what the user types or
// clicks waits until the work is done.
#include "build/uBuildViews.h"

#include <QWidget>

class QLabel;
class QProgressBar;

class TBuildProgressBar : public QWidget, public IBuildProgress {
public:
    explicit TBuildProgressBar(QWidget* AParent = nullptr);

    void showProgress() override;
    void hideProgress() override;
    void setCaption(const QString& ACaption) override;
    void setPosition(int ADone, int ATotal) override;
    void idle() override;

    QString caption() const;
    int percent() const;

private:
    QLabel* FCaption;
    QProgressBar* FBar;
};
