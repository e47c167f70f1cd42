#pragma once
// The tag dictionary: _dict.c holds a record per tag and the table the panel
// runtime walks, _dict.h declares them and defines the constants.
class TProject;

// Writes _dict.c and then _dict.h into the project folder.
void WriteDict(TProject* AProject);
