/*
 * Builds a new project through the data module from the wizard's choice. The model and orientation
 * are set before NewProject, and the first frame document is saved afterwards, so its size comes
 * from the model that was just chosen. The frame document and the ladder program are then listed,
 * and the project is saved once at the end, which writes everything to disk together.
 */
#include "document/uCreateProject.h"

#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "project/uDM.h"
#include "project/uHMIItem.h"
#include "project/uPadDriver.h"
#include "project/uProject.h"

#include <QFileInfo>

namespace {

// The first frame document: one frame named "Frame1" at the model's screen size.
void saveFirstFrameDocument(const TDataModule& ADataModule, const QString& AFileName, int AStyle)
{
    TFlexPanel document;
    document.NewDocument();
    // The model's size is multiplied by 1000 into the document's units. For example, a width of
    // 800 becomes 800000.
    document.setDocWidth(ADataModule.DocWidth() * 1000);
    document.setDocHeight(ADataModule.DocHeight() * 1000);
    // The cast takes the active scheme of the fresh document to be a frame (TFlexScheme).
    auto* frame = static_cast<TFlexScheme*>(document.ActiveScheme());
    frame->setName(QStringLiteral("Frame1"));
    // The wizard's style number is converted to TProgramStyle as it stands.
    frame->setProgramStyle(TProgramStyle(AStyle));
    document.SaveToFile(AFileName);
}

} // namespace

QString CreateNewProject(TDataModule& ADataModule, const TNewProjectChoice& AChoice)
{
    const QString projectFile = NewProjectFileName(AChoice.location, AChoice.name);
    ADataModule.SetPadType(AChoice.driver, AChoice.orient);
    ADataModule.NewProject(projectFile);
    TProject& project = *ADataModule.Project();
    project.setDriverName(AChoice.driver);
    project.setOrient(AChoice.orient);
    saveFirstFrameDocument(ADataModule, ADataModule.GetDrawingName(), AChoice.programmingStyle);
    // A model with Ethernet starts with the user's network settings.
    if (ADataModule.PadDriver()->HasEthernet())
        WriteNetworkSettings(*project.INI(), nullptr, ADataModule.UserConfigIni());
    // Only the file name is listed, without its folder.
    project.FileItems()->Add<TFileItem>()->setFileName(QFileInfo(ADataModule.GetDrawingName()).fileName());
    // The ladder program is named after the project. For example, "Pump" gives "Pump.ldx".
    project.ProgramItems()->Add<TProgramItem>()->LadderName = AChoice.name + QStringLiteral(".ldx");
    project.FileItems()->Refresh();
    project.ProgramItems()->Refresh();
    // The beep defaults are a frequency of 800 and a length of 100 ms.
    project.iCfgBeepFreq = 800;
    project.iCfgBeepMs = 100;
    project.setIsOpen(true);
    // This single save writes the project files. Any exception it raises reaches the caller, and
    // then projectFile is not returned.
    ADataModule.SaveProjectFiles();
    return projectFile;
}
