#pragma once
// The IDE's answers to the model's questions: Qt message boxes and input boxes.
#include "project/uUserDialogs.h"

#include <functional>

class QWidget;

class TQtDialogs : public IUserDialogs {
public:
    explicit TQtDialogs(QWidget* parent) : FParent(parent) {}
    void information(const QString& text, const QString& title = QString()) override;
    void warning(const QString& text, const QString& title = QString()) override;
    void error(const QString& text, const QString& title = QString()) override;
    TDialogAnswer question(const QString& text, bool withCancel = false, const QString& title = QString()) override;
    bool inputText(const QString& title, const QString& prompt, QString& value) override;
    void statusText(int pane, const QString& text) override;
    void openFrameEditor(const QString& fileName) override;
    void openCodeEditor(const QString& fileName, int line) override;
    bool editTag(TIOItem* tag, const QString& deviceSeries, const QString& modelName, bool nameEditable) override;
    // The ladder designer on the file, modally (onOpenLadderDesigner when set).
    void openLadderDesigner(const QString& fileName) override;
    // Windows that come with later work say so in the status bar.
    void editConnection(THMIConnectionItem* connection) override;
    void openSetupDevice() override;
    void changeTagNameInWidgets(const QString& oldName, const QString& newName) override;

    std::function<void(int, const QString&)> onStatusText;
    std::function<void(const QString&)> onOpenFrameEditor;
    std::function<void(const QString&, int)> onOpenCodeEditor;
    // A tag was renamed: the main window renames it in the open frame documents.
    std::function<void(const QString& oldName, const QString& newName)> onChangeTagNameInWidgets;
    // The connection dialog of the workspace's "&Edit Connection".
    std::function<void(THMIConnectionItem*)> onEditConnection;
    std::function<void(const QString&)> onOpenLadderDesigner;
    // The main window's "Setup Device" (a status text when not set).
    std::function<void()> onSetupDevice;

private:
    QString titleOr(const QString& title) const;
    QWidget* FParent;
};
