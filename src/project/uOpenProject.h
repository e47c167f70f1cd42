#pragma once
// Opening a project as the main window does, without its windows: a fresh
// project item tree, the legacy network section renamed, the pictures folder
// made, the project read, the tree refreshed.
#include <QString>

class IItemTreeView;

// How a project is opened: for editing (legacy companion files migrated, the
// pictures folder made), or read-only: nothing on disk changes.
enum TOpenMode { omEdit, omReadOnly };

// Throws Exception when the project file does not exist, does not parse or
// holds no project.
void OpenProjectFile(const QString& fileName, IItemTreeView* tree, TOpenMode mode = omEdit);
// Renames section "Cfg" to "EthernetController" in eth_cfg.ini and eth_cfg.hini of the folder.
void RenameLegacyNetworkSections(const QString& projectDir);
