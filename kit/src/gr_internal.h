//*****************************************************************************
// gr_internal.h - Drawing helpers shared inside the graphics library.
//*****************************************************************************
#ifndef GR_INTERNAL_H
#define GR_INTERNAL_H

#include "hmi_graphics.h"

// Fills a rectangle (inclusive) with the context's background colour.
void GrRectFillBackground(const tContext *pContext, long lX1, long lY1, long lX2, long lY2);
// Draws one pixel of a colour given as 0xRRGGBB.
void GrPixelDrawRGB(const tContext *pContext, long lX, long lY, unsigned long ulRGB);

// Polygons: lCount points as x, y pairs relative to (lX, lY).
void GrPolyLineDraw(const tContext *pContext, long lX, long lY, long lCount, const short *psPoints, int bClosed);
void GrPolygonFill(const tContext *pContext, long lX, long lY, long lCount, const short *psPoints);

#endif // GR_INTERNAL_H
