#pragma once
// The desktop's clipboard behind the model's clipboard interface, and frame
// objects on it.
#include "ladder/uClipboard.h"

#include <QByteArray>

class TQtClipboard : public IClipboard {
public:
    QString text() const override;
    void setText(const QString& AText) override;
};

// Frame objects travel in the document's clipboard text, under a private
// type and as plain text, so that they reach other documents and other
// running instances of the program.
inline constexpr char FrameObjectsMimeType[] = "application/x-velmaris-frame-objects";
void SetClipboardFrameObjects(const QByteArray& AText);
// The frame objects on the clipboard: the private type, else plain text in
// the clipboard form; empty when there are none.
QByteArray ClipboardFrameObjects();
bool ClipboardHasFrameObjects();
