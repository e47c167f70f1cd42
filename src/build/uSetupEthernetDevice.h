#pragma once
// The panel's network settings as "Setup Device" edits them: read from the
// project's INI file with the user's settings as defaults, written back to
// both, and the address rules of the Ethernet setup dialog.
#include <QString>

class TIniObject;
class TProject;
struct TPanelRow;

// The IP assignment method of the panel at run time (DHCP key).
enum TIpAssignment { iaStatic = 0, iaDHCP = 1, iaRuntime = 2 };

struct TEthernetSettings {
    QString MAC, IP, MASK, GATEWAY;
    int DHCP = iaDHCP;
    int DL_Sel = 0;        // 1: download over USB (dual-interface models)
    QString NickName;
    QString ETHERNET;      // this computer's address for the download
    QString DOWNLOAD_IP;   // the panel's address for the download
};

// After trimming: four dot-separated decimal numbers 0-255, the first not 0,
// the last neither 0 nor 255 ("0.0.0.0", "255.255.255.255" and "" are not).
bool IsValidIpAddress(const QString& AText);

// The project's values, the user's where the project has none (DHCP 1).
TEthernetSettings ReadEthernetSettings(const TProject& AProject, const TIniObject& AUser);
// MAC, IP, MASK, GATEWAY, DHCP and DL_Sel to the project's INI and to the
// user's; the nickname to the project and to [NewProject] NickName; ETHERNET
// to the user's; DOWNLOAD_IP to the user's when AEthernetDownload. The
// caller saves the project.
void WriteEthernetSettings(const TEthernetSettings& ASettings, TProject& AProject, TIniObject& AUser,
                           bool AEthernetDownload);

// What the dialog's OK refuses: the language key of the message, empty when
// the values are accepted. AUSB: the USB download interface is chosen.
QString EthernetSettingsError(const TEthernetSettings& ASettings, bool AUSB);

// A panel chosen in the search, copied into the settings: its MAC; its
// address unless it is "0.0.0.0"; the title after its first "-" (all of it
// without one) as the nickname.
void TakeSearchedPanel(TEthernetSettings& ASettings, const TPanelRow& ARow);
