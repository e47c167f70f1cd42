#pragma once
// Texts turned into pictures: each line of the "Text" of a button, check
// box or radio button becomes a drawing in the project's pictures folder,
// and an object list of those drawings becomes the widget's "RefObject".
#include <QImage>
#include <QString>

class TFlexObjectList;
class TFlexWidget;

// The file of line Index: the project name, "_", the widget's unique name,
// "_", the index and ".hwd". Characters that cannot stand in a file name
// (separators among them) become "_", so the file stays in its folder.
QString TextPictureFileName(const QString& ProjectName, const TFlexWidget* Widget, int Index);
// The picture of one line: the widget's size, filled with its fill color
// (white for radio buttons), the line centred in the widget's font and
// drawn in its outline color.
QImage RenderTextLine(const TFlexWidget* Widget, const QString& Line);
// Writes one drawing file per line of the widget's text (a group holding
// one picture of the widget's size) and puts a new object list of them on
// the widget's frame as its "RefObject"; the widget's old object list goes
// unless another control refers to it too. One undo step. Null when the
// widget has no text lines. An Exception when no project folder is known or
// the widget is on no frame, an EFileError when a file cannot be written;
// the document is unchanged then.
TFlexObjectList* ConvertTextToPictures(TFlexWidget* Widget);
// Whether the widget's "RefObject" is the object list a conversion of its
// text made (its first entry names the drawing of the first line).
bool HasTextPictures(const TFlexWidget* Widget);
// Removes that object list (unless another control refers to it too) and
// clears the widget's "RefObject"; the drawing files stay. Nothing happens
// when the widget shows another object list. One undo step.
void RemoveTextPictures(TFlexWidget* Widget);
