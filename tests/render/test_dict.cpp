// The tag dictionary: _dict.c with its records, table and bindings, _dict.h
// with declarations, constants and handles.
#include "RenderFixture.h"

namespace {

// Channel tags of two devices (one a QGX gateway, one whose series differs
// in letter case only; both get their missing control registers when the
// project is read) and virtual tags of every kind.
const char* const Tags =
    "  <Connections>\r\n"
    "    <Connection Name=\"TCP_1\" Interface=\"TCPIP\" Protocol=\"TCPIP\" IP=\"10.0.0.9\" Port=\"502\" Server=\"False\" SilentTime=\"0\" />\r\n"
    "    <Connection Name=\"RS485\" Interface=\"COM2\" Protocol=\"UART\" Port=\"2\" BaudRate=\"9600\" Parity=\"0\" DataBit=\"8\" StopBit=\"1\" SilentTime=\"10\" />\r\n"
    "  </Connections>\r\n"
    "  <Devices>\r\n"
    "    <Device Name=\"Q-1\" Connection=\"TCP_1\" Series=\"QGX_series\" Model=\"QGX-L16\" NetID=\"1\" Timeout=\"200\" ScanTime=\"100\" WriteAOM=\"0\">\r\n"
    "      <IO Type=\"AI\" Name=\"Q1_AI0\" DST=\"2\" RawName=\"AI0\" Force=\"1\" Binding=\"Level\" />\r\n"
    "      <IO Type=\"Virtual\" Name=\"Q1_ENABLE_AI\" Default=\"1\" RawName=\"ENABLE_AI\" Const=\"1\" />\r\n"
    "    </Device>\r\n"
    "    <Device Name=\"qgx-2\" Connection=\"RS485\" Series=\"qgx_series\" Model=\"QGX-L16\" NetID=\"2\" Timeout=\"200\" ScanTime=\"100\" WriteAOM=\"0\">\r\n"
    "      <IO Type=\"DO\" Name=\"Pump\" RawName=\"DO0\" />\r\n"
    "    </Device>\r\n"
    "  </Devices>\r\n"
    "  <Virtual>\r\n"
    "      <IO Type=\"Virtual\" Name=\"Level\" Default=\"-5\" />\r\n"
    "      <IO Type=\"Const\" Name=\"MaxLevel\" Default=\"950\" Const=\"1\" />\r\n"
    "      <IO Type=\"Const\" Name=\"Limit\" Default=\"7\" />\r\n"
    "      <IO Type=\"Handle\" Name=\"hPort\" />\r\n"
    "    <Folder Name=\"F\">\r\n"
    "      <IO Type=\"Virtual\" Name=\"Copy\" Binding=\"Pump\" />\r\n"
    "    </Folder>\r\n"
    "  </Virtual>";

} // namespace

// The expected _dict.c shows the order and split of tags: device tags in device order, then the
// virtual ones. Each device also gets _ENABLE_DEVICE and _ERROR records (qgx-2 an _ENABLE_DO as
// well), and the dash in a device name becomes an underscore (Q-1 gives Q_1_...). Level's Default
// of -5 is its record's first field. Of the eleven records, Limit and hPort stay out of
// __var_table, so __var_count returns 9. Each Binding becomes a change check that writes the bound
// tag: Q1_AI0 writes Level, and Copy writes Pump.
TEST_F(RenderTest, DictionaryOfEveryTagKind)
{
    openProject(Tags);
    render();
    EXPECT_EQ(text("_dict.c"), "#include \"velmaris.h\"\r\n"
                               "\r\n"
                               "HVAR Q1_AI0 = {0, 0, 2, 0, 0, 0, 1, 0, 0};\r\n"
                               "HVAR Q_1_ENABLE_DEVICE = {0, 0, 0, 0, 0, 2, 0, 0, 0};\r\n"
                               "HVAR Q_1_ERROR = {1, 0, 0, 0, 0, 2, 0, 0, 0};\r\n"
                               "HVAR Pump = {0, 0, 0, 0, 0, 0, 0, 0, 0};\r\n"
                               "HVAR qgx_2_ENABLE_DO = {0, 0, 0, 0, 0, 2, 0, 0, 0};\r\n"
                               "HVAR qgx_2_ENABLE_DEVICE = {0, 0, 0, 0, 0, 2, 0, 0, 0};\r\n"
                               "HVAR qgx_2_ERROR = {1, 0, 0, 0, 0, 2, 0, 0, 0};\r\n"
                               "HVAR Level = {-5, 0, 0, 0, 0, 2, 0, 0, 0};\r\n"
                               "HVAR Limit = {7, 0, 0, 0, 0, 0, 0, 0, 0};\r\n"
                               "HVAR hPort = {0, 0, 0, 0, 0, 0, 0, 0, 0};\r\n"
                               "HVAR Copy = {0, 0, 0, 0, 0, 2, 0, 0, 0};\r\n"
                               "\r\n"
                               "const PVAR __var_table[]={\r\n"
                               "  &Q1_AI0,\r\n"
                               "  &Q_1_ENABLE_DEVICE,\r\n"
                               "  &Q_1_ERROR,\r\n"
                               "  &Pump,\r\n"
                               "  &qgx_2_ENABLE_DO,\r\n"
                               "  &qgx_2_ENABLE_DEVICE,\r\n"
                               "  &qgx_2_ERROR,\r\n"
                               "  &Level,\r\n"
                               "  &Copy,\r\n"
                               "};\r\n"
                               "\r\n"
                               "int __var_count() { return 9; }\r\n"
                               "\r\n"
                               "void passDataThruBindingOnChange()\r\n"
                               "{\r\n"
                               "  if ( VAR_IS_CHANGED(Q1_AI0) )\r\n"
                               "     VAR_WRITE_DEVICE(Level, VAR_VALUE(Q1_AI0));\r\n"
                               "\r\n"
                               "  if ( VAR_IS_CHANGED(Copy) )\r\n"
                               "     VAR_WRITE_DEVICE(Pump, VAR_VALUE(Copy));\r\n"
                               "\r\n"
                               "}\r\n"
                               "\r\n");
    // Every record is declared after an #undef of its name, so an earlier macro of that name
    // cannot replace the declaration. The tags with Const="1" (Q1_ENABLE_AI and MaxLevel) become
    // #define constants with their defaults instead of records. Limit, typed Const but without
    // that attribute, stays a record. The HANDLE block holds both connections and Q_1_handle, and
    // no handle for qgx-2; hPort, of type Handle, is a plain HVAR record and not a HANDLE.
    EXPECT_EQ(text("_dict.h"), "#ifndef __DICT_H\r\n"
                               "#define __DICT_H\r\n"
                               "\r\n"
                               "#undef Q1_AI0\r\nextern HVAR Q1_AI0;\r\n"
                               "#undef Q_1_ENABLE_DEVICE\r\nextern HVAR Q_1_ENABLE_DEVICE;\r\n"
                               "#undef Q_1_ERROR\r\nextern HVAR Q_1_ERROR;\r\n"
                               "#undef Pump\r\nextern HVAR Pump;\r\n"
                               "#undef qgx_2_ENABLE_DO\r\nextern HVAR qgx_2_ENABLE_DO;\r\n"
                               "#undef qgx_2_ENABLE_DEVICE\r\nextern HVAR qgx_2_ENABLE_DEVICE;\r\n"
                               "#undef qgx_2_ERROR\r\nextern HVAR qgx_2_ERROR;\r\n"
                               "#undef Level\r\nextern HVAR Level;\r\n"
                               "#undef Limit\r\nextern HVAR Limit;\r\n"
                               "#undef hPort\r\nextern HVAR hPort;\r\n"
                               "#undef Copy\r\nextern HVAR Copy;\r\n"
                               "\r\n"
                               "#define Q1_ENABLE_AI 1\r\n"
                               "#define MaxLevel 950\r\n"
                               "\r\n"
                               "#undef TCP_1\r\nextern HANDLE TCP_1;\r\n"
                               "#undef RS485\r\nextern HANDLE RS485;\r\n"
                               "#undef Q_1_handle\r\nextern HANDLE Q_1_handle;\r\n"
                               "\r\n"
                               "extern const PVAR __var_table[];\r\n"
                               "extern void passDataThruBindingOnChange();\r\n"
                               "\r\n"
                               "\r\n"
                               "#endif\r\n");
}

// Same tags as the test above, but the profile changes before rendering, and each record drops its
// last two fields. Q1_AI0, whose nine-field record held nonzero third and seventh fields, becomes
// all zeros. The other records keep their first six fields unchanged.
TEST_F(RenderTest, DictionaryRecordsOfTheSmallerCpuHaveSevenFields)
{
    openProject(Tags);
    profileIni().WriteString("System", "BIX", "0");  // not of the earlier generation either: CPU type 3
    render();
    // mid(2, 11) skips the include and the empty line after it and takes the eleven records, in
    // the same order as before.
    EXPECT_EQ(lines("_dict.c").mid(2, 11), QStringList({"HVAR Q1_AI0 = {0, 0, 0, 0, 0, 0, 0};",
                                                       "HVAR Q_1_ENABLE_DEVICE = {0, 0, 0, 0, 0, 2, 0};",
                                                       "HVAR Q_1_ERROR = {1, 0, 0, 0, 0, 2, 0};",
                                                       "HVAR Pump = {0, 0, 0, 0, 0, 0, 0};",
                                                       "HVAR qgx_2_ENABLE_DO = {0, 0, 0, 0, 0, 2, 0};",
                                                       "HVAR qgx_2_ENABLE_DEVICE = {0, 0, 0, 0, 0, 2, 0};",
                                                       "HVAR qgx_2_ERROR = {1, 0, 0, 0, 0, 2, 0};",
                                                       "HVAR Level = {-5, 0, 0, 0, 0, 2, 0};",
                                                       "HVAR Limit = {7, 0, 0, 0, 0, 0, 0};",
                                                       "HVAR hPort = {0, 0, 0, 0, 0, 0, 0};",
                                                       "HVAR Copy = {0, 0, 0, 0, 0, 2, 0};"}));
}

// With no tags at all the table is declared with one element holding 0, because ISO C allows no
// zero-length array. __var_count still returns 0, and the binding function has an empty body.
TEST_F(RenderTest, DictionaryOfAProjectWithoutTags)
{
    openProject();
    render();
    EXPECT_EQ(lines("_dict.c"), QStringList({"#include \"velmaris.h\"", "", "const PVAR __var_table[1]={0};", "",
                                            "int __var_count() { return 0; }", "",
                                            "void passDataThruBindingOnChange()", "{", "}", ""}));
    // The four empty lines after the guard stand where the records, constants and handles would
    // be; only the table and binding declarations remain.
    EXPECT_EQ(lines("_dict.h"), QStringList({"#ifndef __DICT_H", "#define __DICT_H", "", "", "", "",
                                            "extern const PVAR __var_table[];",
                                            "extern void passDataThruBindingOnChange();", "", "", "#endif"}));
}
