//*****************************************************************************
// host_tags.c - The tags of the linked project by name: the dictionary's
// table holds only the records, so a record's name is the symbol that the
// dynamic symbol table (-rdynamic) gives its address.
//*****************************************************************************
#define _GNU_SOURCE
#include "hmi_host.h"

#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>

// Answers the symbol name that dladdr finds for the record's address, or 0 when the index is out
// of range, the slot is empty, or no symbol is found. Only a symbol that starts exactly at the
// record counts: a record that lies inside some larger symbol gets no name, which keeps a
// neighbour's name from being used.
const char *hmi_HostTagName(int iIndex)
{
    Dl_info sInfo;
    if (iIndex < 0 || iIndex >= __var_count() || !__var_table[iIndex])
        return 0;
    if (!dladdr(__var_table[iIndex], &sInfo) || !sInfo.dli_sname || sInfo.dli_saddr != (void *)__var_table[iIndex])
        return 0;
    return sInfo.dli_sname;
}

// Searches every slot in turn, with one dladdr lookup per slot, and answers the first record whose
// name matches, or 0 when none does. pcName must not be null because it goes straight to strcmp.
PVAR hmi_HostTagFind(const char *pcName)
{
    for (int i = 0; i < __var_count(); i++)
    {
        const char *pcTag = hmi_HostTagName(i);
        if (pcTag && strcmp(pcTag, pcName) == 0)
            return __var_table[i];
    }
    return 0;
}

// Answers 1 only when every non-empty slot has a name. Empty slots are skipped, so an empty table
// also answers 1.
int hmi_HostTagNamesKnown(void)
{
    for (int i = 0; i < __var_count(); i++)
        if (__var_table[i] && !hmi_HostTagName(i))
            return 0;
    return 1;
}

static int Fail(char *pcError, size_t nError, const char *pcPath, const char *pcReason)
{
    snprintf(pcError, nError, "cannot write %s: %s", pcPath, pcReason);
    return -1;
}

// Writes one "name=value" line per non-empty slot in table order and answers 0, or -1 with the
// reason in pcError. Names are checked before fopen, so no file is created or truncated when a
// name is missing.
int hmi_HostTagsWrite(const char *pcPath, char *pcError, size_t nError)
{
    if (!hmi_HostTagNamesKnown())
        return Fail(pcError, nError, pcPath, "the tag names are not known (link the program with -rdynamic)");
    FILE *pFile = fopen(pcPath, "w");
    if (!pFile)
        return Fail(pcError, nError, pcPath, strerror(errno));
    // errno is cleared here so that a stream failure without an errno of its own is reported as
    // EIO rather than with an earlier, unrelated error.
    errno = 0;
    for (int i = 0; i < __var_count(); i++)
        if (__var_table[i])
            fprintf(pFile, "%s=%d\n", hmi_HostTagName(i), __var_table[i]->iValue);
    // The error flag must be read before fclose, because the stream cannot be queried once it is
    // closed. A failing fclose also catches write errors that show up only when the buffer is
    // flushed.
    int bFailed = ferror(pFile);
    if (fclose(pFile) || bFailed)
        return Fail(pcError, nError, pcPath, strerror(errno ? errno : EIO));
    return 0;
}
