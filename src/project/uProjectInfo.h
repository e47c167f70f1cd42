#pragma once
// A readable summary of a project: model, orientation, files, programs,
// connections, devices with their tags, virtual tags with folders, options.
#include <QString>

class TProject;

QString ProjectSummary(const TProject& project);
