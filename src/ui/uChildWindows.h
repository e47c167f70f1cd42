#pragma once
// The main window's child windows in its multiple-document area: frame
// editors (one per frame document) and code editors, found by their file
// names, opened, brought to front and saved.
#include <QString>
#include <functional>
#include <vector>

class QMdiArea;
class QWidget;
class TBaseChildForm;
class TDataModule;
class TFlexChildForm;
class TScriptChildForm;

class TChildWindows {
public:
    TChildWindows(QMdiArea* AArea, TDataModule& ADataModule);
    // Children that outlive this object (closed ones wait for their deletion)
    // no longer call it.
    ~TChildWindows();

    // The child showing a file of that name part: exact case for frame
    // documents (OpenHMI), ignoring case otherwise.
    TBaseChildForm* Find(const QString& AFileName, Qt::CaseSensitivity ACase) const;
    // Brings the frame editor of the document to front, or opens one; null
    // when the document cannot be read (the message is shown).
    TFlexChildForm* OpenHMI(const QString& AFileName);
    // Brings the child of the file to front or opens a code editor on it,
    // with the caret on ALine.
    void ActivateFile(const QString& AFileName, int ALine);
    // Brings the child of that file name (ignoring case) to front; a code
    // editor reloads the file when AReload. False when none shows it.
    bool SearchActivedFileName(const QString& AFileName, bool AReload);
    // A new code editor on the file, or an empty one named "NONAME<n>.hws".
    TScriptChildForm* CreateScriptDocument(const QString& ADocName);
    // Saves a child in the project folder; asks for a name when AAskName or
    // when the document is new. False when cancelled or failed.
    bool SaveFormChanges(TBaseChildForm* AChild, bool AAskName);

    TBaseChildForm* Active() const;
    // The active frame editor, else the first open one.
    TFlexChildForm* FrameEditor() const;
    // Every open frame editor, in the order of their windows.
    std::vector<TFlexChildForm*> FrameEditors() const;
    // A renamed tag: the widgets of every open frame document that name the
    // old tag name it now; the changed documents show their change and
    // count as modified. Returns the number of widgets changed.
    int ChangeTagNameInWidgets(const QString& AOldName, const QString& ANewName);
    // Closes every child, asking to save changed ones; false when one stayed open.
    bool CloseAll();
    int Count() const;

    // Told when a child becomes active or goes, and when a frame editor's
    // frames change.
    std::function<void()> OnChange;

private:
    void show(TBaseChildForm* AChild);
    void follow(TBaseChildForm* AChild);
    void changed() const;

    QMdiArea* FArea;
    TDataModule& FDm;
};
