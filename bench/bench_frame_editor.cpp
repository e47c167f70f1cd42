// Drives a frame editor window (offscreen, 1024 x 768, 50 % zoom) on a frame
// of 5,000 controls laid out in a grid (boxes, texts, ellipses and a few
// widgets over 2000 x 2000 pixels) and reports:
//   - one mouse move of dragging a control, from the event to the painted
//     frame, against repainting the whole drawing area (goal: well under it);
//   - that whole repaint against the 16 ms frame budget;
//   - selecting every control and nudging them with an arrow key (one undo
//     step, painted) at 5,000 and at 10,000 controls: the cost grows
//     linearly when the ratio stays near 2;
//   - making 5,000 and 10,000 controls one by one in the open window.
#include "document/uFlexEditor.h"
#include "document/uFlexHistory.h"
#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "document/uFlexText.h"
#include "ui/uFlexCanvas.h"
#include "ui/uFlexChildForm.h"

#include "BenchTiming.h"
#include "BenchWindows.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int kControls = 5000;
constexpr int kDocPx = 2000;
constexpr int kZoom = 50;
constexpr int kDragRuns = 41;
constexpr int kRuns = 7;
constexpr double kFrameBudgetMs = 16.0;

// The frame's mix, cycled: mostly boxes, texts and ellipses, a few widgets.
const char* const kMix[] = {"TFlexBox",           "TFlexText",        "TFlexEllipse",        "TFlexBox",
                            "TFlexText",          "TFlexBox",         "TFlexEllipse",        "TFlexBox",
                            "TFlexText",          "TFlexEllipse",     "TFlexBox",            "TFlexText",
                            "TFlexBox",           "TFlexEllipse",     "TFlexBox",            "TFlexText",
                            "TFlexTextPushButton", "TFlexLabelWidget", "TFlexCheckBoxWidget", "TFlexBox"};

// Counts the paints of a widget and the pixels they covered.
class TPaintCounter : public QObject {
public:
    int Paints = 0;
    qint64 Pixels = 0;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override
    {
        if (Event->type() == QEvent::Paint) {
            ++Paints;
            for (const QRect& r : static_cast<QPaintEvent*>(Event)->region())
                Pixels += qint64(r.width()) * r.height();
        }
        return QObject::eventFilter(Watched, Event);
    }
};

// The median time of Fn, each run after an untimed Prepare.
double MedianPreparedMs(int Runs, const std::function<void()>& Prepare, const std::function<void()>& Fn)
{
    std::vector<double> times;
    for (int i = 0; i < Runs; ++i) {
        Prepare();
        times.push_back(MedianMs(1, Fn));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char* what, double ms, const char* baseline, double baselineMs)
{
    std::printf("%-44s %9.2f ms   %-30s %9.2f ms   ratio %.2f\n", what, ms, baseline, baselineMs, ms / baselineMs);
}

// A frame editor window showing Count controls in a grid over the document.
class TEditorBench {
public:
    TEditorBench(TDataModule& Dm, int Count) : FForm(std::make_unique<TFlexChildForm>(Dm))
    {
        TFlexPanel* doc = FForm->Document();
        doc->setDocWidth(kDocPx * 1000);
        doc->setDocHeight(kDocPx * 1000);
        FForm->resize(1024, 768);
        FForm->show();
        FForm->Canvas()->DocumentChanged();
        FForm->Canvas()->ZoomTo(kZoom);
        settle();
        // Filling the frame is no user's step to undo.
        doc->PanelHistory()->setActive(false);
        FillMs = MedianMs(1, [&] {
            fill(Count);
            settle();
        });
        doc->PanelHistory()->Clear();
        doc->PanelHistory()->setActive(true);
        Area()->installEventFilter(&FPaints);
    }

    // Making the controls one by one in the open window, painted.
    double FillMs = 0;

    TFlexChildForm& Form() const { return *FForm; }
    TFlexPanel* Doc() const { return FForm->Document(); }
    QWidget* Area() const { return FForm->Canvas()->viewport(); }
    const TPaintCounter& Paints() const { return FPaints; }
    int ControlCount() const { return Doc()->ActiveScheme()->Count(); }

    // Everything posted runs: the areas marked for repainting are painted.
    static void settle() { QCoreApplication::processEvents(); }

    void mouse(QEvent::Type Type, const QPoint& At, Qt::MouseButtons Buttons) const
    {
        QMouseEvent e(Type, QPointF(At), Area()->mapToGlobal(QPointF(At)), Qt::LeftButton, Buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(Area(), &e);
    }
    void key(int Key) const
    {
        QKeyEvent e(QEvent::KeyPress, Key, Qt::NoModifier);
        QCoreApplication::sendEvent(FForm->Canvas(), &e);
    }
    void selectAll() const
    {
        TFlexCustomScheme* frame = Doc()->ActiveScheme();
        Doc()->BeginSelectionUpdate();
        for (int i = 0; i < frame->Count(); ++i)
            Doc()->Select(frame->Control(i));
        Doc()->EndSelectionUpdate();
    }
    // The screen centre of the control nearest the middle of the drawing area.
    QPoint middleControl() const
    {
        const QPoint middle = Area()->rect().center();
        TFlexControl* hit = nullptr;
        for (int d = 0; !hit && d < 100; d += 2)
            hit = FForm->Editor()->FindControlAtPoint(middle.x() + d, middle.y() + d);
        return hit ? FForm->Canvas()->View().TransformRect(hit->DocRect()).center() : middle;
    }

private:
    void fill(int Count)
    {
        const int columns = int(std::ceil(std::sqrt(double(Count))));
        const qint32 cell = kDocPx * 1000 / columns;
        const qint32 w = cell * 7 / 10, h = cell * 6 / 10;
        for (int i = 0; i < Count; ++i) {
            const QString cls = QLatin1String(kMix[i % std::size(kMix)]);
            TFlexControl* c = Doc()->CreateControl(cls, (i % columns) * cell + cell / 10, (i / columns) * cell + cell / 10,
                                                   w, h, nullptr, nullptr, false);
            if (auto* text = dynamic_cast<TFlexText*>(c))
                text->setText(QStringLiteral("T%1").arg(i));
        }
    }

    std::unique_ptr<TFlexChildForm> FForm;
    TPaintCounter FPaints;
};

// One mouse move of a drag until its frame is painted. Each run moves the
// pressed control to the other of two places a few grid steps apart.
double dragStep(TEditorBench& Bench, bool& Ok)
{
    const QPoint press = Bench.middleControl();
    Bench.mouse(QEvent::MouseButtonPress, press, Qt::LeftButton);
    Bench.mouse(QEvent::MouseMove, press + QPoint(2, 2), Qt::LeftButton);
    TEditorBench::settle();
    const int paintsBefore = Bench.Paints().Paints;
    const qint64 pixelsBefore = Bench.Paints().Pixels;
    int run = 0;
    const double ms = MedianMs(kDragRuns, [&] {
        Bench.mouse(QEvent::MouseMove, press + (run++ % 2 ? QPoint(2, 2) : QPoint(23, 17)), Qt::LeftButton);
        TEditorBench::settle();
    });
    const int paints = Bench.Paints().Paints - paintsBefore;
    Bench.mouse(QEvent::MouseButtonRelease, press + QPoint(2, 2), Qt::NoButton);
    TEditorBench::settle();
    const qint64 area = qint64(Bench.Area()->width()) * Bench.Area()->height();
    std::printf("drag step: %d paints for %d moves, %.1f %% of the area each, %d controls drawn by the last\n", paints,
                kDragRuns, 100.0 * double(Bench.Paints().Pixels - pixelsBefore) / double(std::max(1, paints)) / double(area),
                Bench.Form().Canvas()->LastPaintedCount());
    Ok = Ok && paints >= kDragRuns;
    return ms;
}

// Selecting every control, then one arrow-key nudge of them all (one undo
// step) until its frame is painted. Each run starts with nothing selected.
double selectAllThenMove(TEditorBench& Bench, bool& Ok)
{
    int run = 0;
    const int stepsBefore = Bench.Doc()->History()->ActionIndex();
    const double ms = MedianPreparedMs(
        kRuns,
        [&] {
            Bench.Doc()->UnselectAll();
            TEditorBench::settle();
        },
        [&] {
            Bench.selectAll();
            Bench.key(run++ % 2 ? Qt::Key_Left : Qt::Key_Right);
            TEditorBench::settle();
        });
    Ok = Ok && Bench.Doc()->SelectedCount() == Bench.ControlCount()
         && Bench.Doc()->History()->ActionIndex() == stepsBefore + kRuns;
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    TDataModule& dm = BenchDataModule(tmp);
    bool ok = true;

    double full = 0, drag = 0, small = 0, large = 0, fillSmall = 0, fillLarge = 0;
    {
        TEditorBench bench(dm, kControls);
        full = MedianMs(kRuns, [&] { bench.Area()->repaint(); });
        const int drawn = bench.Form().Canvas()->LastPaintedCount();
        drag = dragStep(bench, ok);
        small = selectAllThenMove(bench, ok);
        fillSmall = bench.FillMs;
        std::printf("frame of %d controls at %d %%, %d of them drawn by a full repaint of %dx%d pixels\n",
                    bench.ControlCount(), kZoom, drawn, bench.Area()->width(), bench.Area()->height());
    }
    {
        TEditorBench bench(dm, 2 * kControls);
        large = selectAllThenMove(bench, ok);
        fillLarge = bench.FillMs;
    }
    report("full repaint of the drawing area", full, "frame budget", kFrameBudgetMs);
    report("drag step, event to painted frame", drag, "full repaint", full);
    report("select all then move, 5,000 controls", small, "full repaint", full);
    report("select all then move, 10,000 controls", large, "5,000 controls", small);
    report("make 5,000 controls in the open window", fillSmall, "full repaint", full);
    report("make 10,000 controls in the open window", fillLarge, "5,000 controls", fillSmall);
    if (!ok)
        std::fprintf(stderr, "The editor did not paint or record as expected: the times are not comparable.\n");
    return ok ? 0 : 1;
}
