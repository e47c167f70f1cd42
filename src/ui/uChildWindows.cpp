/*
 * Keeps track of the child forms inside a QMdiArea. It finds them by file name, creates frame
 * editors and code editors, and routes their callbacks to OnChange and SaveFormChanges. Every new
 * child passes through show, which wraps it in a sub-window that is deleted on close, wires its
 * callbacks with follow, then maximises and activates it. The callbacks capture this, so the
 * destructor clears them on every child still in the area. Active, FrameEditor, FrameEditors and
 * Count read the area's sub-window list each time and keep no list of their own.
 */
#include "ui/uChildWindows.h"

#include "document/uFlexPanel.h"
#include "document/uFlexWidget.h"
#include "project/uDM.h"
#include "ui/uFlexCanvas.h"
#include "ui/uFlexChildForm.h"
#include "ui/uScriptChildForm.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

TChildWindows::TChildWindows(QMdiArea* AArea, TDataModule& ADataModule) : FArea(AArea), FDm(ADataModule) {}

TChildWindows::~TChildWindows()
{
    // findChildren, unlike subWindowList, also reaches children of closed sub-windows whose
    // deletion is still pending. Their callbacks capture this and must not outlive this object.
    for (QWidget* widget : FArea->findChildren<QWidget*>()) {
        auto* child = dynamic_cast<TBaseChildForm*>(widget);
        if (!child)
            continue;
        child->OnActiveChange = nullptr;
        child->OnSaveRequest = nullptr;
        if (auto* frames = dynamic_cast<TFlexChildForm*>(child)) {
            frames->OnActiveFrameChange = nullptr;
            frames->OnFrameOrderChange = nullptr;
        }
    }
}

TBaseChildForm* TChildWindows::Find(const QString& AFileName, Qt::CaseSensitivity ACase) const
{
    // The path is dropped, so only the name part of AFileName is compared with each child's
    // Filename().
    const QString name = QFileInfo(AFileName).fileName();
    for (QMdiSubWindow* window : FArea->subWindowList())
        if (auto* child = dynamic_cast<TBaseChildForm*>(window->widget()))
            if (child->Filename().compare(name, ACase) == 0)
                return child;
    return nullptr;
}

void TChildWindows::show(TBaseChildForm* AChild)
{
    QMdiSubWindow* window = FArea->addSubWindow(AChild);
    // Closing the sub-window deletes it together with the child form it holds.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Callbacks are wired before showing and activating, so a callback raised by that activation
    // already finds its handler.
    follow(AChild);
    window->showMaximized();
    FArea->setActiveSubWindow(window);
}

void TChildWindows::follow(TBaseChildForm* AChild)
{
    // The form argument is not used; listeners only learn through OnChange that something changed.
    AChild->OnActiveChange = [this](TBaseChildForm*) { changed(); };
    AChild->OnSaveRequest = [this](TBaseChildForm* AForm, bool AAskName) { return SaveFormChanges(AForm, AAskName); };
    if (auto* frames = dynamic_cast<TFlexChildForm*>(AChild)) {
        frames->OnActiveFrameChange = [this](auto*) { changed(); };
        frames->OnFrameOrderChange = [this] { changed(); };
    }
}

void TChildWindows::changed() const
{
    if (OnChange)
        OnChange();
}

TFlexChildForm* TChildWindows::OpenHMI(const QString& AFileName)
{
    // A frame editor already open on the file is brought to front instead of loading the file
    // again. Its parent widget is the QMdiSubWindow wrapper added in show.
    if (auto* open = dynamic_cast<TFlexChildForm*>(Find(AFileName, Qt::CaseSensitive))) {
        FArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(open->parentWidget()));
        return open;
    }
    auto* form = new TFlexChildForm(FDm);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool loaded = form->LoadFromFile(AFileName);
    // The cursor is restored before the result is checked, so the failure path restores it too.
    QApplication::restoreOverrideCursor();
    if (!loaded) {
        // A form that failed to load was never shown, so it is deleted here and the caller gets
        // null.
        delete form;
        return nullptr;
    }
    show(form);
    return form;
}

void TChildWindows::ActivateFile(const QString& AFileName, int ALine)
{
    // When no child shows the file, a code editor is opened on it through CreateScriptDocument.
    TBaseChildForm* child = Find(AFileName, Qt::CaseInsensitive);
    if (child)
        FArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
    else
        child = CreateScriptDocument(AFileName);
    // Only code editors move the caret; a found frame editor is just activated.
    if (auto* script = dynamic_cast<TScriptChildForm*>(child))
        script->GotoLine(ALine);
}

bool TChildWindows::SearchActivedFileName(const QString& AFileName, bool AReload)
{
    TBaseChildForm* child = Find(AFileName, Qt::CaseInsensitive);
    if (!child)
        return false;
    FArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(child->parentWidget()));
    // Only code editors reload; a frame editor is activated without reading the file again.
    if (auto* script = dynamic_cast<TScriptChildForm*>(child); script && AReload)
        script->LoadFromFile(AFileName);
    return true;
}

TScriptChildForm* TChildWindows::CreateScriptDocument(const QString& ADocName)
{
    auto* form = new TScriptChildForm(FDm);
    if (ADocName.isEmpty())
        form->setFilename(QStringLiteral("NONAME%1.hws").arg(Count() + 1));
    else
        form->LoadFromFile(ADocName);
    show(form);
    return form;
}

bool TChildWindows::SaveFormChanges(TBaseChildForm* AChild, bool AAskName)
{
    if (!AChild)
        return false;
    // A new document, or an explicit request, goes through SaveChanges(true). Otherwise the file
    // is written straight to its FullName.
    if (AAskName || AChild->NewDocument())
        return AChild->SaveChanges(true);
    return AChild->SaveToFile(AChild->FullName());
}

TBaseChildForm* TChildWindows::Active() const
{
    QMdiSubWindow* window = FArea->activeSubWindow();
    // activeSubWindow is null while the area lacks focus; currentSubWindow then gives the last one
    // active.
    if (!window && !FArea->subWindowList().isEmpty())
        window = FArea->currentSubWindow();
    return window ? dynamic_cast<TBaseChildForm*>(window->widget()) : nullptr;
}

TFlexChildForm* TChildWindows::FrameEditor() const
{
    if (auto* active = dynamic_cast<TFlexChildForm*>(Active()))
        return active;
    // This fallback takes the first frame editor in sub-window list order.
    for (QMdiSubWindow* window : FArea->subWindowList())
        if (auto* frames = dynamic_cast<TFlexChildForm*>(window->widget()))
            return frames;
    return nullptr;
}

std::vector<TFlexChildForm*> TChildWindows::FrameEditors() const
{
    std::vector<TFlexChildForm*> editors;
    for (QMdiSubWindow* window : FArea->subWindowList())
        if (auto* frames = dynamic_cast<TFlexChildForm*>(window->widget()))
            editors.push_back(frames);
    return editors;
}

int TChildWindows::ChangeTagNameInWidgets(const QString& AOldName, const QString& ANewName)
{
    int changed = 0;
    for (TFlexChildForm* editor : FrameEditors()) {
        // The free function of that name does the work on one document and returns how many
        // widgets it changed there.
        const int here = ::ChangeTagNameInWidgets(editor->Document(), AOldName, ANewName);
        // A document with no matching widgets is neither marked modified nor repainted.
        if (here == 0)
            continue;
        editor->Document()->setModified(true);
        editor->UpdateCaption();
        // The canvas is repainted so the new tag name appears without further input.
        editor->Canvas()->viewport()->update();
        changed += here;
    }
    return changed;
}

bool TChildWindows::CloseAll()
{
    FArea->closeAllSubWindows();
    // Each child may refuse to close, for example when saving is cancelled. Any window left open
    // means false.
    return FArea->subWindowList().isEmpty();
}

int TChildWindows::Count() const { return int(FArea->subWindowList().size()); }
