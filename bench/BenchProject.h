#pragma once
// A generated project of 10,000 tags on 200 devices (Modbus TCP clients on
// ten connections), as the text of its project file.
#include "project/uDM.h"
#include "project/uPlatform.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace BenchProject {

constexpr int kDevices = 200;
constexpr int kTagsPerDevice = 50;  // channels and control registers

inline QByteArray tagLine(const QString& device, const char* type, const QString& shortName, int n)
{
    return QStringLiteral("      <IO Type=\"%1\" Name=\"%2_%3\" RawName=\"%3\" Comment=\"channel %4 of %2\" />\r\n")
        .arg(QLatin1String(type), device, shortName)
        .arg(n)
        .toUtf8();
}

inline QByteArray generatedProject()
{
    QByteArray x = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<xml>\r\n<Project Version =\"1.4\">\r\n";
    x += "  <Driver Name=\"ZNT-7000\" Orientation=\"Landscape\" />\r\n\r\n";
    x += "  <Files>\r\n    <File Name=\"Bench.hwd\" />\r\n  </Files>\r\n\r\n";
    x += "  <Program>\r\n    <Logic Type=\"\" Name=\"Bench.ldx\" />\r\n  </Program>\r\n\r\n  <Connections>\r\n";
    for (int c = 0; c < 10; ++c)
        x += QStringLiteral("    <Connection Name=\"TCP_%1\" Interface=\"TCPIP\" Protocol=\"TCPIP\" IP=\"127.0.0.%2\" "
                            "Port=\"502\" Server=\"False\" SilentTime=\"0\" />\r\n").arg(c).arg(c + 1).toUtf8();
    x += "  </Connections>\r\n\r\n  <Devices>\r\n";
    const char* groups[] = {"DI", "DO", "AI", "AO"};
    for (int d = 0; d < kDevices; ++d) {
        const QString dev = QStringLiteral("Dev%1").arg(d);
        x += QStringLiteral("    <Device Name=\"%1\" Connection=\"TCP_%2\" Series=\"User_Define(MTCPM)\" Model=\"\" "
                            "NetID=\"%3\" Timeout=\"200\" ScanTime=\"100\" WriteAOM=\"0\">\r\n")
                 .arg(dev).arg(d % 10).arg(d % 247 + 1).toUtf8();
        const int channels = kTagsPerDevice - 6;  // 4 group enables, ENABLE_DEVICE, ERROR
        for (int i = 0; i < channels; ++i) {
            const char* g = groups[i % 4];
            x += tagLine(dev, g, QStringLiteral("%1%2").arg(QLatin1String(g)).arg(i / 4), i);
        }
        for (const char* reg : {"ENABLE_DI", "ENABLE_DO", "ENABLE_AI", "ENABLE_AO", "ENABLE_DEVICE"})
            x += tagLine(dev, "Virtual", QLatin1String(reg), 0);
        x += QStringLiteral("      <IO Type=\"Virtual\" Name=\"%1_ERROR\" Default=\"1\" RawName=\"ERROR\" />\r\n")
                 .arg(dev).toUtf8();
        x += "    </Device>\r\n\r\n";
    }
    x += "  </Devices>\r\n\r\n  <Virtual>\r\n  </Virtual>\r\n\r\n</Project>\r\n</xml>\r\n";
    return x;
}

// An installation in Root (a copy of the source tree's data as its bin
// folder, with the data module opened on it) and the generated project in
// Root/Projects/Bench/Bench.hxp, whose path is returned.
inline QString InstallWithProject(const QString& Root)
{
    Platform::CopyTree(QStringLiteral(VELMARIS_SOURCE_DIR "/data"), Root + "/bin");
    CreateTdm(Root + "/bin");
    const QString projectDir = Root + "/Projects/Bench";
    QDir().mkpath(projectDir);
    const QString path = projectDir + "/Bench.hxp";
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(generatedProject());
    return path;
}

}
