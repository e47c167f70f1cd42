//*****************************************************************************
// hmi_graphics.h - Display drivers, drawing contexts and drawing calls.
//
// Colours are 0xRRGGBB. A context draws on one display, clipped to its clip
// region, with a foreground and background colour and a font. The hmi_
// drawing calls are the ones the generated frame code uses: rectangles and
// ellipses take left, top, right and bottom with right and bottom exclusive
// (a shape at left 10 with width 5 has right 15); circles a centre and a
// radius; polygons an origin, a point count and x, y pairs relative to it.
//*****************************************************************************
#ifndef HMI_GRAPHICS_H
#define HMI_GRAPHICS_H

#include "hmi_font.h"

HMI_BEGIN_DECLS

typedef struct tRectangle
{
    short sXMin, sYMin, sXMax, sYMax;   // inclusive
} tRectangle;

typedef struct tDisplay
{
    long lSize;
    void *pvDisplayData;
    unsigned short usWidth;
    unsigned short usHeight;
    void (*pfnPixelDraw)(void *pvDisplayData, long lX, long lY, unsigned long ulValue);
    void (*pfnLineDrawH)(void *pvDisplayData, long lX1, long lX2, long lY, unsigned long ulValue);
    void (*pfnRectFill)(void *pvDisplayData, const tRectangle *pRect, unsigned long ulValue);
    unsigned long (*pfnColorTranslate)(void *pvDisplayData, unsigned long ulRGB);
    void (*pfnFlush)(void *pvDisplayData);
} tDisplay;

typedef struct tContext
{
    long lSize;
    const tDisplay *pDisplay;
    tRectangle sClipRegion;
    unsigned long ulForeground;     // display value
    unsigned long ulBackground;     // display value
    const tFont *pFont;
} tContext;

// Colours the generated code names.
#define ClrBlack 0x000000
#define ClrWhite 0xFFFFFF
#define ClrSilver 0xC0C0C0
#define ClrGray 0x808080
#define ClrRed 0xFF0000
#define ClrLime 0x00FF00
#define ClrBlue 0x0000FF

// The panel's display. Its size is set by hmi_DisplayInit.
extern tDisplay g_sHMIDisplay;
#define HMI_DISPLAY_DRIVER_PTR (&g_sHMIDisplay)

// Frame buffer display driver. Pixel formats of the frame buffer:
#define HMI_FB_RGB888 0     // one 32-bit word 0x00RRGGBB per pixel
#define HMI_FB_RGB565 1     // one 16-bit word per pixel
// Sets the display up as a frame buffer of the given size, cleared to black;
// answers 0, or -1 when the memory cannot be had (the display then has no
// pixels and draws nothing).
int hmi_DisplayInit(unsigned short usWidth, unsigned short usHeight, int iFormat);
// The colour of a pixel as 0xRRGGBB (0 outside the display).
unsigned long hmi_DisplayPixelGet(long lX, long lY);
// The frame buffer memory and the number of flushes so far.
void *hmi_DisplayBuffer(void);
unsigned long hmi_DisplayFlushCount(void);
// Called after every flush (a simulator shows the frame buffer there).
void hmi_DisplaySetFlushHook(void (*pfnHook)(const tDisplay *pDisplay));

// Contexts.
void GrContextInit(tContext *pContext, const tDisplay *pDisplay);
void GrContextClipRegionSet(tContext *pContext, const tRectangle *pRect);
void GrContextForegroundSet(tContext *pContext, unsigned long ulRGB);
void GrContextBackgroundSet(tContext *pContext, unsigned long ulRGB);
void GrContextFontSet(tContext *pContext, const tFont *pFont);
void GrFlush(const tContext *pContext);

// Drawing with inclusive coordinates, clipped to the context.
void GrPixelDraw(const tContext *pContext, long lX, long lY);
void GrLineDrawH(const tContext *pContext, long lX1, long lX2, long lY);
void GrLineDrawV(const tContext *pContext, long lX, long lY1, long lY2);
void GrLineDraw(const tContext *pContext, long lX1, long lY1, long lX2, long lY2);
void GrRectDraw(const tContext *pContext, const tRectangle *pRect);
void GrRectFill(const tContext *pContext, const tRectangle *pRect);
void GrCircleDraw(const tContext *pContext, long lX, long lY, long lRadius);
void GrCircleFill(const tContext *pContext, long lX, long lY, long lRadius);
void GrEllipseDraw(const tContext *pContext, const tRectangle *pBounds);
void GrEllipseFill(const tContext *pContext, const tRectangle *pBounds);
void GrImageDraw(const tContext *pContext, const unsigned char *pucImage, long lX, long lY);
void GrStringDraw(const tContext *pContext, const char *pcString, long lLength,
                  long lX, long lY, unsigned long bOpaque);
long GrStringWidthGet(const tContext *pContext, const char *pcString, long lLength);
long GrStringHeightGet(const tContext *pContext);

// Image header facts (see the image format page): answers 0 and fills the
// size for a well-formed image of at most ulLength bytes (use ~0UL when the
// length is not known), -1 otherwise.
int GrImageCheck(const unsigned char *pucImage, unsigned long ulLength,
                 long *plWidth, long *plHeight);

// The drawing calls of generated frame code.
void hmi_SetForeground(tContext *pContext, unsigned long ulRGB);
void hmi_SetBackground(tContext *pContext, unsigned long ulRGB);
void hmi_DrawLine(tContext *pContext, long lX1, long lY1, long lX2, long lY2);
void hmi_DrawRect(tContext *pContext, long lLeft, long lTop, long lRight, long lBottom);
void hmi_FillRect(tContext *pContext, long lLeft, long lTop, long lRight, long lBottom);
void hmi_DrawCircle(tContext *pContext, long lX, long lY, long lRadius);
void hmi_FillCircle(tContext *pContext, long lX, long lY, long lRadius);
void hmi_DrawEllipse(tContext *pContext, long lLeft, long lTop, long lRight, long lBottom);
void hmi_FillEllipse(tContext *pContext, long lLeft, long lTop, long lRight, long lBottom);
void hmi_DrawPolygon(tContext *pContext, long lX, long lY, long lCount, const short *psPoints);
void hmi_FillPolygon(tContext *pContext, long lX, long lY, long lCount, const short *psPoints);
void hmi_DrawPolyLine(tContext *pContext, long lX, long lY, long lCount, const short *psPoints);
void hmi_DrawImage(tContext *pContext, const unsigned char *pucImage, long lX, long lY);
void hmi_DrawString(tContext *pContext, const char *pcString, long lLength,
                    long lX, long lY, unsigned long bOpaque);

// Drawing on or off for the whole display (off while a frame is built).
void hmi_EnableDrawings(int bEnable);
int hmi_DrawingsEnabled(void);

HMI_END_DECLS

#endif // HMI_GRAPHICS_H
