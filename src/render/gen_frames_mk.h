#pragma once
// frames.mk: one prerequisite line of the link target per object file and
// library of the build.
struct TRenderContext;

// Refuses, before anything is written, the names that frames.mk (or the
// compiler's dependency files that make reads) cannot carry: C and header
// files of the project whose names break MakeNameFault, ladder programs
// whose names make no identifier (CheckedLadderIdentifier). Frame names
// are checked as C identifiers with the other C names. Raises Exception
// naming the file or program.
void CheckFramesMk(const TRenderContext& AContext);

// Writes frames.mk into the output folder for the document's frames, the
// project's C files and ladder programs and the profile's libraries.
void WriteFramesMk(const TRenderContext& AContext);
