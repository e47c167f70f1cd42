#ifndef __DICT_H
#define __DICT_H

#undef Motor
extern HVAR Motor;
#undef Level
extern HVAR Level;
#undef Mode
extern HVAR Mode;
#undef Lamp
extern HVAR Lamp;
#undef Pump
extern HVAR Pump;
#undef Speed
extern HVAR Speed;
#undef Count
extern HVAR Count;
#undef Jog
extern HVAR Jog;
#undef Stop
extern HVAR Stop;
#undef Hot
extern HVAR Hot;
#undef Fan
extern HVAR Fan;
#undef X1
extern HVAR X1;
#undef Y1
extern HVAR Y1;
#undef E1
extern HVAR E1;
#undef P1
extern HVAR P1;
#undef P2
extern HVAR P2;
#undef N1P
extern HVAR N1P;
#undef N2P
extern HVAR N2P;
#undef L1
extern HVAR L1;
#undef S1
extern HVAR S1;
#undef R1
extern HVAR R1;
#undef J1
extern HVAR J1;
#undef Z1
extern HVAR Z1;
#undef TIN
extern HVAR TIN;
#undef TQ
extern HVAR TQ;
#undef TET
extern HVAR TET;
#undef K7
extern HVAR K7;
#undef Bind1
extern HVAR Bind1;
#undef Bind2
extern HVAR Bind2;
#undef Forced
extern HVAR Forced;
#undef M1_ERROR
extern HVAR M1_ERROR;
#undef M1_DO1
extern HVAR M1_DO1;
#undef M1_DO2
extern HVAR M1_DO2;
#undef Q1_ERROR
extern HVAR Q1_ERROR;
#undef Q1_DO0
extern HVAR Q1_DO0;
#undef Q1_DI0
extern HVAR Q1_DI0;
#undef N1_ENABLE_DEVICE
extern HVAR N1_ENABLE_DEVICE;
#undef N1_ERROR
extern HVAR N1_ERROR;
#undef N1_DI0
extern HVAR N1_DI0;
#undef N1_AO0
extern HVAR N1_AO0;
#undef N1_AO1
extern HVAR N1_AO1;
#undef PS1_ERROR
extern HVAR PS1_ERROR;
#undef RS1_ERROR
extern HVAR RS1_ERROR;
#undef AS1_ERROR
extern HVAR AS1_ERROR;
#undef H1
extern HVAR H1;

#define M1_ENABLE_DEVICE 1
#define M1_ENABLE_DO 1
#define M1_R_ACTION 1
#define M1_W_ACTION 1
#define M1_ADDR_BASE 0
#define Q1_ENABLE_DEVICE 1
#define Q1_ENABLE_DO 1
#define Q1_ENABLE_DI 1
#define Q1_R_ACTION 1
#define Q1_W_ACTION 1
#define N1_ENABLE_DI 1
#define N1_ENABLE_AO 1
#define N1_R_ACTION 1
#define N1_W_ACTION 1
#define N1_ADDR_BASE 0
#define PS1_ENABLE_DEVICE 1
#define RS1_ENABLE_DEVICE 1
#define AS1_ENABLE_DEVICE 1

#undef SER_1
extern HANDLE SER_1;
#undef SER_2
extern HANDLE SER_2;
#undef TCP1
extern HANDLE TCP1;
#undef TCPS
extern HANDLE TCPS;
#undef Q1_handle
extern HANDLE Q1_handle;

extern const PVAR __var_table[];
extern void passDataThruBindingOnChange();


#endif
