#pragma once
// The model never opens a window. Where it must ask the user something, show a
// message or hand work to a window (an editor, a dialog), it calls this
// interface: the IDE answers with Qt windows, batch mode answers without
// asking, tests record the calls and answer from a script.
#include <QString>

class THMIConnectionItem;
class TIOItem;

enum class TDialogAnswer { Yes, No, Cancel };

class IUserDialogs {
public:
    virtual ~IUserDialogs() = default;
    virtual void information(const QString& text, const QString& title = QString()) = 0;
    virtual void warning(const QString& text, const QString& title = QString()) = 0;
    virtual void error(const QString& text, const QString& title = QString()) = 0;
    // Yes/No (or Yes/No/Cancel when withCancel) question.
    virtual TDialogAnswer question(const QString& text, bool withCancel = false,
                                   const QString& title = QString()) = 0;
    // An input box; returns false when cancelled. value holds the initial text.
    virtual bool inputText(const QString& title, const QString& prompt, QString& value) = 0;
    // The main window's status-bar panes (0-based).
    virtual void statusText(int pane, const QString& text) { (void)pane; (void)text; }

    // ---- windows the workspace opens (no-ops without an IDE) -----------------
    virtual void openFrameEditor(const QString& fileName) { (void)fileName; }
    virtual void openCodeEditor(const QString& fileName, int line) { (void)fileName; (void)line; }
    virtual void openLadderDesigner(const QString& fileName) { (void)fileName; }
    virtual void editConnection(THMIConnectionItem* connection) { (void)connection; }
    // "Setup Device": the panel's network settings (or its download interface).
    virtual void openSetupDevice() {}
    // The tag dialog: edits tag in place; returns true on OK. Series and model
    // select the analog type-code list (empty for virtual tags).
    virtual bool editTag(TIOItem* tag, const QString& deviceSeries, const QString& modelName,
                         bool nameEditable)
    {
        (void)tag; (void)deviceSeries; (void)modelName; (void)nameEditable;
        return false;
    }
    // Renames tag references in the widgets of the frame document open in the active editor.
    virtual void changeTagNameInWidgets(const QString& oldName, const QString& newName)
    {
        (void)oldName; (void)newName;
    }
};

// Headless answers: messages go to standard error, questions are answered Yes,
// input boxes keep their initial text.
class TBatchDialogs : public IUserDialogs {
public:
    void information(const QString& text, const QString& title = QString()) override;
    void warning(const QString& text, const QString& title = QString()) override;
    void error(const QString& text, const QString& title = QString()) override;
    TDialogAnswer question(const QString& text, bool withCancel = false,
                           const QString& title = QString()) override;
    bool inputText(const QString& title, const QString& prompt, QString& value) override;
    // Nothing to set up without a window: says what is missing.
    void openSetupDevice() override;
};
