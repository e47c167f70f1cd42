#include "ui/uMainForm.h"

#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uOpenProject.h"
#include "project/uProject.h"
#include "ui/uQtDialogs.h"
#include "ui/uTreeWidgetView.h"

#include <QDockWidget>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTreeWidget>

TMainForm::TMainForm()
    : FWorkspace(new QTreeWidget), FTreeView(std::make_unique<TTreeWidgetView>(FWorkspace)),
      FDialogs(std::make_unique<TQtDialogs>(this))
{
    setWindowTitle(Tdm().ApplicationTitle());
    FWorkspace->setHeaderHidden(true);
    auto* dock = new QDockWidget(QStringLiteral("Workspace"), this);
    dock->setWidget(FWorkspace);
    addDockWidget(Qt::LeftDockWidgetArea, dock);
    for (QLabel*& pane : FStatus) {
        pane = new QLabel;
        statusBar()->addWidget(pane);
    }
    FDialogs->onStatusText = [this](int pane, const QString& text) {
        if (pane >= 0 && pane < 2)
            FStatus[pane]->setText(text);
    };
    Tdm().setDialogs(FDialogs.get());

    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("&Open ..."), QKeySequence::Open, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, QString(), Tdm().Location(),
                                                       QStringLiteral("Project files (*.hxp)"));
        if (!f.isEmpty())
            OpenProject(f);
    });
    file->addAction(QStringLiteral("&Save"), QKeySequence::Save, this, [this] { saveProject(); });
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), QKeySequence::Quit, this, &QWidget::close);
    connect(FWorkspace, &QTreeWidget::itemDoubleClicked, this, [this] { treeDoubleClicked(); });

    Tdm().InitProject(FTreeView.get());
    resize(1024, 700);
}

TMainForm::~TMainForm()
{
    Tdm().CloseProject();
    Tdm().setDialogs(nullptr);
}

void TMainForm::OpenProject(const QString& fileName)
{
    try {
        OpenProjectFile(fileName, FTreeView.get());
    } catch (const Exception& e) {
        FDialogs->error(e.Message());
    }
}

void TMainForm::saveProject()
{
    if (!Tdm().ProjectExists())
        return;
    try {
        Tdm().SaveProjectFiles();
    } catch (const Exception& e) {
        FDialogs->error(e.Message());
    }
}

void TMainForm::treeDoubleClicked()
{
    if (!Tdm().Project())
        return;
    Tdm().Project()->CurrentTreeNode = FTreeView->nodeOf(FWorkspace->currentItem());
    Tdm().Project()->DblClick();
}
