/*****************************************************************************
 * panel-sections.ld - Output sections of a firmware image behind the boot
 * loader, shared by the memory layouts of the panel models (panel-int.ld,
 * panel-ext16.ld, panel-ext64.ld). The including script defines the regions
 * FLASH, SRAM and SDRAM; code and constants go to FLASH, data and stack to
 * SRAM, the heap (frame buffer, decoded images) to SDRAM. Found through -L.
 *****************************************************************************/
ENTRY(Reset_Handler)
EXTERN(g_pfnVectors)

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
