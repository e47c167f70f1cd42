// A frame with one control of every drawing and widget kind, saved, loaded
// back and painted, compared with the reviewed picture in data/.
#include "DocumentTestClasses.h"
#include "ReviewedPicture.h"
#include "document/uFlexConnector.h"
#include "document/uFlexCurve.h"
#include "document/uFlexPanel.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The path is fixed at build time from the source directory macro, so the test reads the picture
// from the source tree.
const QString kReference = QStringLiteral(VELMARIS_SOURCE_DIR "/tests/document/data/every_kind.png");

// The properties are set through their display strings, the same text form a user would type,
// rather than through typed setters.
struct TKind {
    const char* className;
    std::vector<std::pair<const char*, const char*>> props;  // name, display value
};

// Cells of 140 x 95 pixels, five to a row.
QRect cell(int index)
{
    // Document coordinates are 1000 units per pixel with a 158 by 118 pixel step; index 7 gives
    // col 2, row 1, so x = (10 + 316) * 1000 = 326000 and y = (10 + 118) * 1000 = 128000.
    const int col = index % 5, row = index / 5;
    return QRect((10 + col * 158) * 1000, (10 + row * 118) * 1000, 140000, 95000);
}

// The list is built once and its order matters: buildFrame reaches the box, ellipse and curve as
// made[0], made[1] and made[5].
const std::vector<TKind>& kinds()
{
    static const std::vector<TKind> list = {
        {"TFlexBox", {{"FillColor", "65280"}, {"BrushStyle", "Solid"}, {"Roundness", "20"}}},
        {"TFlexEllipse", {{"FillColor", "16711680"}, {"BrushStyle", "Solid"}}},
        {"TFlexCircle", {{"OutlineColor", "255"}}},
        {"TFlexArc", {{"BeginAngle", "30000"}, {"EndAngle", "240000"}, {"FillColor", "33023"}, {"BrushStyle", "Solid"}}},
        {"TFlexText", {{"Text", "Tank level"}}},
        {"TFlexCurve", {}},
        {"TFlexDoor", {}},
        {"TFlexPicture", {}},
        {"TFlexTextPushButton", {}},
        {"TFlexSliderWidget", {{"Position", "40"}}},
        {"TFlexBitButton", {}},
        {"TFlexHotSpotWidget", {}},
        {"TFlexCheckBoxWidget", {{"Selected", "True"}}},
        {"TFlexLabelWidget", {}},
        {"TFlexRadioButton", {{"Selected", "True"}}},
        {"TFlexTimer", {}},
        {"TFlexPaintBox", {}},
        {"TFlexObjectList", {}},
    };
    return list;
}

void buildFrame(TFlexPanel& panel)
{
    panel.NewDocument();
    // 800000 by 480000 units is 800 by 480 pixels, the same size as the image paint() draws into.
    panel.setDocWidth(800000);
    panel.setDocHeight(480000);
    int index = 0;
    std::vector<TFlexControl*> made;
    for (const TKind& kind : kinds()) {
        const QRect r = cell(index++);
        TFlexControl* c = panel.CreateControl(QLatin1String(kind.className), r.x(), r.y(), r.width(), r.height(),
                                              nullptr, nullptr, false);
        // A fatal ASSERT here only returns from buildFrame, so the caller goes on with a partly
        // built frame.
        ASSERT_NE(c, nullptr) << kind.className;
        for (const auto& [name, value] : kind.props) {
            // A property name that the class lacks makes ByName return null, which the ASSERT
            // below reports with class and property name.
            TCustomProp* prop = c->Props()->ByName(QLatin1String(name));
            ASSERT_NE(prop, nullptr) << kind.className << "." << name;
            prop->SetDisplayValue(QLatin1String(value));
        }
        made.push_back(c);
    }
    // A zigzag with one Bezier segment for the line.
    auto* curve = static_cast<TFlexCurve*>(made[5]);
    const QPoint o = cell(5).topLeft();
    TCurvePoints points;
    // The points are offsets from the cell's top-left corner and all stay inside its 140000 by
    // 95000 area. The two control points between the second node and the end node form the Bezier
    // segment.
    points.Points = {o, o + QPoint(40000, 80000), o + QPoint(60000, 0), o + QPoint(100000, 0), o + QPoint(140000, 90000)};
    points.Types = {ptNode, ptNode, ptControl, ptControl, ptEndNode};
    curve->SetDocPoints(points);
    // A connector from the box to the ellipse, in the last row.
    const QRect r = cell(index);
    auto* connector = static_cast<TFlexConnector*>(panel.CreateControl(
        QStringLiteral("TFlexConnector"), r.x(), r.y(), r.width(), r.height(), nullptr, nullptr, false));
    ASSERT_NE(connector, nullptr);
    connector->setLinkA(made[0]);
    connector->setLinkB(made[1]);
}

QImage paint(TFlexPanel& panel)
{
    // A white fill gives both compared paintings the same background, because the painter only
    // draws over it.
    QImage image(800, 480, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // Only the active scheme is painted, with a default-built paint context.
    panel.ActiveScheme()->Paint(p, TPaintContext());
    return image;
}

}

TEST_F(PanelTest, AFrameWithEveryKindPaintsLikeTheReviewedPicture)
{
    TFlexPanel built;
    buildFrame(built);
    QBuffer text;
    text.open(QIODevice::ReadWrite);
    // The buffer's position is at the end after saving, so it is rewound before loading.
    built.SaveToStream(&text);
    text.seek(0);
    TFlexPanel loaded;
    loaded.LoadFromStream(&text);
    const QImage actual = paint(loaded);
    // The round-trip check comes first, so a save/load difference shows apart from a difference
    // against the reference.
    EXPECT_EQ(actual, paint(built)) << "the loaded document paints differently from the one that was saved";

    // The loaded painting, not the built one, is compared with the reference file.
    EXPECT_TRUE(LooksLikeTheReviewedPicture(actual, kReference));
}
