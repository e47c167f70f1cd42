#pragma once
// The project configuration dialog: the open project's options, and the panel
// model and orientation the project targets. On OK it stores the options,
// saves the project file, makes the options the user's defaults and rescales
// the active frame document to the new model's screen.
#include "project/uConsts.h"

#include <QDialog>
#include <QString>
#include <functional>
#include <initializer_list>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;
class TDataModule;
class TFlexPanel;
class TPadDriver;
class TProject;

class TFmProjectConfig : public QDialog {
public:
    TFmProjectConfig(QWidget* parent, TDataModule& dm);
    ~TFmProjectConfig() override;

    // The frame document rescaled on OK after a model change (null: none).
    void setActiveDocument(TFlexPanel* doc) { FDocument = doc; }
    // After OK: the pictures folder name was changed (letter case aside).
    bool PicturesFolderChanged() const;

    // Shows the project's values (captions, model, orientation, options);
    // runs each time the dialog is shown.
    void LoadData();
    // Stores the dialog into the project and saves the project file.
    void SaveData();
    // The options become the user's defaults.
    void SaveDataToDefault();
    // The data module's profile takes the chosen model and orientation; the
    // active frame document is rescaled to its screen.
    void ScalingBetweenModels();

    // OK (or Enter): clean the pictures folder name, store, save, make the
    // defaults, rescale, close. Failures are reported through the data
    // module's dialogs; a project file that could not be saved keeps the
    // dialog open.
    void accept() override;
    // Cancel (or Escape): closes without storing; the project gets back the
    // orientation it had when the dialog was shown.
    void reject() override;

    // The model and orientation chosen (empty when the lists are empty).
    QString ChosenModel() const;
    QString ChosenOrientation() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A control of a group: the member that takes it, its object name,
    // language key, hint key and layout caption.
    template <class W>
    struct TRow {
        W* TFmProjectConfig::*member;
        const char* name;
        const char* key;
        const char* hintKey;
        const char* caption;
    };
    using TFieldRow = TRow<QLineEdit>;
    using TCheckRow = TRow<QCheckBox>;
    struct TText {
        QWidget* widget;
        QString ident;  // "Section.Key"
        bool hint;
    };

    // ---- building
    QWidget* buildGeneralPage();
    QWidget* buildOthersPage();
    QWidget* buildBackupPage();
    QWidget* buildDownloadPage();
    QGroupBox* buildModelGroup();
    QGroupBox* buildWatchdogGroup();
    QGroupBox* buildBacklightGroup();
    QGroupBox* buildStartupGroup();
    QGroupBox* buildBeepGroup();
    QGroupBox* buildCommunicationGroup();
    QGroupBox* buildNTPGroup();
    QGroupBox* buildUserFlashGroup();
    QGroupBox* buildLanguageGroup();
    QWidget* buildButtons();
    QGroupBox* group(const char* name, const char* key, const QString& caption);
    // Fields for numbers, one a row.
    void addNumbers(QFormLayout* form, std::initializer_list<TFieldRow> rows);
    QGroupBox* numbersGroup(const char* name, const char* key, const QString& caption,
                            std::initializer_list<TFieldRow> rows);
    QLineEdit* field(QFormLayout* form, const char* name, const char* key, const char* hintKey, const QString& caption);
    QCheckBox* check(const char* name, const char* key, const char* hintKey, const QString& caption);
    QRadioButton* radio(const char* name, const char* key, const char* hintKey, const QString& caption);
    void text(QWidget* w, const char* key, const char* hintKey = nullptr);
    void applyTexts();

    // ---- rules
    void chooseFamily(int series);
    void applyModelRules();
    void fillOrientations(const TPadDriver& profile);
    void applyLedRule(const QString& model);
    void applyBixRules(int bix);
    void applyInterfaceRules(const TPadDriver& profile);
    void applyBackupRules();
    void orientationChosen();
    void showDST();

    // ---- values
    void loadOptions(const TProject& p);
    void storeOptions(TProject& p) const;
    void storeModel(TProject& p);
    THMIOrient chosenOrient() const;
    bool run(const std::function<void()>& step);

    TDataModule& FDm;
    TFlexPanel* FDocument = nullptr;
    std::vector<TText> FTexts;
    bool FLoading = false;
    THMIOrient FOrientAtShow = hoNone;
    QString FPicturesAtShow;
    bool FPicturesChanged = false;

    QTabWidget* FPages = nullptr;
    // General
    QRadioButton* FFamilyZNT = nullptr;
    QRadioButton* FFamilyZNV = nullptr;
    QComboBox* FModel = nullptr;
    QComboBox* FOrientation = nullptr;
    QLineEdit* FWdtTimeout = nullptr;
    QLineEdit* FWdtClear = nullptr;
    QLineEdit* FWdtMtmTimeout = nullptr;
    QLineEdit* FWdtMtsTimeout = nullptr;
    QLineEdit* FLcdAutoOff = nullptr;
    QLineEdit* FLcdBrightness = nullptr;
    QCheckBox* FStartupLED = nullptr;
    QLineEdit* FStartupDelay = nullptr;
    QCheckBox* FTouchBeep = nullptr;
    QCheckBox* FTcpTimeoutBeep = nullptr;
    QCheckBox* FLcdOnBeep = nullptr;
    QCheckBox* FLcdOffBeep = nullptr;
    QCheckBox* FStartupBeep = nullptr;
    QLineEdit* FRefreshTime = nullptr;
    QLineEdit* FBlinkCycle = nullptr;
    QLineEdit* FReconnect = nullptr;
    // Others
    QLineEdit* FPicturesFolder = nullptr;
    QCheckBox* FNewLadder = nullptr;
    QLineEdit* FBeepFreq = nullptr;
    QLineEdit* FBeepMs = nullptr;
    QGroupBox* FNTPGroup = nullptr;
    QCheckBox* FNTPEnable = nullptr;
    QLineEdit* FNTPZone = nullptr;
    QLineEdit* FNTPFreq = nullptr;
    QLineEdit* FNTPAddr = nullptr;
    QComboBox* FUserFlash = nullptr;
    QGroupBox* FLanguageGroup = nullptr;
    std::vector<QRadioButton*> FLanguages;  // in TLanguageSupport order
    QCheckBox* FFontScaling = nullptr;
    // Backup
    QCheckBox* FBackupEnable = nullptr;
    QLineEdit* FBackupDir = nullptr;
    QRadioButton* FBackupCurrent = nullptr;
    QRadioButton* FBackupSpecified = nullptr;
    QLineEdit* FBackupDirs = nullptr;
    QFormLayout* FBackupForm = nullptr;
    // Download (a page never shown)
    QCheckBox* FChecksum = nullptr;
    QPushButton* FOk = nullptr;
};
