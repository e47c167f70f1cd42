// Drawing shapes: defaults and storage, geometry, the file format, damaged
// point data and painting.
#include "DocumentPrefixes.h"
#include "DocumentTestClasses.h"
#include "TestInstall.h"
#include "document/uFlexConnector.h"
#include "document/uFlexCurve.h"
#include "document/uFlexDoor.h"
#include "document/uFlexEllipse.h"
#include "document/uFlexHistory.h"
#include "document/uFlexPicture.h"
#include "document/uFlexText.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uPadDriver.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtEndian>
#include <type_traits>

namespace {

// "Name" or "Name.Sub": the property and the sub-property.
TCustomProp* PropOf(TFlexControl* c, const QString& path, QString& sub)
{
    // section('.', 0, 0) keeps the text before the first dot and section('.', 1) keeps everything
    // after it. So "Brush.Color" gives "Brush" and "Color", and a plain "Width" leaves sub empty.
    const QString name = path.section('.', 0, 0);
    sub = path.section('.', 1);
    return c->Props()->ByName(name);
}

QString ValueText(TFlexControl* c, const QString& path)
{
    QString sub;
    TCustomProp* prop = PropOf(c, path, sub);
    // A missing property yields "<missing>", so a renamed property fails the comparison with a
    // readable value instead of dereferencing null.
    return prop ? prop->GetPropValue(sub).toText() : QStringLiteral("<missing>");
}

bool Stored(TFlexControl* c, const QString& path)
{
    QString sub;
    TCustomProp* prop = PropOf(c, path, sub);
    // A missing property counts as not stored, so for a case expecting false only the value check
    // in the same case catches that the property is absent.
    return prop && c->Props()->IsStored(prop, sub);
}

bool Shown(TFlexControl* c, const QString& name)
{
    TCustomProp* prop = c->Props()->ByName(name);
    return prop && prop->Style().contains(psVisible);
}

QImage SolidImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Number of pixels in Rect that differ from the background.
int PaintedPixels(const QImage& image, const QRect& rect, QRgb background = qRgb(255, 255, 255))
{
    int count = 0;
    // Clipping to the image first keeps the loops inside it when a rectangle reaches past an edge.
    // QRect's right() and bottom() are inclusive, hence the <= bounds.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            count += image.pixel(x, y) != background ? 1 : 0;
    return count;
}

template <class T>
QString ClassOf()
{
    // Each if constexpr compiles only its own branch, mapping the type to the class name that
    // CreateControl is given. Any other type falls through to an empty string.
    if constexpr (std::is_same_v<T, TFlexBox>) return "TFlexBox";
    if constexpr (std::is_same_v<T, TFlexEllipse>) return "TFlexEllipse";
    if constexpr (std::is_same_v<T, TFlexCircle>) return "TFlexCircle";
    if constexpr (std::is_same_v<T, TFlexArc>) return "TFlexArc";
    if constexpr (std::is_same_v<T, TFlexPicture>) return "TFlexPicture";
    if constexpr (std::is_same_v<T, TFlexText>) return "TFlexText";
    if constexpr (std::is_same_v<T, TFlexCurve>) return "TFlexCurve";
    if constexpr (std::is_same_v<T, TFlexConnector>) return "TFlexConnector";
    if constexpr (std::is_same_v<T, TFlexDoor>) return "TFlexDoor";
    if constexpr (std::is_same_v<T, TFlexGroup>) return "TFlexGroup";
    return QString();
}

class ShapesTest : public PanelTest {
protected:
    // A control of class T on the active frame and layer (a zero size keeps the class's own).
    template <class T>
    T* make(qint32 left = 0, qint32 top = 0, qint32 width = 0, qint32 height = 0)
    {
        // The cast does not check the class; it relies on ClassOf<T>() naming the class that
        // CreateControl builds.
        return static_cast<T*>(panel.CreateControl(ClassOf<T>(), left, top, width, height));
    }
    TFlexCurve* curve(const TCurvePoints& points, qint32 left = 0, qint32 top = 0)
    {
        // The curve is created at its origin first, and SetPoints then refits its rectangle around
        // the points, as the geometry tests trace.
        auto* c = make<TFlexCurve>(left, top);
        c->SetPoints(points);
        return c;
    }
    static TCurvePoints Line(std::initializer_list<QPoint> points, bool closed = false)
    {
        TCurvePoints p;
        for (const QPoint& pt : points) {
            p.Points.push_back(pt);
            p.Types.push_back(ptNode);
        }
        // The last point's type is overwritten to end the figure, open or closed, so at least one
        // point must be given.
        p.Types.back() = closed ? ptEndNodeClose : ptEndNode;
        return p;
    }
    QImage paint(TFlexControl* c, int scale = 100)
    {
        // The canvas is 200 × 200 and white. At scale 100, a thousand document units make one
        // pixel, as the pixel rectangles in the painting tests show.
        QImage image(200, 200, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        TPaintContext context;
        context.Scale = scale;
        c->Paint(painter, context);
        return image;
    }
};

// ------------------------------------------------------------- registration

TEST(ShapeClasses, EveryShapeIsRegisteredAndStoredUnderItsName)
{
    // Each row pairs a class name with the name written in files. The shapes are stored under THMI
    // names, while the connector and the door keep their own, and the lookups in both directions
    // must agree.
    RegisterTestControls();
    const char* const classes[][2] = {
        {"TFlexBox", "THMIBox"},       {"TFlexEllipse", "THMIEllipse"}, {"TFlexCircle", "THMICircle"},
        {"TFlexArc", "THMIArc"},       {"TFlexPicture", "THMIPicture"}, {"TFlexText", "THMIText"},
        {"TFlexCurve", "THMICurve"},   {"TFlexConnector", "TFlexConnector"}, {"TFlexDoor", "TFlexDoor"},
    };
    for (const auto& c : classes) {
        EXPECT_TRUE(IsFlexControlClassRegistered(c[0])) << c[0];
        EXPECT_EQ(StoredClassName(c[0]), c[1]);
        EXPECT_EQ(ClassNameOfStored(c[1]), c[0]);
    }
}

// ---------------------------------------------------- defaults and storage

struct DefaultCase {
    const char* cls;
    const char* prop;  // "Name" or "Name.Sub"
    const char* value;
    // The check uses the part of prop before the dot, so 1 or 0 tests the top-level property.
    int shown;  // -1: not checked (sub-properties)
    bool stored;
};

TEST_F(ShapesTest, PropertyDefaultsAndStorage)
{
    // PathPoints text is a little-endian 32-bit count, then eight bytes per point, then one type
    // byte per point. A new curve holds 2 points at the origin with types 00 and 01; a new
    // connector holds 3 points with types 00 00 01.
    const DefaultCase cases[] = {
        {"TFlexBox", "Width", "1", 1, true},
        {"TFlexBox", "Height", "1", 1, true},
        {"TFlexBox", "Visible", "True", 0, true},
        {"TFlexBox", "Enabled", "True", 0, true},
        {"TFlexBox", "Brush.Color", "16777215", 0, true},
        {"TFlexBox", "Brush.Style", "bsClear", -1, true},
        {"TFlexBox", "Pen.Color", "0", 0, false},
        {"TFlexBox", "Pen.Width", "1000", -1, false},
        {"TFlexBox", "Pen.Style", "psSolid", -1, false},
        {"TFlexBox", "Roundness", "0", 0, false},
        {"TFlexBox", "BrushStyle", "Clear", 1, true},
        {"TFlexBox", "FillColor", "16777215", 1, true},
        {"TFlexBox", "OutlineColor", "0", 1, true},
        {"TFlexEllipse", "Visible", "True", 0, true},
        {"TFlexEllipse", "Enabled", "False", 0, true},
        {"TFlexEllipse", "BrushStyle", "Clear", 1, true},
        {"TFlexEllipse", "FillColor", "16777215", 1, true},
        {"TFlexEllipse", "OutlineColor", "0", 1, true},
        {"TFlexEllipse", "BeginAngle", "0", 0, false},
        {"TFlexEllipse", "EndAngle", "0", 0, false},
        {"TFlexEllipse", "ArcAxes", "", 0, false},
        {"TFlexCircle", "BrushStyle", "Clear", 1, true},
        {"TFlexArc", "EndAngle", "0", 0, false},
        {"TFlexPicture", "Enabled", "True", 0, true},
        {"TFlexPicture", "AutoSize", "False", 1, false},
        {"TFlexPicture", "FrameIndex", "0", 0, false},
        {"TFlexPicture", "HiColor", "False", 1, true},
        {"TFlexPicture", "Picture.Columns", "1", 1, false},
        {"TFlexPicture", "Picture.Graphic", "", -1, false},
        {"TFlexText", "Enabled", "True", 0, true},
        {"TFlexText", "TextAsImage", "False", 1, true},
        {"TFlexText", "AutoSize", "True", 1, false},
        {"TFlexText", "Text", "Text", 1, true},
        {"TFlexText", "Font.HMIFontCodeString", "Crimson Pro,Regular,12", 1, false},
        {"TFlexText", "Font.IsTolvek_eb_", "False", -1, true},
        {"TFlexText", "Font.InHMI", "True", -1, false},
        {"TFlexText", "WordWrap", "False", 0, false},
        {"TFlexText", "Grayed", "False", 0, false},
        {"TFlexText", "Angle", "0", 0, false},
        {"TFlexText", "Alignment", "Center", 1, false},
        {"TFlexText", "Layout", "Top", 0, false},
        {"TFlexText", "Precise", "False", 0, false},
        {"TFlexText", "PreciseJustify", "False", 0, false},
        {"TFlexText", "AutoScaleFontSize", "False", 1, false},
        {"TFlexText", "MaxFontSize", "0", 0, false},
        {"TFlexText", "FillColor", "16777215", 0, true},
        {"TFlexText", "OutlineColor", "0", 0, true},
        {"TFlexText", "BrushStyle", "Clear", 1, true},
        {"TFlexText", "Pen.Style", "psClear", -1, false},
        {"TFlexCurve", "Visible", "True", 0, true},
        {"TFlexCurve", "Enabled", "False", 0, true},
        {"TFlexCurve", "Width", "1", 1, true},
        {"TFlexCurve", "Brush.Color", "536870911", 0, false},  // no color
        {"TFlexCurve", "Pen.Color", "0", 0, false},
        {"TFlexCurve", "BeginCap.CapStyle", "0", 0, false},
        {"TFlexCurve", "EndCap.Size", "8000", 0, false},
        {"TFlexCurve", "IsSolid", "False", 0, false},
        {"TFlexCurve", "Points", "", 0, false},
        {"TFlexCurve", "PathPoints", "02000000" "0000000000000000" "0000000000000000" "0001", 0, true},
        {"TFlexCurve", "OutlineColor", "0", 1, true},
        {"TFlexConnector", "RerouteMode", "Always", 1, false},
        {"TFlexConnector", "Ortogonal", "True", 1, false},
        {"TFlexConnector", "LinkA", "", 1, false},
        {"TFlexConnector", "LinkB", "", 1, false},
        {"TFlexConnector", "MinimalGap", "0", 1, false},
        {"TFlexConnector", "PathPoints", "03000000" "000000000000000000000000000000000000000000000000" "000001", 0, true},
        {"TFlexDoor", "Visible", "True", 0, true},
        {"TFlexDoor", "Enabled", "False", 0, true},
        {"TFlexDoor", "Width", "16000", 1, true},
        {"TFlexDoor", "Height", "48000", 1, true},
        {"TFlexDoor", "PassA", "0", 1, true},
        {"TFlexDoor", "Orientation", "Vertical", 1, true},
        {"TFlexDoor", "DoorState", "Closed", 1, true},
        {"TFlexDoor", "AccessDir", "Unknown", 1, true},
        {"TFlexDoor", "DoorEvent", "Inactive", 1, true},
        {"TFlexDoor", "UserData.Type", "Door", -1, true},
    };
    for (const DefaultCase& c : cases) {
        // Each case gets a fresh control that is freed afterwards, so a value set in one case
        // cannot leak into the next.
        TFlexControl* control = panel.CreateControl(c.cls, 0, 0, 0, 0);
        const QString what = QString("%1.%2").arg(c.cls, c.prop);
        EXPECT_EQ(ValueText(control, c.prop), c.value) << what.toStdString();
        if (c.shown >= 0) {
            EXPECT_EQ(Shown(control, QString(c.prop).section('.', 0, 0)), c.shown == 1) << what.toStdString();
        }
        EXPECT_EQ(Stored(control, c.prop), c.stored) << what.toStdString();
        control->Free();
    }
}

struct StorageCase {
    const char* cls;
    const char* prop;
    const char* value;  // set through the property's text form
    bool stored;        // afterwards
};

TEST_F(ShapesTest, PropertiesAreWrittenWhenTheyLeaveTheirDefault)
{
    // A value that ends up at its default is not written. An empty Text is not written, and a
    // MinimalGap of −5 becomes 0, which is its default.
    const StorageCase cases[] = {
        {"TFlexBox", "Roundness", "4000", true},
        {"TFlexEllipse", "BeginAngle", "30000", true},
        {"TFlexPicture", "AutoSize", "True", true},
        {"TFlexPicture", "FrameIndex", "2", true},
        {"TFlexText", "AutoSize", "False", true},
        {"TFlexText", "Text", "", false},
        {"TFlexText", "WordWrap", "True", true},
        {"TFlexText", "Grayed", "True", true},
        {"TFlexText", "Angle", "90", true},
        {"TFlexText", "Alignment", "Left", true},
        {"TFlexText", "Layout", "Bottom", true},
        {"TFlexText", "Precise", "True", true},
        {"TFlexText", "PreciseJustify", "True", true},
        {"TFlexText", "AutoScaleFontSize", "True", true},
        {"TFlexText", "MaxFontSize", "12000", true},
        {"TFlexText", "Pen.Style", "psDot", true},
        {"TFlexCurve", "IsSolid", "True", true},
        {"TFlexConnector", "RerouteMode", "Never", true},
        {"TFlexConnector", "Ortogonal", "False", true},
        {"TFlexConnector", "MinimalGap", "3000", true},
        {"TFlexConnector", "MinimalGap", "-5", false},
    };
    for (const StorageCase& c : cases) {
        TFlexControl* control = panel.CreateControl(c.cls, 0, 0, 0, 0);
        QString sub;
        // The property is assumed to exist, and the value goes through its text form.
        PropOf(control, c.prop, sub)->SetPropValue(sub, QString(c.value));
        EXPECT_EQ(Stored(control, c.prop), c.stored) << c.cls << "." << c.prop << " = " << c.value;
        control->Free();
    }
}

TEST_F(ShapesTest, FillAndOutlineColorsMirrorBrushAndPen)
{
    auto* box = make<TFlexBox>(0, 0, 20000, 20000);
    // The fill color reaches the brush, but the brush style stays Clear, so the box remains
    // unfilled until the style changes.
    box->setFillColor(255);
    EXPECT_EQ(box->Brush()->Color(), 255);
    EXPECT_EQ(box->BrushStyleProp()->EnumName(), "Clear");
    EXPECT_FALSE(box->IsFilled());
    box->Brush()->setColor(0x00FF00);
    EXPECT_EQ(box->FillColor(), 0x00FF00);
    box->setOutlineColor(0x123456);
    EXPECT_EQ(box->Pen()->Color(), 0x123456);
    box->Pen()->setColor(7);
    EXPECT_EQ(box->OutlineColor(), 7);

    auto* line = make<TFlexCurve>();
    // Setting the value through the property with an empty sub-name must reach the pen just as the
    // setter does.
    line->Props()->ByName("OutlineColor")->SetPropValue({}, qint32(99));
    EXPECT_EQ(line->Pen()->Color(), 99);
}

TEST_F(ShapesTest, UnfilledBoxLeavesItsInsideAlone)
{
    // In pixels the box spans 10–60 across and 10–50 down, so (35, 30) is inside and (10, 30) lies
    // on the left outline.
    auto* box = make<TFlexBox>(10000, 10000, 50000, 40000);
    box->setFillColor(255);
    QImage image = paint(box);
    EXPECT_EQ(image.pixel(35, 30), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(10, 30), qRgb(0, 0, 0));  // the outline
    // With enum index 0 the inside takes the fill color 255. That reads as red because colors are
    // 0x00BBGGRR, as the mask color below also shows.
    box->BrushStyleProp()->setEnumIndex(0);
    image = paint(box);
    EXPECT_EQ(image.pixel(35, 30), qRgb(255, 0, 0));
}

// ---------------------------------------------------------- ellipses, arcs

struct ArcPointCase {
    qint32 angle;
    QPoint point;
};

TEST(EllipseGeometry, AnglesMapToPointsOfTheAxes)
{
    // Angles are in thousandths of a degree, counted upward from the right middle. For 45000 the
    // centre is (50000, 25000) and the half sides are 50000 and 25000, so x = 50000 + 35355 =
    // 85355 and y = 25000 − 17678 = 7322.
    const QRect axes(0, 0, 100000, 50000);
    const ArcPointCase cases[] = {
        {0, {100000, 25000}},  {90000, {50000, 0}},     {180000, {0, 25000}},   {270000, {50000, 50000}},
        {360000, {100000, 25000}}, {-90000, {50000, 50000}}, {45000, {85355, 7322}},
    };
    for (const ArcPointCase& c : cases)
        EXPECT_EQ(TFlexEllipse::AnglePoint(axes, c.angle), c.point) << c.angle;
    // Half sides are rounded first: an odd width puts 0 degrees one unit beyond the edge.
    EXPECT_EQ(TFlexEllipse::AnglePoint(QRect(10, 20, 3, 5), 0), QPoint(14, 23));
}

TEST_F(ShapesTest, QuarterArcRunsFromTheRightMiddleToTheTopMiddle)
{
    auto* arc = make<TFlexEllipse>(0, 0, 100000, 50000);
    arc->setEndAngle(90000);
    EXPECT_TRUE(arc->IsArc());
    EXPECT_EQ(arc->BeginPoint(), QPoint(100000, 25000));
    EXPECT_EQ(arc->EndPoint(), QPoint(50000, 0));
    // The control holds the arc; the ellipse keeps its axes.
    EXPECT_EQ(arc->AxesRect(), QRect(0, 0, 100000, 50000));
    // The quarter runs from (100000, 25000) to (50000, 0), so it spans x 50000–100000 and y
    // 0–25000.
    EXPECT_EQ(arc->DocRect(), QRect(50000, 0, 50000, 25000));
    // ArcAxes text holds left;top;right;bottom of the axes, followed by the begin and end angles.
    EXPECT_EQ(ValueText(arc, "ArcAxes"), "0;0;100000;50000;0;90000");
    EXPECT_TRUE(Stored(arc, "ArcAxes"));
    // A pie (filled) holds the centre, which this quarter has on its corner.
    arc->BrushStyleProp()->setEnumIndex(0);
    EXPECT_EQ(arc->DocRect(), QRect(50000, 0, 50000, 25000));
    arc->setBeginAngle(45000);
    // With the begin at 45 degrees, the pie holds (85355, 7322), (50000, 0) and the centre (50000,
    // 25000). Its x range is 50000–85355, which gives the width 35355.
    EXPECT_EQ(arc->DocRect(), QRect(50000, 0, 35355, 25000));
    // Equal angles make it a whole ellipse in its axes again.
    arc->setEndAngle(45000);
    EXPECT_FALSE(arc->IsArc());
    EXPECT_EQ(arc->DocRect(), QRect(0, 0, 100000, 50000));
    EXPECT_FALSE(Stored(arc, "ArcAxes"));
}

TEST_F(ShapesTest, ArcAxesMoveAndScaleWithTheControl)
{
    auto* arc = make<TFlexEllipse>(0, 0, 100000, 50000);
    arc->setEndAngle(180000);
    ASSERT_EQ(arc->DocRect(), QRect(0, 0, 100000, 25000));
    arc->SetDocRect(QRect(10000, 20000, 50000, 25000));
    // The upper half's rectangle shrinks from 100000 × 25000 to 50000 × 25000. The axes therefore
    // scale by one half across and by one down, giving 50000 × 50000 at the new corner. 0 degrees
    // lands at (10000 + 50000, 20000 + 25000).
    EXPECT_EQ(arc->AxesRect(), QRect(10000, 20000, 50000, 50000));
    EXPECT_EQ(arc->BeginPoint(), QPoint(60000, 45000));
}

TEST_F(ShapesTest, UndoingAnAngleRestoresTheWholeEllipse)
{
    panel.History()->setActive(true);
    auto* arc = make<TFlexEllipse>(0, 0, 100000, 50000);
    // One undo step covers both the angle and the rectangle it changed.
    arc->setEndAngle(90000);
    ASSERT_EQ(arc->DocRect(), QRect(50000, 0, 50000, 25000));
    ASSERT_TRUE(panel.History()->Undo());
    EXPECT_EQ(arc->EndAngle(), 0);
    EXPECT_EQ(arc->DocRect(), QRect(0, 0, 100000, 50000));
    ASSERT_TRUE(panel.History()->Redo());
    EXPECT_EQ(arc->DocRect(), QRect(50000, 0, 50000, 25000));
}

TEST_F(ShapesTest, OlderArcKeepsItsGeometryUntilItsAnglesAreEdited)
{
    const QByteArray doc = "document Old\r\n"
                           "  object Layer1: THMILayer\r\n  end\r\n"
                           "  object Main: THMIFrame\r\n"
                           "    object Arc1: THMIArc\r\n"
                           "      BeginAngle = 0\r\n      EndAngle = 90000\r\n"
                           "      Height = 50000\r\n      Layer = Layer1\r\n      Width = 100000\r\n"
                           "    end\r\n"
                           "  end\r\n"
                           "end\r\n";
    // The file has no ArcAxes, so the loaded arc uses its own rectangle as its axes. Only editing
    // an angle gives it separate axes, after which its rectangle shrinks to the upper half, 100000
    // × 25000.
    LoadBytes(panel, doc);
    auto* arc = dynamic_cast<TFlexArc*>(panel.FindControl("Arc1"));
    ASSERT_TRUE(arc);
    EXPECT_EQ(arc->DocRect(), QRect(0, 0, 100000, 50000));
    EXPECT_EQ(arc->AxesRect(), arc->DocRect());
    EXPECT_FALSE(arc->HasOwnAxes());
    EXPECT_EQ(arc->EndPoint(), QPoint(50000, 0));
    arc->setEndAngle(180000);
    EXPECT_TRUE(arc->HasOwnAxes());
    EXPECT_EQ(arc->AxesRect(), QRect(0, 0, 100000, 50000));
    EXPECT_EQ(arc->DocRect(), QRect(0, 0, 100000, 25000));
}

TEST_F(ShapesTest, ArcAxesInAGroupAreDocumentCoordinatesAndLoadBack)
{
    auto* group = make<TFlexGroup>(30000, 40000, 0, 0);
    auto* arc = TFlexControl::Create<TFlexEllipse>(&panel, group);
    arc->SetDocRect(QRect(30000, 40000, 100000, 50000));
    arc->setEndAngle(90000);
    ASSERT_EQ(arc->AxesRect(), QRect(30000, 40000, 100000, 50000));
    // Right and bottom are 30000 + 100000 and 40000 + 50000. The values are document coordinates,
    // not offsets from the group at (30000, 40000).
    EXPECT_EQ(ValueText(arc, "ArcAxes"), "30000;40000;130000;90000;0;90000");
    const QByteArray bytes = SaveBytes(panel);
    TFlexPanel other;
    LoadBytes(other, bytes);
    auto* loaded = dynamic_cast<TFlexEllipse*>(other.FindControlByID(arc->ID()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->AxesRect(), arc->AxesRect());
    EXPECT_EQ(loaded->DocRect(), arc->DocRect());
    // Saving the loaded copy must give the same bytes, so the arc's axes and angles come back
    // exactly as saved.
    EXPECT_EQ(SaveBytes(other), bytes);
}

// ---------------------------------------------------------------- pictures

TEST_F(ShapesTest, AutoSizedSpriteSheetTakesTheSizeOfOneCell)
{
    auto* picture = make<TFlexPicture>(0, 0, 30000, 30000);
    QImage sheet = SolidImage(100, 40, Qt::red);
    QPainter(&sheet).fillRect(50, 0, 50, 40, Qt::blue);
    picture->SetImage(sheet);
    // 100 × 40 pixels in 2 columns give a 50 × 40 cell, which AutoSize turns into 50000 × 40000
    // units.
    picture->Picture()->SetPropValue("Columns", qint32(2));
    EXPECT_EQ(picture->Width(), 30000);  // no AutoSize yet
    picture->setAutoSize(true);
    EXPECT_EQ(picture->Width(), 50000);
    EXPECT_EQ(picture->Height(), 40000);
    // While AutoSize is on, Width and Height are read-only and setWidth is ignored.
    EXPECT_TRUE(picture->Props()->IsReadOnly(picture->Props()->ByName("Width")));
    EXPECT_TRUE(picture->Props()->IsReadOnly(picture->Props()->ByName("Height")));
    picture->setWidth(10000);
    EXPECT_EQ(picture->Width(), 50000);
    picture->setAutoSize(false);
    picture->setWidth(10000);
    EXPECT_EQ(picture->Width(), 10000);

    EXPECT_EQ(picture->CellSize(), QSize(50, 40));
    EXPECT_EQ(picture->FrameImage().pixel(10, 10), QColor(Qt::red).rgb());
    picture->setFrameIndex(1);
    EXPECT_EQ(picture->FrameImage().pixel(10, 10), QColor(Qt::blue).rgb());
    // Index 3 wraps to cell 1, the blue right half.
    picture->setFrameIndex(3);  // modulo the two cells
    EXPECT_EQ(picture->FrameImage().pixel(10, 10), QColor(Qt::blue).rgb());
}

TEST_F(ShapesTest, PictureDataDecodesWithAndWithoutItsLength)
{
    const QImage image = SolidImage(3, 2, Qt::green);
    const QByteArray bitmap = EncodeBitmapGraphic(image);
    // Bitmap data starts with a little-endian 32-bit length of the rest. PNG data without that
    // length must decode too, and garbage or a length far past the data yields a null image.
    EXPECT_EQ(qFromLittleEndian<quint32>(bitmap.constData()), quint32(bitmap.size() - 4));
    EXPECT_EQ(DecodeGraphic(bitmap).size(), QSize(3, 2));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    EXPECT_EQ(DecodeGraphic(png).pixel(0, 0), QColor(Qt::green).rgb());
    EXPECT_TRUE(DecodeGraphic("garbage").isNull());
    EXPECT_TRUE(DecodeGraphic(QByteArray("\xff\xff\xff\x7f" "BM", 6)).isNull());
}

TEST_F(ShapesTest, MaskedPictureMakesItsMaskColorTransparent)
{
    auto* picture = make<TFlexPicture>(0, 0, 10000, 10000);
    QImage image = SolidImage(4, 4, QColor(0, 0, 255));
    image.setPixel(0, 0, qRgb(255, 0, 0));
    picture->SetImage(image);
    picture->Picture()->SetPropValue("Masked", true);
    picture->Picture()->SetPropValue("MaskColor", qint32(0xFF0000));  // blue as 0x00BBGGRR
    const QImage decoded = picture->Image();
    // Every pixel of the mask color becomes fully transparent, while the one red pixel keeps its
    // color.
    EXPECT_EQ(qAlpha(decoded.pixel(1, 1)), 0);
    EXPECT_EQ(decoded.pixel(0, 0), qRgb(255, 0, 0));
}

class PictureModelTest : public DataModuleTest {};

TEST_F(PictureModelTest, HiColorFollowsTheCurrentPanelModel)
{
    RegisterTestControls();
    TFlexPanel panel;
    panel.NewDocument();
    // The default is read when a picture is created, so after the panel model changes, a new
    // picture takes the new model's value.
    ASSERT_TRUE(Tdm().PadDriver()->HiColor2());  // the installation's default model
    EXPECT_TRUE(static_cast<TFlexPicture*>(panel.CreateControl("TFlexPicture", 0, 0, 0, 0))->HiColor());
    Tdm().SetPadType("ZNT-2800", hoPortrait);
    ASSERT_FALSE(Tdm().PadDriver()->HiColor2());
    EXPECT_FALSE(static_cast<TFlexPicture*>(panel.CreateControl("TFlexPicture", 0, 0, 0, 0))->HiColor());
}

// ------------------------------------------------------------------- texts

QFont TextFont(TFlexText* text)
{
    // Builds a font like the control's, with the size in units divided by 1000 used as pixels, so
    // the test measures with the same metrics.
    QFont font(text->Font()->FontName());
    font.setPixelSize(text->Font()->SizeInUnits() / 1000);
    return font;
}

TEST_F(ShapesTest, AutoSizedTextFollowsItsExtentPlusThePen)
{
    auto* text = make<TFlexText>(0, 0, 5000, 5000);
    text->setText("Hello panel");
    const QFontMetricsF metrics(TextFont(text));
    // For example, an advance of 80.4 pixels makes 80400 units, and adding 2000 for the pen gives
    // 82400.
    EXPECT_EQ(text->Width(), qint32(std::llround(metrics.horizontalAdvance("Hello panel") * 1000)) + 2000);
    EXPECT_EQ(text->Height(), qint32(std::llround(metrics.height() * 1000)) + 2000);
    // Two lines: one more line spacing.
    text->setText("Hello\r\npanel");
    // Two lines measure one line spacing plus one line height, and the width is that of the wider
    // line.
    EXPECT_EQ(text->Height(), qint32(std::llround((metrics.lineSpacing() + metrics.height()) * 1000)) + 2000);
    const double wider = std::max(metrics.horizontalAdvance("Hello"), metrics.horizontalAdvance("panel"));
    EXPECT_EQ(text->Width(), qint32(std::llround(wider * 1000)) + 2000);
    // Both sides follow the text: they are read-only.
    const qint32 width = text->Width();
    text->setWidth(90000);
    text->setHeight(90000);
    EXPECT_EQ(text->Width(), width);
    // Height is read-only as well, so 90000 is not taken.
    EXPECT_NE(text->Height(), 90000);
    text->setAutoSize(false);
    text->setWidth(90000);
    EXPECT_EQ(text->Width(), 90000);
}

TEST_F(ShapesTest, WrappedTextKeepsItsWidthAndGrowsDown)
{
    auto* text = make<TFlexText>();
    text->setText("one two three four five six");
    text->setWordWrap(true);
    text->setWidth(40000);
    EXPECT_EQ(text->Width(), 40000);
    const QFontMetricsF metrics(TextFont(text));
    // 40000 units less the 2000 for the pen leave 38 pixels to wrap in.
    const TTextBlock block = text->LayoutText(38, 0);
    ASSERT_GT(block.Lines.size(), 1u);
    // A word wider than the box stands alone; longer lines fit the box.
    for (const TTextBlock::Line& line : block.Lines) {
        if (line.Text.contains(' ')) {
            EXPECT_LE(line.Width, 38) << line.Text.toStdString();
        }
    }
    // n lines measure (n − 1) line spacings plus one line height, plus the pen's 2000.
    EXPECT_EQ(text->Height(),
              qint32(std::llround(((block.Lines.size() - 1) * metrics.lineSpacing() + metrics.height()) * 1000)) + 2000);
}

TEST_F(ShapesTest, LoadingATextKeepsItsWidth)
{
    auto* text = make<TFlexText>();
    text->setText("Width from the file");
    text->setAutoSize(false);
    text->setWidth(123000);
    text->setHeight(77000);
    // Switching AutoSize through the property resizes the text, so the saved Width differs from
    // 123000 and is edited back into the bytes below.
    text->Props()->ByName("AutoSize")->SetPropValue({}, true);
    ASSERT_NE(text->Width(), 123000);
    QByteArray bytes = SaveBytes(panel);
    const QByteArray width = "Width = " + QByteArray::number(text->Width());
    ASSERT_TRUE(bytes.contains(width));
    bytes.replace(width, "Width = 123000");
    const QByteArray height = "Height = " + QByteArray::number(text->Height());
    bytes.replace(height, "Height = 77000");
    TFlexPanel other;
    LoadBytes(other, bytes);
    auto* loaded = static_cast<TFlexText*>(other.FindControlByID(text->ID()));
    EXPECT_EQ(loaded->Width(), 123000);
    // Loading keeps the width from the file, while the height is measured again from the text.
    EXPECT_EQ(loaded->Height(), text->Height());  // the height follows the text
}

TEST_F(ShapesTest, FontHeightFollowsTheControlWhenScaling)
{
    auto* text = make<TFlexText>();
    text->setAngle(90);
    text->setAutoScaleFontSize(true);
    text->setWidth(24000);
    // At 90 degrees the control's width drives the font: 24000 units give a font height of −24 and
    // a size of 18.
    EXPECT_EQ(text->Font()->Height(), -24);
    EXPECT_EQ(text->Font()->Size(), 18);
    text->setHeight(60000);  // not the height at 90 degrees
    EXPECT_EQ(text->Font()->Height(), -24);

    auto* upright = make<TFlexText>();
    upright->setAutoScaleFontSize(true);
    // A MaxFontSize of 16000 caps the font at 16 pixels even though the control is 40 pixels high;
    // a value of 0 removes the cap.
    upright->setMaxFontSize(16000);
    upright->setHeight(40000);
    EXPECT_EQ(upright->Height(), 40000);
    EXPECT_EQ(upright->Font()->Height(), -16);  // limited by MaxFontSize
    upright->setMaxFontSize(0);
    EXPECT_EQ(upright->Font()->Height(), -40);
}

TEST_F(ShapesTest, AlignmentAndLayoutPlaceTheLines)
{
    auto* text = make<TFlexText>();
    text->setText("ab");
    // LayoutText takes the box in pixels. With a box width of 100 and a line width of w, left
    // alignment puts the line at 0, right at 100 − w, and centre halfway between.
    const double w = text->LayoutText(100, 50).Lines[0].Width;
    text->setAlignment(taLeft);
    EXPECT_DOUBLE_EQ(text->LayoutText(100, 50).Lines[0].X, 0);
    text->setAlignment(taRight);
    EXPECT_DOUBLE_EQ(text->LayoutText(100, 50).Lines[0].X, 100 - w);
    text->setAlignment(taCenter);
    EXPECT_DOUBLE_EQ(text->LayoutText(100, 50).Lines[0].X, (100 - w) / 2);
    text->setLayout(tlBottom);
    const TTextBlock block = text->LayoutText(100, 50);
    // Bottom layout puts the block's top at the box height less the block height.
    EXPECT_DOUBLE_EQ(block.Lines[0].Y, 50 - block.Height);
}

TEST_F(ShapesTest, PreciseLayoutBreaksAlikeAtEveryZoomAndJustifies)
{
    auto* text = make<TFlexText>();
    text->setText("the quick brown fox jumps over the lazy dog again and again");
    text->setWordWrap(true);
    text->setPrecise(true);
    text->setPreciseJustify(true);
    const TTextBlock normal = text->LayoutText(120, 200, 100);
    ASSERT_GT(normal.Lines.size(), 2u);
    for (int scale : {37, 150, 400}) {
        // The box grows with the zoom, yet the precise layout must break the same words onto the
        // same lines at 37, 150 and 400 percent.
        const TTextBlock zoomed = text->LayoutText(120.0 * scale / 100, 200.0 * scale / 100, scale);
        ASSERT_EQ(zoomed.Lines.size(), normal.Lines.size()) << scale;
        for (size_t i = 0; i < normal.Lines.size(); ++i)
            EXPECT_EQ(zoomed.Lines[i].Text, normal.Lines[i].Text) << scale;
    }
    // Every line of two or more words spans the box: equal gaps, the last
    // word ending at the right edge.
    int justified = 0;
    for (const TTextBlock::Line& line : normal.Lines) {
        // Lines without word entries are not justified, so they are skipped.
        if (line.Words.empty())
            continue;
        ++justified;
        EXPECT_DOUBLE_EQ(line.Words.front().X, 0);
        EXPECT_NEAR(line.Words.back().X + line.Words.back().Width, 120, 1e-9);
        // The first word starts at 0, so the second word's X less the first word's width is the
        // gap.
        const double gap = line.Words[1].X - line.Words[0].Width;
        for (size_t k = 1; k < line.Words.size(); ++k)
            EXPECT_NEAR(line.Words[k].X - (line.Words[k - 1].X + line.Words[k - 1].Width), gap, 1e-9);
    }
    EXPECT_GE(justified, 2);
    // Lines lie one whole-pixel line spacing apart.
    const double spacing = normal.Lines[1].Y - normal.Lines[0].Y;
    EXPECT_NEAR(spacing, std::round(spacing), 1e-9);
    EXPECT_DOUBLE_EQ(normal.Lines[2].Y - normal.Lines[1].Y, spacing);
}

TEST_F(ShapesTest, TextAsImageUsesADesktopFont)
{
    auto* text = make<TFlexText>();
    // A text starts with an HMI font, takes a desktop font once drawn as an image, and the loaded
    // copy keeps that.
    EXPECT_TRUE(text->Font()->InHMI());
    text->setTextAsImage(true);
    EXPECT_FALSE(text->Font()->InHMI());
    const QByteArray bytes = SaveBytes(panel);
    TFlexPanel other;
    LoadBytes(other, bytes);
    EXPECT_FALSE(static_cast<TFlexText*>(other.FindControlByID(text->ID()))->Font()->InHMI());
}

// ------------------------------------------------------------------ curves

TEST_F(ShapesTest, CurveFitsItsRectangleToItsPoints)
{
    TFlexCurve* c = curve(Line({{-5000, 3000}, {15000, 8000}, {5000, -2000}}), 10000, 20000);
    // The lowest x is −5000 and the lowest y is −2000, so the rectangle starts at (10000 − 5000,
    // 20000 − 2000) = (5000, 18000) and spans 20000 × 10000. Each point shifts by (5000, 2000), so
    // (−5000, 3000) becomes (0, 5000), and DocPoint adds the corner back.
    EXPECT_EQ(c->BoundsRect(), QRect(5000, 18000, 20000, 10000));
    EXPECT_EQ(c->Point(0), QPoint(0, 5000));
    EXPECT_EQ(c->Point(1), QPoint(20000, 10000));
    EXPECT_EQ(c->Point(2), QPoint(10000, 0));
    EXPECT_EQ(c->DocPoint(1), QPoint(25000, 28000));
}

TEST_F(ShapesTest, BezierCurveFitsTheCurveNotItsControlPoints)
{
    TCurvePoints bezier{{{0, 0}, {0, 40000}, {40000, 40000}, {40000, 0}}, {ptNode, ptControl, ptControl, ptEndNode}};
    TFlexCurve* c = curve(bezier);
    // The cubic's y is 120000 · t · (1 − t), highest at t = 0.5 with 30000. The height is
    // therefore 30000, while the control points reach 40000.
    EXPECT_EQ(c->BoundsRect(), QRect(0, 0, 40000, 30000));
    EXPECT_EQ(c->Point(1), QPoint(0, 40000));  // control points may lie outside
}

TEST_F(ShapesTest, StraightAndEmptyCurvesGetTheirSizes)
{
    TFlexCurve* vertical = curve(Line({{7000, 0}, {7000, 10000}}));
    // A straight vertical line gets a width of 1, not 0. An empty curve keeps 0 × 0 and writes no
    // PathPoints.
    EXPECT_EQ(vertical->BoundsRect(), QRect(7000, 0, 1, 10000));
    TFlexCurve* empty = curve(TCurvePoints());
    EXPECT_EQ(empty->Width(), 0);
    EXPECT_EQ(empty->Height(), 0);
    EXPECT_FALSE(Stored(empty, "PathPoints"));
    // A new curve: a node and an end node at its origin.
    auto* fresh = make<TFlexCurve>(3000, 4000);
    EXPECT_EQ(fresh->CurvePoints(), (TCurvePoints{{{0, 0}, {0, 0}}, {ptNode, ptEndNode}}));
    EXPECT_EQ(fresh->BoundsRect(), QRect(3000, 4000, 1, 1));
}

TEST_F(ShapesTest, ResizingACurveScalesItsPoints)
{
    TFlexCurve* c = curve(Line({{0, 0}, {20000, 10000}}));
    c->SetDocRect(QRect(0, 0, 40000, 5000));
    // The width doubles and the height halves, so (20000, 10000) becomes (40000, 5000).
    EXPECT_EQ(c->Point(1), QPoint(40000, 5000));
}

TEST_F(ShapesTest, SolidCurveClosesItsFigures)
{
    TFlexCurve* c = curve(Line({{0, 0}, {10000, 0}, {0, 10000}}));
    c->setIsSolid(true);
    // IsSolid switches only the last type, between a closing end and an open end.
    EXPECT_EQ(c->PointType(2), ptEndNodeClose);
    c->setIsSolid(false);
    EXPECT_EQ(c->PointType(2), ptEndNode);
}

TEST_F(ShapesTest, PointsAndTheirRectangleUndoAsOneStep)
{
    TFlexCurve* c = curve(Line({{0, 0}, {10000, 10000}}), 5000, 5000);
    panel.History()->setActive(true);
    const TCurvePoints before = c->CurvePoints();
    const QRect rect = c->BoundsRect();
    // One SetPoints call changes both the points and the rectangle, so a single undo or redo must
    // restore both together.
    c->SetPoints(Line({{-3000, 0}, {30000, 2000}, {0, 9000}}));
    const TCurvePoints after = c->CurvePoints();
    const QRect moved = c->BoundsRect();
    ASSERT_NE(moved, rect);
    ASSERT_TRUE(panel.History()->Undo());
    EXPECT_EQ(c->CurvePoints(), before);
    EXPECT_EQ(c->BoundsRect(), rect);
    ASSERT_TRUE(panel.History()->Redo());
    EXPECT_EQ(c->CurvePoints(), after);
    EXPECT_EQ(c->BoundsRect(), moved);
}

TEST_F(ShapesTest, OlderPointsFormReadsAsOneFigure)
{
    QByteArray points;
    // The older Points form is bare little-endian 32-bit x, y pairs, with no count and no types.
    for (qint32 v : {0, 0, 10000, 0, 10000, 10000}) {
        char le[4];
        qToLittleEndian(v, le);
        points.append(le, 4);
    }
    const QByteArray doc = "document D\r\n  object Layer1: THMILayer\r\n  end\r\n  object Main: THMIFrame\r\n"
                           "    object Line1: THMICurve\r\n      IsSolid = True\r\n      Layer = Layer1\r\n"
                           "      Points = {" + points.toHex().toUpper() + "}\r\n    end\r\n  end\r\nend\r\n";
    LoadBytes(panel, doc);
    auto* c = dynamic_cast<TFlexCurve*>(panel.FindControl("Line1"));
    ASSERT_TRUE(c);
    // Without types the points read as one figure, and IsSolid = True closes its end.
    EXPECT_EQ(c->CurvePoints(),
              (TCurvePoints{{{0, 0}, {10000, 0}, {10000, 10000}}, {ptNode, ptNode, ptEndNodeClose}}));
    const QByteArray saved = SaveBytes(panel);
    EXPECT_TRUE(saved.contains("PathPoints = {"));
    // Saving writes only the new PathPoints form.
    EXPECT_FALSE(saved.contains("Points = {0000"));
}

TEST_F(ShapesTest, CapSizeFollowsThePenUnlessFixed)
{
    auto* c = make<TFlexCurve>();
    // The size is the larger of 8000 and four times the pen width. A pen of 3000 gives 12000; a
    // pen of 500 gives 2000, so 8000 stays. FixedSize makes the Size value apply instead.
    EXPECT_EQ(c->CapSize(c->EndCap()), 8000);
    c->Pen()->setWidth(3000);
    EXPECT_EQ(c->CapSize(c->EndCap()), 12000);
    c->Pen()->setWidth(500);
    EXPECT_EQ(c->CapSize(c->EndCap()), 8000);
    c->EndCap()->SetPropValue("FixedSize", true);
    c->EndCap()->SetPropValue("Size", qint32(5000));
    EXPECT_EQ(c->CapSize(c->EndCap()), 5000);
}

// ------------------------------------------------------ damaged point data

QByteArray PathData(qint32 count, int points, const QByteArray& types)
{
    // The count and the number of points are set separately so that a header can disagree with the
    // data. Every coordinate byte is 0x01, and the type bytes are appended as given.
    QByteArray data(4, '\0');
    qToLittleEndian(count, data.data());
    data += QByteArray(points * 8, '\x01');
    return data + types;
}

struct DamageCase {
    const char* name;
    QByteArray data;
    bool accepted;
};

TEST(CurvePointData, OnlyDataOfTheRightLengthAndTypesIsRead)
{
    // A good record of 3 points is 4 + 3 · 8 + 3 = 31 bytes. One byte less or more, a count below
    // zero or far past the data, and type 7 are all refused.
    const DamageCase cases[] = {
        {"3 points in 31 bytes", PathData(3, 3, QByteArray("\0\0\1", 3)), true},
        {"3 points in 30 bytes", PathData(3, 3, QByteArray("\0\0", 2)), false},
        {"a byte too many", PathData(3, 3, QByteArray("\0\0\1\1", 4)), false},
        {"no points", PathData(0, 0, QByteArray()), true},
        {"negative count", PathData(-1, 0, QByteArray()), false},
        {"huge count", PathData(0x7FFFFFFF, 1, QByteArray("\0", 1)), false},
        {"unknown type", PathData(2, 2, QByteArray("\0\7", 2)), false},
        {"shorter than a count", QByteArray("\1\0", 2), false},
        {"empty", QByteArray(), false},
    };
    for (const DamageCase& c : cases) {
        // The points hold a known value first, so a refused read can be seen to leave them
        // untouched.
        TCurvePoints points{{{5, 5}}, {ptEndNode}};
        const TCurvePoints before = points;
        EXPECT_EQ(ReadPathPoints(c.data, points), c.accepted) << c.name;
        if (!c.accepted) {
            EXPECT_EQ(points, before) << c.name;
        }
    }
    // Writing and reading back must keep negative and large coordinates and the closing type.
    const TCurvePoints points{{{1, -2}, {-300000, 400000}}, {ptNode, ptEndNodeClose}};
    TCurvePoints back;
    ASSERT_TRUE(ReadPathPoints(WritePathPoints(points), back));
    EXPECT_EQ(back, points);
}

TEST_F(ShapesTest, DamagedPointDataInAFileLeavesTheCurveAndLoads)
{
    const QByteArray head = "document D\r\n  object Layer1: THMILayer\r\n  end\r\n  object Main: THMIFrame\r\n"
                            "    object Line1: THMICurve\r\n      Layer = Layer1\r\n";
    const QByteArray tail = "      Width = 5000\r\n    end\r\n  end\r\nend\r\n";
    // The first two values carry a missing type byte and an unknown type 9. The others are too
    // short, blank, a number instead of data, or the older form with bytes that make no whole
    // pair.
    const QByteArray values[] = {
        "      PathPoints = {" + PathData(3, 3, QByteArray("\0\0", 2)).toHex().toUpper() + "}\r\n",
        "      PathPoints = {" + PathData(2, 2, QByteArray("\0\x09", 2)).toHex().toUpper() + "}\r\n",
        "      PathPoints = {FFFFFFFF}\r\n",
        "      PathPoints = {0}\r\n",
        "      PathPoints = { }\r\n",
        "      PathPoints = 12\r\n",
        "      Points = {0102030405}\r\n",
        "      PathPoints = {03000000" "0000000000000000" "0000000000000000",
    };
    for (const QByteArray& value : values) {
        TFlexPanel other;
        try {
            LoadBytes(other, head + value + tail);
        } catch (const Exception&) {
            // Hex data running into the following lines is no hex data: the load fails.
            EXPECT_TRUE(value.endsWith("0000000000000000")) << value.toStdString();
            continue;
        }
        auto* c = dynamic_cast<TFlexCurve*>(other.FindControl("Line1"));
        ASSERT_TRUE(c) << value.toStdString();
        // Refused point data leaves the curve with no points, and painting it afterwards must
        // still work.
        EXPECT_EQ(c->PointCount(), 0) << value.toStdString();
        QImage image(50, 50, QImage::Format_RGB32);
        QPainter painter(&image);
        c->Paint(painter, TPaintContext());
    }
}

TEST_F(ShapesTest, StrayPointTypesPaintAsLines)
{
    // Control points without their partner or their node, a figure without end.
    const TCurvePoints odd{{{0, 0}, {10000, 0}, {10000, 10000}, {0, 10000}, {5000, 5000}},
                           {ptControl, ptControl, ptNode, ptControl, ptNode}};
    TFlexCurve* c = curve(odd, 10000, 10000);
    EXPECT_EQ(c->PointCount(), 5);
    // Stray control points must still be drawn, so some pixel around the curve's 10–20 pixel
    // square is painted.
    EXPECT_GT(PaintedPixels(paint(c), QRect(9, 9, 13, 13)), 0);
    const QPainterPath path = CurvePath(odd, [](const QPoint& p) { return QPointF(p); });
    // The path runs through all five points as lines, so its bounds are exactly the points'
    // 0–10000 square.
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 10000, 10000));
}

// -------------------------------------------------------------- connectors

class ConnectorTest : public ShapesTest {
protected:
    void SetUp() override
    {
        ShapesTest::SetUp();
        // A covers 10000–30000 in both directions, and B covers 100000–120000 across and
        // 60000–80000 down. So A's right middle is (30000, 20000) and B's left middle is (100000,
        // 70000).
        a = make<TFlexBox>(10000, 10000, 20000, 20000);
        b = make<TFlexBox>(100000, 60000, 20000, 20000);
        link = make<TFlexConnector>();
        link->setMinimalGap(5000);
        link->SetPoints(Line({{30000, 20000}, {100000, 70000}}));
        link->setLinkA(a);
        link->setLinkB(b);
    }
    // The last point of the path in document coordinates, which is the end linked to B.
    QPoint end() const { return link->DocPoint(link->PointCount() - 1); }
    TFlexBox* a = nullptr;
    TFlexBox* b = nullptr;
    TFlexConnector* link = nullptr;
};

bool Orthogonal(const TFlexCurve* c)
{
    // Each segment must keep either x or y, so any diagonal step fails.
    for (int i = 1; i < c->PointCount(); ++i)
        if (c->Point(i).x() != c->Point(i - 1).x() && c->Point(i).y() != c->Point(i - 1).y())
            return false;
    return true;
}

TEST_F(ConnectorTest, LinkedEndsSitOnConnectionPointsWithAnOrthogonalPath)
{
    EXPECT_EQ(link->LinkedA(), a);
    EXPECT_EQ(link->LinkedB(), b);
    EXPECT_EQ(link->DocPoint(0), QPoint(30000, 20000));  // right middle of A
    EXPECT_EQ(end(), QPoint(100000, 70000));             // left middle of B
    // Out of A to the right, down half way, into B from the left.
    ASSERT_EQ(link->PointCount(), 4);
    // The bend lies halfway across, at (30000 + 100000) / 2 = 65000.
    EXPECT_EQ(link->DocPoint(1), QPoint(65000, 20000));
    EXPECT_EQ(link->DocPoint(2), QPoint(65000, 70000));
    EXPECT_TRUE(Orthogonal(link));
    // A link made to a far point moves that end to the nearest connection point.
    auto* c = make<TFlexBox>(0, 100000, 10000, 10000);
    link->setLinkB(c);
    // C spans 0–10000 across and 100000–110000 down, so its right middle is (10000, 105000).
    EXPECT_EQ(end(), QPoint(10000, 105000));  // right middle of C
    EXPECT_TRUE(Orthogonal(link));
}

TEST_F(ConnectorTest, EndsFollowTheirControls)
{
    b->SetDocRect(QRect(120000, 100000, 40000, 20000));
    // B now spans 120000–160000 and 100000–120000, so its left middle is (120000, 110000). A,
    // moved to left 0, has its right middle at x 20000.
    EXPECT_EQ(end(), QPoint(120000, 110000));
    EXPECT_TRUE(Orthogonal(link));
    a->setLeft(0);
    EXPECT_EQ(link->DocPoint(0), QPoint(20000, 20000));
}

TEST_F(ConnectorTest, NeverReroutedPathsKeepTheirMiddle)
{
    link->setRerouteMode(rmNever);
    const QPoint middle = link->DocPoint(1);
    b->setTop(90000);
    // B's top of 90000 plus half of 20000 gives 100000. The inner point stays put, so the last
    // segment runs diagonally.
    EXPECT_EQ(end(), QPoint(100000, 100000));
    EXPECT_EQ(link->DocPoint(1), middle);
    EXPECT_FALSE(Orthogonal(link));
    EXPECT_EQ(link->RerouteMode(), rmNever);
}

TEST_F(ConnectorTest, NegativeGapBecomesZero)
{
    link->setMinimalGap(-100);
    EXPECT_EQ(link->MinimalGap(), 0);
    // The gap is clamped to 0, and a gap of 0 then makes the connector use the panel's minimum
    // gap.
    EXPECT_EQ(link->Gap(), panel.ConnectorsMinGap());
}

TEST_F(ConnectorTest, LinksSurviveSavingAndLoading)
{
    const QByteArray bytes = SaveBytes(panel);
    // A link is written as a backslash, the linked control's ID and a colon.
    EXPECT_TRUE(bytes.contains("LinkA = \\" + QByteArray::number(a->ID()) + ":"));
    TFlexPanel other;
    LoadBytes(other, bytes);
    auto* loaded = dynamic_cast<TFlexConnector*>(other.FindControlByID(link->ID()));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->CurvePoints(), link->CurvePoints());
    ASSERT_TRUE(loaded->LinkedB());
    EXPECT_EQ(loaded->LinkedB()->ID(), b->ID());
    EXPECT_EQ(SaveBytes(other), bytes);
    // The loaded connector follows too.
    loaded->LinkedB()->setTop(80000);
    // B at top 80000 puts its left middle at 90000, which shows the loaded link is live.
    EXPECT_EQ(loaded->DocPoint(loaded->PointCount() - 1), QPoint(100000, 90000));
}

TEST_F(ConnectorTest, DeletingALinkedControlLeavesTheConnector)
{
    b->Free();
    // Freeing B clears the link, while A still drives the start: A at top 0 puts its right middle
    // at 10000.
    EXPECT_EQ(link->LinkedB(), nullptr);
    a->setTop(0);
    EXPECT_EQ(link->DocPoint(0), QPoint(30000, 10000));
}

// ------------------------------------------------------------------- doors

TEST_F(ShapesTest, DoorSizeIsFixedByItsImage)
{
    auto* door = make<TFlexDoor>(1000, 1000, 90000, 90000);
    // The size comes from the door image whatever is asked: 16000 × 48000 upright, with the sides
    // swapped when horizontal.
    EXPECT_EQ(door->BoundsRect(), QRect(1000, 1000, 16000, 48000));
    door->setWidth(5000);
    EXPECT_EQ(door->Width(), 16000);
    door->setOrientation(doHorizontal);
    EXPECT_EQ(door->BoundsRect(), QRect(1000, 1000, 48000, 16000));
    EXPECT_EQ(door->UserData()->Items(), QStringList{"Type=Door"});
}

// ------------------------------------------------ turning and hit testing

QPoint Turned(const QPoint& p, const TTranslateInfo& info)
{
    // Turns a zero-sized rectangle so that a single point goes through the same transform as
    // rectangles.
    return TranslateRect(QRect(p, QSize(0, 0)), info).topLeft();
}

TEST_F(ShapesTest, RotatedArcTurnsItsAxesAndAnglesAndUndoes)
{
    panel.History()->setActive(true);
    auto* arc = make<TFlexEllipse>(0, 0, 100000, 50000);
    arc->setEndAngle(90000);
    const QRect rect = arc->DocRect();
    const QPoint begin = arc->BeginPoint(), end = arc->EndPoint();
    panel.Select(arc);
    // The expected turn is about the centre of the arc's rectangle, and the editor's turn must
    // match it.
    const TTranslateInfo info{QPoint(rect.left() + rect.width() / 2, rect.top() + rect.height() / 2), 90, false};
    editor.Rotate(90, false);
    // Turning by 90 degrees adds 90000 to both angles and swaps the sides of the axes.
    EXPECT_EQ(arc->BeginAngle(), 90000);
    EXPECT_EQ(arc->EndAngle(), 180000);
    EXPECT_EQ(arc->AxesRect().size(), QSize(50000, 100000));
    EXPECT_EQ(arc->BeginPoint(), Turned(begin, info));
    EXPECT_EQ(arc->EndPoint(), Turned(end, info));
    EXPECT_EQ(arc->DocRect(), TranslateRect(rect, info));
    ASSERT_TRUE(panel.History()->Undo());
    EXPECT_EQ(arc->BeginAngle(), 0);
    EXPECT_EQ(arc->EndAngle(), 90000);
    EXPECT_EQ(arc->DocRect(), rect);
    EXPECT_EQ(arc->AxesRect(), QRect(0, 0, 100000, 50000));
}

TEST_F(ShapesTest, MirroredArcRunsTheOtherWay)
{
    auto* arc = make<TFlexEllipse>(0, 0, 100000, 50000);
    arc->setBeginAngle(10000);
    arc->setEndAngle(60000);
    const QPoint begin = arc->BeginPoint(), end = arc->EndPoint();
    const QRect rect = arc->DocRect();
    const TTranslateInfo info{QPoint(rect.left() + rect.width() / 2, rect.top() + rect.height() / 2), 0, true};
    panel.Select(arc);
    editor.Rotate(0, true);
    // Mirroring maps an angle a to 180000 − a and swaps the ends: 60000 becomes the begin at
    // 120000, and 10000 becomes the end at 170000.
    EXPECT_EQ(arc->BeginAngle(), 120000);
    EXPECT_EQ(arc->EndAngle(), 170000);
    EXPECT_EQ(arc->BeginPoint(), Turned(end, info));
    EXPECT_EQ(arc->EndPoint(), Turned(begin, info));
}

TEST_F(ShapesTest, RotatedCurveTurnsItsPointsAndUndoes)
{
    TFlexCurve* c = curve(Line({{0, 0}, {40000, 0}, {40000, 10000}}), 10000, 10000);
    panel.History()->setActive(true);
    const TCurvePoints points = c->CurvePoints();
    const QRect rect = c->DocRect();
    std::vector<QPoint> before;
    for (int i = 0; i < c->PointCount(); ++i)
        before.push_back(c->DocPoint(i));
    panel.Select(c);
    editor.Rotate(90, false);
    const TTranslateInfo info{QPoint(rect.left() + rect.width() / 2, rect.top() + rect.height() / 2), 90, false};
    for (int i = 0; i < c->PointCount(); ++i)
        EXPECT_EQ(c->DocPoint(i), Turned(before[size_t(i)], info)) << i;
    // The 40000 × 10000 rectangle stands up as 10000 × 40000.
    EXPECT_EQ(c->DocRect().size(), QSize(10000, 40000));
    ASSERT_TRUE(panel.History()->Undo());
    EXPECT_EQ(c->CurvePoints(), points);
    EXPECT_EQ(c->DocRect(), rect);
}

struct HitCase {
    QPoint point;
    bool asFilled;
    bool hit;
};

TEST_F(ShapesTest, ShapesAnswerForTheirOutlineOrTheirArea)
{
    auto* box = make<TFlexBox>(10000, 10000, 40000, 20000);
    auto* ellipse = make<TFlexEllipse>(100000, 10000, 40000, 20000);
    TFlexCurve* line = curve(Line({{0, 0}, {40000, 40000}}), 10000, 100000);
    // A point within 2000 units of an edge counts as a hit.
    const qint32 band = 2000;
    // The box spans 10000–50000 and 10000–30000, so its centre hits only as filled. 10500 and 8500
    // are 500 and 1500 from the left edge, while 7000 is 3000 away.
    const HitCase boxCases[] = {
        {{30000, 20000}, false, false}, {{30000, 20000}, true, true}, {{10500, 20000}, false, true},
        {{8500, 20000}, false, true},   {{7000, 20000}, false, false},
    };
    for (const HitCase& c : boxCases)
        EXPECT_EQ(box->IsPointInside(c.point, c.asFilled, band), c.hit) << c.point.x() << "," << c.point.y();
    box->BrushStyleProp()->setEnumIndex(0);
    EXPECT_TRUE(box->IsPointInside({30000, 20000}, false, band));
    // (101000, 11000) lies in the rectangle's corner but outside the ellipse, so it misses even as
    // filled.
    const HitCase ellipseCases[] = {
        {{120000, 20000}, false, false}, {{120000, 20000}, true, true}, {{140500, 20000}, false, true},
        {{101000, 11000}, true, false},  {{120000, 10500}, false, true},
    };
    for (const HitCase& c : ellipseCases)
        EXPECT_EQ(ellipse->IsPointInside(c.point, c.asFilled, band), c.hit) << c.point.x() << "," << c.point.y();
    ellipse->setEndAngle(90000);  // the upper right quarter remains
    EXPECT_TRUE(ellipse->IsPointInside({120000, 10500}, false, band));
    // Only the upper right quarter is left, so the bottom of the ellipse no longer answers.
    EXPECT_FALSE(ellipse->IsPointInside({120000, 29500}, false, band));
    // The line runs along y = x + 90000, so at x 30000 it is at 120000. The first point is 1000
    // below that, about 707 units off the line. The second is 10000 away and misses even as
    // filled, since a line has no area.
    EXPECT_TRUE(line->IsPointInside({30000, 121000}, false, band));
    EXPECT_FALSE(line->IsPointInside({30000, 130000}, false, band));
    EXPECT_FALSE(line->IsPointInside({30000, 130000}, true, band));
}

// -------------------------------------------------------------- file format

class ShapeDocument : public ShapesTest {
protected:
    // One of every shape, each away from its defaults.
    void BuildAll()
    {
        auto* box = make<TFlexBox>(1000, 2000, 30000, 20000);
        box->setRoundness(4000);
        box->BrushStyleProp()->setEnumIndex(0);
        box->setFillColor(0x3366CC);
        auto* arc = make<TFlexArc>(0, 30000, 60000, 40000);
        arc->setBeginAngle(30000);
        arc->setEndAngle(200000);
        make<TFlexCircle>(70000, 0, 20000, 20000);
        make<TFlexEllipse>(70000, 30000, 30000, 10000);
        auto* picture = make<TFlexPicture>(100000, 100000);
        picture->SetImage(SolidImage(8, 6, Qt::magenta));
        picture->setAutoSize(true);
        auto* text = make<TFlexText>(5000, 150000);
        text->setText("it's a 'quoted' text");
        text->setAlignment(taRight);
        text->setWordWrap(true);
        // The points mix a Bézier segment, an open end and a closed end in one curve.
        auto* line = curve({{{0, 0}, {0, 40000}, {40000, 40000}, {40000, 0}, {50000, 5000}, {60000, 9000}},
                            {ptNode, ptControl, ptControl, ptNode, ptEndNode, ptEndNodeClose}},
                           10000, 200000);
        line->EndCap()->SetPropValue("CapStyle", qint32(lcTriangle));
        auto* connector = make<TFlexConnector>();
        connector->setLinkA(box);
        connector->setLinkB(picture);
        connector->setRerouteMode(rmAsNeeded);
        auto* door = make<TFlexDoor>(150000, 10000);
        door->setDoorState(dsOpened);
        door->setDoorEvent(deWarning);
    }
};

TEST_F(ShapeDocument, EveryShapeRoundTripsAsText)
{
    BuildAll();
    const QByteArray first = SaveBytes(panel);
    for (const char* stored : {"THMIBox", "THMIArc", "THMICircle", "THMIEllipse", "THMIPicture", "THMIText",
                               "THMICurve", "TFlexConnector", "TFlexDoor"})
        EXPECT_TRUE(first.contains(QByteArray(": ") + stored + "\r\n")) << stored;
    TFlexPanel other;
    LoadBytes(other, first);
    EXPECT_EQ(SaveBytes(other), first);
}

TEST_F(ShapeDocument, EveryShapeRoundTripsAsBinary)
{
    BuildAll();
    const QByteArray text = SaveBytes(panel);
    panel.SaveAsBinary = true;
    const QByteArray binary = SaveBytes(panel);
    // Binary files start with their own header. The binary reload, saved as text, must equal the
    // original text, so both forms hold the same data.
    ASSERT_TRUE(binary.startsWith("flexbinary\r\n"));
    TFlexPanel other;
    LoadBytes(other, binary);
    EXPECT_EQ(SaveBytes(other), binary);
    other.SaveAsBinary = false;
    EXPECT_EQ(SaveBytes(other), text);
}

TEST_F(ShapeDocument, EveryPrefixLoadsOrIsRefused)
{
    BuildAll();
    // Every cut of the saved document must either load or be refused.
    ExpectEachPrefixLoadsOrIsRefused(SaveBytes(panel), 7);
}

// ----------------------------------------------------------------- painting

struct PaintCase {
    const char* name;
    std::function<TFlexControl*(ShapesTest&)> make;
    QRect pixels;  // where the shape is, in pixels at 100 %
};

TEST_F(ShapesTest, EveryShapePaintsInsideItsRectangle)
{
    // Setting index 0 and a color makes the shape fill, so the area check sees its inside and not
    // only its outline.
    auto filled = [](auto* shape) {
        shape->BrushStyleProp()->setEnumIndex(0);
        shape->Brush()->setColor(0x0000FF);
        return shape;
    };
    auto at = [this](const char* cls, QRect units) {
        return panel.CreateControl(cls, units.left(), units.top(), units.width(), units.height());
    };
    const PaintCase cases[] = {
        {"box", [&](ShapesTest&) { return filled(static_cast<TFlexBox*>(at("TFlexBox", {20000, 30000, 60000, 40000}))); },
         {20, 30, 60, 40}},
        {"ellipse", [&](ShapesTest&) { return filled(static_cast<TFlexEllipse*>(at("TFlexEllipse", {20000, 30000, 60000, 40000}))); },
         {20, 30, 60, 40}},
        {"arc",
         [&](ShapesTest&) {
             auto* arc = static_cast<TFlexEllipse*>(at("TFlexArc", {20000, 30000, 60000, 40000}));
             // The quarter of the 20–80 by 30–70 axes runs from the centre x 50 to 80 across, and
             // from 30 to the centre y 50 down.
             arc->setEndAngle(90000);
             return arc;
         },
         {50, 30, 30, 20}},
        {"picture",
         [&](ShapesTest&) {
             auto* p = static_cast<TFlexPicture*>(at("TFlexPicture", {40000, 50000, 30000, 20000}));
             p->SetImage(SolidImage(3, 2, Qt::darkGreen));
             return p;
         },
         {40, 50, 30, 20}},
        {"text",
         [&](ShapesTest&) {
             auto* t = static_cast<TFlexText*>(at("TFlexText", {30000, 60000, 0, 0}));
             t->setText("Wq");
             return t;
         },
         {30, 60, 0, 0}},
        {"curve",
         [&](ShapesTest&) { return curve(Line({{0, 0}, {50000, 30000}, {10000, 60000}}), 40000, 40000); },
         {40, 40, 50, 60}},
        {"connector",
         [&](ShapesTest&) {
             auto* c = static_cast<TFlexConnector*>(at("TFlexConnector", {0, 0, 0, 0}));
             c->SetPoints(Line({{30000, 20000}, {30000, 90000}, {120000, 90000}}));
             return c;
         },
         {30, 20, 90, 70}},
        {"door", [&](ShapesTest&) { return at("TFlexDoor", {60000, 60000, 0, 0}); }, {60, 60, 16, 48}},
        {"open door",
         [&](ShapesTest&) {
             auto* door = static_cast<TFlexDoor*>(at("TFlexDoor", {60000, 60000, 0, 0}));
             door->setOrientation(doHorizontal);
             door->setDoorState(dsOpened);
             door->setAccessDir(daBackward);
             return door;
         },
         {60, 60, 48, 16}},
    };
    for (const PaintCase& c : cases) {
        TFlexControl* shape = c.make(*this);
        QRect expected = c.pixels;
        if (expected.isEmpty())
            expected = QRect(shape->Left() / 1000, shape->Top() / 1000, shape->Width() / 1000, shape->Height() / 1000);
        // Lines through points on the right or bottom edge cover the pixel after it.
        const QRect around = expected.adjusted(-1, -1, 1, 1);
        const QImage image = paint(shape);
        // At least a fiftieth of the expected area must be painted, for example 60 × 40 / 50 = 48
        // pixels for the box, and nothing may be painted outside the rectangle grown by one pixel.
        EXPECT_GT(PaintedPixels(image, around), expected.width() * expected.height() / 50) << c.name;
        EXPECT_EQ(PaintedPixels(image, image.rect()), PaintedPixels(image, around)) << c.name;
        // Zoomed in twice, the shape covers the doubled rectangle.
        const QImage zoomed = paint(shape, 200);
        const QRect twice(expected.topLeft() * 2, expected.size() * 2);
        EXPECT_EQ(PaintedPixels(zoomed, zoomed.rect()), PaintedPixels(zoomed, twice.adjusted(-2, -2, 2, 2))) << c.name;
        shape->Free();
    }
}

TEST_F(ShapesTest, GroupsPaintTheirVisibleChildren)
{
    auto* group = make<TFlexGroup>(0, 0, 0, 0);
    auto* inner = TFlexControl::Create<TFlexBox>(&panel, group);
    inner->SetDocRect(QRect(10000, 10000, 20000, 20000));
    auto* hidden = TFlexControl::Create<TFlexBox>(&panel, group);
    hidden->SetDocRect(QRect(100000, 100000, 20000, 20000));
    hidden->setVisible(false);
    // The hidden child at 100–120 must leave no pixel, while the visible one at 10–30 is painted.
    const QImage image = paint(group);
    EXPECT_GT(PaintedPixels(image, QRect(10, 10, 20, 20)), 0);
    EXPECT_EQ(PaintedPixels(image, QRect(99, 99, 23, 23)), 0);
}

} // namespace

namespace {

TEST_F(ConnectorTest, LinksToItselfOrToItsGroupDoNotLoop)
{
    // Linking a connector to itself is refused and leaves the link empty.
    link->setLinkA(link);
    EXPECT_EQ(link->LinkedA(), nullptr);
    auto* group = make<TFlexGroup>();
    auto* inner = TFlexControl::Create<TFlexConnector>(&panel, group);
    inner->SetPoints(Line({{0, 0}, {20000, 20000}}));
    // A connector inside a group, linked to that group, must not loop back on itself. Its other
    // end still follows B, whose left middle after the move is (150000, 70000).
    inner->setLinkA(group);
    inner->setLinkB(b);
    b->setLeft(150000);
    EXPECT_EQ(inner->DocPoint(inner->PointCount() - 1), QPoint(150000, 70000));
    EXPECT_TRUE(Orthogonal(inner));
}

} // namespace
