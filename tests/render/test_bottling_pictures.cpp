// What the firmware draws against what the designer shows: every frame of the
// Bottling example, rendered and run on the headless runner, compared with
// the document's own painting of the frame.
#include "BottlingRunFixture.h"

#include "document/uFlexComplexProps.h"
#include "document/uFlexObjectList.h"

#include <QPainter>
#include <ostream>

namespace {

// The frame as the designer paints it: its background (the colour, or the
// first drawing of its background object list), then its controls.
QImage DesignerPicture(TFlexPanel& document, TFlexScheme* frame)
{
    QImage image(document.DocWidth() / 1000, document.DocHeight() / 1000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const TPaintContext context;
    if (frame->Props()->ByName(QStringLiteral("BrushStyle"))->DisplayValue() == QLatin1String("Solid")) {
        auto* background = dynamic_cast<TFlexObjectList*>(frame->RefObject());
        if (!background || !background->PaintPicture(painter, context, QRectF(image.rect()), false, false))
            painter.fillRect(image.rect(), ColorToQColor(frame->BackgroundColor()));
    }
    frame->Paint(painter, context);
    return image;
}

// How close two pictures must be: a pixel of one matches when a pixel of the
// other at most Reach pixels away has a colour at most Distance apart in every
// channel, and at most Share of the pixels outside the masks may miss.
struct TTolerance {
    int distance;
    int reach;
    double share;
};

// The designer against the runner: a reach of one pixel takes edges that fall
// on the neighbouring pixel (rounding, anti-aliasing, the circle centre one
// pixel up-left) as no difference; the share is the frame's own.
constexpr int DesignerDistance = 40, DesignerReach = 1;
// The runner against its reviewed picture: the same colours (16-bit pictures
// give a few steps) at the same pixels, but for a few.
constexpr TTolerance ReviewedTolerance = {8, 0, 20.0 / (800 * 480)};

bool Matches(const QImage& from, const QImage& to, int x, int y, const TTolerance& tolerance)
{
    const QRgb p = from.pixel(x, y);
    const int reach = tolerance.reach, distance = tolerance.distance;
    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx) {
            if (!to.valid(x + dx, y + dy))
                continue;
            const QRgb q = to.pixel(x + dx, y + dy);
            if (std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))})
                <= distance)
                return true;
        }
    return false;
}

struct TDifference {
    double share = 1;  // of the pixels outside the masks
    QImage picture;    // the expected picture pale, masks blue, differing pixels red
};

// The pixels of actual and expected that miss each other outside the masks
// (pictures of different sizes differ everywhere).
TDifference Differ(const QImage& actual, const QImage& expected, const std::vector<QRect>& masks,
                   const TTolerance& tolerance)
{
    TDifference result;
    if (actual.size() != expected.size())
        return result;
    result.picture = QImage(expected.size(), QImage::Format_RGB32);
    qint64 compared = 0, differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const int pale = 160 + qGray(expected.pixel(x, y)) * 95 / 255;
            QRgb shown = qRgb(pale, pale, pale);
            if (std::any_of(masks.begin(), masks.end(), [&](const QRect& m) { return m.contains(x, y); }))
                shown = qRgb(pale * 3 / 4, pale * 3 / 4, 255);
            else {
                ++compared;
                if (!Matches(actual, expected, x, y, tolerance) || !Matches(expected, actual, x, y, tolerance)) {
                    ++differing;
                    shown = qRgb(255, 0, 0);
                }
            }
            result.picture.setPixel(x, y, shown);
        }
    result.share = compared ? double(differing) / compared : 0;
    return result;
}

// A part of a frame that is known to look different, with the reason.
struct TKnownDifference {
    QStringList controls;  // by name, anywhere in the frame
    const char* reason;
};

struct TFrameCase {
    const char* frame;
    // The share of differing pixels outside the masks that the frame may have.
    double share;
    // Widgets that are only marks in the designer and draw nothing on the
    // panel: the designer's picture leaves them out, so that what lies under
    // them is compared.
    std::vector<TKnownDifference> leftOut;
    // Regions that look different on the panel: not compared.
    std::vector<TKnownDifference> masked;
    // What differs outside the masks, and why. Every frame differs in its
    // texts ("fonts"): the panel's bitmap fonts against the desktop's
    // anti-aliased ones give letters a pixel wider or higher and another
    // weight, so that a word lies beside itself.
    const char* remaining;
};

void PrintTo(const TFrameCase& frameCase, std::ostream* os) { *os << frameCase.frame; }

// The rectangle of a control in frame pixels (its groups' positions added),
// two pixels wider on every side for outlines and anti-aliasing.
QRect FrameRect(const TFlexControl* control)
{
    qint64 left = control->Left(), top = control->Top();
    for (const TFlexControl* group = control->Parent(); group && !dynamic_cast<const TFlexScheme*>(group);
         group = group->Parent()) {
        left += group->Left();
        top += group->Top();
    }
    const QRect pixels(int(left / 1000), int(top / 1000), control->Width() / 1000, control->Height() / 1000);
    return pixels.adjusted(-2, -2, 2, 2);
}

// The controls of that name below parent, groups included.
void FindControls(TFlexControl* parent, const QString& name, std::vector<TFlexControl*>& found)
{
    for (int i = 0; i < parent->Count(); ++i) {
        TFlexControl* child = parent->Control(i);
        if (child->Name() == name)
            found.push_back(child);
        FindControls(child, name, found);
    }
}

// The controls of the differences in the frame; a name that names none fails the test.
std::vector<TFlexControl*> KnownControls(TFlexControl* frame, const std::vector<TKnownDifference>& differences)
{
    std::vector<TFlexControl*> found;
    for (const TKnownDifference& known : differences)
        for (const QString& name : known.controls) {
            const size_t before = found.size();
            FindControls(frame, name, found);
            EXPECT_GT(found.size(), before) << "the frame has no control " << name.toStdString();
        }
    return found;
}

const char* const HotSpots = "a hot spot is an invisible touch area on the panel; the designer hatches it";
const char* const ObjectLists = "object lists are icons in the designer and nothing on the panel";

// The navigation bar of every frame.
const TKnownDifference NavigationButtons = {
    {"GoOverview", "GoFiller", "GoSettings"},
    "the designer shows a push button's press colour as a band along its bottom edge and centres the caption "
    "above the band"};

const TFrameCase FrameCases[] = {
    {"Overview",
     0.02,
     {{{"TankSpot"}, HotSpots}, {{"Plate", "Lamps", "StartFaces"}, ObjectLists}},
     {NavigationButtons,
      {{"Stop"}, "the press-colour band of the circular push button"},
      {{"TankDome"},
       "the panel draws an arc as the whole ellipse in the arc's rectangle; the designer draws the upper half of "
       "the ellipse of its axes"},
      {{"OutletPipe", "ProductPipe"},
       "the panel draws lines one pixel wide (the designer with the pen's width) and a Bezier curve as the "
       "polyline through its control points"},
      {{"FlowArrow"}, "a closed curve is filled on the panel only when the settings' FillPolygon asks for it"},
      {{"Speed", "Temperature", "BatchPlate"},
       "a label bound to a tag shows the tag's value on the panel (60, 0.0 with one decimal digit, 24), its Text "
       "or its first picture in the designer"},
      {{"Auto"}, "the check box shows AutoMode (1: the second picture, the lamp on), the designer its first picture"},
      {{"SpeedSlider"}, "the designer marks the slider's position with a thumb"}},
     "the texts (fonts); the rounded corners of the value panel, which the panel draws square (Roundness is not "
     "rendered); the conveyor's belt line under the bottles, a pixel lower on the panel"},
    {"Filler",
     0.02,
     {{{"Background"}, ObjectLists}},
     {NavigationButtons,
      {{"Temperature", "Setpoint", "BatchSize"},
       "a label bound to a tag shows the tag's value on the panel (0.0 with one decimal digit, 500, 24), its Text "
       "in the designer"},
      {{"TemperatureCaption"}, "the panel's small-capital font is wider than the desktop's and is cut at the label"},
      {{"Size", "Cap"},
       "the panel outlines a radio button's circle and marks the selected one with the text colour; the designer "
       "outlines the whole button and marks it grey"},
      {{"SetpointSlider"}, "the designer marks the slider's position with a thumb"}},
     "the texts (fonts); the pipes between pump, valve and crate, which the designer draws with the pen's width "
     "and the panel one pixel wide; the rounded corners of the panels"},
    {"Settings",
     0.02,
     {{{"LogoSpot"}, HotSpots}, {{"Tick"}, "a timer is an icon in the designer and nothing on the panel"}},
     {NavigationButtons,
      {{"ResetCount", "LampTest"}, "the press-colour band of the push buttons"},
      {{"Trend"}, "the panel runs the paint box's handler (the trend chart), the designer shows an icon"},
      {{"Recipe"},
       "the panel outlines a radio button's circle and marks the selected one with the text colour; the designer "
       "outlines the whole button and marks it grey"},
      {{"AutoStart", "BatchSlider", "Rate", "Uptime"},
       "the frame's OnCreate and OnShow handlers set the widgets from the tags (AutoMode 1 checks the box; the "
       "labels get their texts); the designer shows their properties"}},
     "the texts (fonts); the rounded corners of the panels"},
};

} // namespace

class BottlingPictureTest : public BottlingRunTest, public ::testing::WithParamInterface<TFrameCase> {
protected:
    // The runner's picture of the frame after ten passes (the ladder's scan
    // and the tags' displays are done).
    QImage runnerPicture(const QString& frame)
    {
        const TProgramRun run = runScript("goto " + frame.toUtf8() + "\nrun 10\npng frame.png\n");
        EXPECT_TRUE(run.Finished && run.ExitCode == 0) << run.Text().toStdString();
        return picture(QStringLiteral("frame.png")).convertToFormat(QImage::Format_RGB32);
    }

    // Saves the pictures of a failed comparison beside the test program as
    // bottling-<frame>-<name>.png and answers where they are.
    static std::string Keep(const QString& frame, const std::vector<std::pair<QString, QImage>>& pictures)
    {
        const QString stem = QCoreApplication::applicationDirPath() + QStringLiteral("/bottling-") + frame + '-';
        QStringList written;
        for (const auto& [name, image] : pictures)
            if (image.save(stem + name + QStringLiteral(".png")))
                written << stem + name + QStringLiteral(".png");
        return written.join(QStringLiteral(", ")).toStdString();
    }
};

TEST_P(BottlingPictureTest, TheRunnerDrawsWhatTheDesignerShows)
{
    const QString frameName = QString::fromLatin1(GetParam().frame);
    const QImage runner = runnerPicture(frameName);
    ASSERT_FALSE(runner.isNull());

    TFlexPanel document;
    document.LoadFromFile(FrameDocumentPath(project()));
    auto* frame = dynamic_cast<TFlexScheme*>(document.FindScheme(frameName));
    ASSERT_NE(frame, nullptr);
    for (TFlexControl* control : KnownControls(frame, GetParam().leftOut))
        control->setVisible(false);
    const QImage designer = DesignerPicture(document, frame);
    ASSERT_EQ(runner.size(), designer.size());

    std::vector<QRect> masks;
    for (const TFlexControl* control : KnownControls(frame, GetParam().masked))
        masks.push_back(FrameRect(control));
    const TDifference difference = Differ(runner, designer, masks, {DesignerDistance, DesignerReach, GetParam().share});
    EXPECT_LE(difference.share, GetParam().share)
        << difference.share * 100 << "% of the pixels differ (expected: " << GetParam().remaining
        << "); the pictures are in "
        << Keep(frameName, {{"runner", runner}, {"designer", designer}, {"difference", difference.picture}});
}

INSTANTIATE_TEST_SUITE_P(Bottling, BottlingPictureTest, ::testing::ValuesIn(FrameCases),
                         [](const auto& info) { return std::string(info.param.frame); });

// The runner's picture of each frame as a person reviewed it once: a change of
// the kit or of the generators that alters what the panel draws shows here.
TEST_P(BottlingPictureTest, TheRunnerDrawsTheReviewedPicture)
{
    const QString frameName = QString::fromLatin1(GetParam().frame);
    const QImage runner = runnerPicture(frameName);
    ASSERT_FALSE(runner.isNull());
    const QString reviewedPath =
        QStringLiteral(VELMARIS_SOURCE_DIR "/tests/render/data/BottlingPictures/") + frameName + QStringLiteral(".png");
    const QImage reviewed = QImage(reviewedPath).convertToFormat(QImage::Format_RGB32);
    const TDifference difference = Differ(runner, reviewed, {}, ReviewedTolerance);
    EXPECT_LE(difference.share, ReviewedTolerance.share)
        << "the runner's picture differs from " << reviewedPath.toStdString() << " in " << difference.share * 100
        << "% of the pixels; the pictures are in "
        << Keep(frameName, {{"runner", runner}, {"reviewed", reviewed}, {"difference", difference.picture}});
}
