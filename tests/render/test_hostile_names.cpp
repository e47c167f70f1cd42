// Names and texts of a project that reach the generated make files and C
// sources: what make or the compiler cannot take as a name is refused before
// the render writes anything, naming the item; texts inside C strings are
// escaped; a model name never leads the render out of the installation.
#include "PanelBuildFixture.h"
#include "RenderFixture.h"

#include "project/uConnection.h"
#include "project/uDevice.h"
#include "project/uErrors.h"

#include <QDir>

namespace {

// A project that the render must refuse.
struct TRefusedCase {
    const char* what;
    QString elements;  // of the project file, besides the driver
    QStringList frames;
    QString companion;  // the project's companion INI (.hini)
    QString message;    // part of the message: the item and what is wrong
};

QString files(const QStringList& names)
{
    QString r = QStringLiteral("<Files>");
    for (const QString& name : names)
        r += QStringLiteral("<File Name=\"%1\" />").arg(name);
    return r + QStringLiteral("</Files>");
}

const QString Panel = QStringLiteral("Panel.hwd");
const QString ClientConnection =
    QStringLiteral("<Connections><Connection Name=\"TCP_A\" Interface=\"TCPIP\" Protocol=\"TCPIP\" IP=\"10.0.0.9\" "
                   "Port=\"502\" Server=\"False\" SilentTime=\"0\" /></Connections>");

QString virtualTag(const QString& attributes) { return QStringLiteral("<Virtual><IO Type=\"Virtual\" %1 /></Virtual>").arg(attributes); }

// Names that make would read as something else than a name.
const TRefusedCase MakeCases[] = {
    {"a command in a C file's name", files({Panel, "$(shell touch pwned).c"}), {}, {},
     "The file \"$(shell touch pwned).c\" cannot be rendered: its name holds the character \"$\""},
    {"a blank in a header's name (it reaches make through the dependency files)", files({Panel, "my header.h"}), {}, {},
     "The file \"my header.h\" cannot be rendered: its name holds a blank"},
    {"a C file that would read as an option", files({Panel, "-include.c"}), {}, {},
     "The file \"-include.c\" cannot be rendered: its name starts with \"-\""},
    {"a comment sign in the frame document's name", files({"Panel#2.hwd"}), {}, {},
     "The frame document \"Panel#2.hwd\" cannot be rendered: its name holds the character \"#\""},
    {"a rule in the frame document's name", files({"a:b.hwd"}), {}, {},
     "The frame document \"a:b.hwd\" cannot be rendered: its name holds the character \":\""},
    {"a program whose name makes no C name",
     files({Panel}) + "<Program><Logic Type=\"\" Name=\"$(x) y.ldx\" /></Program>", {}, {},
     "The ladder program $(x) y.ldx cannot be compiled: its file name does not make a C name"},
    {"a MAC address that runs a command", files({Panel}), {}, "[CFG]\r\nMAC=$(shell touch pwned)\r\n",
     "The value \"$(shell touch pwned)\" of MAC_ADDRESS cannot be rendered: it holds the character \"$\""},
};

// Names and values that would break the generated C or add to it.
const TRefusedCase CCases[] = {
    {"a line break in a tag's name", virtualTag("Name=\"Level&#10;int pwned;\""), {}, {},
     "The tag \"Level\nint pwned;\" cannot be rendered: its name holds a control character"},
    {"a double quote in a tag's name", virtualTag("Name=\"a&quot;b\""), {}, {},
     "The tag \"a\"b\" cannot be rendered: its name holds a double quote"},
    {"a comment end in a tag's name", virtualTag("Name=\"x*/\""), {}, {},
     "The tag \"x*/\" cannot be rendered: its name holds the character \"*\""},
    {"a letter outside ASCII in a tag's name", virtualTag("Name=\"F\xC3\xBCllstand\""), {}, {},
     "The tag \"F\xC3\xBCllstand\" cannot be rendered: its name holds a character outside ASCII (\"\xC3\xBC\")"},
    {"a keyword as a tag's name", virtualTag("Name=\"int\""), {}, {},
     "The tag \"int\" cannot be rendered: its name is the C keyword \"int\""},
    {"a backslash in a binding", virtualTag("Name=\"Level\" Binding=\"Out\\\""), {}, {},
     "The tag \"Level\" cannot be rendered: the tag \"Out\\\" it is bound to holds the character \"\\\""},
    {"a comment end in a connection's name", QString(ClientConnection).replace("TCP_A", "TCP*/A"), {}, {},
     "The connection \"TCP*/A\" cannot be rendered: its name holds the character \"*\""},
    {"code in a client's IP address", QString(ClientConnection).replace("10.0.0.9", "10,0,0,9), 0); pwned(("), {}, {},
     "The connection \"TCP_A\" cannot be rendered: its IP address \"10,0,0,9), 0); pwned((\" is not an IPv4 address"},
    {"an IP address out of range", QString(ClientConnection).replace("10.0.0.9", "10.0.0.256"), {}, {},
     "its IP address \"10.0.0.256\" is not an IPv4 address"},
    {"code in a range code",
     ClientConnection
         + "<Devices><Device Name=\"M\" Connection=\"TCP_A\" Series=\"User_Define(MTCPM)\" Model=\"\" NetID=\"1\">"
           "<IO Type=\"AI\" Name=\"M_AI0\" RawName=\"AI0\" Range=\"0C);pwned(\" /></Device></Devices>",
     {}, {}, "The tag \"M_AI0\" cannot be rendered: its range code \"0C);pwned(\" is not hexadecimal"},
    {"a source type outside its table", virtualTag("Name=\"Level\" DST=\"4\""), {}, {},
     "The tag \"Level\" cannot be rendered: its source type (DST) 4 is out of range (0 to 3)"},
    {"a negative source type on a constant",
     "<Virtual><IO Type=\"Const\" Name=\"Limit\" DST=\"-1\" Default=\"5\" Const=\"1\" /></Virtual>", {}, {},
     "The tag \"Limit\" cannot be rendered: its source type (DST) -1 is out of range (0 to 3)"},
    {"a gain code outside its table",
     ClientConnection
         + "<Devices><Device Name=\"M\" Connection=\"TCP_A\" Series=\"User_Define(MTCPM)\" Model=\"\" NetID=\"1\">"
           "<IO Type=\"AO\" Name=\"M_AO0\" RawName=\"AO0\" Range=\"0C\" Gain=\"6\" /></Device></Devices>",
     {}, {}, "The tag \"M_AO0\" cannot be rendered: its gain code 6 is out of range (0 to 5)"},
    {"a device on a connection that the project lacks",
     ClientConnection + "<Devices><Device Name=\"M\" Connection=\"TCP_B\" Series=\"User_Define(MTCPM)\" Model=\"\" "
                        "NetID=\"1\" /></Devices>",
     {}, {}, "The device \"M\" cannot be rendered: it is on no connection of the project"},
    {"a line break in a frame's name", {}, {"Main\nint pwned;"}, {},
     "The frame \"Main\nint pwned;\" cannot be rendered: its name holds a control character"},
    {"a letter outside ASCII in a frame's name", {}, {"\xC3\x9C" "bersicht"}, {},
     "The frame \"\xC3\x9C" "bersicht\" cannot be rendered: its name holds a character outside ASCII"},
    {"two frames with one name", {}, {"Main", "Main"}, {},
     "The frames \"Main\" and \"Main\" cannot be rendered: their names are the same, letter case aside"},
    {"two frames whose names differ in letter case only", {}, {"Main", "MAIN"}, {},
     "The frames \"Main\" and \"MAIN\" cannot be rendered: their names are the same, letter case aside"},
    {"an IP address setting that adds to an initialiser", {}, {}, "[EthernetController]\r\nIP=10.0.0.1},{7\r\n",
     "The project's network setting IP \"10.0.0.1},{7\" cannot be rendered: it is not an IPv4 address"},
    {"backup parameters that are no number", {}, {}, "[System]\r\nBackupParams=1; int pwned\r\n",
     "The project's setting BackupParams \"1; int pwned\" cannot be rendered: it is not a whole number."},
};

class HostileNamesTest : public RenderTest {
protected:
    void openCase(const TRefusedCase& c)
    {
        WriteTestFile(workPath("P/P.hini"), c.companion.toUtf8());
        openProject(c.elements);
        // As a frame document file gives them: names are taken as they stand.
        document.BeginLoading();
        setFrames(c.frames);
        document.EndLoading();
    }

    // Renders, expecting a refusal; returns its message.
    QString refusal()
    {
        try {
            render();
        } catch (const Exception& e) {
            return e.Message();
        }
        ADD_FAILURE() << "the render was not refused";
        return QString();
    }

    QStringList projectFolder() const { return QDir(workPath("P")).entryList(QDir::Files | QDir::NoDotAndDotDot); }

    void expectRefusedBeforeWriting(const TRefusedCase& c)
    {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openCase(c));
        const QStringList before = projectFolder();
        const QString message = refusal();
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_EQ(projectFolder(), before);
    }
};

} // namespace

TEST_F(HostileNamesTest, NamesThatMakeCannotCarryAreRefusedBeforeAnythingIsWritten)
{
    for (const TRefusedCase& c : MakeCases)
        expectRefusedBeforeWriting(c);
}

TEST_F(HostileNamesTest, NamesAndValuesThatWouldBreakTheCAreRefusedBeforeAnythingIsWritten)
{
    for (const TRefusedCase& c : CCases)
        expectRefusedBeforeWriting(c);
}

// Device names become C names with "-" turned into "_"; the names the
// dialogs give are not changed on the way in.
TEST_F(HostileNamesTest, DevicesThatMeetInOneCNameAreReported)
{
    const QString device = QStringLiteral(
        "<Device Name=\"%1\" Connection=\"TCP_A\" Series=\"User_Define(MTCPM)\" Model=\"\" NetID=\"1\">"
        "<IO Type=\"DO\" Name=\"%1_DO0\" RawName=\"DO0\" StartAddress=\"1\" /></Device>");
    openProject(files({Panel}) + ClientConnection + "<Devices>" + device.arg("Sta_tion") + device.arg("Pump")
                + "</Devices>");
    project().DeviceItems()->Device(1)->setDeviceName("Sta-tion");
    const QStringList before = projectFolder();
    EXPECT_EQ(refusal(), "The devices \"Sta_tion\" and \"Sta-tion\" cannot be rendered: both have the C name "
                         "\"Sta_tion\". Rename one of them.");
    EXPECT_EQ(projectFolder(), before);

    // Alone, the device is known by its C name wherever the C names it.
    project().DeviceItems()->Device(0)->setDeviceName("Tank");
    render();
    EXPECT_FALSE(text("_frame0.c").contains("Sta-tion"));
    EXPECT_TRUE(text("_frame0.c").contains("  if ( ! MTM_WRITEDO(Sta_tion, 1, 1 - VAR_VALUE("))
        << text("_frame0.c").toStdString();
}

// Texts that stand in C strings keep their characters, escaped.
TEST_F(HostileNamesTest, TextsInCStringsAreEscaped)
{
    openProject(files({Panel}) + "<Connections><Connection Name=\"SER_1\" Interface=\"COM1\" Protocol=\"UART\" Port=\"1\" "
                "BaudRate=\"9600\" Parity=\"0\" DataBit=\"8\" StopBit=\"1\" SilentTime=\"0\" /></Connections>"
                "<Configuration><Device NickName=\"Tank &quot;A&quot;\\&#10;?\?/*/\" />"
                "<NTP Enable=\"True\" FREQ=\"15\" ZONE=\"1\" ADDR=\"ntp&quot;\\\" /></Configuration>");
    project().ConnectionItems()->ConnectionItem(0)->sInterface = "COM1\",\n";
    render();
    const QString main = text("main.c");
    EXPECT_TRUE(main.contains("const char *title = \"Zentaro-Tank \\\"A\\\"\\\\\\n?\\?/*/\";")) << main.toStdString();
    EXPECT_TRUE(main.contains("#define HMI_NTP_ADDR \"ntp\\\"\\\\\"\r\n")) << main.toStdString();
    EXPECT_TRUE(text("_frame0.c").contains("SER_1 = uart_Open(\"COM1\\\",\\n,9600,N,8,1\");"))
        << text("_frame0.c").toStdString();
}

// ---- the model's profile ---------------------------------------------------------------

// A model name is a profile's file and folder name inside Profiles; one that
// leads elsewhere names no profile, even when the place it leads to holds one.
TEST_F(HostileNamesTest, AModelNameNeverLeadsOutOfTheProfiles)
{
    WriteTestFile(install->bin() + "decoy.ini", "[Resources]\r\nInterfaces=DECOY\r\n[Library]\r\ndecoy.a\r\n");
    WriteTestFile(install->bin() + "decoy/makefile", "decoy:\r\n");
    WriteTestFile(install->bin() + "decoy/makefile.inc", "decoy:\r\n");
    WriteTestFile(install->bin() + "decoy/main.c", "decoy\r\n");
    systemIni().WriteString("EqDrivers", "PANEL-Z", "../decoy");
    struct Case {
        const char* model;
        const char* profile;
    };
    for (const Case& c : {Case{"../decoy", "../decoy"}, Case{"PANEL-Z", "../decoy"}, Case{"..", ".."}}) {
        SCOPED_TRACE(c.model);
        openText(ProjectXml(QStringLiteral("  <Driver Name=\"%1\" Orientation=\"Landscape\" />\r\n").arg(c.model)
                            + files({Panel})));
        EXPECT_EQ(Tdm().PadDriver()->GetInterfaces(), QString());
        const QStringList before = projectFolder();
        EXPECT_EQ(refusal(), QStringLiteral("The panel model \"%1\" has no profile in the installation: its profile name "
                                            "\"%2\" leads out of the profile folder.")
                                 .arg(c.model, c.profile));
        EXPECT_EQ(projectFolder(), before);
    }
}

// ---- with make and the compiler ----------------------------------------------------------

namespace {

// Includes the rendered main.c and prints the texts it hands to the kit.
const char* const TextProbe = R"(#define main panel_main
#include "main.c"
#undef main
#include <stdio.h>

int main(void)
{
  printf("title=[%s] ntp=[%s]\n", g_sHMIConfig.pcTitle, g_sHMIConfig.pcNtpAddress);
  return 0;
}
)";

} // namespace

// A name make would expand is refused before the make files are written; an
// odd but acceptable one reaches make and the compiler as one word.
TEST_F(PanelBuildTest, MakeRunsNothingThatAFileNameHolds)
{
    ASSERT_NO_FATAL_FAILURE(copyProject("tests/render/data/Handheld", "Odd"));
    const QString folder = QFileInfo(projectFile).absolutePath() + QLatin1Char('/');
    WriteTestFile(folder + "Pump+2.v1-a.c", "int pump_2;\r\n");
    editProjectFile("<File Name=\"Handheld.hwd\" />", "<File Name=\"Handheld.hwd\" /><File Name=\"Pump+2.v1-a.c\" />");
    render();
    writeMissingSources(projectDir());
    const TToolRun plan = make({"--dry-run"});
    EXPECT_EQ(plan.exitCode, 0) << plan.text().toStdString();
    EXPECT_TRUE(plan.text().contains(" -c \"Pump+2.v1-a.c\" -o \"Pump+2.v1-a.o\"")) << plan.text().toStdString();

    editProjectFile("Pump+2.v1-a.c", "$(shell touch pwned).c");
    EXPECT_THROW(render(), Exception);
    const TToolRun again = make({"--dry-run"});
    EXPECT_EQ(again.exitCode, 0) << again.text().toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder + "pwned"));
}

// Quotes, backslashes, line breaks, comment ends and trigraphs in the nick
// name and the time server reach the panel as they were typed, and every
// generated source still compiles without warnings.
TEST_F(PanelBuildTest, TextsInCStringsReachThePanelUnchanged)
{
    GlobalQV().Clear();
    ASSERT_NO_FATAL_FAILURE(copyProject("tests/render/data/Plant", "Texts"));
    editProjectFile("NickName=\"Plant\"", "NickName=\"Tank &quot;A&quot; \\&#10;?\?/ */ \xC3\x9C\"");
    editProjectFile("ADDR=\"pool.ntp.org\"", "ADDR=\"ntp&quot;\\\"");
    render();
    QTemporaryDir out;
    const QString gcc = QStandardPaths::findExecutable("gcc");
    QStringList objects;
    for (const QString& source : Sources(projectDir())) {
        SCOPED_TRACE(source.toStdString());
        const TToolRun panel = compile(crossGcc, PanelFlags, projectDir() + source, out.filePath("panel.o"));
        EXPECT_EQ(panel.exitCode, 0) << panel.text().toStdString();
        if (source == "main.c")
            continue;
        objects << out.filePath(source + ".o");
        const TToolRun host = compile(gcc, {}, projectDir() + source, objects.last());
        EXPECT_EQ(host.exitCode, 0) << host.text().toStdString();
    }
    const TToolRun probe = runHostProbe(TextProbe, objects, out);
    EXPECT_EQ(probe.text(), "title=[Zentaro-Tank \"A\" \\\n?\?/ */ \xC3\x9C] ntp=[ntp\"\\]");
}
