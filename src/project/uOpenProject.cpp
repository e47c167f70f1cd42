#include "uOpenProject.h"

#include "uDM.h"
#include "uErrors.h"
#include "uIniObject.h"
#include "uItemTreeView.h"
#include "uPlatform.h"
#include "uProject.h"

#include <QDir>
#include <QFileInfo>

void RenameLegacyNetworkSections(const QString& projectDir)
{
    for (const char* name : {"eth_cfg.ini", "eth_cfg.hini"}) {
        const QString path = Platform::ResolveIgnoringCase(QDir(projectDir).filePath(QLatin1String(name)));
        if (!QFileInfo::exists(path))
            continue;
        TIniObject ini(path);
        if (ini.SectionExists(QStringLiteral("Cfg")))
            ini.RenameSection(QStringLiteral("Cfg"), QStringLiteral("EthernetController"));
    }
}

void OpenProjectFile(const QString& fileName, IItemTreeView* tree)
{
    const QFileInfo fi(fileName);
    if (!fi.isFile())
        throw Exception(QStringLiteral("Project file not found: %1").arg(fileName));
    TDataModule& dm = Tdm();
    dm.CloseProject();
    if (tree)
        tree->clear();
    dm.InitProject(tree);
    const QString dir = fi.absolutePath();
    RenameLegacyNetworkSections(dir);
    QDir(dir).mkpath(Platform::ToNativePath(dm.Project()->sCfgPicturesFolder));
    dm.OpenProject(fi.absoluteFilePath());
    dm.CDProjectDir();
    dm.Project()->Refresh();
    dm.Project()->setIsOpen(true);
}
