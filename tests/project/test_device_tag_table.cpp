// The device dialog's tag table: building it from a catalogue model and from
// manual channel ranges, and writing it back into a device.
#include "TestInstall.h"

#include "project/uConnection.h"
#include "project/uDM.h"
#include "project/uDevice.h"
#include "project/uDeviceTagTable.h"
#include "project/uIOItem.h"
#include "project/uItemTreeView.h"
#include "project/uProject.h"

namespace {

// A series of the test installation: an alias, a channel range, a name
// holding "IR_Out", register defaults, damaged ranges and analog type codes.
const QByteArray TestSeries = "[Category]\r\nTST-8=\r\nTST-8B=TST-8\r\nTST-A=\r\n\r\n"
                              "[TST-8]\r\nDESCRIPTION=eight\r\nDI,0,3\r\nIR_Out1\r\nDIO,2,3\r\nENABLE_DI=1\r\n"
                              "ERROR=0\r\nCH_DIO=32\r\n\r\n"
                              "[TST-8B]\r\nDESCRIPTION=alias of eight\r\n\r\n"
                              "[TST-A]\r\nDESCRIPTION=analog\r\nAI,0,1\r\nAO,0,0\r\nX,a,b\r\n\r\n"
                              "[TST-BIG]\r\nDO,0,2000000000\r\n";
// TST-A's AI channels reach the "Inputs" section through EqSettings, while its AO channels read a
// section named after the model and kind. The first entry of each list becomes the default type
// code ("0D" and "32").
const QByteArray TestTypeCodes = "[EqSettings]\r\nTST-A_AI=Inputs\r\n\r\n[Inputs]\r\n0D 0~20mA\r\n08 +/-10V\r\n\r\n"
                                 "[TST-A_AO]\r\n32 0~10V\r\n";

// The rows' short names, separated by blanks.
std::string Names(const TDeviceTagTable& t, int from = 0, int count = -1)
{
    // from and count cut the list as QStringList::mid does; a count of -1 runs to the end.
    QStringList r;
    for (const TDeviceTagRow& row : t.Rows())
        r << row.TagName;
    return r.mid(from, count).join(' ').toStdString();
}

// Name, type, default value, constant marker, force-write flag, address, type code, gain of a row.
std::string Describe(const TDeviceTagRow& r)
{
    // An empty type code prints as "-", so every row gives eight blank-separated fields in a fixed
    // order.
    return QString("%1 %2 %3 %4 %5 %6 %7 %8")
        .arg(r.TagName, r.TagType)
        .arg(r.DefaultValue)
        .arg(r.ConstDefine)
        .arg(r.ForceWrite)
        .arg(r.Address)
        .arg(r.RangeType.isEmpty() ? "-" : r.RangeType)
        .arg(r.Gain)
        .toStdString();
}

// Writes the test series and its type code file into the installation's module folder before the
// table is built, so model lookups find them.
class DeviceTagTableTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        WriteTestFile(install->bin() + "Modules/TST_series/TST_series.ini", TestSeries);
        WriteTestFile(install->bin() + "Modules/TST_series/aio_type_code.ini", TestTypeCodes);
        table = std::make_unique<TDeviceTagTable>(Tdm());
    }
    std::unique_ptr<TDeviceTagTable> table;  // the data module is made in SetUp
};

} // namespace

// The channel type comes from the name's leading letters, ignoring case, and "DIO0" gives DIO
// rather than DI. Names with no channel prefix, like "ENABLE_DI", and too short ones like "D" or
// "" are virtual. Gain codes map both ways (1000 and 3, 5 and 100000). An unknown gain gives code
// 0 and an unknown code gives gain 1.
TEST(DeviceTagNames, ChannelTypeComesFromTheNamesFirstCharacters)
{
    const std::pair<const char*, TIOType> cases[] = {
        {"DIO0", ioDIO}, {"DI0", ioDI}, {"di5", ioDI}, {"AIO3", ioAIO}, {"AO12", ioAO}, {"DO0A", ioDO},
        {"IR_Out", ioVirtual}, {"ENABLE_DI", ioVirtual}, {"D", ioVirtual}, {"", ioVirtual},
    };
    for (const auto& [name, type] : cases)
        EXPECT_EQ(ChannelTypeOfName(name), type) << name;
    EXPECT_EQ(CodeOfGain(1000), 3);
    EXPECT_EQ(CodeOfGain(7), 0);
    EXPECT_EQ(GainOfCode(5), 100000);
    EXPECT_EQ(GainOfCode(9), 1);
}

// Loading a model marks the table dirty. "DI,0,3" expands to DI0..DI3, and the bare "IR_Out1"
// becomes one virtual tag with force-write set. "DIO,2,3" gives DIO2 and DIO3. Each key=value line
// becomes a virtual register whose default is its value; of these, only ENABLE_DI is marked
// constant.
TEST_F(DeviceTagTableTest, ModelChannelsRegistersAndTheirDefaults)
{
    ASSERT_TRUE(table->LoadTagInfo("TST_series", "TST-8"));
    EXPECT_TRUE(table->Dirty());
    std::vector<std::string> rows;
    for (const TDeviceTagRow& r : table->Rows())
        rows.push_back(Describe(r));
    EXPECT_EQ(rows, std::vector<std::string>({"DI0 DI 0 0 0 0 - 1", "DI1 DI 0 0 0 0 - 1", "DI2 DI 0 0 0 0 - 1",
                                 "DI3 DI 0 0 0 0 - 1", "IR_Out1 Virtual 0 0 1 0 - 1", "DIO2 DIO 0 0 0 0 - 1",
                                 "DIO3 DIO 0 0 0 0 - 1", "ENABLE_DI Virtual 1 1 0 0 - 1",
                                 "ERROR Virtual 0 0 0 0 - 1", "CH_DIO Virtual 32 0 0 0 - 1"}));
}

// TST-8B maps to TST-8 in the category section, so its channels come from TST-8's section and not
// from its own, which has only a description.
TEST_F(DeviceTagTableTest, AnAliasReadsTheOtherModelsSection)
{
    ASSERT_TRUE(table->LoadTagInfo("TST_series", "TST-8B"));
    EXPECT_EQ(Names(*table, 0, 4), "DI0 DI1 DI2 DI3");
}

// Analog channels take the default type code and gain 1000. "AI,0,1" gives AI0 and AI1 and
// "AO,0,0" gives only AO0, so the unparseable "X,a,b" is row 3 of 4 and stays a single virtual
// name. TST-BIG's huge upper bound still yields only 65536 rows.
TEST_F(DeviceTagTableTest, AnalogChannelsTakeTheModelsFirstTypeCodeAndDamagedRangesStayBounded)
{
    ASSERT_TRUE(table->LoadTagInfo("TST_series", "TST-A"));
    EXPECT_EQ(table->DefaultAIType(), "0D");
    EXPECT_EQ(table->DefaultAOType(), "32");
    EXPECT_EQ(Describe(table->Row(0)), "AI0 AI 0 0 0 0 0D 1000");
    EXPECT_EQ(Describe(table->Row(2)), "AO0 AO 0 0 0 0 32 1000");
    EXPECT_EQ(table->Row(3).TagName, "X,a,b") << "a range that is no range is one name";
    EXPECT_EQ(table->Count(), 4);
    ASSERT_TRUE(table->LoadTagInfo("TST_series", "TST-BIG"));
    EXPECT_EQ(table->Count(), 65536);
}

// A failed load empties the table, including a tag added before it. A series name with a path
// part, or empty names, is refused.
TEST_F(DeviceTagTableTest, AnUnknownModelOrSeriesGivesAnEmptyTable)
{
    table->AddVirtualTag("R_ACTION", 1, 1);
    EXPECT_FALSE(table->LoadTagInfo("TST_series", "NOPE"));
    EXPECT_EQ(table->Count(), 0);
    EXPECT_FALSE(table->LoadTagInfo("../TST_series", "TST-8"));
    EXPECT_FALSE(table->LoadTagInfo("", ""));
}

// A range is (type, first channel, count), so {ioDI,0,0} adds no DI channel and no ENABLE_DI. Each
// imported type gets its ENABLE_ register after its channels, and the device registers follow at
// the end. Importing the same ranges a second time adds nothing.
TEST_F(DeviceTagTableTest, ImportAddsChannelsOnceAndTheRegistersAfterThem)
{
    const QList<TIoRange> ranges = {{ioDO, 0, 2}, {ioAI, 10, 1}, {ioDI, 0, 0}};
    table->ImportRanges(ranges, 1);
    table->ImportRanges(ranges, 1);
    EXPECT_EQ(Names(*table), "DO0 DO1 ENABLE_DO AI10 ENABLE_AI R_ACTION W_ACTION ERROR ENABLE_DEVICE ADDR_BASE");
    EXPECT_EQ(Describe(table->Row(1)), "DO1 DO 0 0 0 1 - 1");
    EXPECT_EQ(Describe(table->Row(2)), "ENABLE_DO Virtual 1 1 0 0 - 1");
    EXPECT_EQ(Describe(table->Row(7)), "ERROR Virtual 0 0 0 0 - 1");
    EXPECT_EQ(Describe(table->Row(9)), "ADDR_BASE Virtual 1 1 0 0 - 1");

    // A later range goes after the channels of its type, before their register.
    table->ImportRanges({{ioDO, 5, 1}, {ioDI, 3, 1}}, 0);
    // DO5 lands after DO1 and before ENABLE_DO. DI, new to the table, gets DI3 and ENABLE_DI after
    // the AI group.
    EXPECT_EQ(Names(*table, 0, 7), "DO0 DO1 DO5 ENABLE_DO AI10 DI3 ENABLE_DI");
}

// The edit moves DO0 to address 7. Importing DO0 at address 0 then finds the name taken at another
// address and adds "DO0A" at 0. A further import finds DO0A and adds nothing.
TEST_F(DeviceTagTableTest, ATakenNameAtAnotherAddressGetsALetter)
{
    table->ImportRanges({{ioDO, 0, 1}}, 0);
    TIOItem moved;
    table->FillIOByMemory(0, moved, "Dev");
    moved.Address = 7;
    table->FillMemoryByIO(0, moved);
    table->ImportRanges({{ioDO, 0, 1}}, 0);
    table->ImportRanges({{ioDO, 0, 1}}, 0);
    EXPECT_EQ(Names(*table, 0, 2), "DO0 DO0A");
    EXPECT_EQ(table->Row(1).Address, 0);
}

// Loading from a device is not dirty and shows the device's tags; loading a model then replaces
// them. Edits written back keep comment, gain code, source type and binding but not the name. The
// name is rebuilt from the device name, with "-" turned to "_", plus the short name. ExpandIO
// replaces OLD with the four model rows.
TEST_F(DeviceTagTableTest, WritingBackReplacesTheTagsAndKeepsWhatTheEditorsSet)
{
    TMemoryTreeView tree;
    Tdm().InitProject(&tree);
    auto* device = Tdm().Project()->DeviceItems()->Add<THMIDeviceItem>();
    device->setDeviceName("Line-1");
    device->AddIO(0, ioDI, "OLD", "Line_1_OLD", "", 0, 0, 0, 0);
    table->LoadFromDevice(*device);
    EXPECT_FALSE(table->Dirty());
    EXPECT_EQ(Names(*table), "OLD");

    ASSERT_TRUE(table->LoadTagInfo("TST_series", "TST-A"));
    TIOItem edited;
    table->FillIOByMemory(0, edited, device->DeviceName());
    EXPECT_EQ(edited.IOName, "Line_1_AI0");
    edited.IOComment = "level";
    edited.GainCode = 1;
    edited.SourceType = 2;
    edited.IOBinding = "Other";
    edited.IOName = "ignored";
    table->FillMemoryByIO(0, edited);
    table->ExpandIO(*device);

    ASSERT_EQ(device->IOItems()->Count(), 4);
    const TIOItem* ai = device->IOItems()->IO(0);
    EXPECT_EQ(ai->ElementText(), "<IO Type=\"AI\" Name=\"Line_1_AI0\" DST=\"2\" RawName=\"AI0\" Binding=\"Other\" "
                                 "Range=\"0D\" Gain=\"1\" Comment=\"level\" />");
    EXPECT_EQ(device->IOItems()->IO(3)->ElementText(), "<IO Type=\"Virtual\" Name=\"Line_1_X,a,b\" RawName=\"X,a,b\" />");
    Tdm().CloseProject();
}
