#pragma once
// The program's entry: picks the IDE or a command-line verb.
int VelmarisMain(int argc, char** argv);
