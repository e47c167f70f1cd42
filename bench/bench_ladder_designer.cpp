// Drives a ladder designer window (offscreen, 1280 x 800) on a program of
// 1,000 rungs (each with a two-branch parallel block of contacts, a contact
// in series and a coil, every element named) and reports:
//   - repainting the whole drawing area in the middle of the program (a
//     scroll by one row), from the view's refresh to the painted window,
//     against the 16 ms frame;
//   - a cursor move (an arrow key, painted) against that whole repaint;
//   - an edit (Space on a contact: laid out, its undo state kept, painted)
//     against the 16 ms frame;
//   - the whole repaint at 1,000 and at 2,000 rungs: the cost does not grow
//     with the program when the ratio stays near 1.
#include "ui/uLadderDesignerForm.h"

#include "BenchTiming.h"
#include "BenchWindows.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRungs = 1000;
constexpr int kRuns = 21;
constexpr double kFrameBudgetMs = 16.0;

void report(const char* what, double ms, const char* baseline, double baselineMs)
{
    std::printf("%-44s %9.2f ms   %-30s %9.2f ms   ratio %.2f\n", what, ms, baseline, baselineMs, ms / baselineMs);
}

// A program of Count rungs; the names are handles, so that the program
// needs no project and every element shows its name.
QByteArray program(int Count)
{
    QByteArray text = "<?xml version=\"1.0\"?>\r\n<xml>\r\n";
    for (int i = 0; i < Count; ++i) {
        const QByteArray n = QByteArray::number(i);
        text += "<Rung>\r\n  <Head Label=\"R" + n + "\"/>\r\n  <ContactSeries>\r\n    <Parallel>\r\n"
                "      <Contact Type=\"0\" VarType=\"Handle\" VarName=\"Start_" + n + "\" />\r\n"
                "      <Contact Type=\"2\" VarType=\"Handle\" VarName=\"Hold_" + n + "\" />\r\n"
                "    </Parallel>\r\n"
                "    <Contact Type=\"1\" VarType=\"Handle\" VarName=\"Stop_" + n + "\" />\r\n"
                "  </ContactSeries>\r\n  <CoilSeries>\r\n"
                "    <Coil Type=\"0\" />\r\n  </CoilSeries>\r\n  <Tail />\r\n</Rung>\r\n";
        if (i % 10 == 9)
            text += "<Comment Comments=\"  Group " + n + " of the line    \"\r\n />\r\n";
    }
    return text + "</xml>\r\n";
}

class TDesignerBench {
public:
    TDesignerBench(TDataModule& Dm, const QTemporaryDir& Dir, int Rungs) : FForm(Dm)
    {
        const QString file = Dir.filePath(QStringLiteral("Bench%1.ldx").arg(Rungs));
        QFile out(file);
        out.open(QIODevice::WriteOnly);
        out.write(program(Rungs));
        out.close();
        FForm.setWindowState(Qt::WindowNoState);
        FForm.resize(1280, 800);
        FForm.show();
        FForm.LoadLadder(file);
        settle();
        // The middle of the program, on the first contact of a rung.
        FRow = FForm.Ladder().Items(FForm.Ladder().Count() / 2)->Position.y();
        FForm.View().GotoCell({1, FRow});
        settle();
    }

    static void settle() { QCoreApplication::processEvents(); }
    QWidget* Area() const { return FForm.findChild<QWidget*>(QStringLiteral("ladderView")); }
    void key(int Key) const
    {
        QKeyEvent press(QEvent::KeyPress, Key, Qt::NoModifier, Key == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QCoreApplication::sendEvent(Area(), &press);
        settle();
    }
    // Scrolling by a row paints everything again.
    double FullRepaintMs()
    {
        int step = 0;
        return MedianMs(kRuns, [&] {
            TLadderView& view = FForm.View();
            view.setViewTop(view.ViewTop() + (++step % 2 ? 1 : -1));
            view.Refresh();
            settle();
        });
    }
    double CursorMoveMs()
    {
        int step = 0;
        return MedianMs(kRuns, [&] { key(++step % 2 ? Qt::Key_Right : Qt::Key_Left); });
    }
    double EditMs()
    {
        // The contact in series of the middle rung.
        FForm.View().GotoCell({2, FRow});
        settle();
        return MedianMs(kRuns, [&] { key(Qt::Key_Space); });
    }

private:
    TLadderDesignerForm FForm;
    int FRow = 0;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    TDataModule& dm = BenchDataModule(dir);
    (void)dm;

    TDesignerBench small(dm, dir, kRungs);
    const double full = small.FullRepaintMs();
    const double cursor = small.CursorMoveMs();
    const double edit = small.EditMs();
    TDesignerBench large(dm, dir, 2 * kRungs);
    const double fullLarge = large.FullRepaintMs();

    std::printf("Ladder designer, %d rungs, 1280 x 800\n", kRungs);
    report("whole drawing area repainted (scrolled)", full, "frame budget", kFrameBudgetMs);
    report("cursor moved (arrow key, painted)", cursor, "whole drawing area", full);
    report("contact toggled (laid out, undo, painted)", edit, "frame budget", kFrameBudgetMs);
    report("whole repaint at 2,000 rungs", fullLarge, "at 1,000 rungs", full);
    return 0;
}
