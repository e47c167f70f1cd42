#pragma once
// _frame0.c: the code every frame shares (frame table and switch, timer
// tick, device polling, Modbus set-up of connections and devices, start-up).
class TFlexPanel;
class TProject;

// Writes _frame0.c into the current folder (the project folder while a
// render runs) from the document's frames and the project's connections,
// devices and options.
void WriteFrame0C(TFlexPanel* ADocument, TProject* AProject);
