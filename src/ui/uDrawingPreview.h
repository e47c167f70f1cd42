#pragma once
// A library drawing shown in a box: scaled to fit it, or, with CentreSmall,
// at its own size in the middle when it fits.
#include <QWidget>

class TDrawingLib;

class TDrawingPreview : public QWidget {
public:
    TDrawingPreview(const TDrawingLib& ADrawing, bool ACentreSmall, QSize AMinimum);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const TDrawingLib& FDrawing;
    bool FCentreSmall;
};
