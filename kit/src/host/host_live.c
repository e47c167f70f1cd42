//*****************************************************************************
// host_live.c - Live mode of a project built for the host: the kit runs on
// real time, one main loop pass every 10 ms, takes touches, forced tags and
// frame switches as command lines on one descriptor, and sends its screen
// and its tag values on another (the panel simulator's window reads them).
//
// Messages sent, each flushed at once:
//   hello WIDTH HEIGHT COUNT    once, then COUNT lines "tag NAME"
//   frame WIDTH HEIGHT          then WIDTH*HEIGHT*3 bytes of RGB rows
//   values V0 V1 ...            the tags' values, in the order of "tag"
//   error TEXT                  a command line that was refused
//*****************************************************************************
#define _GNU_SOURCE
#include "hmi_host.h"
#include "hmi_graphics.h"
#include "hmi_platform.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#define PASS_MS 10
#define FRAME_MS 34     // at most 30 frames a second
#define VALUES_MS 100   // at most 10 value lines a second
#define LINE_MAX_LENGTH 1024
#define MESSAGE_MAX 1400

typedef struct
{
    int iInput, iOutput;
    unsigned long ulStart;      // line clock at the start
    int bFailed;                // the output is gone
    int bEnded;                 // quit, or the end of the input
    int bInputEnded;
    // Command lines read but not yet taken; a line longer than the buffer is
    // dropped up to its end.
    char pcInput[LINE_MAX_LENGTH + 1];
    size_t nInput;
    int bOverlong;
    // The finger; a touch waits for the pass that shows it to the kit before
    // the next line is taken, so that a press and a release both count.
    int bTouching;
    long lX, lY;
    int bTouchPending;
    // The frame last sent and the one being compared.
    unsigned char *pucSent, *pucNow;
    size_t nFrameBytes;
    unsigned long ulFrameAt, ulFlushes;
    int bFrameSent;
    // The tags of the table (indices into __var_table), their values last
    // sent and the text of a values message.
    int *piTags, *piSent;
    int iTags;
    char *pcValues;
    unsigned long ulValuesAt;
    int bValuesSent;
} tLive;

static unsigned long Elapsed(const tLive *psLive)
{
    return hmi_PlatformLineMilliseconds() - psLive->ulStart;
}

static void Send(tLive *psLive, const void *pvData, size_t nLength)
{
    const char *pcData = pvData;
    while (nLength && !psLive->bFailed)
    {
        ssize_t nWritten = write(psLive->iOutput, pcData, nLength);
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
        {
            psLive->bFailed = 1;
            break;
        }
        pcData += nWritten;
        nLength -= (size_t)nWritten;
    }
}

static void SendText(tLive *psLive, const char *pcFormat, ...) __attribute__((format(printf, 2, 3)));

static void SendText(tLive *psLive, const char *pcFormat, ...)
{
    char pcMessage[MESSAGE_MAX];
    va_list vArgs;
    va_start(vArgs, pcFormat);
    int iLength = vsnprintf(pcMessage, sizeof(pcMessage) - 1, pcFormat, vArgs);
    va_end(vArgs);
    if (iLength < 0)
        return;
    if ((size_t)iLength >= sizeof(pcMessage) - 1)
    {
        iLength = (int)sizeof(pcMessage) - 2;
        pcMessage[iLength++] = '\n';   // a cut message still ends its line
    }
    Send(psLive, pcMessage, (size_t)iLength);
}

//-----------------------------------------------------------------------------
// The tags and the screen.
//-----------------------------------------------------------------------------
static int FindTags(tLive *psLive)
{
    int iCount = __var_count();
    psLive->piTags = malloc(sizeof(int) * (size_t)(iCount + 1));
    psLive->piSent = malloc(sizeof(int) * (size_t)(iCount + 1));
    // "values" and at most 12 characters a value ("-2147483648" and a blank).
    psLive->pcValues = malloc(16 + 12 * (size_t)iCount);
    if (!psLive->piTags || !psLive->piSent || !psLive->pcValues)
        return -1;
    for (int i = 0; i < iCount; i++)
        if (__var_table[i])
            psLive->piTags[psLive->iTags++] = i;
    return 0;
}

static void SendHello(tLive *psLive)
{
    SendText(psLive, "hello %u %u %d\n", g_sHMIDisplay.usWidth, g_sHMIDisplay.usHeight, psLive->iTags);
    for (int i = 0; i < psLive->iTags; i++)
    {
        const char *pcName = hmi_HostTagName(psLive->piTags[i]);
        if (pcName)
            SendText(psLive, "tag %s\n", pcName);
        else
            SendText(psLive, "tag ?%d\n", psLive->piTags[i]);   // linked without -rdynamic
    }
}

static void SendValues(tLive *psLive, unsigned long ulNow)
{
    int bChanged = !psLive->bValuesSent;
    for (int i = 0; i < psLive->iTags; i++)
    {
        int iValue = __var_table[psLive->piTags[i]]->iValue;
        bChanged |= iValue != psLive->piSent[i];
        psLive->piSent[i] = iValue;
    }
    if (!bChanged)
        return;
    char *pc = psLive->pcValues + sprintf(psLive->pcValues, "values");
    for (int i = 0; i < psLive->iTags; i++)
        pc += sprintf(pc, " %d", psLive->piSent[i]);
    *pc++ = '\n';
    Send(psLive, psLive->pcValues, (size_t)(pc - psLive->pcValues));
    psLive->bValuesSent = 1;
    psLive->ulValuesAt = ulNow;
}

static int AllocateFrames(tLive *psLive)
{
    psLive->nFrameBytes = (size_t)g_sHMIDisplay.usWidth * g_sHMIDisplay.usHeight * 3;
    psLive->pucSent = malloc(psLive->nFrameBytes + 1);
    psLive->pucNow = malloc(psLive->nFrameBytes + 1);
    return psLive->pucSent && psLive->pucNow ? 0 : -1;
}

static void ReadFrame(unsigned char *pucRGB)
{
    for (long y = 0; y < g_sHMIDisplay.usHeight; y++)
        for (long x = 0; x < g_sHMIDisplay.usWidth; x++)
        {
            unsigned long ulRGB = hmi_DisplayPixelGet(x, y);
            *pucRGB++ = (unsigned char)(ulRGB >> 16);
            *pucRGB++ = (unsigned char)(ulRGB >> 8);
            *pucRGB++ = (unsigned char)ulRGB;
        }
}

// The frame buffer when it was flushed since the last look and differs from
// the frame last sent.
static void SendFrame(tLive *psLive, unsigned long ulNow)
{
    unsigned long ulFlushes = hmi_DisplayFlushCount();
    if (psLive->bFrameSent && ulFlushes == psLive->ulFlushes)
        return;
    psLive->ulFlushes = ulFlushes;
    ReadFrame(psLive->pucNow);
    if (psLive->bFrameSent && !memcmp(psLive->pucNow, psLive->pucSent, psLive->nFrameBytes))
        return;
    SendText(psLive, "frame %u %u\n", g_sHMIDisplay.usWidth, g_sHMIDisplay.usHeight);
    Send(psLive, psLive->pucNow, psLive->nFrameBytes);
    unsigned char *pucSwap = psLive->pucSent;
    psLive->pucSent = psLive->pucNow;
    psLive->pucNow = pucSwap;
    psLive->bFrameSent = 1;
    psLive->ulFrameAt = ulNow;
}

static void SendChanges(tLive *psLive, unsigned long ulNow)
{
    if (!psLive->bFrameSent || ulNow - psLive->ulFrameAt >= FRAME_MS)
        SendFrame(psLive, ulNow);
    if (ulNow - psLive->ulValuesAt >= VALUES_MS)
        SendValues(psLive, ulNow);
}

//-----------------------------------------------------------------------------
// Command lines: the script's words, one command a line, read by the script
// reader; the commands that run passes or write files are not taken here.
//-----------------------------------------------------------------------------
static const char *SkipBlanks(const char *pc)
{
    while (*pc == ' ' || *pc == '\t' || *pc == '\r')
        pc++;
    return pc;
}

static int IsQuit(const char *pcLine)
{
    const char *pc = SkipBlanks(pcLine);
    if (strncmp(pc, "quit", 4))
        return 0;
    const char *pcRest = pc + 4;
    pc = SkipBlanks(pcRest);
    // A comment needs a blank before it ("quit#" is another word).
    return !*pc || (*pc == '#' && pc > pcRest);
}

// The reader's message without its "line N: ".
static const char *Reason(const char *pcError)
{
    const char *pcColon = strstr(pcError, ": ");
    return !strncmp(pcError, "line ", 5) && pcColon ? pcColon + 2 : pcError;
}

// The line as one bound command of a script; answers 0 (an empty script for
// a blank line or a comment), or -1 with the reason in pcError.
static int ReadCommand(const tLive *psLive, const char *pcLine, tHMIScript *psScript, char *pcError, size_t nError)
{
    // The reader checks the finger's state from the script's start: a finger
    // that is down goes down in a first line of its own.
    char pcText[LINE_MAX_LENGTH + 16];
    snprintf(pcText, sizeof(pcText), "%s%s\n", psLive->bTouching ? "press 0 0\n" : "", pcLine);
    if (hmi_HostScriptRead(pcText, psScript, pcError, nError) || hmi_HostScriptBind(psScript, pcError, nError))
        return -1;
    if (psScript->iCount == psLive->bTouching)
        return 0;
    switch (psScript->psCommands[psScript->iCount - 1].eVerb)
    {
    case HMI_SCRIPT_PRESS:
    case HMI_SCRIPT_MOVE:
    case HMI_SCRIPT_RELEASE:
    case HMI_SCRIPT_SET:
    case HMI_SCRIPT_GOTO:
        return 0;
    default:
        snprintf(pcError, nError, "\"%.*s\" is not a live command (press, move, release, set, goto, quit)",
                 (int)strcspn(SkipBlanks(pcLine), " \t"), SkipBlanks(pcLine));
        return -1;
    }
}

static void Apply(tLive *psLive, const tHMIScriptCommand *psCommand)
{
    switch (psCommand->eVerb)
    {
    case HMI_SCRIPT_PRESS:
    case HMI_SCRIPT_MOVE:
        psLive->lX = (long)psCommand->pllNumbers[0];
        psLive->lY = (long)psCommand->pllNumbers[1];
        /* fall through */
    case HMI_SCRIPT_RELEASE:
        psLive->bTouching = psCommand->eVerb != HMI_SCRIPT_RELEASE;
        psLive->bTouchPending = 1;
        hmi_HostTouchSet(psLive->bTouching, psLive->lX, psLive->lY);
        break;
    case HMI_SCRIPT_SET:
        hmi_VarSet(psCommand->pTag, (int)psCommand->pllNumbers[0]);
        break;
    case HMI_SCRIPT_GOTO:
        hmi_GotoFrame((int)psCommand->pllNumbers[0]);
        break;
    default:
        break;
    }
}

static void TakeLine(tLive *psLive, const char *pcLine)
{
    char pcError[1024];
    tHMIScript sScript = {0};
    if (IsQuit(pcLine))
        psLive->bEnded = 1;
    else if (ReadCommand(psLive, pcLine, &sScript, pcError, sizeof(pcError)))
        SendText(psLive, "error %s\n", Reason(pcError));
    else if (sScript.iCount > psLive->bTouching)
        Apply(psLive, &sScript.psCommands[sScript.iCount - 1]);
    hmi_HostScriptFree(&sScript);
}

// Takes the complete lines read so far, up to the first touch.
static void TakeLines(tLive *psLive)
{
    char *pcEnd;
    while (!psLive->bTouchPending && !psLive->bEnded &&
           (pcEnd = memchr(psLive->pcInput, '\n', psLive->nInput)) != 0)
    {
        *pcEnd = 0;
        if (psLive->bOverlong)
            SendText(psLive, "error the line is longer than %d characters\n", LINE_MAX_LENGTH);
        else if (memchr(psLive->pcInput, 0, (size_t)(pcEnd - psLive->pcInput)))
            SendText(psLive, "error the line holds a zero byte\n");
        else
            TakeLine(psLive, psLive->pcInput);
        psLive->bOverlong = 0;
        psLive->nInput -= (size_t)(pcEnd + 1 - psLive->pcInput);
        memmove(psLive->pcInput, pcEnd + 1, psLive->nInput);
    }
    if (psLive->bInputEnded && !psLive->bTouchPending && !psLive->nInput)
        psLive->bEnded = 1;
}

static void ReadInput(tLive *psLive)
{
    if (psLive->nInput == LINE_MAX_LENGTH)
    {
        psLive->bOverlong = 1;   // dropped; the line's end answers for it
        psLive->nInput = 0;
    }
    ssize_t nRead = read(psLive->iInput, psLive->pcInput + psLive->nInput, LINE_MAX_LENGTH - psLive->nInput);
    if (nRead < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (nRead > 0)
        psLive->nInput += (size_t)nRead;
    else
    {
        // The last line may lack its line end.
        psLive->bInputEnded = 1;
        if (psLive->nInput || psLive->bOverlong)
            psLive->pcInput[psLive->nInput++] = '\n';
    }
    TakeLines(psLive);
}

// Until the pass at ulNext: commands as they come.
static void WaitForPass(tLive *psLive, unsigned long ulNext)
{
    for (;;)
    {
        long lLeft = (long)(ulNext - Elapsed(psLive));
        if (lLeft <= 0 || psLive->bEnded || psLive->bFailed)
            return;
        struct pollfd sPoll = {psLive->iInput, POLLIN, 0};
        int bListen = !psLive->bTouchPending && !psLive->bInputEnded;
        if (poll(&sPoll, bListen ? 1 : 0, (int)lLeft) > 0 && (sPoll.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)))
            ReadInput(psLive);
    }
}

static void Free(tLive *psLive)
{
    free(psLive->pucSent);
    free(psLive->pucNow);
    free(psLive->piTags);
    free(psLive->piSent);
    free(psLive->pcValues);
}

int hmi_HostLiveOpen(void)
{
    int iProtocol = dup(1);
    if (iProtocol < 0 || dup2(2, 1) < 0)
        return -1;
    // A handler's printf reaches the log line by line.
    setvbuf(stdout, 0, _IOLBF, 0);
    // A window that has gone ends the run through a failed write.
    signal(SIGPIPE, SIG_IGN);
    return iProtocol;
}

int hmi_HostLiveRun(const tHMIConfig *psConfig, int iInput, int iOutput)
{
    tLive sLive = {0};
    tLive *psLive = &sLive;
    psLive->iInput = iInput;
    psLive->iOutput = iOutput;
    psLive->ulStart = hmi_PlatformLineMilliseconds();
    hmi_HostClockSet(0);
    hmi_HostTouchSet(0, 0, 0);
    hmiMainStart(psConfig);
    if (FindTags(psLive) || AllocateFrames(psLive))
    {
        fprintf(stderr, "live mode: out of memory\n");
        Free(psLive);
        return 1;
    }
    SendHello(psLive);
    SendValues(psLive, 0);
    while (!psLive->bEnded && !psLive->bFailed)
    {
        unsigned long ulPass = Elapsed(psLive);
        hmi_HostClockSet(ulPass);
        hmiMainStep();
        psLive->bTouchPending = 0;
        SendChanges(psLive, ulPass);
        TakeLines(psLive);
        WaitForPass(psLive, ulPass + PASS_MS);
    }
    Free(psLive);
    return psLive->bFailed ? 1 : 0;
}
