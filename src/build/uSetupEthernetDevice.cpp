/*
 * Checks, reads and writes the network settings of a panel's Ethernet setup. ReadEthernetSettings
 * fills a TEthernetSettings from the project's and the user's INI files. EthernetSettingsError
 * checks that object before it is saved, WriteEthernetSettings stores it, and TakeSearchedPanel
 * copies a panel found by search into it. IsValidIpAddress and addressPart hold the address rule
 * that the check applies.
 */
#include "build/uSetupEthernetDevice.h"

#include "build/uUDPSearch.h"
#include "project/uIniObject.h"
#include "project/uProject.h"

#include <QStringList>

namespace {

const QString EthernetSection = QStringLiteral("EthernetController");
const QString NewProjectSection = QStringLiteral("NewProject");
const QString NickNameKey = QStringLiteral("NickName");
const QString DhcpKey = QStringLiteral("DHCP");
const QString DlSelKey = QStringLiteral("DL_Sel");

// One part of an address: decimal digits only, 0 to 255.
int addressPart(const QString& APart)
{
    // The length limit refuses "0255" even though its value fits, while "010" passes as 10. The
    // digit loop refuses a sign such as "+1", which toInt alone would accept.
    if (APart.isEmpty() || APart.size() > 3)
        return -1;
    for (const QChar c : APart)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    const int value = APart.toInt();
    return value <= 255 ? value : -1;
}

} // namespace

bool IsValidIpAddress(const QString& AText)
{
    // Only the outer blanks are trimmed, so a blank inside a part fails the digit test. A trailing
    // dot gives five parts, and ".." gives an empty part, so both are refused.
    const QStringList parts = AText.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    int values[4];
    for (int i = 0; i < 4; ++i)
        if ((values[i] = addressPart(parts[i])) < 0)
            return false;
    return values[0] != 0 && values[3] != 0 && values[3] != 255;
}

TEthernetSettings ReadEthernetSettings(const TProject& AProject, const TIniObject& AUser)
{
    const TIniObject* project = AProject.INI();
    TEthernetSettings s;
    s.MAC = ReadNetworkSetting(project, &AUser, QStringLiteral("MAC"));
    s.IP = ReadNetworkSetting(project, &AUser, QStringLiteral("IP"));
    s.MASK = ReadNetworkSetting(project, &AUser, QStringLiteral("MASK"));
    s.GATEWAY = ReadNetworkSetting(project, &AUser, QStringLiteral("GATEWAY"));
    s.DHCP = ReadNetworkSetting(project, &AUser, DhcpKey, iaDHCP);
    s.DL_Sel = ReadNetworkSetting(project, &AUser, DlSelKey, 0);
    // The project's own nick name wins. An empty one falls back to the user's NewProject NickName.
    s.NickName = AProject.NickName().isEmpty() ? AUser.ReadString(NewProjectSection, NickNameKey, QString())
                                               : AProject.NickName();
    // ETHERNET and DOWNLOAD_IP are read from the user's file only, never from the project's.
    s.ETHERNET = AUser.ReadString(EthernetSection, QStringLiteral("ETHERNET"), QString());
    s.DOWNLOAD_IP = AUser.ReadString(EthernetSection, QStringLiteral("DOWNLOAD_IP"), QString());
    return s;
}

// The panel's keys go to the project's INI first; the user's copy of them is
// then taken from there by the same rule that fills a new project's INI.
void WriteEthernetSettings(const TEthernetSettings& ASettings, TProject& AProject, TIniObject& AUser,
                           bool AEthernetDownload)
{
    // Without a project INI, the panel's keys are neither written nor copied to the user's file.
    // The nick name and the two user addresses below are still saved.
    if (TIniObject* project = AProject.INI()) {
        project->WriteString(EthernetSection, QStringLiteral("MAC"), ASettings.MAC);
        project->WriteString(EthernetSection, QStringLiteral("IP"), ASettings.IP);
        project->WriteString(EthernetSection, QStringLiteral("MASK"), ASettings.MASK);
        project->WriteString(EthernetSection, QStringLiteral("GATEWAY"), ASettings.GATEWAY);
        project->WriteInteger(EthernetSection, DhcpKey, ASettings.DHCP);
        project->WriteInteger(EthernetSection, DlSelKey, ASettings.DL_Sel);
        WriteNetworkSettings(AUser, project, nullptr);
    }
    AProject.setNickName(ASettings.NickName);
    AUser.WriteString(NewProjectSection, NickNameKey, ASettings.NickName);
    AUser.WriteString(EthernetSection, QStringLiteral("ETHERNET"), ASettings.ETHERNET);
    // With a USB download the user's earlier DOWNLOAD_IP is kept unchanged.
    if (AEthernetDownload)
        AUser.WriteString(EthernetSection, QStringLiteral("DOWNLOAD_IP"), ASettings.DOWNLOAD_IP);
}

// Returns the language key of the first failing check, or an empty string when all pass. The order
// is download address (skipped for USB), runtime IP, then gateway. MASK is never checked, and with
// DHCP only the download address is.
QString EthernetSettingsError(const TEthernetSettings& ASettings, bool AUSB)
{
    if (!AUSB && !IsValidIpAddress(ASettings.DOWNLOAD_IP))
        return QStringLiteral("SetupEthernetDevice.ErrMsgDownloadIPWrong");
    if (ASettings.DHCP == iaStatic && !IsValidIpAddress(ASettings.IP))
        return QStringLiteral("SetupEthernetDevice.ErrMsgRuntimeIPWrong");
    if (ASettings.DHCP == iaStatic && !IsValidIpAddress(ASettings.GATEWAY))
        return QStringLiteral("SetupEthernetDevice.ErrMsgRuntimeGatewayWrong");
    return {};
}

void TakeSearchedPanel(TEthernetSettings& ASettings, const TPanelRow& ARow)
{
    ASettings.MAC = ARow.mac;
    if (ARow.ip != QLatin1String("0.0.0.0"))
        ASettings.IP = ARow.ip;
    // The title is cut after its first dash: "abc-Hall 2" gives "Hall 2" and "a-b-c" gives "b-c".
    // A title without a dash is taken whole.
    const int dash = ARow.title.indexOf(QLatin1Char('-'));
    ASettings.NickName = dash < 0 ? ARow.title : ARow.title.mid(dash + 1);
}
