// Builds a copy of the Bottling example with the installed "velmaris build"
// (out/velmaris, made by the install step) and reports:
//   - a full build (render, every source compiled, link, wrap), against make
//     alone building the same folder from clean;
//   - a rebuild after no change, against a make that has nothing to do in
//     the same folder (goal: at most 1.5x);
//   - a rebuild after one frame changed, against compiling that frame's file
//     alone;
//   - the program starting and stopping alone, against the same make: the
//     part of a rebuild that no render or build can save.
#include "project/uPlatform.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

namespace {

constexpr int kRuns = 5;

class TBench {
public:
    TBench(const QString& root, const QString& project) : FRoot(root), FProject(project) {}

    // Runs a program in the project folder; false (after saying so) when it failed.
    bool run(const QString& program, const QStringList& args) const
    {
        QProcess p;
        p.setWorkingDirectory(FProject);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        p.waitForFinished(-1);
        const QByteArray out = p.readAll();
        if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return true;
        std::fprintf(stderr, "%s failed:\n%s\n", qPrintable(program), out.constData());
        return false;
    }
    bool build() const { return run(FRoot + "/bin/velmaris", {"build", FProject + "Bottling.hxp"}); }
    bool make(const QStringList& args = {}) const
    {
        return run("make", QStringList{QStringLiteral("-j%1").arg(QThread::idealThreadCount()), "--output-sync=line"} + args);
    }
    // Moves the Overview frame's title one pixel: only _Overview.c changes.
    void changeOneFrame() const
    {
        QFile file(FProject + "Bottling.hwd");
        file.open(QIODevice::ReadOnly);
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        static const QRegularExpression left("(object Title: THMIText.*?\\n\\s*Left = )(\\d+)",
                                             QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = left.match(text);
        text.replace(m.capturedStart(2), m.capturedLength(2), QString::number(m.captured(2).toInt() ^ 1000));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(text.toUtf8());
    }

private:
    QString FRoot;
    QString FProject;
};

void report(const char* what, double ms, double baselineMs, const char* baseline)
{
    std::printf("%-34s %9.1f ms   %-34s %9.1f ms   ratio %.2f\n", what, ms, baseline, baselineMs, ms / baselineMs);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString installed = QStringLiteral(VELMARIS_SOURCE_DIR "/out/velmaris");
    QTemporaryDir dir;
    const QString project = dir.filePath("Bottling/");
    if (!QFile::exists(installed + "/bin/velmaris") ||
        !Platform::CopyTree(QStringLiteral(VELMARIS_SOURCE_DIR "/examples/Bottling"), project)) {
        std::fprintf(stderr, "Install the program first (velmaris_install_tree build).\n");
        return 1;
    }
    const TBench bench(installed, project);
    bool ok = true;
    const double full = MedianMs(1, [&] { ok = bench.build() && ok; });
    const double makeFull = MedianMs(1, [&] { ok = bench.make({"clean"}) && bench.make() && ok; });
    report("full build", full, makeFull, "clean make");
    const double again = MedianMs(kRuns, [&] { ok = bench.build() && ok; });
    const double noop = MedianMs(kRuns, [&] { ok = bench.make() && ok; });
    report("rebuild after no change", again, noop, "make with nothing to do");
    const double start = MedianMs(kRuns, [&] { ok = bench.run(installed + "/bin/velmaris", {"--version"}) && ok; });
    report("program start (--version)", start, noop, "make with nothing to do");
    const double oneFrame = MedianMs(kRuns, [&] {
        bench.changeOneFrame();
        ok = bench.build() && ok;
    });
    const double compileFrame = MedianMs(kRuns, [&] {
        QFile::remove(project + "_Overview.o");
        ok = bench.make({"_Overview.o"}) && ok;
    });
    report("rebuild after one frame changed", oneFrame, compileFrame, "compiling _Overview.c alone");
    if (!ok)
        std::fprintf(stderr, "A build failed: the ratios above are not comparable.\n");
    return ok ? 0 : 1;
}
