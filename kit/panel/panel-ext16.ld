/*****************************************************************************
 * panel-ext16.ld - Memory layout of the panel models with a 16 MB external
 * flash: the program follows the 16 KB boot loader in the internal flash
 * (1008 KB from 0x00004000); the pictures (the constants of imagedata.o) go to
 * the external flash, mapped at 0x90000000, after the 2 MB that belong to the
 * system, all of them (the picture data is written whole). The build keeps
 * them out of <target>.bin and writes them to imgd.bin (section .imgdata).
 *****************************************************************************/
MEMORY
{
    FLASH (rx)    : ORIGIN = 0x00004000, LENGTH = 1008K
    SRAM  (rwx)   : ORIGIN = 0x20000000, LENGTH = 256K
    SDRAM (rwx)   : ORIGIN = 0x60000000, LENGTH = 8M
    EXTFLASH (r)  : ORIGIN = 0x90200000, LENGTH = 14M
}

SECTIONS
{
    .imgdata : { KEEP(*imagedata.o(.rodata .rodata.*)) } > EXTFLASH
}

INCLUDE panel-sections.ld
