/*****************************************************************************
 * panel.ld - Memory map of the panel firmware image (Cortex-M4F): code and
 * constants in the internal flash, data and stack in the internal SRAM, the
 * heap (frame buffer, images) in the external SDRAM.
 *****************************************************************************/
ENTRY(Reset_Handler)
EXTERN(g_pfnVectors)

MEMORY
{
    FLASH (rx)  : ORIGIN = 0x00000000, LENGTH = 1024K
    SRAM  (rwx) : ORIGIN = 0x20000000, LENGTH = 256K
    SDRAM (rwx) : ORIGIN = 0x60000000, LENGTH = 8M
}

_estack = ORIGIN(SRAM) + LENGTH(SRAM);

SECTIONS
{
    .isr_vector : { KEEP(*(.isr_vector)) } > FLASH
    .text :
    {
        *(.text*)
        *(.rodata*)
        . = ALIGN(4);
    } > FLASH
    .ARM.extab : { *(.ARM.extab* .gnu.linkonce.armextab.*) } > FLASH
    .ARM.exidx :
    {
        __exidx_start = .;
        *(.ARM.exidx* .gnu.linkonce.armexidx.*)
        __exidx_end = .;
    } > FLASH

    _sidata = LOADADDR(.data);
    .data :
    {
        _sdata = .;
        *(.data*)
        . = ALIGN(4);
        _edata = .;
    } > SRAM AT > FLASH

    .bss (NOLOAD) :
    {
        _sbss = .;
        __bss_start__ = .;
        *(.bss*)
        *(COMMON)
        . = ALIGN(4);
        _ebss = .;
        __bss_end__ = .;
        end = .;
    } > SRAM

    .heap (NOLOAD) :
    {
        __heap_start__ = .;
        . = ORIGIN(SDRAM) + LENGTH(SDRAM);
        __heap_end__ = .;
    } > SDRAM
}
