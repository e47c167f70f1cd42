// Prints the size of the example projects' panel images, so that the growth
// of the kit and of the generated code shows from run to run: each example is
// copied, built with the installed "velmaris build" (out/velmaris, made by the
// install step) and its linked program measured with the cross toolchain's
// size tool: the program's text (code and constants), the pictures that go
// to an external flash, the initialised data and the zeroed data (without the
// heap, which takes what memory is left). Beside it the kit library's own
// total, of which an image links what it uses.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// The standard output of a program, or an empty text (after saying why).
QString Output(const QString& program, const QStringList& args, const QString& folder = QString())
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(program, args);
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
        return out;
    std::fprintf(stderr, "%s %s failed:\n%s%s\n", qPrintable(program), qPrintable(args.join(' ')), qPrintable(out),
                 p.readAllStandardError().constData());
    return QString();
}

// The sections of the size tool's -A report, summed as text, pictures,
// data and bss.
QList<qulonglong> Sizes(const QString& report)
{
    QList<qulonglong> sums = {0, 0, 0, 0};
    for (const QString& line : report.split('\n')) {
        const QStringList fields = line.simplified().split(' ');
        if (fields.size() != 3 || !fields[0].startsWith('.'))
            continue;
        const QString& section = fields[0];
        const qulonglong bytes = fields[1].toULongLong();
        if (section.startsWith(".debug") || section == ".comment" || section == ".ARM.attributes" || section == ".heap")
            continue;
        // The library's objects keep a section per function and variable (.text.f, .data.v).
        const bool data = section == ".data" || section.startsWith(".data.");
        const bool bss = section == ".bss" || section.startsWith(".bss.");
        sums[section == ".imgdata" ? 1 : data ? 2 : bss ? 3 : 0] += bytes;
    }
    return sums;
}

void PrintRow(const QString& name, const QList<qulonglong>& sizes, const char* note = "")
{
    std::printf("%-10s %10llu %10llu %10llu %10llu%s\n", qPrintable(name), sizes[0], sizes[1], sizes[2], sizes[3], note);
}

bool CopyExample(const QString& source, const QString& target)
{
    QDir().mkpath(target);
    for (const QString& name : QDir(source).entryList(QDir::Files))
        if (!QFile::copy(source + "/" + name, target + "/" + name))
            return false;
    const QString pictures = source + "/[Pictures]";
    return !QDir(pictures).exists() || CopyExample(pictures, target + "/[Pictures]");
}

} // namespace

int main()
{
    const QString root = QStringLiteral(VELMARIS_SOURCE_DIR "/out/velmaris");
    const QString sizeTool = root + "/gcc/bin/arm-none-eabi-size";
    QTemporaryDir work;
    std::printf("%-10s %10s %10s %10s %10s\n", "image", "text", "pictures", "data", "bss");
    for (const QString name : {QStringLiteral("Bottling"), QStringLiteral("Demo")}) {
        const QString folder = work.filePath(name);
        if (!CopyExample(QStringLiteral(VELMARIS_SOURCE_DIR "/examples/") + name, folder) ||
            Output(root + "/bin/velmaris", {"build", folder + "/" + name + ".hxp"}).isEmpty())
            return 1;
        const QString report = Output(sizeTool, {"-A", name + ".axf"}, folder);
        if (report.isEmpty())
            return 1;
        PrintRow(name, Sizes(report));
    }
    const QString kit = Output(sizeTool, {"-A", root + "/lib/cortex-m4f/libvelmaris_kit.a"});
    if (kit.isEmpty())
        return 1;
    PrintRow(QStringLiteral("kit"), Sizes(kit), "   (the whole kit library, of which an image links what it uses)");
    return 0;
}
