#include "velmaris.h"

HVAR Motor = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR Level = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR Mode = {1, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR Lamp = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR Pump = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR Speed = {0, 0, 2, 0, 0, 2, 0, 0, 0};
HVAR Count = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR Jog = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR Stop = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR Hot = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR Fan = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR X1 = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR Y1 = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR E1 = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR P1 = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR P2 = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR N1P = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR N2P = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR L1 = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR S1 = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR R1 = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR J1 = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR Z1 = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR TIN = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR TQ = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR TET = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR K7 = {7, 0, 0, 0, 0, 0, 0, 0, 0};
HVAR Bind1 = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR Bind2 = {0, 0, 0, 0, 0, 2, 0, 0, 0};
HVAR Forced = {0, 0, 0, 0, 0, 2, 1, 0, 0};
HVAR M1_ERROR = {0, 0, 0, 0, 0, 0, 0, 0, 0};
HVAR M1_DO1 = {0, 0, 0, 0, 0, 0, 0, 0, 0};
HVAR M1_DO2 = {0, 0, 0, 0, 0, 0, 0, 0, 0};
HVAR Q1_ERROR = {0, 0, 0, 0, 0, 0, 0, 0, 0};
HVAR Q1_DO0 = {0, 0, 0, 0, 0, 0, 0, 0, 0};
HVAR Q1_DI0 = {0, 0, 0, 0, 0, 0, 0, 0, 0};
HVAR N1_ENABLE_DEVICE = {1, 0, 0, 0, 0, 0, 0, 0, 0};
HVAR N1_ERROR = {0, 0, 0, 0, 0, 0, 0, 0, 0};
HVAR N1_DI0 = {0, 0, 0, 0, 0, 0, 0, 0, 0};
HVAR N1_AO0 = {0, 0, 3, 0, 0, 0, 0, 0, 0};
HVAR N1_AO1 = {0, 0, 3, 0, 0, 0, 0, 0, 0};
HVAR PS1_ERROR = {0, 0, 0, 0, 0, 0, 0, 0, 0};
HVAR RS1_ERROR = {0, 0, 0, 0, 0, 0, 0, 0, 0};
HVAR AS1_ERROR = {0, 0, 0, 0, 0, 0, 0, 0, 0};
HVAR H1 = {0, 0, 0, 0, 0, 0, 0, 0, 0};

const PVAR __var_table[]={
  &Motor,
  &Level,
  &Mode,
  &Lamp,
  &Pump,
  &Speed,
  &Count,
  &Jog,
  &Stop,
  &Hot,
  &Fan,
  &X1,
  &Y1,
  &E1,
  &P1,
  &P2,
  &N1P,
  &N2P,
  &L1,
  &S1,
  &R1,
  &J1,
  &Z1,
  &TIN,
  &TQ,
  &TET,
  &Bind1,
  &Bind2,
  &Forced,
  &M1_ERROR,
  &M1_DO1,
  &M1_DO2,
  &Q1_ERROR,
  &Q1_DO0,
  &Q1_DI0,
  &N1_ENABLE_DEVICE,
  &N1_ERROR,
  &N1_DI0,
  &N1_AO0,
  &N1_AO1,
  &PS1_ERROR,
  &RS1_ERROR,
  &AS1_ERROR,
};

int __var_count() { return 43; }

void passDataThruBindingOnChange()
{
  if ( VAR_IS_CHANGED(Bind1) )
     VAR_WRITE_DEVICE(Bind2, VAR_VALUE(Bind1));

}

