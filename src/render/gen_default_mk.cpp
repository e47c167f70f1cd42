/*
 * Checks and writes default.mk, the make variables for port, target, addresses and installation
 * root. CheckDefaultMk and WriteDefaultMk both read the addresses through addressVariables, so the
 * values checked are exactly the values written, in the same order. MakeRootPath turns the root
 * folder into make's path form for the ROOT line.
 */
#include "render/gen_default_mk.h"

#include "project/uErrors.h"
#include "project/uFStrings.h"
#include "project/uNameRules.h"
#include "project/uProject.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"

#include <QRegularExpression>
#include <utility>
#include <vector>

namespace {

// The download and panel addresses of default.mk, by make variable.
std::vector<std::pair<QString, QString>> addressVariables(const TRenderOptions& AOptions)
{
    // The order of these pairs fixes both the order of the checks and the order of the lines in
    // default.mk.
    return {{QStringLiteral("IP_ADDRESS"), AOptions.DownloadIP},
            {QStringLiteral("ETHERNET_ADDRESS"), AOptions.EthernetAddress},
            {QStringLiteral("MAC_ADDRESS"), AOptions.MacAddress}};
}

QString withoutTrailingSeparator(const QString& path)
{
    // At least one character is kept, so "/" or "\" alone survives. "/opt/x//" becomes "/opt/x".
    QString p = path;
    while (p.size() > 1 && (p.endsWith(QLatin1Char('\\')) || p.endsWith(QLatin1Char('/'))))
        p.chop(1);
    return p;
}

} // namespace

QString MakeRootPath(const QString& ARootDir)
{
    // The pattern matches only a drive letter at the very start, and the letter keeps its case.
    static const QRegularExpression drive(QStringLiteral("^([A-Za-z]):"));
    const QRegularExpressionMatch m = drive.match(ARootDir);
    if (!m.hasMatch())
        return withoutTrailingSeparator(ARootDir).replace(QLatin1Char('\\'), QLatin1Char('/'));
    // rest is everything after "X:". It is trimmed only when longer than one character, so "D:\"
    // leaves "\", which becomes "/D/". "C:" alone gives "/C".
    QString rest = ARootDir.mid(2);
    if (rest.size() > 1)
        rest = withoutTrailingSeparator(rest);
    return QLatin1Char('/') + m.captured(1) + rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
}

void CheckDefaultMk(const TRenderContext& AContext)
{
    const TProject& project = *AContext.Project;
    const QString target = TargetName(project);
    // An empty target is not checked, so a project without a frame document passes.
    if (const QString fault = MakeNameFault(target); !target.isEmpty() && !fault.isEmpty())
        throw Exception(QStringLiteral("The frame document \"%1\" cannot be rendered: its name %2 (without its "
                                       "extension it is the make target).")
                            .arg(FrameDocumentName(project), fault));
    // The first faulty value raises Exception, in the order IP, Ethernet, MAC.
    for (const auto& [variable, value] : addressVariables(AContext.Options))
        if (const QString fault = MakeValueFault(value); !fault.isEmpty())
            throw Exception(QStringLiteral("The value \"%1\" of %2 cannot be rendered: it %3 (make reads it from "
                                           "default.mk).")
                                .arg(value, variable, fault));
}

void WriteDefaultMk(const TRenderContext& AContext)
{
    TFStrings mk;
    mk.Add(QStringLiteral("PORT=%d"), AContext.Options.SerialPort);
    mk.Add(QStringLiteral("TARGET=%s"), TargetName(*AContext.Project));
    for (const auto& [variable, value] : addressVariables(AContext.Options))
        mk.Add(variable + QLatin1Char('=') + value);
    mk.Add(QStringLiteral("ROOT=%s"), MakeRootPath(AContext.Options.RootDir));
    // Saved as UTF-8.
    mk.SaveToFile(OutputFilePath(AContext, QStringLiteral("default.mk")), TTextEncoding::Utf8);
}
