/*
 * Drives a whole render and dispatches the widgets' emitters. RenderProject checks the input and
 * the output folder before writing anything, then writes the file groups in a fixed order,
 * reporting progress from 0 to 7. One TImageRender gathers the image arrays of all frames, writes
 * imagedata.c and imagedata.h after the last frame, and is then handed with the fonts to
 * WriteFrame0H. RenderWidgets recurses through frames and groups and calls one emitter operation
 * for each other control.
 */
#include "render/uRender.h"

#include "document/uFlexGroup.h"
#include "document/uFlexScheme.h"
#include "project/uErrors.h"
#include "project/uFStrings.h"
#include "project/uQQ.h"
#include "render/gen_default_mk.h"
#include "render/gen_dict.h"
#include "render/gen_EachFrame.h"
#include "render/gen_files.h"
#include "render/gen_frame0_c.h"
#include "render/gen_frame0_h.h"
#include "render/gen_frames_mk.h"
#include "render/gen_main_c.h"
#include "render/uDrawImage.h"
#include "render/uRenderChecks.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"
#include "render/uRenderEngine.h"
#include "render/uRenderState.h"
#include "render/uRenderVector.h"

#include <QFileInfo>

namespace {

// Progress runs from 0 to this value, once before the first step and once after each one.
constexpr int TotalSteps = 7;

void checkOutputFolder(const QString& AFolder)
{
    if (AFolder.isEmpty() || !QFileInfo(AFolder).isDir())
        throw EFileError(QStringLiteral("Cannot write into the project folder \"%1\".").arg(AFolder));
}

// The frames' files; the image arrays they need are written once all frames are done.
void renderFrames(const TRenderContext& AContext, TImageRender& images, const TPanelFonts& fonts)
{
    // One blank line in each file before any frame adds its images.
    images.Data().C.NewLine();
    images.Data().H.NewLine();
    int frameNumber = 0;
    // Frames are numbered from 1 in list order.
    for (TFlexCustomScheme* frame : FrameList(*AContext.Document))
        RenderEachFrame(TFrameRender{AContext, images, fonts, frame, ++frameNumber});
    // Written only after the loop, so every frame's images are in.
    images.Data().C.SaveToFile(OutputFilePath(AContext, QStringLiteral("imagedata.c")), TTextEncoding::Utf8);
    images.Data().H.SaveToFile(OutputFilePath(AContext, QStringLiteral("imagedata.h")), TTextEncoding::Utf8);
}

} // namespace

void RenderWidgets(TFStrings& AText, TFlexControl* AControl, TRenderMode AMode, const TFrameRender& AFrame)
{
    if (!AControl)
        return;
    // Frames and groups emit nothing themselves, only their children do.
    if (dynamic_cast<TFlexCustomScheme*>(AControl) || dynamic_cast<TFlexGroup*>(AControl)) {
        for (int i = 0; i < AControl->Count(); ++i)
            RenderWidgets(AText, AControl->Control(i), AMode, AFrame);
        return;
    }
    // The emitter is chosen for this control within this frame.
    const std::shared_ptr<IRenderEngine> engine = RenderEngine(AControl, AFrame);
    switch (AMode) {
    case rmDeclareWidget:
        engine->DeclareWidget(AText);
        break;
    case rmAddWidget:
        engine->AddWidget(AText);
        break;
    case rmRemoveWidget:
        engine->RemoveWidget(AText);
        break;
    case rmDeclareFunction:
        engine->DeclareFunction(AText);
        break;
    case rmDeclareHeader:
        engine->DeclareHeader(AText);
        break;
    }
}

void WriteVelmarisH(const TRenderContext& AContext)
{
    TQV qv;
    // The template's PAD_TYPE takes the profile name.
    qv.setValue(QStringLiteral("PAD_TYPE"), ProfileName(AContext));
    // The section's lines are joined with CRLF for the template and split again by TextLines
    // afterwards.
    const QString body = AContext.Profile.VelmarisH.join(QStringLiteral("\r\n"));
    TFStrings h;
    h.Add(QStringLiteral("#ifndef __VELMARIS_H"));
    h.Add(QStringLiteral("#define __VELMARIS_H"));
    h.AddStrings(TextLines(qv.Execute(body)));
    h.Add(QStringLiteral("#endif"));
    h.SaveToFile(OutputFilePath(AContext, QStringLiteral("Velmaris.h")), TTextEncoding::Utf8);
}

void RenderProject(const TRenderContext& AContext, const TRenderProgress& AProgress)
{
    if (!AContext.Project)
        throw Exception(QStringLiteral("No project is open."));
    if (!AContext.Document)
        throw Exception(QStringLiteral("No frame document to render."));
    // An absent callback makes each progress report do nothing.
    const auto progress = [&AProgress](int ADone) {
        if (AProgress)
            AProgress(ADone, TotalSteps, QString());
    };
    // Nothing is written for a project that the generated files could not carry.
    CheckRenderInput(AContext);
    checkOutputFolder(AContext.OutputFolder);
    // The image data is assembled in memory and written with the frames, so
    // nothing of the previous render needs deleting first.
    progress(0);
    CopyResFiles(AContext);
    progress(1);
    WriteDefaultMk(AContext);
    progress(2);
    WriteFramesMk(AContext);
    progress(3);
    // Built after the make files; the frames and the frame0 header both use them.
    TImageRender images(AContext);
    const TPanelFonts fonts(AContext);
    renderFrames(AContext, images, fonts);
    progress(4);
    WriteFrame0C(AContext);
    progress(5);
    WriteFrame0H(AContext, images, fonts);
    progress(6);
    // The dictionary and the main program together make step 7; Velmaris.h follows the last
    // progress report.
    WriteDict(AContext);
    WriteMainC(AContext);
    progress(7);
    WriteVelmarisH(AContext);
}
