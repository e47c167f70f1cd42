//*****************************************************************************
// timerwidget.c - Timer widgets: counted forward by TimerUpdate, their
// handler runs from the message queue once per period.
//*****************************************************************************
#include "widget_internal.h"

void TimerReset(tTimerWidget *pTimer)
{
    pTimer->ulElapsed = 0;
}

// Periods that pass while the handler has not run yet are not made up.
void TimerUpdate(tTimerWidget *pTimer, unsigned long ulMilliseconds)
{
    if (!WidgetEnabled(&pTimer->sBase) || pTimer->ulInterval == 0)
        return;
    pTimer->ulElapsed += ulMilliseconds;
    if (pTimer->ulElapsed < pTimer->ulInterval)
        return;
    pTimer->ulElapsed %= pTimer->ulInterval;
    WidgetMessageQueueAdd(&pTimer->sBase, WIDGET_MSG_TIMER, 0, 0);
}

long TimerMsgProc(tWidget *pWidget, unsigned long ulMessage, unsigned long ulParam1, unsigned long ulParam2)
{
    tTimerWidget *pTimer = (tTimerWidget *)pWidget;
    if (ulMessage == WIDGET_MSG_TIMER && WidgetEnabled(pWidget) && pTimer->pfnOnExecute)
        pTimer->pfnOnExecute(pWidget);
    return 0;
}
