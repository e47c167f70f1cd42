/*
 * Rung program, run once per ladder request. Each rung ANDs its condition part (s1) into en and
 * passes the result to its action part (s2), which writes tags. ladder_main_ldx calls rungs
 * through __rung_table with g_NextRung as the index, and a jump rung may overwrite that index. The
 * table has no rung 7, so table index and rung number differ from rung 8 on.
 */
#include "velmaris.h"


// With en 0, the contact returns 0 without reading X1.
static BYTE r0_s1_c0(BYTE en)
{
  if (!en) return 0;
  return (VAR_VALUE(X1));
}

static BYTE r0_s1(BYTE en)
{
  en &= r0_s1_c0(en);
  return en;
}

static BYTE r0_s2_coil0(BYTE en)
{
  return (en);
}

static BYTE r0_s2(BYTE en)
{
      // The coil is written on every pass, so Y1 follows X1 and is written 0 when X1 is off.
      VAR_WRITE_DEVICE(Y1, r0_s2_coil0(en));
  return en;
}

//@rung0
static BYTE r0(BYTE en)
{
  en &= r0_s1(en);
  return r0_s2(en);
}
//====================================

static BYTE r1_s1_c0(BYTE en)
{
  if (!en) return 0;
  // A rising edge of E1 drives the P1 pulse coil; rung 2 does the same with E1's falling edge and
  // N1P.
  return (VAR_FLAG_IS_RISING(E1)?1:0);
}

static BYTE r1_s1(BYTE en)
{
  en &= r1_s1_c0(en);
  return en;
}

static BYTE r1_s2_coil0(BYTE en)
{
  return (en);
}

static BYTE r1_s2(BYTE en)
{
      VAR_P_PULSE(P1, r1_s2_coil0(en), false);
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
  return (VAR_FLAG_IS_FALLING(E1)?1:0);
}

static BYTE r2_s1(BYTE en)
{
  en &= r2_s1_c0(en);
  return en;
}

static BYTE r2_s2_coil0(BYTE en)
{
  return (en);
}

static BYTE r2_s2(BYTE en)
{
      VAR_N_PULSE(N1P, r2_s2_coil0(en), false);
  return en;
}

//@rung2
static BYTE r2(BYTE en)
{
  en &= r2_s1(en);
  return r2_s2(en);
}
//====================================

static BYTE r3_s1_c0(BYTE en)
{
  if (!en) return 0;
  return (VAR_VALUE(X1));
}

static BYTE r3_s1(BYTE en)
{
  en &= r3_s1_c0(en);
  return en;
}

static BYTE r3_s2(BYTE en)
{
    // Unlike the coil rungs, nothing is written on a pass where en is 0.
    if (en) { VAR_SET_PULSE(P2); }
  return en;
}

//@rung3
static BYTE r3(BYTE en)
{
  en &= r3_s1(en);
  return r3_s2(en);
}
//====================================

static BYTE r4_s1_c0(BYTE en)
{
  if (!en) return 0;
  return (VAR_VALUE(X1));
}

static BYTE r4_s1(BYTE en)
{
  en &= r4_s1_c0(en);
  return en;
}

static BYTE r4_s2(BYTE en)
{
    if (en) { VAR_SET_NOT_PULSE(N2P); }
  return en;
}

//@rung4
static BYTE r4(BYTE en)
{
  en &= r4_s1(en);
  return r4_s2(en);
}
//====================================

static BYTE r5_s1_c0(BYTE en)
{
  if (!en) return 0;
  return (VAR_VALUE(S1));
}

static BYTE r5_s1(BYTE en)
{
  en &= r5_s1_c0(en);
  return en;
}

static BYTE r5_s2(BYTE en)
{
    // Set coil: it runs when S1 is on or L1's flag is already set, so L1 keeps being written 1 on
    // later passes until rung 6 stores the reset flag. With S1 and R1 both on, rung 6 runs last
    // and L1 ends at 0.
    if (en || VAR_FLAG_IS_SET(L1)) {
         VAR_SET_FLAG(L1, VAR_FLAG_SET);
         VAR_WRITE_DEVICE(L1, 1);
    }
  return en;
}

//@rung5
static BYTE r5(BYTE en)
{
  en &= r5_s1(en);
  return r5_s2(en);
}
//====================================

static BYTE r6_s1_c0(BYTE en)
{
  if (!en) return 0;
  return (VAR_VALUE(R1));
}

static BYTE r6_s1(BYTE en)
{
  en &= r6_s1_c0(en);
  return en;
}

static BYTE r6_s2(BYTE en)
{
    if (en || VAR_FLAG_IS_RESET(L1)) {
         VAR_SET_FLAG(L1, VAR_FLAG_RESET);
         VAR_WRITE_DEVICE(L1, 0);
    }
  return en;
}

//@rung6
static BYTE r6(BYTE en)
{
  en &= r6_s1(en);
  return r6_s2(en);
}
//====================================

static BYTE r8_s1_c0(BYTE en)
{
  if (!en) return 0;
  return (VAR_VALUE(J1));
}

static BYTE r8_s1(BYTE en)
{
  en &= r8_s1_c0(en);
  return en;
}

static BYTE r8_s2_p0_jump0(BYTE en)
{
  // 9 is a table index, not a rung number: table[9] is r10, so a pass with J1 on skips r9 and
  // leaves Z1 unwritten.
  if (en) g_NextRung = 9;
  return en;
}

static BYTE r8_s2_p0(BYTE en)
{
  BYTE result = 0;
    result |= r8_s2_p0_jump0(en);
  return result;
}

static BYTE r8_s2(BYTE en)
{
  en &= r8_s2_p0(en);
  return en;
}

//@rung8
static BYTE r8(BYTE en)
{
  en &= r8_s1(en);
  return r8_s2(en);
}
//====================================

static BYTE r9_s1_c0(BYTE en)
{
  if (!en) return 0;
  return (VAR_VALUE(X1));
}

static BYTE r9_s1(BYTE en)
{
  en &= r9_s1_c0(en);
  return en;
}

static BYTE r9_s2_coil0(BYTE en)
{
  return (en);
}

static BYTE r9_s2(BYTE en)
{
      VAR_WRITE_DEVICE(Z1, r9_s2_coil0(en));
  return en;
}

//@rung9
static BYTE r9(BYTE en)
{
  en &= r9_s1(en);
  return r9_s2(en);
}
//====================================

//@TON
static BYTE r10_s1_f0(BYTE en)
{
  // The statics keep the start tick between passes. When TIN is off, TET and TQ are cleared; the
  // first pass with TIN on records the start.
  static unsigned long ulStart = 0;
  static BYTE bRunning = 0;

  if ( !VAR_VALUE(TIN) ) {
    bRunning = 0;
    VAR_SET(TET, 0);
    VAR_SET(TQ, 0);
    return en;
  }
  if ( !bRunning ) {
    bRunning = 1;
    ulStart = g_TimerTicksCount;
  }
  // Elapsed ticks times 10, e.g. start 500 and now 507 gives TET 70, so TQ turns on 7 ticks after
  // start.
  VAR_SET(TET, (g_TimerTicksCount - ulStart) * 10);
  VAR_SET(TQ, VAR_VALUE(TET) >= (70));
  return en;
}

static BYTE r10_s1(BYTE en)
{
  en &= r10_s1_f0(en);
  return en;
}

static BYTE r10_s2(BYTE en)
{
  return en;
}

//@rung10
static BYTE r10(BYTE en)
{
  en &= r10_s1(en);
  return r10_s2(en);
}
//====================================

static BYTE r11_s1_c0(BYTE en)
{
  // The rung's result is not used by any action.
  const HVAR K_5={5};
  if (!en) return 0;
  return (VAR_VALUE(K_5));
}

static BYTE r11_s1(BYTE en)
{
  en &= r11_s1_c0(en);
  return en;
}

static BYTE r11_s2(BYTE en)
{
  return en;
}

//@rung11
static BYTE r11(BYTE en)
{
  en &= r11_s1(en);
  return r11_s2(en);
}
//====================================

static rung_func __rung_table[] =
{
  r0,
  r1,
  r2,
  r3,
  r4,
  r5,
  r6,
  r8,
  r9,
  r10,
  r11,
};



BYTE ladder_main_ldx(BYTE en)
{
  g_NextRung = 0;
  while (g_NextRung < 11) {
    // The index is incremented before the call, so a rung that sets g_NextRung replaces the
    // increment; a negative value ends the pass early.
    __rung_table[g_NextRung++](en);
	if (g_NextRung < 0) break;
  }
  return 0;
}

