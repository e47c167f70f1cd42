//*****************************************************************************
// hmi_widget.h - The widget tree, widget messages and the message queue.
//
// Widgets form a tree under WIDGET_ROOT; siblings paint in list order, so a
// later sibling and a child are on top. Painting and pointer (touch) input
// go through the message queue, which the main loop empties: WidgetPaint
// only asks for a repaint. A pointer press goes to the topmost enabled widget
// under it that takes it; that widget gets the moves and the release.
// Messages for widget 0 go to the procedure registered with
// RegisterNullWidgetMsgProc (the ladder process of the generated code).
//*****************************************************************************
#ifndef HMI_WIDGET_H
#define HMI_WIDGET_H

#include "hmi_graphics.h"

HMI_BEGIN_DECLS

typedef struct tWidget tWidget;
typedef long (*tWidgetMsgProc)(tWidget *pWidget, unsigned long ulMessage,
                               unsigned long ulParam1, unsigned long ulParam2);

struct tWidget
{
    long lSize;
    tWidget *pParent;
    tWidget *pNext;
    tWidget *pChild;
    const tDisplay *pDisplay;
    tRectangle sPosition;       // inclusive
    tWidgetMsgProc pfnMsgProc;
    unsigned long ulStyle;      // the widget kind's style and option flags
};

// Messages. Pointer messages carry x and y in ulParam1 and ulParam2.
#define WIDGET_MSG_PAINT 1
#define WIDGET_MSG_PTR_DOWN 2
#define WIDGET_MSG_PTR_MOVE 3
#define WIDGET_MSG_PTR_UP 4
#define WIDGET_MSG_TIMER 5      // a timer widget's period has passed
#define WIDGET_MSG_TICK 6       // 10 ms to the widget that holds the pointer
#define WIDGET_MSG_LADDER 16    // to widget 0: run the ladder process

// Option flags that every widget kind shares (their PB_, SL_, CB_, RB_, CV_
// names are these values). A widget without its visible flag is not painted.
#define HMI_AOPT_VISIBLE 0x40000000UL
#define HMI_AOPT_ENABLED 0x20000000UL

extern tWidget g_sRoot;
#define WIDGET_ROOT (&g_sRoot)

// The base part of a widget initialiser (x, y, width, height in pixels).
#define WIDGET_BASE(lSize, pParent, pNext, pChild, pDisplay, lX, lY, lWidth, lHeight, pfnProc, ulStyle) \
    {(lSize), (tWidget *)(pParent), (tWidget *)(pNext), (tWidget *)(pChild), (pDisplay),                 \
     {(short)(lX), (short)(lY), (short)((lX) + (lWidth) - 1), (short)((lY) + (lHeight) - 1)},          \
     (pfnProc), (unsigned long)(ulStyle)}

void WidgetAdd(tWidget *pParent, tWidget *pWidget);
void WidgetRemove(tWidget *pWidget);
void WidgetPaint(tWidget *pWidget);
int WidgetIsInTree(const tWidget *pWidget);
// Whether the point lies in the widget's rectangle.
int WidgetContains(const tWidget *pWidget, long lX, long lY);

// Answers 0, or -1 when the queue is full (a paint then repaints everything).
long WidgetMessageQueueAdd(tWidget *pWidget, unsigned long ulMessage,
                           unsigned long ulParam1, unsigned long ulParam2);
void WidgetMessageQueueProcess(void);
void WidgetMessageQueueClear(void);
long WidgetPointerMessage(unsigned long ulMessage, long lX, long lY);
// The number of paint requests carried out so far.
unsigned long WidgetPaintCount(void);
// The widget that holds the pointer (0 when none).
tWidget *WidgetPointerOwner(void);
// Sends WIDGET_MSG_TICK to the widget that holds the pointer.
void WidgetTick(void);
// Procedure for messages addressed to widget 0.
void WidgetNullMsgProcSet(tWidgetMsgProc pfnProc);
// An empty tree, queue and pointer.
void WidgetTreeReset(void);

// A context on the widget's display clipped to the widget.
void WidgetContextInit(const tWidget *pWidget, tContext *pContext);

// The generated code's names.
void RegisterNullWidgetMsgProc(tWidgetMsgProc pfnProc);
#define HMI_REDRAW() WidgetPaint(WIDGET_ROOT)

HMI_END_DECLS

#endif // HMI_WIDGET_H
