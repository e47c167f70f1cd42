#pragma once
// _frame0.h: what frame files and user code call of the shared frame code.
class TFlexPanel;
class TProject;

// Writes _frame0.h into the current folder (the project folder while a render runs).
void WriteFrame0H(TFlexPanel* ADocument, TProject* AProject);
