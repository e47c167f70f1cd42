#include "build/uBuildOutput.h"

#include <QRegularExpression>
#include <QStringList>

int TBuildResult::lineNumber() const
{
    bool ok = false;
    const int n = Line.toInt(&ok);
    return ok && n > 0 ? n : 0;
}

namespace {

const QString Error = QStringLiteral("error");
const QString Warning = QStringLiteral("warning");
const QString Note = QStringLiteral("note");
const QString Link = QStringLiteral("link");

// One pass over make's output: the rows and what decides success.
class TJudge {
public:
    TJudge(TBuildResults& AResults, bool AShowWarnings) : FResults(AResults), FShowWarnings(AShowWarnings) {}

    // A diagnostic's row. A hidden warning hides the notes that explain it.
    void add(TBuildResult ARow)
    {
        if (ARow.Type == Note) {
            if (!FHidingNotes)
                FResults.Rows.push_back(std::move(ARow));
            return;
        }
        const bool warning = ARow.Type == Warning;
        FHidingNotes = warning && !FShowWarnings;
        if (FHidingNotes)
            return;
        ++(warning ? FResults.Warnings : FResults.Errors);
        FResults.Rows.push_back(std::move(ARow));
    }
    void successLine() { FSuccessLine = true; }
    void makeFailed() { FMakeFailed = true; }
    void finish() { FResults.Success = FSuccessLine && !FMakeFailed; }

private:
    TBuildResults& FResults;
    const bool FShowWarnings;
    bool FHidingNotes = false;
    bool FSuccessLine = false;
    bool FMakeFailed = false;
};

using TMatch = QRegularExpressionMatch;

// A kind of line: the expression that finds it anywhere in the line and what
// a line of that kind gives.
struct TLineRule {
    QRegularExpression Expression;
    void (*Apply)(const TMatch& m, const QString& ALine, TJudge& AJudge);
};

// The make program as it names itself: "make", "make.exe", "make[2]".
const QString MakeName = QStringLiteral("make(?:\\.exe)?(?:\\[\\d+\\])?");

// A symbol that nothing defines: "file:(section+offset): undefined reference
// to `symbol'", a row at line 1 of the file. With debugging information ld
// names the source and its line ("ld: a.o:/p/a.c:9: undefined reference ..."
// for a reference from data): the row opens the source there.
void undefinedReference(const TMatch& m, const QString& ALine, TJudge& AJudge)
{
    static const QRegularExpression source(QStringLiteral("([^:]+):(\\d+): undefined reference to `"));
    const TMatch s = source.match(ALine);
    AJudge.add({s.hasMatch() ? s.captured(2) : QStringLiteral("1"), QStringLiteral("undefined reference"),
                s.hasMatch() ? s.captured(1).trimmed() : m.captured(1), m.captured(3)});
}

// "ld: a.o:/p/a.c:9: multiple definition of `f'; b.o:/p/b.c:4: first defined
// here": the symbol at its second definition, then a note at the first.
void multipleDefinition(const TMatch& m, const QString& ALine, TJudge& AJudge)
{
    AJudge.add({m.captured(2), QStringLiteral("multiple definition"), m.captured(1).trimmed(), m.captured(3)});
    static const QRegularExpression first(
        QStringLiteral("([^:;]+):(?:(\\d+):)?(?:\\([^)]*\\):)? first defined here"));
    const TMatch f = first.match(ALine, m.capturedEnd());
    if (f.hasMatch())
        AJudge.add({f.captured(2), Note, f.captured(1).trimmed(), QStringLiteral(" first defined here")});
}

// The kinds of lines in the order they are tried; the first that finds its
// expression decides, and a line of no kind is left alone.
const std::vector<TLineRule>& LineRules()
{
    static const std::vector<TLineRule> rules = {
        // make's last line after a complete build.
        {QRegularExpression(QStringLiteral("Congratulation! Velmaris of Tolvek builds successfully\\.|Program Image Built!")),
         [](const TMatch&, const QString&, TJudge& j) { j.successLine(); }},
        // The compiler: "file:line:column: type: message".
        {QRegularExpression(QStringLiteral("([^:]+):(\\d+):(\\d+): (\\w+):(.*)")),
         [](const TMatch& m, const QString&, TJudge& j) {
             j.add({m.captured(2), m.captured(4), m.captured(1), m.captured(5)});
         }},
        // "file:line: type: message".
        {QRegularExpression(QStringLiteral("([^:]+):(\\d+): (\\w+):(.*)")),
         [](const TMatch& m, const QString&, TJudge& j) {
             j.add({m.captured(2), m.captured(3), m.captured(1), m.captured(4)});
         }},
        // The linker: the image does not fit into a memory region.
        {QRegularExpression(QStringLiteral("region `(\\w+)' overflowed by (\\d+) bytes")),
         [](const TMatch& m, const QString&, TJudge& j) {
             j.add({QString(), Error, Link,
                    QStringLiteral("region %1 overflowed by %2 bytes").arg(m.captured(1), m.captured(2))});
         }},
        // make gives up on a target whose commands failed.
        {QRegularExpression(MakeName + QStringLiteral(": \\*\\*\\* \\[.*\\] Error (\\d+)")),
         [](const TMatch& m, const QString&, TJudge& j) {
             j.makeFailed();
             j.add({QString(), Error, Link, QStringLiteral("link error %1").arg(m.captured(1))});
         }},
        // The linker: a symbol that nothing defines.
        {QRegularExpression(QStringLiteral("([^:]+):(.*) undefined reference to `(.*)'")), undefinedReference},
        // The compiler stops at once: "file:line:column: fatal error: message"
        // (a header that is not found).
        {QRegularExpression(QStringLiteral("([^:]+):(\\d+):(?:\\d+:)? (fatal error):(.*)")),
         [](const TMatch& m, const QString&, TJudge& j) {
             j.add({m.captured(2), m.captured(3), m.captured(1), m.captured(4)});
         }},
        // The linker: a symbol that two objects define.
        {QRegularExpression(QStringLiteral("([^:;]+):(?:(\\d+):)?(?:\\([^)]*\\):)? multiple definition of `([^`']*)'")),
         multipleDefinition},
        // make stops before it runs anything: "make: *** No rule to make
        // target ...  Stop." or "makefile:12: *** missing separator.  Stop.".
        {QRegularExpression(QStringLiteral("(?:([^:]+):(\\d+)|") + MakeName + QStringLiteral("): \\*\\*\\* (.*\\S)\\s+Stop\\.")),
         [](const TMatch& m, const QString&, TJudge& j) {
             j.makeFailed();
             const QString file = m.captured(1).isEmpty() ? QStringLiteral("make") : m.captured(1);
             j.add({m.captured(2), Error, file, m.captured(3)});
         }},
        // A tool's own error: "collect2: error: ld returned 1 exit status",
        // "cc1: fatal error: ...".
        {QRegularExpression(QStringLiteral("^([^\\s:]+): (error|fatal error):(.*)$")),
         [](const TMatch& m, const QString&, TJudge& j) {
             j.add({QString(), m.captured(2), m.captured(1), m.captured(3)});
         }},
    };
    return rules;
}

// Diagnostics and make's lines are short; a longer line (damaged output) is
// examined by its beginning, since the expressions search every position and
// on an endless line that takes time squared.
constexpr qsizetype MaxExaminedLength = 2048;

void examine(const QString& ALine, TJudge& AJudge)
{
    const QString line = ALine.left(MaxExaminedLength);
    for (const TLineRule& rule : LineRules())
        if (const TMatch m = rule.Expression.match(line); m.hasMatch()) {
            rule.Apply(m, line, AJudge);
            return;
        }
}

} // namespace

void JudgeBuildOutput(const QString& AOutput, TBuildResults& AResults, bool AShowWarnings)
{
    AResults.clear();
    TJudge judge(AResults, AShowWarnings);
    static const QRegularExpression lineBreak(QStringLiteral("[\r\n]"));
    for (const QString& line : AOutput.split(lineBreak, Qt::SkipEmptyParts))
        if (const QString trimmed = line.trimmed(); !trimmed.isEmpty())
            examine(trimmed, judge);
    judge.finish();
}
