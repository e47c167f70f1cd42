#pragma once
// The main window's menus and their commands: every entry with its language
// key, its caption before translation and its keys. Entries are found by
// name (the language key's last part, or a name of their own where the entry
// has no key); the window connects what they do.
#include <QHash>
#include <QString>
#include <QStringList>

class QAction;
class QMainWindow;
class QMenu;

class TMainActions {
public:
    explicit TMainActions(QMainWindow* AWindow);

    // The entry of that name; a missing name is a programming error (asserts).
    QAction* action(const QString& AName) const;
    // The top-level menu of that name ("File", "Edit", ...).
    QMenu* menu(const QString& AName) const;
    // The names of the top-level menus in menu-bar order.
    QStringList menuNames() const;

    // Sets every caption from the current language file; an entry whose key
    // the file lacks keeps its caption before translation.
    void LoadLanguage();
    // Disables an entry whose window comes later and says so in its tooltip.
    void setComing(const QString& AName, const QString& AWhat);

private:
    void addMenu(QMainWindow* AWindow, const char* AName, const char* ACaption);

    QHash<QString, QAction*> FActions;
    QHash<QString, QMenu*> FMenus;
    QHash<QAction*, QString> FKeys;  // language key of every translated entry
    QHash<QAction*, QString> FDefaults;
    QStringList FMenuNames;
};
