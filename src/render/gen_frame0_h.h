#pragma once
// _frame0.h: what frame files and user code call of the shared frame code.
class TImageRender;
class TPanelFonts;
struct TRenderContext;

// Writes _frame0.h into the output folder; the widgets' declarations come
// from their emitters, made over the render's pictures and fonts.
void WriteFrame0H(const TRenderContext& AContext, TImageRender& AImages, const TPanelFonts& AFonts);
