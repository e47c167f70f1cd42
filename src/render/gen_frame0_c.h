#pragma once
// _frame0.c: the code every frame shares (frame table and switch, timer
// tick, device polling, Modbus set-up of connections and devices, start-up).
struct TRenderContext;

// Writes _frame0.c into the output folder from the document's frames (none
// without a document) and the project's connections, devices and options.
void WriteFrame0C(const TRenderContext& AContext);
