#pragma once
// default.mk: the make variables of the build and download (download port and
// addresses, target name, installation root).
#include <QString>

struct TRenderContext;

// Refuses what default.mk cannot carry, before anything is written: a
// frame document whose name make cannot read as the target name
// (MakeNameFault; a project without frame document has an empty target),
// an address that make cannot read as a value (MakeValueFault). Raises
// Exception naming the document or the value.
void CheckDefaultMk(const TRenderContext& AContext);
// Writes default.mk into the output folder.
void WriteDefaultMk(const TRenderContext& AContext);

// The installation root as make writes paths: "/" separators, no trailing
// separator. A Windows folder with a drive becomes "/" + the drive letter +
// the rest ("C:\Tools\Panel\" gives "/C/Tools/Panel", "D:\" gives "/D/"); a
// POSIX folder keeps its form ("/opt/velmaris/" gives "/opt/velmaris", "/" stays "/").
QString MakeRootPath(const QString& ARootDir);
