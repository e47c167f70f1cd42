// Opens and saves a generated project of 10,000 tags on 200 devices and
// reports the times as ratios: opening against parsing the same file with the
// DOM parser alone, saving against writing the same bytes with one write.
#include "uDM.h"
#include "uPlatform.h"
#include "uProject.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kDevices = 200;
constexpr int kTagsPerDevice = 50;  // channels and control registers
constexpr int kRuns = 7;

QByteArray tagLine(const QString& device, const char* type, const QString& shortName, int n)
{
    return QStringLiteral("      <IO Type=\"%1\" Name=\"%2_%3\" RawName=\"%3\" Comment=\"channel %4 of %2\" />\r\n")
        .arg(QLatin1String(type), device, shortName)
        .arg(n)
        .toUtf8();
}

QByteArray generatedProject()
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
        x += QStringLiteral("      <IO Type=\"Virtual\" Name=\"%1_ERROR\" Default=\"1\" RawName=\"ERROR\" Const=\"1\" />\r\n")
                 .arg(dev).toUtf8();
        x += "    </Device>\r\n\r\n";
    }
    x += "  </Devices>\r\n\r\n  <Virtual>\r\n  </Virtual>\r\n\r\n</Project>\r\n</xml>\r\n";
    return x;
}

QByteArray readAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    Platform::CopyTree(QStringLiteral(VELMARIS_SOURCE_DIR "/data"), tmp.path() + "/bin");
    TDataModule& dm = CreateTdm(tmp.path() + "/bin");
    const QString projectDir = tmp.path() + "/Projects/Bench";
    QDir().mkpath(projectDir);
    const QString path = projectDir + "/Bench.hxp";
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(generatedProject());
    }

    const double parse = MedianMs(kRuns, [&] {
        QDomDocument doc;
        doc.setContent(QString::fromUtf8(readAll(path)));
    });
    const double open = MedianMs(kRuns, [&] {
        dm.CloseProject();
        dm.InitProject(nullptr);
        dm.OpenProject(path);
    });
    dm.Project()->setIsOpen(true);
    const QString savedPath = projectDir + "/Saved.hxp";
    dm.Project()->setProjectFileName(savedPath);
    const double save = MedianMs(kRuns, [&] { dm.Project()->SaveFile(); });
    const QByteArray bytes = readAll(savedPath);
    const double write = MedianMs(kRuns, [&] {
        QSaveFile f(projectDir + "/Plain.hxp");
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.commit();
    });

    std::printf("project of %d devices, %d tags, %lld bytes\n", kDevices, kDevices * kTagsPerDevice,
                static_cast<long long>(bytes.size()));
    std::printf("open  %8.2f ms   DOM parse alone  %8.2f ms   ratio %.2fx\n", open, parse, open / parse);
    std::printf("save  %8.2f ms   one write        %8.2f ms   ratio %.2fx\n", save, write, save / write);
    dm.CloseProject();
    DestroyTdm();
    return 0;
}
