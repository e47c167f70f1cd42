// The door symbol.
#include "document/uFlexDoor.h"

#include <QPainter>
#include <QScopedValueRollback>

// Vertical gives 16000 wide by 48000 high, and horizontal swaps the two, so a change of
// orientation turns the control's size on its side.
QSize TFlexDoor::ImageSize(TDoorOrientation Orientation)
{
    // The image: a frame 16 pixels deep around a 48-pixel passage.
    return Orientation == doVertical ? QSize(16000, 48000) : QSize(48000, 16000);
}

// The getters cast EnumIndex straight to the enums in uFlexDoor.h, so each name list below must
// keep the order of its enum. For example, "Valid" at index 1 reads as deValid. ClearStyle then
// takes psVisible off the inherited Enabled property.
void TFlexDoor::CreateProperties()
{
    TFlexControl::CreateProperties();
    FPassAProp = new TIntProp(&FProps, QStringLiteral("PassA"));
    FPassBProp = new TIntProp(&FProps, QStringLiteral("PassB"));
    FOrientationProp = new TEnumProp(&FProps, QStringLiteral("Orientation"));
    FOrientationProp->SetEnumType({"Vertical", "Horizontal"});
    FDoorStateProp = new TEnumProp(&FProps, QStringLiteral("DoorState"));
    FDoorStateProp->SetEnumType({"Closed", "Opened"});
    FAccessDirProp = new TEnumProp(&FProps, QStringLiteral("AccessDir"));
    FAccessDirProp->SetEnumType({"Unknown", "Forward", "Backward"});
    FDoorEventProp = new TEnumProp(&FProps, QStringLiteral("DoorEvent"));
    // This order is also the order of Paint's eventColors table, which is indexed by DoorEvent().
    FDoorEventProp->SetEnumType({"Inactive", "Valid", "Error", "Warning", "Broken"});
    ClearStyle(FEnabledProp, psVisible);
}

// A new door is visible, carries "Type" = "Door" in its user data, and takes the image size of its
// default orientation.
void TFlexDoor::ControlCreate()
{
    TFlexControl::ControlCreate();
    FVisibleProp->setValue(true);
    FUserDataProp->setValueOf(QStringLiteral("Type"), QStringLiteral("Door"));
    FitToImage();
}

// FSizing is raised only around these two setters, so PropReadOnly lets width and height through.
// QScopedValueRollback restores the earlier value on exit, even when calls nest.
void TFlexDoor::FitToImage()
{
    const QSize size = ImageSize(Orientation());
    QScopedValueRollback<bool> guard(FSizing, true);
    setWidth(size.width());
    setHeight(size.height());
}

// The base handler runs first. An orientation change then refits, so 16000 × 48000 becomes 48000 ×
// 16000.
void TFlexDoor::PropChanged(TCustomProp* Prop)
{
    TFlexControl::PropChanged(Prop);
    // Also while loading: the stored size is the image's anyway.
    if (Prop == FOrientationProp)
        FitToImage();
}

// Width and height stay read-only except inside FitToImage, so the control keeps the image's size.
void TFlexDoor::PropReadOnly(TCustomProp* Prop, bool& IsReadOnly)
{
    TFlexControl::PropReadOnly(Prop, IsReadOnly);
    if ((Prop == FWidthProp || Prop == FHeightProp) && !FSizing)
        IsReadOnly = true;
}

// For a vertical area of 16 × 48 pixels: post = 4, giving 16 × 4 posts at the top and bottom, and
// the leaf runs 48 − 8 = 40 long. side = 2. Closed, the leaf is a 4-wide line down the centre.
// Open, it is a 2-wide line at left + 1, which fills the strip from left to left + 2.
void TFlexDoor::Paint(QPainter& Canvas, const TPaintContext& Context)
{
    // One colour per TDoorEvent value, in enum order: inactive, valid, error, warning, broken.
    static const QColor eventColors[] = {Qt::gray, QColor(0, 160, 0), Qt::red, QColor(230, 180, 0), Qt::black};
    const QRectF area = Context.MapRect(DocRect());
    const bool vertical = Orientation() == doVertical;
    const QColor color = eventColors[DoorEvent()];
    Canvas.save();
    // Posts at both ends of the passage.
    const double post = (vertical ? area.width() : area.height()) / 4;
    Canvas.setPen(Qt::NoPen);
    Canvas.setBrush(Qt::darkGray);
    if (vertical) {
        Canvas.drawRect(QRectF(area.left(), area.top(), area.width(), post));
        Canvas.drawRect(QRectF(area.left(), area.bottom() - post, area.width(), post));
    } else {
        Canvas.drawRect(QRectF(area.left(), area.top(), post, area.height()));
        Canvas.drawRect(QRectF(area.right() - post, area.top(), post, area.height()));
    }
    // The leaf: across the middle of the passage when closed, folded back
    // against its side when open.
    const double length = (vertical ? area.height() : area.width()) - 2 * post;
    const double side = (vertical ? area.width() : area.height()) / 8;
    const bool open = DoorState() == dsOpened;
    // The width is at least 1 so the leaf still shows at small scales. FlatCap ends the line
    // exactly at the posts' inner edges instead of running into them.
    QPen leaf(color, std::max(1.0, open ? side : post));
    leaf.setCapStyle(Qt::FlatCap);
    Canvas.setPen(leaf);
    if (vertical) {
        const double x = open ? area.left() + side / 2 : area.center().x();
        Canvas.drawLine(QPointF(x, area.top() + post), QPointF(x, area.top() + post + length));
    } else {
        const double y = open ? area.top() + side / 2 : area.center().y();
        Canvas.drawLine(QPointF(area.left() + post, y), QPointF(area.left() + post + length, y));
    }
    // The direction of the last passage.
    if (AccessDir() != daUnknown) {
        const double sign = AccessDir() == daForward ? 1 : -1;
        const QPointF c = area.center();
        const double s = post;
        // With s = post, the tip sits 1.5 × s from the centre toward the passage direction. The
        // base is s behind the tip and spans ±s across it. In a vertical door, a forward arrow
        // points right.
        const QPointF tip = vertical ? c + QPointF(sign * s * 1.5, 0) : c + QPointF(0, sign * s * 1.5);
        // This side is a vector; inside this block it hides the leaf width of the same name.
        const QPointF side = vertical ? QPointF(0, s) : QPointF(s, 0);
        const QPointF back = vertical ? QPointF(-sign * s, 0) : QPointF(0, -sign * s);
        Canvas.setPen(Qt::NoPen);
        Canvas.setBrush(color.darker());
        Canvas.drawPolygon(QPolygonF{tip, tip + back + side, tip + back - side});
    }
    Canvas.restore();
}
