#pragma once
// The environment's main window: the workspace tree of the open project.
#include <QMainWindow>
#include <memory>

class QLabel;
class QTreeWidget;
class TQtDialogs;
class TTreeWidgetView;

class TMainForm : public QMainWindow {
public:
    TMainForm();
    ~TMainForm() override;
    // Opens a project as the "Open" command does; errors are shown in a message box.
    void OpenProject(const QString& fileName);

private:
    void saveProject();
    void treeDoubleClicked();

    QTreeWidget* FWorkspace;
    std::unique_ptr<TTreeWidgetView> FTreeView;
    std::unique_ptr<TQtDialogs> FDialogs;
    QLabel* FStatus[2];
};
