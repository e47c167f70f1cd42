#pragma once
// The render driver: rewrites the generated file set of the project folder
// (resource files, make files, image data, frame files, shared frame code,
// tag dictionary, main program, Velmaris.h) from the project, its frame
// document and the model's profile held by a render context.
#include <QString>
#include <functional>

class TFStrings;
class TFlexControl;
struct TFrameRender;
struct TRenderContext;

// Progress of a render: (steps done, total steps, message); total is always 7
// and the message empty.
using TRenderProgress = std::function<void(int ADone, int ATotal, const QString& AMessage)>;

// Renders the context's project with its document's frames into its output
// folder; the process's current folder plays no part. A project value that
// the generated files cannot carry (CheckRenderInput) ends the render before
// anything is written, and so does an output folder that does not exist.
// Other errors end the render as exceptions: files written before stay,
// later ones keep their previous contents.
void RenderProject(const TRenderContext& AContext, const TRenderProgress& AProgress = TRenderProgress());

// Writes Velmaris.h into the output folder: its guard around the body of the
// profile's section "Velmaris.h".
void WriteVelmarisH(const TRenderContext& AContext);

// What the emitter dispatcher asks of the widgets' emitters.
enum TRenderMode { rmDeclareWidget = 1, rmAddWidget, rmRemoveWidget, rmDeclareFunction, rmDeclareHeader };

// The emitter dispatcher: for a frame or a group, every child in order; for
// any other control the operation of its emitter that the mode names. (A
// radio group is emitted once per pass by its first member in child order,
// so a pass needs no state of its own.)
void RenderWidgets(TFStrings& AText, TFlexControl* AControl, TRenderMode AMode, const TFrameRender& AFrame);
