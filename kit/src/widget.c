//*****************************************************************************
// widget.c - The widget tree, the message queue and pointer dispatch.
//*****************************************************************************
#include "hmi_widget.h"

// Keeps the widget tree under g_sRoot and a fixed ring of pending messages that
// WidgetMessageQueueProcess drains, sending each to its widget only while that widget is still
// linked into the tree. A paint request repaints a widget and every descendant. A paint that finds
// the queue full sets a flag that becomes one whole-tree paint on the next process call. A press
// goes to the topmost widget that accepts it; that widget then gets moves, the release and ticks
// until it is released or removed. Messages with a null widget go to the hook set by
// WidgetNullMsgProcSet.
#define QUEUE_SIZE 64
// Caps how many messages one process call dispatches, so handlers that keep queueing new messages
// cannot hold it forever; the rest wait for the next call.
#define MESSAGES_PER_PROCESS 256

typedef struct
{
    tWidget *pWidget;
    unsigned long ulMessage, ulParam1, ulParam2;
} tWidgetMessage;

// The root has no parent; WidgetIsInTree ends every upward walk here.
tWidget g_sRoot = {sizeof(tWidget), 0, 0, 0, HMI_DISPLAY_DRIVER_PTR, {0, 0, 32767, 32767}, 0, 0};

static tWidgetMessage g_psQueue[QUEUE_SIZE];
// g_uiHead indexes the oldest message and g_uiCount says how many follow it, wrapping modulo
// QUEUE_SIZE.
static unsigned int g_uiHead, g_uiCount;
// Set when a paint could not be queued because the queue was full; while set, AlreadyQueued treats
// every paint as covered.
static int g_bRepaintAll;
static tWidget *g_pPointerOwner;
static tWidgetMsgProc g_pfnNullProc;
static unsigned long g_ulPaints;

static int ListContains(const tWidget *pParent, const tWidget *pWidget)
{
    for (const tWidget *pChild = pParent->pChild; pChild; pChild = pChild->pNext)
        if (pChild == pWidget)
            return 1;
    return 0;
}

// Each link up to the root must hold in both directions: pParent is set and the parent's child
// list holds the widget. A removed widget keeps pParent but fails the list check; null answers 0.
int WidgetIsInTree(const tWidget *pWidget)
{
    while (pWidget && pWidget != WIDGET_ROOT)
    {
        if (!pWidget->pParent || !ListContains(pWidget->pParent, pWidget))
            return 0;
        pWidget = pWidget->pParent;
    }
    return pWidget == WIDGET_ROOT;
}

static void Unlink(tWidget *pWidget)
{
    tWidget *pParent = pWidget->pParent;
    // A widget missing from its parent's list is left alone, which also keeps the walk below from
    // running past the list's end. pParent is kept.
    if (!pParent || !ListContains(pParent, pWidget))
        return;
    tWidget **ppLink = &pParent->pChild;
    while (*ppLink != pWidget)
        ppLink = &(*ppLink)->pNext;
    *ppLink = pWidget->pNext;
    pWidget->pNext = 0;
}

// A widget initialised as a member of its parent's list (radio buttons of a
// group) is already there; any other widget goes to the end of the list.
void WidgetAdd(tWidget *pParent, tWidget *pWidget)
{
    // Null, self-parenting and already-listed widgets are not linked; an already-listed widget
    // only gets its pParent set.
    if (!pParent || !pWidget || pParent == pWidget || ListContains(pParent, pWidget))
    {
        if (pParent && pWidget && pParent != pWidget)
            pWidget->pParent = pParent;
        return;
    }
    // Takes the widget out of any former parent's list first, so it never sits in two lists.
    Unlink(pWidget);
    pWidget->pParent = pParent;
    pWidget->pNext = 0;
    tWidget **ppLink = &pParent->pChild;
    while (*ppLink)
        ppLink = &(*ppLink)->pNext;
    *ppLink = pWidget;
}

static int IsWithin(const tWidget *pWidget, const tWidget *pAncestor)
{
    for (; pWidget; pWidget = pWidget->pParent)
        if (pWidget == pAncestor)
            return 1;
    return 0;
}

void WidgetRemove(tWidget *pWidget)
{
    if (!pWidget || pWidget == WIDGET_ROOT)
        return;
    // Drops the pointer owner when it is the removed widget or any descendant of it, so later
    // moves and ticks stop reaching the detached subtree.
    if (IsWithin(g_pPointerOwner, pWidget))
        g_pPointerOwner = 0;
    Unlink(pWidget);
}

static int SameRequest(const tWidgetMessage *psMessage, const tWidget *pWidget, unsigned long ulMessage)
{
    return psMessage->ulMessage == ulMessage && psMessage->pWidget == pWidget;
}

// Paint, timer and ladder requests that are already queued are not queued
// again; a paint is also covered by a queued paint of the whole tree.
static int AlreadyQueued(const tWidget *pWidget, unsigned long ulMessage)
{
    // Every other message, such as a pointer event, is queued each time it is posted.
    if (ulMessage != WIDGET_MSG_PAINT && ulMessage != WIDGET_MSG_TIMER && ulMessage != WIDGET_MSG_LADDER)
        return 0;
    if (ulMessage == WIDGET_MSG_PAINT && g_bRepaintAll)
        return 1;
    for (unsigned int i = 0; i < g_uiCount; i++)
    {
        const tWidgetMessage *psMessage = &g_psQueue[(g_uiHead + i) % QUEUE_SIZE];
        // Parameters are not compared, so two timer posts for one widget yield one message.
        if (SameRequest(psMessage, pWidget, ulMessage) ||
            (ulMessage == WIDGET_MSG_PAINT && SameRequest(psMessage, WIDGET_ROOT, ulMessage)))
            return 1;
    }
    return 0;
}

long WidgetMessageQueueAdd(tWidget *pWidget, unsigned long ulMessage,
                           unsigned long ulParam1, unsigned long ulParam2)
{
    if (AlreadyQueued(pWidget, ulMessage))
        return 0;
    // When full, the message is lost and -1 returned; only a paint leaves a trace, through
    // g_bRepaintAll.
    if (g_uiCount == QUEUE_SIZE)
    {
        if (ulMessage == WIDGET_MSG_PAINT)
            g_bRepaintAll = 1;
        return -1;
    }
    // The slot after the last message: with head 60 and count 10 it is (60 + 10) % 64 = 6.
    tWidgetMessage *psMessage = &g_psQueue[(g_uiHead + g_uiCount++) % QUEUE_SIZE];
    psMessage->pWidget = pWidget;
    psMessage->ulMessage = ulMessage;
    psMessage->ulParam1 = ulParam1;
    psMessage->ulParam2 = ulParam2;
    return 0;
}

void WidgetMessageQueueClear(void)
{
    g_uiHead = g_uiCount = 0;
    g_bRepaintAll = 0;
}

void WidgetPaint(tWidget *pWidget)
{
    WidgetMessageQueueAdd(pWidget, WIDGET_MSG_PAINT, 0, 0);
}

static long Send(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2)
{
    return pWidget->pfnMsgProc ? pWidget->pfnMsgProc(pWidget, ulMessage, ulParam1, ulParam2) : 0;
}

static void PaintTree(tWidget *pWidget)
{
    Send(pWidget, WIDGET_MSG_PAINT, 0, 0);
    for (tWidget *pChild = pWidget->pChild; pChild; pChild = pChild->pNext)
        PaintTree(pChild);
}

int WidgetContains(const tWidget *pWidget, long lX, long lY)
{
    const tRectangle *pRect = &pWidget->sPosition;
    return lX >= pRect->sXMin && lX <= pRect->sXMax && lY >= pRect->sYMin && lY <= pRect->sYMax;
}

// The topmost widget under the point that takes the press: later siblings
// and children lie on top.
static tWidget *PressTarget(tWidget *pFirst, long lX, long lY)
{
    if (!pFirst)
        return 0;
    // Later siblings and their subtrees are searched first, then the children, and only then the
    // widget itself, so the last-added, deepest widget is asked first. A widget that answers 0 to
    // WIDGET_MSG_PTR_DOWN lets the press fall to what lies beneath.
    tWidget *pHit = PressTarget(pFirst->pNext, lX, lY);
    if (!pHit)
        pHit = PressTarget(pFirst->pChild, lX, lY);
    if (!pHit && WidgetContains(pFirst, lX, lY) &&
        Send(pFirst, WIDGET_MSG_PTR_DOWN, (unsigned long)lX, (unsigned long)lY))
        pHit = pFirst;
    return pHit;
}

static void DispatchPointer(const tWidgetMessage *psMessage)
{
    long lX = (long)psMessage->ulParam1, lY = (long)psMessage->ulParam2;
    if (psMessage->ulMessage == WIDGET_MSG_PTR_DOWN)
    {
        // A press that no widget accepts leaves no owner.
        g_pPointerOwner = PressTarget(WIDGET_ROOT->pChild, lX, lY);
        return;
    }
    // The owner is read before a release clears it, so the release still reaches it.
    tWidget *pOwner = g_pPointerOwner;
    if (psMessage->ulMessage == WIDGET_MSG_PTR_UP)
        g_pPointerOwner = 0;
    if (pOwner && WidgetIsInTree(pOwner))
        Send(pOwner, psMessage->ulMessage, psMessage->ulParam1, psMessage->ulParam2);
}

static void Dispatch(const tWidgetMessage *psMessage)
{
    if (!psMessage->pWidget)
    {
        if (g_pfnNullProc)
            g_pfnNullProc(0, psMessage->ulMessage, psMessage->ulParam1, psMessage->ulParam2);
        return;
    }
    switch (psMessage->ulMessage)
    {
    case WIDGET_MSG_PTR_DOWN:
    case WIDGET_MSG_PTR_MOVE:
    case WIDGET_MSG_PTR_UP:
        DispatchPointer(psMessage);
        break;
    case WIDGET_MSG_PAINT:
        // A paint for a widget removed since it was queued is dropped.
        if (WidgetIsInTree(psMessage->pWidget))
        {
            PaintTree(psMessage->pWidget);
            // Counts painted subtrees, as WidgetPaintCount reports.
            g_ulPaints++;
        }
        break;
    default:
        if (WidgetIsInTree(psMessage->pWidget))
            Send(psMessage->pWidget, psMessage->ulMessage, psMessage->ulParam1, psMessage->ulParam2);
        break;
    }
}

void WidgetMessageQueueProcess(void)
{
    if (g_bRepaintAll)
    {
        // Cleared before the add, or AlreadyQueued would treat this root paint as already queued;
        // if the queue is still full the add sets the flag again.
        g_bRepaintAll = 0;
        WidgetMessageQueueAdd(WIDGET_ROOT, WIDGET_MSG_PAINT, 0, 0);
    }
    for (int i = 0; i < MESSAGES_PER_PROCESS && g_uiCount; i++)
    {
        // The message is copied and removed before dispatch, so a handler that queues new messages
        // cannot overwrite it.
        tWidgetMessage sMessage = g_psQueue[g_uiHead];
        g_uiHead = (g_uiHead + 1) % QUEUE_SIZE;
        g_uiCount--;
        Dispatch(&sMessage);
    }
}

long WidgetPointerMessage(unsigned long ulMessage, long lX, long lY)
{
    // Pointer messages name the root; DispatchPointer picks the real target when they are
    // dispatched.
    return WidgetMessageQueueAdd(WIDGET_ROOT, ulMessage, (unsigned long)lX, (unsigned long)lY);
}

unsigned long WidgetPaintCount(void)
{
    return g_ulPaints;
}

tWidget *WidgetPointerOwner(void)
{
    return g_pPointerOwner;
}

void WidgetTick(void)
{
    // Ticks bypass the queue and reach only a pointer owner that is still in the tree.
    if (g_pPointerOwner && WidgetIsInTree(g_pPointerOwner))
        Send(g_pPointerOwner, WIDGET_MSG_TICK, 0, 0);
}

void WidgetNullMsgProcSet(tWidgetMsgProc pfnProc)
{
    g_pfnNullProc = pfnProc;
}

void WidgetTreeReset(void)
{
    WidgetMessageQueueClear();
    g_pPointerOwner = 0;
    // Only the root's list is emptied; the detached widgets keep their own links.
    g_sRoot.pChild = 0;
}

void WidgetContextInit(const tWidget *pWidget, tContext *pContext)
{
    GrContextInit(pContext, pWidget->pDisplay);
    // Drawing is clipped to the widget's own rectangle.
    GrContextClipRegionSet(pContext, &pWidget->sPosition);
}
