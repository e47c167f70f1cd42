/*
 * Generates the _frame0.h header that the frame files and user code include. WriteFrame0H fills
 * one TFStrings buffer in a fixed order inside an include guard: the project's .h files, fixed
 * extern declarations of the shared runtime, each frame's widget declarations from RenderWidgets,
 * and then per-frame function and canvas declarations. It saves the result to the output folder.
 * The frame list is taken once and passed to both frame writers, so the numbers given to frames in
 * writeWidgetDeclarations line up with the hmi_FreeFrameWidgets numbers.
 */
#include "render/gen_frame0_h.h"

#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "project/uFStrings.h"
#include "project/uHMIItem.h"
#include "project/uNameCompare.h"
#include "project/uProject.h"
#include "render/uRender.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"
#include "render/uRenderState.h"

#include <QFileInfo>

namespace {

// The project's header files, included by every frame.
void writeIncludes(TFStrings& h, const TProject& AProject)
{
    const TFileCollection* files = AProject.FileItems();
    // FileItems may be null, and then no project headers are included.
    for (int i = 0; files && i < files->Count(); ++i) {
        const auto* file = static_cast<const TFileItem*>(files->getItems(i));
        // Only the file name is kept, so the include names the header without its folder.
        const QString name = QFileInfo(file->FileName()).fileName();
        if (HasExtension(name, ".h"))
            h.Writeln(QStringLiteral("#include \"%s\""), name);
    }
}

void writeSharedDeclarations(TFStrings& h)
{
    // The final empty entry leaves a blank line after the declarations.
    for (const char* line : {"extern volatile unsigned long g_TimerTicksCount;", "extern int g_hmi_CurrentFrame;",
                             "extern void hmi_frame0();", "extern void hmi_FreeCurrentFrame();",
                             "extern void hmi_GotoFrame(int nFrame);", "extern void hmi_TimerTrigger();",
                             "extern void hmi_TurnBacklight(int bOn);", "extern void hmi_IOScan_Process(void);", ""})
        h.Add(QLatin1String(line));
}

// The declarations of every frame's widgets, which the frames' files and
// the user's code share.
void writeWidgetDeclarations(TFStrings& h, const TFrameRender& ARender, const std::vector<TFlexCustomScheme*>& frames)
{
    // The number is pre-incremented, so frames are numbered from 1: the second frame renders with
    // number 2.
    int frameNumber = 0;
    for (TFlexCustomScheme* frame : frames)
        RenderWidgets(h, frame, rmDeclareHeader, TFrameRender{ARender.Render, ARender.Images, ARender.Fonts, frame, ++frameNumber});
}

void writeFrameDeclarations(TFStrings& h, const std::vector<TFlexCustomScheme*>& frames)
{
    // Paint handlers are named from UniqName, while the canvases and frame functions below use
    // Name.
    for (const TFlexCustomScheme* frame : frames)
        h.Add(QStringLiteral("extern void hmi_On%sPaint(tWidget *pWidget, tContext *pContext);"), frame->UniqName());
    h.Add(QString());
    for (const TFlexCustomScheme* frame : frames)
        h.Add(QStringLiteral("extern tCanvasWidget Canvas%s;"), frame->Name());
    h.Add(QString());
    // The functions are numbered in the frames' order, so three frames declare
    // hmi_FreeFrameWidgets1 to hmi_FreeFrameWidgets3, matching the numbers used for the widget
    // declarations.
    for (size_t n = 1; n <= frames.size(); ++n)
        h.Add(QStringLiteral("extern void hmi_FreeFrameWidgets%d();"), int(n));
    h.Add(QString());
    h.Add(QString());
    for (const TFlexCustomScheme* frame : frames)
        h.Add(QStringLiteral("extern void hmi_%s();"), frame->Name());
    h.Add(QString());
}

} // namespace

void WriteFrame0H(const TRenderContext& AContext, TImageRender& AImages, const TPanelFonts& AFonts)
{
    const std::vector<TFlexCustomScheme*> frames =
        AContext.Document ? FrameList(*AContext.Document) : std::vector<TFlexCustomScheme*>();
    TFStrings h;
    h.Writeln(QStringLiteral("#ifndef __HMI_FRAME0_H"));
    h.Writeln(QStringLiteral("#define __HMI_FRAME0_H"));
    writeIncludes(h, *AContext.Project);
    writeSharedDeclarations(h);
    writeWidgetDeclarations(h, TFrameRender{AContext, AImages, AFonts}, frames);
    writeFrameDeclarations(h, frames);
    h.Writeln(QStringLiteral("#endif"));
    h.SaveToFile(OutputFilePath(AContext, QStringLiteral("_frame0.h")));
}
