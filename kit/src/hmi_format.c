//*****************************************************************************
// hmi_format.c - Small text formatting: usprintf, usnprintf and
// LongToDecString.
//*****************************************************************************
#include "hmi_runtime.h"

#include <stdarg.h>

// State of one formatting run: the caller's buffer, its capacity in bytes including the
// terminator, and the characters produced so far, which keeps counting past the capacity so the
// full length can be answered.
typedef struct
{
    char *pcOut;
    unsigned long ulSize;
    unsigned long ulUsed;
} tOutput;

// Stores a character only while one byte is still left for the terminator, but counts every
// character; with ulSize 4, "abcde" stores "abc" and leaves ulUsed at 5.
static void Put(tOutput *psOut, char cChar)
{
    if (psOut->ulUsed + 1 < psOut->ulSize)
        psOut->pcOut[psOut->ulUsed] = cChar;
    psOut->ulUsed++;
}

static void PutPadded(tOutput *psOut, const char *pcText, unsigned long ulLength, int iWidth, int bLeft, char cPad)
{
    // The pad count is the width minus the text length, never negative; e.g. width 6 on "-42"
    // gives 3.
    long lPad = iWidth > (long)ulLength ? iWidth - (long)ulLength : 0;
    // A zero pad goes after the sign.
    if (cPad == '0' && ulLength && (*pcText == '-'))
    {
        // The sign is written first and taken off the text, so "-42" at width 6 with '0' gives
        // "-00042" rather than "000-42".
        Put(psOut, *pcText++);
        ulLength--;
    }
    for (; !bLeft && lPad > 0; lPad--)
        Put(psOut, cPad);
    for (unsigned long i = 0; i < ulLength; i++)
        Put(psOut, pcText[i]);
    // Left alignment always pads with blanks after the text, whatever cPad holds.
    for (; bLeft && lPad > 0; lPad--)
        Put(psOut, ' ');
}

// Digits of the value into the end of the buffer; answers the first digit.
static char *Digits(unsigned long ulValue, unsigned int uiBase, int bUpper, char *pcEnd, int bNegative)
{
    const char *pcDigits = bUpper ? "0123456789ABCDEF" : "0123456789abcdef";
    char *pcText = pcEnd;
    // The do-while emits at least one digit, so zero prints as "0"; digits are written backwards
    // from pcEnd, e.g. 255 in base 16 yields "ff" with the answer pointing at the first 'f'.
    do
    {
        *--pcText = pcDigits[ulValue % uiBase];
        ulValue /= uiBase;
    } while (ulValue);
    if (bNegative)
        *--pcText = '-';
    return pcText;
}

static unsigned long SignedArgument(va_list *pArgs, char cSize, int *pbNegative)
{
    long lValue = cSize == 'l' ? va_arg(*pArgs, long) : (long)va_arg(*pArgs, int);
    if (cSize == 'h')
        lValue = (short)lValue;
    *pbNegative = lValue < 0;
    // The magnitude is taken in unsigned arithmetic, so the most negative long needs no negation
    // that would overflow.
    return lValue < 0 ? 0UL - (unsigned long)lValue : (unsigned long)lValue;
}

static unsigned long UnsignedArgument(va_list *pArgs, char cSize)
{
    unsigned long ulValue = cSize == 'l' ? va_arg(*pArgs, unsigned long) : va_arg(*pArgs, unsigned int);
    return cSize == 'h' ? (unsigned short)ulValue : ulValue;
}

static const char *Conversion(tOutput *psOut, const char *pcFormat, va_list *pArgs)
{
    char pcNumber[24], *pcEnd = pcNumber + sizeof(pcNumber), cChar;
    int bLeft = 0, iWidth = 0, bNegative = 0;
    char cPad = ' ', cSize = 0;
    for (; *pcFormat == '-' || *pcFormat == '0'; pcFormat++)
        *pcFormat == '-' ? (void)(bLeft = 1) : (void)(cPad = '0');
    for (; *pcFormat >= '0' && *pcFormat <= '9'; pcFormat++)
        iWidth = iWidth * 10 + (*pcFormat - '0');
    if (*pcFormat == 'l' || *pcFormat == 'h')
        cSize = *pcFormat++;
    // A '-' flag anywhere overrides '0', so "%-05d" pads with blanks after the number.
    if (bLeft)
        cPad = ' ';
    switch (cChar = *pcFormat)
    {
    case 'd':
    case 'i':
    {
        unsigned long ulValue = SignedArgument(pArgs, cSize, &bNegative);
        char *pcText = Digits(ulValue, 10, 0, pcEnd, bNegative);
        PutPadded(psOut, pcText, (unsigned long)(pcEnd - pcText), iWidth, bLeft, cPad);
        break;
    }
    case 'u':
    case 'x':
    case 'X':
    {
        char *pcText = Digits(UnsignedArgument(pArgs, cSize), cChar == 'u' ? 10 : 16, cChar == 'X', pcEnd, 0);
        PutPadded(psOut, pcText, (unsigned long)(pcEnd - pcText), iWidth, bLeft, cPad);
        break;
    }
    case 'c':
        pcNumber[0] = (char)va_arg(*pArgs, int);
        PutPadded(psOut, pcNumber, 1, iWidth, bLeft, ' ');
        break;
    case 's':
    {
        const char *pcText = va_arg(*pArgs, const char *);
        pcText = pcText ? pcText : "(null)";
        PutPadded(psOut, pcText, (unsigned long)strlen(pcText), iWidth, bLeft, ' ');
        break;
    }
    case '%':
        Put(psOut, '%');
        break;
    // A format that ends right after '%' stops here, answering the terminator so Format's loop
    // ends without reading past it.
    case 0:
        return pcFormat;
    // An unknown conversion is echoed as '%' and its character and takes no argument.
    default:
        Put(psOut, '%');
        Put(psOut, cChar);
        break;
    }
    return pcFormat + 1;
}

static int Format(char *pcBuffer, unsigned long ulSize, const char *pcFormat, va_list *pArgs)
{
    tOutput sOut = {pcBuffer, ulSize, 0};
    while (*pcFormat)
    {
        if (*pcFormat != '%')
            Put(&sOut, *pcFormat++);
        else
            pcFormat = Conversion(&sOut, pcFormat + 1, pArgs);
    }
    // The terminator goes after the last character when everything fit, else into the last byte; a
    // zero size writes nothing. The answer is the full untruncated length either way.
    if (ulSize)
        pcBuffer[sOut.ulUsed < ulSize ? sOut.ulUsed : ulSize - 1] = 0;
    return (int)sOut.ulUsed;
}

int usnprintf(char *pcBuffer, unsigned long ulSize, const char *pcFormat, ...)
{
    va_list sArgs;
    va_start(sArgs, pcFormat);
    int iLength = Format(pcBuffer, ulSize, pcFormat, &sArgs);
    va_end(sArgs);
    return iLength;
}

int usprintf(char *pcBuffer, const char *pcFormat, ...)
{
    va_list sArgs;
    va_start(sArgs, pcFormat);
    // The largest 32-bit size means Put never holds back a character, so the buffer must be big
    // enough for the whole result.
    int iLength = Format(pcBuffer, 0xFFFFFFFFUL, pcFormat, &sArgs);
    va_end(sArgs);
    return iLength;
}

// Writes the value as a fixed-point number with iDecimals digits after the point (clamped to
// 0..9), zero-filling so a digit precedes the point; e.g. -5 with 2 decimals gives "-0.05".
char *LongToDecString(long lValue, char *pcBuffer, int iDecimals)
{
    char pcDigits[32], *pcEnd = pcDigits + sizeof(pcDigits), *pcOut = pcBuffer;
    unsigned long ulValue = lValue < 0 ? 0UL - (unsigned long)lValue : (unsigned long)lValue;
    char *pcText = Digits(ulValue, 10, 0, pcEnd, 0);
    iDecimals = iDecimals < 0 ? 0 : iDecimals > 9 ? 9 : iDecimals;
    while (pcEnd - pcText < iDecimals + 1)
        *--pcText = '0';
    if (lValue < 0)
        *pcOut++ = '-';
    for (; pcText < pcEnd - iDecimals; pcText++)
        *pcOut++ = *pcText;
    if (iDecimals)
        *pcOut++ = '.';
    while (pcText < pcEnd)
        *pcOut++ = *pcText++;
    *pcOut = 0;
    return pcBuffer;
}
