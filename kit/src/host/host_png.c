//*****************************************************************************
// host_png.c - The frame buffer as a PNG file: 8-bit RGB rows without
// filters in a zlib stream of stored (uncompressed) deflate blocks, checked
// by CRC-32 per chunk and Adler-32 over the rows.
//*****************************************************************************
#include "hmi_host.h"
#include "hmi_graphics.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>

// Deflate stored blocks hold at most 65535 bytes, because their length field has 16 bits.
#define STORED_BLOCK_MAX 65535UL
// PNG chunk lengths must fit in 31 bits; hmi_HostPngWrite refuses images whose IDAT would need
// more.
#define CHUNK_LENGTH_MAX 0x7FFFFFFFUL

typedef struct
{
    FILE *pFile;
    // Running CRC of the current chunk's type and data: ChunkBegin resets it, Put feeds it and
    // ChunkEnd writes it.
    uint32_t ulCrc;
    // The zlib stream: Adler-32 sums, bytes left in the current stored block
    // and in the whole stream of rows.
    uint32_t ulAdlerA, ulAdlerB;
    // Zero makes the next PutRaw call open a new stored block with its header.
    unsigned long ulBlockLeft;
    // Lets PutRaw see whether a block takes every remaining byte and so must be marked final.
    unsigned long ulRawLeft;
} tPngWriter;

static uint32_t Crc32Update(uint32_t ulCrc, const unsigned char *pucData, size_t nLength)
{
    static uint32_t s_pulTable[256];
    // The table is built on first use; entry 1 is nonzero once built, while entry 0 of a CRC table
    // is always zero and cannot serve as the flag.
    if (!s_pulTable[1])
        for (uint32_t n = 0; n < 256; n++)
        {
            uint32_t c = n;
            for (int k = 0; k < 8; k++)
                c = (c & 1) ? 0xEDB88320UL ^ (c >> 1) : c >> 1;
            s_pulTable[n] = c;
        }
    // One table lookup per byte; the start and end inversions are done by ChunkBegin and ChunkEnd.
    for (size_t i = 0; i < nLength; i++)
        ulCrc = s_pulTable[(ulCrc ^ pucData[i]) & 0xFF] ^ (ulCrc >> 8);
    return ulCrc;
}

static void Put(tPngWriter *psPng, const void *pvData, size_t nLength)
{
    // The stream's error flag is read once by hmi_HostPngWrite after the whole image.
    fwrite(pvData, 1, nLength, psPng->pFile);
    psPng->ulCrc = Crc32Update(psPng->ulCrc, (const unsigned char *)pvData, nLength);
}

static void PutBigEndian(tPngWriter *psPng, uint32_t ulValue)
{
    // Most significant byte first, as PNG stores its integers: 320 becomes 00 00 01 40.
    unsigned char pucBytes[4] = {(unsigned char)(ulValue >> 24), (unsigned char)(ulValue >> 16),
                                 (unsigned char)(ulValue >> 8), (unsigned char)ulValue};
    Put(psPng, pucBytes, sizeof(pucBytes));
}

// A chunk's length and type; its data follow through Put, then ChunkEnd.
static void ChunkBegin(tPngWriter *psPng, const char *pcType, uint32_t ulLength)
{
    // The length goes out before the CRC is reset, so the CRC covers only the type and the data.
    PutBigEndian(psPng, ulLength);
    psPng->ulCrc = 0xFFFFFFFFUL;
    Put(psPng, pcType, 4);
}

static void ChunkEnd(tPngWriter *psPng)
{
    // Final inversion of the CRC.
    PutBigEndian(psPng, psPng->ulCrc ^ 0xFFFFFFFFUL);
}

static unsigned long StoredBlocks(unsigned long ulRaw)
{
    // Zero raw bytes still need one empty final block; 230640 bytes need (230640 + 65534) / 65535
    // = 4 blocks.
    return ulRaw ? (ulRaw + STORED_BLOCK_MAX - 1) / STORED_BLOCK_MAX : 1;
}

// Bytes of row data through the zlib stream, a stored block header before
// every 65535 of them.
static void PutRaw(tPngWriter *psPng, const unsigned char *pucData, size_t nLength)
{
    while (nLength)
    {
        if (!psPng->ulBlockLeft)
        {
            unsigned long ulBlock = psPng->ulRawLeft < STORED_BLOCK_MAX ? psPng->ulRawLeft : STORED_BLOCK_MAX;
            // First byte 1 sets the final-block bit for the block that takes all remaining bytes;
            // then LEN low byte first, and its ones' complement.
            unsigned char pucHeader[5] = {psPng->ulRawLeft == ulBlock ? 1 : 0, (unsigned char)ulBlock,
                                          (unsigned char)(ulBlock >> 8), (unsigned char)~ulBlock,
                                          (unsigned char)(~ulBlock >> 8)};
            Put(psPng, pucHeader, sizeof(pucHeader));
            psPng->ulBlockLeft = ulBlock;
        }
        // A row may straddle two blocks; the loop writes it in parts.
        size_t nPart = nLength < psPng->ulBlockLeft ? nLength : psPng->ulBlockLeft;
        Put(psPng, pucData, nPart);
        // Adler-32 runs over the row bytes only, not over the block headers.
        for (size_t i = 0; i < nPart; i++)
        {
            psPng->ulAdlerA = (psPng->ulAdlerA + pucData[i]) % 65521UL;
            psPng->ulAdlerB = (psPng->ulAdlerB + psPng->ulAdlerA) % 65521UL;
        }
        psPng->ulBlockLeft -= nPart;
        psPng->ulRawLeft -= nPart;
        pucData += nPart;
        nLength -= nPart;
    }
}

static void PutRow(tPngWriter *psPng, long lY, unsigned long ulWidth, unsigned char *pucRow)
{
    // Every PNG scanline starts with its filter-type byte.
    pucRow[0] = 0;   // filter: none
    for (unsigned long x = 0; x < ulWidth; x++)
    {
        // Bits 16 to 23, 8 to 15 and 0 to 7 of the pixel value become the row's three bytes, in
        // that order.
        unsigned long ulRGB = hmi_DisplayPixelGet((long)x, lY);
        pucRow[1 + 3 * x] = (unsigned char)(ulRGB >> 16);
        pucRow[2 + 3 * x] = (unsigned char)(ulRGB >> 8);
        pucRow[3 + 3 * x] = (unsigned char)ulRGB;
    }
    PutRaw(psPng, pucRow, 1 + 3 * ulWidth);
}

static void PutImage(tPngWriter *psPng, unsigned long ulWidth, unsigned long ulHeight, unsigned char *pucRow)
{
    static const unsigned char s_pucSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static const unsigned char s_pucZlibHeader[2] = {0x78, 0x01};   // deflate, 32K window, no dictionary
    static const unsigned char s_pucHeaderRest[5] = {8, 2, 0, 0, 0}; // 8-bit RGB, deflate, no filter, no interlace
    unsigned long ulRaw = ulHeight * (1 + 3 * ulWidth);
    // The signature stands outside any chunk, so it bypasses Put and the CRC.
    fwrite(s_pucSignature, 1, sizeof(s_pucSignature), psPng->pFile);
    ChunkBegin(psPng, "IHDR", 13);
    PutBigEndian(psPng, (uint32_t)ulWidth);
    PutBigEndian(psPng, (uint32_t)ulHeight);
    Put(psPng, s_pucHeaderRest, sizeof(s_pucHeaderRest));
    ChunkEnd(psPng);
    // Zlib header 2, 5 per stored block, the rows and Adler-32 4: at 320 by 240, 2 + 20 + 230640 +
    // 4 = 230666.
    ChunkBegin(psPng, "IDAT", (uint32_t)(2 + 5 * StoredBlocks(ulRaw) + ulRaw + 4));
    Put(psPng, s_pucZlibHeader, sizeof(s_pucZlibHeader));
    // Adler-32 starts at A = 1, B = 0.
    psPng->ulAdlerA = 1;
    psPng->ulAdlerB = 0;
    psPng->ulBlockLeft = 0;
    psPng->ulRawLeft = ulRaw;
    for (unsigned long y = 0; y < ulHeight; y++)
        PutRow(psPng, (long)y, ulWidth, pucRow);
    // Adler-32 with B in the high half, written inside IDAT so that chunk's CRC covers it.
    PutBigEndian(psPng, (psPng->ulAdlerB << 16) | psPng->ulAdlerA);
    ChunkEnd(psPng);
    ChunkBegin(psPng, "IEND", 0);
    ChunkEnd(psPng);
}

static int Fail(char *pcError, size_t nError, const char *pcPath, const char *pcReason)
{
    snprintf(pcError, nError, "cannot write %s: %s", pcPath, pcReason);
    return -1;
}

int hmi_HostPngWrite(const char *pcPath, char *pcError, size_t nError)
{
    unsigned long ulWidth = g_sHMIDisplay.usWidth, ulHeight = g_sHMIDisplay.usHeight;
    if (!ulWidth || !ulHeight)
        return Fail(pcError, nError, pcPath, "the display has not been set up");
    unsigned long ulRaw = ulHeight * (1 + 3 * ulWidth);
    // Summed in double so the test cannot wrap; 6 is the zlib header and the Adler-32.
    if ((double)ulRaw + 5.0 * (double)StoredBlocks(ulRaw) + 6.0 > (double)CHUNK_LENGTH_MAX)
        return Fail(pcError, nError, pcPath, "the display is too large for one image chunk");
    // One row buffer, refilled for every row.
    unsigned char *pucRow = malloc(1 + 3 * ulWidth);
    // The other fields start at zero; PutImage sets them before use.
    tPngWriter sPng = {fopen(pcPath, "wb")};
    if (!pucRow || !sPng.pFile)
    {
        // errno is saved before free or fclose can change it.
        int iError = errno;
        free(pucRow);
        if (sPng.pFile)
            fclose(sPng.pFile);
        return Fail(pcError, nError, pcPath, strerror(iError));
    }
    // Cleared so that a nonzero errno afterwards comes from writing; otherwise EIO is reported.
    errno = 0;
    PutImage(&sPng, ulWidth, ulHeight, pucRow);
    free(pucRow);
    // Read before fclose, after which the stream may not be used.
    int bFailed = ferror(sPng.pFile);
    // A failing fclose also fails the write, since buffered data are flushed there.
    if (fclose(sPng.pFile) || bFailed)
        return Fail(pcError, nError, pcPath, strerror(errno ? errno : EIO));
    return 0;
}
