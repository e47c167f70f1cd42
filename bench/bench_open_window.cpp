// Opens the Bottling example in the main window until its first frame is
// painted, against reading the same project and frame document without any
// window, and reports the ratio. The IDE's part of opening a project is the
// difference.
#include "document/uFlexPanel.h"
#include "project/uDM.h"
#include "project/uItemTreeView.h"
#include "project/uOpenProject.h"
#include "project/uPlatform.h"
#include "render/uRenderCommon.h"
#include "ui/uChildWindows.h"
#include "ui/uFlexCanvas.h"
#include "ui/uFlexChildForm.h"
#include "ui/uMainForm.h"

#include "BenchTiming.h"
#include "BenchWindows.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRuns = 7;

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    TDataModule& dm = BenchDataModule(tmp);
    Platform::CopyTree(QStringLiteral(VELMARIS_SOURCE_DIR "/examples/Bottling"), tmp.filePath("Bottling"));
    const QString project = tmp.filePath("Bottling/Bottling.hxp");

    const double files = MedianMs(kRuns, [&] {
        TMemoryTreeView tree;
        OpenProjectFile(project, &tree);
        TFlexPanel frames;
        frames.LoadFromFile(FrameDocumentPath(*dm.Project()));
        dm.CloseProject();
    });

    TMainForm form(dm);
    // No archivers started while the same project is opened again and again.
    form.startDetached = [](const QString&, const QStringList&, const QString&) { return true; };
    form.show();
    bool painted = true;
    const double window = MedianMs(kRuns, [&] {
        form.OpenProject(project);
        TFlexChildForm* editor = form.Children().FrameEditor();
        // The first frame as the screen gets it.
        painted = editor && !editor->Canvas()->grab().isNull() && painted;
        QCoreApplication::processEvents();
    });
    std::printf("%-40s %9.1f ms   %-40s %9.1f ms   ratio %.2f\n", "open Bottling in the window, first frame", window,
                "read its project and frame document", files, window / files);
    if (!painted)
        std::fprintf(stderr, "The frame editor did not open: the times are not comparable.\n");
    return painted ? 0 : 1;
}
