#pragma once
// Opening a project as the main window does, without its windows: a fresh
// project item tree, the legacy network section renamed, the pictures folder
// made, the project read, the tree refreshed.
#include <QString>

class IItemTreeView;

// Throws Exception when the project file does not exist or does not parse.
void OpenProjectFile(const QString& fileName, IItemTreeView* tree);
// Renames section "Cfg" to "EthernetController" in eth_cfg.ini and eth_cfg.hini of the folder.
void RenameLegacyNetworkSections(const QString& projectDir);
