/*
 * A colour chooser that stores colours as 0x00BBGGRR numbers. Both the standard-colour menu and
 * the "..." button end in choose, which stores the number, redraws the swatch and calls onChange.
 * setColor stores and redraws without calling onChange. The system dialog runs through the
 * replaceable chooseColor function.
 */
#include "ui/uColorBoxSE.h"

#include "ui/uDialogParts.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

QIcon swatchIcon(const QColor& color, const QSize& size)
{
    QPixmap pixmap(size);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    // The rectangle is shrunk by one pixel so the black frame lies inside the pixmap and a white
    // swatch stays visible.
    painter.drawRect(pixmap.rect().adjusted(0, 0, -1, -1));
    return QIcon(pixmap);
}

} // namespace

qint32 ColorToNumber(const QColor& Color)
{
    // Red goes in the lowest byte and blue in bits 16–23, so (0x12, 0x34, 0x56) gives 0x563412.
    return qint32(Color.red() | Color.green() << 8 | Color.blue() << 16);
}

QColor NumberToColor(qint32 Number)
{
    // Only the low three bytes are read; 0x01563412 gives the same colour as 0x563412.
    return QColor(Number & 0xFF, (Number >> 8) & 0xFF, (Number >> 16) & 0xFF);
}

const QList<QColor>& TColorBoxSE::StandardColors()
{
    static const QList<QColor> colors = {
        Qt::black, QColor(0x80, 0, 0), QColor(0, 0x80, 0), QColor(0x80, 0x80, 0), QColor(0, 0, 0x80),
        QColor(0x80, 0, 0x80), QColor(0, 0x80, 0x80), QColor(0x80, 0x80, 0x80), QColor(0xC0, 0xC0, 0xC0),
        Qt::red, Qt::green, Qt::yellow, Qt::blue, Qt::magenta, Qt::cyan, Qt::white};
    return colors;
}

TColorBoxSE::TColorBoxSE(QWidget* parent)
    : QWidget(parent), FSwatch(Named(new QToolButton, "btnSwatch", "Colour")),
      FMore(Named(new QToolButton, "btnMoreColors", "More colours"))
{
    chooseColor = [this](QColor& color) {
        // The dialog returns an invalid colour on cancel, which leaves the passed colour
        // unchanged.
        const QColor chosen = QColorDialog::getColor(color, this);
        if (chosen.isValid())
            color = chosen;
        return chosen.isValid();
    };
    auto* menu = new QMenu(FSwatch);
    for (const QColor& c : StandardColors()) {
        QAction* action = menu->addAction(swatchIcon(c, QSize(16, 16)), c.name());
        // c is captured by value so each menu action keeps its own colour.
        connect(action, &QAction::triggered, this, [this, c] { choose(ColorToNumber(c)); });
    }
    FSwatch->setMenu(menu);
    FSwatch->setPopupMode(QToolButton::InstantPopup);
    FSwatch->setIconSize(QSize(48, 14));
    FSwatch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    FMore->setText(QStringLiteral("..."));
    connect(FMore, &QToolButton::clicked, this, [this] {
        // The dialog opens on the current colour.
        QColor color = NumberToColor(FColor);
        if (chooseColor(color))
            choose(ColorToNumber(color));
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(FSwatch, 1);
    layout->addWidget(FMore);
    // The first swatch shows FColor's initial 0, which is black.
    showSwatch();
}

void TColorBoxSE::setColor(qint32 Value)
{
    FColor = Value;
    showSwatch();
}

void TColorBoxSE::choose(qint32 Value)
{
    setColor(Value);
    if (onChange)
        onChange(Value);
}

void TColorBoxSE::showSwatch()
{
    FSwatch->setIcon(swatchIcon(NumberToColor(FColor), FSwatch->iconSize()));
}
