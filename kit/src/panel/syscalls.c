//*****************************************************************************
// syscalls.c - Heap for the C library of the panel build: the external
// memory between __heap_start__ and __heap_end__ (see panel.ld).
//*****************************************************************************
#include <errno.h>
#include <stddef.h>

extern char __heap_start__, __heap_end__;

void *_sbrk(ptrdiff_t lIncrement)
{
    static char *s_pcBreak = &__heap_start__;
    char *pcPrevious = s_pcBreak;
    if (lIncrement > &__heap_end__ - s_pcBreak || lIncrement < &__heap_start__ - s_pcBreak)
    {
        errno = ENOMEM;
        return (void *)-1;
    }
    s_pcBreak += lIncrement;
    return pcPrevious;
}
