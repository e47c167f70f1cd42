/*
 * Shared runtime of the panel's frames: the frame name table and frame switching, a tick handler,
 * and an I/O scan over two serial modules and two Modbus TCP links. hmi_TimerTrigger counts ticks,
 * raises a poll flag per device and requests a ladder pass. hmi_IOScan_Process consumes those
 * flags, polls the device and stores the result in the matching _ERROR tag. TCP setup runs from
 * the tick handler once the count passes 80 and a local IP address exists; s_hmi_tcp_inited then
 * gates the Modbus checks, the reconnection and the TCP polls. hmi_frame0 opens the ports,
 * registers the slaves and the ladder handler, then requests frame 1.
 */
#include "velmaris.h"
BYTE ladder_main(BYTE);

// Frame numbers are 1-based: the name functions read g_FrameNames at g_hmi_CurrentFrame-1.
int g_hmi_CurrentFrame = 0;
// Set only at the end of _znt_tcp_initial; while it is 0, the tick handler keeps retrying the
// setup and the scan marks N1 and PS1 as in error.
static int s_hmi_tcp_inited = 0;

// Index i holds the name of frame i+1; hmi_IndexOfFrame and hmi_GotoFrameAction rely on this
// order.
static const char *g_FrameNames[] = 
{
  "Main",
  "Setup",
};

// Derived from the array (2 here), so the name search bound follows any added frame.
const int g_FrameCount = (sizeof(g_FrameNames)/sizeof(char *));

// Marker value for TCP1_RI: DoReconnection_TCP1 stores it when N1 is disabled and, on seeing it,
// reconnects without waiting out the retry delay.
#define MAGIC_NUM_TO_CON		472882027

HANDLE SER_1;
HANDLE SER_2;
HANDLE TCP1=-1;
// Tick at which TCP1 went idle, used to time the retry delay; 0 means no timing has started yet.
unsigned long TCP1_RI = 0;
HANDLE TCPS=-1;
QGX_CONTROL_BLOCK Q1_dcb;
HANDLE Q1_handle = -1;
// Starts with -1 in its first field, the same "no handle" value that the resets below write into
// N1.Handle.
tModbusTCPDevice N1={-1};
tModbusTCPDevice PS1={-1};

// Buffers for the serial slave at unit 2: 16 discrete bits in 2 bytes and 4 registers, the sizes
// passed to mrs_RegisterSlave.
char gmrs_DioBuf[2] = {0};
WORD gmrs_AioBuf[4] = {0};

// 8 discrete bits for the slave at unit 4, which has no registers.
char gmas_DioBuf[1] = {0};

// 16 bits and 8 registers for the TCP slave registered in _znt_tcp_initial.
char gmts_DioBuf[2] = {0};
WORD gmts_AioBuf[8] = {0};

// Called every 50 ticks once TCP setup is done.
void hmi_CheckModbus()
{
  MODBUS_CHECK(N1);
  MODBUS_CHECK_SERVER(PS1);
}

void _znt_tcp_initial()
{
  // Without a local address, it returns without setting s_hmi_tcp_inited, so each later tick past
  // 80 tries again.
  if ( !lwIPLocalIPAddrGet() ) return;

  // The client link for N1 is on port 15021; the slave side listens on 15020.
  MODBUS_REGISTER_TCP(TCP1, TCP_IPADDR(127,0,0,1), 15021);
  MODBUS_REGISTER_BY_HANDLE(N1, TCP1, 1);
   MODBUS_WAIT(N1);

  // Starts reconnection timing from a clean state.
  TCP1_RI = 0;
  MODBUS_TCP_SLAVE_LISTEN(TCPS, 15020);

  mts_RegisterSlave(1, 0, 16, gmts_DioBuf, 0, 8, gmts_AioBuf);
  hmi_AddHighSpeedCallback((PFN_HSCallback)mts_ProcessCmd, TCPS);
  MODBUS_REGISTER_BY_HANDLE(PS1, TCPS, 1);
  MODBUS_WAIT(PS1);

  // Set last, so Modbus checks and TCP polls only start once every registration above has run.
  s_hmi_tcp_inited = 1;
}

// Intervals below are written as N/10: 100/10 fires every 10 ticks, 200/10 every 20.
volatile unsigned long g_TimerTicksCount = 0;
// Tick of the latest ladder request, so it is always a multiple of 10; reconnection timing and the
// connecting blink read it.
unsigned long g_ulTickTmrEvtTrig = 0;

// Raised by the tick handler and cleared after each poll in the scan; volatile because both paths
// touch them.
static volatile bool M1_flag = false;
static volatile bool Q1_flag = false;
static volatile bool N1_flag = false;
static volatile bool PS1_flag = false;
static volatile bool RS1_flag = false;
static volatile bool AS1_flag = false;

void hmi_TimerTrigger()
{
  g_TimerTicksCount++;
  
  if ((g_TimerTicksCount%(100/10)) == 0)
  M1_flag = true;
  
  // Q1 is polled half as often as the others: every 20 ticks.
  if ((g_TimerTicksCount%(200/10)) == 0)
  Q1_flag = true;
  
  if ((g_TimerTicksCount%(100/10)) == 0)
  N1_flag = true;
  
  if ((g_TimerTicksCount%(100/10)) == 0)
  PS1_flag = true;
  
  if ((g_TimerTicksCount%(100/10)) == 0)
  RS1_flag = true;
  
  if ((g_TimerTicksCount%(100/10)) == 0)
  AS1_flag = true;
  
  // Every 10 ticks, it records the tick and then asks for a ladder pass.
  if ( g_TimerTicksCount%(100/10) == 0)
  { g_ulTickTmrEvtTrig = g_TimerTicksCount;
    HMI_REQUEST_LADDER_PROCESS();}
  
  // After setup, it checks the Modbus links every 50 ticks; before setup, each tick after the 80th
  // retries _znt_tcp_initial.
  if ( s_hmi_tcp_inited ) {
     if ((g_TimerTicksCount%50) == 0) hmi_CheckModbus();
  } else if ( g_TimerTicksCount > 80 )
     _znt_tcp_initial();
  
  // Per-frame tick work: while frame 2 is shown, Tick21 advances by 10; frame 1 has none.
  switch(g_hmi_CurrentFrame) {
    case 1: {
    break;
    }
    case 2: {
     TimerUpdate(&Tick21, 10);
    break;
    }
  }
}

void hmi_FreeCurrentFrame()
{
  // A frame number of 0 or an unknown number frees nothing.
  switch (g_hmi_CurrentFrame)
  {
	case 1: hmi_FreeFrameWidgets1(); break;
	case 2: hmi_FreeFrameWidgets2(); break;
  }
}

void hmi_GetActiveFrame(char* str, unsigned int len)
{
  // The copy includes the terminator and happens only if it fits: "Setup" needs len of 6 or more,
  // otherwise str is left untouched.
  int FNLen = strlen(g_FrameNames[g_hmi_CurrentFrame-1]) +1;
  if(len >= FNLen)
    memcpy(str, g_FrameNames[g_hmi_CurrentFrame-1], FNLen);
}

const char* hmi_GetCurrentFrameName()
{ return g_FrameNames[g_hmi_CurrentFrame-1];}

extern int hmi_frame_number_to_go;
// Builds the requested frame, then clears the widget message queue so that messages queued before
// the switch are dropped, and redraws; an unknown number builds nothing but still clears and
// redraws.
void hmi_GotoFrameAction(int nFrame)
{
  switch(nFrame)
  {
	case 1: hmi_Main(); break;
	case 2: hmi_Setup(); break;
  }

  WidgetMessageQueueClear();
  HMI_REDRAW();
}

void hmi_GotoFrame(int nFrame)
{
  // Only records the request; no frame is built here.
  hmi_frame_number_to_go = nFrame;
}

// Linear search returning the 1-based number, e.g. "Setup" gives 2; an unknown name gives 0.
int hmi_IndexOfFrame(const char *frame_name)
{
  for (int i=0; i<g_FrameCount; i++)
    if (strcmp(frame_name, g_FrameNames[i]) == 0) return i+1;
  return 0;
}

void hmi_GotoFrameByName(const char *frame_name)
{
  hmi_frame_number_to_go = hmi_IndexOfFrame(frame_name);
}

// Runs the ladder, then the Bind1-to-Bind2 copy, then default_output, so the copy sees this pass's
// ladder writes and the output sees both; it returns 1 in every case.
long hmi_Ladder_Process(tWidget *pWidget, unsigned long ulMessage,
                     unsigned long ulParam1, unsigned long ulParam2)

{
  ladder_main(1);
  passDataThruBindingOnChange();
  default_output(1);
  return 1;
}

BYTE polling_N1(BYTE en)
{
  // A disabled or unconnected N1 returns 0; hmi_MtmReconnectState then derives N1_ERROR from the
  // TCP state.
  if ( !VAR_VALUE(N1_ENABLE_DEVICE) ) return 0;
  if ( ! MODBUS_CONNECTED(N1) ) return 0;
  int  gWriteCount=0;
  char v_di[1] = {0};
  WORD v_ao[2] = {0};

BEGIN_FUNCTION_BLOCK();
  // The two lists pair by index: N1_AO0 with 40001 and N1_AO1 with 40002.
  const PVAR AO_tagList[]={ &N1_AO0, &N1_AO1 };
  const WORD AO_addrList[]={ (WORD)40001, (WORD)40002 };

  if (N1_ENABLE_AO && N1_W_ACTION) {
    // A negative result is an error; a positive one counts as a write, and that makes this call
    // skip all reads.
    int iErr = MTM2_WRITEAO_TAGLIST(N1, 1, v_ao, 2, N1_ADDR_BASE, AO_addrList, AO_tagList, 2, 200, 0, 10);
    if (iErr < 0) return HMI_ERROR;
    else if (iErr > 0) gWriteCount++;
  }

  // A call either writes or reads, never both.
  if (gWriteCount) return HMI_OK;


  if (N1_ENABLE_AO && N1_R_ACTION) {
    memset(v_ao, 0, sizeof(v_ao));
    if ( MTM2_READAO_TAGLIST(N1, 1, v_ao, 2, N1_ADDR_BASE, AO_addrList, AO_tagList, 2, 200, 10) < 0 )
      return HMI_ERROR;
  }

  memset(v_di, 0, sizeof(v_di));
  if (N1_ENABLE_DI && N1_R_ACTION) {
    // Reads 1 input at address 1 - N1_ADDR_BASE = 1; bit 0 goes to N1_DI0, and a zero return is an
    // error.
    if (MTM_READDI(N1, 1, 1 - N1_ADDR_BASE, 1, v_di, 200)) {

      VAR_SET(N1_DI0, (v_di[0] >> 0) & 1);
    } else 
      return HMI_ERROR;
  }
END_FUNCTION_BLOCK();

  return HMI_OK;
}

BYTE polling_PS1(BYTE en)
{
  // PS1 is the slave side, so polling only checks that it is enabled and connected.
  if ( ! PS1_ENABLE_DEVICE ) return 0;
  if ( ! MODBUS_CONNECTED(PS1) ) return 0;
  return HMI_OK;
}


BYTE polling_M1(BYTE en)
{
  if ( ! M1_ENABLE_DEVICE ) return 0;
  int  gWriteCount=0;
  char v_do[1] = {0};

BEGIN_FUNCTION_BLOCK();
  // M1 is on SER_1 at unit 3, with a 200 timeout for each exchange.
  uart_SetTimeout(SER_1, 200);

  memset(v_do, 0, sizeof(v_do));
  if (M1_ENABLE_DO && M1_W_ACTION) {
    int iWrite = 0;


    // M1_DO1 goes to bit 0 and M1_DO2 to bit 1; if the summed results are nonzero, both bits go
    // out in one write of 2 coils from address 1.
    iWrite += VAR_GET_WRITE_BYTE(&(v_do[0]), M1_DO1, 0); 
    iWrite += VAR_GET_WRITE_BYTE(&(v_do[0]), M1_DO2, 1); 

    if ( iWrite )
    {
      gWriteCount++;
      if ( ! mrm_WriteDO(SER_1, 3, 1 - M1_ADDR_BASE, 2, v_do) )
          return HMI_ERROR;
   }
  }

  // As with N1, a call that writes skips the read.
  if (gWriteCount) return HMI_OK;


  memset(v_do, 0, sizeof(v_do));
  if (M1_ENABLE_DO && M1_R_ACTION) {
    if (mrm_ReadDO(SER_1, 3, 1 - M1_ADDR_BASE, 2, v_do) ) {

	    // The read mirrors the write layout: bit 0 goes to M1_DO1 and bit 1 to M1_DO2.
	    VAR_SET(M1_DO1, (v_do[0]>>0) & 1);
	    VAR_SET(M1_DO2, (v_do[0]>>1) & 1);
    } else 
      return HMI_ERROR;
  }
END_FUNCTION_BLOCK();

  return 0;
}

BYTE polling_Q1(BYTE en)
{
  if ( ! Q1_ENABLE_DEVICE ) return 0;
BEGIN_FUNCTION_BLOCK();
  if (Q1_ENABLE_DO && Q1_W_ACTION) {
    // The lamp is set before qgx_Update, so this exchange carries it; the key is read after the
    // update.
    qgx_SetLamp(Q1_handle, 0, VAR_VALUE(Q1_DO0));
  }
  if ( ! qgx_Update(Q1_handle, 200) )
    return HMI_ERROR;
  if (Q1_ENABLE_DI && Q1_R_ACTION) {
    VAR_SET(Q1_DI0, qgx_GetKey(Q1_handle, 0));
  }
END_FUNCTION_BLOCK();

  return 0;
}


BYTE polling_RS1(BYTE en)
{
  // RS1 and AS1 only check their enable; both return 0 in either case.
  if ( ! RS1_ENABLE_DEVICE ) return 0;
  return 0;
}

BYTE polling_AS1(BYTE en)
{
  if ( ! AS1_ENABLE_DEVICE ) return 0;
  return 0;
}


void hmi_Connection_Process0(void)
{
  static unsigned int polling_module=0;
  // Alternates M1 and Q1 on successive calls; if the flag is clear in a device's turn, that call
  // does nothing.
  switch(polling_module++%2) {
  case 0:
  if (M1_flag)
  {
    // A nonzero poll result becomes 1 in the error tag, and 0 becomes 0.
    VAR_SET(M1_ERROR, polling_M1(1)? 1:0);
    M1_flag = false;
  }
  break;

  case 1:
  if (Q1_flag)
  {
    VAR_SET(Q1_ERROR, polling_Q1(1)? 1:0);
    Q1_flag = false;
  }
  break;

  default: break;
  } //end switch

}
void hmi_Connection_Process1(void)
{
  static unsigned int uiLastAccessTicks=0;
  // Needs at least 5 ticks since the last poll that actually ran: after a poll at tick 100, the
  // next one waits until tick 105. While throttled, the turn counter does not advance.
  if ( (g_TimerTicksCount - uiLastAccessTicks) < (50 / 10) )
    return;

  static unsigned int polling_module=0;
  switch(polling_module++%2) {
  case 0:
  if (RS1_flag)
  {
    VAR_SET(RS1_ERROR, polling_RS1(1)? 1:0);
    RS1_flag = false;
    uiLastAccessTicks = g_TimerTicksCount;
  }
  break;

  case 1:
  if (AS1_flag)
  {
    VAR_SET(AS1_ERROR, polling_AS1(1)? 1:0);
    AS1_flag = false;
    uiLastAccessTicks = g_TimerTicksCount;
  }
  break;

  default: break;
  } //end switch

}

// Reconnection state machine for TCP1, run on every scan after setup.
static void DoReconnection_TCP1() {
  switch(hmi_TCPState(TCP1)){
  // Idle with N1 enabled: the first pass stores the current ladder tick, and later passes
  // reconnect once the marker is present or more than 500 ticks have passed (stored 1200,
  // reconnect after 1700). With N1 disabled, the marker is stored, so a later enable reconnects on
  // the next idle pass.
  case STATE_TCP_IDLE:
  TCP1 = -1;
  N1.Handle=-1;
  if ( VAR_VALUE(N1_ENABLE_DEVICE) ) {
    if (0 == TCP1_RI) {
      TCP1_RI = g_ulTickTmrEvtTrig;
    } else if (TCP1_RI > 0) {
      if ((MAGIC_NUM_TO_CON == TCP1_RI) || (g_ulTickTmrEvtTrig - TCP1_RI > (5000 / 10))) {
        MODBUS_REGISTER_TCP(TCP1, TCP_IPADDR(127,0,0,1), 15021);
        MODBUS_REGISTER_BY_HANDLE(N1, TCP1, 1);
        MODBUS_WAIT(N1);
        TCP1_RI = 0;
      }
    }
  } else {
    TCP1_RI = MAGIC_NUM_TO_CON;
  } break;

  case STATE_TCP_LISTEN:
  break;

  // Connecting, or any state not listed: if N1 is disabled, it abandons the attempt, drops both
  // handles and stores the marker.
  default:
  case STATE_TCP_CONNECTING:
  if ( VAR_VALUE(N1_ENABLE_DEVICE) ) {
  ; } else {
    hmi_TCPAbandon(TCP1, 1);
    TCP1 = -1;
  N1.Handle=-1;
    TCP1_RI = MAGIC_NUM_TO_CON;
  } break;

  // Connected and enabled clears the retry timer; disabled unregisters the link and stores the
  // marker.
  case STATE_TCP_CONNECTED:
  if ( VAR_VALUE(N1_ENABLE_DEVICE) ) {
  TCP1_RI = 0; } else {
    mtm_Unregister(TCP1);
    TCP1 = -1;
  N1.Handle=-1;
    TCP1_RI = MAGIC_NUM_TO_CON;
  } break;
  } // end of switch
}


// Maps TCP state and poll result to errsta: 1 when idle, listening or unknown; 0 or 1 by err when
// connected. While connecting, it switches between 2 and 3 on each ladder tick that is a multiple
// of 50 (every fifth request), starting at 2, and otherwise keeps the last value.
BYTE hmi_MtmReconnectState(BYTE err, tModbusTCPDevice* mtmdev)
{
  mtmdev->preerrsta = mtmdev->errsta;
  switch (hmi_TCPState(mtmdev->Handle))
  {
  default:
  case STATE_TCP_IDLE:
  case STATE_TCP_LISTEN:
    mtmdev->errsta = 1;
    break;
  case STATE_TCP_CONNECTING:
    if(g_ulTickTmrEvtTrig%(500/10) == 0){
      if (mtmdev->preerrsta == 2)
        mtmdev->errsta = 3;
      else if (mtmdev->preerrsta == 3)
        mtmdev->errsta = 2;
      else 
      {
        mtmdev->errsta = 2;
        mtmdev->preerrsta = 2;
      }
    } break;
  case STATE_TCP_CONNECTED:
    if (err > 0) mtmdev->errsta = 1;
    else        mtmdev->errsta = 0;

    break;
  }  // switch
  return mtmdev->errsta;
}

void hmi_IOScan_Process(void)
{
  // After setup, PS1 is checked on every scan and N1 only when its flag is up; before setup, both
  // are forced to error 1.
  if ( s_hmi_tcp_inited )
  {
    DoReconnection_TCP1();
    VAR_SET(PS1_ERROR, polling_PS1(1)? 1:0);
    if (N1_flag)
    {
      VAR_SET(N1_ERROR, hmi_MtmReconnectState(polling_N1(1), &N1));
      N1_flag = false;
    }

  } else {
    VAR_SET(N1_ERROR, 1);
    VAR_SET(PS1_ERROR, 1);
  }


  static unsigned int polling_connection=0;
  // The two connection processes take turns, so each runs on every other scan.
  switch(polling_connection++%2) {
  case 0:
  hmi_Connection_Process0(); break;

  case 1:
  hmi_Connection_Process1(); break;

  default: break;
  } //end switch

  default_input(1);
}

void hmi_frame0()
{
  tContext sContext;
  SER_1 = uart_Open("COM1,9600,N,8,1");
  SER_2 = uart_Open("COM2,19200,E,8,1");
  // Q1 shares SER_1 with M1; Connection_Process0 serves them in alternate turns.
  Q1_handle = qgx_Init(SER_1, 5, &Q1_dcb);
  qgx_SetOperationMode(Q1_handle, QGX_AUTO_LAMPS_GROUPS);
  
  // Two serial slaves at units 2 and 4, both handled on SER_2.
  mrs_RegisterSlave(2, 0, 16, gmrs_DioBuf, 0, 4, gmrs_AioBuf);
  hmi_AddHighSpeedCallback((PFN_HSCallback)mrs_ProcessCmd, SER_2);
  
  mas_RegisterSlave(4, 0, 8, gmas_DioBuf, 0, 0, NULL);
  hmi_AddHighSpeedCallback((PFN_HSCallback)mas_ProcessCmd, SER_2);
  
  // hmi_Ladder_Process becomes the handler for null-widget messages.
  RegisterNullWidgetMsgProc(hmi_Ladder_Process);
  
  hmi_grlib_init(HMI_GRLIB_INIT_MULTI);
  GrContextInit(&sContext, HMI_DISPLAY_DRIVER_PTR);
  // Only queues frame 1 as the frame to go to.
  hmi_GotoFrame(1);
  GrFlush(&sContext);
}
