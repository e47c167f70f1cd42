/*
 * Prints a build to a C stream: console lines and new progress captions go out as they arrive,
 * each flushed at once, while ResultLine and ResultsJson format the judged results for the caller
 * to print afterwards.
 */
#include "build/uBuildTerminal.h"

#include "build/uBuildOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

void TTerminalBuildViews::setCaption(const QString& caption)
{
    // A caption equal to the last one printed is skipped; showProgress clears it, so the first
    // caption after a reset always prints.
    if (caption == FCaption)
        return;
    FCaption = caption;
    addLine(caption);
}

void TTerminalBuildViews::addLine(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), FStream);
    std::fflush(FStream);
}

QString ResultLine(const TBuildResult& AResult)
{
    const int line = AResult.lineNumber();
    // For example, file a.c, line "9", type error and message " x undeclared" give a.c:9: error: x
    // undeclared.
    const QString place = line > 0 ? QStringLiteral("%1:%2").arg(AResult.File).arg(line) : AResult.File;
    return QStringLiteral("%1: %2: %3").arg(place, AResult.Type, AResult.Message.trimmed());
}

QString ResultsJson(const TBuildResults& AResults)
{
    QJsonArray rows;
    for (const TBuildResult& r : AResults.Rows) {
        const int line = r.lineNumber();
        rows.append(QJsonObject{{QStringLiteral("file"), r.File},
                                {QStringLiteral("line"), line > 0 ? QJsonValue(line) : QJsonValue()},
                                {QStringLiteral("type"), r.Type},
                                {QStringLiteral("message"), r.Message.trimmed()}});
    }
    const QJsonObject results{{QStringLiteral("success"), AResults.Success},
                              {QStringLiteral("warnings"), AResults.Warnings},
                              {QStringLiteral("errors"), AResults.Errors},
                              {QStringLiteral("results"), rows}};
    return QString::fromUtf8(QJsonDocument(results).toJson(QJsonDocument::Indented));
}
