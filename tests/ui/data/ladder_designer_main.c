#include "velmaris.h"


static BYTE r1_s1_p0_c0(BYTE en)
{
  if (!en) return 0;
  return (VAR_VALUE(Start)?1:0);
}

static BYTE r1_s1_p0_c1(BYTE en)
{
  if (!en) return 0;
  return (VAR_VALUE(Motor)?1:0);
}

static BYTE r1_s1_p0(BYTE en)
{
  BYTE result = 0;
  result |= r1_s1_p0_c0(en);
  result |= r1_s1_p0_c1(en);
  return result;
}

static BYTE r1_s1_c1(BYTE en)
{
  if (!en) return 0;
  return (!VAR_VALUE(Stop));
}

static BYTE r1_s1(BYTE en)
{
  en &= r1_s1_p0(en);
  en &= r1_s1_c1(en);
  return en;
}

static BYTE r1_s2_coil0(BYTE en)
{
  return (en);
}

static BYTE r1_s2(BYTE en)
{
      VAR_WRITE_DEVICE(Motor, r1_s2_coil0(en));
  return en;
}

//@rung1
static BYTE r1(BYTE en)
{
  en &= r1_s1(en);
  return r1_s2(en);
}
//====================================

static BYTE r2_s1_c0(BYTE en)
{
  if (!en) return 0;
  return (VAR_FLAG_IS_RISING(Motor)?1:0);
}

static BYTE r2_s1(BYTE en)
{
  en &= r2_s1_c0(en);
  return en;
}

static BYTE r2_s2_p0_jump1(BYTE en)
{
  if (en) g_NextRung = 0;
  return en;
}

static BYTE r2_s2_p0(BYTE en)
{
  BYTE result = 0;
    if (en || VAR_FLAG_IS_SET(Lamp)) {
         VAR_SET_FLAG(Lamp, VAR_FLAG_SET);
         VAR_WRITE_DEVICE(Lamp, 1);
    }
    result |= en;
    result |= r2_s2_p0_jump1(en);
  return result;
}

static BYTE r2_s2(BYTE en)
{
  r2_s2_p0(en);
  return en;
}

//@rung2
static BYTE r2(BYTE en)
{
  en &= r2_s1(en);
  return r2_s2(en);
}
//====================================

static rung_func __rung_table[] =
{
  r1,
  r2,
};



BYTE ladder_main_ldx(BYTE en)
{
  g_NextRung = 0;
  while (g_NextRung < 2) {
    __rung_table[g_NextRung++](en);
	if (g_NextRung < 0) break;
  }
  return 0;
}

