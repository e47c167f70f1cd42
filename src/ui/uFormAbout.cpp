/*
 * Builds the about dialog: a bold title, a fixed description and legal notice, then a form of
 * facts (version, operating system, processor, physical memory) and clickable email and web links,
 * with an OK button that accepts. The window title, the memory, email and web captions and the OK
 * text come from the language file in loadCaptionsByLanguage. That runs at the end of construction
 * and again on every show, so a language changed in the data module between showings is picked up.
 * Link clicks go through the OpenUrl member, which the constructor sets to open the address with
 * the desktop services.
 */
#include "ui/uFormAbout.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uPlatform.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

const QString TformAbout::Description =
    QStringLiteral("Development environment for touch-panel controllers");
const QString TformAbout::LegalNotice = QStringLiteral("Copyright \u00A9 The Velmaris developers. All rights reserved.");
const QString TformAbout::WebAddress = QStringLiteral("https://velmaris.example");
const QString TformAbout::EmailAddress = QStringLiteral("support@velmaris.example");

// OpenUrl is a stored function object, so a click calls whatever it holds when the click happens,
// not when the link was built.
TformAbout::TformAbout(QWidget* parent, TDataModule& dm)
    : QDialog(parent), OpenUrl([](const QUrl& url) { return QDesktopServices::openUrl(url); }), FDm(dm)
{
    setObjectName(QStringLiteral("AboutForm"));
    QLabel* title = label(QStringLiteral("applicationTitle"));
    title->setText(dm.ApplicationTitle());
    QFont big = title->font();
    big.setBold(true);
    // A font set in pixels reports a point size of -1, and one set in points reports a pixel size
    // of -1; the branch scales whichever is in use by 1.5, e.g. 12 px becomes 18 px, 13 px becomes
    // 19 px (integer division), 9 pt becomes 13.5 pt.
    if (big.pixelSize() > 0)
        big.setPixelSize(big.pixelSize() * 3 / 2);
    else
        big.setPointSizeF(big.pointSizeF() * 1.5);
    title->setFont(big);
    QLabel* description = label(QStringLiteral("description"));
    description->setText(Description);
    QLabel* legal = label(QStringLiteral("legalNotice"));
    legal->setText(LegalNotice);

    auto* facts = new QFormLayout;
    auto fact = [&](const QString& caption, const QString& name, const QString& text) {
        QLabel* value = label(name);
        value->setText(text);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        facts->addRow(caption, value);
    };
    fact(QStringLiteral("Version:"), QStringLiteral("version"), QStringLiteral(VELMARIS_VERSION));
    fact(QStringLiteral("Operating system:"), QStringLiteral("operatingSystem"), Platform::OSDescription());
    fact(QStringLiteral("Processor:"), QStringLiteral("processor"), Platform::CPUName().trimmed());
    // These three captions start empty; only loadCaptionsByLanguage fills them, unlike the fixed
    // English captions of the rows above.
    FMemoryCaption = new QLabel(this);
    QLabel* memory = label(QStringLiteral("memory"));
    memory->setText(QStringLiteral("%1 MB").arg(Platform::PhysicalMemoryMB()));
    facts->addRow(FMemoryCaption, memory);
    FEmailCaption = new QLabel(this);
    facts->addRow(FEmailCaption, link(QStringLiteral("email"), QStringLiteral("mailto:") + EmailAddress, EmailAddress));
    FURLCaption = new QLabel(this);
    facts->addRow(FURLCaption, link(QStringLiteral("webAddress"), WebAddress, WebAddress));

    auto* buttons = new QDialogButtonBox(this);
    FOk = buttons->addButton(QDialogButtonBox::Ok);
    FOk->setObjectName(QStringLiteral("ok"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    layout->addWidget(description);
    layout->addWidget(legal);
    layout->addSpacing(12);
    layout->addLayout(facts);
    layout->addStretch();
    layout->addWidget(buttons);
    setMinimumWidth(480);
    // Filling the captions here leaves the dialog complete even before it is first shown.
    loadCaptionsByLanguage();
}

QLabel* TformAbout::label(const QString& name)
{
    // Each label is parented to the dialog, so it is deleted with it.
    auto* l = new QLabel(this);
    l->setObjectName(name);
    l->setWordWrap(true);
    return l;
}

// A clickable address: the click goes to OpenUrl.
QLabel* TformAbout::link(const QString& name, const QString& href, const QString& text)
{
    QLabel* l = label(name);
    // Escaping both parts keeps characters such as & or < in an address from breaking the anchor
    // markup.
    l->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(href.toHtmlEscaped(), text.toHtmlEscaped()));
    l->setTextFormat(Qt::RichText);
    l->setTextInteractionFlags(Qt::TextBrowserInteraction);
    // The label's text holds markup, so the plain address is given to accessibility tools instead.
    l->setAccessibleName(text);
    // The activated link is the href, so the email link passes its address with the mailto:
    // prefix.
    connect(l, &QLabel::linkActivated, this, [this](const QString& url) { OpenUrl(QUrl(url)); });
    return l;
}

void TformAbout::loadCaptionsByLanguage()
{
    // The language file is read afresh from the data module on each call.
    const TLang lang(FDm.getLangFile());
    setWindowTitle(lang.LangStr(QStringLiteral("About.About")));
    FMemoryCaption->setText(lang.LangStr(QStringLiteral("About.MemoryAvailableCaption")));
    FEmailCaption->setText(lang.LangStr(QStringLiteral("About.EmailCaption")));
    FURLCaption->setText(lang.LangStr(QStringLiteral("About.URLCaption")));
    FOk->setText(lang.LangStr(QStringLiteral("Buttons.OK")));
    // An ampersand in button text marks the shortcut letter; it is dropped for the accessible
    // name, e.g. "&OK" becomes "OK".
    FOk->setAccessibleName(FOk->text().remove(QLatin1Char('&')));
}

void TformAbout::showEvent(QShowEvent* event)
{
    // Captions are set before the base show handling so the dialog appears with them in place.
    loadCaptionsByLanguage();
    QDialog::showEvent(event);
}
