#pragma once
// The render driver: rewrites the generated file set of the project folder
// (resource files, make files, image data, frame files, shared frame code,
// tag dictionary, main program, Velmaris.h) from the open project, its frame
// document and the current model's profile.
#include <QString>
#include <functional>

class TFlexPanel;

// Progress of a render: (steps done, total steps, message); total is always 7
// and the message empty.
using TRenderProgress = std::function<void(int ADone, int ATotal, const QString& AMessage)>;

// Renders the open project with the document's frames. Works in the project
// folder (made the current folder while it runs; the previous one comes back
// afterwards, also on failure). A project value that the generated files
// cannot carry (CheckRenderInput) ends the render before anything is
// written. Other errors end the render as exceptions: files written before
// stay, later ones keep their previous contents.
void RenderProject(TFlexPanel* ADocument, const TRenderProgress& AProgress = TRenderProgress());

// Writes Velmaris.h into the project folder: its guard around the body of the
// profile's section "Velmaris.h".
void WriteVelmarisH();
