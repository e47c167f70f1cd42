#pragma once
// A colour chooser for the value editors: a swatch button whose drop-down
// offers the standard colours, and a button for the system colour dialog.
// Colours are the document's 0x00BBGGRR numbers.
#include <QColor>
#include <QWidget>
#include <functional>

class QToolButton;

// The document number of a drawing colour and back.
qint32 ColorToNumber(const QColor& Color);
QColor NumberToColor(qint32 Number);

class TColorBoxSE : public QWidget {
public:
    explicit TColorBoxSE(QWidget* parent = nullptr);

    qint32 Color() const { return FColor; }
    void setColor(qint32 Value);

    // Called after the user chose a colour.
    std::function<void(qint32)> onChange;
    // Runs the system colour dialog on the colour; false when cancelled.
    std::function<bool(QColor&)> chooseColor;

    // The standard colours of the drop-down, in order.
    static const QList<QColor>& StandardColors();

private:
    void choose(qint32 Value);
    void showSwatch();

    qint32 FColor = 0;
    QToolButton* FSwatch;
    QToolButton* FMore;
};
