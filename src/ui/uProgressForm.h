#pragma once
// The download's progress window: a caption, a gauge and a Cancel button.
// It reads the download tool's output (resends, transfer, counts, erasing,
// programming); Cancel closes it and tells the waiting download to stop.
#include "build/uDownload.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

class TProgressForm : public QDialog, public IDownloadProgress {
public:
    explicit TProgressForm(QWidget* AParent = nullptr);

    // IDownloadProgress
    void showDownload(const QString& ACaption) override;
    void hideDownload() override;
    bool showProgressText(const QString& AText) override;
    bool cancelled() const override { return FAbort; }
    void idle() override;

    // Shows the window with the gauge at current of total.
    void ShowProgress(int ACurrent, int ATotal);
    void setCaption(const QString& ACaption);
    QString caption() const;
    int position() const;
    int total() const;
    QPushButton* CancelButton() const { return FCancel; }

protected:
    void reject() override;

private:
    void loadLanguage();

    QLabel* FCaption;
    QProgressBar* FGauge;
    QPlainTextEdit* FMemo;
    QPushButton* FCancel;
    TProgressTexts FTexts;
    int FPosition = 0;
    bool FAbort = false;
};
