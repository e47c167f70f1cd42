// Curves: point data, fitting the rectangle to the points, painting and caps.
#include "document/uFlexCurve.h"

#include "document/uFlexHistory.h"
#include "document/uFlexPanel.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QScopedValueRollback>
#include <QtEndian>
#include <climits>
#include <cmath>

// ---------------------------------------------------------------- point data

bool ReadPathPoints(const QByteArray& Data, TCurvePoints& Points)
{
    // Expects a 4-byte little-endian count, then that many points of two little-endian 32-bit
    // values (x, y), then one type byte per point.
    if (Data.size() < 4)
        return false;
    // The count is widened to 64 bits so that 9 × count cannot overflow. Example: 2 points need 4
    // + 2 × 8 + 2 = 22 bytes.
    const qint64 count = qFromLittleEndian<qint32>(Data.constData());
    // A negative count, or a size that disagrees with the count, rejects the whole buffer.
    if (count < 0 || 9 * count + 4 != Data.size())
        return false;
    // Points are read into a local list, so Points keeps its old contents whenever the function
    // returns false.
    TCurvePoints read;
    read.Points.reserve(size_t(count));
    read.Types.reserve(size_t(count));
    const char* p = Data.constData() + 4;
    for (qint64 i = 0; i < count; ++i, p += 8)
        read.Points.emplace_back(qFromLittleEndian<qint32>(p), qFromLittleEndian<qint32>(p + 4));
    for (qint64 i = 0; i < count; ++i, ++p) {
        const quint8 type = quint8(*p);
        // Any type byte above ptControl rejects the buffer, even after some points were read.
        if (type > ptControl)
            return false;
        read.Types.push_back(TPointType(type));
    }
    Points = std::move(read);
    return true;
}

// Writes the same layout that ReadPathPoints expects: the count, all coordinates, then all type
// bytes.
QByteArray WritePathPoints(const TCurvePoints& Points)
{
    const qsizetype count = qsizetype(Points.Points.size());
    QByteArray data(4 + 9 * count, '\0');
    char* p = data.data();
    qToLittleEndian<qint32>(qint32(count), p);
    p += 4;
    for (const QPoint& pt : Points.Points) {
        qToLittleEndian<qint32>(pt.x(), p);
        qToLittleEndian<qint32>(pt.y(), p + 4);
        p += 8;
    }
    for (TPointType t : Points.Types)
        *p++ = char(t);
    return data;
}

// Splits the list into figures, each ending at a ptEndNode or ptEndNodeClose. Example: types Node,
// EndNode, Node, Node, EndNodeClose give {0,1,open} and {2,4,closed}.
std::vector<TCurveFigure> CurveFigures(const TCurvePoints& Points)
{
    std::vector<TCurveFigure> figures;
    // Only indices present in both Points and Types are used.
    const int n = int(std::min(Points.Points.size(), Points.Types.size()));
    int first = 0;
    while (first < n) {
        // One figure: up to its end node (or the end of the list).
        int last = first;
        while (last + 1 < n && Points.Types[size_t(last)] != ptEndNode && Points.Types[size_t(last)] != ptEndNodeClose)
            ++last;
        // A trailing run without an end node still forms a figure ending at the last point; it is
        // closed only if that last type is ptEndNodeClose.
        figures.push_back({first, last, Points.Types[size_t(last)] == ptEndNodeClose});
        first = last + 1;
    }
    return figures;
}

// A run of two control points followed by a non-control point makes one cubic segment. Example:
// Node, Control, Control, Node at 0..3 give {0,3,bezier}. A control point that is not in such a
// pair becomes a straight segment's end.
std::vector<TCurveSegment> CurveSegments(const TCurvePoints& Points, const TCurveFigure& Figure, bool WithClosing)
{
    std::vector<TCurveSegment> segments;
    auto isControl = [&Points](int i) { return Points.Types[size_t(i)] == ptControl; };
    int from = Figure.First;
    for (int i = Figure.First + 1; i <= Figure.Last; ++i) {
        const bool bezier = isControl(i) && i + 2 <= Figure.Last && isControl(i + 1) && !isControl(i + 2);
        const int to = bezier ? i + 2 : i;
        segments.push_back({from, to, bezier});
        // Setting i to the segment's end lets the loop's ++i start the next segment just after it.
        from = i = to;
    }
    // A straight closing segment is added only for closed figures with more than one point.
    if (WithClosing && Figure.Closed && Figure.Last > Figure.First)
        segments.push_back({Figure.Last, Figure.First, false});
    return segments;
}

// Map turns stored points into output coordinates. ClosedOnly keeps only closed figures, which is
// what filling and interior hit tests use.
QPainterPath CurvePath(const TCurvePoints& Points, const std::function<QPointF(const QPoint&)>& Map, bool ClosedOnly)
{
    QPainterPath path;
    auto at = [&](int i) { return Map(Points.Points[size_t(i)]); };
    for (const TCurveFigure& f : CurveFigures(Points)) {
        if (ClosedOnly && !f.Closed)
            continue;
        QPainterPath figure;
        figure.moveTo(at(f.First));
        for (const TCurveSegment& s : CurveSegments(Points, f)) {
            if (s.Bezier)
                figure.cubicTo(at(s.From + 1), at(s.From + 2), at(s.To));
            else
                figure.lineTo(at(s.To));
        }
        if (f.Closed)
            figure.closeSubpath();
        path.addPath(figure);
    }
    return path;
}

// ---------------------------------------------------------------- TFlexCurve

void TFlexCurve::CreateProperties()
{
    TFlexControl::CreateProperties();
    FColors.Brush = new TBrushProp(&FProps, QStringLiteral("Brush"));
    FColors.Pen = new TPenProp(&FProps, QStringLiteral("Pen"));
    FBeginCapProp = new TLineCapProp(&FProps, QStringLiteral("BeginCap"));
    FEndCapProp = new TLineCapProp(&FProps, QStringLiteral("EndCap"));
    FIsSolidProp = new TBoolProp(&FProps, QStringLiteral("IsSolid"));
    // These five properties are cleared of psVisible; the outline colour created below is not.
    for (TCustomProp* p : std::initializer_list<TCustomProp*>{FColors.Brush, FColors.Pen, FBeginCapProp, FEndCapProp,
                                                              FIsSolidProp})
        ClearStyle(p, psVisible);
    FPointsProp = new TDataProp(&FProps, QStringLiteral("Points"));
    // Points is the older format, which carries coordinates only; it is turned into the current
    // list by ReadOlderPoints.
    FPointsProp->OnSetPropData = [this](TDataProp*, const PropValue& Data) { ReadOlderPoints(Data.asBytes()); };
    FPathPointsProp = new TDataProp(&FProps, QStringLiteral("PathPoints"));
    // Written only with points (see PropStored); undo keeps an empty list too.
    FPathPointsProp->OnGetPropData = [this](TDataProp*, PropValue& Data) { Data = WritePathPoints(FPoints); };
    FPathPointsProp->OnSetPropData = [this](TDataProp*, const PropValue& Data) { ReadPathPoints(Data.asBytes(), FPoints); };
    FColors.OutlineColor = new TColorProp(&FProps, QStringLiteral("OutlineColor"));
    ClearStyle(FEnabledProp, psVisible);
}

void TFlexCurve::ControlCreate()
{
    TFlexControl::ControlCreate();
    FVisibleProp->setValue(true);
    // A loaded curve takes its points from the file, however many it has.
    if (!IsLoading())
        SetPoints(InitialPoints());
}

TCurvePoints TFlexCurve::InitialPoints() const
{
    // Two coincident points at the control's origin, forming one open figure.
    return {{QPoint(), QPoint()}, {ptNode, ptEndNode}};
}

// True while the history replays an undo or redo; PropChanged then leaves points and rectangle
// exactly as recorded.
bool TFlexCurve::Replaying() const
{
    THistory* history = History();
    return history && history->InProcess();
}

QPoint TFlexCurve::DocPoint(int Index) const
{
    // Stored points are relative to the control's document top-left.
    return Point(Index) + DocRect().topLeft();
}

TCurvePoints TFlexCurve::DocPoints() const
{
    TCurvePoints points = FPoints;
    const QPoint origin = DocRect().topLeft();
    for (QPoint& p : points.Points)
        p += origin;
    return points;
}

void TFlexCurve::SetDocPoints(const TCurvePoints& Points)
{
    TCurvePoints points = Points;
    const QPoint origin = DocRect().topLeft();
    for (QPoint& p : points.Points)
        p -= origin;
    SetPoints(points);
}

void TFlexCurve::SetEndPoint(int End, const QPoint& DocPoint)
{
    if (FPoints.Points.empty())
        return;
    TCurvePoints points = DocPoints();
    (End == 0 ? points.Points.front() : points.Points.back()) = DocPoint;
    SetDocPoints(points);
}

void TFlexCurve::SetPoints(const TCurvePoints& Points)
{
    // A list whose points and types differ in count is ignored.
    if (Points.Points.size() != Points.Types.size())
        return;
    // The points and the rectangle fitted to them are one undo step.
    TFlexPanelHistory* history = Owner()->PanelHistory();
    // The group is closed only if this call opened it. The catch block closes it before
    // rethrowing, so an exception cannot leave it open.
    const bool grouped = history && history->BeginPanelGroup(&TPanelPointsHistoryGroupClass);
    try {
        if (history)
            history->RecordAction(&TPointsHistoryActionClass, this);
        // Setting the property raises PropChanged, which fits the rectangle inside the same group.
        FPathPointsProp->SetPropValue(QString(), WritePathPoints(Points));
    } catch (...) {
        if (grouped)
            history->EndPanelGroup(&TPanelPointsHistoryGroupClass);
        throw;
    }
    if (grouped)
        history->EndPanelGroup(&TPanelPointsHistoryGroupClass);
}

void TFlexCurve::EndPointsUpdate()
{
    // Calls made when the counter is already zero are ignored. Fitting runs once, when the
    // outermost update ends.
    if (FPointsUpdate > 0 && --FPointsUpdate == 0)
        FitToPoints();
}

void TFlexCurve::ReadOlderPoints(const QByteArray& Data)
{
    // The older form is bare 8-byte points with no count and no types.
    if (Data.isEmpty() || Data.size() % 8 != 0)
        return;
    QByteArray path(4, '\0');
    const qint32 count = qint32(Data.size() / 8);
    qToLittleEndian<qint32>(count, path.data());
    path += Data;
    // Every point becomes ptNode except the last, which closes the figure when IsSolid is set at
    // read time. Example: 16 bytes give 2 points typed Node and EndNode.
    QByteArray types(count, char(ptNode));
    types[count - 1] = char(IsSolid() ? ptEndNodeClose : ptEndNode);
    ReadPathPoints(path + types, FPoints);
}

void TFlexCurve::FitToPoints()
{
    // Setting Left, Top, Width and Height below raises PropChanged; this flag stops that from
    // re-entering the fit or rescaling the points.
    if (FFitting)
        return;
    QScopedValueRollback<bool> guard(FFitting, true);
    QRect bounds;
    if (!FPoints.Points.empty()) {
        // The exact path bounds are rounded outward to whole units.
        const QRectF exact = CurvePath(FPoints, [](const QPoint& p) { return QPointF(p); }).boundingRect();
        const qint64 left = qint64(std::floor(exact.left())), top = qint64(std::floor(exact.top()));
        const qint64 right = qint64(std::ceil(exact.right())), bottom = qint64(std::ceil(exact.bottom()));
        // A span too wide for an int leaves the points and rectangle unchanged.
        if (right - left > INT_MAX || bottom - top > INT_MAX)
            return;
        // Each size is at least 1. With no points, bounds stays an empty QRect, so the target gets
        // a zero size at the current position.
        bounds = QRect(int(left), int(top), int(std::max<qint64>(1, right - left)),
                       int(std::max<qint64>(1, bottom - top)));
    }
    // Example: points (-5,3) and (20,10) in a rectangle at (100,100) give bounds (-5,3,25,7) and
    // target (95,103,25,7). The points then become (0,0) and (25,7).
    const QRect rect = BoundsRect();
    const QRect target(int(qint64(rect.left()) + bounds.left()), int(qint64(rect.top()) + bounds.top()),
                       bounds.width(), bounds.height());
    // Nothing is recorded when neither the points nor the rectangle would change.
    if (bounds.topLeft() == QPoint() && target == rect)
        return;
    if (THistory* history = History())
        history->RecordAction(&TDocRectHistoryActionClass, this);
    if (bounds.topLeft() != QPoint())
        for (QPoint& p : FPoints.Points)
            p -= bounds.topLeft();
    // The four size changes are made inside one update.
    BeginUpdate();
    setLeft(target.left());
    setTop(target.top());
    setWidth(target.width());
    setHeight(target.height());
    EndUpdate();
}

void TFlexCurve::ScalePoints(QSize From, QSize To)
{
    // Each axis is scaled from the size before the change to the size after it, with rounding. An
    // axis whose old size is 0 keeps its values. Example: 100×50 to 200×50 maps x 30 to 60.
    if (FPoints.Points.empty() || (From.width() == 0 && From.height() == 0))
        return;
    auto scale = [](int v, int to, int from) { return from == 0 ? v : int(std::llround(double(v) * to / from)); };
    TCurvePoints points = FPoints;
    for (QPoint& p : points.Points)
        p = QPoint(scale(p.x(), To.width(), From.width()), scale(p.y(), To.height(), From.height()));
    // FScaling stops PropChanged from fitting again, so the rectangle the user set stays as it is.
    QScopedValueRollback<bool> guard(FScaling, true);
    FPathPointsProp->SetPropValue(QString(), WritePathPoints(points));
}

void TFlexCurve::PropBeforeChanged(TCustomProp* Prop)
{
    // The requested value is read before the base class handles the change.
    const qint32 wanted = Prop == FWidthProp ? FWidthProp->BeforeValue()
                          : Prop == FHeightProp ? FHeightProp->BeforeValue()
                                                : -1;
    TFlexControl::PropBeforeChanged(Prop);
    // A curve without points is 0 x 0; files keep that size.
    if (wanted == 0 && (FFitting || IsLoading()))
        static_cast<TIntProp*>(Prop)->setBeforeValue(0);
    if (Prop == FWidthProp || Prop == FHeightProp)
        FSizeBefore = QSize(Width(), Height());
}

void TFlexCurve::PropChanged(TCustomProp* Prop)
{
    TFlexControl::PropChanged(Prop);
    FColors.Mirror(Prop);
    // Changes made while loading or replaying keep their stored values untouched.
    if (IsLoading() || Replaying())
        return;
    if (Prop == FPathPointsProp || Prop == FPointsProp) {
        if (FPointsUpdate == 0 && !FScaling)
            FitToPoints();
    } else if ((Prop == FWidthProp || Prop == FHeightProp) && !FFitting) {
        ScalePoints(FSizeBefore, QSize(Width(), Height()));
    } else if (Prop == FIsSolidProp) {
        TCurvePoints points = FPoints;
        for (TPointType& t : points.Types)
            if (t == ptEndNode || t == ptEndNodeClose)
                t = IsSolid() ? ptEndNodeClose : ptEndNode;
        if (!(points == FPoints))
            SetPoints(points);
    }
}

void TFlexCurve::PropStored(TCustomProp* Prop, bool& IsStored, const QString& PropName)
{
    TFlexControl::PropStored(Prop, IsStored, PropName);
    // The rules below apply only when PropName is empty.
    if (!PropName.isEmpty())
        return;
    if (Prop == FIsSolidProp)
        IsStored = IsSolid();
    else if (Prop == FPointsProp)
        IsStored = false;
    else if (Prop == FPathPointsProp)
        IsStored = !FPoints.Points.empty();
}

qint32 TFlexCurve::CapSize(const TLineCapProp* Cap) const
{
    if (Cap->IsFixedSize())
        return Cap->CapSize();
    // Without a fixed size, a cap grows with the pen beyond 1000. Example: pen 3000 gives 8000 +
    // 4000 = 12000 units, which is 12 pixels at Scale 100.
    return 8000 + 2 * std::max(0, FColors.Pen->Width() - 1000);
}

void TFlexCurve::Paint(QPainter& Canvas, const TPaintContext& Context)
{
    const QPoint origin = DocRect().topLeft();
    // The origin is added in 64-bit arithmetic before mapping, so large coordinates cannot
    // overflow int.
    auto map = [&](const QPoint& p) { return Context.MapPoint(qint64(origin.x()) + p.x(), qint64(origin.y()) + p.y()); };
    Canvas.save();
    const QPainterPath fill = CurvePath(FPoints, map, true);
    // Only closed figures are filled, with the pen off. The outline then strokes every figure with
    // the brush off.
    if (!fill.isEmpty() && SetupFill(Canvas, FColors.Brush, fill.boundingRect())) {
        Canvas.setPen(Qt::NoPen);
        Canvas.drawPath(fill);
    }
    Canvas.setBrush(Qt::NoBrush);
    if (SetupOutline(Canvas, FColors.Pen, Context) > 0)
        Canvas.drawPath(CurvePath(FPoints, map));
    // Caps at the two ends of open figures, pointing along their segments.
    for (const TCurveFigure& f : CurveFigures(FPoints)) {
        const size_t first = size_t(f.First), last = size_t(f.Last);
        if (f.Closed || last == first)
            continue;
        size_t next = first + 1;
        // Points that coincide with an end are skipped so the cap gets a direction. If every point
        // coincides, the axis is empty and PaintCap draws nothing.
        while (next < last && FPoints.Points[next] == FPoints.Points[first])
            ++next;
        size_t prev = last - 1;
        while (prev > first && FPoints.Points[prev] == FPoints.Points[last])
            --prev;
        PaintCap(Canvas, Context, FBeginCapProp, map(FPoints.Points[first]), map(FPoints.Points[next]));
        PaintCap(Canvas, Context, FEndCapProp, map(FPoints.Points[last]), map(FPoints.Points[prev]));
    }
    Canvas.restore();
}

void TFlexCurve::PaintCap(QPainter& Canvas, const TPaintContext& Context, const TLineCapProp* Cap, const QPointF& Tip,
                          const QPointF& From) const
{
    const int shape = Cap->CapShape();
    if (shape == lcNone)
        return;
    // Shapes are drawn in pixels derived from CapSize through the same scale as the view.
    const double size = Context.ToPixels(CapSize(Cap));
    const QLineF axis(Tip, From);
    if (size <= 0 || axis.length() == 0)
        return;
    const QColor outline = ColorToQColor(Cap->IsFixedOutlineColor() ? Cap->Outline() : FColors.Pen->Color());
    const QColor fill = ColorToQColor(Cap->IsFixedFillColor() ? Cap->Fill() : FColors.Brush->Color());
    // The cap's outline is at least one pixel wide.
    QPen pen(outline, std::max(1.0, Context.ToPixels(FColors.Pen->Width())));
    pen.setJoinStyle(Qt::MiterJoin);
    Canvas.setPen(pen);
    Canvas.setBrush(fill);
    // The cap drawn along the x axis (pointing to -x at the tip) and turned.
    Canvas.save();
    Canvas.translate(Tip);
    // QLineF::angle is counter-clockwise on screen, so rotating by its negative turns +x toward
    // From. The cap's body then lies along the segment behind the tip.
    Canvas.rotate(-axis.angle());
    const double h = size / 2;
    switch (shape) {
    case lcArrow:
        Canvas.drawPolyline(QPolygonF{QPointF(size, -h), QPointF(0, 0), QPointF(size, h)});
        break;
    case lcSquare: Canvas.drawRect(QRectF(-h, -h, size, size)); break;
    case lcCircle: Canvas.drawEllipse(QPointF(0, 0), h, h); break;
    case lcDiamond: Canvas.drawPolygon(QPolygonF{QPointF(-h, 0), QPointF(0, -h), QPointF(h, 0), QPointF(0, h)}); break;
    // Any other shape is drawn as a filled triangle with its point at the tip.
    default: Canvas.drawPolygon(QPolygonF{QPointF(0, 0), QPointF(size, -h), QPointF(size, h)}); break;
    }
    Canvas.restore();
}

bool TFlexCurve::IsPointInside(const QPoint& DocPoint, bool AsFilled, qint32 Band) const
{
    const QPoint origin = DocRect().topLeft();
    auto map = [&origin](const QPoint& p) { return QPointF(double(origin.x()) + p.x(), double(origin.y()) + p.y()); };
    const QPointF point(DocPoint);
    QPainterPathStroker stroker;
    // The stroke extends the largest of 1, Band and half the pen width on each side. Example: Band
    // 500 with pen 3000 allows hits 1500 units from the line.
    stroker.setWidth(2.0 * std::max<double>({1.0, double(Band), FColors.Pen->Width() / 2.0}));
    if (stroker.createStroke(CurvePath(FPoints, map)).contains(point))
        return true;
    // The interior counts only for closed figures, and only when AsFilled is set or the brush
    // actually paints.
    const bool filled = FColors.Brush->Color() != clNone && FColors.Brush->BrushStyle() != bsClear;
    return (AsFilled || filled) && CurvePath(FPoints, map, true).contains(point);
}

void TFlexCurve::Translate(const TTranslateInfo& Info)
{
    TCurvePoints points = DocPoints();
    for (QPoint& p : points.Points)
        p = TranslateRect(QRect(p, QSize(0, 0)), Info).topLeft();
    SetDocPoints(points);
}
