/*
 * Opens a project the way the main window does, but without its windows. The current project is
 * closed and the item tree emptied and rebound. In edit mode, the legacy network sections are
 * renamed before the project is read. The pictures folder is made afterwards, because its option
 * comes from the loaded project. Marking the project open is the last step, so if any earlier step
 * throws, no project is left marked open.
 */
#include "project/uOpenProject.h"

#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uIniObject.h"
#include "project/uItemTreeView.h"
#include "project/uPlatform.h"
#include "project/uProject.h"

#include <QDir>
#include <QFileInfo>

void RenameLegacyNetworkSections(const QString& projectDir)
{
    // Both companion file names are tried, each found whatever its letter case; a missing one is
    // skipped.
    for (const char* name : {"eth_cfg.ini", "eth_cfg.hini"}) {
        const QString path = Platform::ResolveIgnoringCase(QDir(projectDir).filePath(QLatin1String(name)));
        if (!QFileInfo::exists(path))
            continue;
        TIniObject ini(path);
        if (ini.SectionExists(QStringLiteral("Cfg")))
            ini.RenameSection(QStringLiteral("Cfg"), QStringLiteral("EthernetController"));
    }
}

namespace {

// The pictures folder named by the project's option, when missing; a name
// that leads out of the project folder makes nothing.
void makePicturesFolder(const QString& projectDir, const QString& folderOption)
{
    const QString pictures = QDir(projectDir).filePath(Platform::ToNativePath(folderOption));
    try {
        // A folder option that resolves outside the project folder throws here; the error is
        // swallowed, so opening goes on without a pictures folder.
        Platform::CheckInsideFolder(pictures, projectDir);
    } catch (const EFileError&) {
        return;
    }
    QDir().mkpath(pictures);
}

}

void OpenProjectFile(const QString& fileName, IItemTreeView* tree, TOpenMode mode)
{
    const QFileInfo fi(fileName);
    if (!fi.exists())  // anything but a regular file is refused by the reader, with its reason
        throw Exception(QStringLiteral("Project file not found: %1").arg(fileName));
    TDataModule& dm = Tdm();
    dm.CloseProject();
    if (tree)
        tree->clear();
    dm.InitProject(tree);
    const QString dir = fi.absolutePath();
    if (mode == omEdit)
        RenameLegacyNetworkSections(dir);
    dm.OpenProject(fi.absoluteFilePath(), mode);
    if (mode == omEdit)
        makePicturesFolder(dir, dm.Project()->sCfgPicturesFolder);
    dm.Project()->Refresh();
    dm.Project()->setIsOpen(true);
}
