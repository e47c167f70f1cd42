/*
 * Writes _frame0.c, the project-wide C file. It holds the frame table and frame switching,
 * connection handles and device variables, the timer tick that schedules polling, the TCP connect
 * and reconnect code, the serial polling rotation, the ladder hook and the startup function
 * hmi_frame0. TFrame0CWriter gathers the frames and connections in its constructor, and Build
 * emits the sections in a fixed order into one TFStrings. That order matters: deviceVariables
 * fills FSlaves, which slaveBuffers, tcpStartFunction and startup read. rebuildDeviceLists
 * rewrites each TCP connection's MtcpmDevUsed in the project itself before the client,
 * reconnection and scan code read it. Frames are numbered from 1 in document order.
 */
#include "render/gen_frame0_c.h"

#include "document/uFlexPanel.h"
#include "document/uFlexScheme.h"
#include "document/uFlexTimer.h"
#include "project/uConnection.h"
#include "project/uCText.h"
#include "project/uDevice.h"
#include "project/uDM.h"
#include "project/uFStrings.h"
#include "project/uIniObject.h"
#include "project/uNameCompare.h"
#include "project/uProject.h"
#include "render/gen_polling.h"
#include "render/uRenderCommon.h"
#include "render/uRenderContext.h"

#include <algorithm>
#include <functional>

namespace {

// A Modbus slave role of the panel: the device that plays it and the sizes of
// the coil and register buffers it offers to a master.
struct RModbusSlaveDevice {
    QString Handle_Name;  // prefix of the role's names: mrs, mas or mts
    THMIDeviceItem* sDevice = nullptr;
    // Channel counts come from the model's CH_DIO and CH_AIO settings. A count of 0 writes no
    // buffer and passes NULL when the slave is registered.
    int sDioCh = 0;
    int sAioCh = 0;
};

bool modelHasTCPIP(const TRenderProfile& AProfile)
{
    // The Interfaces text is a comma list such as "RS485, TCPIP". Entries are trimmed and compared
    // with SameName.
    const QStringList interfaces = AProfile.Interfaces.split(QLatin1Char(','));
    return std::any_of(interfaces.begin(), interfaces.end(),
                       [](const QString& s) { return SameName(s.trimmed(), QLatin1String("TCPIP")); });
}

// The parity letter of a serial line ("N" for a value outside the list).
QString parityLetter(int parity)
{
    // Indexes 0 to 4 give N, E, O, M and S, so 2 gives "O". Both -1 and 5 give "N".
    static const QString letters = QStringLiteral("NEOMS");
    return parity >= 0 && parity < letters.size() ? QString(letters[parity]) : QStringLiteral("N");
}

class TFrame0CWriter {
public:
    // Without a document, FFrames stays empty and every frame table and switch is written without
    // entries. FConnections keeps the collection order.
    explicit TFrame0CWriter(const TRenderContext& AContext)
        : FContext(AContext), FProject(*AContext.Project), FDevices(*FProject.DeviceItems()),
          FTCP(modelHasTCPIP(AContext.Profile))
    {
        if (AContext.Document)
            FFrames = FrameList(*AContext.Document);
        const THMIConnectionCollection& connections = *FProject.ConnectionItems();
        for (int i = 0; i < connections.Count(); ++i)
            FConnections.push_back(connections.ConnectionItem(i));
    }

    // The TCP check and start functions are written only when the model has TCPIP, matching the
    // s_hmi_tcp_inited declaration and the TCP lines in the tick. The returned reference is the
    // writer's own buffer.
    const TFStrings& Build()
    {
        declarations();
        connectionHandles();
        deviceVariables();
        rebuildDeviceLists();
        slaveBuffers();
        c.Writeln();
        if (FTCP) {
            checkFunction();
            tcpStartFunction();
        }
        timerTick();
        frameFunctions();
        ladderHook();
        inputScan();
        startup();
        return c;
    }

private:
    // ---- the project's parts ------------------------------------------------

    std::vector<THMIDeviceItem*> devices(const std::function<bool(const THMIDeviceItem&)>& pred) const
    {
        // Devices keep collection order, which every generated list of devices follows.
        std::vector<THMIDeviceItem*> r;
        for (int i = 0; i < FDevices.Count(); ++i)
            if (pred(*FDevices.Device(i)))
                r.push_back(FDevices.Device(i));
        return r;
    }
    std::vector<THMIDeviceItem*> devicesOn(const THMIConnectionItem* connection) const
    {
        return devices([connection](const THMIDeviceItem& d) { return d.Connection() == connection; });
    }
    std::vector<THMIDeviceItem*> tcpDevices() const
    {
        // Any device whose connection is a TTCPIPConnection counts, on server and client
        // connections alike.
        return devices([](const THMIDeviceItem& d) { return dynamic_cast<TTCPIPConnection*>(d.Connection()); });
    }
    template <class T>
    std::vector<T*> connectionsOf() const
    {
        std::vector<T*> r;
        for (THMIConnectionItem* c : FConnections)
            if (auto* t = dynamic_cast<T*>(c))
                r.push_back(t);
        return r;
    }
    // TCP/IP client connections that poll at least one device.
    std::vector<TTCPIPConnection*> clientsWithDevices() const
    {
        std::vector<TTCPIPConnection*> r;
        // This reads MtcpmDevUsed, so it gives the right list only after rebuildDeviceLists.
        for (TTCPIPConnection* c : connectionsOf<TTCPIPConnection>())
            if (!c->IsServer && !c->MtcpmDevUsed.isEmpty())
                r.push_back(c);
        return r;
    }
    const THMIDeviceItem* deviceByCName(const QString& name) const
    {
        // Returns the first device with this C name, or nullptr.
        const std::vector<THMIDeviceItem*> found =
            devices([&name](const THMIDeviceItem& d) { return d.Name_C() == name; });
        return found.empty() ? nullptr : found.front();
    }
    int netIdOf(const QString& name, int fallback) const
    {
        const THMIDeviceItem* d = deviceByCName(name);
        // The fallback depends on the caller: tcpClientStart passes -1 and reconnectIdle passes 1.
        return d ? d->NetID : fallback;
    }
    static bool isQGX(const THMIDeviceItem& d) { return d.IsQGXGateway(); }
    static bool isTCPSlave(const THMIDeviceItem& d) { return d.DeviceSeries() == QLatin1String("Profiles(MTCPS)"); }
    // The protocol of the device's series in the module catalogue.
    QString protocolOf(const THMIDeviceItem& d) const
    {
        return DeviceSeriesProtocol(FContext.Options.ModulesDir, d.DeviceSeries());
    }
    // A number of the device's model in its series' INI file (0 when there is none).
    int modelSetting(const THMIDeviceItem& d, const QString& AKey) const
    {
        // No INI file or no key both give 0.
        const auto ini = OpenDeviceSeriesIni(FContext.Options.ModulesDir, d.DeviceSeries());
        return ini ? ini->ReadInteger(d.ModelName(), AKey, 0) : 0;
    }

    // ---- declarations -----------------------------------------------------------

    void declarations()
    {
        c.Add(QStringLiteral("#include \"velmaris.h\""));
        // ladder_main is called from hmi_Ladder_Process.
        c.Writeln(QStringLiteral("BYTE ladder_main(BYTE);"));
        c.Writeln();
        c.Add(QStringLiteral("int g_hmi_CurrentFrame = 0;"));
        if (FTCP)
            c.Add(QStringLiteral("static int s_hmi_tcp_inited = 0;"));
        c.Add(QString());
        c.Add(QStringLiteral("static const char *g_FrameNames[] = "));
        c.Add(QStringLiteral("{"));
        // Entry n of g_FrameNames is frame n+1, so the generated lookups subtract 1 from
        // g_hmi_CurrentFrame.
        for (const TFlexCustomScheme* frame : FFrames)
            c.Add(QStringLiteral("  \"%s\","), CStringLiteralText(frame->Name()));
        c.Add(QStringLiteral("};"));
        c.Add(QString());
        c.Add(QStringLiteral("const int g_FrameCount = (sizeof(g_FrameNames)/sizeof(char *));"));
        c.Add(QString());
        // reconnectIdle tests this marker: a client connection whose _RI holds it reconnects at
        // its next idle state without waiting.
        c.Add(QStringLiteral("#define MAGIC_NUM_TO_CON\t\t472882027"));
        c.Add(QString());
    }

    void connectionHandles()
    {
        for (const THMIConnectionItem* connection : FConnections) {
            // TCP handles start at -1. Client connections also get the _RI counter that the
            // reconnection code uses.
            if (const auto* tcp = dynamic_cast<const TTCPIPConnection*>(connection)) {
                c.Writeln(QStringLiteral("HANDLE %s=-1;"), tcp->Name());
                if (!tcp->IsServer)
                    c.Writeln(QStringLiteral("unsigned long %s_RI = 0;"), tcp->Name());
            } else {
                c.Writeln(QStringLiteral("HANDLE %s;"), connection->Name());
            }
        }
    }

    void deviceVariables()
    {
        for (int i = 0; i < FDevices.Count(); ++i) {
            const THMIDeviceItem& d = *FDevices.Device(i);
            // Devices on TCP connections get a tModbusTCPDevice whose first field starts at -1.
            if (dynamic_cast<const TTCPIPConnection*>(d.Connection()))
                c.Writeln(QStringLiteral("tModbusTCPDevice %s={-1};"), d.Name_C());
            // Each QGX gateway gets a control block and a handle, which startup fills through
            // qgx_Init.
            if (isQGX(d)) {
                c.Writeln(QStringLiteral("QGX_CONTROL_BLOCK %s_dcb;"), d.Name_C());
                c.Writeln(QStringLiteral("HANDLE %s_handle = -1;"), d.Name_C());
            }
        }
        assignSlaveRoles();
    }

    void assignSlaveRoles()
    {
        FSlaves[0].Handle_Name = QStringLiteral("mrs");
        FSlaves[1].Handle_Name = QStringLiteral("mas");
        FSlaves[2].Handle_Name = QStringLiteral("mts");
        // Role 0 is RTU, role 1 ASCII, role 2 TCP, matching the prefixes above.
        const char* const protocols[] = {"MRTUS", "MASCS", "MTCPS"};
        for (int i = 0; i < FDevices.Count(); ++i) {
            THMIDeviceItem* d = FDevices.Device(i);
            for (int role = 0; role < 3; ++role) {
                // For RTU and ASCII a later device of the same protocol replaces an earlier one,
                // so the last one wins. The TCP role keeps the first: with D1 and D2 both MRTUS,
                // role 0 ends with D2, and with both MTCPS, role 2 keeps D1.
                const bool firstOnly = role == 2;
                if (!SameName(protocolOf(*d), QLatin1String(protocols[role])) || (firstOnly && FSlaves[role].sDevice))
                    continue;
                FSlaves[role].sDevice = d;
                FSlaves[role].sDioCh = modelSetting(*d, QStringLiteral("CH_DIO"));
                FSlaves[role].sAioCh = modelSetting(*d, QStringLiteral("CH_AIO"));
            }
        }
    }

    void rebuildDeviceLists()
    {
        for (TTCPIPConnection* connection : connectionsOf<TTCPIPConnection>()) {
            // Servers are left with an empty list. A client gets the C names of the devices whose
            // connection has the same name.
            connection->MtcpmDevUsed.clear();
            if (connection->IsServer)
                continue;
            for (const THMIDeviceItem* d : tcpDevices())
                if (d->Connection()->Name() == connection->Name())
                    connection->MtcpmDevUsed << d->Name_C();
        }
    }

    void slaveBuffers()
    {
        for (const RModbusSlaveDevice& role : FSlaves) {
            if (!role.sDevice)
                continue;
            c.Writeln();
            // DIO channels are packed eight to a byte, so 20 channels give (20+7)/8 = 3 bytes. AIO
            // takes one WORD per channel.
            if (role.sDioCh > 0)
                c.Writeln(QStringLiteral("char g%s_DioBuf[%d] = {0};"), role.Handle_Name, (role.sDioCh + 7) / 8);
            if (role.sAioCh > 0)
                c.Writeln(QStringLiteral("WORD g%s_AioBuf[%d] = {0};"), role.Handle_Name, role.sAioCh);
        }
    }

    // ---- TCP/IP ---------------------------------------------------------------------

    void checkFunction()
    {
        c.Writeln(QStringLiteral("void hmi_CheckModbus()"));
        c.Writeln(QStringLiteral("{"));
        // TCP slave devices are checked as servers, all other TCP devices as clients.
        for (const THMIDeviceItem* d : tcpDevices())
            c.Writeln(isTCPSlave(*d) ? QStringLiteral("  MODBUS_CHECK_SERVER(%s);") : QStringLiteral("  MODBUS_CHECK(%s);"),
                      d->Name_C());
        c.Writeln(QStringLiteral("}"));
    }

    // The registration of a role's slave: its buffers and its command handler.
    void registerSlave(const RModbusSlaveDevice& role, const QString& indent)
    {
        const QString prefix = role.Handle_Name;
        const QString dio = role.sDioCh > 0 ? QStringLiteral("g%1_DioBuf").arg(prefix) : QStringLiteral("NULL");
        const QString aio = role.sAioCh > 0 ? QStringLiteral("g%1_AioBuf").arg(prefix) : QStringLiteral("NULL");
        // The slave is registered under its device's NetID. Its command handler is tied to the
        // handle of that device's connection.
        c.Writeln(indent + QStringLiteral("%s_RegisterSlave(%d, 0, %d, %s, 0, %d, %s);"), prefix, role.sDevice->NetID,
                  role.sDioCh, dio, role.sAioCh, aio);
        c.Writeln(indent + QStringLiteral("hmi_AddHighSpeedCallback((PFN_HSCallback)%s_ProcessCmd, %s);"), prefix,
                  role.sDevice->Connection()->Name());
    }

    static QString ipText(const TTCPIPConnection& connection)
    {
        QString ip = connection.IP;
        return ip.replace(QLatin1Char('.'), QLatin1Char(','));
    }

    void tcpServerStart(const TTCPIPConnection& connection)
    {
        // For each MTCPS device on this server, the code listens, registers the TCP slave role if
        // one exists, then registers the device's handle and waits for it.
        for (const THMIDeviceItem* d : devicesOn(&connection)) {
            if (!isTCPSlave(*d))
                continue;
            c.Writeln(QStringLiteral("  MODBUS_TCP_SLAVE_LISTEN(%s, %d);"), connection.Name(), connection.Port);
            if (FSlaves[2].sDevice) {
                c.Writeln();
                registerSlave(FSlaves[2], QStringLiteral("  "));
            }
            c.Writeln(QStringLiteral("  MODBUS_REGISTER_BY_HANDLE(%s, %s, %d);"), d->Name_C(), connection.Name(), d->NetID);
            c.Writeln(QStringLiteral("  MODBUS_WAIT(%s);"), d->Name_C());
        }
    }

    void tcpClientStart(const TTCPIPConnection& connection)
    {
        // A client registers its connection, then each device in MtcpmDevUsed with its NetID (-1
        // when no device has that C name).
        c.Writeln(QStringLiteral("  MODBUS_REGISTER_TCP(%s, TCP_IPADDR(%s), %d);"), connection.Name(), ipText(connection),
                  connection.Port);
        for (const QString& name : connection.MtcpmDevUsed) {
            c.Writeln(QStringLiteral("  MODBUS_REGISTER_BY_HANDLE(%s, %s, %d);"), name, connection.Name(), netIdOf(name, -1));
            c.Writeln(QStringLiteral("   MODBUS_WAIT(%s);"), name);
        }
        c.Writeln();
        c.Writeln(QStringLiteral("  %s_RI = 0;"), connection.Name());
    }

    void tcpStartFunction()
    {
        c.Writeln();
        c.Writeln(QStringLiteral("void _znt_tcp_initial()"));
        c.Writeln(QStringLiteral("{"));
        // The generated function returns until a local IP exists. s_hmi_tcp_inited is set only at
        // its end, so the tick keeps calling it until it succeeds.
        c.Writeln(QStringLiteral("  if ( !lwIPLocalIPAddrGet() ) return;"));
        c.Writeln();
        for (const TTCPIPConnection* connection : connectionsOf<TTCPIPConnection>()) {
            if (connection->IsServer)
                tcpServerStart(*connection);
            else
                tcpClientStart(*connection);
        }
        c.Writeln();
        c.Writeln(QStringLiteral("  s_hmi_tcp_inited = 1;"));
        c.Writeln(QStringLiteral("}"));
    }

    // ---- timer tick and frame switch -------------------------------------------------

    void timerTick()
    {
        c.Writeln();
        c.Writeln(QStringLiteral("volatile unsigned long g_TimerTicksCount = 0;"));
        c.Writeln(QStringLiteral("unsigned long g_ulTickTmrEvtTrig = 0;"));
        c.Writeln();
        // One flag per device: the tick sets it and the polling code clears it.
        for (int i = 0; i < FDevices.Count(); ++i)
            c.Writeln(QStringLiteral("static volatile bool %s_flag = false;"), FDevices.Device(i)->Name_C());
        c.Writeln();
        c.Add(QStringLiteral("void hmi_TimerTrigger()"));
        c.Add(QStringLiteral("{"));
        c.tab();
        c.Writeln(QStringLiteral("g_TimerTicksCount++;"));
        c.Writeln();
        for (int i = 0; i < FDevices.Count(); ++i) {
            const THMIDeviceItem& d = *FDevices.Device(i);
            // Below 10 ms the tick test would divide by zero: such devices are polled every tick.
            c.Writeln(QStringLiteral("if ((g_TimerTicksCount%%(%d/10)) == 0)"), std::max(d.ScanTime, 10));
            c.Writeln(QStringLiteral("%s_flag = true;"), d.Name_C());
            c.Writeln();
        }
        // The refresh time is raised to at least 100. A value of 500 records g_ulTickTmrEvtTrig
        // and requests ladder processing every 50 ticks.
        c.Writeln(QStringLiteral("if ( g_TimerTicksCount%%(%d/10) == 0)"), std::max(FProject.lCfgRefreshTimeMS, 100));
        c.Writeln(QStringLiteral("{ g_ulTickTmrEvtTrig = g_TimerTicksCount;"));
        c.Writeln(QStringLiteral("  HMI_REQUEST_LADDER_PROCESS();}"));
        c.Writeln();
        // Once TCP is up, hmi_CheckModbus runs every 50 ticks. Before that, each tick past 80
        // tries _znt_tcp_initial.
        if (FTCP) {
            c.Writeln(QStringLiteral("if ( s_hmi_tcp_inited ) {"));
            c.Writeln(QStringLiteral("   if ((g_TimerTicksCount%50) == 0) hmi_CheckModbus();"));
            c.Writeln(QStringLiteral("} else if ( g_TimerTicksCount > 80 )"));
            c.Writeln(QStringLiteral("   _znt_tcp_initial();"));
            c.Writeln();
        }
        frameTimers();
        c.untab();
        c.Writeln(QStringLiteral("}"));
        c.Add(QString());
    }

    void frameTimers()
    {
        // For the current frame, each timer among its direct children gets TimerUpdate with 10.
        c.Writeln(QStringLiteral("switch(g_hmi_CurrentFrame) {"));
        for (size_t n = 0; n < FFrames.size(); ++n) {
            c.Writeln(QStringLiteral("  case %d: {"), int(n + 1));
            const TFlexCustomScheme* frame = FFrames[n];
            for (int i = 0; i < frame->Count(); ++i)
                if (dynamic_cast<const TFlexTimer*>(frame->Control(i)))
                    c.Writeln(QStringLiteral("   TimerUpdate(&%s, 10);"), frame->Control(i)->UniqName());
            c.Writeln(QStringLiteral("  break;"));
            c.Writeln(QStringLiteral("  }"));
        }
        c.Writeln(QStringLiteral("}"));
    }

    void addLines(std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            c.Add(QLatin1String(line));
    }

    void frameFunctions()
    {
        // Frame n is freed through hmi_FreeFrameWidgets<n>, which that frame's own file defines.
        addLines({"void hmi_FreeCurrentFrame()", "{", "  switch (g_hmi_CurrentFrame)", "  {"});
        for (size_t n = 1; n <= FFrames.size(); ++n)
            c.Add(QStringLiteral("\tcase %d: hmi_FreeFrameWidgets%d(); break;"), int(n), int(n));
        addLines({"  }", "}", ""});
        // The name and its terminating zero are copied only when len is at least strlen+1;
        // otherwise str is left unchanged. Like hmi_GetCurrentFrameName, it indexes with
        // g_hmi_CurrentFrame-1.
        addLines({"void hmi_GetActiveFrame(char* str, unsigned int len)", "{",
                  "  int FNLen = strlen(g_FrameNames[g_hmi_CurrentFrame-1]) +1;", "  if(len >= FNLen)",
                  "    memcpy(str, g_FrameNames[g_hmi_CurrentFrame-1], FNLen);", "}", ""});
        addLines({"const char* hmi_GetCurrentFrameName()", "{ return g_FrameNames[g_hmi_CurrentFrame-1];}", ""});
        // hmi_GotoFrameAction enters frame n through hmi_<Name>, then clears the widget message
        // queue and redraws. hmi_GotoFrame only stores the request in hmi_frame_number_to_go.
        addLines({"extern int hmi_frame_number_to_go;", "void hmi_GotoFrameAction(int nFrame)", "{", "  switch(nFrame)",
                  "  {"});
        for (size_t n = 0; n < FFrames.size(); ++n)
            c.Add(QStringLiteral("\tcase %d: hmi_%s(); break;"), int(n + 1), FFrames[n]->Name());
        addLines({"  }", "", "  WidgetMessageQueueClear();", "  HMI_REDRAW();", "}", ""});
        addLines({"void hmi_GotoFrame(int nFrame)", "{", "  hmi_frame_number_to_go = nFrame;", "}", ""});
        // Returns the 1-based frame number, or 0 for an unknown name. Requesting an unknown name
        // therefore asks for frame 0, which has no case in hmi_GotoFrameAction.
        addLines({"int hmi_IndexOfFrame(const char *frame_name)", "{", "  for (int i=0; i<g_FrameCount; i++)",
                  "    if (strcmp(frame_name, g_FrameNames[i]) == 0) return i+1;", "  return 0;", "}", ""});
        addLines({"void hmi_GotoFrameByName(const char *frame_name)", "{",
                  "  hmi_frame_number_to_go = hmi_IndexOfFrame(frame_name);", "}", ""});
    }

    void ladderHook()
    {
        // startup registers this hook as the null-widget message handler. It runs the ladder,
        // passes changed tags to their bound devices (the function from _dict.c), and then calls
        // default_output.
        addLines({"long hmi_Ladder_Process(tWidget *pWidget, unsigned long ulMessage,",
                  "                     unsigned long ulParam1, unsigned long ulParam2)", "", "{", "  ladder_main(1);",
                  "  passDataThruBindingOnChange();", "  default_output(1);", "  return 1;", "}", ""});
    }

    // ---- input scan -------------------------------------------------------------------

    void inputScan()
    {
        // The polling functions are written first, because the serial and scan functions call
        // polling_<device>.
        WritePollingFunctions(FContext, c);
        serialFunctions();
        // Reconnection functions are written only for clients with devices, the same set tcpScan
        // calls.
        for (const TTCPIPConnection* connection : clientsWithDevices())
            reconnection(*connection);
        if (FTCP)
            errorStateFunction();
        ioScanProcess();
    }

    void serialDeviceBlock(const THMIDeviceItem& d, bool guarded)
    {
        // A device is polled only when the tick has set its flag. A nonzero polling result sets
        // <device>_ERROR to 1, and the flag is cleared.
        c.Writeln(QStringLiteral("  if (%s_flag)"), d.Name_C());
        c.Writeln(QStringLiteral("  {"));
        c.Writeln(QStringLiteral("    VAR_SET(%s_ERROR, polling_%s(1)? 1:0);"), d.Name_C(), d.Name_C());
        c.Writeln(QStringLiteral("    %s_flag = false;"), d.Name_C());
        if (guarded)
            c.Writeln(QStringLiteral("    uiLastAccessTicks = g_TimerTicksCount;"));
        c.Writeln(QStringLiteral("  }"));
    }

    void serialFunction(int k, const TUARTConnection& connection)
    {
        const int s = connection.iSilentTime;
        // A silent time above 9 ms makes the function return until silent/10 ticks have passed
        // since the last access: 50 gives 5 ticks. Below 10, silent/10 would be 0, so no guard is
        // written.
        const bool guarded = s > 9;
        const std::vector<THMIDeviceItem*> onLine = devicesOn(&connection);
        c.Writeln(QStringLiteral("void hmi_Connection_Process%d(void)"), k);
        c.Writeln(QStringLiteral("{"));
        if (guarded) {
            c.Writeln(QStringLiteral("  static unsigned int uiLastAccessTicks=0;"));
            c.Writeln(QStringLiteral("  if ( (g_TimerTicksCount - uiLastAccessTicks) < (%d / 10) )"), s);
            c.Writeln(QStringLiteral("    return;"));
            c.Writeln();
        }
        // With several devices, each call serves the next one in turn through a static counter:
        // with 3 devices, calls go to 0, 1, 2, 0 and so on. A call whose device flag is not set
        // does nothing.
        if (onLine.size() == 1) {
            serialDeviceBlock(*onLine.front(), guarded);
        } else if (onLine.size() > 1) {
            c.Writeln(QStringLiteral("  static unsigned int polling_module=0;"));
            c.Writeln(QStringLiteral("  switch(polling_module++%%%d) {"), int(onLine.size()));
            for (size_t i = 0; i < onLine.size(); ++i) {
                c.Writeln(QStringLiteral("  case %d:"), int(i));
                serialDeviceBlock(*onLine[i], guarded);
                c.Writeln(QStringLiteral("  break;"));
                c.Writeln();
            }
            switchEnd();
        }
        c.Writeln(QStringLiteral("}"));
    }

    void switchEnd()
    {
        c.Writeln(QStringLiteral("  default: break;"));
        c.Writeln(QStringLiteral("  } //end switch"));
        c.Writeln();
    }

    void serialFunctions()
    {
        // Connections are numbered from 0 in collection order, the same numbering serialRotation
        // uses.
        int k = 0;
        for (const TUARTConnection* connection : connectionsOf<TUARTConnection>())
            serialFunction(k++, *connection);
    }

    // "if ( " + the devices' enable registers joined with " || " + " ) {"
    QString enableCondition(const TTCPIPConnection& connection) const
    {
        // Returns empty when no devices are listed. Its callers use only clientsWithDevices, where
        // the list is never empty.
        if (connection.MtcpmDevUsed.isEmpty())
            return QString();
        QStringList terms;
        for (const QString& name : connection.MtcpmDevUsed) {
            const THMIDeviceItem* d = deviceByCName(name);
            const QString reg = name + QStringLiteral("_ENABLE_DEVICE");
            // A constant enable register is used by name; any other is read through VAR_VALUE, so
            // device "dev1" gives "VAR_VALUE(dev1_ENABLE_DEVICE)".
            terms << (d && d->IoIsConstant(QStringLiteral("ENABLE_DEVICE")) ? reg : QStringLiteral("VAR_VALUE(%1)").arg(reg));
        }
        return QStringLiteral("if ( ") + terms.join(QStringLiteral(" || ")) + QStringLiteral(" ) {");
    }

    static QString handleReset(const TTCPIPConnection& connection)
    {
        QString r;
        for (const QString& name : connection.MtcpmDevUsed)
            r += name + QStringLiteral(".Handle=-1;");
        return r;
    }

    // The lines that give up a connection in the states CONNECTING and CONNECTED.
    void abandonLines(const TTCPIPConnection& connection, const QString& call)
    {
        const QString& C = connection.Name();
        // call holds one %s, which receives the connection name.
        c.Writeln(call, C);
        c.Writeln(QStringLiteral("  %s = -1;"), C);
        c.Writeln(handleReset(connection));
        // The marker makes the next idle state reconnect without waiting.
        c.Writeln(QStringLiteral("  %s_RI = MAGIC_NUM_TO_CON;"), C);
        c.Writeln(QStringLiteral("} break;"));
    }

    void reconnectIdle(const TTCPIPConnection& connection)
    {
        const QString& C = connection.Name();
        // In the idle state, when any device is enabled, _RI first records the current tick mark.
        // Once the marker is found or HMI_COMM_RECONN_INTVL/10 ticks have passed (3000 gives 300),
        // the connection and its devices are registered again and _RI returns to 0. When no device
        // is enabled, the marker is stored.
        c.Writeln(QStringLiteral("case STATE_TCP_IDLE:"));
        c.Writeln(QStringLiteral("%s = -1;"), C);
        c.Writeln(handleReset(connection));
        c.Writeln(enableCondition(connection));
        c.tab();
        c.Writeln(QStringLiteral("if (0 == %s_RI) {"), C);
        c.Writeln(QStringLiteral("  %s_RI = g_ulTickTmrEvtTrig;"), C);
        c.Writeln(QStringLiteral("} else if (%s_RI > 0) {"), C);
        c.tab();
        c.Writeln(QStringLiteral("if ((MAGIC_NUM_TO_CON == %s_RI) || (g_ulTickTmrEvtTrig - %s_RI > (%d / 10))) {"), C, C,
                  FProject.HMI_COMM_RECONN_INTVL);
        c.tab();
        c.Writeln(QStringLiteral("MODBUS_REGISTER_TCP(%s, TCP_IPADDR(%s), %d);"), C, ipText(connection), connection.Port);
        for (const QString& name : connection.MtcpmDevUsed) {
            // Here a device name with no match registers NetID 1.
            c.Writeln(QStringLiteral("MODBUS_REGISTER_BY_HANDLE(%s, %s, %d);"), name, C, netIdOf(name, 1));
            c.Writeln(QStringLiteral("MODBUS_WAIT(%s);"), name);
        }
        c.Writeln(QStringLiteral("%s_RI = 0;"), C);
        c.untab();
        c.Writeln(QStringLiteral("}"));
        c.untab();
        c.Writeln(QStringLiteral("}"));
        c.untab();
        c.Writeln(QStringLiteral("} else {"));
        c.Writeln(QStringLiteral("  %s_RI = MAGIC_NUM_TO_CON;"), C);
        c.Writeln(QStringLiteral("} break;"));
        c.Writeln();
    }

    void reconnection(const TTCPIPConnection& connection)
    {
        const QString& C = connection.Name();
        c.Writeln();
        c.Writeln(QStringLiteral("static void DoReconnection_%s() {"), C);
        c.tab();
        c.Writeln(QStringLiteral("switch(hmi_TCPState(%s)){"), C);
        reconnectIdle(connection);
        c.Writeln(QStringLiteral("case STATE_TCP_LISTEN:"));
        c.Writeln(QStringLiteral("break;"));
        c.Writeln();
        c.Writeln(QStringLiteral("default:"));
        // Unknown states share the CONNECTING case. While a device is enabled nothing happens (the
        // lone ";" closes the condition's brace); otherwise the connection is abandoned and reset.
        // In CONNECTED, enabled devices clear _RI, and when none is enabled the connection is
        // unregistered and reset the same way.
        c.Writeln(QStringLiteral("case STATE_TCP_CONNECTING:"));
        c.Writeln(enableCondition(connection));
        c.Writeln(QStringLiteral("; } else {"));
        abandonLines(connection, QStringLiteral("  hmi_TCPAbandon(%s, 1);"));
        c.Writeln();
        c.Writeln(QStringLiteral("case STATE_TCP_CONNECTED:"));
        c.Writeln(enableCondition(connection));
        c.Writeln(QStringLiteral("%s_RI = 0; } else {"), C);
        abandonLines(connection, QStringLiteral("  mtm_Unregister(%s);"));
        c.Writeln(QStringLiteral("} // end of switch"));
        c.untab();
        c.Writeln(QStringLiteral("}"));
        c.Writeln();
    }

    void errorStateFunction()
    {
        c.Writeln();
        // The generated function sets errsta to 1 when the connection is idle, listening or in an
        // unknown state. While connecting, it toggles errsta between 2 and 3 whenever
        // g_ulTickTmrEvtTrig is a multiple of HMI_COMM_BLINK_CYCLE/10. When connected, it sets 1
        // after a polling error and 0 otherwise. The result becomes <device>_ERROR.
        c.Writeln(QStringLiteral("BYTE hmi_MtmReconnectState(BYTE err, tModbusTCPDevice* mtmdev)"));
        c.Writeln(QStringLiteral("{"));
        c.tab();
        writeAll({"mtmdev->preerrsta = mtmdev->errsta;", "switch (hmi_TCPState(mtmdev->Handle))", "{", "default:",
                  "case STATE_TCP_IDLE:", "case STATE_TCP_LISTEN:"});
        c.tab();
        writeAll({"mtmdev->errsta = 1;", "break;"});
        c.untab();
        c.Writeln(QStringLiteral("case STATE_TCP_CONNECTING:"));
        c.tab();
        c.Writeln(QStringLiteral("if(g_ulTickTmrEvtTrig%%(%d/10) == 0){"), FProject.HMI_COMM_BLINK_CYCLE);
        writeAll({"  if (mtmdev->preerrsta == 2)", "    mtmdev->errsta = 3;", "  else if (mtmdev->preerrsta == 3)",
                  "    mtmdev->errsta = 2;", "  else ", "  {", "    mtmdev->errsta = 2;", "    mtmdev->preerrsta = 2;",
                  "  }", "} break;"});
        c.untab();
        c.Writeln(QStringLiteral("case STATE_TCP_CONNECTED:"));
        c.tab();
        writeAll({"if (err > 0) mtmdev->errsta = 1;", "else        mtmdev->errsta = 0;", "", "break;", "}  // switch"});
        c.untab();
        c.Writeln(QStringLiteral("return mtmdev->errsta;"));
        c.untab();
        c.Writeln(QStringLiteral("}"));
        c.Writeln();
    }

    void writeAll(std::initializer_list<const char*> lines)
    {
        for (const char* line : lines)
            c.Writeln(QLatin1String(line));
    }

    void tcpScan()
    {
        // Before TCP is up, every TCP device's error is set to 1. After that, reconnection runs
        // for each client, devices on server connections are polled on every call, and client
        // devices are polled when their flag is set.
        c.Writeln(QStringLiteral("  if ( s_hmi_tcp_inited )"));
        c.Writeln(QStringLiteral("  {"));
        const std::vector<TTCPIPConnection*> clients = clientsWithDevices();
        for (const TTCPIPConnection* connection : clients)
            c.Writeln(QStringLiteral("    DoReconnection_%s();"), connection->Name());
        for (const THMIDeviceItem* d : tcpDevices())
            if (static_cast<const TTCPIPConnection*>(d->Connection())->IsServer)
                c.Writeln(QStringLiteral("    VAR_SET(%s_ERROR, polling_%s(1)? 1:0);"), d->Name_C(), d->Name_C());
        for (const TTCPIPConnection* connection : clients)
            for (const QString& name : connection->MtcpmDevUsed) {
                c.Writeln(QStringLiteral("    if (%s_flag)"), name);
                c.Writeln(QStringLiteral("    {"));
                c.Writeln(QStringLiteral("      VAR_SET(%s_ERROR, hmi_MtmReconnectState(polling_%s(1), &%s));"), name,
                          name, name);
                c.Writeln(QStringLiteral("      %s_flag = false;"), name);
                c.Writeln(QStringLiteral("    }"));
                c.Writeln();
            }
        c.Writeln(QStringLiteral("  } else {"));
        for (const THMIDeviceItem* d : tcpDevices())
            c.Writeln(QStringLiteral("    VAR_SET(%s_ERROR, 1);"), d->Name_C());
        c.Writeln(QStringLiteral("  }"));
        c.Writeln();
        c.Writeln();
    }

    void serialRotation()
    {
        // Each scan call serves one UART connection in turn, numbered as in serialFunctions.
        const int n = int(connectionsOf<TUARTConnection>().size());
        if (n == 0)
            return;
        c.Writeln(QStringLiteral("  static unsigned int polling_connection=0;"));
        c.Writeln(QStringLiteral("  switch(polling_connection++%%%d) {"), n);
        for (int k = 0; k < n; ++k) {
            c.Writeln(QStringLiteral("  case %d:"), k);
            c.Writeln(QStringLiteral("  hmi_Connection_Process%d(); break;"), k);
            c.Writeln();
        }
        switchEnd();
    }

    void ioScanProcess()
    {
        c.Writeln(QStringLiteral("void hmi_IOScan_Process(void)"));
        c.Writeln(QStringLiteral("{"));
        // A project without devices writes only default_input.
        if (FDevices.Count() > 0) {
            if (FTCP)
                tcpScan();
            serialRotation();
        }
        c.Writeln(QStringLiteral("  default_input(1);"));
        c.Writeln(QStringLiteral("}"));
        c.Writeln();
    }

    // ---- startup ------------------------------------------------------------------------

    int defaultFrameNumber() const
    {
        // The first frame marked Default is chosen. With none marked, or no frames at all, frame 1
        // is used.
        for (size_t n = 0; n < FFrames.size(); ++n)
            if (FFrames[n]->Default())
                return int(n + 1);
        return 1;
    }

    void startup()
    {
        c.Add(QStringLiteral("void hmi_frame0()"));
        c.Add(QStringLiteral("{"));
        c.tab();
        c.Writeln(QStringLiteral("tContext sContext;"));
        // Interface "COM1", 9600 baud, parity 0, 8 data bits and 1 stop bit give
        // "COM1,9600,N,8,1".
        for (const TUARTConnection* s : connectionsOf<TUARTConnection>())
            c.Writeln(QStringLiteral("%s = uart_Open(\"%s,%d,%s,%d,%d\");"), s->Name(), CStringLiteralText(s->sInterface), s->BaudRate,
                      parityLetter(s->Parity), s->DataBit, s->StopBit);
        // QGX gateways are set up after the UARTs are opened, because qgx_Init takes the
        // connection handle.
        for (const THMIDeviceItem* d : devices(isQGX)) {
            c.Writeln(QStringLiteral("%s_handle = qgx_Init(%s, %d, &%s_dcb);"), d->Name_C(), d->Connection()->Name(),
                      d->NetID, d->Name_C());
            c.Writeln(QStringLiteral("qgx_SetOperationMode(%s_handle, QGX_AUTO_LAMPS_GROUPS);"), d->Name_C());
        }
        // Only the RTU and ASCII roles are registered here. The TCP role is registered in
        // tcpServerStart when its server listens.
        for (int role = 0; role < 2; ++role) {
            if (!FSlaves[role].sDevice)
                continue;
            c.Writeln();
            registerSlave(FSlaves[role], QString());
        }
        c.Writeln();
        c.Writeln(QStringLiteral("RegisterNullWidgetMsgProc(hmi_Ladder_Process);"));
        c.Writeln();
        // An external flash of exactly 64 MB adds HMI_GRLIB_INIT_LXIVMB.
        const bool lxivmb = FContext.Profile.ExternalFlashSizeMB == 64;
        c.Writeln(QStringLiteral("hmi_grlib_init(%s);"), lxivmb ? QStringLiteral("HMI_GRLIB_INIT_MULTI | HMI_GRLIB_INIT_LXIVMB")
                                                                : QStringLiteral("HMI_GRLIB_INIT_MULTI"));
        c.Writeln(QStringLiteral("GrContextInit(&sContext, HMI_DISPLAY_DRIVER_PTR);"));
        // hmi_GotoFrame only records the request, so the first frame is entered wherever
        // hmi_frame_number_to_go is acted on.
        c.Writeln(QStringLiteral("hmi_GotoFrame(%d);"), defaultFrameNumber());
        c.Writeln(QStringLiteral("GrFlush(&sContext);"));
        c.untab();
        c.Add(QStringLiteral("}"));
    }

    const TRenderContext& FContext;
    TProject& FProject;
    const TDeviceCollection& FDevices;
    const bool FTCP;
    std::vector<TFlexCustomScheme*> FFrames;
    std::vector<THMIConnectionItem*> FConnections;
    // assignSlaveRoles fills these, and slaveBuffers, registerSlave and startup read them.
    RModbusSlaveDevice FSlaves[3];  // the RTU, ASCII and TCP slave roles
    TFStrings c;
};

} // namespace

// The writer lives until the save, because Build returns a reference to its buffer.
void WriteFrame0C(const TRenderContext& AContext)
{
    TFrame0CWriter writer(AContext);
    writer.Build().SaveToFile(OutputFilePath(AContext, QStringLiteral("_frame0.c")));
}
