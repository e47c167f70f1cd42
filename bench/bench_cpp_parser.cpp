// Tokenizing and parsing real headers (the cross toolchain's stdio.h, the
// kit's headers) against just reading them (file read and UTF-8 decoding),
// in the same run; the ratios are printed. A header a hundred times as long
// shows whether the cost grows with the length alone (its per-character
// ratio against the plain header stays near 1).
#include "editors/CppParser.h"
#include "editors/CppTokenizer.h"

#include "BenchTiming.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kRuns = 7;

// The C library's stdio.h as the cross compiler finds it; empty when missing.
QString CrossStdioHeader()
{
    QProcess gcc;
    gcc.start(QStringLiteral("arm-none-eabi-gcc"), {"-M", "-x", "c", "-"});
    if (!gcc.waitForStarted())
        return QString();
    gcc.write("#include <stdio.h>\n");
    gcc.closeWriteChannel();
    gcc.waitForFinished();
    for (const QString& word : QString::fromLocal8Bit(gcc.readAllStandardOutput()).split(QRegularExpression("\\s+")))
        if (word.endsWith(QLatin1String("/stdio.h")) && !word.contains(QLatin1String("/sys/")))
            return QFileInfo(word).canonicalFilePath();
    return QString();
}

qsizetype Read(const QStringList& files)
{
    qsizetype chars = 0;
    for (const QString& name : files) {
        QFile f(name);
        f.open(QIODevice::ReadOnly);
        chars += QString::fromUtf8(f.readAll()).size();
    }
    return chars;
}

size_t Tokenize(const QStringList& files)
{
    size_t tokens = 0;
    TCppTokenizer tokenizer;
    for (const QString& name : files) {
        tokenizer.Tokenize(name);
        tokens += tokenizer.Tokens().size();
    }
    return tokens;
}

size_t Parse(const QStringList& files)
{
    TCppTokenizer tokenizer;
    TCppParser parser;
    parser.setTokenizer(&tokenizer);
    size_t statements = 0;
    for (const QString& name : files) {
        parser.Reset(true);
        parser.Parse(name);
        statements += parser.Statements().size();
    }
    return statements;
}

// The median time of rounds passes over the files.
double Ms(const QStringList& files, int rounds, const std::function<void(const QStringList&)>& work)
{
    return MedianMs(kRuns, [&] {
        for (int i = 0; i < rounds; ++i)
            work(files);
    });
}

struct TTimes {
    double read, tokenize, parse;
};

// Times per pass over the files.
TTimes Measure(const char* name, const QStringList& files, int rounds)
{
    Ms(files, 1, [](const QStringList& f) { Parse(f); });  // warm up
    const TTimes t{Ms(files, rounds, [](const QStringList& f) { Read(f); }) / rounds,
                   Ms(files, rounds, [](const QStringList& f) { Tokenize(f); }) / rounds,
                   Ms(files, rounds, [](const QStringList& f) { Parse(f); }) / rounds};
    std::printf("%-28s %8lld chars %6zu tokens %5zu statements   read %8.3f ms   tokenize %8.3f ms (ratio %6.2f)"
                "   parse %8.3f ms (ratio %6.2f)\n",
                name, static_cast<long long>(Read(files)), Tokenize(files), Parse(files), t.read, t.tokenize,
                t.tokenize / t.read, t.parse, t.parse / t.read);
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList kit;
    const QDir include(QStringLiteral(VELMARIS_SOURCE_DIR "/kit/include"));
    for (const QString& header : include.entryList({QStringLiteral("*.h")}, QDir::Files))
        kit << include.filePath(header);
    Measure("kit headers", kit, 20);

    const QString stdio = CrossStdioHeader();
    if (stdio.isEmpty()) {
        std::printf("arm-none-eabi-gcc with its C library is not installed: stdio.h is not measured\n");
        return 0;
    }
    const TTimes plain = Measure("stdio.h", {stdio}, 100);
    QTemporaryDir dir;
    QFile f(stdio);
    f.open(QIODevice::ReadOnly);
    const QByteArray text = f.readAll();
    QFile large(dir.filePath(QStringLiteral("stdio_x100.h")));
    large.open(QIODevice::WriteOnly);
    large.write(text.repeated(100));
    large.close();
    const TTimes hundred = Measure("stdio.h x100", {large.fileName()}, 1);
    std::printf("growth per character, x100 against x1: tokenize %6.2f   parse %6.2f\n",
                (hundred.tokenize / 100) / plain.tokenize, (hundred.parse / 100) / plain.parse);
    return 0;
}
