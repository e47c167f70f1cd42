#pragma once
// main.c: the profile's main program, expanded with the project's values and
// preceded by the configuration defines of the project options.

struct TRenderContext;

// Refuses, before anything is written, project settings that main.c cannot
// carry as they stand: an IP address, mask or gateway that is neither empty
// nor an IPv4 address, backup parameters that are no whole number. Raises
// Exception naming the setting.
void CheckMainC(const TRenderContext& AContext);
// Writes main.c into the output folder, expanded with the context's macro
// table; throws EFileError when the profile has no main.c template.
void WriteMainC(const TRenderContext& AContext);
