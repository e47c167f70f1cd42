// Renders a project of 50 frames with 100 widgets and shapes each and reports
// the time as a ratio against writing the same bytes with plain writes: once
// into a project folder without generated files and once more without
// changes, which must write no file at all (make then compiles nothing).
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
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <exception>
#include <map>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr int kFrames = 50;
constexpr int kControlsPerFrame = 100;

// The kinds a frame is filled with, in turn.
const char* const Kinds[] = {"TFlexTextPushButton", "TFlexLabelWidget", "TFlexSliderWidget", "TFlexCheckBoxWidget",
                             "TFlexHotSpotWidget",  "TFlexBox",         "TFlexEllipse",      "TFlexText",
                             "TFlexRadioButton",    "TFlexTimer"};

// A 10 x 10 grid of 40000 x 24000 cells holding 36000 x 20000 controls, leaving a gap of 4000 on
// each axis; control 37 sits at 280000, 72000 and is Kinds[7], TFlexText.
void fillFrame(TFlexPanel& ADocument, TFlexScheme* AFrame, int AFrameIndex)
{
    for (int i = 0; i < kControlsPerFrame; ++i) {
        const int left = (i % 10) * 40000, top = (i / 10) * 24000;
        TFlexControl* c = ADocument.CreateControl(QLatin1String(Kinds[i % std::size(Kinds)]), left, top, 36000, 20000,
                                                  AFrame, nullptr, false);
        // Only kinds with a TagName property get a tag; its device index is (frame * 7 + control)
        // % 200, so frame 3, control 5 gets Dev26_AI0.
        if (TCustomProp* tag = c->Props()->ByName(QStringLiteral("TagName")))
            tag->SetPropValue(QString(), PropValue(QStringLiteral("Dev%1_AI0").arg((AFrameIndex * 7 + i) % 200)));
    }
}

void makeDocument(TFlexPanel& ADocument)
{
    ADocument.EmptyDocument();
    // A new layer is created and made active before any frame or control is added.
    ADocument.setActiveLayer(TFlexControl::Create<TFlexLayer>(&ADocument, ADocument.Layers()));
    for (int f = 0; f < kFrames; ++f) {
        auto* frame = TFlexControl::Create<TFlexScheme>(&ADocument, ADocument.Schemes());
        // The program style is set inside a BeginLoading/EndLoading pair, before the frame is
        // named and filled.
        ADocument.BeginLoading();
        frame->setProgramStyle(ps_Ladder);
        ADocument.EndLoading();
        // The frames are named Frame1 to Frame50.
        frame->setName(QStringLiteral("Frame%1").arg(f + 1));
        fillFrame(ADocument, frame, f);
    }
}


// Modification times of the folder's files, to tell which a render wrote.
std::map<QString, QDateTime> stamps(const QString& ADir)
{
    // Keyed by file name; only the folder's own files are listed, not its subfolders.
    std::map<QString, QDateTime> result;
    for (const QFileInfo& info : QDir(ADir).entryInfoList(QDir::Files))
        result[info.fileName()] = info.lastModified();
    return result;
}

// Counts files that are new or have a different time; files that disappeared are not counted.
// Before {a: t1, b: t2} and after {a: t1, b: t3, c: t4} give 2.
int changedFiles(const std::map<QString, QDateTime>& ABefore, const std::map<QString, QDateTime>& AAfter)
{
    int changed = 0;
    for (const auto& [name, time] : AAfter) {
        const auto it = ABefore.find(name);
        changed += it == ABefore.end() || it->second != time;
    }
    return changed;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterFlexControls();
    QTemporaryDir tmp;
    const QString path = BenchProject::InstallWithProject(tmp.path());
    const QString projectDir = QFileInfo(path).path();
    TDataModule& dm = Tdm();
    dm.InitProject(nullptr);
    dm.OpenProject(path);

    TFlexPanel document;
    makeDocument(document);
    // One context serves the first render and every timed render.
    const TRenderContext context = MakeRenderContext(dm, &document);
    try {
        // The first render runs untimed and is the only one whose exception is caught.
        RenderProject(context);  // the files, to know what a render writes
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render failed: %s\n", e.what());
        return 1;
    }
    // The generated files are chosen with the prefix "Bench."; their total size is printed below.
    const std::vector<TGeneratedFile> files = GeneratedFiles(projectDir, QStringLiteral("Bench."));
    qint64 total = 0;
    for (const TGeneratedFile& file : files)
        total += file.bytes.size();

    const double fresh = MedianMs(kRuns, [&] {
        // Removing the files is part of the timed body, so the time for new files includes
        // deleting the old ones.
        RemoveGenerated(projectDir, files);
        RenderProject(context);
    });
    // The times are taken after the fresh runs, so any file the unchanged renders touch counts as
    // rewritten.
    const auto before = stamps(projectDir);
    const double unchanged = MedianMs(kRuns, [&] { RenderProject(context); });
    const int rewritten = changedFiles(before, stamps(projectDir));
    // A separate folder keeps the plain writes from changing the project folder's time stamps.
    const QString plainDir = tmp.path() + "/Plain";
    QDir().mkpath(plainDir);
    const double plain = MedianMs(kRuns, [&] { WritePlain(plainDir, files); });

    std::printf("render of %d frames with %d controls each: %zu files, %lld bytes\n", kFrames, kControlsPerFrame,
                files.size(), static_cast<long long>(total));
    std::printf("render, new files  %8.2f ms   plain writes %8.2f ms   ratio %.2fx\n", fresh, plain, fresh / plain);
    std::printf("render, unchanged  %8.2f ms   plain writes %8.2f ms   ratio %.2fx\n", unchanged, plain,
                unchanged / plain);
    std::printf("files written by the unchanged renders: %d\n", rewritten);
    dm.CloseProject();
    DestroyTdm();
    // The exit code is 1 whenever an unchanged render wrote a file.
    return rewritten == 0 ? 0 : 1;
}
