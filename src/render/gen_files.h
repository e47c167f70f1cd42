#pragma once
// The resource files of the render's model: the files listed in section
// "RenderResFiles" of the system settings, copied from the profile folder into
// the output folder (the makefile among them, with the build's defines added
// in front and the image wrapper line made uniform).

struct TRenderContext;

// Copies every listed file; throws EFileError when a template is missing or a
// copy cannot be written (files copied before stay).
void CopyResFiles(const TRenderContext& AContext);
