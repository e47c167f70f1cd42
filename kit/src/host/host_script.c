//*****************************************************************************
// host_script.c - Scripts of the headless runner: reading (one command a
// line), binding the names of tags and frames to the linked project, and
// running a command on the kit with a manual clock.
//*****************************************************************************
#define _DEFAULT_SOURCE
#include "hmi_host.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

// Each pass advances the manual clock by 10 ms, so "run 100" is one second of it.
#define PASS_MS 10
// Upper bound of "run": 10^8 passes of 10 ms each.
#define MAX_PASSES 100000000L
#define MAX_COORDINATE 32767L
// 86400000 ms is 24 hours, the upper bound of "wait".
#define MAX_WAIT_MS 86400000L
// How long "await" waits for its file.
#define AWAIT_LIMIT_MS 60000L

// The number of frames of the shared frame code (_frame0.c).
extern const int g_FrameCount;

// Arguments of a verb: "n" passes, "m" milliseconds, "xy" a point, "tv" a tag and a value,
// "f" a frame, "p" a file (the rest of the line), "" none.
typedef struct
{
    const char *pcName;
    tHMIScriptVerb eVerb;
    // Selects the branch of ReadArguments.
    const char *pcArguments;
    // Shown after "usage:" when arguments are missing or left over.
    const char *pcUsage;
} tVerb;

// FindVerb compares whole words, so a prefix such as "pres" is unknown.
static const tVerb g_psVerbs[] = {
    {"run", HMI_SCRIPT_RUN, "n", "run PASSES"},
    {"press", HMI_SCRIPT_PRESS, "xy", "press X Y"},
    {"move", HMI_SCRIPT_MOVE, "xy", "move X Y"},
    {"release", HMI_SCRIPT_RELEASE, "", "release"},
    {"tap", HMI_SCRIPT_TAP, "xy", "tap X Y"},
    {"set", HMI_SCRIPT_SET, "tv", "set TAG VALUE"},
    {"goto", HMI_SCRIPT_GOTO, "f", "goto FRAME"},
    {"png", HMI_SCRIPT_PNG, "p", "png FILE"},
    {"tags", HMI_SCRIPT_TAGS, "p", "tags FILE"},
    {"wait", HMI_SCRIPT_WAIT, "m", "wait MILLISECONDS"},
    {"await", HMI_SCRIPT_AWAIT, "p", "await FILE"},
};

// Where a reader stands: the rest of the current line, and the error text.
typedef struct
{
    const char *pcAt;
    // Set by CommandEnd, so words never run into a comment or trailing blanks.
    const char *pcEnd;
    // Counted from 1; copied into each command so binding and running can name the line.
    int iLine;
    char *pcError;
    size_t nError;
} tReader;

static int Fail(char *pcError, size_t nError, int iLine, const char *pcFormat, ...)
    __attribute__((format(printf, 4, 5)));

static int Fail(char *pcError, size_t nError, int iLine, const char *pcFormat, ...)
{
    va_list vArgs;
    // Messages start with "line N: "; every call answers -1 so callers can return it directly.
    int iUsed = snprintf(pcError, nError, "line %d: ", iLine);
    va_start(vArgs, pcFormat);
    if (iUsed >= 0 && (size_t)iUsed < nError)
        vsnprintf(pcError + iUsed, nError - (size_t)iUsed, pcFormat, vArgs);
    va_end(vArgs);
    return -1;
}

static int IsBlank(char c)
{
    // Newline is no blank because hmi_HostScriptRead splits lines on it first.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

static void SkipBlanks(tReader *psReader)
{
    while (psReader->pcAt < psReader->pcEnd && IsBlank(*psReader->pcAt))
        psReader->pcAt++;
}

// The next word of the line (its length in *pnLength, 0 at the end).
static const char *NextWord(tReader *psReader, size_t *pnLength)
{
    SkipBlanks(psReader);
    const char *pcWord = psReader->pcAt;
    while (psReader->pcAt < psReader->pcEnd && !IsBlank(*psReader->pcAt))
        psReader->pcAt++;
    *pnLength = (size_t)(psReader->pcAt - pcWord);
    return pcWord;
}

// The end of a line's command: a comment starts with '#' at the line's start
// or after a blank; trailing blanks go too.
static const char *CommandEnd(const char *pcLine, const char *pcEnd)
{
    // A '#' inside a word, as in "png a#b.png", stays part of the word.
    for (const char *pc = pcLine; pc < pcEnd; pc++)
        if (*pc == '#' && (pc == pcLine || IsBlank(pc[-1])))
        {
            pcEnd = pc;
            break;
        }
    while (pcEnd > pcLine && IsBlank(pcEnd[-1]))
        pcEnd--;
    return pcEnd;
}

static char *Copy(const char *pcText, size_t nLength)
{
    char *pcCopy = malloc(nLength + 1);
    if (pcCopy)
    {
        memcpy(pcCopy, pcText, nLength);
        pcCopy[nLength] = 0;
    }
    return pcCopy;
}

// A decimal number, or a hexadecimal one with 0x, both with an optional sign,
// from llMin to llMax.
static int ReadNumber(tReader *psReader, const tVerb *psVerb, long long llMin, long long llMax, long long *pllValue)
{
    size_t nLength;
    const char *pcWord = NextWord(psReader, &nLength);
    char pcText[32];
    if (!nLength)
        return Fail(psReader->pcError, psReader->nError, psReader->iLine, "usage: %s", psVerb->pcUsage);
    // Longer words are cut to 31 characters for both the parse and the message.
    if (nLength >= sizeof(pcText))
        nLength = sizeof(pcText) - 1;
    memcpy(pcText, pcWord, nLength);
    pcText[nLength] = 0;
    // Skips one sign, so the check below sees the first digit.
    const char *pcDigits = pcText + (pcText[0] == '-' || pcText[0] == '+');
    int bHex = pcDigits[0] == '0' && (pcDigits[1] == 'x' || pcDigits[1] == 'X');
    char *pcStop;
    errno = 0;
    // Base 16 accepts the "0x" prefix itself, so "-0x10" gives -16.
    long long llValue = strtoll(pcText, &pcStop, bHex ? 16 : 10);
    // The first character after the sign and prefix must be a hex digit, which rejects "-", "+-5"
    // and a bare "0x"; in base 10 a leading letter stops strtoll and fails through *pcStop.
    if (!isxdigit((unsigned char)pcDigits[bHex ? 2 : 0]) || *pcStop)
        return Fail(psReader->pcError, psReader->nError, psReader->iLine, "\"%s\" is not a number", pcText);
    // ERANGE covers values beyond long long, the bounds cover the verb's own range.
    if (errno == ERANGE || llValue < llMin || llValue > llMax)
        return Fail(psReader->pcError, psReader->nError, psReader->iLine, "%s is out of range (%lld to %lld)",
                    pcText, llMin, llMax);
    *pllValue = llValue;
    return 0;
}

static int KeepText(tReader *psReader, tHMIScriptCommand *psCommand, const char *pcText, size_t nLength)
{
    // The command owns the copy; hmi_HostScriptFree frees it, or hmi_HostScriptRead when the line
    // fails.
    psCommand->pcText = Copy(pcText, nLength);
    return psCommand->pcText ? 0 : Fail(psReader->pcError, psReader->nError, psReader->iLine, "out of memory");
}

static int ReadName(tReader *psReader, const tVerb *psVerb, tHMIScriptCommand *psCommand)
{
    size_t nLength;
    const char *pcWord = NextWord(psReader, &nLength);
    if (!nLength)
        return Fail(psReader->pcError, psReader->nError, psReader->iLine, "usage: %s", psVerb->pcUsage);
    return KeepText(psReader, psCommand, pcWord, nLength);
}

static int ReadPath(tReader *psReader, const tVerb *psVerb, tHMIScriptCommand *psCommand)
{
    // The path is the rest of the line with its blanks: "png out dir/a.png" keeps "out dir/a.png".
    SkipBlanks(psReader);
    const char *pcPath = psReader->pcAt;
    size_t nLength = (size_t)(psReader->pcEnd - pcPath);
    if (!nLength)
        return Fail(psReader->pcError, psReader->nError, psReader->iLine, "usage: %s", psVerb->pcUsage);
    // Consumes the line, so ReadCommand finds no word left over.
    psReader->pcAt = psReader->pcEnd;
    return KeepText(psReader, psCommand, pcPath, nLength);
}

// A frame: its number, or its name (bound later).
static int ReadFrame(tReader *psReader, const tVerb *psVerb, tHMIScriptCommand *psCommand)
{
    if (ReadName(psReader, psVerb, psCommand))
        return -1;
    // Only all-digit words are frame numbers; "goto main" or "goto -1" keep the text for
    // BindCommand to look up.
    const char *pc = psCommand->pcText;
    while (isdigit((unsigned char)*pc))
        pc++;
    if (*pc)
        return 0;
    // A copy of the reader keeps the line and error buffer but reads just the digits; "goto 0"
    // fails its lower bound of 1.
    tReader sNumber = *psReader;
    sNumber.pcAt = psCommand->pcText;
    sNumber.pcEnd = pc;
    int iResult = ReadNumber(&sNumber, psVerb, 1, INT_MAX, &psCommand->pllNumbers[0]);
    // No text marks a numbered frame for BindCommand and hmi_HostScriptExecute.
    free(psCommand->pcText);
    psCommand->pcText = 0;
    return iResult;
}

static int ReadArguments(tReader *psReader, const tVerb *psVerb, tHMIScriptCommand *psCommand)
{
    const char *pcArguments = psVerb->pcArguments;
    // Verbs without arguments fall through to the final return 0.
    if (!strcmp(pcArguments, "n"))
        return ReadNumber(psReader, psVerb, 0, MAX_PASSES, &psCommand->pllNumbers[0]);
    if (!strcmp(pcArguments, "m"))
        return ReadNumber(psReader, psVerb, 0, MAX_WAIT_MS, &psCommand->pllNumbers[0]);
    // The second number is not read when the first fails.
    if (!strcmp(pcArguments, "xy"))
        return ReadNumber(psReader, psVerb, -MAX_COORDINATE, MAX_COORDINATE, &psCommand->pllNumbers[0]) ||
               ReadNumber(psReader, psVerb, -MAX_COORDINATE, MAX_COORDINATE, &psCommand->pllNumbers[1]) ? -1 : 0;
    // Accepts the ranges of both int and unsigned int; hmi_HostScriptExecute passes the value on
    // as int.
    if (!strcmp(pcArguments, "tv"))
        return ReadName(psReader, psVerb, psCommand) ||
               ReadNumber(psReader, psVerb, INT_MIN, UINT_MAX, &psCommand->pllNumbers[0]) ? -1 : 0;
    if (!strcmp(pcArguments, "f"))
        return ReadFrame(psReader, psVerb, psCommand);
    if (!strcmp(pcArguments, "p"))
        return ReadPath(psReader, psVerb, psCommand);
    return 0;
}

// The finger's state after the command, or -1 when the command does not fit
// the state before it.
static int TouchAfter(const tReader *psReader, tHMIScriptVerb eVerb, int bTouching)
{
    // Lets a faulty finger sequence, such as two presses in a row, fail while reading with its
    // line number; answers 1 for down, 0 for up and -1 from Fail.
    switch (eVerb)
    {
    case HMI_SCRIPT_PRESS:
    case HMI_SCRIPT_TAP:
        if (bTouching)
            return Fail(psReader->pcError, psReader->nError, psReader->iLine, "%s while the finger is down",
                        eVerb == HMI_SCRIPT_TAP ? "tap" : "press");
        // Press leaves the finger down, tap lifts it again.
        return eVerb == HMI_SCRIPT_PRESS;
    case HMI_SCRIPT_MOVE:
    case HMI_SCRIPT_RELEASE:
        if (!bTouching)
            return Fail(psReader->pcError, psReader->nError, psReader->iLine, "%s while the finger is up",
                        eVerb == HMI_SCRIPT_MOVE ? "move" : "release");
        return eVerb == HMI_SCRIPT_MOVE;
    default:
        // All other verbs leave the finger as it was.
        return bTouching;
    }
}

static const tVerb *FindVerb(const char *pcWord, size_t nLength)
{
    for (size_t i = 0; i < sizeof(g_psVerbs) / sizeof(g_psVerbs[0]); i++)
        if (strlen(g_psVerbs[i].pcName) == nLength && !memcmp(g_psVerbs[i].pcName, pcWord, nLength))
            return &g_psVerbs[i];
    return 0;
}

// One command line (not empty) into psCommand.
static int ReadCommand(tReader *psReader, tHMIScriptCommand *psCommand)
{
    size_t nLength;
    const char *pcWord = NextWord(psReader, &nLength);
    const tVerb *psVerb = FindVerb(pcWord, nLength);
    if (!psVerb)
        return Fail(psReader->pcError, psReader->nError, psReader->iLine, "unknown command \"%.*s\"",
                    (int)(nLength > 40 ? 40 : nLength), pcWord);
    psCommand->iLine = psReader->iLine;
    psCommand->eVerb = psVerb->eVerb;
    if (ReadArguments(psReader, psVerb, psCommand))
        return -1;
    // Any word left after the arguments is a usage error.
    NextWord(psReader, &nLength);
    if (nLength)
        return Fail(psReader->pcError, psReader->nError, psReader->iLine, "usage: %s", psVerb->pcUsage);
    return 0;
}

static int Append(tHMIScript *psScript, int *piCapacity, tHMIScriptCommand *psCommand)
{
    if (psScript->iCount == *piCapacity)
    {
        // Capacity starts at 16 and doubles: 16, 32, 64.
        int iCapacity = *piCapacity ? *piCapacity * 2 : 16;
        tHMIScriptCommand *psMore = realloc(psScript->psCommands, (size_t)iCapacity * sizeof(*psMore));
        if (!psMore)
            return -1;
        psScript->psCommands = psMore;
        *piCapacity = iCapacity;
    }
    // The copy moves ownership of pcText into the script.
    psScript->psCommands[psScript->iCount++] = *psCommand;
    return 0;
}

int hmi_HostScriptRead(const char *pcText, tHMIScript *psScript, char *pcError, size_t nError)
{
    // The line count starts at 0 and is raised before each line.
    tReader sReader = {0, 0, 0, pcError, nError};
    int iCapacity = 0, bTouching = 0;
    psScript->psCommands = 0;
    psScript->iCount = 0;
    // Stops at the text's terminating zero, so a last line without a newline is still read.
    for (const char *pcLine = pcText; *pcLine;)
    {
        const char *pcNext = strchr(pcLine, '\n');
        const char *pcLineEnd = pcNext ? pcNext : pcLine + strlen(pcLine);
        sReader.iLine++;
        sReader.pcAt = pcLine;
        sReader.pcEnd = CommandEnd(pcLine, pcLineEnd);
        // The next line is found before parsing, since empty lines skip the rest of the loop.
        pcLine = pcNext ? pcNext + 1 : pcLineEnd;
        SkipBlanks(&sReader);
        if (sReader.pcAt == sReader.pcEnd)
            continue;
        tHMIScriptCommand sCommand = {0};
        int iFailed = ReadCommand(&sReader, &sCommand);
        if (!iFailed)
            iFailed = (bTouching = TouchAfter(&sReader, sCommand.eVerb, bTouching)) < 0;
        if (!iFailed && Append(psScript, &iCapacity, &sCommand))
            iFailed = Fail(pcError, nError, sReader.iLine, "out of memory");
        // The failed command is not in the script yet, so its text is freed apart from it; the
        // script is left empty.
        if (iFailed)
        {
            free(sCommand.pcText);
            hmi_HostScriptFree(psScript);
            return -1;
        }
    }
    return 0;
}

void hmi_HostScriptFree(tHMIScript *psScript)
{
    for (int i = 0; i < psScript->iCount; i++)
        free(psScript->psCommands[i].pcText);
    free(psScript->psCommands);
    // Reset so a second call frees nothing twice.
    psScript->psCommands = 0;
    psScript->iCount = 0;
}

static int BindCommand(tHMIScriptCommand *psCommand, char *pcError, size_t nError)
{
    if (psCommand->eVerb == HMI_SCRIPT_SET)
    {
        psCommand->pTag = hmi_HostTagFind(psCommand->pcText);
        // When the lookup fails and hmi_HostTagNamesKnown answers 0, the error names the link
        // option instead of the tag.
        if (!psCommand->pTag && !hmi_HostTagNamesKnown())
            return Fail(pcError, nError, psCommand->iLine,
                        "the tag names are not known (link the program with -rdynamic)");
        if (!psCommand->pTag)
            return Fail(pcError, nError, psCommand->iLine, "no tag \"%s\"", psCommand->pcText);
    }
    if (psCommand->eVerb == HMI_SCRIPT_GOTO && psCommand->pcText)
    {
        psCommand->pllNumbers[0] = hmi_IndexOfFrame(psCommand->pcText);
        // An index of 0 is taken as no such frame; frames count from 1.
        if (!psCommand->pllNumbers[0])
            return Fail(pcError, nError, psCommand->iLine, "no frame \"%s\"", psCommand->pcText);
    }
    // Checks numbered and named frames alike against the project's frame count.
    if (psCommand->eVerb == HMI_SCRIPT_GOTO && psCommand->pllNumbers[0] > g_FrameCount)
        return Fail(pcError, nError, psCommand->iLine, "no frame %lld (the project has %d)", psCommand->pllNumbers[0],
                    g_FrameCount);
    return 0;
}

int hmi_HostScriptBind(tHMIScript *psScript, char *pcError, size_t nError)
{
    // Stops at the first failing command, whose error stays in pcError.
    for (int i = 0; i < psScript->iCount; i++)
        if (BindCommand(&psScript->psCommands[i], pcError, nError))
            return -1;
    return 0;
}

static void Pass(unsigned long *pulNow)
{
    *pulNow += PASS_MS;
    // The clock moves before the step, so the step sees the new time.
    hmi_HostClockSet(*pulNow);
    hmiMainStep();
}

// The machine's own clock, in milliseconds.
static long long RealMilliseconds(void)
{
    struct timespec sNow;
    clock_gettime(CLOCK_MONOTONIC, &sNow);
    return (long long)sNow.tv_sec * 1000 + sNow.tv_nsec / 1000000;
}

static void SleepUntil(long long llDue)
{
    long long llLeft = llDue - RealMilliseconds();
    if (llLeft <= 0)
        return;
    // Split into seconds and nanoseconds: 1250 ms gives 1 s and 250000000 ns.
    struct timespec sSleep = {(time_t)(llLeft / 1000), (long)(llLeft % 1000) * 1000000L};
    nanosleep(&sSleep, 0);
}

// Passes as the panel runs them, no faster than the machine's clock, for
// llMs milliseconds of it or, with a file, until the file exists (answers
// -1 when it did not appear within llMs).
static int RealTimePasses(long long llMs, const char *pcFile, unsigned long *pulNow)
{
    const long long llStart = RealMilliseconds();
    // Pass k is due k * 10 ms after the start, so a late pass shortens the next sleep instead of
    // adding drift.
    for (long long llPass = 1;; llPass++)
    {
        // Checked before the time, so an existing file ends "await" at once without a pass.
        if (pcFile && access(pcFile, F_OK) == 0)
            return 0;
        // A wait of 0 runs no pass.
        if (RealMilliseconds() - llStart >= llMs)
            return pcFile ? -1 : 0;
        Pass(pulNow);
        SleepUntil(llStart + llPass * PASS_MS);
    }
}

static void Touch(int bTouched, const long long *pllPoint, unsigned long *pulNow)
{
    // Each touch change is followed by one pass so the kit reads it.
    hmi_HostTouchSet(bTouched, (long)pllPoint[0], (long)pllPoint[1]);
    Pass(pulNow);
}

static int Written(int iResult, const tHMIScriptCommand *psCommand, char *pcError, size_t nError)
{
    char pcReason[512];
    if (iResult == 0)
        return 0;
    // Copied first because Fail writes into the same buffer that holds the writer's reason.
    snprintf(pcReason, sizeof(pcReason), "%s", pcError);
    return Fail(pcError, nError, psCommand->iLine, "%s", pcReason);
}

int hmi_HostScriptExecute(const tHMIScriptCommand *psCommand, unsigned long *pulNow, char *pcError,
                          size_t nError)
{
    // Release always reports the point (0, 0).
    static const long long s_pllNowhere[2] = {0, 0};
    switch (psCommand->eVerb)
    {
    case HMI_SCRIPT_RUN:
        // "run 0" runs nothing.
        for (long long i = 0; i < psCommand->pllNumbers[0]; i++)
            Pass(pulNow);
        return 0;
    case HMI_SCRIPT_PRESS:
    case HMI_SCRIPT_MOVE:
        // Move acts as press; the finger's state was checked while reading.
        Touch(1, psCommand->pllNumbers, pulNow);
        return 0;
    case HMI_SCRIPT_RELEASE:
        Touch(0, s_pllNowhere, pulNow);
        return 0;
    case HMI_SCRIPT_TAP:
        // A tap takes two passes: down, then up.
        Touch(1, psCommand->pllNumbers, pulNow);
        Touch(0, s_pllNowhere, pulNow);
        return 0;
    case HMI_SCRIPT_SET:
        // Reached when the script runs without hmi_HostScriptBind.
        if (!psCommand->pTag)
            return Fail(pcError, nError, psCommand->iLine, "the tag \"%s\" is not bound", psCommand->pcText);
        hmi_VarSet(psCommand->pTag, (int)psCommand->pllNumbers[0]);
        return 0;
    case HMI_SCRIPT_GOTO:
        // A named frame keeps 0 until it is bound.
        if (psCommand->pllNumbers[0] < 1)
            return Fail(pcError, nError, psCommand->iLine, "the frame \"%s\" is not bound", psCommand->pcText);
        hmi_GotoFrame((int)psCommand->pllNumbers[0]);
        // One pass follows the frame change so the kit takes a step after it.
        Pass(pulNow);
        return 0;
    case HMI_SCRIPT_PNG:
        return Written(hmi_HostPngWrite(psCommand->pcText, pcError, nError), psCommand, pcError, nError);
    case HMI_SCRIPT_TAGS:
        return Written(hmi_HostTagsWrite(psCommand->pcText, pcError, nError), psCommand, pcError, nError);
    case HMI_SCRIPT_WAIT:
        // A wait without a file always answers 0.
        return RealTimePasses(psCommand->pllNumbers[0], 0, pulNow);
    case HMI_SCRIPT_AWAIT:
        if (RealTimePasses(AWAIT_LIMIT_MS, psCommand->pcText, pulNow))
            return Fail(pcError, nError, psCommand->iLine, "%s did not appear within %ld s", psCommand->pcText,
                        AWAIT_LIMIT_MS / 1000);
        return 0;
    }
    // Reached only for verb values the switch does not list.
    return Fail(pcError, nError, psCommand->iLine, "unknown command");
}
