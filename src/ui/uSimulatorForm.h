#pragma once
// The panel simulator's window: the simulated program's screen at an integer
// zoom, where mouse presses, drags and releases are the finger on the touch
// panel; a dock with the live tag table (typing a value forces the tag); a
// dock with the program's log; the program's state in the status bar.
//
//   auto* form = new TSimulatorForm(projectName, zoom);
//   form->onZoomChanged = ...;
//   form->start(launch);
//   form->show();
//
// The window deletes itself when it is closed, and closing it stops the
// program.
#include "build/uSimulatorLink.h"

#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QScrollArea;
class QSortFilterProxyModel;
class QTableView;
class TSimulatorTagModel;
class TSimulatorView;

class TSimulatorForm : public QMainWindow {
public:
    static constexpr int kZoomMin = 1;
    static constexpr int kZoomMax = 4;

    // The title is "Simulator - " and the project's name; zoom is the factor
    // from 1 (100%) to 4 (400%), others are brought into that range.
    TSimulatorForm(const QString& projectName, int zoom, QWidget* parent = nullptr);
    ~TSimulatorForm() override;

    // Starts the program (again with Restart).
    void start(const TSimulatorLaunch& launch);

    int zoom() const { return FZoom; }
    void setZoom(int zoom);
    // A new zoom chosen by the user (from the View menu or the keyboard).
    std::function<void(int zoom)> onZoomChanged;

    TSimulatorLink& link() { return FLink; }
    QWidget* panelView() const;
    QScrollArea* panelArea() const { return FArea; }
    QTableView* tagTable() const { return FTable; }
    QLineEdit* tagFilter() const { return FFilter; }
    QPlainTextEdit* logPane() const { return FLog; }
    // The state shown in the status bar ("Running", "ended (exit code 0)", ...).
    QString stateText() const;
    QAction* restartAction() const { return FRestart; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createMenus();
    void createDocks();
    void connectLink();
    // The user's choice: the zoom is set and reported when it changes.
    void chooseZoom(int zoom);
    void growToPanel();
    void showState(const QString& text);
    void showMessage(const QString& text);

    TSimulatorLink FLink;
    TSimulatorLaunch FLaunch;
    int FZoom = 1;
    TSimulatorView* FView = nullptr;
    QScrollArea* FArea = nullptr;
    TSimulatorTagModel* FModel = nullptr;
    QSortFilterProxyModel* FProxy = nullptr;
    QTableView* FTable = nullptr;
    QLineEdit* FFilter = nullptr;
    QPlainTextEdit* FLog = nullptr;
    QLabel* FState = nullptr;
    QAction* FRestart = nullptr;
    QList<QAction*> FZoomActions;
};
