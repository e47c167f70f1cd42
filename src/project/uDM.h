#pragma once
// The process-wide data module: the current project, the installation folders,
// the settings files, the panel model's profile and the document list.
#include "project/uConsts.h"
#include "project/uOpenProject.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class IItemTreeView;
class IUserDialogs;
class TIniObject;
class TPadDriver;
class TProject;

class TDataModule {
public:
    // binDir: the folder of the program (the installation's bin folder).
    explicit TDataModule(const QString& binDir);
    ~TDataModule();
    TDataModule(const TDataModule&) = delete;
    TDataModule& operator=(const TDataModule&) = delete;

    // ---- project part -------------------------------------------------------
    TProject* Project() const { return FProject.get(); }
    // A project is open (not only the empty tree between projects).
    bool ProjectIsOpen() const;
    void InitProject(IItemTreeView* ATreeView);
    void CloseProject();
    void OpenProject(const QString& fProjectName, TOpenMode mode = omEdit);
    void NewProject(const QString& AProjectName);
    void SaveProjectFiles();
    bool isSaved = true;
    QString ProjectName() const;
    QString ProjectDir() const;
    QString GetDrawingName() const;
    QString HMIName() const;
    QString LadderName() const;
    QStringList FProjectFiles;
    bool AddProjectFile(const QString& fname);
    bool RemoveProjectFile(const QString& fname);
    bool ProjectExists() const;
    // The filter texts of the binding dialog's two sides (tags to bind, tags
    // to bind to), kept from one opening to the next while the program runs.
    QString sSelectVar_Filter2;
    QString sSelectVar_Filter3;

    // ---- installation part --------------------------------------------------
    QString RootDir() const { return FRootDir; }
    QString BinDir() const { return FBinDir; }
    // The panel font table of the installation ("Fonts/Fonts.ini" in the bin
    // folder, its names found ignoring case).
    QString FontTablePath() const;
    QString FBDir() const { return FFBDir; }
    QString ModulesDir() const { return FModulesDir; }
    // The user's cache folder for what can be made again
    // ($XDG_CACHE_HOME/velmaris/), with a trailing separator.
    QString CacheDir() const { return FCacheDir; }
    TIniObject* SystemIni() const { return FSystemIni.get(); }
    TIniObject* UserConfigIni() const { return FUserConfigIni.get(); }
    TIniObject* LadderIni() const { return FLadderIni.get(); }
    TPadDriver* PadDriver() const { return FPadDriver.get(); }
    bool EnableSoftPLC() const { return FEnableSoftPLC; }
    bool EnableExpressC() const { return FEnableExpressC; }
    QString EnvPath() const { return FEnvPath; }
    int DocWidth() const;
    int DocHeight() const;
    QString PadType() const;
    QString Location() const;
    void setLocation(const QString& value);
    int ProgrammingType() const { return FProgrammingType; }
    void setProgrammingType(int value);
    bool AutoUSBMode() const { return FAutoUSBMode; }
    void setAutoUSBMode(bool value);
    bool ShowDiscontinuedModels() const { return FShowDiscontinuedModels; }
    void setShowDiscontinuedModels(bool value);
    QString Controller() const;

    void SetPadType(const QString& dt, THMIOrient ho);
    void GetModels(QStringList& ss, int ASeries, const QString& AKeepModel) const;
    void GetDeviceSeriesList(QStringList& ss, const QString& sProtocol) const;
    QString GetDeviceSeriesProtocol(const QString& ACategory) const;
    std::unique_ptr<TIniObject> CreateDeviceSeriesIni(const QString& ACategory) const;
    void GetAioTypeCodes(const QString& sDeviceSeries, const QString& sModelName, QStringList& ss) const;
    std::unique_ptr<TIniObject> CreateFBINI(const QString& ACategory, const QString& fname) const;
    QString LoadFunction(const QString& category, const QString& fname, const QString& sect) const;
    QString getLangFile() const;
    void setLangFile(const QString& fname);

    struct TSyntaxColour {
        QString name;       // Comment, Identifier, Keyword, Number, Space, String, Symbol
        quint32 foreground = 0;
        quint32 background = 0xFFFFFF;
        bool bold = false, italic = false;
    };
    QList<TSyntaxColour> LoadHighlighters() const;

    // The application title: product name, edition, version, build date.
    QString ApplicationTitle() const;

    // ---- platform hooks -----------------------------------------------------
    IUserDialogs& Dialogs() const;
    void setDialogs(IUserDialogs* dialogs);  // not owned; null restores the batch answers
    // Milliseconds of a monotonic clock (replaceable in tests).
    std::function<qint64()> Clock;
    // Time of the last path warning (Clock value), -1 when never shown.
    qint64 LastPathWarning = -1;

private:
    void initFolders(const QString& binDir);
    void openSettings();
    void readUserSettings();

    std::unique_ptr<TProject> FProject;
    IItemTreeView* FTreeView = nullptr;
    QString FRootDir, FBinDir, FFBDir, FModulesDir, FCacheDir, FEnvPath;
    std::unique_ptr<TIniObject> FSystemIni, FUserConfigIni, FLadderIni;
    std::unique_ptr<TPadDriver> FPadDriver;
    bool FEnableSoftPLC = true, FEnableExpressC = true;
    int FProgrammingType = 1;
    bool FAutoUSBMode = false, FShowDiscontinuedModels = false;
    std::unique_ptr<IUserDialogs> FBatchDialogs;
    IUserDialogs* FDialogs = nullptr;
};

// The non-blank lines of an INI section, trimmed: the lists of the installation
// files (model names, module series, type codes).
QStringList IniListLines(const TIniObject& ini, const QString& section);
// Whether such a list holds a name (ignoring case).
bool IniListHas(const TIniObject& ini, const QString& section, const QString& name);

// The module catalogue in the folder AModulesDir (with a trailing separator):
// the protocol of a device series (its section in Modules.ini; empty when
// unknown), and the INI file of a series (<series>\<series>.ini; null when it
// is missing or the name is no folder name).
QString DeviceSeriesProtocol(const QString& AModulesDir, const QString& ACategory);
std::unique_ptr<TIniObject> OpenDeviceSeriesIni(const QString& AModulesDir, const QString& ACategory);

// The one data module. Created by CreateTdm (the program at start-up, tests
// with a test installation); Tdm() before that is an error.
TDataModule& Tdm();
bool TdmExists();
TDataModule& CreateTdm(const QString& binDir);
void DestroyTdm();
