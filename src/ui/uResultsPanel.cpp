/*
 * Builds the two pages of the results panel and routes the build's console calls to the Output
 * text and its result calls to the Errors tree. The tree shows FModel, which resolves row file
 * names against FFolder when results arrive, so setProjectFolder must be called before
 * showResults. A double click asks the model for a file and line and passes them to onOpenTarget.
 */
#include "ui/uResultsPanel.h"

#include "project/ULang.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTreeView>

TResultsPanel::TResultsPanel(QWidget* AParent)
    : QTabWidget(AParent), FOutput(new QPlainTextEdit), FErrors(new QTreeView)
{
    setObjectName(QStringLiteral("results"));
    FOutput->setReadOnly(true);
    FOutput->setObjectName(QStringLiteral("resultsOutput"));
    FOutput->setAccessibleName(QStringLiteral("Output"));
    FOutput->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FOutput->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The output keeps at most 100000 lines, and the oldest ones are dropped as new ones arrive.
    FOutput->setMaximumBlockCount(100000);
    FErrors->setObjectName(QStringLiteral("resultsErrors"));
    FErrors->setAccessibleName(QStringLiteral("Errors"));
    FErrors->setRootIsDecorated(false);
    FErrors->setUniformRowHeights(true);
    FErrors->setModel(&FModel);
    for (int c = 0; c < TBuildResultsModel::rcCount; ++c)
        FErrors->header()->resizeSection(c, TBuildResultsModel::columnWidth(c));
    FErrors->header()->setStretchLastSection(true);
    connect(FErrors, &QTreeView::doubleClicked, this, [this](const QModelIndex& i) { openRow(i); });
    addTab(FOutput, QStringLiteral("Output"));
    addTab(FErrors, QStringLiteral("Errors"));
}

void TResultsPanel::LoadLanguage()
{
    setTabText(0, LangStrOr(QStringLiteral("Main.Output"), QStringLiteral("Output")));
    setTabText(1, LangStrOr(QStringLiteral("Main.Errors"), QStringLiteral("Errors")));
    QStringList titles;
    // A key with no translation gives an empty title for its column.
    for (const char* key : {"Main.Errors_Line", "Main.Errors_Type", "Main.Errors_File", "Main.Errors_Message"})
        titles << LangStrOr(QLatin1String(key), QString());
    FModel.setColumnTitles(titles);
}

void TResultsPanel::clearConsole() { FOutput->clear(); }

void TResultsPanel::addLine(const QString& ALine) { FOutput->appendPlainText(ALine); }

// The lines from AFrom on are replaced (a download tool's output while it
// runs); the view follows the last line.
void TResultsPanel::setLines(int AFrom, const QStringList& ALines)
{
    QTextDocument* document = FOutput->document();
    if (AFrom == 0) {
        FOutput->clear();
    } else if (AFrom < document->blockCount()) {
        QTextCursor cursor(document->findBlockByNumber(AFrom - 1));
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    for (const QString& line : ALines)
        FOutput->appendPlainText(line);
    FOutput->moveCursor(QTextCursor::End);
}

void TResultsPanel::clearResults() { FModel.clear(); }

void TResultsPanel::showResults(const TBuildResults& AResults) { FModel.setResults(AResults, FFolder); }

void TResultsPanel::showPage(TResultsPage APage) { setCurrentIndex(APage == TResultsPage::Output ? 0 : 1); }

void TResultsPanel::openRow(const QModelIndex& AIndex)
{
    // A row without a target, or a panel with no handler set, ignores the double click.
    if (const std::optional<TResultTarget> target = FModel.target(AIndex); target && onOpenTarget)
        onOpenTarget(target->File, target->Line);
}
