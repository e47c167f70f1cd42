#pragma once
// main.c: the profile's main program, expanded with the project's values and
// preceded by the configuration defines of the project options.

// Writes main.c into the project folder; throws EFileError when the profile
// has no main.c template.
void WriteMainC();
