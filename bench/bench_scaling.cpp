// How the readers grow with their input: each path timed at n and at 10 n in
// the same run, and the ratio printed (a linear path gives about 10; the goal
// is under 12). Times are processor time, so that other work on the machine
// does not skew them. Memory: the heap in use after reading, as a multiple of the
// file's size.
//   - opening a project of n tags (the XML reader and the tag model)
//   - reading an INI file of n keys
//   - migrating a legacy eth_cfg.ini whose [Cfg] section (n keys) moves into
//     an existing [EthernetController] section (n keys)
//   - the ladder verb's work: reading a program of n rungs, compiling it to C
//     and giving the text with LF line ends
#include "ladder/uLadderBuilder.h"
#include "ladder/uLadderNode.h"
#include "project/uDM.h"
#include "project/uFStrings.h"
#include "project/uIniObject.h"
#include "project/uOpenProject.h"
#include "project/uPlatform.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <exception>
#include <functional>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 3;

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
}

// Heap in use: small blocks and the large ones that malloc maps on their own.
qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
}

QByteArray projectText(int tags)
{
    QByteArray x = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<xml>\r\n<Project Version =\"1.4\">\r\n  <Virtual>\r\n";
    for (int i = 0; i < tags; ++i)
        x += "      <IO Type=\"Virtual\" Name=\"Tag" + QByteArray::number(i) + "\" Comment=\"tag number "
             + QByteArray::number(i) + "\" />\r\n";
    return x + "  </Virtual>\r\n</Project>\r\n</xml>\r\n";
}

QByteArray iniSection(const char* section, const char* keyPrefix, int keys)
{
    QByteArray x = QByteArray("[") + section + "]\r\n";
    for (int i = 0; i < keys; ++i)
        x += keyPrefix + QByteArray::number(i) + "=value " + QByteArray::number(i) + "\r\n";
    return x;
}

QByteArray ladderText(int rungs)
{
    QByteArray x = "<?xml version=\"1.0\"?>\r\n<xml>\r\n";
    for (int i = 0; i < rungs; ++i)
        x += "<Rung>\r\n  <Head Label=\"L" + QByteArray::number(i)
             + "\"/>\r\n  <ContactSeries>\r\n    <Contact Type=\"0\" VarType=\"Const\" Default=\"1\" />\r\n"
               "  </ContactSeries>\r\n  <CoilSeries>\r\n    <Coil Type=\"0\" />\r\n  </CoilSeries>\r\n  <Tail />\r\n</Rung>\r\n";
    return x + "</xml>\r\n";
}

// One path: make its input of size n, then run it (timed).
struct TPath {
    const char* name;
    int n;
    std::function<QString(int)> prepare;  // writes the input, returns its file
    std::function<void(const QString&)> run;
    bool memory;  // report the heap held after run as a multiple of the file
};

struct TResult {
    double ms = 0;
    double heapPerByte = 0;
};

TResult measure(const TPath& p, int n)
{
    TResult r;
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        const QString file = p.prepare(n);
        const qint64 size = QFileInfo(file).size();
        const qint64 before = heapInUse();
        const std::clock_t start = std::clock();
        p.run(file);
        times.push_back(double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC);
        if (p.memory)
            r.heapPerByte = double(heapInUse() - before) / double(size);
    }
    std::sort(times.begin(), times.end());
    r.ms = times[times.size() / 2];
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    // Freed memory stays with the process: the first touch of fresh pages
    // would otherwise be paid by the large inputs only.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    Platform::CopyTree(QStringLiteral(VELMARIS_SOURCE_DIR "/data"), tmp.path() + "/bin");
    TDataModule& dm = CreateTdm(tmp.path() + "/bin");
    const QString dir = tmp.path() + "/Projects/Scaling/";
    std::unique_ptr<TIniObject> ini;  // held after reading, for the memory figure
    std::unique_ptr<TLadderList> ladder;

    const TPath paths[] = {
        {"open a project of n tags", 10000,
         [&](int n) {
             dm.CloseProject();
             writeFile(dir + "P.hxp", projectText(n));
             return dir + "P.hxp";
         },
         [&](const QString& file) {
             dm.InitProject(nullptr);
             dm.OpenProject(file);
         },
         true},
        {"read an INI file of n keys", 100000,
         [&](int n) {
             ini.reset();
             writeFile(dir + "big.ini", iniSection("Keys", "Key", n));
             return dir + "big.ini";
         },
         [&](const QString& file) {
             ini = std::make_unique<TIniObject>(file);
             ini->ReadString(QStringLiteral("Keys"), QStringLiteral("Key0"), QString());
         },
         true},
        {"migrate eth_cfg.ini, both sections of n keys", 100000,
         [&](int n) {
             writeFile(dir + "eth_cfg.ini", iniSection("EthernetController", "Key", n) + iniSection("Cfg", "key", n));
             return dir + "eth_cfg.ini";
         },
         [&](const QString&) { RenameLegacyNetworkSections(dir); }, false},
        {"ladder verb on n rungs", 10000,
         [&](int n) {
             ladder.reset();
             writeFile(dir + "Main.ldx", ladderText(n));
             return dir + "Main.ldx";
         },
         [&](const QString& file) {
             const TLadderContext context = MakeLadderContext(dm);
             ladder = std::make_unique<TLadderList>();
             ladder->LoadFromFile(file, context.Project);
             TFStrings lines;
             BuildLadder(lines, file, *ladder, context);
             lines.Text(QStringLiteral("\n"));
         },
         false},
    };
    try {
        for (const TPath& p : paths) {
            measure(p, p.n);  // warm up: catalogues, caches
            const TResult small = measure(p, p.n);
            const TResult large = measure(p, 10 * p.n);
            std::printf("%-48s n=%-7d %9.2f ms   10n %9.2f ms   ratio %5.2f", p.name, p.n, small.ms, large.ms,
                        large.ms / small.ms);
            if (p.memory)
                std::printf("   heap held %.1fx / %.1fx the file", small.heapPerByte, large.heapPerByte);
            std::printf("\n");
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    ini.reset();
    ladder.reset();
    dm.CloseProject();
    DestroyTdm();
    return 0;
}
