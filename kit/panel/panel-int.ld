/*****************************************************************************
 * panel-int.ld - Memory layout of the panel models that keep the whole image
 * in the internal flash: the program and its pictures follow the 16 KB boot
 * loader (1008 KB from 0x00004000).
 *****************************************************************************/
MEMORY
{
    FLASH (rx)  : ORIGIN = 0x00004000, LENGTH = 1008K
    SRAM  (rwx) : ORIGIN = 0x20000000, LENGTH = 256K
    SDRAM (rwx) : ORIGIN = 0x60000000, LENGTH = 8M
}

INCLUDE panel-sections.ld
