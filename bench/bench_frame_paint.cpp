// Paints a frame of 5,000 boxes and hit-tests points on it, and reports the
// times as ratios against painting the same number of plain rectangles and
// against testing the same points against plain rectangles.
#include "BenchTiming.h"
#include "document/uFlexEditor.h"
#include "document/uFlexPanel.h"
#include "document/uFlexRegistration.h"
#include "document/uFlexScheme.h"
#include "document/uFlexView.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <cstdio>
#include <vector>

namespace {

constexpr int kControls = 5000;
constexpr int kRuns = 7;
constexpr int kHits = 1000;

}

int main(int argc, char** argv)
{
    // The offscreen platform is set before QGuiApplication is built, because Qt picks its platform
    // plugin at construction; painting then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    RegisterStoredClassNames();
    RegisterFlexControls();

    TFlexPanel panel;
    panel.NewDocument();
    // The document is 800000 x 480000 units, 1000 units to a pixel of the 800 x 480 image, which
    // is why each rectangle below is divided by 1000.
    panel.setDocWidth(800000);
    panel.setDocHeight(480000);
    std::vector<QRect> rects;
    // A fixed seed gives the same layout each run, and the same generator later draws the hit
    // points, so those repeat too.
    QRandomGenerator random(42);
    for (int i = 0; i < kControls; ++i) {
        // bounded(760) gives 0..759, so a box at 759000 with width 40000 ends at pixel 799 and
        // stays inside the image; the same holds vertically with 440 and 480.
        const QRect r(random.bounded(760) * 1000, random.bounded(440) * 1000, 40000, 40000);
        panel.CreateControl(QStringLiteral("TFlexBox"), r.x(), r.y(), r.width(), r.height(), nullptr, nullptr, false);
        // The plain rectangles are kept in pixels and in creation order for both baselines.
        rects.push_back(QRect(r.x() / 1000, r.y() / 1000, r.width() / 1000, r.height() / 1000));
    }
    QImage image(800, 480, QImage::Format_ARGB32_Premultiplied);
    TPaintContext context;
    TFlexControl* frame = panel.ActiveScheme();

    const double paint = MedianMs(kRuns, [&] {
        // Both timed bodies clear the image and build a painter, so that cost falls equally on
        // each side of the ratio.
        image.fill(Qt::white);
        QPainter p(&image);
        frame->Paint(p, context);
    });
    const double plain = MedianMs(kRuns, [&] {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::black);
        p.setBrush(Qt::white);
        for (const QRect& r : rects)
            p.drawRect(r);
    });

    std::vector<QPoint> points;
    for (int i = 0; i < kHits; ++i)
        points.emplace_back(random.bounded(800), random.bounded(480));
    // found is summed over both hit tests and every run; it is never printed.
    int found = 0;
    TFlexView view(&panel);
    TFlexEditor editor(&panel, &view);
    const double hit = MedianMs(kRuns, [&] {
        for (const QPoint& pt : points)
            found += editor.FindControlAtPoint(pt.x(), pt.y()) != nullptr;
    });
    const double hitPlain = MedianMs(kRuns, [&] {
        for (const QPoint& pt : points)
            for (auto r = rects.rbegin(); r != rects.rend(); ++r)
                if (r->contains(pt)) {
                    ++found;
                    break;
                }
    });

    std::printf("frame of %d boxes, %d points hit-tested per run\n", kControls, kHits);
    (void)found;
    // Each ratio divides by the plain time, so 2.00x means twice as slow as plain rectangles.
    std::printf("repaint    %8.2f ms   plain rectangles  %8.2f ms   ratio %.2fx\n", paint, plain, paint / plain);
    std::printf("hit test   %8.3f ms   plain rectangles  %8.3f ms   ratio %.2fx   (per point %.4f ms)\n", hit,
                hitPlain, hit / hitPlain, hit / kHits);
    return 0;
}
