#pragma once
// The frame commands of the main window on a frame document and on the
// generated files of its frames in the project folder.
#include "document/uFlexPropKinds.h"

#include <QString>

class TFlexPanel;
class TFlexScheme;

// "Frame" followed by the smallest number from 1 to 1000 that no frame of
// the document uses (compared ignoring case); empty when all are used.
QString NewFrameName(const TFlexPanel& ADocument);

// Adds a frame of that style named by NewFrameName and makes it active; null
// when no name is free.
TFlexScheme* AddNewFrame(TFlexPanel& ADocument, TProgramStyle AStyle);

// Removes the frame from the document. When it was the default frame, the
// first frame (the second when the first goes) becomes the default. The
// frame's generated source and user header in AProjectDir are kept under
// "_deleted" names ("_F.c" becomes "_F_deleted.c", "__f.h" "__f_deleted.h"),
// replacing older ones. Refuses (false) to remove the document's only frame.
bool DeleteFrame(TFlexPanel& ADocument, TFlexScheme* AFrame, const QString& AProjectDir);

// Renames the frame to the trimmed name. When its user header name would
// not change (the names differ in letter case at most) nothing changes and
// the answer is false; otherwise the generated source and the user header in
// AProjectDir move to the new names (replacing files there) and the answer
// is true.
bool RenameFrame(TFlexScheme* AFrame, const QString& ANewName, const QString& AProjectDir);

// The frame after the active one, wrapping to the first.
TFlexScheme* NextFrame(const TFlexPanel& ADocument);
