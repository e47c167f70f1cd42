#pragma once
// A new project as the "New" command creates it from the wizard's choice:
// the model and orientation applied, the project folder with its pictures
// folder, the first frame document saved with one frame of the chosen
// programming style, the network defaults for a model with Ethernet, the
// frame document and the project's ladder program listed, the project saved.
#include "project/uNewFiles.h"

class TDataModule;

// Throws Exception (EFileError) when a file cannot be written. Returns the
// project file.
QString CreateNewProject(TDataModule& ADataModule, const TNewProjectChoice& AChoice);
