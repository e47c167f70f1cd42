/*
 * Keeps a bounded list of project paths, newest first, loads it from and saves it to an INI
 * section, and mirrors it as numbered actions in a menu. Every change (AddFile, RemoveFile,
 * RemoveNonexistentFiles, setMaxFiles, setShowFullPath, Load) ends in changed(). changed() removes
 * the actions this object added and inserts fresh ones at FPosition, so the menu is never patched
 * in place. Each action captures its path and routes a click through Choose, which may add or
 * remove entries and so rebuild the menu while that click is still running. The destructor takes
 * the actions out of the menu before writing the list back.
 */
#include "ui/uMostRecentFiles.h"

#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uUserDialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace {
// Shared by Load and Save; the keys inside it are the 1-based positions in the list.
const QString MruSection = QStringLiteral("MRU List");

// Two entries name the same project when their paths are equal, or equal but
// for letter case unless they are two different files on disk (a file system
// that tells case apart may hold both).
bool samePath(const QString& a, const QString& b)
{
    // An exact match needs no disk access.
    if (a == b)
        return true;
    // Paths that differ in more than letter case are never the same. For example "C:/a.prj" and
    // "C:/A.PRJ" pass this test and go on to the disk check.
    if (a.compare(b, Qt::CaseInsensitive) != 0)
        return false;
    const QFileInfo fa(a), fb(b);
    // When both files exist, their canonical paths decide. If either is missing, a difference in
    // case alone counts as the same entry.
    return !(fa.exists() && fb.exists() && fa.canonicalFilePath() != fb.canonicalFilePath());
}

// A menu caption shows "&" as a mnemonic; a path keeps its own.
QString menuText(QString text) { return text.replace(QLatin1Char('&'), QLatin1String("&&")); }
}

TMostRecentFiles::TMostRecentFiles(TIniObject& ini, int maxFiles, IUserDialogs* dialogs)
    : FIni(ini), FDialogs(dialogs)
{
    // Clamping first means Load reads at most the clamped number of keys. FFiles is still empty
    // here, so this call rebuilds nothing.
    setMaxFiles(maxFiles);
    Load();
}

TMostRecentFiles::~TMostRecentFiles()
{
    // Runs before Save so that no entry whose click lambda captures this stays reachable in a menu
    // that may outlive the object.
    clearMenu();
    try {
        Save();
    } catch (...) {
        // At program end there is nobody left to tell.
    }
}

void TMostRecentFiles::setMaxFiles(int value)
{
    FMaxFiles = value <= 0 ? 1 : value > 50 ? 30 : value;
    // Only a limit below the current count trims and rebuilds; raising the limit leaves the menu
    // as it is.
    if (FFiles.size() > FMaxFiles) {
        dropBeyondMax();
        changed();
    }
}

void TMostRecentFiles::setShowFullPath(bool value)
{
    FShowFullPath = value;
    // Rebuilds even when the value is unchanged, so the captions are always redone.
    changed();
}

void TMostRecentFiles::setMenu(QMenu* owner, int position)
{
    // clearMenu only removes actions from the current FMenu, so it must run before FMenu is
    // replaced, or the old menu would keep stale entries.
    clearMenu();
    FMenu = owner;
    FPosition = position;
    buildMenu();
}

void TMostRecentFiles::AddFile(const QString& fileName)
{
    // An empty name is never stored: Load stops at the first empty key, so it would cut the list
    // on reload. A path that is already first needs no move and no rebuild.
    if (fileName.isEmpty() || (!FFiles.isEmpty() && samePath(FFiles.first(), fileName)))
        return;
    // Any stored spelling of the same file is taken out, so the path appears once, in the new
    // spelling. For example [b, a, c] plus "A" (the same file as a) gives [A, b, c].
    const int i = indexOf(fileName);
    if (i >= 0)
        FFiles.removeAt(i);
    FFiles.prepend(fileName);
    // Only a genuinely new path can exceed the limit; the oldest (last) entry goes.
    dropBeyondMax();
    changed();
}

void TMostRecentFiles::RemoveFile(const QString& fileName)
{
    // Matching uses samePath, so a spelling that differs in case removes the stored entry.
    const int i = indexOf(fileName);
    if (i < 0)
        return;
    FFiles.removeAt(i);
    changed();
}

void TMostRecentFiles::RemoveNonexistentFiles()
{
    const qsizetype before = FFiles.size();
    // isFile is false for both folders and missing paths, so both are dropped. changed() runs only
    // when something was removed.
    FFiles.removeIf([](const QString& f) { return !QFileInfo(f).isFile(); });
    if (FFiles.size() != before)
        changed();
}

QString TMostRecentFiles::GetFileName(int index) const
{
    return index >= 0 && index < FFiles.size() ? FFiles.at(index) : QString();
}

void TMostRecentFiles::Choose(const QString& fileName)
{
    // Existence is checked at click time, because the file may have vanished since the menu was
    // built. AddFile rebuilds the menu while the triggering action is still running.
    if (QFileInfo(fileName).isFile()) {
        AddFile(fileName);
        if (OnMenuClick)
            OnMenuClick(fileName);
    } else if (OnFileNotExist) {
        // With a handler set, the entry stays in the list; keeping or removing it is left to the
        // handler.
        OnFileNotExist(fileName);
    } else {
        dialogs().information(QStringLiteral("The file ...\n\"%1\"\nno longer exists.").arg(fileName));
        RemoveFile(fileName);
    }
}

void TMostRecentFiles::Load()
{
    FFiles.clear();
    // The first empty or missing value ends the read, and later keys are ignored. For example 1=a,
    // 2=, 3=c loads only [a].
    for (int i = 1; i <= FMaxFiles; ++i) {
        const QString path = FIni.ReadString(MruSection, QString::number(i), QString());
        if (path.isEmpty())
            break;
        FFiles.append(path);
    }
    // Rebuilds unconditionally, because FFiles was replaced as a whole.
    changed();
}

void TMostRecentFiles::Save() const
{
    QStringList lines;
    // Every slot up to FMaxFiles is written, with GetFileName giving empty text past the list's
    // end. For example two files and a limit of 4 give "1=a", "2=b", "3=", "4=".
    for (int i = 0; i < FMaxFiles; ++i)
        lines.append(QString::number(i + 1) + QLatin1Char('=') + GetFileName(i));
    FIni.WriteSectionLines(MruSection, lines);
}

QString TMostRecentFiles::Caption(int index) const
{
    const QString path = GetFileName(index);
    // For example, index 0 holding "C:/p/x.prj" shows as "&1  x.prj" without the full path. The &
    // makes the digit the mnemonic, and menuText doubles any & inside the path so it is shown
    // literally.
    const QString shown = FShowFullPath ? path : QFileInfo(path).fileName();
    return QStringLiteral("&%1  %2").arg(index + 1).arg(menuText(shown));
}

int TMostRecentFiles::indexOf(const QString& fileName) const
{
    for (int i = 0; i < FFiles.size(); ++i)
        if (samePath(FFiles.at(i), fileName))
            return i;
    return -1;
}

void TMostRecentFiles::dropBeyondMax()
{
    // The last entries are the oldest, so trimming from the end keeps the most recent ones.
    while (FFiles.size() > FMaxFiles)
        FFiles.removeLast();
}

void TMostRecentFiles::changed()
{
    clearMenu();
    buildMenu();
}

void TMostRecentFiles::clearMenu()
{
    // A QPointer reads null once its action was already deleted, for example together with its
    // menu; such entries are skipped.
    for (const QPointer<QAction>& a : std::as_const(FActions)) {
        if (!a)
            continue;
        // FMenu is a QPointer and is null once the menu is gone; the action is then only scheduled
        // for deletion.
        if (FMenu)
            FMenu->removeAction(a);
        a->deleteLater();  // the entry may be the one whose click is running
    }
    FActions.clear();
}

void TMostRecentFiles::buildMenu()
{
    // With no menu or an empty list, no entries and no separators are added.
    if (!FMenu || FFiles.isEmpty())
        return;
    const QList<QAction*> items = FMenu->actions();
    // The position is clamped to 0..count, and one past the end appends. For example 5 actions and
    // FPosition 9 give position 5 and a null before.
    const qsizetype position = qBound(qsizetype(0), qsizetype(FPosition), items.size());
    QAction* before = position < items.size() ? items.at(position) : nullptr;
    // A separator goes above the block only when an ordinary action sits directly above it.
    separatorIfNeeded(position > 0 ? items.at(position - 1) : nullptr, before);
    for (int i = 0; i < FFiles.size(); ++i) {
        auto* entry = new QAction(Caption(i), FMenu);
        const QString path = FFiles.at(i);
        entry->setObjectName(QStringLiteral("mruEntry%1").arg(i + 1));
        // The path is captured by value because FFiles changes while Choose runs. The action is
        // the connection's context, so the connection ends with it.
        QObject::connect(entry, &QAction::triggered, entry, [this, path] { Choose(path); });
        // Each entry goes before the same action, which keeps entries in list order.
        FMenu->insertAction(before, entry);
        FActions.append(entry);
    }
    // A separator goes below the block only when an ordinary action follows it.
    separatorIfNeeded(before, before);
}

// Inserts a separator before `before` when the neighbour is an entry (not a
// separator and not the menu's edge).
void TMostRecentFiles::separatorIfNeeded(QAction* neighbour, QAction* before)
{
    // A null neighbour is the edge of the menu.
    if (!neighbour || neighbour->isSeparator())
        return;
    auto* separator = new QAction(FMenu);
    separator->setSeparator(true);
    FMenu->insertAction(before, separator);
    // Tracked like the entries, so clearMenu removes it on the next rebuild.
    FActions.append(separator);
}

// When no dialogs were given, the data module's dialogs are looked up on every call.
IUserDialogs& TMostRecentFiles::dialogs() const { return FDialogs ? *FDialogs : Tdm().Dialogs(); }
