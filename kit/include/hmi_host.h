//*****************************************************************************
// hmi_host.h - Controls of the host build of the kit (tests, the headless
// runner and the panel simulator): the clock, the touch panel, the main loop,
// and the runner's parts that a window does not need: the script reader, the
// tag read-out and the writers of the frame buffer and the tag values.
//*****************************************************************************
#ifndef HMI_HOST_H
#define HMI_HOST_H

#include "hmi_types.h"
#include "hmi_runtime.h"
#include "hmi_var.h"

HMI_BEGIN_DECLS

// From the first call on, the kit's millisecond clock stands at ulMs and
// moves only by further calls.
void hmi_HostClockSet(unsigned long ulMs);
// The touch panel's state as the main loop will read it.
void hmi_HostTouchSet(int bTouched, long lX, long lY);
// From now on hmiMainRun hands the configuration to pfnLoop instead of
// running the kit's endless loop (0 gives the kit's loop back).
void hmi_HostMainLoopSet(tHMIMainLoop pfnLoop);

//-----------------------------------------------------------------------------
// Tags of the linked project, in the order of its dictionary (__var_table).
// The names are the dictionary's symbols: the program must be linked with
// -rdynamic, or no name is known.
//-----------------------------------------------------------------------------
// The name of tag iIndex, 0 when it is not known.
const char *hmi_HostTagName(int iIndex);
// 1 when every tag's name is known.
int hmi_HostTagNamesKnown(void);
// The tag of that name (letter case counts), 0 when there is none.
PVAR hmi_HostTagFind(const char *pcName);
// Writes "name=value" a line for every tag; answers 0, or -1 with the reason
// in pcError.
int hmi_HostTagsWrite(const char *pcPath, char *pcError, size_t nError);

//-----------------------------------------------------------------------------
// The frame buffer as a PNG file (8-bit RGB, the display's size); answers 0,
// or -1 with the reason in pcError.
//-----------------------------------------------------------------------------
int hmi_HostPngWrite(const char *pcPath, char *pcError, size_t nError);

//-----------------------------------------------------------------------------
// Scripts: one command a line; blank lines and comments ('#' at the start of
// a line or after a blank, to the end of the line) are skipped.
//   run N          N main loop passes, each 10 ms later on the clock
//   press X Y      the finger goes down at X Y, then one pass
//   move X Y       the finger moves to X Y, then one pass
//   release        the finger goes up, then one pass
//   tap X Y        press X Y and release
//   set TAG VALUE  forces the tag to the value (decimal, or hexadecimal
//                  with 0x); the panel sees it at the next pass
//   goto FRAME     switches to the frame of that number or name, then one pass
//   png FILE       writes the frame buffer as a PNG file
//   tags FILE      writes the tag values, "name=value" a line
//   wait MS        passes for MS milliseconds of the machine's own clock,
//                  no faster than it (for real peers on the network)
//   await FILE     passes as wait does until the file exists (at most 60 s;
//                  a test's signal that it has done something)
// FILE is the rest of the line.
//-----------------------------------------------------------------------------
typedef enum
{
    HMI_SCRIPT_RUN,
    HMI_SCRIPT_PRESS,
    HMI_SCRIPT_MOVE,
    HMI_SCRIPT_RELEASE,
    HMI_SCRIPT_TAP,
    HMI_SCRIPT_SET,
    HMI_SCRIPT_GOTO,
    HMI_SCRIPT_PNG,
    HMI_SCRIPT_TAGS,
    HMI_SCRIPT_WAIT,
    HMI_SCRIPT_AWAIT
} tHMIScriptVerb;

typedef struct
{
    int iLine;              // 1-based line of the script
    tHMIScriptVerb eVerb;
    long long pllNumbers[2]; // passes; x y; the tag value; the frame number
    char *pcText;           // the tag's or frame's name, the file; or 0
    PVAR pTag;              // set: the tag (hmi_HostScriptBind)
} tHMIScriptCommand;

typedef struct
{
    tHMIScriptCommand *psCommands;
    int iCount;
} tHMIScript;

// Reads a script's text; answers 0, or -1 with "line N: reason" in pcError
// (the script then holds nothing).
int hmi_HostScriptRead(const char *pcText, tHMIScript *psScript, char *pcError, size_t nError);
// Finds the tags and frames that the commands name in the linked project;
// answers 0, or -1 with "line N: reason" in pcError.
int hmi_HostScriptBind(tHMIScript *psScript, char *pcError, size_t nError);
void hmi_HostScriptFree(tHMIScript *psScript);

// Runs one command on the started kit (hmiMainStart) with the clock at
// *pulNow (moved by the passes the command runs); answers 0, or -1 with
// "line N: reason" in pcError.
int hmi_HostScriptExecute(const tHMIScriptCommand *psCommand, unsigned long *pulNow, char *pcError,
                          size_t nError);

//-----------------------------------------------------------------------------
// Live mode (the panel simulator): the kit on real time, command lines in,
// the screen and the tag values out (docs/runner.md, "Live mode").
//-----------------------------------------------------------------------------
// Keeps the standard output for the protocol and points descriptor 1 at the
// standard error, so that a handler's printf goes to the log; answers the
// protocol's descriptor, or -1 when it cannot be had.
int hmi_HostLiveOpen(void);
// The main loop of live mode: starts the kit on the configuration, takes
// command lines from iInput (press X Y, move X Y, release, set TAG VALUE,
// goto FRAME, quit) and writes the messages to iOutput. Answers 0 at quit or
// at the end of the input, 1 when the output has gone or memory is short.
int hmi_HostLiveRun(const tHMIConfig *psConfig, int iInput, int iOutput);

HMI_END_DECLS

#endif // HMI_HOST_H
