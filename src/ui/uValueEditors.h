#pragma once
// The value editors of the property kinds: the dialogs that open from the
// inspector's ellipsis button or a double click on a widget, registered for
// their property classes. OK writes the edited value as one undo step;
// Cancel changes nothing.
#include <QDialog>
#include <functional>

class TDataModule;

// Registers every editor; the dialogs take the settings, the font table and
// the project from ADataModule. AExecDialog shows a dialog modally and
// answers its result (default: exec); tests answer in its place. The event
// editor tells AUserHeaderClosed, as it goes, the frame header it showed and
// whether it wrote it (the main window brings a code editor on it forward).
void RegisterValueEditors(TDataModule& ADataModule, std::function<int(QDialog&)> AExecDialog = {},
                          std::function<void(const QString& AFileName, bool AWritten)> AUserHeaderClosed = {});
void UnregisterValueEditors();
