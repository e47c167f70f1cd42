#pragma once
// The tag dictionary: _dict.c holds a record per tag and the table the panel
// runtime walks, _dict.h declares them and defines the constants.
#include "render/uRenderContext.h"

// Writes _dict.c and then _dict.h of the project's tags into the output folder.
void WriteDict(const TRenderContext& AContext);
