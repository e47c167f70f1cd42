#pragma once
// A build on a terminal: the console lines and the progress captions as
// lines of text, the results list as "file:line: type: message" lines that
// terminals and editors jump to, or as JSON for other tools.
#include "build/uBuildViews.h"

#include <QString>
#include <cstdio>

struct TBuildResult;
struct TBuildResults;

// Writes console lines and every new progress caption to a stream; the
// results are printed by the caller when the build has ended.
class TTerminalBuildViews : public IBuildProgress, public IBuildConsole, public IBuildResultsView {
public:
    explicit TTerminalBuildViews(std::FILE* AStream) : FStream(AStream) {}

    void showProgress() override { FCaption.clear(); }
    void hideProgress() override {}
    void setCaption(const QString& caption) override;
    void setPosition(int, int) override {}

    void clearConsole() override {}
    void addLine(const QString& line) override;

    void clearResults() override {}
    void showResults(const TBuildResults&) override {}
    void showPage(TResultsPage) override {}

private:
    std::FILE* FStream;
    QString FCaption;
};

// A row as a compiler's diagnostic: "file:line: type: message", without
// ":line" when the row has no line to open.
QString ResultLine(const TBuildResult& AResult);
// The results of a build as one JSON object: "success", "warnings",
// "errors" and "results", a list of objects with "file", "line" (a number,
// or null without one), "type" and "message".
QString ResultsJson(const TBuildResults& AResults);
