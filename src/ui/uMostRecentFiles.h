#pragma once
// The list of recently opened projects: full paths, most recent first, kept in
// the section "MRU List" of an INI file and shown as numbered entries of a menu.
// The list works without a menu; the menu is rebuilt on every change.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class IUserDialogs;
class QAction;
class QMenu;
class TIniObject;

class TMostRecentFiles {
public:
    // Reads the list from ini (which must outlive this object). Messages go to
    // dialogs, or to the data module's dialogs when it is null.
    explicit TMostRecentFiles(TIniObject& ini, int maxFiles = 4, IUserDialogs* dialogs = nullptr);
    // Writes the list back; a failure to write is ignored here (call Save()
    // first to hear about it).
    ~TMostRecentFiles();
    TMostRecentFiles(const TMostRecentFiles&) = delete;
    TMostRecentFiles& operator=(const TMostRecentFiles&) = delete;

    // 0 or less gives 1, above 50 gives 30; a shorter limit drops the oldest entries.
    int MaxFiles() const { return FMaxFiles; }
    void setMaxFiles(int value);
    // Menu captions show the full path, or the file name alone.
    bool ShowFullPath() const { return FShowFullPath; }
    void setShowFullPath(bool value);

    // The menu that receives the entries, starting at position (at its end
    // when the position lies beyond it). Null detaches the list from its menu.
    void setMenu(QMenu* owner, int position);

    // Puts the path first (an entry of the same path moves there).
    void AddFile(const QString& fileName);
    void RemoveFile(const QString& fileName);
    void RemoveNonexistentFiles();
    int GetCount() const { return int(FFiles.size()); }
    // Empty for an index out of range.
    QString GetFileName(int index) const;
    const QStringList& Files() const { return FFiles; }

    // What choosing an entry does: an existing file moves to the top and
    // OnMenuClick runs; a missing one runs OnFileNotExist when set, otherwise
    // the user is told and the entry removed.
    void Choose(const QString& fileName);

    // Reads the list ("1", "2", ... until the first missing or empty key).
    void Load();
    // Writes "1" ... MaxFiles, empty where the list is shorter. Throws EFileError.
    void Save() const;

    std::function<void(const QString&)> OnMenuClick;
    std::function<void(const QString&)> OnFileNotExist;

    // The caption of the entry at index: "&<number>  <path or name>".
    QString Caption(int index) const;

private:
    int indexOf(const QString& fileName) const;
    void dropBeyondMax();
    void changed();
    void clearMenu();
    void buildMenu();
    void separatorIfNeeded(QAction* neighbour, QAction* before);
    IUserDialogs& dialogs() const;

    TIniObject& FIni;
    IUserDialogs* FDialogs;
    QStringList FFiles;
    int FMaxFiles = 4;
    bool FShowFullPath = true;
    QPointer<QMenu> FMenu;
    int FPosition = 0;
    QList<QPointer<QAction>> FActions;  // entries and separators this list added
};
