/*
 * Generates the Modbus polling function block for a device that has no IO.hsf template.
 * GroupIoBlocks first splits the device's DO, DI, AO and AI tags into blocks of consecutive
 * addresses, each capped by its group's ScanLimits. TScanCodeWriter then counts the channels and
 * declares the buffers. It emits every write block, an early return when anything was written, and
 * then the read blocks for DO, AO, DI and AI, in that order. Serial masters get one request per
 * block, with "@" replaced by the master prefix; Modbus TCP also sends DO and DI per block, but
 * moves AO and AI through tag and address lists.
 */
#include "render/gen_io_scan_code.h"

#include "project/uDevice.h"
#include "project/uFormat.h"
#include "project/uIOItem.h"
#include "project/uNameCompare.h"

#include <QStringList>

namespace {

// The first four keep the value order used in limitOf; gCount sizes the per-group arrays.
enum TGroupId { gDO, gDI, gAO, gAI, gCount };

// Returns false for any other tag type, and every caller then skips that tag.
bool channelGroup(TIOType type, TGroupId& group)
{
    switch (type) {
    case ioDO: group = gDO; return true;
    case ioDI: group = gDI; return true;
    case ioAO: group = gAO; return true;
    case ioAI: group = gAI; return true;
    default: return false;
    }
}

// Picks a group's per-request limit by indexing an array built in TGroupId order.
int limitOf(const TScanLimits& limits, TGroupId group)
{
    const int values[gCount] = {limits.DO, limits.DI, limits.AO, limits.AI};
    return values[group];
}

// The fields of the block table that belong to one channel group.
struct TGroupBlocks {
    // These are references, so changes made through a TGroupBlocks land in the MutiAddr it came
    // from; it must not outlive that table.
    qint32& sections;
    QVector<qint32>& addr;
    QVector<qint32>& size;
};

// Any value other than the first three, gAI included, gives the AI fields.
TGroupBlocks blocksOf(MutiAddr& table, TGroupId group)
{
    switch (group) {
    case gDO: return {table.DOSections, table.DOAddr, table.DOSize};
    case gDI: return {table.DISections, table.DIAddr, table.DISize};
    case gAO: return {table.AOSections, table.AOAddr, table.AOSize};
    default: return {table.AISections, table.AIAddr, table.AISize};
    }
}

struct TBlock {
    qint32 first;  // index of the first tag in the tag list
    qint32 size;
};

// Pairs the parallel vectors by index; GroupIoBlocks always pushes to both together, so they have
// equal length.
QVector<TBlock> blockList(const QVector<qint32>& addr, const QVector<qint32>& size)
{
    QVector<TBlock> r;
    for (qsizetype i = 0; i < addr.size(); ++i)
        r.push_back({addr[i], size[i]});
    return r;
}

// The device's tags that form a block: the tags of the block's group from its
// first tag on (other tags between them are not part of it).
QList<const TIOItem*> blockTags(const TIOCollection& tags, TIOType type, const TBlock& block)
{
    // Stops once block.size tags are found or the list ends, and skips tags of other types. For a
    // DO block {first 0, size 2} with a DIO tag at index 1, it returns the tags at indices 0 and
    // 2.
    QList<const TIOItem*> r;
    for (int i = block.first; i < tags.Count() && r.size() < block.size; ++i)
        if (tags.IO(i)->IOType == type)
            r << tags.IO(i);
    return r;
}

// Every tag of the type in list order, not bounded by the scan limits; only the TCP lists use it.
QList<const TIOItem*> tagsOfType(const TIOCollection& tags, TIOType type)
{
    QList<const TIOItem*> r;
    for (int i = 0; i < tags.Count(); ++i)
        if (tags.IO(i)->IOType == type)
            r << tags.IO(i);
    return r;
}

// A request line for Modbus TCP and for the serial masters ("@" stands for
// the serial master's prefix, mrm or mam).
struct TRequest {
    const char* tcp;
    const char* serial;
};

// Each line takes the block's first address and its tag count through the two %d fields; the
// ADDR_BASE subtraction is left to the generated code.
const TRequest DOWrite = {
    "      if ( ! MTM_WRITEDO($DEVICE, $NETID, %d - VAR_VALUE($ADDR_BASE), %d, v_do, $TIMEOUT) )",
    "      if ( ! @_WriteDO($CONNECTION, $NETID, %d - VAR_VALUE($ADDR_BASE), %d, v_do) )"};
const TRequest DORead = {
    "    if (MTM_READDO($DEVICE, $NETID, %d - VAR_VALUE($ADDR_BASE), %d, v_do, $TIMEOUT) ) {",
    "    if (@_ReadDO($CONNECTION, $NETID, %d - VAR_VALUE($ADDR_BASE), %d, v_do) ) {"};
const TRequest DIRead = {
    "    if (MTM_READDI($DEVICE, $NETID, %d - VAR_VALUE($ADDR_BASE), %d, v_di, $TIMEOUT)) {",
    "    if (@_ReadDI($CONNECTION, $NETID, %d - VAR_VALUE($ADDR_BASE), %d, v_di)) {"};
// The analog requests have no TCP form: on Modbus TCP the analog channels go through the tag-list
// calls, so request() only reaches these from the serial paths and never reads the null tcp field.
const TRequest AOWrite = {
    nullptr, "      if ( ! @_WriteAO($CONNECTION, $NETID, %d - VAR_VALUE($ADDR_BASE), %d, v_ao) )"};
const TRequest AORead = {
    nullptr, "    if (@_ReadAO($CONNECTION, $NETID, %d - VAR_VALUE($ADDR_BASE), %d, v_ao) ) {"};
const TRequest AIRead = {
    nullptr, "    if (@_ReadAI($CONNECTION, $NETID, %d - VAR_VALUE($ADDR_BASE), %d, v_ai) ) {"};

// A read block of single bits (DO or DI).
struct TBitRead {
    const char* memsetLine;
    const char* condition;
    const TRequest* request;
    const char* tagLine;  // name, byte, bit
};
const TBitRead DOReadBlock = {"  memset(v_do, 0, sizeof(v_do));",
                              "  if (VAR_VALUE($ENABLE_DO) && VAR_VALUE($R_ACTION)) {", &DORead,
                              "\t    VAR_SET(%s, (v_do[%d]>>%d) & 1);"};
const TBitRead DIReadBlock = {"  memset(v_di, 0, sizeof(v_di));",
                              "  if (VAR_VALUE($ENABLE_DI) && VAR_VALUE($R_ACTION)) {", &DIRead,
                              "      VAR_SET(%s, (v_di[%d] >> %d) & 1);"};

// A read block of registers (AO or AI) on a serial master.
struct TWordRead {
    const char* condition;
    const char* memsetLine;  // null: none
    const TRequest* request;
    const char* tagLine;     // name, index
};
// AO clears its buffer inside the condition, while AI has no clear line; wordReadBlock skips the
// null memsetLine.
const TWordRead AOReadBlock = {"  if (VAR_VALUE($ENABLE_AO) && VAR_VALUE($R_ACTION)) {",
                               "    memset(v_ao, 0, sizeof(v_ao));", &AORead, "\t    VAR_SET(%s, v_ao[%d]);"};
const TWordRead AIReadBlock = {"  if (VAR_VALUE($ENABLE_AI) && VAR_VALUE($R_ACTION)) {", nullptr, &AIRead,
                               "\t    VAR_SET(%s, v_ai[%d]);"};

class TScanCodeWriter {
public:
    // Channels are counted at construction, so FCount is ready before Text(). FTags refers to the
    // device's tag collection, which must outlive the writer.
    TScanCodeWriter(const THMIDeviceItem& device, TScanKind kind, int cpuType)
        : FTags(*device.IOItems()), FKind(kind), FLimits(ScanLimits(cpuType)),
          FBlocks(GroupIoBlocks(device, cpuType)), FWriteAOMode(device.WriteAO_Mode)
    {
        countChannels();
    }

    // Appends to FLines, so call it once per writer. All writes come before the reads, and the
    // gWriteCount check makes the generated block return after any write without reading in that
    // cycle.
    QString Text()
    {
        declarations();
        FLines << QString() << QStringLiteral("BEGIN_FUNCTION_BLOCK();");
        // Serial masters set the connection timeout once up front; TCP requests pass $TIMEOUT in
        // each call instead.
        if (FKind != TScanKind::ModbusTCP)
            FLines << QStringLiteral("  uart_SetTimeout($CONNECTION, $TIMEOUT);");
        for (const TBlock& b : blockList(FBlocks.DOAddr, FBlocks.DOSize))
            doWriteBlock(b);
        analogOutputWrites();
        FLines << QString() << QStringLiteral("  if (gWriteCount) return HMI_OK;") << QString();
        for (const TBlock& b : blockList(FBlocks.DOAddr, FBlocks.DOSize))
            bitReadBlock(DOReadBlock, ioDO, b);
        analogOutputReads();
        for (const TBlock& b : blockList(FBlocks.DIAddr, FBlocks.DISize))
            bitReadBlock(DIReadBlock, ioDI, b);
        analogInputReads();
        FLines << QStringLiteral("END_FUNCTION_BLOCK();");
        QString text;
        // Every line, the last one included, ends in CR LF.
        for (const QString& line : FLines)
            text += line + QStringLiteral("\r\n");
        return text;
    }

private:
    // Counts the channel tags per group but stops at the group's limit: with a DO limit of 1976,
    // 2000 DO tags count as 1976. The buffers declared from these counts have that size.
    void countChannels()
    {
        for (int i = 0; i < FTags.Count(); ++i) {
            TGroupId g;
            if (channelGroup(FTags.IO(i)->IOType, g) && FCount[g] < limitOf(FLimits, g))
                ++FCount[g];
        }
    }

    // Bit buffers hold one bit per channel, rounded up to whole bytes: 10 DO tags give (10+7)/8 =
    // 2 bytes. Register buffers hold one WORD per channel, and a group without tags declares no
    // buffer.
    void declarations()
    {
        FLines << QStringLiteral("  int  gWriteCount=0;");
        if (FCount[gDO] > 0)
            FLines << Fmt(QStringLiteral("  char v_do[%d] = {0};"), (FCount[gDO] + 7) / 8);
        if (FCount[gDI] > 0)
            FLines << Fmt(QStringLiteral("  char v_di[%d] = {0};"), (FCount[gDI] + 7) / 8);
        if (FCount[gAO] > 0)
            FLines << Fmt(QStringLiteral("  WORD v_ao[%d] = {0};"), FCount[gAO]);
        if (FCount[gAI] > 0)
            FLines << Fmt(QStringLiteral("  WORD v_ai[%d] = {0};"), FCount[gAI]);
    }

    // Takes the address of the block's first tag and the tag count. tags must not be empty, which
    // holds because each block starts at a tag of its own group. Serial lines get mrm for RTU and
    // mam for ASCII in place of '@'.
    QString request(const TRequest& r, const QList<const TIOItem*>& tags) const
    {
        QString line;
        if (FKind == TScanKind::ModbusTCP) {
            line = QLatin1String(r.tcp);
        } else {
            line = QLatin1String(r.serial);
            line.replace(QLatin1Char('@'), FKind == TScanKind::ModbusRTU ? QLatin1String("mrm") : QLatin1String("mam"));
        }
        return Fmt(line, tags.front()->Address, int(tags.size()));
    }

    // Packs the block's tags into v_do from bit 0 of byte 0 upwards and sums what
    // VAR_GET_WRITE_BYTE returns. The block is sent only when that sum is non-zero, and every 8
    // tags start a new group of lines.
    void doWriteBlock(const TBlock& b)
    {
        const QList<const TIOItem*> tags = blockTags(FTags, ioDO, b);
        FLines << QString() << QStringLiteral("  memset(v_do, 0, sizeof(v_do));")
               << QStringLiteral("  if (VAR_VALUE($ENABLE_DO) && VAR_VALUE($W_ACTION)) {")
               << QStringLiteral("    int iWrite = 0;") << QString();
        for (int i = 0; i < tags.size(); ++i) {
            if (i % 8 == 0)
                FLines << QString();
            FLines << Fmt(QStringLiteral("    iWrite += VAR_GET_WRITE_BYTE(&(v_do[%d]), %s, %d); "), i / 8,
                          tags[i]->IOName, i % 8);
        }
        FLines << QString() << QStringLiteral("    if ( iWrite )") << QStringLiteral("    {")
               << QStringLiteral("      gWriteCount++;") << request(DOWrite, tags)
               << QStringLiteral("          return HMI_ERROR;") << QStringLiteral("   }") << QStringLiteral("  }");
    }

    // Tag i of the block reads bit i%8 of byte i/8, so the tenth tag (i = 9) reads bit 1 of byte
    // 1.
    void bitReadBlock(const TBitRead& kind, TIOType type, const TBlock& b)
    {
        const QList<const TIOItem*> tags = blockTags(FTags, type, b);
        FLines << QString() << QLatin1String(kind.memsetLine) << QLatin1String(kind.condition)
               << request(*kind.request, tags);
        for (int i = 0; i < tags.size(); ++i) {
            if (i % 8 == 0)
                FLines << QString();
            FLines << Fmt(QLatin1String(kind.tagLine), tags[i]->IOName, i / 8, i % 8);
        }
        readBlockEnd();
    }

    // Tag i takes register i of the buffer, one line per tag.
    void wordReadBlock(const TWordRead& kind, TIOType type, const TBlock& b)
    {
        const QList<const TIOItem*> tags = blockTags(FTags, type, b);
        FLines << QString() << QLatin1String(kind.condition);
        if (kind.memsetLine)
            FLines << QLatin1String(kind.memsetLine);
        FLines << request(*kind.request, tags);
        for (int i = 0; i < tags.size(); ++i)
            FLines << Fmt(QLatin1String(kind.tagLine), tags[i]->IOName, i);
        readBlockEnd();
    }

    // Closes the request's if with an else that returns HMI_ERROR, then closes the enable
    // condition.
    void readBlockEnd()
    {
        FLines << QStringLiteral("    } else ") << QStringLiteral("      return HMI_ERROR;") << QStringLiteral("  }");
    }

    // Copies each AO tag's value into v_ao by its position in the block and counts the tags whose
    // write flag is set; the block is written only when at least one flag is set.
    void aoWriteBlock(const TBlock& b)
    {
        const QList<const TIOItem*> tags = blockTags(FTags, ioAO, b);
        FLines << QString() << QStringLiteral("  if (VAR_VALUE($ENABLE_AO) && VAR_VALUE($W_ACTION)) {")
               << QStringLiteral("    int iWrite = 0;") << QStringLiteral("    memset(v_ao, 0, sizeof(v_ao));")
               << QString();
        for (int i = 0; i < tags.size(); ++i)
            FLines << Fmt(QStringLiteral("    if( VAR_FLAG_IS_WRITE(%s) ) iWrite++;"), tags[i]->IOName)
                   << Fmt(QStringLiteral("    v_ao[%d] = VAR_VALUE(%s);"), i, tags[i]->IOName);
        FLines << QStringLiteral("    if ( iWrite ) {") << QStringLiteral("       gWriteCount++;")
               << request(AOWrite, tags) << QStringLiteral("          return HMI_ERROR;") << QStringLiteral("    }")
               << QStringLiteral("  }");
    }

    // The tag list and the address list of a group, five entries a line.
    void tcpLists(TIOType type, const QString& group)
    {
        // Writes nothing for a group without tags, which also keeps listLines from reading the
        // front of an empty list.
        const QList<const TIOItem*> tags = tagsOfType(FTags, type);
        if (tags.isEmpty())
            return;
        listLines(tags, QStringLiteral("  const PVAR %1_tagList[]={ &").arg(group), QStringLiteral(", &"),
                  QStringLiteral("               , &"), [](const TIOItem* t) { return t->IOName; });
        listLines(tags, QStringLiteral("  const WORD %1_addrList[]={ (WORD)").arg(group), QStringLiteral(", (WORD)"),
                  QStringLiteral("               , (WORD)"), [](const TIOItem* t) { return QString::number(t->Address); });
    }

    // Puts five entries on a line. With 7 tags, the first line holds the head and entries 0 to 4,
    // and the second holds the continuation and entries 5 and 6, closed by " };". tags must not be
    // empty.
    template <typename F>
    void listLines(const QList<const TIOItem*>& tags, const QString& head, const QString& sep,
                   const QString& continuation, F entry)
    {
        QString line = head + entry(tags.front());
        for (int i = 1; i < tags.size(); ++i) {
            if (i % 5 == 0) {
                FLines << line;
                line = continuation + entry(tags[i]);
            } else {
                line += sep + entry(tags[i]);
            }
        }
        FLines << line + QStringLiteral(" };");
    }

    // Serial masters write AO block by block. TCP declares the AO tag and address lists here and
    // writes all AO channels in one MTM2 call, passing FCount[gAO] as both buffer size and list
    // length, plus the device's WriteAO_Mode. A negative result fails the block; a positive one
    // counts as a write.
    void analogOutputWrites()
    {
        if (FKind != TScanKind::ModbusTCP) {
            for (const TBlock& b : blockList(FBlocks.AOAddr, FBlocks.AOSize))
                aoWriteBlock(b);
            return;
        }
        if (FCount[gAO] <= 0)
            return;
        tcpLists(ioAO, QStringLiteral("AO"));
        FLines << QString() << QStringLiteral("  if (VAR_VALUE($ENABLE_AO) && VAR_VALUE($W_ACTION)) {")
               << Fmt(QStringLiteral("    int iErr = MTM2_WRITEAO_TAGLIST($DEVICE, $NETID, v_ao, %d, "
                                     "VAR_VALUE($ADDR_BASE), AO_addrList, AO_tagList, %d, $TIMEOUT, %d, 10);"),
                      FCount[gAO], FCount[gAO], FWriteAOMode)
               << QStringLiteral("    if (iErr < 0) return HMI_ERROR;")
               << QStringLiteral("    else if (iErr > 0) gWriteCount++;") << QStringLiteral("  }");
    }

    // One MTM2 list read of a group; it names the group's _addrList and _tagList, so these must
    // already be declared earlier in the text.
    void tcpListRead(const QString& group, int count)
    {
        const QString lower = group.toLower();
        FLines << QString()
               << QStringLiteral("  if (VAR_VALUE($ENABLE_%1) && VAR_VALUE($R_ACTION)) {").arg(group)
               << QStringLiteral("    memset(v_%1, 0, sizeof(v_%1));").arg(lower)
               << Fmt(QStringLiteral("    if ( MTM2_READ%s_TAGLIST($DEVICE, $NETID, v_%s, %d, VAR_VALUE($ADDR_BASE), "
                                     "%s_addrList, %s_tagList, %d, $TIMEOUT, 10) < 0 )"),
                      group, lower, count, group, group, count)
               << QStringLiteral("      return HMI_ERROR;") << QStringLiteral("  }");
    }

    void analogOutputReads()
    {
        if (FKind != TScanKind::ModbusTCP) {
            for (const TBlock& b : blockList(FBlocks.AOAddr, FBlocks.AOSize))
                wordReadBlock(AOReadBlock, ioAO, b);
        } else if (FCount[gAO] > 0) {
            // Reuses the AO lists declared by analogOutputWrites, which runs earlier in Text()
            // under the same FCount[gAO] > 0 condition.
            tcpListRead(QStringLiteral("AO"), FCount[gAO]);
        }
    }

    void analogInputReads()
    {
        if (FKind != TScanKind::ModbusTCP) {
            for (const TBlock& b : blockList(FBlocks.AIAddr, FBlocks.AISize))
                wordReadBlock(AIReadBlock, ioAI, b);
        } else if (FCount[gAI] > 0) {
            // AI has no write step, so its lists are declared here, just before the read.
            tcpLists(ioAI, QStringLiteral("AI"));
            tcpListRead(QStringLiteral("AI"), FCount[gAI]);
        }
    }

    const TIOCollection& FTags;
    TScanKind FKind;
    TScanLimits FLimits;
    MutiAddr FBlocks;
    qint32 FWriteAOMode;
    // Capped channel counts per group, filled by countChannels.
    int FCount[gCount] = {0, 0, 0, 0};
    QStringList FLines;
};

} // namespace

// Names are compared with SameName; any other series yields None, for which gen_io_scan_code
// returns empty text.
TScanKind ScanKindOf(const QString& ADeviceSeries)
{
    const auto is = [&ADeviceSeries](const char* name) {
        return SameName(ADeviceSeries, QLatin1String(name));
    };
    if (is("ModbusTCP") || is("User_Define(MTCPM)"))
        return TScanKind::ModbusTCP;
    if (is("ModbusRTU") || is("User_Define(MRTUM)"))
        return TScanKind::ModbusRTU;
    if (is("User_Define(MASCM)"))
        return TScanKind::ModbusASCII;
    return TScanKind::None;
}

// CPU type 3 gets lower limits in every group; all other types share the second set.
TScanLimits ScanLimits(int ACPUType)
{
    if (ACPUType == 3)
        return {1944, 1976, 121, 123};
    return {1976, 2008, 123, 125};
}

// Walks the tags once, in list order. Non-channel tags are skipped without resetting the previous
// tag, so they do not break a block. Example: DO at 10, DO at 11, DI at 0, DO at 12 give DO blocks
// {first 0, size 2} and {first 3, size 1} and a DI block {first 2, size 1}; the DI tag between
// them ends the first DO block.
MutiAddr GroupIoBlocks(const THMIDeviceItem& ADevice, int ACPUType)
{
    const TScanLimits limits = ScanLimits(ACPUType);
    const TIOCollection& tags = *ADevice.IOItems();
    MutiAddr table;
    // These start values never let a tag join: previousGroup -1 matches no group, and sections is
    // still 0 for the first tag of each group.
    qint64 previousAddress = -2;
    int previousGroup = -1;
    for (int i = 0; i < tags.Count(); ++i) {
        const TIOItem* tag = tags.IO(i);
        TGroupId g;
        if (!channelGroup(tag->IOType, g))
            continue;
        TGroupBlocks blocks = blocksOf(table, g);
        // A block whose size has reached the group limit makes the next tag start a new block,
        // even when its address follows on.
        const bool joins = blocks.sections > 0 && previousGroup == g && tag->Address == previousAddress + 1
                           && blocks.size.back() < limitOf(limits, g);
        if (joins) {
            ++blocks.size.back();
        } else {
            ++blocks.sections;
            blocks.addr.push_back(i);
            blocks.size.push_back(1);
        }
        previousAddress = tag->Address;
        previousGroup = g;
    }
    return table;
}

QString gen_io_scan_code(const THMIDeviceItem& ADevice, int ACPUType)
{
    const TScanKind kind = ScanKindOf(ADevice.DeviceSeries());
    if (kind == TScanKind::None)
        return QString();
    return TScanCodeWriter(ADevice, kind, ACPUType).Text();
}
