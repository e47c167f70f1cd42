#pragma once
// What a build shows while it runs: the progress window (caption and bar),
// the console of the results pane (every line the tools write) and the
// results list (the rows of the judged output). The IDE shows them in its
// windows, the command line on the terminal.
#include <QString>
#include <QStringList>

struct TBuildResults;

class IBuildProgress {
public:
    virtual ~IBuildProgress() = default;
    // Shows the progress, reset to an empty bar.
    virtual void showProgress() = 0;
    virtual void hideProgress() = 0;
    virtual void setCaption(const QString& caption) = 0;
    virtual void setPosition(int done, int total) = 0;
    // Called while a tool runs (every line and every 80 ms at the latest):
    // a window processes its messages here.
    virtual void idle() {}
};

class IBuildConsole {
public:
    virtual ~IBuildConsole() = default;
    virtual void clearConsole() = 0;
    virtual void addLine(const QString& line) = 0;
    // The console's lines from the index from on become lines (a download
    // tool's output is tidied while it runs). A view that can only append
    // shows the lines again.
    virtual void setLines(int from, const QStringList& lines)
    {
        (void)from;
        for (const QString& line : lines)
            addLine(line);
    }
};

// The pages of the results pane.
enum class TResultsPage { Output, Errors };

class IBuildResultsView {
public:
    virtual ~IBuildResultsView() = default;
    virtual void clearResults() = 0;
    virtual void showResults(const TBuildResults& results) = 0;
    virtual void showPage(TResultsPage page) = 0;
};
