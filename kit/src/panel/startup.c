//*****************************************************************************
// startup.c - Vector table and reset handler of the panel (Cortex-M4F).
//*****************************************************************************
#include <stdint.h>

// Linker symbols: _sidata is where the initial values of .data are stored, _sdata to _edata is the
// RAM they are copied to, _sbss to _ebss is cleared, and _estack is the initial stack top.
extern uint32_t _sidata, _sdata, _edata, _sbss, _ebss, _estack;
extern int main(void);

void Reset_Handler(void);
void SysTick_Handler(void);

void Default_Handler(void)
{
    for (;;)
        ;
}

// Each handler falls back to Default_Handler, which spins forever, unless a strong definition
// elsewhere replaces it.
#define HANDLER(name) void name(void) __attribute__((weak, alias("Default_Handler")))
HANDLER(NMI_Handler);
HANDLER(HardFault_Handler);
HANDLER(MemManage_Handler);
HANDLER(BusFault_Handler);
HANDLER(UsageFault_Handler);
HANDLER(SVC_Handler);
HANDLER(DebugMon_Handler);
HANDLER(PendSV_Handler);

// Entry 0 is the initial stack pointer and entry 1 the reset entry; the rest follow the Cortex-M
// exception order, with zeros in the reserved slots.
__attribute__((section(".isr_vector"), used)) void (*const g_pfnVectors[])(void) =
{
    (void (*)(void))(uintptr_t)&_estack,
    Reset_Handler,
    NMI_Handler,
    HardFault_Handler,
    MemManage_Handler,
    BusFault_Handler,
    UsageFault_Handler,
    0, 0, 0, 0,
    SVC_Handler,
    DebugMon_Handler,
    0,
    PendSV_Handler,
    SysTick_Handler,
};

#define CPACR (*(volatile uint32_t *)0xE000ED88UL)

void Reset_Handler(void)
{
    uint32_t *puiFrom = &_sidata, *puiTo = &_sdata;
    while (puiTo < &_edata)
        *puiTo++ = *puiFrom++;
    for (puiTo = &_sbss; puiTo < &_ebss;)
        *puiTo++ = 0;
    // Bits 20 to 23 grant full access to coprocessors 10 and 11, the FPU; this must happen before
    // any floating-point instruction in main runs.
    CPACR |= 0xFUL << 20;   // the floating-point unit
    main();
    for (;;)
        ;
}
