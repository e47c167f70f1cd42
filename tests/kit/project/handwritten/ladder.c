/*
 * Ladder entry point: it runs the rung program and returns 1 whatever the rungs do.
 */
#include "velmaris.h"

extern int ladder_main_ldx(int);


BYTE ladder_main(BYTE en)
{
  ladder_main_ldx(en);
  return 1;
}

