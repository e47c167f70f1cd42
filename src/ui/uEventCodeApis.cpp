/*
 * Holds a fixed tree of API prototypes for event code: numbered groups, some with nested
 * subgroups, whose leaves are C prototype strings. The tree is built once on first use and handed
 * out by reference. EventCodeApiNames walks it depth-first and pulls each leaf's identifier into a
 * list without repeats. A node is a leaf exactly when it has no children, so a group given an
 * empty child list would be read as a leaf, and its label parsed as a prototype.
 */
#include "ui/uEventCodeApis.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// Labels are kept exactly as written, trailing spaces included ("1. GEOMETRY "); the numbers in
// them are text, not computed.
TApiNode group(const char* Label, std::initializer_list<TApiNode> Children) { return {QString::fromLatin1(Label), Children}; }

// The empty child list is what marks this node as a leaf.
TApiNode leaf(const char* Prototype) { return {QString::fromLatin1(Prototype), {}}; }

// The Set and Get pair of one property for the seven widget classes.
TApiNode widgetPairs(const char* Label, const char* Property, const char* Value)
{
    // Yields fourteen leaves, a Set and a Get for each of the seven classes in the order listed.
    TApiNode node{QString::fromLatin1(Label), {}};
    for (const char* widget : {"TextButton", "Slider", "BitButton", "HotSpot", "CheckBox", "Label", "RadioButton"}) {
        // All three placeholders are filled in one pass. For "Slider" with Property "Enabled" and
        // Value "bEnabled", this gives "void SliderEnabledSet(tWidget *pWidget, int bEnabled);"
        // and "int SliderEnabledGet(tWidget *pWidget);".
        node.Children.push_back({QStringLiteral("void %1%2Set(tWidget *pWidget, int %3);").arg(widget, Property, Value), {}});
        node.Children.push_back({QStringLiteral("int %1%2Get(tWidget *pWidget);").arg(widget, Property), {}});
    }
    return node;
}

// The order of the groups and leaves here is the order EventCodeApiNames returns.
std::vector<TApiNode> buildTree()
{
    // Fifteen top-level groups. GEOMETRY, NETWORK CONFIGURATION, WIDGET and MISCELLANEOUS also
    // hold subgroups, and WIDGET takes two of its subgroups from widgetPairs. Not every leaf is a
    // full prototype: "WidgetAux(*pWidget)" and the two typedefs are also leaves, and leafName has
    // to handle them.
    return {
        group("1. GEOMETRY ",
              {group("WIDGET_MACROS",
                     {leaf("short WidgetLeft(tWidget *pWidget);"), leaf("short WidgetTop(tWidget *pWidget);"),
                      leaf("short WidgetRight(tWidget *pWidget);"), leaf("short WidgetBottom(tWidget *pWidget);"),
                      leaf("short WidgetWidth(tWidget *pWidget);"), leaf("short WidgetHeight(tWidget *pWidget);"),
                      leaf("void WidgetPaint(tWidget *pWidget);")}),
               leaf("void hmi_DrawLine(tContext *pContext, long lX1, long lY1, long lX2, long lY2);"),
               leaf("void hmi_DrawRect(tContext *pContext, long lLeft, long lTop, long lRight, long lBottom);"),
               leaf("void hmi_FillRect(tContext *pContext, long lLeft, long lTop, long lRight, long lBottom);"),
               leaf("void hmi_DrawCircle(tContext *pContext, long lX, long lY, long lRadius);"),
               leaf("void hmi_FillCircle(tContext *pContext, long lX, long lY, long lRadius);"),
               leaf("void hmi_DrawEllipse(tContext *pContext, long lLeft, long lTop, long lRight, long lBottom);"),
               leaf("void hmi_FillEllipse(tContext *pContext, long lLeft, long lTop, long lRight, long lBottom);"),
               leaf("void hmi_DrawPolyLine(tContext *pContext, long lX, long lY, long lCount, const short *psPoints);"),
               leaf("void hmi_DrawPolygon(tContext *pContext, long lX, long lY, long lCount, const short *psPoints);"),
               leaf("void hmi_FillPolygon(tContext *pContext, long lX, long lY, long lCount, const short *psPoints);"),
               leaf("void hmi_SetForeground(tContext *pContext, unsigned long ulRGB);"),
               leaf("void hmi_DrawImage(tContext *pContext, const unsigned char *pucImage, long lX, long lY);")}),
        group("2. FRAME ",
              {leaf("const char *hmi_GetCurrentFrameName(void);"), leaf("void hmi_GotoFrameByName(const char *frame_name);"),
               leaf("void hmi_GotoFrame(int nFrame);"), leaf("int hmi_IndexOfFrame(const char *frame_name);")}),
        group("3. NETWORK CONFIGURATION",
              {leaf("int hmi_NetworkParamsGet(tNetworkParams *psParams);"),
               leaf("int hmi_NetworkParamsSet(const tNetworkParams *psParams);"),
               leaf("unsigned long hmi_LocalIPAddrGet(void);"), leaf("void hmi_LocalMACAddrGet(unsigned char *pucMACAddr);"),
               leaf("char *hmi_IPToStr(unsigned long ulAddress, char *pcBuffer);"),
               leaf("unsigned long hmi_StrToIP(const char *pcAddress);"),
               group("DNS", {leaf("unsigned long hmi_QueryHostIP(const char *pcHostName, int iTimeoutMs);"),
                             leaf("void hmi_SetDnsServer(unsigned long ulAddress);"),
                             leaf("unsigned long hmi_GetDnsServer(void);")})}),
        group("4. TCP",
              {leaf("HANDLE hmi_TCPNew(void);"), leaf("HANDLE hmi_TCPListen(int iPort);"),
               leaf("HANDLE hmi_TCPOpen(unsigned long ulAddress, int iPort);"), leaf("void hmi_TCPClose(HANDLE hConnection);"),
               leaf("int hmi_TCPGetLocalPort(HANDLE hConnection);"), leaf("int hmi_TCPGetRemotePort(HANDLE hConnection);"),
               leaf("int hmi_TCPState(HANDLE hConnection);"),
               leaf("int hmi_TCPWrite(HANDLE hConnection, const void *pvData, int iLength);"),
               leaf("int hmi_TCPOutput(HANDLE hConnection);"),
               leaf("int hmi_TCPReadEx(HANDLE hConnection, void *pvBuffer, int iSize, int iTimeoutMs);"),
               leaf("int hmi_TCPSendCmdEx(HANDLE hConnection, const void *pvCmd, int iCmdLength, void *pvReply, int "
                    "iReplySize, int iTimeoutMs);"),
               leaf("void hmi_TCPTimeoutBeep(int bEnable);"), leaf("HANDLE hmi_TCPAcceptedBy(HANDLE hListener);"),
               leaf("void hmi_TCPAbandon(HANDLE hConnection, int bFree);")}),
        group("5. MODBUS TCP MASTER",
              {leaf("HANDLE mtm_Register(unsigned long ulAddress, int iPort);"), leaf("void mtm_Unregister(HANDLE hConnection);"),
               leaf("int mtm_WriteDO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, const void *pvBits, "
                    "int iTimeoutMs);"),
               leaf("int mtm_ReadDO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvBits, int "
                    "iTimeoutMs);"),
               leaf("int mtm_ReadDI(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvBits, int "
                    "iTimeoutMs);"),
               leaf("int mtm_WriteAO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, const void *pvWords, "
                    "int iTimeoutMs);"),
               leaf("int mtm_ReadAO(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvWords, int "
                    "iTimeoutMs);"),
               leaf("int mtm_ReadAI(tModbusTCPDevice *psDevice, int iUnitId, int iAddress, int iCount, void *pvWords, int "
                    "iTimeoutMs);")}),
        group("6. MODBUS TCP SLAVE",
              {leaf("int mts_RegisterSlave(int iUnitId, int iDioStart, int iDioCount, void *pvDioBits, int iAioStart, int "
                    "iAioCount, void *pvAioWords);"),
               leaf("void mts_ProcessCmd(HANDLE hConnection);"), leaf("void mts_GetIOStatus(tModbusSlaveStatus *psStatus);")}),
        group("7. MODBUS RTU MASTER",
              {leaf("int mrm_WriteDO(HANDLE hPort, int iUnitId, int iAddress, int iCount, const void *pvBits);"),
               leaf("int mrm_ReadDO(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvBits);"),
               leaf("int mrm_ReadDI(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvBits);"),
               leaf("int mrm_WriteAO(HANDLE hPort, int iUnitId, int iAddress, int iCount, const void *pvWords);"),
               leaf("int mrm_ReadAO(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvWords);"),
               leaf("int mrm_ReadAI(HANDLE hPort, int iUnitId, int iAddress, int iCount, void *pvWords);")}),
        group("8. MODBUS RTU SLAVE",
              {leaf("int mrs_RegisterSlave(int iUnitId, int iDioStart, int iDioCount, void *pvDioBits, int iAioStart, int "
                    "iAioCount, void *pvAioWords);"),
               leaf("void mrs_ProcessCmd(HANDLE hConnection);"), leaf("void mrs_GetIOStatus(tModbusSlaveStatus *psStatus);")}),
        group("9. UART",
              {leaf("HANDLE uart_Open(const char *pcSettings);"), leaf("void uart_Close(HANDLE hPort);"),
               leaf("int uart_Send(HANDLE hPort, const char *pcText);"),
               leaf("int uart_Recv(HANDLE hPort, char *pcBuffer, int iSize);"),
               leaf("int uart_SendCmd(HANDLE hPort, const char *pcCmd, char *pcReply, int iReplySize);"),
               leaf("void uart_SetTimeout(HANDLE hPort, int iTimeoutMs);"),
               leaf("void uart_EnableCheckSum(HANDLE hPort, int bEnable);"),
               leaf("void uart_SetTerminator(HANDLE hPort, char cTerminator);"),
               leaf("int uart_BinSend(HANDLE hPort, const void *pvData, int iLength);"),
               leaf("int uart_BinRecv(HANDLE hPort, void *pvBuffer, int iLength);"),
               leaf("int uart_BinSendCmd(HANDLE hPort, const void *pvCmd, int iCmdLength, void *pvReply, int iReplyLength);"),
               leaf("int uart_GetRxDataCount(HANDLE hPort);"), leaf("void uart_Purge(HANDLE hPort);"),
               leaf("int uart_StrSend(HANDLE hPort, const char *pcText);"), leaf("void uart_SetBreak(HANDLE hPort, int bOn);")}),
        group("10. QLNK_IO",
              {leaf("int qlnk_WriteDO(HANDLE hPort, int iUnitId, unsigned long ulValue);"),
               leaf("int qlnk_WriteDOBit(HANDLE hPort, int iUnitId, int iChannel, int bOn);"),
               leaf("int qlnk_ReadDO(HANDLE hPort, int iUnitId, unsigned long *pulValue);"),
               leaf("int qlnk_ReadDI(HANDLE hPort, int iUnitId, unsigned long *pulValue);"),
               leaf("int qlnk_ReadDIO(HANDLE hPort, int iUnitId, unsigned long *pulDO, unsigned long *pulDI);"),
               leaf("int qlnk_ReadDILatch(HANDLE hPort, int iUnitId, int bHigh, unsigned long *pulValue);"),
               leaf("int qlnk_ClearDILatch(HANDLE hPort, int iUnitId);"),
               leaf("int qlnk_ReadDIOLatch(HANDLE hPort, int iUnitId, int bHigh, unsigned long *pulDO, unsigned long *pulDI);"),
               leaf("int qlnk_ClearDIOLatch(HANDLE hPort, int iUnitId);"),
               leaf("int qlnk_ReadDICNT(HANDLE hPort, int iUnitId, int iChannel, unsigned long *pulCount);"),
               leaf("int qlnk_ClearDICNT(HANDLE hPort, int iUnitId, int iChannel);"),
               leaf("int qlnk_WriteAO(HANDLE hPort, int iUnitId, int iChannel, float fValue);"),
               leaf("int qlnk_ReadAO(HANDLE hPort, int iUnitId, int iChannel, float *pfValue);"),
               leaf("int qlnk_ReadAI(HANDLE hPort, int iUnitId, int iChannel, float *pfValue);"),
               leaf("int qlnk_ReadAIHex(HANDLE hPort, int iUnitId, int iChannel, unsigned short *pusValue);"),
               leaf("int qlnk_ReadAIAll(HANDLE hPort, int iUnitId, float *pfValues);"),
               leaf("int qlnk_ReadAIAllHex(HANDLE hPort, int iUnitId, unsigned short *pusValues);"),
               leaf("int qlnk_ReadCNT(HANDLE hPort, int iUnitId, int iChannel, unsigned long *pulCount);"),
               leaf("int qlnk_ClearCNT(HANDLE hPort, int iUnitId, int iChannel);"),
               leaf("int qlnk_ReadCNTOverflow(HANDLE hPort, int iUnitId, int iChannel, int *pbOverflow);")}),
        group("11. WIDGET ",
              {leaf("const char *TextButtonTextGet(tWidget *pWidget);"),
               leaf("void TextButtonTextSet(tWidget *pWidget, const char *pcText);"),
               leaf("void SliderRangeGet(tWidget *pWidget, long *plMin, long *plMax);"),
               leaf("short HotSpotLastXGet(tWidget *pWidget);"), leaf("short HotSpotLastYGet(tWidget *pWidget);"),
               leaf("unsigned long CheckBoxSelectedGet(tWidget *pCheckBox);"),
               leaf("void CheckBoxSelectedSet(tWidget *pCheckBox, unsigned long bSelected);"),
               leaf("const char *LabelTextGet(tWidget *pLabel);"), leaf("void LabelTextSet(tWidget *pLabel, const char *pcText);"),
               leaf("int TimerEnabledGet(tWidget *pTimer);"), leaf("void TimerEnabledSet(tWidget *pTimer, int bEnabled);"),
               leaf("unsigned long TimerIntervalGet(tWidget *pTimer);"),
               leaf("void TimerIntervalSet(tWidget *pTimer, unsigned long ulInterval);"), leaf("WidgetAux(*pWidget)"),
               group("FUNCTIONS FOR VALUE",
                     {leaf("long SliderValueGet(tWidget *pSlider);"), leaf("void SliderValueSet(tWidget *pSlider, long lValue);"),
                      leaf("long CheckBoxValueGet(tWidget *pCheckBox);"),
                      leaf("void CheckBoxValueSet(tWidget *pCheckBox, long lValue);"),
                      leaf("long RadioButtonGroupValueGet(tWidget *pRadioButton);"),
                      leaf("void RadioButtonGroupValueSet(tWidget *pRadioButton, long lValue);")}),
               widgetPairs("FUNCTIONS FOR ENABLED", "Enabled", "bEnabled"),
               widgetPairs("FUNCTIONS FOR VISIBLE", "Visible", "bVisible")}),
        group("12. FLASH API",
              {leaf("int hmi_UserParamsGet(void *pvParams, int iSize);"),
               leaf("int hmi_UserParamsSet(const void *pvParams, int iSize);"),
               leaf("int hmi_UserFlashConfig(unsigned long ulSize);"),
               leaf("int hmi_UserFlashErase(unsigned long ulOffset, unsigned long ulLength);"),
               leaf("int hmi_UserFlashReadEx(unsigned long ulOffset, void *pvBuffer, unsigned long ulLength);"),
               leaf("int hmi_UserFlashWriteEx(unsigned long ulOffset, const void *pvData, unsigned long ulLength);"),
               leaf("int hmi_UserEepromRead(unsigned long ulAddress, void *pvBuffer, unsigned long ulLength);"),
               leaf("int hmi_UserEepromWrite(unsigned long ulAddress, const void *pvData, unsigned long ulLength);"),
               leaf("int hmi_UserEepromErase(void);")}),
        group("13. MQTT",
              {leaf("typedef void (*MQTTMessageHandler)(const char *pcTopic, const void *pvPayload, int iLength);"),
               leaf("HANDLE hmi_MQTTConnect(const char *pcHost, int iPort, const char *pcClientId, const char *pcUser, const "
                    "char *pcPassword);"),
               leaf("void hmi_MQTTDisconnect(HANDLE hClient);"),
               leaf("int hmi_MQTTSubscribe(HANDLE hClient, const char *pcTopic, int iQos, MQTTMessageHandler pfnHandler);"),
               leaf("int hmi_MQTTUnsubscribe(HANDLE hClient, const char *pcTopic);"),
               leaf("int hmi_MQTTPublish(HANDLE hClient, const char *pcTopic, const void *pvPayload, int iLength, int iQos, "
                    "int bRetain);"),
               leaf("int hmi_MQTTProcess(HANDLE hClient);"),
               leaf("void hmi_MQTTSetConnectionTimeout(HANDLE hClient, int iTimeoutMs);"),
               leaf("void hmi_MQTTSetKeepAliveTime(HANDLE hClient, int iSeconds);")}),
        group("14. QGX",
              {leaf("HANDLE qgx_Init(HANDLE hPort, int iUnitId, QGX_CONTROL_BLOCK *psBlock);"),
               leaf("void qgx_Remove(HANDLE hGateway);"), leaf("int qgx_SetLampLevel(HANDLE hGateway, int iLamp, int iLevel);"),
               leaf("int qgx_SetAllLampsLevel(HANDLE hGateway, int iLevel);"),
               leaf("int qgx_SetGroupLevel(HANDLE hGateway, int iGroup, int iLevel);"),
               leaf("int qgx_SetAllGroupsLevel(HANDLE hGateway, int iLevel);"), leaf("int qgx_Scan(HANDLE hGateway);"),
               leaf("int qgx_GetScanState(HANDLE hGateway);"), leaf("void qgx_Process(HANDLE hGateway);"),
               leaf("int qgx_GetAllLampsLevel(HANDLE hGateway, BYTE *pucLevels);"),
               leaf("int qgx_SendReadback(HANDLE hGateway, int iLamp);"), leaf("int qgx_SendReadbackAll(HANDLE hGateway);"),
               leaf("int qgx_ResendOutput(HANDLE hGateway, int iLamp);"), leaf("int qgx_ResendOutputAll(HANDLE hGateway);"),
               leaf("int qgx_State(HANDLE hGateway);"), leaf("unsigned long qgx_GetPresences(HANDLE hGateway);"),
               leaf("int qgx_SendCommand(HANDLE hGateway, int iAddress, int iCommand);"),
               leaf("int qgx_SendCommand2(HANDLE hGateway, int iAddress, int iCommand, int iValue);"),
               leaf("int qgx_GotoScene(HANDLE hGateway, int iGroup, int iScene);"),
               leaf("int qgx_CheckResponse(HANDLE hGateway, BYTE *pucResponse);"),
               leaf("BYTE *qgx_GetCommandBuffer(HANDLE hGateway);"), leaf("void qgx_ReleaseCommandBuffer(HANDLE hGateway);"),
               leaf("void qgx_SetOperationMode(HANDLE hGateway, int iMode);")}),
        group("15. MISCELLANEOUS ",
              {leaf("void hmi_Beep(void);"), leaf("void hmi_ConfigBeep(int iFrequency, int iDurationMs);"),
               leaf("void hmi_PlaySong(const char *pcNotes);"), leaf("int hmi_GetRotaryID(void);"),
               leaf("void hmi_SetLED(int bOn);"), leaf("int hmi_ReadPanelKey(void);"),
               leaf("WORD CRC16(const BYTE *pucData, int iLength);"),
               leaf("char *FloatToStr(float fValue, char *pcBuffer, int iDecimals);"),
               leaf("int hmi_Pack(void *pvDest, const char *pcFormat, ...);"),
               leaf("int hmi_Unpack(const void *pvSource, const char *pcFormat, ...);"), leaf("void hmi_SoftwareReset(void);"),
               leaf("unsigned long hmi_SerialNumberGet(void);"),
               group("GLOBAL TIMER", {leaf("typedef void (*PFN_GTimerCallback)(HANDLE hTimer);"),
                                      leaf("HANDLE hmi_GTimerGet(PFN_GTimerCallback pfnCallback);"),
                                      leaf("int hmi_GTimerSet(HANDLE hTimer, unsigned long ulIntervalMs);"),
                                      leaf("void hmi_GTimerEnable(HANDLE hTimer, int bEnable);")}),
               group("LCD SCREEN", {leaf("void hmi_BacklightSet(int iLevel);"), leaf("int hmi_BacklightGet(void);"),
                                    leaf("void hmi_LCDIdleSetCallback(void (*pfnCallback)(int bIdle));"),
                                    leaf("void hmi_LCDIdleStatusReset(void);")}),
               group("DATE TIME", {leaf("void hmi_GetDateTime(tDateTime *psDateTime);"),
                                   leaf("void hmi_SetDateTime(const tDateTime *psDateTime);"),
                                   leaf("int hmi_GetDayOfWeek(int iYear, int iMonth, int iDay);"),
                                   leaf("void hmi_DelayUS(unsigned long ulMicroseconds);"),
                                   leaf("unsigned long hmi_GetTickCount(void);")})}),
    };
}

// A leaf's name: the word before its parameter list, or a typedef's "(*Name)".
QString leafName(const QString& Text)
{
    // Takes the first word directly followed by "(", which is the function name because the return
    // type has no parentheses. "const char *hmi_GetCurrentFrameName(void);" yields
    // "hmi_GetCurrentFrameName", since "*" is not a word character. "void
    // hmi_LCDIdleSetCallback(void (*pfnCallback)(int bIdle));" yields "hmi_LCDIdleSetCallback",
    // because the leftmost match wins. "WidgetAux(*pWidget)" yields "WidgetAux".
    static const QRegularExpression function(QStringLiteral("(\\w+)\\s*\\("));
    // Typedefs need their own pattern: on "typedef void (*MQTTMessageHandler)(...)" the function
    // pattern would return "void", while this one returns "MQTTMessageHandler".
    static const QRegularExpression pointerType(QStringLiteral("^typedef .*\\(\\*(\\w+)\\)"));
    // Both patterns are static and compiled once. Only the text's prefix picks which pattern is
    // tried.
    const QRegularExpressionMatch m = (Text.startsWith(QLatin1String("typedef")) ? pointerType : function).match(Text);
    // Without a match the name is an empty string, and it still enters the list.
    return m.hasMatch() ? m.captured(1) : QString();
}

void collectNames(const std::vector<TApiNode>& Nodes, QStringList& Names)
{
    // Depth-first: a subgroup's leaves are added where the subgroup sits, so the names follow the
    // tree's order.
    for (const TApiNode& node : Nodes) {
        collectNames(node.Children, Names);
        // Group labels never enter the list; only nodes without children are parsed.
        if (node.Children.empty())
            Names << leafName(node.Text);
    }
}

} // namespace

const std::vector<TApiNode>& EventCodeApiTree()
{
    // A function-local static, built on the first call (initialisation is thread-safe in C++11)
    // and kept until the program exits, so the returned reference stays valid.
    static const std::vector<TApiNode> tree = buildTree();
    return tree;
}

QStringList EventCodeApiNames()
{
    // The list is rebuilt from the tree on every call.
    QStringList names;
    collectNames(EventCodeApiTree(), names);
    // removeDuplicates keeps the first occurrence, so a name the tree lists twice appears once and
    // the tree order is kept.
    names.removeDuplicates();
    return names;
}
