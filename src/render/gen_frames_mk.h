#pragma once
// frames.mk: one prerequisite line of the link target per object file and
// library of the build.
class TFlexPanel;

// Writes frames.mk into the project folder for the document's frames, the
// project's C files and ladder programs and the profile's libraries.
void WriteFramesMk(TFlexPanel* ADocument);
