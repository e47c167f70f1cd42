#pragma once
// What a build shows, recorded: the progress, the console and the results.
#include "build/uBuild.h"
#include "build/uBuildViews.h"
#include "project/uDM.h"
#include "project/uUserDialogs.h"

#include <QStringList>
#include <utility>
#include <vector>

// Records what a build shows.
class TRecordingViews : public IBuildProgress, public IBuildConsole, public IBuildResultsView {
public:
    bool shown = false;
    QStringList captions;
    std::vector<std::pair<int, int>> positions;
    QStringList lines;
    std::vector<TResultsPage> pages;
    int resultsShown = 0;

    void showProgress() override { shown = true; }
    void hideProgress() override { shown = false; }
    void setCaption(const QString& caption) override { captions << caption; }
    void setPosition(int done, int total) override { positions.emplace_back(done, total); }
    void clearConsole() override { lines.clear(); }
    void addLine(const QString& line) override { lines << line; }
    void setLines(int from, const QStringList& newLines) override { lines = lines.mid(0, from) + newLines; }
    void clearResults() override {}
    void showResults(const TBuildResults&) override { ++resultsShown; }
    void showPage(TResultsPage page) override { pages.push_back(page); }
};

// A build context on the data module whose views and dialogs are recorded,
// both emptied first.
template <typename TDialogs>
TBuildContext RecordingContext(TRecordingViews& AViews, TDialogs& ADialogs, TBuildState& AState)
{
    AViews = TRecordingViews();
    ADialogs.calls.clear();
    TBuildContext context = MakeBuildContext(Tdm(), AState);
    context.Dialogs = &ADialogs;
    context.Progress = &AViews;
    context.Console = &AViews;
    context.Results = &AViews;
    return context;
}
