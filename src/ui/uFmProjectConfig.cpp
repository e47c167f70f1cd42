/*
 * Builds and runs the project configuration dialog. It has four tab pages of group boxes, and
 * small helpers create their widgets while recording in FTexts which language key sets each
 * widget's text or tooltip. A non-spontaneous show loads the project and the pad driver profile
 * into the widgets under FLoading. The model rules then enable, disable or reset fields from the
 * chosen model's profile: orientations, LED, BIX value and Ethernet. The chosen orientation is
 * written to the project at once, and reject puts it back. OK normalizes the pictures folder,
 * saves to the project file and the defaults and, unless RunOnce is set in the system ini,
 * rescales FDocument, showing any Exception as an error.
 */
#include "ui/uFmProjectConfig.h"

#include "ui/uDialogParts.h"

#include "document/uFlexPanel.h"
#include "document/uScaleDocument.h"
#include "project/ULang.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uIniObject.h"
#include "project/uNameCompare.h"
#include "project/uPadDriver.h"
#include "project/uProject.h"
#include "project/uProjectConfig.h"
#include "project/uUserDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The language texts of the dialog: "ProjectConfiguration." followed by the key.
const QString LangPrefix = QStringLiteral("ProjectConfiguration.");
// The maximum width in pixels of each numeric field.
constexpr int NumberWidth = 80;

// The user flash list: "0 (None)", then the block counts 1 to 1792, the
// counts of a round size with the size after them.
QStringList userFlashItems()
{
    // Each count is also an index into items, because items[0] is "0 (None)". Example: 256 turns
    // items[256] from "256" into "256 (1 MB)", since 256 blocks of 4 KB make 1 MB. The last entry
    // needs UserFlashMax to be at least 1792.
    static const std::pair<int, const char*> sizes[] = {
        {1, " (4 KB)"},     {2, " (8 KB)"},     {4, " (16 KB)"},    {8, " (32 KB)"},
        {256, " (1 MB)"},   {512, " (2 MB)"},   {768, " (3 MB)"},   {1024, " (4 MB)"},
        {1280, " (5 MB)"},  {1536, " (6 MB)"},  {1792, " (7 MB)"},
    };
    QStringList items;
    // There is one item per block count from 0 to UserFlashMax.
    items.reserve(ProjectConfig::UserFlashMax + 1);
    items << QStringLiteral("0 (None)");
    for (int i = 1; i <= ProjectConfig::UserFlashMax; ++i)
        items << QString::number(i);
    for (const auto& [count, suffix] : sizes)
        items[count] += QLatin1String(suffix);
    return items;
}

int profileBix(const TPadDriver& profile)
{
    // This is the BIX value of the driver ini's System section, or 0 when it is absent;
    // applyBixRules reads it.
    return profile.DriverIni()->ReadInteger(QStringLiteral("System"), QStringLiteral("BIX"), 0);
}

// A field for a number: as wide as a few digits.
QLineEdit* numeric(QLineEdit* edit)
{
    edit->setMaximumWidth(NumberWidth);
    return edit;
}

void setNumber(QLineEdit* edit, int value) { edit->setText(QString::number(value)); }

// A field holding only blanks counts as empty, and a field holding a value is left alone.
void fillIfEmpty(QLineEdit* edit, const char* value)
{
    if (edit->text().trimmed().isEmpty())
        edit->setText(QLatin1String(value));
}

// Enabled with its label, when it has one in the form.
void enableField(QFormLayout* form, QWidget* field, bool enabled)
{
    // labelForField returns null for rows added without a label, and then only the field changes.
    field->setEnabled(enabled);
    if (QWidget* label = form->labelForField(field))
        label->setEnabled(enabled);
}

} // namespace

// The tab order matters: applyTexts titles indexes 0 to 2, and index 3 is the Download page.
TFmProjectConfig::TFmProjectConfig(QWidget* parent, TDataModule& dm) : QDialog(parent), FDm(dm)
{
    setObjectName(QStringLiteral("FmProjectConfig"));
    setWindowTitle(QStringLiteral("Project Configuration"));
    FPages = new QTabWidget;
    FPages->setObjectName(QStringLiteral("Pages"));
    FPages->addTab(buildGeneralPage(), QStringLiteral("General"));
    FPages->addTab(buildOthersPage(), QStringLiteral("Others"));
    FPages->addTab(buildBackupPage(), QStringLiteral("Backup"));
    FPages->addTab(buildDownloadPage(), QStringLiteral("Download"));
    // The hidden Download page's checkbox is still loaded, ruled and stored like the others.
    FPages->setTabVisible(3, false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages);
    layout->addWidget(buildButtons());
}

TFmProjectConfig::~TFmProjectConfig() = default;

// ---- building -------------------------------------------------------------------------

void TFmProjectConfig::text(QWidget* w, const char* key, const char* hintKey)
{
    // A key sets the widget's text and a hint key sets its tooltip; a widget can get both entries,
    // and a null key adds nothing.
    if (key)
        FTexts.push_back({w, LangPrefix + QLatin1String(key), false});
    if (hintKey)
        FTexts.push_back({w, LangPrefix + QLatin1String(hintKey), true});
}

QGroupBox* TFmProjectConfig::group(const char* name, const char* key, const QString& caption)
{
    auto* box = new QGroupBox(caption);
    box->setObjectName(QLatin1String(name));
    text(box, key);
    return box;
}

// A labelled line edit added as one form row; its caption is used until applyTexts runs.
QLineEdit* TFmProjectConfig::field(QFormLayout* form, const char* name, const char* key, const char* hintKey,
                                   const QString& caption)
{
    auto* label = new QLabel(caption);
    auto* edit = new QLineEdit;
    Named(edit, QLatin1String(name), caption);
    label->setBuddy(edit);
    text(label, key, hintKey);
    // The edit gets only the hint, so the same tooltip shows on both the label and the field.
    text(edit, nullptr, hintKey);
    form->addRow(label, edit);
    return edit;
}

// Checkboxes and radios are registered the same way: the caption is used until applyTexts replaces
// it.
QCheckBox* TFmProjectConfig::check(const char* name, const char* key, const char* hintKey, const QString& caption)
{
    auto* box = new QCheckBox(caption);
    Named(box, QLatin1String(name), caption);
    text(box, key, hintKey);
    return box;
}

QRadioButton* TFmProjectConfig::radio(const char* name, const char* key, const char* hintKey, const QString& caption)
{
    auto* button = new QRadioButton(caption);
    Named(button, QLatin1String(name), caption);
    text(button, key, hintKey);
    return button;
}

// Left column: model, watchdog, backlight; right column: startup, beep, communication. The stretch
// in row 3 keeps the groups at the top.
QWidget* TFmProjectConfig::buildGeneralPage()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(buildModelGroup(), 0, 0);
    grid->addWidget(buildWatchdogGroup(), 1, 0);
    grid->addWidget(buildBacklightGroup(), 2, 0);
    grid->addWidget(buildStartupGroup(), 0, 1);
    grid->addWidget(buildBeepGroup(), 1, 1);
    grid->addWidget(buildCommunicationGroup(), 2, 1);
    grid->setRowStretch(3, 1);
    return page;
}

QGroupBox* TFmProjectConfig::buildModelGroup()
{
    QGroupBox* box = group("ModelGroup", "ZentaroType", QStringLiteral("Zentaro Model"));
    // The box title comes from the key in group(); its tooltip comes from this separate hint key.
    text(box, nullptr, "ZentaroTypeHint");
    // The family radios have no language key, so their captions stay fixed.
    FFamilyZNT = radio("FamilyZNT", nullptr, nullptr, QStringLiteral("ZNT"));
    FFamilyZNV = radio("FamilyZNV", nullptr, nullptr, QStringLiteral("ZNV"));
    FModel = new QComboBox;
    Named(FModel, QLatin1String("Model"), QStringLiteral("Model"));
    FOrientation = new QComboBox;
    Named(FOrientation, QLatin1String("Orientation"), QStringLiteral("Orientation"));
    auto* orientationLabel = new QLabel(QStringLiteral("Orientation"));
    orientationLabel->setBuddy(FOrientation);
    text(orientationLabel, "Orientation");

    auto* families = new QHBoxLayout;
    families->addWidget(FFamilyZNT);
    families->addWidget(FFamilyZNV);
    families->addStretch();
    auto* form = new QFormLayout(box);
    form->addRow(families);
    form->addRow(FModel);
    form->addRow(orientationLabel, FOrientation);

    // toggled fires for both buttons on every switch; only the button turned on acts. Under
    // FLoading, LoadData calls chooseFamily itself.
    connect(FFamilyZNT, &QRadioButton::toggled, this, [this](bool on) { if (on && !FLoading) chooseFamily(0); });
    connect(FFamilyZNV, &QRadioButton::toggled, this, [this](bool on) { if (on && !FLoading) chooseFamily(1); });
    // chooseFamily fills the list with signals blocked and then calls applyModelRules once, so
    // this handler serves only the user's own choices.
    connect(FModel, &QComboBox::currentIndexChanged, this, [this] { if (!FLoading) applyModelRules(); });
    // This handler runs during loading too, so the orientation set by LoadData is written to the
    // project.
    connect(FOrientation, &QComboBox::currentIndexChanged, this, [this] { orientationChosen(); });
    return box;
}

QGroupBox* TFmProjectConfig::buildWatchdogGroup()
{
    using T = TFmProjectConfig;
    // Each row names the member that receives its new field, together with the widget name, text
    // key, hint key and caption.
    return numbersGroup("WatchdogGroup", "WatchdogTimer", QStringLiteral("Watchdog Timer (WDT)"), {
        {&T::FWdtTimeout, "WdtTimeout", "WatchdogTimerTimeout", "WatchdogTimerTimeoutHint", "WDT Timeout (s)"},
        {&T::FWdtClear, "WdtClear", "WatchdogTimerResetTime", "WatchdogTimerResetTimeHint", "Reset WDT (s)"},
        {&T::FWdtMtmTimeout, "WdtMtmTimeout", "WatchdogTimerMTCPTimeout", "WatchdogTimerMTCPTimeoutHint",
         "Modbus TCP Master Timeout (s)"},
        {&T::FWdtMtsTimeout, "WdtMtsTimeout", "WatchdogTimerMTCPSTimeout", "WatchdogTimerMTCPSTimeoutHint",
         "Modbus TCP Slave Timeout (s)"},
    });
}

QGroupBox* TFmProjectConfig::buildBacklightGroup()
{
    using T = TFmProjectConfig;
    return numbersGroup("BacklightGroup", "LCDBacklight", QStringLiteral("LCD Backlight"), {
        {&T::FLcdAutoOff, "LcdAutoOff", nullptr, "TimeToAutoOffLCDBacklightHint", "Time to Auto Off (sec)"},
        {&T::FLcdBrightness, "LcdBrightness", "VardelLCDBrightness", "VardelLCDBrightnessHint", "LCD Brightness"},
    });
}

QGroupBox* TFmProjectConfig::buildStartupGroup()
{
    QGroupBox* box = group("StartupGroup", "Startup", QStringLiteral("Startup"));
    auto* form = new QFormLayout(box);
    FStartupLED = check("StartupLED", "TurnOnLEDIndicatorAtStartup", "TurnOnLEDIndicatorAtStartupHint",
                        QStringLiteral("Turn on LED Indicator"));
    form->addRow(FStartupLED);
    addNumbers(form, {{&TFmProjectConfig::FStartupDelay, "StartupDelay", "DelayTimeToStartup",
                       "DelayTimeToStartupHint", "Delay Time (ms)"}});
    return box;
}

QGroupBox* TFmProjectConfig::buildBeepGroup()
{
    using T = TFmProjectConfig;
    // These checkbox rows use the same member-pointer scheme as the field rows.
    const TCheckRow rows[] = {
        {&T::FTouchBeep, "TouchBeep", "BeepWhenTouching", "BeepWhenTouchingHint", "When Touching the Screen"},
        {&T::FTcpTimeoutBeep, "TcpTimeoutBeep", "BeepWhenTCPError", "BeepWhenTCPErrorHint", "When TCP Timeout/ Error"},
        {&T::FLcdOnBeep, "LcdOnBeep", "IssueBeepTurnOnBacklight", "IssueBeepTurnOnBacklightHint",
         "When LCD Turning On"},
        {&T::FLcdOffBeep, "LcdOffBeep", "IssueBeepTurnOffBacklight", "IssueBeepTurnOffBacklightHint",
         "When LCD Turning Off"},
        {&T::FStartupBeep, "StartupBeep", "IssueBeepAtStartup", "IssueBeepAtStartupHint", "When Startup"},
    };
    QGroupBox* box = group("BeepGroup", "Beep", QStringLiteral("Beep"));
    auto* column = new QVBoxLayout(box);
    for (const TCheckRow& r : rows) {
        // The member pointer stores the new checkbox into its field of this dialog.
        this->*r.member = check(r.name, r.key, r.hintKey, QLatin1String(r.caption));
        column->addWidget(this->*r.member);
    }
    return box;
}

QGroupBox* TFmProjectConfig::buildCommunicationGroup()
{
    using T = TFmProjectConfig;
    return numbersGroup("CommunicationGroup", "communication", QStringLiteral("Communication"), {
        {&T::FRefreshTime, "RefreshTime", "RefreshTime", "RefreshTimeHint", "Ladder Refresh Time"},
        {&T::FBlinkCycle, "BlinkCycle", "ConnectingBlinkingCycle", "ConnectingBlinkingCycleHint",
         "Connecting Blinking Cycle"},
        {&T::FReconnect, "ReconnectionInterval", "ReconnectionInterval", "ReconnectionIntervalHint",
         "Reconnection Interval"},
    });
}

// Each field is created in the form, narrowed for numbers, then stored through its member pointer.
void TFmProjectConfig::addNumbers(QFormLayout* form, std::initializer_list<TFieldRow> rows)
{
    for (const TFieldRow& r : rows)
        this->*r.member = numeric(field(form, r.name, r.key, r.hintKey, QLatin1String(r.caption)));
}

QGroupBox* TFmProjectConfig::numbersGroup(const char* name, const char* key, const QString& caption,
                                          std::initializer_list<TFieldRow> rows)
{
    QGroupBox* box = group(name, key, caption);
    addNumbers(new QFormLayout(box), rows);
    return box;
}

QWidget* TFmProjectConfig::buildOthersPage()
{
    QGroupBox* pictures = group("PicturesGroup", "UserPictures", QStringLiteral("User Pictures"));
    FPicturesFolder = field(new QFormLayout(pictures), "PicturesFolder", "FolderName", "PicturesFolderHint",
                            QStringLiteral("Folder Name"));
    QGroupBox* ladder = group("LadderGroup", "Ladder", QStringLiteral("Ladder"));
    // No hint key, so this checkbox gets no tooltip.
    FNewLadder = check("NewLadder", "UseNewLD", nullptr, QStringLiteral("Use New Ladder Implementation"));
    (new QVBoxLayout(ladder))->addWidget(FNewLadder);
    using T = TFmProjectConfig;
    QGroupBox* beep = numbersGroup("ConfigBeepGroup", "VardelOnly", QStringLiteral("Beep"), {
        {&T::FBeepFreq, "BeepFreq", "VardelBeepFreq", "VardelBeepFreqHint", "Beep Frequency (Hz)"},
        {&T::FBeepMs, "BeepDuration", "VardelBeepDuration", "VardelBeepDurationHint", "Beep Duration (ms)"},
    });

    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    grid->addWidget(pictures, 0, 0);
    grid->addWidget(ladder, 1, 0);
    grid->addWidget(beep, 2, 0);
    grid->addWidget(buildUserFlashGroup(), 3, 0);
    // The NTP group spans rows 0 and 1, and the language group below it spans rows 2 and 3.
    grid->addWidget(buildNTPGroup(), 0, 1, 2, 1);
    grid->addWidget(buildLanguageGroup(), 2, 1, 2, 1);
    grid->setRowStretch(4, 1);
    return page;
}

QGroupBox* TFmProjectConfig::buildNTPGroup()
{
    // No language key: this title and the NTP captions below are fixed, and the group is kept for
    // applyBixRules.
    FNTPGroup = group("NTPGroup", nullptr, QStringLiteral("NTP (for Ethernet and RTC series) "));
    auto* form = new QFormLayout(FNTPGroup);
    FNTPEnable = check("NTPEnable", nullptr, nullptr, QStringLiteral("Enable NTP"));
    form->addRow(FNTPEnable);
    addNumbers(form, {{&TFmProjectConfig::FNTPZone, "NTPZone", nullptr, nullptr, "Time zone : "},
                      {&TFmProjectConfig::FNTPFreq, "NTPFreq", nullptr, nullptr, "Update Frequency : "}});
    FNTPAddr = field(form, "NTPAddr", nullptr, nullptr, QStringLiteral("IP address or DNS Name : "));
    auto* dst = new QPushButton(QStringLiteral("DST"));
    Named(dst, QLatin1String("DST"), QStringLiteral("DST"));
    // Without auto-default, Enter typed in a field of this group goes to OK, not to DST.
    dst->setAutoDefault(false);
    form->addRow(dst);
    connect(dst, &QPushButton::clicked, this, [this] { showDST(); });
    return FNTPGroup;
}

QGroupBox* TFmProjectConfig::buildUserFlashGroup()
{
    QGroupBox* box = group("UserFlashGroup", "UserFlashConfig", QStringLiteral("User Flash Config"));
    auto* form = new QFormLayout(box);
    FUserFlash = new QComboBox;
    Named(FUserFlash, QLatin1String("UserFlash"), QStringLiteral("Size :  Number of "));
    // The combo index equals the block count, which is how loadOptions and storeOptions use it.
    FUserFlash->addItems(userFlashItems());
    auto* label = new QLabel(QStringLiteral("Size :  Number of "));
    label->setBuddy(FUserFlash);
    text(label, "UserFlashSize");
    form->addRow(label, FUserFlash);
    auto* note = new QLabel(QStringLiteral("Note : Each block has size of 4KB"));
    text(note, "UserFlashNote");
    form->addRow(note);
    return box;
}

QGroupBox* TFmProjectConfig::buildLanguageGroup()
{
    FLanguageGroup = group("LanguageGroup", "LanguageSupport", QStringLiteral("Language Support"));
    auto* column = new QVBoxLayout(FLanguageGroup);
    // The button order matches the TLanguageSupport values: loadOptions indexes by the stored
    // value, storeOptions stores the index, and applyBixRules selects the English entry.
    FLanguages = {radio("English", "English", "EnglishHint", QStringLiteral("English")),
                  radio("Russian", "Russian", "RussianHint", QStringLiteral("Russian")),
                  radio("Latin1s", "Latin1s", "Latin1sHint", QStringLiteral("German, Italian, Spanish")),
                  radio("French", "French", "FrenchHint", QStringLiteral("French"))};
    for (QRadioButton* r : FLanguages)
        column->addWidget(r);
    FFontScaling = check("FontScaling", "NewFontSizeScaling", nullptr, QStringLiteral("Use new font size scaling."));
    column->addWidget(FFontScaling);
    column->addStretch();
    return FLanguageGroup;
}

QWidget* TFmProjectConfig::buildBackupPage()
{
    QGroupBox* box = group("BackupGroup", "BackupWhenProjectClosed", QStringLiteral("Backup when project is closed"));
    FBackupForm = new QFormLayout(box);
    FBackupEnable = check("BackupEnable", "BackupEnable", "BackupEnableHint", QStringLiteral("Enable"));
    FBackupForm->addRow(FBackupEnable);
    FBackupDir = field(FBackupForm, "BackupOutputDir", "BackupOutputDir", "BackupOutputDirHint",
                       QStringLiteral("Output Directory"));
    FBackupCurrent = radio("BackupCurrent", "BackupCurrentProject", "BackupCurrentProjectHint",
                           QStringLiteral("Backup current project"));
    FBackupSpecified = radio("BackupSpecified", "BackupSpecifyProject", "BackupSpecifyProjectHint",
                             QStringLiteral("Backup specified directories"));
    FBackupForm->addRow(FBackupCurrent);
    FBackupForm->addRow(FBackupSpecified);
    FBackupDirs = field(FBackupForm, "BackupDirs", "BackupDirs", "BackupDirsHint", QStringLiteral("Directories "));
    // Only the current-project radio is connected, because switching between the exclusive pair
    // always toggles it as well.
    connect(FBackupEnable, &QCheckBox::toggled, this, [this] { applyBackupRules(); });
    connect(FBackupCurrent, &QRadioButton::toggled, this, [this] { applyBackupRules(); });

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(box);
    column->addStretch();
    return page;
}

QWidget* TFmProjectConfig::buildDownloadPage()
{
    QGroupBox* box = group("DownloadGroup", "Download", QStringLiteral("Download"));
    FChecksum = check("Checksum", "DNAppImageChksum", "DNAppImageChksumHint",
                      QStringLiteral("Application Image Checksum"));
    auto* note = new QLabel(QStringLiteral("The panel checks the image before it starts it."));
    text(note, "DNAppImageChksumNote");
    auto* column = new QVBoxLayout(box);
    column->addWidget(FChecksum);
    column->addWidget(note);
    auto* page = new QWidget;
    (new QVBoxLayout(page))->addWidget(box);
    return page;
}

QWidget* TFmProjectConfig::buildButtons()
{
    FOk = new QPushButton(QStringLiteral("OK"));
    Named(FOk, QLatin1String("OK"), QStringLiteral("OK"));
    FOk->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    Named(cancel, QLatin1String("Cancel"), QStringLiteral("Cancel"));
    cancel->setAutoDefault(false);
    // The button texts use shared keys without the dialog's prefix.
    FTexts.push_back({FOk, QStringLiteral("Buttons.OK"), false});
    FTexts.push_back({cancel, QStringLiteral("Buttons.Cancel"), false});
    // This connects to the overridden accept and reject, so OK saves and Cancel restores the
    // orientation.
    connect(FOk, &QPushButton::clicked, this, &TFmProjectConfig::accept);
    connect(cancel, &QPushButton::clicked, this, &TFmProjectConfig::reject);
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    layout->addWidget(FOk);
    layout->addWidget(cancel);
    return row;
}

void TFmProjectConfig::applyTexts()
{
    // Texts are reapplied on every load, so a language chosen after construction shows.
    setWindowTitle(LangStr(LangPrefix + QStringLiteral("ProjectConfiguration")));
    // Only the first three tabs are retitled; the hidden Download tab keeps its caption.
    const char* pages[] = {"TabPageGeneral", "TabPageGeneral2", "TabPageBackup"};
    for (int i = 0; i < 3; ++i)
        FPages->setTabText(i, LangStr(LangPrefix + QLatin1String(pages[i])));
    // Hints set tooltips on any widget. Other entries set text by widget kind, where
    // QAbstractButton covers push buttons, checkboxes and radios; a line edit only ever gets
    // hints.
    for (const TText& t : FTexts) {
        const QString s = LangStr(t.ident);
        if (t.hint)
            t.widget->setToolTip(s);
        else if (auto* button = qobject_cast<QAbstractButton*>(t.widget))
            button->setText(s);
        else if (auto* label = qobject_cast<QLabel*>(t.widget))
            label->setText(s);
        else if (auto* box = qobject_cast<QGroupBox*>(t.widget))
            box->setTitle(s);
    }
}

// ---- showing ---------------------------------------------------------------------------

void TFmProjectConfig::showEvent(QShowEvent* event)
{
    // Spontaneous shows come from the window system, for example after a restore, so they keep the
    // user's unsaved edits.
    if (!event->spontaneous())
        LoadData();
    QDialog::showEvent(event);
}

void TFmProjectConfig::LoadData()
{
    applyTexts();
    // Reset on every show, so PicturesFolderChanged reports only the last OK.
    FPicturesChanged = false;
    const TProject* project = FDm.Project();
    if (!project)
        return;
    // Kept for reject, because orientation changes reach the project before OK.
    FOrientAtShow = project->Orient();
    FPicturesAtShow = project->sCfgPicturesFolder;
    const TPadDriver& profile = *FDm.PadDriver();
    {
        // The rollback restores the previous FLoading at the end of the block, even when an
        // exception leaves it.
        const QScopedValueRollback<bool> loading(FLoading, true);
        // Only the first three letters decide the family: ZNT gives series 0, and anything else
        // gives series 1.
        const bool znt = profile.PadType().left(3) == QLatin1String("ZNT");
        (znt ? FFamilyZNT : FFamilyZNV)->setChecked(true);
        // The toggled handler returns under FLoading, so the family's models are filled here
        // directly.
        chooseFamily(znt ? 0 : 1);
        // When the profile's orientation is not offered for the model, fillOrientations' choice
        // stays.
        const int current = FOrientation->findText(OrientName(profile.Orient()));
        if (current >= 0)
            FOrientation->setCurrentIndex(current);
        // The options are loaded after the model rules, so fields show the project's stored values
        // while their enabled states are the ones the rules set.
        loadOptions(*project);
    }
    FPages->setCurrentIndex(0);
}

void TFmProjectConfig::loadOptions(const TProject& p)
{
    using ProjectConfig::DisplaySeconds;
    // The watchdog values are shown through DisplaySeconds, and storeOptions reads them back
    // through the matching parsers.
    setNumber(FWdtTimeout, DisplaySeconds(p.iCfgWdtTimeout));
    setNumber(FWdtClear, DisplaySeconds(p.iCfgWdtClear));
    setNumber(FWdtMtmTimeout, DisplaySeconds(p.iCfgWdtMtmTimeout));
    setNumber(FWdtMtsTimeout, DisplaySeconds(p.iCfgWdtMtsTimeout));
    setNumber(FLcdAutoOff, p.iCfgLcdAutoOff);
    setNumber(FLcdBrightness, p.iCfgLcdBrightness);
    FStartupLED->setChecked(p.bCfgStartupLED);
    setNumber(FStartupDelay, p.iCfgStartupDelay);
    FTouchBeep->setChecked(p.bCfgTouchBeep);
    FTcpTimeoutBeep->setChecked(p.bCfgTcpTimeoutBeep);
    FLcdOnBeep->setChecked(p.bCfgLcdOnBeep);
    FLcdOffBeep->setChecked(p.bCfgLcdOffBeep);
    FStartupBeep->setChecked(p.bCfgStartupBeep);
    setNumber(FRefreshTime, p.lCfgRefreshTimeMS);
    setNumber(FBlinkCycle, p.HMI_COMM_BLINK_CYCLE);
    setNumber(FReconnect, p.HMI_COMM_RECONN_INTVL);

    FPicturesFolder->setText(p.sCfgPicturesFolder);
    // Any ladder version above 0 counts as the new implementation.
    FNewLadder->setChecked(p.HMI_LD_VER > 0);
    setNumber(FBeepFreq, p.iCfgBeepFreq);
    setNumber(FBeepMs, p.iCfgBeepMs);
    FNTPEnable->setChecked(p.HMI_NTP_ENABLE);
    FNTPZone->setText(QString::number(p.HMI_NTP_ZONE));
    setNumber(FNTPFreq, p.HMI_NTP_FREQ);
    FNTPAddr->setText(p.HMI_NTP_ADDR);
    // The clamp keeps the index in the list. Example: a stored 5000 selects the UserFlashMax item;
    // a negative value selects "0 (None)".
    FUserFlash->setCurrentIndex(std::clamp(p.HMI_USER_FLASH, 0, ProjectConfig::UserFlashMax));
    // at() throws std::out_of_range for a stored value outside the four language buttons.
    FLanguages.at(size_t(p.tCfgLanguageSupport))->setChecked(true);
    FFontScaling->setChecked(p.bCfgFontScaling);

    FBackupEnable->setChecked(p.bCfgBackupEnable);
    FBackupDir->setText(p.sCfgBackupOutputDir);
    (p.bCfgBackupCurrent ? FBackupCurrent : FBackupSpecified)->setChecked(true);
    FBackupDirs->setText(p.sCfgDirsToBackup);
    // Called directly because setChecked emits no toggled when the state does not change.
    applyBackupRules();

    FChecksum->setChecked(p.bCfgFirmwareChecksum);
}

// ---- model rules ----------------------------------------------------------------------

void TFmProjectConfig::chooseFamily(int series)
{
    QStringList models;
    // The current pad type is passed to GetModels together with the family series.
    FDm.GetModels(models, series, FDm.PadDriver()->PadType());
    {
        // Blocking the signals keeps clear, addItems and setCurrentIndex from running
        // applyModelRules each time; it runs once below.
        const QSignalBlocker quiet(FModel);
        FModel->clear();
        FModel->addItems(models);
        // At least 1, so an empty list still has a valid popup size.
        FModel->setMaxVisibleItems(std::max(1, int(models.size())));
        // If this leaves no current item while models exist, applyModelRules picks the first.
        FModel->setCurrentIndex(IndexOfName(models, FDm.PadDriver()->PadType()));
    }
    applyModelRules();
}

void TFmProjectConfig::applyModelRules()
{
    // Whenever the list has models, one of them is current; the blocker avoids a second pass
    // through these rules.
    if (FModel->currentIndex() < 0 && FModel->count() > 0) {
        const QSignalBlocker quiet(FModel);
        FModel->setCurrentIndex(0);
    }
    // The profile is built from the chosen model's name and is used for orientations, BIX and
    // interfaces; the LED rule uses the name itself.
    const TPadDriver profile(ChosenModel());
    fillOrientations(profile);
    applyLedRule(ChosenModel());
    applyBixRules(profileBix(profile));
    applyInterfaceRules(profile);
}

// The orientations of the model in the fixed order; the previous choice
// stays when the model has it, otherwise the first is taken.
void TFmProjectConfig::fillOrientations(const TPadDriver& profile)
{
    // Saved before the list is cleared, so the choice can be kept.
    const QString previous = FOrientation->currentText();
    {
        const QSignalBlocker quiet(FOrientation);
        FOrientation->clear();
        for (THMIOrient o : {hoPortrait, hoLandscape, hoPortraitFlip, hoLandscapeFlip})
            if (profile.OrientSet().contains(o))
                FOrientation->addItem(OrientName(o));
        // findText gives -1 when the previous text is missing, and max turns it into 0. An empty
        // list leaves no current item, and chosenOrient then gives hoNone.
        FOrientation->setCurrentIndex(std::max(0, FOrientation->findText(previous)));
    }
    // Called directly because the blocker suppressed currentIndexChanged.
    orientationChosen();
}

// The project follows the orientation list at once (Cancel puts it back).
void TFmProjectConfig::orientationChosen()
{
    TProject* project = FDm.Project();
    // hoNone, from an empty list or an unknown name, leaves the project unchanged.
    if (project && chosenOrient() != hoNone)
        project->setOrient(chosenOrient());
}

void TFmProjectConfig::applyLedRule(const QString& model)
{
    const TIniObject& system = *FDm.SystemIni();
    // The prefix comes from the system ini. With none configured, noLed is false and the LED
    // checkbox stays usable.
    const QString prefix =
        system.ReadString(QStringLiteral("ProjectConfig"), QStringLiteral("NoLedPrefix"), QString()).trimmed();
    // The prefix is matched anywhere in the model name, ignoring case.
    const bool noLed = !prefix.isEmpty() && model.contains(prefix, Qt::CaseInsensitive);
    FStartupLED->setEnabled(!noLed);
    if (noLed)
        FStartupLED->setChecked(false);
}

void TFmProjectConfig::applyBixRules(int bix)
{
    // With BIX 0, language is forced to English, NTP is off, checksum is off and user flash is
    // disabled. With BIX 1, checksum is allowed but language and NTP are locked. With BIX 2,
    // language and NTP are allowed and checksum is off.
    const bool full = bix == 2;
    FLanguageGroup->setEnabled(full);
    FNTPGroup->setEnabled(full);
    if (!full) {
        FLanguages.at(English)->setChecked(true);
        FNTPEnable->setChecked(false);
    }
    FChecksum->setEnabled(bix == 1);
    if (bix != 1)
        FChecksum->setChecked(false);
    // User flash is only disabled; its chosen size is kept.
    FUserFlash->setEnabled(bix > 0);
}

void TFmProjectConfig::applyInterfaceRules(const TPadDriver& profile)
{
    const bool ethernet = profile.HasEthernet();
    // The TCP-timeout beep, blink cycle and reconnection interval apply only to Ethernet profiles.
    for (QWidget* w : std::initializer_list<QWidget*>{FTcpTimeoutBeep, FBlinkCycle, FReconnect})
        w->setEnabled(ethernet);
    if (ethernet) {
        // Defaults fill only blank fields. Example: after a non-Ethernet model set "0", choosing
        // an Ethernet model keeps "0", because the field is not blank.
        fillIfEmpty(FBlinkCycle, "500");
        fillIfEmpty(FReconnect, "5000");
    } else {
        FTcpTimeoutBeep->setChecked(false);
        FBlinkCycle->setText(QStringLiteral("0"));
        FReconnect->setText(QStringLiteral("0"));
    }
    // The Modbus TCP master timeout is enabled only for Ethernet profiles whose CPUType is 4, and
    // it gets "30" when blank.
    const bool master = ethernet && profile.CPUType() == 4;
    FWdtMtmTimeout->setEnabled(master);
    if (master)
        fillIfEmpty(FWdtMtmTimeout, "30");
    else
        FWdtMtmTimeout->setText(QStringLiteral("0"));
}

void TFmProjectConfig::applyBackupRules()
{
    // With backup off, the directory, both radios and the directory list are all disabled.
    const bool on = FBackupEnable->isChecked();
    enableField(FBackupForm, FBackupDir, on);
    FBackupCurrent->setEnabled(on);
    FBackupSpecified->setEnabled(on);
    // The directory list is editable only when specified directories are chosen.
    enableField(FBackupForm, FBackupDirs, on && !FBackupCurrent->isChecked());
}

void TFmProjectConfig::showDST()
{
    FDm.Dialogs().information(QStringLiteral("DST function:\r\n1. Program by user in C mode, please refer API "
                                             "reference\r\n2. Find a NTP server that supported DST"));
}

// ---- storing ---------------------------------------------------------------------------

QString TFmProjectConfig::ChosenModel() const { return FModel->currentText(); }

QString TFmProjectConfig::ChosenOrientation() const { return FOrientation->currentText(); }

// An empty or unknown orientation name gives hoNone.
THMIOrient TFmProjectConfig::chosenOrient() const { return OrientFromName(ChosenOrientation(), hoNone); }

// Set by SaveData: true when the saved pictures folder differs from the one loaded at show,
// ignoring case.
bool TFmProjectConfig::PicturesFolderChanged() const { return FPicturesChanged; }

void TFmProjectConfig::storeModel(TProject& p)
{
    TPadDriver& profile = *FDm.PadDriver();
    const QString model = ChosenModel();
    // An empty choice, or the same model under SameName, leaves the profile and the driver name
    // unchanged.
    if (!model.isEmpty() && !SameName(model, profile.PadType())) {
        profile.SetPadType(model);
        p.setDriverName(model);
    }
    const THMIOrient orient = chosenOrient();
    if (orient != hoNone)
        p.setOrient(orient);
    // The profile's screen size follows its model and orientation.
    profile.SetOrient(orient != hoNone ? orient : profile.Orient());
}

void TFmProjectConfig::storeOptions(TProject& p) const
{
    namespace PC = ProjectConfig;
    // The order matters: the clear time is checked against the timeout parsed just above, and the
    // blink cycle below against the refresh time.
    p.iCfgWdtTimeout = PC::WatchDogTimeout(FWdtTimeout->text());
    p.iCfgWdtClear = PC::WatchDogClear(FWdtClear->text(), p.iCfgWdtTimeout);
    p.iCfgWdtMtmTimeout = PC::MTCPTimeout(FWdtMtmTimeout->text());
    p.iCfgWdtMtsTimeout = PC::MTCPTimeout(FWdtMtsTimeout->text());
    p.iCfgLcdAutoOff = PC::LcdAutoOff(FLcdAutoOff->text());
    p.iCfgLcdBrightness = PC::Brightness(FLcdBrightness->text());
    p.bCfgStartupLED = FStartupLED->isChecked();
    p.iCfgStartupDelay = PC::StartupDelay(FStartupDelay->text());
    p.bCfgTouchBeep = FTouchBeep->isChecked();
    p.bCfgTcpTimeoutBeep = FTcpTimeoutBeep->isChecked();
    p.bCfgLcdOnBeep = FLcdOnBeep->isChecked();
    p.bCfgLcdOffBeep = FLcdOffBeep->isChecked();
    p.bCfgStartupBeep = FStartupBeep->isChecked();
    p.lCfgRefreshTimeMS = PC::RefreshTime(FRefreshTime->text());
    p.HMI_COMM_BLINK_CYCLE = PC::BlinkCycle(FBlinkCycle->text(), p.lCfgRefreshTimeMS);
    p.HMI_COMM_RECONN_INTVL = PC::ReconnectionInterval(FReconnect->text());

    p.sCfgPicturesFolder = PC::PicturesFolder(FPicturesFolder->text());
    p.HMI_LD_VER = PC::LadderVersion(FNewLadder->isChecked());
    p.iCfgBeepFreq = PC::BeepFreq(FBeepFreq->text());
    p.iCfgBeepMs = PC::BeepDuration(FBeepMs->text());
    p.HMI_NTP_ENABLE = FNTPEnable->isChecked();
    p.HMI_NTP_ZONE = PC::NTPZone(FNTPZone->text());
    p.HMI_NTP_FREQ = PC::NTPPeriod(FNTPFreq->text());
    p.HMI_NTP_ADDR = FNTPAddr->text();
    p.HMI_USER_FLASH = PC::UserFlashSize(FUserFlash->currentIndex());
    // Only a checked button sets the language; with none checked, the stored value is kept.
    for (size_t i = 0; i < FLanguages.size(); ++i)
        if (FLanguages[i]->isChecked())
            p.tCfgLanguageSupport = TLanguageSupport(i);
    p.bCfgFontScaling = FFontScaling->isChecked();

    p.bCfgBackupEnable = FBackupEnable->isChecked();
    p.sCfgBackupOutputDir = FBackupDir->text();
    p.bCfgBackupCurrent = FBackupCurrent->isChecked();
    p.sCfgDirsToBackup = FBackupDirs->text();

    p.bCfgFirmwareChecksum = FChecksum->isChecked();
}

void TFmProjectConfig::SaveData()
{
    TProject* project = FDm.Project();
    if (!project)
        return;
    // The first save of a new project resets its options to the user's
    // defaults: it happens before the dialog's values are stored.
    if (project->IsNewProject())
        project->SaveFile();
    // The model and orientation are stored before the options, then the file is saved once more
    // with everything.
    storeModel(*project);
    storeOptions(*project);
    project->SaveFile();
    // Example: "Pics" changed to "pics" does not count as a change.
    FPicturesChanged = QString::compare(FPicturesAtShow, project->sCfgPicturesFolder, Qt::CaseInsensitive) != 0;
}

void TFmProjectConfig::SaveDataToDefault()
{
    if (const TProject* project = FDm.Project())
        project->SaveConfigToDefault();
}

void TFmProjectConfig::ScalingBetweenModels()
{
    // With no model chosen, the data module's current pad type is kept; with no orientation, the
    // profile's current one is used.
    const QString model = ChosenModel().isEmpty() ? FDm.PadType() : ChosenModel();
    const THMIOrient orient = chosenOrient();
    FDm.SetPadType(model, orient != hoNone ? orient : FDm.PadDriver()->Orient());
    // Without a document only the pad type changes; with one, it is scaled to the new profile's
    // width and height converted to document units.
    if (!FDocument)
        return;
    const TPadDriver& profile = *FDm.PadDriver();
    ScaleDocumentToSize(*FDocument, DocumentUnitsOfPixels(profile.Width()), DocumentUnitsOfPixels(profile.Height()));
}

// ---- OK and Cancel ---------------------------------------------------------------------

bool TFmProjectConfig::run(const std::function<void()>& step)
{
    // Only Exception is caught and shown; any other exception reaches the caller.
    try {
        step();
        return true;
    } catch (const Exception& e) {
        FDm.Dialogs().error(e.Message());
        return false;
    }
}

void TFmProjectConfig::accept()
{
    // The normalized folder is written back first, so the field and the saved value agree.
    FPicturesFolder->setText(ProjectConfig::PicturesFolder(FPicturesFolder->text()));
    // A failed save keeps the dialog open with the user's edits.
    if (!run([this] { SaveData(); }))
        return;
    // Failures of the default save and of the scaling are shown, but the dialog still closes.
    run([this] { SaveDataToDefault(); });
    // A RunOnce value of 0, or none, in the system ini lets the document be scaled to the new
    // model.
    if (FDm.SystemIni()->ReadInteger(QStringLiteral("RUN"), QStringLiteral("RunOnce"), 0) == 0)
        run([this] { ScalingBetweenModels(); });
    QDialog::accept();
}

void TFmProjectConfig::reject()
{
    // orientationChosen changed the project live, so Cancel restores the orientation it had at
    // show.
    if (TProject* project = FDm.Project())
        project->setOrient(FOrientAtShow);
    QDialog::reject();
}
