#pragma once
// The about box: the product, its version and build date, how to reach its
// makers, and what the machine it runs on is.
#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;
class TDataModule;

class TformAbout : public QDialog {
public:
    static const QString Description;
    static const QString LegalNotice;
    static const QString WebAddress;
    static const QString EmailAddress;

    TformAbout(QWidget* parent, TDataModule& dm);

    void loadCaptionsByLanguage();

    // Opens a clicked address (the desktop's browser or mail program);
    // replaceable so that tests see the address instead.
    std::function<bool(const QUrl&)> OpenUrl;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* label(const QString& name);
    QLabel* link(const QString& name, const QString& href, const QString& text);

    TDataModule& FDm;
    QLabel* FMemoryCaption;
    QLabel* FEmailCaption;
    QLabel* FURLCaption;
    QPushButton* FOk;
};
