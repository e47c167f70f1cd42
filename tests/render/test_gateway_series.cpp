// Which devices are QGX gateways: the series exactly as the catalogue spells
// it. The handle list of the editors, the dictionary's handle declarations
// and the gateway code of _frame0.c must agree on it.
#include "RenderFixture.h"

#include "project/uDevice.h"
#include "project/uProject.h"

namespace {

// Builds the Connections and Devices elements of a project with one device, G-1, on the serial
// connection RS485 with NetID 2. Only the Series attribute varies, so the cases differ from each
// other in that alone.
QString projectWithDevice(const QString& series)
{
    return QStringLiteral(
               "  <Connections>\r\n"
               "    <Connection Name=\"RS485\" Interface=\"COM2\" Protocol=\"UART\" Port=\"2\" BaudRate=\"9600\" "
               "Parity=\"0\" DataBit=\"8\" StopBit=\"1\" SilentTime=\"10\" />\r\n"
               "  </Connections>\r\n"
               "  <Devices>\r\n"
               "    <Device Name=\"G-1\" Connection=\"RS485\" Series=\"%1\" Model=\"QGX-L16\" NetID=\"2\" "
               "Timeout=\"200\" ScanTime=\"100\" WriteAOM=\"0\">\r\n"
               "    </Device>\r\n"
               "  </Devices>\r\n")
        .arg(series);
}

// Looks through the handle list the project gives and checks whether any entry's first element
// equals handle. For device G-1 the handle is expected as G_1_handle.
bool listsHandle(TProject& project, const QString& handle)
{
    TItemList handles;
    project.GetHandleList(handles);
    return std::any_of(handles.begin(), handles.end(), [&](const auto& h) { return h.first == handle; });
}

} // namespace

TEST_F(RenderTest, OnlyTheExactGatewaySeriesMakesAQGXDevice)
{
    struct TCase {
        const char* series;
        bool gateway;
    };
    // Only the exact spelling QGX_series counts. Another letter case or another series must keep
    // the device out of the handle list, out of the dictionary and out of the gateway code of
    // _frame0.c.
    for (const TCase c : {TCase{"QGX_series", true}, TCase{"qgx_series", false}, TCase{"QGX_SERIES", false},
                          TCase{"NEX_series", false}}) {
        SCOPED_TRACE(c.series);
        openProject(projectWithDevice(c.series));
        TProject& project = *Tdm().Project();
        EXPECT_EQ(project.DeviceItems()->Device(0)->IsQGXGateway(), c.gateway);
        EXPECT_EQ(listsHandle(project, "G_1_handle"), c.gateway);
        render();
        // Three outputs are checked in the same loop: the extern in _dict.h, the control block in
        // _frame0.c and the qgx_Init call. A device that is a gateway in one of them but not the
        // others fails. qgx_Init gets the connection RS485, the NetID 2 and the block's address.
        EXPECT_EQ(text("_dict.h").contains("extern HANDLE G_1_handle;"), c.gateway);
        EXPECT_EQ(text("_frame0.c").contains("QGX_CONTROL_BLOCK G_1_dcb;"), c.gateway);
        EXPECT_EQ(text("_frame0.c").contains("G_1_handle = qgx_Init(RS485, 2, &G_1_dcb);"), c.gateway);
    }
}
