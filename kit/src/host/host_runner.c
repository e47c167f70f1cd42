//*****************************************************************************
// host_runner.c - The headless runner: the main program of a project built
// for the host. The project's own main.c (compiled with
// -Dmain=hmi_ProjectMain) starts the kit as on the panel; its hmiMainRun
// hands over to the script instead of looping for ever.
//
//   PROGRAM [--size WIDTHxHEIGHT] SCRIPT
//   PROGRAM --live [--size WIDTHxHEIGHT]
//
// SCRIPT is a file ("-": the standard input) of the commands in hmi_host.h.
// Live mode runs on real time with commands from the standard input and the
// screen and the tags on the standard output (host_live.c).
// The display has the size that main.c gives the kit, or the one of --size.
// Exit code 0 when every command ran (live: at quit or the input's end), 1
// when the script is faulty or a command failed, 2 for wrong arguments.
//*****************************************************************************
#include "hmi_host.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

#define ERROR_MAX 1024

// The project's main program.
int hmi_ProjectMain(void);

static const char *g_pcProgram = "runner";
static const char *g_pcScriptName;
static tHMIScript g_sScript;
static unsigned short g_usWidth, g_usHeight;  // 0: the size of main.c
static int g_bStarted;
static int g_iProtocol = -1;   // live mode: the protocol's descriptor

static int Usage(const char *pcProblem)
{
    fprintf(stderr, "%s: %s\nusage: %s [--size WIDTHxHEIGHT] SCRIPT\n       %s --live [--size WIDTHxHEIGHT]\n",
            g_pcProgram, pcProblem, g_pcProgram, g_pcProgram);
    return 2;
}

static int ScriptError(const char *pcError)
{
    fprintf(stderr, "%s: %s\n", g_pcScriptName, pcError);
    return 1;
}

// "WIDTHxHEIGHT", each from 1 to 4096.
static int ReadSize(const char *pcSize)
{
    char *pcStop;
    long lWidth = strtol(pcSize, &pcStop, 10);
    if (*pcStop != 'x' || pcStop == pcSize)
        return -1;
    const char *pcHeight = pcStop + 1;
    long lHeight = strtol(pcHeight, &pcStop, 10);
    if (*pcStop || pcStop == pcHeight || lWidth < 1 || lWidth > 4096 || lHeight < 1 || lHeight > 4096)
        return -1;
    g_usWidth = (unsigned short)lWidth;
    g_usHeight = (unsigned short)lHeight;
    return 0;
}

// The whole file as text; 0 with the reason in pcError when it cannot be read
// or is no text.
static char *ReadText(FILE *pFile, char *pcError, size_t nError)
{
    size_t nSize = 0, nCapacity = 4096;
    char *pcText = malloc(nCapacity);
    for (size_t nRead = 1; pcText && nRead;)
    {
        if (nSize + 1 == nCapacity)
        {
            char *pcMore = realloc(pcText, nCapacity *= 2);
            if (!pcMore)
                free(pcText);
            pcText = pcMore;
            if (!pcText)
                break;
        }
        nRead = fread(pcText + nSize, 1, nCapacity - 1 - nSize, pFile);
        nSize += nRead;
    }
    if (!pcText || ferror(pFile) || memchr(pcText, 0, nSize))
    {
        snprintf(pcError, nError, "%s", !pcText ? "out of memory" : ferror(pFile) ? strerror(errno) : "not a text file");
        free(pcText);
        return 0;
    }
    pcText[nSize] = 0;
    return pcText;
}

static int LoadScript(const char *pcPath, char *pcError, size_t nError)
{
    int bStandardInput = !strcmp(pcPath, "-");
    FILE *pFile = bStandardInput ? stdin : fopen(pcPath, "r");
    if (!pFile)
    {
        snprintf(pcError, nError, "%s", strerror(errno));
        return -1;
    }
    char *pcText = ReadText(pFile, pcError, nError);
    if (!bStandardInput)
        fclose(pFile);
    int iResult = pcText ? hmi_HostScriptRead(pcText, &g_sScript, pcError, nError) : -1;
    free(pcText);
    return iResult ? -1 : hmi_HostScriptBind(&g_sScript, pcError, nError);
}

// The configuration of main.c with the display of --size; the kit keeps it.
static const tHMIConfig *Sized(const tHMIConfig *psConfig)
{
    static tHMIConfig s_sConfig;
    s_sConfig = *psConfig;
    if (g_usWidth)
    {
        s_sConfig.usWidth = g_usWidth;
        s_sConfig.usHeight = g_usHeight;
    }
    g_bStarted = 1;
    return &s_sConfig;
}

// The main loop: the kit started on the display of the configuration (or of
// --size), with the clock at 0 and the finger up, then the script.
static int RunScript(const tHMIConfig *psConfig)
{
    char pcError[ERROR_MAX];
    unsigned long ulNow = 0;
    hmi_HostClockSet(ulNow);
    hmi_HostTouchSet(0, 0, 0);
    hmiMainStart(Sized(psConfig));
    for (int i = 0; i < g_sScript.iCount; i++)
        if (hmi_HostScriptExecute(&g_sScript.psCommands[i], &ulNow, pcError, sizeof(pcError)))
            return ScriptError(pcError);
    return 0;
}

static int RunLive(const tHMIConfig *psConfig)
{
    return hmi_HostLiveRun(Sized(psConfig), 0, g_iProtocol);
}

// The options (--live, --size in any order) and the script; answers 0, or the
// exit code of wrong arguments.
static int ReadArguments(int argc, char **argv, int *pbLive)
{
    int iArg = 1;
    for (; iArg < argc; iArg++)
        if (!strcmp(argv[iArg], "--live"))
            *pbLive = 1;
        else if (!strcmp(argv[iArg], "--size") && iArg + 1 < argc)
        {
            if (ReadSize(argv[++iArg]))
                return Usage("the size must be WIDTHxHEIGHT, each from 1 to 4096");
        }
        else
            break;
    if (*pbLive)
        return iArg == argc ? 0 : Usage("wrong arguments");
    if (iArg + 1 != argc || (argv[iArg][0] == '-' && argv[iArg][1]))
        return Usage(iArg < argc ? "wrong arguments" : "no script");
    g_pcScriptName = argv[iArg];
    return 0;
}

int main(int argc, char **argv)
{
    char pcError[ERROR_MAX];
    int bLive = 0;
    if (argc > 0 && argv[0][0])
        g_pcProgram = argv[0];
    int iWrong = ReadArguments(argc, argv, &bLive);
    if (iWrong)
        return iWrong;
    if (bLive && (g_iProtocol = hmi_HostLiveOpen()) < 0)
    {
        fprintf(stderr, "%s: the standard output cannot be kept: %s\n", g_pcProgram, strerror(errno));
        return 1;
    }
    if (!bLive && LoadScript(g_pcScriptName, pcError, sizeof(pcError)))
        return ScriptError(pcError);
    hmi_HostMainLoopSet(bLive ? RunLive : RunScript);
    int iExit = hmi_ProjectMain();
    hmi_HostScriptFree(&g_sScript);
    if (!g_bStarted)
    {
        fprintf(stderr, "%s: the project's main program did not start the kit's main loop (hmiMainRun)\n",
                g_pcProgram);
        return 1;
    }
    return iExit;
}
