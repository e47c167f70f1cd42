// The project file: exact text, reading rules, backup, legacy migration,
// path warning, failures, and rename propagation into ladder files.
#include "ReadOnlyFolder.h"
#include "ProjectTestFixture.h"

#include "project/uConnection.h"
#include "project/uDevice.h"
#include "project/uErrors.h"
#include "project/uIniObject.h"
#include "project/uIOItem.h"
#include "project/uPadDriver.h"
#include "project/uPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Checks how the project file is written and read through the data module Tdm() and the fixture's
// project(). The golden text must open and save back to identical bytes, and the backup copy with
// the .hxpb suffix must hold the same bytes. Further cases cover the reader's tolerance rules, the
// 1.3 format, moving older companion .ini files into the .hini file, and the path warning
// throttled on the fixture clock now. Failures must raise Exception and leave files as they were.
// Renaming a tag rewrites ladder files so that they begin with the three bytes held in Bom.
const QByteArray Bom("\xEF\xBB\xBF");

// Everything of a saved project file but its information comment.
const char* const GoldenBody = R"xml(<?xml version="1.0"?>
<xml>
<Project Version ="1.4">
  <Driver Name="ZNT-7000" Orientation="Landscape" />

  <Files>
    <File Name="Main.hwd" />
    <File Name="util.c" />
  </Files>

  <Program>
    <Logic Type="Ladder" Name="Main.ldx" />
  </Program>

  <Connections>
    <Connection Name="TCP_1" Interface="TCPIP" Protocol="TCPIP" IP="192.168.1.20" Port="502" Server="False" SilentTime="0" />
    <Connection Name="SER_1" Interface="COM2" Protocol="UART" Port="2" BaudRate="9600" Parity="2" DataBit="8" StopBit="1" SilentTime="5" />
  </Connections>

  <Devices>
    <Device Name="Dev1" Connection="TCP_1" Series="User_Define(MTCPM)" Model="" NetID="1" Timeout="300" ScanTime="50" WriteAOM="1">
      <IO Type="AI" Name="Temp" DST="2" Default="5" RawName="AI0" StartAddress="12" Force="1" Binding="Setpoint" Range="0A" Gain="3" Comment="&lt;hot&gt; &amp; &quot;dry&quot;" />
      <IO Type="DO" Name="Pump" RawName="DO0" StartAddress="1" />
      <IO Type="Virtual" Name="Dev1_ENABLE_DO" RawName="ENABLE_DO" Const="1" />
      <IO Type="Virtual" Name="Dev1_ENABLE_AI" RawName="ENABLE_AI" />
      <IO Type="Virtual" Name="Dev1_ENABLE_DEVICE" RawName="ENABLE_DEVICE" />
      <IO Type="Virtual" Name="Dev1_ERROR" Default="1" RawName="ERROR" />
    </Device>

    <Device Name="Rem" Connection="SER_1" Series="RDX_series" Model="RDX-8DI" NetID="3" Timeout="200" ScanTime="100" WriteAOM="0">
      <IO Type="DI" Name="Rem_DI0" RawName="DI0" Comment="door" />
      <IO Type="Virtual" Name="Rem_ENABLE_DI" RawName="ENABLE_DI" Const="1" />
      <IO Type="Virtual" Name="Rem_ENABLE_DEVICE" RawName="ENABLE_DEVICE" />
      <IO Type="Virtual" Name="Rem_ERROR" Default="1" RawName="ERROR" />
    </Device>

  </Devices>

  <Virtual>
      <IO Type="Virtual" Name="Setpoint" DST="3" Default="20" />
      <IO Type="Const" Name="Limit" Default="100" Const="1" />
    <Folder Name="Alarms">
      <IO Type="Virtual" Name="HighTemp" Comment="it&apos;s hot" />
      <IO Type="Virtual" Name="LowTemp" />
    </Folder>
  </Virtual>

  <Configuration>
    <WatchDog Timeout="5000" ClearTime="1250" MTCPTimeout="30000" MTCPSTimeout="45000" />
    <Startup LED="True" Beep="False" Delay="250" />
    <LCD AutoOff="0" OnBeep="False" OfBeep="True" Brightness="200" />
    <UserPictures Folder="[Pics]"/>
    <Beep Touch="False" TCPTimeout="True" />
    <ConfigBeep BeepFreq="1000" BeepDuration="50" />
    <Language Support="Latin1s" />
    <Download Checksum="True" />
    <Refresh Time="200" ConnectingBlinkCycle="400" ReconnectionInterval="3000" />
    <Ladder Version="0" />
    <Device NickName="Line 3" />
    <NTP Enable="True" FREQ="30" ZONE="-3.50" ADDR="time.example.org" />
    <UserFlash Size="256" />
    <Warning MultiSlave="-1" />
  </Configuration>
</Project>
</xml>

)xml";

// Saved files end lines with CRLF while the raw literals here use LF, so each LF becomes CRLF;
// text that already held CRLF would come out with CR CR LF.
QString crlf(const QString& text)
{
    // A copy is taken because QString::replace changes its object in place and text is const.
    QString t = text;
    return t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// The information comment as the environment writes it for a project in dir.
QString informationComment(const QString& dir, bool backup = true)
{
    const QString root = Tdm().RootDir();
    // The trailing spaces after the Tool Name and Project Path values, and the comma in the Backup
    // Enable line, belong to the expected text and must match exactly.
    QStringList lines{"<!-- Information>", "  Tool Name=\"" + Tdm().ApplicationTitle() + "\" ",
                      "  Project Path=\"" + dir + "\" "};
    // With backup on the block has three Backup lines; with it off it has a single Backup
    // Enable="False" line, which InformationCommentShowsBackupOffAsOneLine relies on.
    if (backup)
        lines << "  Backup Enable=\"True\", IsCurrent=\"True\""
              << "  Backup OutputDir=\"" + root + "Projects_Backup\""
              << "  Backup InputDirs=\"" + root + "Projects\"";
    else
        lines << "  Backup Enable=\"False\"";
    // OS and CPU text come from Platform at run time, so the expected comment is built on each
    // machine instead of being stored in GoldenBody.
    lines << "  OS Version=\"" + Platform::OSDescription() + "\" "
          << "  CPU Model=\"" + Platform::CPUName() + "\" " << "-->";
    // Lines are joined with CRLF and closed by one more CRLF, so the comment ends the file with a
    // full line.
    return lines.join("\r\n") + "\r\n";
}

// Adds helpers over ProjectTest: the expected saved text for a folder, a new project that is ready
// to save, and the decoded text of a saved file.
class ProjectFileTest : public ProjectTest {
protected:
    // The folder appears only in the information comment, so callers must pass the same folder the
    // file is opened in or the texts differ in the Project Path line.
    QString golden(const QString& dir) const { return crlf(GoldenBody) + informationComment(dir); }

    // A new project in a folder of the scratch area, open for saving.
    QString newProject(const QString& relative)
    {
        const QString path = workPath(relative);
        Tdm().NewProject(path);
        // Marking the project open is required, because saving does nothing while the project is
        // closed (see SavingDoesNothingWhileTheProjectIsClosed).
        project().setIsOpen(true);
        return path;
    }

    // Decoding lets assertions search text with contains and endsWith instead of comparing raw
    // bytes.
    static QString savedText(const QString& path) { return Platform::DecodeText(ReadTestFile(path)); }
};

TEST_F(ProjectFileTest, GoldenFileOpensAndSavesToTheSameBytes)
{
    const QString dir = workPath("Golden/");
    const QString path = openText(golden(dir), "Golden/G.hxp");
    const QByteArray original = ReadTestFile(path);
    // Device(1) is Rem, whose Connection attribute SER_1 names the second connection, so the check
    // proves devices bind by name rather than by position.
    ASSERT_EQ(project().DeviceItems()->Count(), 2);
    EXPECT_EQ(project().DeviceItems()->Device(1)->Connection(), project().ConnectionItems()->ConnectionItem(1));

    // The generated text must already equal the golden text before anything is written.
    EXPECT_EQ(project().ProjectFileText(), golden(dir));
    // isSaved is cleared first so that the next assertion shows SaveProjectFiles set it.
    Tdm().isSaved = false;
    Tdm().SaveProjectFiles();
    EXPECT_TRUE(Tdm().isSaved);
    EXPECT_EQ(ReadTestFile(path), original);
    EXPECT_EQ(ReadTestFile(workPath("Golden/G.hxpb")), original);
    // The Golden folder name has no flagged characters, so no path warning may appear.
    EXPECT_TRUE(dialogs.texts("warning").isEmpty());
}

TEST_F(ProjectFileTest, InformationCommentShowsBackupOffAsOneLine)
{
    const QString path = openText(golden(workPath("Golden/")), "Golden/G.hxp");
    project().bCfgBackupEnable = false;
    project().SaveFile();
    // Only the tail of the file changes, and endsWith checks the whole information comment
    // including its final CRLF.
    EXPECT_TRUE(savedText(path).endsWith(informationComment(workPath("Golden/"), false)));
}

TEST_F(ProjectFileTest, SavingDoesNothingWhileTheProjectIsClosed)
{
    const QString path = workPath("Closed/C.hxp");
    Tdm().NewProject(path);
    Tdm().SaveProjectFiles();
    // Without setIsOpen(true) neither the main file nor the backup is created.
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(workPath("Closed/C.hxpb")));
}

// On the first save of a new project the user options overwrite what the project holds: the user's
// beep frequency 900 replaces 1234, and values the user config lacks fall back to defaults, giving
// BeepDuration 100 and Refresh 100 instead of 777.
TEST_F(ProjectFileTest, FirstSaveOfANewProjectWritesTheUserDefaults)
{
    // The user value is written before the project is created so the first save can pick it up.
    Tdm().UserConfigIni()->WriteString("HMI_Options", "HMI_BEEP_FREQ", "900");
    const QString path = newProject("New/N.hxp");
    project().iCfgBeepFreq = 1234;
    project().lCfgRefreshTimeMS = 777;
    Tdm().SaveProjectFiles();
    EXPECT_TRUE(savedText(path).contains(R"(<ConfigBeep BeepFreq="900" BeepDuration="100" />)"));
    EXPECT_TRUE(savedText(path).contains(R"(<Refresh Time="100" )"));
    EXPECT_EQ(ReadTestFile(workPath("New/N.hxpb")), ReadTestFile(path));
    // After the first save the project is no longer new, so the second save below writes the
    // project's own 1234.
    EXPECT_FALSE(project().IsNewProject());

    project().iCfgBeepFreq = 1234;
    Tdm().SaveProjectFiles();
    EXPECT_TRUE(savedText(path).contains(R"(<ConfigBeep BeepFreq="1234" )"));
}

// Letters, digits, spaces, both separators and ( ) { } [ ] ; , : . - _ pass, as does the root "/";
// #, a non-ASCII letter, ~ and an apostrophe are flagged.
TEST_F(ProjectFileTest, SuspiciousPathsAreRecognised)
{
    const struct {
        const char* path;
        bool suspicious;
    } cases[] = {{"/home/user/Projects/Line (1)/", false},
                 {"C:\\Projects\\{A};[B],c:d.e-f_g\\", false},
                 {"/", false},
                 {"/tmp/a#b/", true},
                 {"/tmp/Caf\u00e9/", true},
                 {"/tmp/x~y/", true},
                 {"/tmp/it's/", true}};
    for (const auto& c : cases)
        EXPECT_EQ(ProjectPathIsSuspicious(QString::fromUtf8(c.path)), c.suspicious) << c.path;
}

// Each step sets the fixture clock now in milliseconds and saves. The first save warns, and a
// later save warns again only after more than 7200000 ms since the last warning: 7200000 does not
// warn, 7200001 does, and the next is 14400002 rather than 14400001 because the interval counts
// from the warning at 7200001.
TEST_F(ProjectFileTest, PathWarningAtFirstSaveThenOnlyAfterTwoHours)
{
    const QString path = newProject("a#b/W.hxp");
    const struct {
        qint64 at;
        int shownSoFar;
    } steps[] = {{0, 1}, {1000, 1}, {7200000, 1}, {7200001, 2}, {7200002, 2}, {14400001, 2}, {14400002, 3}};
    for (const auto& s : steps) {
        now = s.at;
        // Removing the file first means its existence afterwards proves this save wrote it, even
        // on steps that show no warning.
        QFile::remove(path);
        project().SaveFile();
        EXPECT_EQ(dialogs.texts("warning").size(), s.shownSoFar) << s.at;
        EXPECT_TRUE(QFileInfo::exists(path)) << "the file is written either way";
    }
    // The sentences of the warning are separated by a bare CR, not CRLF.
    EXPECT_EQ(dialogs.texts("warning").first(),
              "The current project path may contain invalid chars, and may cause compile error.\r"
              "Please copy the project to another folder to prevent problem.\r"
              "The suggested chars in project path can be A ~ Z, a ~ z, 0 ~ 9, _ chars.");

    // Backup and main file of one save warn once.
    now = 30000000;
    // SaveProjectFiles writes both the main file and the backup, yet the count rises by exactly
    // one.
    Tdm().SaveProjectFiles();
    EXPECT_EQ(dialogs.texts("warning").size(), 4);
}

TEST_F(ProjectFileTest, CleanPathSavesWithoutWarning)
{
    // A folder built only from accepted punctuation must save without any warning.
    newProject("Clean (1)/[x]{y};z,w.v-u_t/C.hxp");
    Tdm().SaveProjectFiles();
    EXPECT_TRUE(dialogs.texts("warning").isEmpty());
}

TEST_F(ProjectFileTest, CommentMarkerInTheFolderNameStillReopens)
{
    // The folder name holds the comment closing marker, which ends up in the Project Path line of
    // the information comment; reopening must still read the one file item.
    const QString path = newProject("x-->y/C.hxp");
    project().FileItems()->Add<TFileItem>()->setFileName("C.hwd");
    Tdm().SaveProjectFiles();
    reopen(path);
    EXPECT_EQ(project().FileItems()->Count(), 1);
}

TEST_F(ProjectFileTest, Version13LoadsWithItsRulesAndSavesAs14)
{
    // ProjectXml is given "1.3" as the version, and the control tag D_ENABLE_DO carries no Const
    // attribute.
    const QString path = openText(ProjectXml(R"xml(
  <Connections><Connection Name="T" Interface="TCPIP" IP="1.2.3.4" Port="502" /></Connections>
  <Devices><Device Name="D" Connection="T" Series="User_Define(MTCPM)">
    <IO Type="DO" Name="D_DO0" RawName="DO0" />
    <IO Type="Virtual" Name="D_ENABLE_DO" RawName="ENABLE_DO" />
  </Device></Devices>)xml", "1.3"));
    // The reported version is already 1.4 right after loading.
    EXPECT_EQ(project().Version(), "1.4");
    THMIDeviceItem* dev = project().DeviceItems()->Device(0);
    // IO(1) is D_ENABLE_DO; the 1.3 rules make it a constant although the file gives no Const
    // attribute.
    EXPECT_EQ(dev->IOItems()->IO(1)->ConstDefine, 1) << "control tags of 1.3 files are constants";
    EXPECT_EQ(dev->Connection(), project().ConnectionItems()->ConnectionItem(0));
    project().SaveFile();
    // The header is rewritten with 1.4, keeping the space before the equals sign.
    EXPECT_TRUE(savedText(path).contains("\r\n<Project Version =\"1.4\">\r\n"));
}

// A source type or gain code outside its table is what the file says, not
// a value to correct: opening and saving writes those tag lines unchanged.
TEST_F(ProjectFileTest, CodesOutsideTheirTablesAreSavedAsRead)
{
    // DST 7, Gain 9, DST -1, Gain -3 and DST 4 on a virtual tag are the codes under test; each
    // line keeps the six-space indent of saved tag lines so it can match a whole saved line.
    const QStringList tagLines = {
        R"(      <IO Type="AI" Name="D_AI0" DST="7" RawName="AI0" StartAddress="3" Range="0A" Gain="9" />)",
        R"(      <IO Type="AO" Name="D_AO0" DST="-1" RawName="AO0" StartAddress="4" Gain="-3" />)",
        R"(      <IO Type="Virtual" Name="Level" DST="4" Default="2" />)",
    };
    // The XML is concatenated so that the same tag lines serve as input and as expected output,
    // with CRLF between them as in a saved file.
    const QString path = openText(ProjectXml(
        "  <Connections><Connection Name=\"T\" Interface=\"TCPIP\" IP=\"1.2.3.4\" Port=\"502\" /></Connections>\r\n"
        "  <Devices><Device Name=\"D\" Connection=\"T\" Series=\"User_Define(MTCPM)\">\r\n"
        + tagLines[0] + "\r\n" + tagLines[1] + "\r\n  </Device></Devices>\r\n  <Virtual>\r\n" + tagLines[2]
        + "\r\n  </Virtual>"));
    const TIOItem* ai = project().DeviceItems()->Device(0)->IOItems()->IO(0);
    EXPECT_EQ(ai->SourceType, 7);
    EXPECT_EQ(ai->GainCode, 9);
    project().SaveFile();
    const QString saved = savedText(path);
    for (const QString& line : tagLines)
        EXPECT_TRUE(saved.contains("\r\n" + line + "\r\n")) << line.toStdString() << "\n" << saved.toStdString();
}

TEST_F(ProjectFileTest, DevicesListedBeforeTheirConnectionsStayUnbound)
{
    // Devices come before Connections here, so the name T cannot be resolved while the device is
    // read.
    openText(ProjectXml(R"xml(
  <Devices><Device Name="D" Connection="T" Series="User_Define(MTCPM)" /></Devices>
  <Connections><Connection Name="T" Interface="TCPIP" IP="1.2.3.4" Port="502" /></Connections>)xml"));
    ASSERT_EQ(project().DeviceItems()->Count(), 1);
    THMIConnectionItem* bound = project().DeviceItems()->Device(0)->Connection();
    EXPECT_NE(bound, project().ConnectionItems()->ConnectionItem(0));
    // The test expects a connection object with an empty name rather than null, and it differs
    // from the T that is loaded later.
    EXPECT_EQ(bound->Name(), "");
}

TEST_F(ProjectFileTest, ReaderRules)
{
    // The root element's name is not checked. A File path keeps its name part. Lower-case file is
    // accepted and Other is skipped inside Files. The Unknown element is ignored, and a second
    // lower-case project element still adds its files. Every child of Program becomes an item, but
    // only exact-case Logic fills its fields. The orientation matches ignoring case.
    openText(R"(<?xml version="1.0"?>
<Anything>
<Project Version ="1.4">
  <Driver Name="ZNT-4300" Orientation="portraitflip" />
  <Files><File Name="C:\old\Main.hwd" /><file Name="b.c" /><Other Name="x" /></Files>
  <Program><Logic Type="Ladder" Name="a.ldx" /><logic Type="L" Name="b.ldx" /><Other Name="c" /></Program>
  <Unknown><File Name="ignored" /></Unknown>
</Project>
<project><files><File Name="second.h" /></files></project>
</Anything>
<!-- Information>
  Project Path="/tmp/a--b/" 
-->
)");
    EXPECT_EQ(project().DriverName(), "ZNT-4300");
    EXPECT_EQ(project().Orient(), hoPortraitFlip);
    // The driver name and orientation that were read are also handed to the pad driver.
    EXPECT_EQ(Tdm().PadDriver()->PadType(), "ZNT-4300");
    EXPECT_EQ(Tdm().PadDriver()->Orient(), hoPortraitFlip);
    // A freshly opened project counts as saved.
    EXPECT_TRUE(Tdm().isSaved);
    QStringList files;
    for (const auto& f : project().FileItems()->Items())
        files << f->Text();
    // Main.hwd is the name part of C:\old\Main.hwd, and second.h comes from the second project
    // element.
    EXPECT_EQ(files, (QStringList{"Main.hwd", "b.c", "second.h"}));
    // Three items, because logic and Other each add an empty program item.
    ASSERT_EQ(project().ProgramItems()->Count(), 3);
    EXPECT_EQ(project().ProgramItems()->Program(0)->LadderType, "Ladder");
    EXPECT_EQ(project().ProgramItems()->Program(1)->LadderName, "");  // only "Logic" in exact case
    EXPECT_EQ(project().ProgramItems()->Program(2)->LadderType, "");
}

TEST_F(ProjectFileTest, OrientationNamesReadIgnoringCase)
{
    const struct {
        const char* driver;
        THMIOrient orient;
    } cases[] = {{R"(<Driver Name="M" />)", hoNone},
                 {R"(<Driver Name="M" Orientation="" />)", hoNone},
                 {R"(<Driver Name="M" Orientation="LANDSCAPE" />)", hoLandscape},
                 {R"(<Driver Name="M" Orientation="Sideways" />)", hoPortrait}};
    const QString path = workPath("O/O.hxp");
    for (const auto& c : cases) {
        // The same file is overwritten and reopened for each case, so each result comes from that
        // case's Driver line alone.
        WriteTestFile(path, ProjectXml(c.driver).toUtf8());
        reopen(path);
        EXPECT_EQ(project().Orient(), c.orient) << c.driver;
    }
}

TEST_F(ProjectFileTest, DriverLineNamesTheProfilesOrientation)
{
    const QString path = openText(ProjectXml(R"(<Driver Name="ZNT-7000" Orientation="Landscape" />)"));
    // The orientation set through SetPadType after loading replaces the one that was read.
    Tdm().SetPadType("ZNT-7000", hoPortrait);
    project().SaveFile();
    // The saved Driver line carries the pad driver's orientation and is followed by an empty line.
    EXPECT_TRUE(savedText(path).contains("\r\n  <Driver Name=\"ZNT-7000\" Orientation=\"Portrait\" />\r\n\r\n"));
}

TEST_F(ProjectFileTest, MissingFileChangesNothing)
{
    Tdm().NewProject(workPath("M/M.hxp"));
    // OpenProject on project() with an absent file raises nothing.
    project().OpenProject(workPath("M/absent.hxp"));
    // The project keeps the name of the new project, and no companion INI is attached.
    EXPECT_EQ(project().ProjectFileName(), workPath("M/M.hxp"));
    EXPECT_EQ(project().INI(), nullptr);
}

TEST_F(ProjectFileTest, UnparsableFilesRaiseAndStayUntouched)
{
    // The cases are: empty, plain text, unclosed elements, a cut-off attribute, a stray closing
    // tag, two root elements, control bytes after three leading bytes, and a repeated attribute.
    const QByteArray cases[] = {
        "",
        "not xml at all",
        "<xml><Project>",
        "<?xml version=\"1.0\"?>\r\n<xml>\r\n<Project Version =\"1.4\">\r\n  <Files>\r\n    <File Name=\"a",
        "<xml></Project></xml>",
        "<a/><b/>",
        QByteArray("\xEF\xBB\xBF<xml>\x01\x02\xFF</xml>"),
        "<xml><Project><Files><File Name=\"a\" Name=\"b\" /></Files></Project></xml>",
    };
    int n = 0;
    for (const QByteArray& bytes : cases) {
        const QString path = workPath(QStringLiteral("Bad/B%1.hxp").arg(n++));
        WriteTestFile(path, bytes);
        // Reopening a path that does not exist gives every case the same starting state.
        reopen(workPath("none.hxp"));
        try {
            Tdm().OpenProject(path);
            ADD_FAILURE() << "no error for: " << bytes.toStdString();
        } catch (const Exception& e) {
            // The message starts with a fixed heading and the bracketed path, each followed by a
            // blank line.
            EXPECT_TRUE(e.Message().startsWith("open project error!\n\n[" + path + "]\n\n")) << e.Message().toStdString();
        }
        // A failed open must not rewrite the file.
        EXPECT_EQ(ReadTestFile(path), bytes);
    }
}

// Making the backup target a folder makes the save fail; the exception must leave isSaved false
// and the main file with its previous bytes, although the project was changed.
TEST_F(ProjectFileTest, FailedSaveRaisesAndKeepsThePreviousFiles)
{
    const QString path = openText(golden(workPath("Golden/")), "Golden/G.hxp");
    const QByteArray before = ReadTestFile(path);
    ASSERT_TRUE(QDir().mkpath(workPath("Golden/G.hxpb")));  // the backup target is a folder
    project().FileItems()->Add<TFileItem>()->setFileName("added.c");
    Tdm().isSaved = false;
    EXPECT_THROW(Tdm().SaveProjectFiles(), Exception);
    EXPECT_FALSE(Tdm().isSaved);
    EXPECT_EQ(ReadTestFile(path), before);
}

TEST_F(ProjectFileTest, FailedSaveInAReadOnlyFolderKeepsTheFile)
{
    const QString path = openText(golden(workPath("RO/")), "RO/G.hxp");
    const QByteArray before = ReadTestFile(path);
    {
        // Error() must be empty, otherwise the folder could not be made read-only and the save
        // would not be shown to fail for that reason.
        const TReadOnlyFolder readOnly(workPath("RO"));
        ASSERT_EQ(readOnly.Error(), QString());
        project().FileItems()->Add<TFileItem>()->setFileName("added.c");
        // SaveFile writes only the main file and must throw when it cannot.
        EXPECT_THROW(project().SaveFile(), Exception);
    }
    // The file is checked after the guard's scope has ended.
    EXPECT_EQ(ReadTestFile(path), before);
}

TEST_F(ProjectFileTest, MarkupCharactersInNamesAreEscapedAndComeBack)
{
    const QString path = newProject("Esc/E.hxp");
    Tdm().SaveProjectFiles();  // the first save resets the options
    // The names mix &, <, > and double quotes so that each one has to be escaped.
    const QString folderName = R"(A "&" <B>)";
    auto* folder = project().VirtualItems()->Add<TFolderCollection>();
    folder->setFolderName(folderName);
    // Add() without a type creates the folder's default item, which is used here as a TIOItem.
    static_cast<TIOItem*>(folder->Add())->IOName = "inside";
    project().FileItems()->Add<TFileItem>()->setFileName("R&D <1>.c");
    auto* program = project().ProgramItems()->Add<TProgramItem>();
    program->LadderName = R"(x"y&.ldx)";
    program->LadderType = "T<>";
    project().setDriverName("Z&<>\"");
    project().setNickName(R"(Tom & "Jerry")");
    project().sCfgPicturesFolder = "[P&Q]";
    project().HMI_NTP_ADDR = R"(a&b"c<d>)";
    Tdm().SaveProjectFiles();
    // Inside the attribute, a quote becomes &quot;, & becomes &amp;, < becomes &lt; and > becomes
    // &gt;.
    EXPECT_TRUE(savedText(path).contains(R"(<Folder Name="A &quot;&amp;&quot; &lt;B&gt;">)"));

    reopen(path);
    // Index 0 is the folder because it is the only member added to the virtual collection.
    auto* loaded = dynamic_cast<TFolderCollection*>(project().VirtualItems()->getItems(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->FolderName(), folderName);
    EXPECT_EQ(project().FileItems()->File(0)->FileName(), "R&D <1>.c");
    EXPECT_EQ(project().ProgramItems()->Program(0)->LadderName, R"(x"y&.ldx)");
    EXPECT_EQ(project().ProgramItems()->Program(0)->LadderType, "T<>");
    EXPECT_EQ(project().DriverName(), "Z&<>\"");
    EXPECT_EQ(project().NickName(), R"(Tom & "Jerry")");
    EXPECT_EQ(project().sCfgPicturesFolder, "[P&Q]");
    EXPECT_EQ(project().HMI_NTP_ADDR, R"(a&b"c<d>)");
}

TEST_F(ProjectFileTest, LegacyCompanionFilesAreMigratedOnOpen)
{
    const struct {
        QStringList before;  // files beside P.hxp, each holding its own name
        QStringList after;
        const char* companionFrom;  // the file whose text P.hini holds afterwards
    } cases[] = {
        {{"P.ini"}, {"P.hini"}, "P.ini"},
        {{"P.ini", "P.hini"}, {"P.hini"}, "P.hini"},
        {{"eth_cfg.ini", "P.hini"}, {"P.hini"}, nullptr},  // renamed, imported, then deleted
        {{"eth_cfg.ini", "eth_cfg.hini"}, {"P.hini"}, nullptr},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString dir = workPath(QStringLiteral("Mig%1/").arg(n++));
        for (const QString& f : c.before)
            WriteTestFile(dir + f, "; " + f.toUtf8() + "\r\n");
        WriteTestFile(dir + "P.hxp", ProjectXml("").toUtf8());
        reopen(dir + "P.hxp");
        // Only .ini and .hini files are listed, sorted by name, so the fixture's other files do
        // not count.
        QStringList present = QDir(dir).entryList({"*.ini", "*.hini"}, QDir::Files, QDir::Name);
        EXPECT_EQ(present, c.after) << c.before.join(",").toStdString();
        if (c.companionFrom) {
            EXPECT_TRUE(ReadTestFile(dir + "P.hini").startsWith("; " + QByteArray(c.companionFrom)));
        }
        ASSERT_NE(project().INI(), nullptr);
        // In every case the project's INI is bound to P.hini.
        EXPECT_EQ(project().INI()->FileName(), dir + "P.hini");
    }
}

TEST_F(ProjectFileTest, LegacyNetworkSettingsMoveIntoTheCompanionFile)
{
    const QString dir = workPath("Eth/");
    // The legacy file holds only IP, DHCP and DL_Sel, and it must be gone after opening.
    WriteTestFile(dir + "eth_cfg.hini", "[EthernetController]\r\nIP=10.0.0.5\r\nDHCP=0\r\nDL_Sel=1\r\n");
    WriteTestFile(dir + "P.hxp", ProjectXml("").toUtf8());
    openFile(dir + "P.hxp");
    EXPECT_FALSE(QFileInfo::exists(dir + "eth_cfg.hini"));
    const TIniObject* ini = project().INI();
    const TIniObject* user = Tdm().UserConfigIni();
    EXPECT_EQ(ini->ReadString("EthernetController", "IP", ""), "10.0.0.5");
    // Keys missing from the legacy file, such as MAC and GATEWAY, take the user config's values.
    EXPECT_EQ(ini->ReadString("EthernetController", "MAC", ""), user->ReadString("EthernetController", "MAC", "-"));
    EXPECT_EQ(ini->ReadString("EthernetController", "GATEWAY", ""),
              user->ReadString("EthernetController", "GATEWAY", "-"));
    EXPECT_EQ(ini->ReadInteger("EthernetController", "DHCP", -1), 0);
    EXPECT_EQ(ini->ReadInteger("EthernetController", "DL_Sel", -1), 1);
}

class LadderRenameTest : public ProjectFileTest {
protected:
    // Three programs are listed: Main.ldx exists with that exact name, missing.ldx does not exist,
    // and sub.ldx exists only as SUB.LDX.
    void SetUp() override
    {
        ProjectFileTest::SetUp();
        newProject("L/L.hxp");
        for (const char* name : {"Main.ldx", "missing.ldx", "sub.ldx"})
            project().ProgramItems()->Add<TProgramItem>()->LadderName = name;
        WriteTestFile(workPath("L/Main.ldx"), Ladder);
        WriteTestFile(workPath("L/SUB.LDX"), Ladder);  // found ignoring case
    }
    // Only the first line has exactly VarName="Pump"; PumpSpeed, lower-case pump and a Name
    // attribute must stay as they are.
    static constexpr const char* Ladder =
        "<Ladder>\r\n<Contact VarName=\"Pump\" />\r\n<Coil VarName=\"PumpSpeed\" />\r\n"
        "<Contact VarName=\"pump\" />\r\n<Contact Name=\"Pump\" />\r\n</Ladder>\r\n";
};

TEST_F(LadderRenameTest, OnlyExactVarNameAttributesChange)
{
    project().ChangeVarNameInLadders("Pump", "Valve");
    QByteArray expected = Ladder;
    // The pattern includes the closing quote, so PumpSpeed is not touched.
    expected.replace("VarName=\"Pump\"", "VarName=\"Valve\"");
    // The rewritten file gains the Bom bytes at its start although the written Ladder text had
    // none.
    EXPECT_EQ(ReadTestFile(workPath("L/Main.ldx")), Bom + expected);
    EXPECT_EQ(ReadTestFile(workPath("L/SUB.LDX")), Bom + expected);
    // A listed ladder file that does not exist is not created by the rename.
    EXPECT_FALSE(QFileInfo::exists(workPath("L/missing.ldx")));
}

TEST_F(LadderRenameTest, SameNameInOtherCaseOrAnEmptyNameChangesNothing)
{
    // The renames are a change of case only, an empty target and an empty source.
    const std::pair<const char*, const char*> renames[] = {{"Pump", "PUMP"}, {"Pump", ""}, {"", "Pump"}};
    for (const auto& [from, to] : renames) {
        project().ChangeVarNameInLadders(from, to);
        // The file stays byte-identical without a Bom prefix, so none of these renames rewrote it.
        EXPECT_EQ(ReadTestFile(workPath("L/Main.ldx")), QByteArray(Ladder)) << from << "->" << to;
    }
}

} // namespace
