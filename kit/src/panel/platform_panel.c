//*****************************************************************************
// platform_panel.c - Default platform of the panel build. Every function is
// weak: the board support package of a panel model replaces the ones its
// hardware has (touch controller, back light, watchdog, network, serial
// ports). The clock counts the SysTick interrupts of startup.c.
//*****************************************************************************
#include "hmi_platform.h"

#define WEAK __attribute__((weak))

#define SYSTICK_CTRL (*(volatile unsigned long *)0xE000E010UL)
#define SYSTICK_LOAD (*(volatile unsigned long *)0xE000E014UL)
#define SYSTICK_VAL (*(volatile unsigned long *)0xE000E018UL)

// Core clock of the panel's processor.
#ifndef HMI_CORE_CLOCK_HZ
#define HMI_CORE_CLOCK_HZ 120000000UL
#endif

volatile unsigned long g_ulHMIMilliseconds;

void SysTick_Handler(void)
{
    g_ulHMIMilliseconds++;
}

WEAK void hmi_PlatformInit(const tHMIConfig *psConfig)
{
    SYSTICK_LOAD = HMI_CORE_CLOCK_HZ / 1000UL - 1UL;
    SYSTICK_VAL = 0;
    SYSTICK_CTRL = 7;   // processor clock, interrupt, enable
}

WEAK tHMIMainLoop hmi_PlatformMainLoop(void)
{
    return 0;
}

WEAK unsigned long hmi_PlatformMilliseconds(void)
{
    return g_ulHMIMilliseconds;
}

WEAK void hmi_PlatformIdle(void)
{
    __asm volatile("wfi");
}

WEAK int hmi_PlatformTouch(long *plX, long *plY)
{
    return 0;
}

WEAK void hmi_PlatformBacklight(int bOn)
{
}

WEAK void hmi_PlatformWatchdogFeed(void)
{
}

WEAK unsigned long hmi_PlatformLocalAddress(void)
{
    return 0;
}

WEAK int hmi_PlatformSerialOpen(const char *pcPort, long lBaud, char cParity, int iDataBits, int iStopBits)
{
    return -1;
}

WEAK int hmi_PlatformTcpConnect(unsigned long ulAddress, int iPort)
{
    return -1;
}

WEAK int hmi_PlatformTcpListen(int iPort)
{
    return -1;
}

WEAK int hmi_PlatformTcpState(int iSocket, int bListening)
{
    return STATE_TCP_IDLE;
}

WEAK void hmi_PlatformClose(int iDescriptor)
{
}

// No network stack in the default platform: nothing can be exchanged.
WEAK int hmi_PlatformSend(int iSocket, const BYTE *pucData, int iLength, int iWaitMs)
{
    return -1;
}

WEAK int hmi_PlatformReceive(int iSocket, BYTE *pucData, int iSize, int iWaitMs)
{
    return -1;
}

// Serial ports: none in the default platform. The line clock is the SysTick.
WEAK int hmi_PlatformSerialWrite(int iPort, const BYTE *pucData, int iLength, int iWaitMs)
{
    return -1;
}

WEAK int hmi_PlatformSerialRead(int iPort, BYTE *pucData, int iSize, int iWaitMs)
{
    return -1;
}

WEAK unsigned long hmi_PlatformLineMilliseconds(void)
{
    return g_ulHMIMilliseconds;
}

//-----------------------------------------------------------------------------
// Modbus TCP slave: no network stack in the default platform, no client.
//-----------------------------------------------------------------------------
WEAK int hmi_PlatformTcpAccept(int iListener)
{
    return -1;
}
