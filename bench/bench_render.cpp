// Renders generated projects and reports the time as a ratio against writing
// the same bytes with plain writes: once into a project folder without
// generated files (every file new) and once more without changes (every file
// compared and left alone; such a render must write no file, so make then
// compiles nothing). Two documents over the project of 10,000 tags on 200
// devices: three empty frames (the tags' share), and 50 frames of 100
// widgets and shapes each (the frames' share).
#include "document/uFlexControl.h"
#include "document/uFlexLayer.h"
#include "document/uFlexPanel.h"
#include "document/uFlexProps.h"
#include "document/uFlexRegistration.h"
#include "document/uFlexScheme.h"
#include "project/uDM.h"
#include "render/uRender.h"
#include "render/uRenderContext.h"

#include "BenchFiles.h"
#include "BenchProject.h"
#include "BenchTiming.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <iterator>
#include <map>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr int kFrames = 50;
constexpr int kControlsPerFrame = 100;

// The kinds the large document's frames are filled with, in turn.
const char* const Kinds[] = {"TFlexTextPushButton", "TFlexLabelWidget", "TFlexSliderWidget", "TFlexCheckBoxWidget",
                             "TFlexHotSpotWidget",  "TFlexBox",         "TFlexEllipse",      "TFlexText",
                             "TFlexRadioButton",    "TFlexTimer"};

void emptyFrames(TFlexPanel& ADocument)
{
    ADocument.EmptyDocument();
    for (const char* name : {"Main", "Settings", "Alarms"})
        TFlexControl::Create<TFlexScheme>(&ADocument, ADocument.Schemes())->setName(QLatin1String(name));
}

void fillFrame(TFlexPanel& ADocument, TFlexScheme* AFrame, int AFrameIndex)
{
    for (int i = 0; i < kControlsPerFrame; ++i) {
        const int left = (i % 10) * 40000, top = (i / 10) * 24000;
        TFlexControl* c = ADocument.CreateControl(QLatin1String(Kinds[i % std::size(Kinds)]), left, top, 36000, 20000,
                                                  AFrame, nullptr, false);
        if (TCustomProp* tag = c->Props()->ByName(QStringLiteral("TagName")))
            tag->SetPropValue(QString(), PropValue(QStringLiteral("Dev%1_AI0").arg((AFrameIndex * 7 + i) % 200)));
    }
}

void fullFrames(TFlexPanel& ADocument)
{
    ADocument.EmptyDocument();
    ADocument.setActiveLayer(TFlexControl::Create<TFlexLayer>(&ADocument, ADocument.Layers()));
    for (int f = 0; f < kFrames; ++f) {
        auto* frame = TFlexControl::Create<TFlexScheme>(&ADocument, ADocument.Schemes());
        ADocument.BeginLoading();
        frame->setProgramStyle(ps_Ladder);
        ADocument.EndLoading();
        frame->setName(QStringLiteral("Frame%1").arg(f + 1));
        fillFrame(ADocument, frame, f);
    }
}

// Modification times of the folder's files, to tell which a render wrote.
std::map<QString, QDateTime> stamps(const QString& ADir)
{
    std::map<QString, QDateTime> result;
    for (const QFileInfo& info : QDir(ADir).entryInfoList(QDir::Files))
        result[info.fileName()] = info.lastModified();
    return result;
}

int changedFiles(const std::map<QString, QDateTime>& ABefore, const std::map<QString, QDateTime>& AAfter)
{
    int changed = 0;
    for (const auto& [name, time] : AAfter) {
        const auto it = ABefore.find(name);
        changed += it == ABefore.end() || it->second != time;
    }
    return changed;
}

// Times the render of the document; answers the number of files that the
// unchanged renders wrote.
int timeRender(const char* AWhat, const TRenderContext& AContext, const QString& AProjectDir, const QString& APlainDir)
{
    RenderProject(AContext);  // the files, to know what a render writes
    const std::vector<TGeneratedFile> files = GeneratedFiles(AProjectDir, QStringLiteral("Bench."));
    qint64 total = 0;
    for (const TGeneratedFile& file : files)
        total += file.bytes.size();
    const double fresh = MedianMs(kRuns, [&] {
        RemoveGenerated(AProjectDir, files);
        RenderProject(AContext);
    });
    const auto before = stamps(AProjectDir);
    const double unchanged = MedianMs(kRuns, [&] { RenderProject(AContext); });
    const int rewritten = changedFiles(before, stamps(AProjectDir));
    QDir().mkpath(APlainDir);
    const double plain = MedianMs(kRuns, [&] { WritePlain(APlainDir, files); });
    RemoveGenerated(AProjectDir, files);

    std::printf("%s: %zu files, %lld bytes\n", AWhat, files.size(), static_cast<long long>(total));
    std::printf("  render, new files  %8.2f ms   plain writes %8.2f ms   ratio %.2fx\n", fresh, plain, fresh / plain);
    std::printf("  render, unchanged  %8.2f ms   plain writes %8.2f ms   ratio %.2fx\n", unchanged, plain,
                unchanged / plain);
    std::printf("  files written by the unchanged renders: %d\n", rewritten);
    return rewritten;
}

} // namespace

int main(int argc, char** argv)
{
    // Texts and pictures are painted without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterFlexControls();
    QTemporaryDir tmp;
    const QString path = BenchProject::InstallWithProject(tmp.path());
    const QString projectDir = QFileInfo(path).path();
    TDataModule& dm = Tdm();
    dm.InitProject(nullptr);
    dm.OpenProject(path);

    int rewritten = 0;
    try {
        TFlexPanel tags;
        emptyFrames(tags);
        rewritten += timeRender("render of 200 devices, 10000 tags, 3 empty frames", MakeRenderContext(dm, &tags),
                                projectDir, tmp.path() + "/Plain1");
        TFlexPanel frames;
        fullFrames(frames);
        rewritten += timeRender("the same with 50 frames of 100 widgets and shapes", MakeRenderContext(dm, &frames),
                                projectDir, tmp.path() + "/Plain2");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render failed: %s\n", e.what());
        return 1;
    }
    dm.CloseProject();
    DestroyTdm();
    return rewritten == 0 ? 0 : 1;
}
