// Ellipses, circles and arcs.
#include "document/uFlexEllipse.h"

#include <QPainter>
#include <QScopedValueRollback>
#include <climits>
#include <cmath>

namespace {

const qint64 FullCircle = 360000;

qint64 normalAngle(qint64 Angle)
{
    return (Angle % FullCircle + FullCircle) % FullCircle;
}

// Exact on the axes, so 0 and 180 degrees hit the middles of the edges.
void cosSin(qint32 Angle, double& c, double& s)
{
    const qint64 a = normalAngle(Angle);
    if (a % 90000 == 0) {
        static const int cosTable[4] = {1, 0, -1, 0};
        static const int sinTable[4] = {0, 1, 0, -1};
        c = cosTable[a / 90000];
        s = sinTable[a / 90000];
        return;
    }
    const double rad = double(a) / 1000 * M_PI / 180;
    c = std::cos(rad);
    s = std::sin(rad);
}

qint32 scaled(qint32 v, qint32 to, qint32 from)
{
    return qint32(std::llround(double(v) * to / from));
}

} // namespace

// "ArcAxes": its text is made from the ellipse's own axes when it is asked
// for and handed to the ellipse when it is set. The value is a reference
// (applied when a document has loaded completely) because its coordinates
// are document coordinates, which need the parents' positions; those are
// read after the children.
class TFlexEllipse::TArcAxesProp : public TStrProp {
public:
    TArcAxesProp(TPropList* AOwner, TFlexEllipse* Ellipse) : TStrProp(AOwner, QStringLiteral("ArcAxes")), FEllipse(Ellipse)
    {
        OnGetString = [Ellipse](TStrProp*) { return Ellipse->AxesText(); };
        FStyle = TPropStyle{psRef};
    }
    void SetPropValue(const QString& PropName, const PropValue& Value) override
    {
        if (!PropName.isEmpty())
            return;
        const QString text = Value.toText();
        ChangeValue(text == this->Value(), [&] { FEllipse->SetAxesText(text); });
    }

private:
    TFlexEllipse* FEllipse;
};

void TFlexEllipse::CreateProperties()
{
    TFlexControl::CreateProperties();
    FColors.CreateAll(&FProps);
    FBeginAngleProp = new TIntProp(&FProps, QStringLiteral("BeginAngle"));
    FEndAngleProp = new TIntProp(&FProps, QStringLiteral("EndAngle"));
    for (TIntProp* p : {FBeginAngleProp, FEndAngleProp})
        p->setStyle({psScalable});
    FArcAxesProp = new TArcAxesProp(&FProps, this);
    ClearStyle(FEnabledProp, psVisible);
}

void TFlexEllipse::ControlCreate()
{
    TFlexControl::ControlCreate();
    FVisibleProp->setValue(true);
    setWidth(1);
    setHeight(1);
}

QRect TFlexEllipse::AxesRect() const
{
    const QRect rect = DocRect();
    return FAxes ? FAxes->translated(rect.topLeft()) : rect;
}

QPoint TFlexEllipse::AnglePoint(const QRect& Axes, qint32 Angle)
{
    double c = 0, s = 0;
    cosSin(Angle, c, s);
    const qint64 rx = std::llround(double(Axes.width()) / 2);
    const qint64 ry = std::llround(double(Axes.height()) / 2);
    return QPoint(int(Axes.left() + std::llround(double(rx) * (1 + c))),
                  int(Axes.top() + std::llround(double(ry) * (1 - s))));
}

QRect TFlexEllipse::ArcBounds(const QRect& Axes, qint32 Begin, qint32 End, bool Pie)
{
    const qint64 begin = normalAngle(Begin);
    const qint64 span = normalAngle(qint64(End) - Begin);
    if (span == 0)
        return Axes;
    std::vector<QPoint> points{AnglePoint(Axes, Begin), AnglePoint(Axes, End)};
    for (qint64 a = 0; a < FullCircle; a += 90000)
        if (normalAngle(a - begin) <= span)
            points.push_back(AnglePoint(Axes, qint32(a)));
    if (Pie)
        points.push_back(QPoint(int(Axes.left() + std::llround(double(Axes.width()) / 2)),
                                int(Axes.top() + std::llround(double(Axes.height()) / 2))));
    qint64 left = points[0].x(), top = points[0].y(), right = left, bottom = top;
    for (const QPoint& p : points) {
        left = std::min<qint64>(left, p.x());
        top = std::min<qint64>(top, p.y());
        right = std::max<qint64>(right, p.x());
        bottom = std::max<qint64>(bottom, p.y());
    }
    return QRect(int(left), int(top), int(std::max<qint64>(1, right - left)), int(std::max<qint64>(1, bottom - top)));
}

namespace {

QString axesText(const QRect& Axes, qint32 Begin, qint32 End)
{
    return QString::asprintf("%d;%d;%d;%d;%d;%d", Axes.left(), Axes.top(), int(qint64(Axes.left()) + Axes.width()),
                             int(qint64(Axes.top()) + Axes.height()), Begin, End);
}

} // namespace

QString TFlexEllipse::AxesText() const
{
    return HasOwnAxes() ? axesText(AxesRect(), BeginAngle(), EndAngle()) : QString();
}

void TFlexEllipse::SetAxesText(const QString& Text)
{
    FAxes.reset();
    const QStringList parts = Text.split(';');
    if (parts.size() != 6)
        return;
    qint64 v[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].trimmed().toInt(&ok);
        if (!ok)
            return;
    }
    if (v[2] <= v[0] || v[3] <= v[1] || v[2] - v[0] > INT_MAX || v[3] - v[1] > INT_MAX)
        return;
    const QPoint origin = DocRect().topLeft();
    const qint64 left = v[0] - origin.x(), top = v[1] - origin.y();
    if (left < INT_MIN || left > INT_MAX || top < INT_MIN || top > INT_MAX)
        return;
    FAxes = QRect(int(left), int(top), int(v[2] - v[0]), int(v[3] - v[1]));
}

void TFlexEllipse::SetOwnRect(const QRect& Rect)
{
    if (Rect == DocRect())
        return;
    // Derived from the angles and the axes: undoing the angles derives it
    // again, so the rectangle is not recorded on its own.
    QScopedValueRollback<bool> guard(FOwnChange, true);
    TNoRecording off(History());
    SetDocRect(Rect);
}

void TFlexEllipse::UpdateArcGeometry()
{
    const QRect axes = AxesRect();
    if (!IsArc()) {
        FAxes.reset();
        SetOwnRect(axes);
        return;
    }
    const QRect bounds = ArcBounds(axes, BeginAngle(), EndAngle(), IsFilled());
    FAxes = axes.translated(-bounds.topLeft());
    SetOwnRect(bounds);
}

void TFlexEllipse::PropBeforeChanged(TCustomProp* Prop)
{
    TFlexControl::PropBeforeChanged(Prop);
    if (Prop == FWidthProp || Prop == FHeightProp)
        FSizeBefore = QSize(Width(), Height());
}

void TFlexEllipse::PropChanged(TCustomProp* Prop)
{
    TFlexControl::PropChanged(Prop);
    FColors.Mirror(Prop);
    if (IsLoading() || FOwnChange)
        return;
    if (Prop == FBeginAngleProp || Prop == FEndAngleProp || (Prop == FArcAxesProp && IsArc()))
        UpdateArcGeometry();
    else if ((Prop == FColors.Brush || Prop == FColors.BrushStyle) && HasOwnAxes())
        UpdateArcGeometry();
    else if (FAxes && Prop == FWidthProp && FSizeBefore.width() != 0)
        FAxes = QRect(scaled(FAxes->left(), Width(), FSizeBefore.width()), FAxes->top(),
                      scaled(FAxes->width(), Width(), FSizeBefore.width()), FAxes->height());
    else if (FAxes && Prop == FHeightProp && FSizeBefore.height() != 0)
        FAxes = QRect(FAxes->left(), scaled(FAxes->top(), Height(), FSizeBefore.height()), FAxes->width(),
                      scaled(FAxes->height(), Height(), FSizeBefore.height()));
}

void TFlexEllipse::PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName)
{
    TFlexControl::PropStored(Prop, IsStored, PropName);
    if (!PropName.isEmpty())
        return;
    if (Prop == FBeginAngleProp || Prop == FEndAngleProp)
        IsStored = static_cast<TIntProp*>(Prop)->Value() != 0;
    else if (Prop == FArcAxesProp)
        IsStored = HasOwnAxes();
}

void TFlexEllipse::Paint(QPainter& Canvas, const TPaintContext& Context)
{
    const QRectF axes = Context.MapRect(AxesRect());
    Canvas.save();
    const double penWidth = SetupOutline(Canvas, FColors.Pen, Context);
    const bool filled = SetupFill(Canvas, FColors.Brush, axes);
    const QRectF path = axes.adjusted(penWidth / 2, penWidth / 2, -penWidth / 2, -penWidth / 2);
    const qint64 span = normalAngle(qint64(EndAngle()) - BeginAngle());
    if (!IsArc() || span == 0) {
        Canvas.drawEllipse(path);
    } else {
        // Qt counts sixteenths of a degree, counter-clockwise on the screen.
        const int start = int(std::llround(double(normalAngle(BeginAngle())) * 16 / 1000));
        const int length = int(std::llround(double(span) * 16 / 1000));
        if (filled)
            Canvas.drawPie(path, start, length);
        else
            Canvas.drawArc(path, start, length);
    }
    Canvas.restore();
}

bool TFlexEllipse::IsPointInside(const QPoint& DocPoint, bool AsFilled, qint32 Band) const
{
    const QRect axes = AxesRect();
    const double rx = double(axes.width()) / 2, ry = double(axes.height()) / 2;
    const double dx = DocPoint.x() - (axes.left() + rx), dy = DocPoint.y() - (axes.top() + ry);
    auto inside = [&](double ex, double ey) { return ex > 0 && ey > 0 && (dx * dx) / (ex * ex) + (dy * dy) / (ey * ey) <= 1; };
    const bool area = AsFilled || IsFilled();
    if (!inside(rx + Band, ry + Band) || (!area && inside(rx - Band, ry - Band)))
        return false;
    if (!IsArc() || rx <= 0 || ry <= 0)
        return true;
    // Within the sweep, measured on the ellipse's own (circular) scale.
    const double degrees = std::atan2(-dy / ry, dx / rx) * 180 / M_PI;
    const qint64 angle = normalAngle(std::llround(degrees * 1000));
    const qint64 span = normalAngle(qint64(EndAngle()) - BeginAngle());
    return span == 0 || normalAngle(angle - BeginAngle()) <= span;
}

void TFlexEllipse::Translate(const TTranslateInfo& Info)
{
    if (!IsArc())
        return TFlexControl::Translate(Info);
    qint64 begin = BeginAngle(), end = EndAngle();
    if (Info.Mirror) {
        // Mirrored, the arc runs the other way round: its ends swap.
        const qint64 mirroredBegin = 180000 - end;
        end = 180000 - begin;
        begin = mirroredBegin;
    }
    begin = normalAngle(begin + qint64(Info.Rotate) * 1000);
    end = normalAngle(end + qint64(Info.Rotate) * 1000);
    // Each of the three steps is recorded and derives the rectangle again.
    FArcAxesProp->SetPropValue(QString(), axesText(TranslateRect(AxesRect(), Info), qint32(begin), qint32(end)));
    setBeginAngle(qint32(begin));
    setEndAngle(qint32(end));
}
