// Loads and saves a generated frame document of 200 frames, 20,000 controls
// and 30 MB of picture data, and reports the times as ratios against reading
// and writing the same file line by line without parsing.
#include "document/uFlexPanel.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// With 100 controls on each of 200 frames the document holds 20,000 controls, each with its own
// identifier.
constexpr int kFrames = 200;
constexpr int kControlsPerFrame = 100;
// Split evenly over the frames: 31,457,280 / 200 gives 157,286 bytes of picture per frame after
// integer division. Each byte is written as two hex digits, so the file carries about 60 MB of hex
// text.
constexpr qsizetype kPictureBytes = 30 * 1024 * 1024;
constexpr int kRuns = 5;

// Writes Bytes generated bytes as hex text, 32 bytes (64 digits) per line, each line starting with
// Indent and ending in CRLF. The last line ends in " }" instead, closing the Graphic block that
// the caller opened. With Bytes of zero only " }" is written, without the indent.
void hexBlock(QByteArray& out, const char* indent, qsizetype bytes, int seed)
{
    static const char digits[] = "0123456789ABCDEF";
    QByteArray line;
    for (qsizetype i = 0; i < bytes; ++i) {
        if (i % 32 == 0) {
            if (i)
                out += line + "\r\n";
            line = indent;
        }
        // The Seed term makes each frame's picture differ. For example, i = 1 and seed = 0 give
        // 131, which is written as "83".
        const unsigned char b = static_cast<unsigned char>((i * 131 + seed * 7) & 0xFF);
        line += digits[b >> 4];
        line += digits[b & 15];
    }
    out += line + " }\r\n";
}

QByteArray generatedDocument()
{
    QByteArray x = "document Bench\r\n  ConnectorsMinGap = 8000\r\n  Height = 480000\r\n  ID = 1\r\n"
                   "  Version = 150\r\n  Width = 800000\r\n";
    x += "  object Layer1: THMILayer\r\n    ID = 2\r\n    Visible = True\r\n  end\r\n";
    // Identifiers 1 and 2 belong to the document and the layer. Each frame's controls take the
    // next ones in turn, and the frame takes the identifier after its last control.
    quint32 id = 3;
    for (int f = 0; f < kFrames; ++f) {
        x += "  object Frame" + QByteArray::number(f + 1) + ": THMIFrame\r\n    ProgramStyle = SoftPLC\r\n";
        for (int c = 0; c < kControlsPerFrame; ++c) {
            x += "    object Control" + QByteArray::number(c + 1) + ": TFlexControl\r\n";
            x += "      Height = " + QByteArray::number(20000 + c * 10) + "\r\n";
            x += "      Hint = (\r\n        'Control " + QByteArray::number(c) + " of frame " + QByteArray::number(f)
                 + "' )\r\n";
            x += "      ID = " + QByteArray::number(id++) + "\r\n      Layer = Layer1\r\n";
            x += "      Left = " + QByteArray::number(c * 7000) + "\r\n      Top = " + QByteArray::number(c * 3000)
                 + "\r\n      Visible = True\r\n      Width = 60000\r\n    end\r\n";
        }
        // Only the first frame is marked as the default one.
        x += "    Default = " + QByteArray(f == 0 ? "True" : "False") + "\r\n    ID = " + QByteArray::number(id++)
             + "\r\n    property Picture\r\n      Graphic = {\r\n";
        hexBlock(x, "        ", kPictureBytes / kFrames, f);
        x += "    end\r\n    ProgramStyle = SoftPLC\r\n  end\r\n";
    }
    x += "end\r\n";
    return x;
}

// The load baseline: decoding and splitting into lines through QTextStream, which drops the line
// endings, with no parsing.
QStringList readLines(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QTextStream in(&f);
    QStringList lines;
    QString line;
    while (in.readLineInto(&line))
        lines << line;
    return lines;
}

// The save baseline writes through QSaveFile, as the lines are put back with the CRLF endings the
// generated file uses. The file only appears when commit succeeds.
void writeLines(const QString& path, const QStringList& lines)
{
    QSaveFile f(path);
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    for (const QString& line : lines)
        out << line << "\r\n";
    out.flush();
    f.commit();
}

}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    RegisterStoredClassNames();
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/Bench.hwd";
    const QString saved = tmp.path() + "/Saved.hwd";
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(generatedDocument());
    }

    QStringList lines;
    // The lines from the last run are kept as the input of the write baseline.
    const double read = MedianMs(kRuns, [&] { lines = readLines(path); });
    TFlexPanel panel;
    // The same panel is loaded again in each run. Saving then writes what the last load left in
    // it.
    const double load = MedianMs(kRuns, [&] { panel.LoadFromFile(path); });
    const double save = MedianMs(kRuns, [&] { panel.SaveToFile(saved); });
    // Written to a third file so the baseline never overwrites the saved document.
    const double write = MedianMs(kRuns, [&] { writeLines(tmp.path() + "/Plain.hwd", lines); });

    std::printf("document of %d frames, %d controls, %lld bytes\n", kFrames, kFrames * kControlsPerFrame,
                static_cast<long long>(QFile(path).size()));
    std::printf("load  %8.1f ms   line-by-line read   %8.1f ms   ratio %.2fx\n", load, read, load / read);
    std::printf("save  %8.1f ms   line-by-line write  %8.1f ms   ratio %.2fx\n", save, write, save / write);
    return 0;
}
