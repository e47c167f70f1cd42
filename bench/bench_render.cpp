// Renders a generated project of 10,000 tags on 200 devices and reports the
// time as a ratio against writing the same bytes with plain writes: once into
// an empty project folder (every file new) and once more without changes
// (every file compared and left alone).
#include "document/uFlexControl.h"
#include "document/uFlexPanel.h"
#include "document/uFlexRegistration.h"
#include "document/uFlexScheme.h"
#include "project/uDM.h"
#include "project/uPlatform.h"
#include "render/uRender.h"
#include "render/uRenderContext.h"

#include "BenchFiles.h"
#include "BenchProject.h"
#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <vector>

namespace {

constexpr int kRuns = 5;

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterFlexControls();
    QTemporaryDir tmp;
    const QString path = BenchProject::InstallWithProject(tmp.path());
    const QString projectDir = QFileInfo(path).path();
    TDataModule& dm = Tdm();
    dm.InitProject(nullptr);
    dm.OpenProject(path);

    TFlexPanel document;
    document.EmptyDocument();
    for (const char* name : {"Main", "Settings", "Alarms"})
        TFlexControl::Create<TFlexScheme>(&document, document.Schemes())->setName(QLatin1String(name));

    const TRenderContext context = MakeRenderContext(dm, &document);
    try {
        RenderProject(context);  // the files, to know what a render writes
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render failed: %s\n", e.what());
        return 1;
    }
    const std::vector<TGeneratedFile> files = GeneratedFiles(projectDir, QStringLiteral("Bench."));
    qint64 total = 0;
    for (const TGeneratedFile& file : files)
        total += file.bytes.size();

    const double fresh = MedianMs(kRuns, [&] {
        RemoveGenerated(projectDir, files);
        RenderProject(context);
    });
    const double unchanged = MedianMs(kRuns, [&] { RenderProject(context); });
    const QString plainDir = tmp.path() + "/Plain";
    QDir().mkpath(plainDir);
    const double plain = MedianMs(kRuns, [&] { WritePlain(plainDir, files); });

    std::printf("render of %d devices, %d tags: %zu files, %lld bytes\n", BenchProject::kDevices,
                BenchProject::kDevices * BenchProject::kTagsPerDevice, files.size(), static_cast<long long>(total));
    std::printf("render, new files  %8.2f ms   plain writes %8.2f ms   ratio %.2fx\n", fresh, plain, fresh / plain);
    std::printf("render, unchanged  %8.2f ms   plain writes %8.2f ms   ratio %.2fx\n", unchanged, plain,
                unchanged / plain);
    dm.CloseProject();
    DestroyTdm();
    return 0;
}
