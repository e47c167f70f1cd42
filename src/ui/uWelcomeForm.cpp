/*
 * Shows the start-up dialog, which offers a new project, another project, or one of the recent
 * projects from TMostRecentFiles. Row 0 of the list is a fixed "not in list" entry and the recent
 * files follow it. New and Open close through finish, which stores the show-on-startup setting and
 * records the choice and path that the caller reads after accept. Captions load in the constructor
 * and again on every show. An event filter on the two picture buttons shows their hints in the
 * status bar while the mouse is over them.
 */
#include "ui/uWelcomeForm.h"

#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uIniObject.h"
#include "project/uUserDialogs.h"
#include "ui/uMostRecentFiles.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString SystemSection = QStringLiteral("System");
// Key in the user config INI; the check box defaults to checked when the key is missing.
const QString ShowWelcomeKey = QStringLiteral("ShowWelcome");
}

TWelcomeForm::TWelcomeForm(QWidget* parent, TDataModule& dm, TMostRecentFiles& mru)
    : QDialog(parent), FDm(dm), FMru(mru)
{
    setObjectName(QStringLiteral("WelcomeForm"));
    FSelectLabel = new QLabel(this);
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("projectList"));
    FSelectLabel->setBuddy(FList);
    FNewButton = picture(QStringLiteral("newProject"), style()->standardIcon(QStyle::SP_FileIcon));
    FOpenButton = picture(QStringLiteral("openProject"), style()->standardIcon(QStyle::SP_DialogOpenButton));
    FShowOnStartup = new QCheckBox(this);
    FShowOnStartup->setObjectName(QStringLiteral("showOnStartup"));
    FShowOnStartup->setChecked(dm.UserConfigIni()->ReadBool(SystemSection, ShowWelcomeKey, true));
    FRemoveButton = new QPushButton(this);
    FRemoveButton->setObjectName(QStringLiteral("removeNonexistentFiles"));
    FStatus = new QStatusBar(this);
    FStatus->setSizeGripEnabled(false);

    auto* pictures = new QVBoxLayout;
    pictures->addWidget(FNewButton);
    pictures->addWidget(FOpenButton);
    pictures->addStretch();
    auto* listColumn = new QVBoxLayout;
    listColumn->addWidget(FSelectLabel);
    listColumn->addWidget(FList);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(FShowOnStartup);
    bottom->addStretch();
    bottom->addWidget(FRemoveButton);
    listColumn->addLayout(bottom);
    auto* body = new QHBoxLayout;
    body->addLayout(pictures);
    body->addLayout(listColumn, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body);
    layout->addWidget(FStatus);
    resize(640, 400);

    connect(FNewButton, &QToolButton::clicked, this, &TWelcomeForm::NewProject);
    connect(FOpenButton, &QToolButton::clicked, this, &TWelcomeForm::OpenProject);
    connect(FList, &QListWidget::itemDoubleClicked, this, &TWelcomeForm::OpenProject);
    connect(FRemoveButton, &QPushButton::clicked, this, &TWelcomeForm::RemoveNonexistentFiles);

    loadCaptionsByLanguage();
    // After the captions, because fillList uses the loaded "not in list" text for row 0.
    fillList();
}

QToolButton* TWelcomeForm::picture(const QString& name, const QIcon& icon)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(48, 48));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(120);
    // The dialog filters the button's events to show its status bar hint.
    button->installEventFilter(this);
    return button;
}

void TWelcomeForm::loadCaptionsByLanguage()
{
    // Built from the current language file on each call, so a language switch shows on the next
    // show.
    const TLang lang(FDm.getLangFile());
    setWindowTitle(lang.LangStr(QStringLiteral("Welcome.MsgWelcomeTo")) + QLatin1Char(' ') + FDm.ApplicationTitle());
    FSelectLabel->setText(lang.LangStr(QStringLiteral("Welcome.SelectProjectToStart")));
    FShowOnStartup->setText(lang.LangStr(QStringLiteral("Welcome.ShowOnStartup")));
    FNewButton->setText(lang.LangStr(QStringLiteral("Welcome.NewProject")));
    FOpenButton->setText(lang.LangStr(QStringLiteral("Welcome.OpenProject")));
    FRemoveButton->setText(lang.LangStr(QStringLiteral("Welcome.RemoveNonexistentFiles")));
    FMsgNotInList = lang.LangStr(QStringLiteral("Welcome.MsgNotInList"));
    FMsgNewProject = lang.LangStr(QStringLiteral("Welcome.MsgNewProject"));
    FMsgOpenProject = lang.LangStr(QStringLiteral("Welcome.MsgOpenProject"));
    FMsgProjectNotFound = lang.LangStr(QStringLiteral("Welcome.MsgProjectNotFound"));
    FList->setAccessibleName(FSelectLabel->text());
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{FNewButton, FOpenButton, FShowOnStartup, FRemoveButton})
        b->setAccessibleName(b->text());
    if (FList->count() > 0)
        FList->item(0)->setText(FMsgNotInList);
}

void TWelcomeForm::showEvent(QShowEvent* event)
{
    loadCaptionsByLanguage();
    QDialog::showEvent(event);
}

bool TWelcomeForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter)
        FStatus->showMessage(watched == FNewButton ? FMsgNewProject : FMsgOpenProject);
    else if (event->type() == QEvent::Leave)
        FStatus->clearMessage();
    return QDialog::eventFilter(watched, event);
}

// The first entry opens another project; the recent projects follow, the most
// recent one selected.
void TWelcomeForm::fillList()
{
    FList->clear();
    FList->addItem(FMsgNotInList);
    FList->addItems(FMru.Files());
    // Selects the most recent project (row 1) when there is one, otherwise the fixed entry.
    FList->setCurrentRow(FList->count() > 1 ? 1 : 0);
}

void TWelcomeForm::NewProject() { finish(TChoice::NewProject); }

void TWelcomeForm::OpenProject()
{
    const int row = FList->currentRow();
    // Row 0, or no selection (-1), asks for another project.
    if (row <= 0) {
        finish(TChoice::OpenOther);
        return;
    }
    const QString path = FList->item(row)->text();
    // A missing file only gives a message; the dialog stays open and the list is unchanged.
    if (!QFileInfo(path).isFile()) {
        FDm.Dialogs().information(FMsgProjectNotFound);
        return;
    }
    finish(TChoice::OpenRecent, path);
}

void TWelcomeForm::RemoveNonexistentFiles()
{
    FMru.RemoveNonexistentFiles();
    fillList();
    // Disabled once used.
    FRemoveButton->setEnabled(false);
}

// Remembers the check box and closes with the choice; a setting that cannot be
// written is reported and the choice still made.
void TWelcomeForm::finish(TChoice choice, const QString& path)
{
    try {
        // Only EFileError is caught and reported, so the choice is still made.
        FDm.UserConfigIni()->WriteBool(SystemSection, ShowWelcomeKey, FShowOnStartup->isChecked());
    } catch (const EFileError& e) {
        FDm.Dialogs().error(e.Message());
    }
    // These are what the caller reads after accept; the path is empty for New and Other.
    FChoice = choice;
    FChosenPath = path;
    accept();
}
