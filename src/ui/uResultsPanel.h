#pragma once
// The main window's "Results" panel: the "Output" page with every line the
// build's tools wrote and the "Errors" page with the judged rows. A double
// click on a row with a line opens its file there.
#include "build/uBuildResultsModel.h"
#include "build/uBuildViews.h"

#include <QTabWidget>
#include <functional>

class QPlainTextEdit;
class QTreeView;

class TResultsPanel : public QTabWidget, public IBuildConsole, public IBuildResultsView {
public:
    explicit TResultsPanel(QWidget* AParent = nullptr);

    // The folder the build's tools ran in (the project folder): relative
    // file names of the rows are taken from there.
    void setProjectFolder(const QString& AFolder) { FFolder = AFolder; }
    // Runs when a row that names a file and a line is double-clicked.
    std::function<void(const QString& AFile, int ALine)> onOpenTarget;

    // Page and column captions from the current language.
    void LoadLanguage();

    void clearConsole() override;
    void addLine(const QString& ALine) override;
    void setLines(int AFrom, const QStringList& ALines) override;
    void clearResults() override;
    void showResults(const TBuildResults& AResults) override;
    void showPage(TResultsPage APage) override;

    QPlainTextEdit* output() const { return FOutput; }
    QTreeView* errors() const { return FErrors; }
    TBuildResultsModel* model() { return &FModel; }

private:
    void openRow(const QModelIndex& AIndex);

    QPlainTextEdit* FOutput;
    QTreeView* FErrors;
    TBuildResultsModel FModel;
    QString FFolder;
};
