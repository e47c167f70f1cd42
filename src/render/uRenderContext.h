#pragma once
// The input of a render: the project and its frame document, the panel
// model's profile, the installation's and the project's settings that reach
// the generated files, the folder the files go to and the macro table the
// generators fill. The caller makes it once (MakeRenderContext); besides it
// the generators read only the files of the profile and the module catalogue,
// so that renders can run on worker threads, two at once with a macro table each.
#include "project/uConsts.h"
#include "project/uQQ.h"

#include <QString>
#include <QStringList>

class TDataModule;
class TFlexPanel;
class TProject;

// The panel model's profile as the generated files need it.
struct TRenderProfile {
    QString Model;  // the project's panel model
    // The profile name: the model's key in section "EqDrivers" of the system
    // settings, or the model name itself.
    QString Name;
    // Why Name names no profile folder (it leads elsewhere, or make cannot
    // carry it); empty when it does. ProfileName raises it.
    QString Fault;
    // bin + "Profiles" + Name with a trailing separator (found whatever the
    // letter case of the folders on disk); empty when Fault is not.
    QString Folder;
    QString ModelNumber;  // system settings "ModelNumber" / Name (empty by default)
    QString Interfaces;   // the profile's "Resources" / "Interfaces": a comma list
    int CPUType = 3;
    int ExternalFlashSizeMB = 0;
    THMIOrient Orient = hoNone;
    // The panel's size in pixels (the model's document size).
    int Width = 240;
    int Height = 320;
    QStringList Library;    // the lines of the profile's section "Library"
    QStringList VelmarisH;  // the lines of the profile's section "Velmaris.h"
};

// The installation's and the project's settings that reach the generated
// files. A project value comes from the project's companion INI file, the
// default named here when the project has none or it lacks the key.
struct TRenderOptions {
    QString RootDir;     // the installation root, with a trailing separator
    QString ModulesDir;  // the module catalogue folder, with a trailing separator
    QStringList ResFiles;     // system settings section "RenderResFiles", as read
    int SerialPort = 0;       // system settings "SerialController" / "PORT"
    bool FirmwareChecksum = false;  // system settings "HMI_Options" / "HMI_FW_CHKSUM" above 0
    // System settings "EthernetController": DOWNLOAD_IP and ETHERNET.
    QString DownloadIP;
    QString EthernetAddress;
    // The project's "CFG" / "MAC", by default the system settings' "EthernetController" / "MAC".
    QString MacAddress;
    // The project's "EthernetController" IP, MASK, GATEWAY and DHCP, by
    // default the user settings' values of the same section and keys.
    QString IPAddress;
    QString NetMask;
    QString Gateway;
    int DHCP = 0;
    QString BackupParams = QStringLiteral("0");  // the project's "System" / "BackupParams"
};

// ---- The picture step's part of the installation and the model.
struct TRenderPictures {
    // The installation's program folder, with a trailing separator: the
    // picture converters (bmp2ppm, pnmtoc) and the picture library "Images".
    // Empty: the converters are looked for in PATH alone.
    QString BinDir;
    // Where converted pictures are kept between renders; empty: nowhere.
    QString CacheDir;
};

// ---- Vector shapes and panel fonts.
// What the drawing functions and the panel font names depend on.
struct TRenderVectorOptions {
    // The installation's font table: bin + "Fonts" + "Fonts.ini".
    QString FontTable;
    bool FontScaling = true;                 // the project's font scaling option
    TLanguageSupport Language = English;     // the project's language support
    // The model is listed in section "ebFontModels" of the system settings
    // (it carries the maker's extended fonts).
    bool EbFontModel = false;
    // System settings "Render" / "FillPolygon" above 0: closed curves are filled.
    bool FillPolygon = false;
};

struct TRenderContext {
    TProject* Project = nullptr;
    TFlexPanel* Document = nullptr;  // the frame document with all its frames
    TRenderProfile Profile;
    TRenderOptions Options;
    TRenderVectorOptions Vector;
    // Where the generated files are written and where the frame files of the
    // previous render are looked for: the project folder, with a trailing separator.
    QString OutputFolder;
    // The macro table the generators fill and expand templates with; values
    // set by one generator stay visible to the later ones.
    IQV* Macros = nullptr;
    TRenderPictures Pictures;
};

// The context of a render of the data module's open project (none: no
// project) with this frame document, into the project folder. The macro
// table is the program's global one unless another is given.
TRenderContext MakeRenderContext(const TDataModule& ADataModule, TFlexPanel* ADocument, IQV& AMacros = GlobalQV());
