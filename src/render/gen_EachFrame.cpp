/*
 * Builds the C source of one frame. frameLines checks that the frame is a TFlexScheme and merges
 * object lists that hold the same images. It then appends the sections in a fixed order: head,
 * image arrays, the user header include, widget declarations, canvas, vector functions, paint
 * function, init and free functions, widget functions, tag bindings and the entry function.
 * FrameText joins these lines with CR LF, and RenderEachFrame saves them to the frame's source
 * file. Both paths change state: the merge retargets widgets in the document, and userHeader may
 * create a file on disk. The head forward-declares hmi_ConnectWidgetVariable and
 * hmi_DisconnectWidgetVariable because the init and free functions call them before addTagBindings
 * defines them.
 */
#include "render/gen_EachFrame.h"

#include "document/uFlexComplexProps.h"
#include "document/uFlexGroup.h"
#include "document/uFlexObjectList.h"
#include "document/uFlexPropKinds.h"
#include "document/uFlexScheme.h"
#include "document/uFlexTimer.h"
#include "document/uFlexWidget.h"
#include "project/uErrors.h"
#include "project/uFStrings.h"
#include "project/uNameCompare.h"
#include "project/uNameRules.h"
#include "project/uPlatform.h"
#include "project/uQQ.h"
#include "project/uUserHeader.h"
#include "render/uDrawImage.h"
#include "render/uRender.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"
#include "render/uRenderState.h"
#include "render/uRenderVector.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Lists the controls in the order ForEachInPaintOrder visits them. The timer resets, the tag
// bindings and the object-list merge all walk this list.
std::vector<TFlexControl*> frameControls(TFlexControl* AFrame)
{
    std::vector<TFlexControl*> controls;
    ForEachInPaintOrder(AFrame, [&controls](TFlexControl* AControl) { controls.push_back(AControl); });
    return controls;
}

// The call of the frame's handler of an event when the event is set.
void addFrameEvent(TFStrings& AText, TFlexScheme* AFrame, const char* AEvent)
{
    // An empty EventText means the event has no handler, so no call is written. For a frame whose
    // UniqName is "F1" with OnPaint set, the line written is "  F1OnPaint();".
    const QString event = QLatin1String(AEvent);
    if (!EventText(AFrame, event).isEmpty())
        AText.Add(QStringLiteral("  %s%s();"), AFrame->UniqName(), event);
}

// Object lists of the frame with the same images as an earlier one: the
// widgets that show them are pointed at the earlier list, so one array list
// serves them all.
void mergeDuplicateObjectLists(TFlexScheme* AFrame)
{
    // Only the frame's direct children are taken as lists. The widgets to retarget are searched
    // among all controls in paint order.
    std::vector<TFlexObjectList*> lists;
    for (int i = 0; i < AFrame->Count(); ++i)
        if (auto* list = dynamic_cast<TFlexObjectList*>(AFrame->Control(i)))
            lists.push_back(list);
    const std::vector<TFlexControl*> controls = frameControls(AFrame);
    for (size_t i = 0; i < lists.size(); ++i)
        for (size_t j = i + 1; j < lists.size(); ++j) {
            // After an earlier merge, lists[j] may already point to the earlier list. Take lists
            // A, B and C where B and C both match A: at i=0, B and C both become A. At i=1 (now A)
            // and j=2 (now A) the pair is skipped by the equality test.
            if (lists[j] == lists[i] || !lists[i]->HasSameImages(lists[j]))
                continue;
            // Every widget that refers to the duplicate list is pointed at the earlier list with
            // the same images.
            for (TFlexControl* control : controls)
                if (auto* widget = dynamic_cast<TFlexWidget*>(control);
                    widget && widget->RefObjectProp() && widget->RefObjectList() == lists[j])
                    widget->RefObjectProp()->setTarget(lists[i]);
            // Replacing the entry makes later pairs compare against the surviving list, so a list
            // that has been merged away is never chosen as a target.
            lists[j] = lists[i];
        }
}

// A frame named "Main" gives "CanvasMain". The head, the Canvas macro, WidgetAdd and WidgetRemove
// all take the name from here, so they always agree.
QString canvasName(TFlexScheme* AFrame)
{
    return QStringLiteral("Canvas") + AFrame->Name();
}

// The frame's user header as it is spelled on disk, created empty (a
// byte-order mark) when no file of that name exists in the project folder in
// any letter case.
QString userHeader(const TFrameRender& AFrame)
{
    // path is where a new header would be created. name is the spelling UserHeaderFileName finds
    // in the folder in any letter case. Existence is checked for name, so an existing header keeps
    // its spelling, and that spelling is what the frame includes.
    const QString path = OutputFilePath(AFrame.Render, FrameUserHeaderName(AFrame.Frame->Name()));
    const QString name = UserHeaderFileName(QFileInfo(path).absolutePath(), AFrame.Frame->Name());
    if (!QFileInfo::exists(OutputFilePath(AFrame.Render, name)))
        TFStrings().SaveToFile(path);
    return name;
}

void addHead(TFStrings& AText, TFlexScheme* AFrame)
{
    AText.Add(QStringLiteral("#include \"velmaris.h\""));
    AText.Add(QStringLiteral("#pragma GCC diagnostic ignored \"-Wunused-variable\""));
    AText.Add(QString());
    AText.Add(QStringLiteral("static tWidget *thisCanvas = (tWidget *)&%s;"), canvasName(AFrame));
    AText.Add(QStringLiteral("static tContext globalContext;"));
    AText.Add(QStringLiteral("static tContext *thisContext = &globalContext;"));
    AText.Add(QString());
    AText.Add(QStringLiteral("#pragma GCC diagnostic warning \"-Wunused-variable\""));
    AText.Writeln();
    AText.Writeln();
    AText.Writeln(QStringLiteral("static void hmi_ConnectWidgetVariable();"));
    AText.Writeln(QStringLiteral("static void hmi_DisconnectWidgetVariable();"));
}

void addCanvas(TFStrings& AText, const TFrameRender& AFrame, TFlexScheme* AFrameControl)
{
    AText.Add(QString());
    AText.Add(QString());
    // The canvas takes the profile's width and height. Its paint callback is named
    // hmi_On<UniqName>Paint, built the same way addPaintFunction names the function it defines.
    AText.Add(QStringLiteral("Canvas(%s, WIDGET_ROOT, 0, 0, HMI_DISPLAY_DRIVER_PTR, 0, 0,"), canvasName(AFrameControl));
    AText.Add(QStringLiteral("  %d, %d, (CANVAS_STYLE_APP_DRAWN | CV_AOPT_VISIBLE), 0, 0, 0, 0, 0, 0, %s);"),
              AFrame.Render.Profile.Width, AFrame.Render.Profile.Height,
              QStringLiteral("hmi_On") + AFrameControl->UniqName() + QStringLiteral("Paint"));
    AText.Add(QString());
}

void addBackground(TFStrings& AText, const TFrameRender& AFrame, TFlexScheme* AFrameControl)
{
    // The BackgroundColor macro is set before the brush test, so it is in the shared macros even
    // when nothing is drawn. A non-solid brush writes no background at all.
    IQV& macros = *AFrame.Render.Macros;
    macros.setValue(QStringLiteral("BackgroundColor"), PanelColor(AFrameControl->BackgroundColor()));
    if (AFrameControl->Brush()->BrushStyle() != bsSolid)
        return;
    // A background image wins over the colour: when the frame has a referenced object and an image
    // name, only hmi_DrawImage is written.
    const QString image = AFrameControl->RefObject() ? AFrame.Images.FrameBackgroundImageName(AFrameControl) : QString();
    if (!image.isEmpty()) {
        AText.Add(QStringLiteral("  hmi_DrawImage(pContext, %s, 0, 0);"), image);
        return;
    }
    AText.qqv(QStringLiteral("  hmi_SetForeground(pContext, $BackgroundColor);"), macros);
    // The sizes are integer-divided by 1000, so a Width() of 800000 writes 800.
    AText.Add(QStringLiteral("  hmi_FillRect(pContext, 0, 0, %d, %d);"), AFrameControl->Width() / 1000,
              AFrameControl->Height() / 1000);
}

void addPaintFunction(TFStrings& AText, const TFrameRender& AFrame, TFlexScheme* AFrameControl)
{
    const QString uniq = AFrameControl->UniqName();
    // The background is drawn first, then the frame's vector drawing (hmi_render<UniqName>Vector,
    // written earlier by RenderVectorFunctions), then the OnPaint handler. The handler's drawing
    // therefore lands on top.
    AText.Add(QStringLiteral("void hmi_On%sPaint(tWidget *pWidget, tContext *pContext)"), uniq);
    AText.Add(QStringLiteral("{"));
    addBackground(AText, AFrame, AFrameControl);
    AText.Add(QStringLiteral("  hmi_render%sVector(pContext, 0, 0);"), uniq);
    addFrameEvent(AText, AFrameControl, "OnPaint");
    AText.Add(QStringLiteral("}"));
    AText.Add(QString());
    // Binds thisContext to the canvas's display and clips it to the canvas position. It is called
    // from the init function after the widgets have been added.
    AText.Add(QStringLiteral("static void hmi_InitGlobalContext()"));
    AText.Add(QStringLiteral("{"));
    AText.Add(QStringLiteral("  GrContextInit(thisContext, thisCanvas->pDisplay);"));
    AText.Add(QStringLiteral("  GrContextClipRegionSet(thisContext, &(thisCanvas->sPosition));"));
    AText.Add(QStringLiteral("}"));
}

void addInitWidgets(TFStrings& AText, const TFrameRender& AFrame, TFlexScheme* AFrameControl)
{
    // Drawing stays disabled while OnCreate runs, the canvas and widgets are added, the context is
    // set up and the tag variables are connected (each display callback runs once). OnShow
    // follows, then drawing is re-enabled and every timer found in paint order is reset.
    AText.Add(QStringLiteral("void hmi_InitFrameWidgets%d()"), AFrame.FrameNumber);
    AText.Add(QStringLiteral("{"));
    AText.Add(QStringLiteral("  hmi_EnableDrawings(0);"));
    addFrameEvent(AText, AFrameControl, "OnCreate");
    AText.Writeln(QStringLiteral("  WidgetAdd(WIDGET_ROOT, (tWidget *)(&%s));"), canvasName(AFrameControl));
    RenderWidgets(AText, AFrameControl, rmAddWidget, AFrame);
    AText.Add(QStringLiteral("  hmi_InitGlobalContext();"));
    AText.Writeln(QStringLiteral("  hmi_ConnectWidgetVariable();"));
    addFrameEvent(AText, AFrameControl, "OnShow");
    AText.Add(QStringLiteral("  hmi_EnableDrawings(1);"));
    for (TFlexControl* control : frameControls(AFrameControl))
        if (dynamic_cast<TFlexTimer*>(control))
            AText.Add(QStringLiteral("  TimerReset(&%s);"), control->UniqName());
    AText.Add(QStringLiteral("}"));
    AText.Add(QString());
}

void addFreeWidgets(TFStrings& AText, const TFrameRender& AFrame, TFlexScheme* AFrameControl)
{
    // The reverse of init: the tag display pointers are cleared first, then OnHide runs, then the
    // canvas and widgets are removed, and OnDestroy comes last.
    AText.Add(QStringLiteral("void hmi_FreeFrameWidgets%d()"), AFrame.FrameNumber);
    AText.Add(QStringLiteral("{"));
    AText.Writeln(QStringLiteral("  hmi_DisconnectWidgetVariable();"));
    addFrameEvent(AText, AFrameControl, "OnHide");
    AText.Add(QStringLiteral("  WidgetRemove((tWidget *)(&%s));"), canvasName(AFrameControl));
    RenderWidgets(AText, AFrameControl, rmRemoveWidget, AFrame);
    addFrameEvent(AText, AFrameControl, "OnDestroy");
    AText.Add(QStringLiteral("}"));
    AText.Add(QString());
    AText.Add(QString());
}

// The tags the frame's controls are bound to, sorted ignoring case; of names
// that differ only in case the first met in paint order.
QStringList boundTags(const std::vector<TFlexControl*>& AControls)
{
    // A tag already held under another letter case is not added again. The list is then ordered by
    // CompareNames, so for example "b" and "A" come out as "A", "b".
    QStringList tags;
    for (TFlexControl* control : AControls)
        if (const QString tag = BoundTag(control); !tag.isEmpty() && !ContainsName(tags, tag))
            tags << tag;
    std::stable_sort(tags.begin(), tags.end(), [](const QString& a, const QString& b) { return CompareNames(a, b) < 0; });
    return tags;
}

void addDisplayFunction(TFStrings& AText, const QString& ATag, const std::vector<TFlexControl*>& AControls)
{
    // Writes display_<tag>(PVAR pv), which calls <control>_display_<tag>(pv) for each control
    // bound to that tag, in paint order.
    AText.Writeln(QStringLiteral("static void display_%s(PVAR pv)"), ATag);
    AText.Writeln(QStringLiteral("{"));
    AText.tab();
    for (TFlexControl* control : AControls)
        if (BoundTag(control) == ATag)
            AText.Writeln(QStringLiteral("%s_display_%s(pv);"), control->UniqName(), ATag);
    AText.untab();
    AText.Writeln(QStringLiteral("}"));
    AText.Writeln();
}

void addTagBindings(TFStrings& AText, const TFrameRender& AFrame, TFlexScheme* AFrameControl)
{
    const std::vector<TFlexControl*> controls = frameControls(AFrameControl);
    const QStringList tags = boundTags(controls);
    for (const QString& tag : tags)
        addDisplayFunction(AText, tag, controls);
    AText.Writeln(QStringLiteral("static void hmi_ConnectWidgetVariable()"));
    AText.Writeln(QStringLiteral("{"));
    AText.tab();
    // The entry function sets g_hmi_CurrentFrame before calling init, so the check passes only for
    // this frame. Display pointers are assigned first, then each display function is called once
    // so the widgets show the current values.
    AText.Writeln(QStringLiteral("if (g_hmi_CurrentFrame != %d) return;"), AFrame.FrameNumber);
    for (const QString& tag : tags)
        AText.Writeln(QStringLiteral("%s.display = display_%s;"), tag, tag);
    for (const QString& tag : tags)
        AText.Writeln(QStringLiteral("display_%s(&%s);"), tag, tag);
    AText.untab();
    AText.Writeln(QStringLiteral("}"));
    AText.Writeln();
    AText.Writeln(QStringLiteral("static void hmi_DisconnectWidgetVariable()"));
    AText.Writeln(QStringLiteral("{"));
    AText.tab();
    for (const QString& tag : tags)
        AText.Writeln(QStringLiteral("%s.display = 0;"), tag);
    AText.untab();
    AText.Writeln(QStringLiteral("}"));
    AText.Writeln();
}

void addEntryFunction(TFStrings& AText, const TFrameRender& AFrame, TFlexScheme* AFrameControl)
{
    // hmi_<Name> frees whatever frame is current, records this frame's number and runs its init
    // function. The frame switch in _frame0.c calls it by frame number.
    AText.Writeln(QStringLiteral("void hmi_%s()"), AFrameControl->Name());
    AText.Writeln(QStringLiteral("{"));
    AText.Writeln(QStringLiteral("  hmi_FreeCurrentFrame();"));
    AText.Writeln(QStringLiteral("  g_hmi_CurrentFrame = %d;"), AFrame.FrameNumber);
    AText.Writeln(QStringLiteral("  hmi_InitFrameWidgets%d();"), AFrame.FrameNumber);
    AText.Writeln(QStringLiteral("}"));
    AText.Writeln();
}

TFlexScheme* frameOf(const TFrameRender& AFrame)
{
    // Only a TFlexScheme can be rendered. Any other kind of frame raises Exception before any text
    // is produced.
    auto* frame = dynamic_cast<TFlexScheme*>(AFrame.Frame);
    if (!frame)
        throw Exception(QStringLiteral("The frame document holds a frame of an unknown kind."));
    return frame;
}

TFStrings frameLines(const TFrameRender& AFrame)
{
    TFlexScheme* frame = frameOf(AFrame);
    // The merge runs before any section is written, so every later step sees the retargeted
    // widgets.
    mergeDuplicateObjectLists(frame);
    TFStrings text;
    addHead(text, frame);
    AFrame.Images.RenderFrameBackgroundArray(frame);
    AFrame.Images.RenderFrameImages(frame, text);
    AFrame.Images.RenderObjectListArrays(frame, text);
    text.Add(QString());
    // userHeader may create the header file here, so generating the text also touches the output
    // folder.
    text.Add(QStringLiteral("#include \"%s\""), userHeader(AFrame));
    text.Add(QString());
    // RenderWidgets runs three times, in the modes rmDeclareWidget here, rmAddWidget and
    // rmRemoveWidget inside the init and free functions, and rmDeclareFunction after them.
    RenderWidgets(text, frame, rmDeclareWidget, AFrame);
    addCanvas(text, AFrame, frame);
    RenderVectorFunctions(text, frame, AFrame);
    addPaintFunction(text, AFrame, frame);
    addInitWidgets(text, AFrame, frame);
    addFreeWidgets(text, AFrame, frame);
    RenderWidgets(text, frame, rmDeclareFunction, AFrame);
    addTagBindings(text, AFrame, frame);
    addEntryFunction(text, AFrame, frame);
    return text;
}

} // namespace

QString FrameText(const TFrameRender& AFrame)
{
    // Lines are joined with CR LF.
    return frameLines(AFrame).Text(QStringLiteral("\r\n"));
}

void RenderEachFrame(const TFrameRender& AFrame)
{
    // The file name comes from FrameSourceFileName for the frame's Name.
    frameLines(AFrame).SaveToFile(OutputFilePath(AFrame.Render, FrameSourceFileName(AFrame.Render, AFrame.Frame->Name())));
}
