//*****************************************************************************
// gr_framebuffer.c - The frame buffer display driver behind
// HMI_DISPLAY_DRIVER_PTR.
//*****************************************************************************
#include "hmi_graphics.h"

#include <stdlib.h>

// Driver state behind the display's data pointer. iFormat picks 16-bit RGB565 or 32-bit storage
// for pvPixels, which holds width times height pixels row by row. ulFlushes counts Flush calls and
// pfnHook is called on each one.
typedef struct
{
    int iFormat;
    void *pvPixels;
    unsigned long ulFlushes;
    void (*pfnHook)(const tDisplay *pDisplay);
} tFrameBuffer;

static tFrameBuffer g_sFrameBuffer;

// Keeps the top 5, 6 and 5 bits of the red, green and blue bytes of 0xRRGGBB, so 0xFF8040 becomes
// 0xFC08.
static unsigned long Rgb565(unsigned long ulRGB)
{
    return ((ulRGB >> 8) & 0xF800) | ((ulRGB >> 5) & 0x07E0) | ((ulRGB >> 3) & 0x001F);
}

// Widens each field by repeating its top bits in the low bits: red 31 gives 0xFF and green 32
// gives 0x82, so 0xFC08 reads back as 0xFF8242.
static unsigned long Rgb888From565(unsigned long ulValue)
{
    unsigned long ulR = (ulValue >> 11) & 0x1F, ulG = (ulValue >> 5) & 0x3F, ulB = ulValue & 0x1F;
    return ((ulR << 3 | ulR >> 2) << 16) | ((ulG << 2 | ulG >> 4) << 8) | (ulB << 3 | ulB >> 2);
}

// Width and height are 0 until hmi_DisplayInit succeeds, so until then every point is outside and
// nothing is stored.
static int Inside(long lX, long lY)
{
    return lX >= 0 && lY >= 0 && lX < g_sHMIDisplay.usWidth && lY < g_sHMIDisplay.usHeight;
}

static void Store(long lIndex, unsigned long ulValue)
{
    if (g_sFrameBuffer.iFormat == HMI_FB_RGB565)
        ((uint16_t *)g_sFrameBuffer.pvPixels)[lIndex] = (uint16_t)ulValue;
    else
        ((uint32_t *)g_sFrameBuffer.pvPixels)[lIndex] = (uint32_t)ulValue;
}

static void PixelDraw(void *pvData, long lX, long lY, unsigned long ulValue)
{
    if (Inside(lX, lY))
        Store(lY * g_sHMIDisplay.usWidth + lX, ulValue);
}

// Ends are clamped to the row, not rejected. A span wholly left or right of the display ends up
// with lX1 above lX2, so the loop stores nothing.
static void LineDrawH(void *pvData, long lX1, long lX2, long lY, unsigned long ulValue)
{
    if (lX1 < 0)
        lX1 = 0;
    if (lX2 >= g_sHMIDisplay.usWidth)
        lX2 = g_sHMIDisplay.usWidth - 1;
    if (lY < 0 || lY >= g_sHMIDisplay.usHeight)
        return;
    for (long lX = lX1; lX <= lX2; lX++)
        Store(lY * g_sHMIDisplay.usWidth + lX, ulValue);
}

// LineDrawH drops rows outside the display and clips each row's ends.
static void RectFill(void *pvData, const tRectangle *pRect, unsigned long ulValue)
{
    for (long lY = pRect->sYMin; lY <= pRect->sYMax; lY++)
        LineDrawH(pvData, pRect->sXMin, pRect->sXMax, lY, ulValue);
}

// Bits above 23 are dropped, and the result is the value Store writes for this colour in the
// current format.
static unsigned long ColorTranslate(void *pvData, unsigned long ulRGB)
{
    ulRGB &= 0xFFFFFF;
    return g_sFrameBuffer.iFormat == HMI_FB_RGB565 ? Rgb565(ulRGB) : ulRGB;
}

// Counts every flush, then passes the display to the hook if one is set.
static void Flush(void *pvData)
{
    g_sFrameBuffer.ulFlushes++;
    if (g_sFrameBuffer.pfnHook)
        g_sFrameBuffer.pfnHook(&g_sHMIDisplay);
}

// Width and height start at 0 and are set by hmi_DisplayInit. The driver data is the frame buffer
// state.
tDisplay g_sHMIDisplay =
{
    sizeof(tDisplay), &g_sFrameBuffer, 0, 0,
    PixelDraw, LineDrawH, RectFill, ColorTranslate, Flush
};

int hmi_DisplayInit(unsigned short usWidth, unsigned short usHeight, int iFormat)
{
    // Any format other than RGB565 is stored at 32 bits per pixel and recorded as RGB888.
    size_t nPixel = iFormat == HMI_FB_RGB565 ? sizeof(uint16_t) : sizeof(uint32_t);
    // The old buffer is released first, so a failed call leaves no buffer and a zero-sized
    // display.
    free(g_sFrameBuffer.pvPixels);
    g_sFrameBuffer.iFormat = iFormat == HMI_FB_RGB565 ? HMI_FB_RGB565 : HMI_FB_RGB888;
    size_t nPixels = (size_t)usWidth * usHeight;
    // calloc clears the pixels to 0. An empty display still gets one element, so after this call a
    // null pointer means the allocation failed.
    g_sFrameBuffer.pvPixels = calloc(nPixels ? nPixels : 1, nPixel);
    if (!g_sFrameBuffer.pvPixels)
    {
        g_sHMIDisplay.usWidth = g_sHMIDisplay.usHeight = 0;
        return -1;
    }
    g_sHMIDisplay.usWidth = usWidth;
    g_sHMIDisplay.usHeight = usHeight;
    return 0;
}

// Reads a pixel back as 0xRRGGBB, widening RGB565 values. Points outside the display, or a display
// without a buffer, read as 0.
unsigned long hmi_DisplayPixelGet(long lX, long lY)
{
    if (!g_sFrameBuffer.pvPixels || !Inside(lX, lY))
        return 0;
    long lIndex = lY * g_sHMIDisplay.usWidth + lX;
    if (g_sFrameBuffer.iFormat == HMI_FB_RGB565)
        return Rgb888From565(((const uint16_t *)g_sFrameBuffer.pvPixels)[lIndex]);
    return ((const uint32_t *)g_sFrameBuffer.pvPixels)[lIndex];
}

void *hmi_DisplayBuffer(void)
{
    return g_sFrameBuffer.pvPixels;
}

unsigned long hmi_DisplayFlushCount(void)
{
    return g_sFrameBuffer.ulFlushes;
}

void hmi_DisplaySetFlushHook(void (*pfnHook)(const tDisplay *pDisplay))
{
    g_sFrameBuffer.pfnHook = pfnHook;
}
