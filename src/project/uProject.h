#pragma once
// The open project: its item collections, its configuration options and its
// companion INI file; read from and written to the project file.
#include "project/uConsts.h"
#include "project/uHMIItem.h"
#include "project/uOpenProject.h"

#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class TIniObject;
class TIOItem;
class TIOCollection;
class TVirtualCollection;
class TDeviceCollection;
class THMIDeviceItem;
class THMIConnectionCollection;
class THMIConnectionItem;

// True when the folder path holds a character outside A-Z, a-z, 0-9, blank,
// the separators, "_", "-", ":", ".", ",", ";" and round, curly or square brackets.
bool ProjectPathIsSuspicious(const QString& path);

// (name, item) pairs, the string list with objects of the tag and handle lists.
using TItemList = std::vector<std::pair<QString, THMIItem*>>;

// The network settings of a project's companion INI ("EthernetController":
// MAC, IP, MASK, GATEWAY, DHCP, DL_Sel) taken from ASource where it has them,
// else from the user's settings (DHCP 1 and DL_Sel 0 without them).
void WriteNetworkSettings(TIniObject& ATarget, const TIniObject* ASource, const TIniObject* AUser);

// A network setting ("EthernetController") of the project's companion INI,
// the user's value where the project has none (no INI, or no such key), and
// the default where neither has one. Either INI may be null.
QString ReadNetworkSetting(const TIniObject* AProject, const TIniObject* AUser, const QString& AKey);
int ReadNetworkSetting(const TIniObject* AProject, const TIniObject* AUser, const QString& AKey, int ADefault);

class TProject : public THMIItem {
public:
    // CreateByTree: version "1.4", the six collections, Init(ATreeView); closed, no INI.
    explicit TProject(IItemTreeView* ATreeView);
    ~TProject() override;

    void Init(IItemTreeView* ATreeView);
    void Refresh() override;
    void Expand(bool bRecursive) override;
    void Foreach(const TForeachFunc& f) override;
    TTreeNode* AddChild(THMIItem* AItem, int ImageID) override;
    void Clear() override;
    void DblClick() override;
    int ImageIndex() const override { return 11; }

    void NewFile(const QString& fname);
    // Reads the project file; throws
    // Exception("open project error!\n\n[<path>]") when it does not parse
    // and Exception when it holds no <Project> element (another kind of file).
    // Read-only, no legacy companion file is migrated.
    void OpenProject(const QString& fProjectName, TOpenMode mode = omEdit);
    void LoadData(const TXMLNode& FProjectNode) override;
    void SaveFile();
    void SaveFileBackup();
    // The backup copy, then the project file: the text is made once.
    void SaveFileAndBackup();
    // The exact text of the project file (without the byte-order mark).
    QString ProjectFileText() const;
    // The project file's folder with a trailing separator (empty without a file name).
    QString ProjectDir() const;
    // The project file name with another extension (".hxpb", ".hini", ".hwd", ".ldx").
    QString ProjectFileWithExt(const QString& ext) const;
    void InitProjectConfigOptions();

    void GetVarList(TItemList& ss);
    void GetHandleList(TItemList& ss);
    THMIItem* GetFocusData() const;
    TTreeNode* GetFocusNode() const { return CurrentTreeNode; }
    THMIDeviceItem* FindDeviceByIOItem(const TIOItem* iot) const;
    THMIConnectionItem* ConnectionItem(int index) const;
    void ChangeVarNameInLadders(const QString& AOldName, const QString& ANewName);
    TDownloadInterface CurrentDownloadInterface() const;

    bool IsOpen() const { return FIsOpen; }
    void setIsOpen(bool v) { FIsOpen = v; }
    IItemTreeView* TreeView() const { return FTreeView; }
    const QString& DriverName() const { return FDriverName; }
    void setDriverName(const QString& v) { FDriverName = v; }
    const QString& Version() const { return FVersion; }
    THMIOrient Orient() const { return FOrient; }
    void setOrient(THMIOrient v) { FOrient = v; }
    const QString& NickName() const { return FNickName; }
    void setNickName(const QString& v) { FNickName = v; }
    const QString& ProjectFileName() const { return FProjectFileName; }
    void setProjectFileName(const QString& v) { FProjectFileName = v; }
    TIOCollection* IOItems() const { return FIOItems.get(); }
    TFileCollection* FileItems() const { return FFileItems.get(); }
    TDeviceCollection* DeviceItems() const { return FDeviceItems.get(); }
    THMIConnectionCollection* ConnectionItems() const { return FConnectionItems.get(); }
    TVirtualCollection* VirtualItems() const { return FVirtualItems.get(); }
    TProgramCollection* ProgramItems() const { return FProgramItems.get(); }
    TIniObject* INI() const { return FIni.get(); }
    bool IsNewProject() const { return FIsNewProject; }

    TTreeNode* CurrentTreeNode = nullptr;

    // ---- configuration options ---------------------------------------------
    int iCfgWdtTimeout = 4000;
    int iCfgWdtClear = 1000;
    int iCfgWdtMtmTimeout = 60000;
    int iCfgWdtMtsTimeout = 60000;
    bool bCfgStartupLED = false;
    bool bCfgStartupBeep = true;
    int iCfgStartupDelay = 100;
    int iCfgLcdAutoOff = 30;
    bool bCfgLcdOnBeep = true;
    bool bCfgLcdOffBeep = true;
    bool bCfgTouchBeep = true;
    bool bCfgTcpTimeoutBeep = false;
    int iCfgBeepFreq = 800;
    int iCfgBeepMs = 100;
    int iCfgLcdBrightness = 180;
    bool bCfgBackupEnable = true;
    bool bCfgBackupCurrent = true;
    QString sCfgBackupOutputDir;
    QString sCfgDirsToBackup;
    QString sCfgPicturesFolder = QStringLiteral("[Pictures]");
    TLanguageSupport tCfgLanguageSupport = English;
    bool bCfgFontScaling = true;
    bool bCfgFirmwareChecksum = false;
    int lCfgRefreshTimeMS = 100;
    int HMI_COMM_BLINK_CYCLE = 500;
    int HMI_COMM_RECONN_INTVL = 5000;
    int HMI_LD_VER = 1;
    bool HMI_NTP_ENABLE = false;
    int HMI_NTP_FREQ = 15;
    double HMI_NTP_ZONE = 10.0;
    QString HMI_NTP_ADDR;
    int HMI_USER_FLASH = 0;
    bool bCfgWarningMultiSlave = false;
    bool ebFontWarning = false;

    void ReadConfiguration(const TXMLNode& node);
    void WriteConfiguration(THMIWriter& w) const;
    // Writes the options back to the user settings file (save to default).
    void SaveConfigToDefault() const;

private:
    static std::vector<THMIItem*> collections(std::initializer_list<THMIItem*> items);
    bool prepareSave();
    void saveTo(const QString& fileName);
    QByteArray fileBytes() const;
    void writeProject(THMIWriter& w) const;
    void writeInformation(THMIWriter& w) const;
    void warnAboutProjectPath() const;
    void importLegacyNetworkSettings();
    static std::vector<TXMLNode> projectElements(const QString& fileName);

    bool FIsOpen = false;
    IItemTreeView* FTreeView = nullptr;
    QString FDriverName;
    QString FVersion;
    THMIOrient FOrient = hoNone;
    QString FNickName;
    QString FProjectFileName;
    std::unique_ptr<TIOCollection> FIOItems;
    std::unique_ptr<TFileCollection> FFileItems;
    std::unique_ptr<TDeviceCollection> FDeviceItems;
    std::unique_ptr<THMIConnectionCollection> FConnectionItems;
    std::unique_ptr<TVirtualCollection> FVirtualItems;
    std::unique_ptr<TProgramCollection> FProgramItems;
    std::unique_ptr<TIniObject> FIni;
    bool FIsNewProject = false;
};
