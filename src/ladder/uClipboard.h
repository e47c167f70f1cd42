#pragma once
// The system clipboard as the ladder designer uses it: plain text. The IDE
// implements it with the desktop's clipboard, tests with a string in memory;
// batch mode has none.
#include <QString>

class IClipboard {
public:
    virtual ~IClipboard() = default;
    // The clipboard's plain text (empty when it holds none).
    virtual QString text() const = 0;
    virtual void setText(const QString& AText) = 0;
};
