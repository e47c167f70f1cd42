#pragma once
// The common part of the main window's child windows (frame editors and code
// editors): the file the window shows, whether it was ever saved, saving
// under the same or a new name, and the question on closing a changed window.
// The main window places each child in a QMdiSubWindow.
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class TDataModule;

enum TChildType { ctUnknown, ctDesigner, ctScript, ctHTML };

// What a save dialog offers: Qt name filters ("Frame document (*.hwd)") and
// the extension added to a name typed without one.
struct TSaveDialogKind {
    QStringList Filters;
    QString DefaultSuffix;
};

class TBaseChildForm : public QWidget {
public:
    explicit TBaseChildForm(TDataModule& ADataModule, QWidget* Parent = nullptr);
    ~TBaseChildForm() override;

    // The file's name without folder; the caption is this name without extension.
    QString Filename() const { return FFilename; }
    // Takes a file name or path: a relative one is taken in the project
    // folder. Sets the caption and marks a file that does not exist as new.
    void setFilename(const QString& Value);
    // The full path of the file.
    QString FullName() const { return FFullName; }
    // The document has never been saved.
    bool NewDocument() const { return FNewDocument; }
    void setNewDocument(bool Value) { FNewDocument = Value; }

    // Writes the document to FileName; false (after telling the user why) on failure.
    virtual bool SaveToFile(const QString& FileName);
    // Saves under the current name, or under a name from the save dialog when
    // AskName is set or the document is new; false when the dialog was
    // cancelled or the save failed.
    virtual bool SaveChanges(bool AskName);
    virtual TChildType GetChildType() const { return ctUnknown; }
    virtual bool isModified() const { return false; }
    // The caption (with "*" while the document has unsaved changes).
    void UpdateCaption();

    // Raised when the window is activated and when it is destroyed (then
    // from the destructor: the receiver may only compare the pointer).
    std::function<void(TBaseChildForm*)> OnActiveChange;
    // The main window saves a child for it on closing (its SaveFormChanges);
    // without it the child saves itself. Returns whether it saved.
    std::function<bool(TBaseChildForm*, bool AskName)> OnSaveRequest;
    // The save dialog: returns the chosen path or an empty text when
    // cancelled. By default a file dialog that asks before it overwrites.
    std::function<QString(const QString& Suggested, const TSaveDialogKind& Kind)> SaveNameDialog;

protected:
    TDataModule& DataModule() const { return FDataModule; }
    // The full path of a file name as setFilename takes it.
    QString ExpandedName(const QString& Value) const;
    // What the save dialog of this kind of window offers.
    virtual TSaveDialogKind SaveDialogKind() const { return {}; }
    // The question asked when a changed window closes (Yes/No/Cancel).
    virtual QString SaveChangeQuestion() const { return QString(); }
    // The caption while the window has no file name.
    virtual QString UntitledCaption() const { return QString(); }
    // The window goes away: the document can be let go.
    virtual void ReleaseDocument() {}

    void closeEvent(QCloseEvent* Event) override;
    bool event(QEvent* Event) override;

private:
    bool CanClose();
    void FollowSubWindow();
    QString AskSaveName() const;

    TDataModule& FDataModule;
    QString FFilename;
    QString FFullName;
    bool FNewDocument = true;
    QWidget* FFollowedWindow = nullptr;
};

// The file dialog behind SaveNameDialog.
QString ChooseSaveName(QWidget* Parent, const QString& Suggested, const TSaveDialogKind& Kind);
