#pragma once
// frames.mk: one prerequisite line of the link target per object file and
// library of the build.
class TFlexPanel;

// Refuses, before anything is written, the names that frames.mk (or the
// compiler's dependency files that make reads) cannot carry: C and header
// files of the project whose names break MakeNameFault, ladder programs
// whose names make no identifier (CheckedLadderIdentifier). Frame names
// are checked as C identifiers with the other C names. Raises Exception
// naming the file or program.
void CheckFramesMk();

// Writes frames.mk into the project folder for the document's frames, the
// project's C files and ladder programs and the profile's libraries.
void WriteFramesMk(TFlexPanel* ADocument);
