#pragma once
// Opens the simulator's window on a project's built program: the program
// with the variables of the project's simulator settings, the window at the
// settings' zoom, which it stores back when the user changes it.
#include <QString>

class QWidget;
struct TSimulatorProgram;

// The window, shown; it stops the program when it closes and deletes itself.
QWidget* OpenSimulator(const TSimulatorProgram& AProgram, const QString& AProjectFile, const QString& AProjectName);
