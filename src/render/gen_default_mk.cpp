#include "gen_default_mk.h"

#include "uDM.h"
#include "uFStrings.h"
#include "uIniObject.h"
#include "uProject.h"
#include "uRenderCommon.h"

#include <QRegularExpression>

namespace {

const QString Ethernet = QStringLiteral("EthernetController");

QString systemSetting(const QString& ASection, const QString& AKey)
{
    return Tdm().SystemIni()->ReadString(ASection, AKey, QString());
}

// The panel's MAC address: the project's "CFG" value, else the system settings'.
QString macAddress()
{
    return ProjectSetting(QStringLiteral("CFG"), QStringLiteral("MAC"), systemSetting(Ethernet, QStringLiteral("MAC")));
}

QString withoutTrailingSeparator(const QString& path)
{
    QString p = path;
    while (p.size() > 1 && (p.endsWith(QLatin1Char('\\')) || p.endsWith(QLatin1Char('/'))))
        p.chop(1);
    return p;
}

} // namespace

QString MakeRootPath(const QString& ARootDir)
{
    static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):"));
    const QRegularExpressionMatch m = drive.match(ARootDir);
    if (!m.hasMatch())
        return withoutTrailingSeparator(ARootDir).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString rest = ARootDir.mid(2);
    if (rest.size() > 1)
        rest = withoutTrailingSeparator(rest);
    return QLatin1Char('/') + m.captured(1) + rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void WriteDefaultMk()
{
    TFStrings mk;
    mk.Add(QStringLiteral("PORT=%d"), Tdm().SystemIni()->ReadInteger(QStringLiteral("SerialController"), QStringLiteral("PORT"), 0));
    mk.Add(QStringLiteral("TARGET=%s"), TargetName(*Tdm().Project()));
    mk.Add(QStringLiteral("IP_ADDRESS=%s"), systemSetting(Ethernet, QStringLiteral("DOWNLOAD_IP")));
    mk.Add(QStringLiteral("ETHERNET_ADDRESS=%s"), systemSetting(Ethernet, QStringLiteral("ETHERNET")));
    mk.Add(QStringLiteral("MAC_ADDRESS=%s"), macAddress());
    mk.Add(QStringLiteral("ROOT=%s"), MakeRootPath(Tdm().RootDir()));
    mk.SaveToFile(ProjectFilePath(QStringLiteral("default.mk")), TTextEncoding::Utf8);
}
