#pragma once
// The desktop's clipboard behind the model's clipboard interface.
#include "ladder/uClipboard.h"

class TQtClipboard : public IClipboard {
public:
    QString text() const override;
    void setText(const QString& AText) override;
};
