#pragma once
// _frame0.h: what frame files and user code call of the shared frame code.
struct TRenderContext;

// Writes _frame0.h into the output folder.
void WriteFrame0H(const TRenderContext& AContext);
