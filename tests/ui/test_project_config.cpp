// The project configuration dialog on a real project in a temporary
// installation: what it shows, the model rules, OK and Cancel.
#include "TestInstall.h"
#include "document/uFlexBox.h"
#include "document/uFlexPanel.h"
#include "document/uFlexRegistration.h"
#include "document/uFlexScheme.h"
#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uItemTreeView.h"
#include "project/uPadDriver.h"
#include "project/uPlatform.h"
#include "project/uProject.h"
#include "ui/uFmProjectConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Converts pixels to document units, where one pixel is 1000 units: px(480) is 480000. The product
// is cast to qint32 as it stands.
constexpr qint32 px(qint64 v) { return qint32(v * 1000); }

// Each test starts with the stored and control class names registered and a project set up on an
// in-memory item tree.
class ProjectConfigTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        RegisterStoredClassNames();
        RegisterFlexControls();
        Tdm().InitProject(&tree);
    }

    // Opens a project of the model and orientation; configuration is the
    // inner text of a <Configuration> element (none when empty).
    void openProject(const QString& model, const QString& orientation, const QString& configuration = QString())
    {
        // The previous project is closed and set up again first, so a loop can call this for every
        // case. Each call rewrites the same P/P.hxp.
        Tdm().CloseProject();
        Tdm().InitProject(&tree);
        path = workPath("P/P.hxp");
        QString xml = QStringLiteral("<?xml version=\"1.0\"?>\r\n<xml>\r\n<Project Version =\"1.4\">\r\n"
                                     "  <Driver Name=\"%1\" Orientation=\"%2\" />\r\n")
                          .arg(model, orientation);
        if (!configuration.isEmpty())
            xml += "  <Configuration>\r\n" + configuration + "\r\n  </Configuration>\r\n";
        xml += "</Project>\r\n</xml>\r\n";
        WriteTestFile(path, QByteArray("\xEF\xBB\xBF") + xml.toUtf8());
        // After OpenProject, the project is also marked open explicitly.
        Tdm().OpenProject(path);
        project().setIsOpen(true);
    }

    TProject& project() const { return *Tdm().Project(); }
    TIniObject& user() const { return *Tdm().UserConfigIni(); }
    QByteArray savedFile() const { return ReadTestFile(path); }

    template <class T>
    T* child(const char* name) const
    {
        T* w = dlg->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* edit(const char* name) const { return child<QLineEdit>(name); }
    QCheckBox* box(const char* name) const { return child<QCheckBox>(name); }
    QRadioButton* radio(const char* name) const { return child<QRadioButton>(name); }
    QComboBox* combo(const char* name) const { return child<QComboBox>(name); }

    // Builds a fresh dialog for each call; assigning to the unique_ptr deletes the earlier one.
    // The active document may be null when no document was made.
    void show()
    {
        dlg = std::make_unique<TFmProjectConfig>(nullptr, Tdm());
        dlg->setActiveDocument(document.get());
        dlg->show();
    }
    void chooseModel(const QString& model)
    {
        QComboBox* models = combo("Model");
        const int i = models->findText(model);
        // A model missing from the list stops the calling test at this point.
        ASSERT_GE(i, 0) << model.toStdString();
        models->setCurrentIndex(i);
    }
    QStringList items(const char* name) const
    {
        QStringList result;
        QComboBox* c = combo(name);
        for (int i = 0; i < c->count(); ++i)
            result << c->itemText(i);
        return result;
    }
    // A frame document of the profile's size with one control.
    TFlexControl* documentWithControl(QRect pixels)
    {
        // The document is sized from the data module's current model in pixels, converted to
        // document units, so a later rescale starts from that model's size.
        document = std::make_unique<TFlexPanel>();
        document->NewDocument();
        document->setDocWidth(px(Tdm().DocWidth()));
        document->setDocHeight(px(Tdm().DocHeight()));
        auto* c = TFlexControl::Create<TFlexBox>(document.get(), document->ActiveScheme(), document->ActiveLayer());
        c->SetDocRect(QRect(px(pixels.x()), px(pixels.y()), px(pixels.width()), px(pixels.height())));
        return c;
    }

    TMemoryTreeView tree;
    QString path;
    std::unique_ptr<TFlexPanel> document;
    std::unique_ptr<TFmProjectConfig> dlg;
};

// ---- showing -------------------------------------------------------------------------

TEST_F(ProjectConfigTest, ShowsTheProjectOptionsInTheirUnits)
{
    // Millisecond fields are shown in whole seconds, cut down: 4500 gives "4", 999 gives "0", and
    // 60000 gives "60". The zone "-8.50" is shown as "-8.5". User flash 256 is shown with its
    // size.
    openProject("ZNT-7000", "Landscape",
                R"(    <WatchDog Timeout="4500" ClearTime="999" MTCPTimeout="60000" MTCPSTimeout="12000" />
    <Startup LED="True" Beep="False" Delay="250" />
    <LCD AutoOff="0" OnBeep="False" OfBeep="True" Brightness="77" />
    <UserPictures Folder="Art"/>
    <Language Support="French" />
    <Refresh Time="200" ConnectingBlinkCycle="700" ReconnectionInterval="9000" />
    <Ladder Version="0" />
    <NTP Enable="True" FREQ="30" ZONE="-8.50" ADDR="time.example" />
    <UserFlash Size="256" />)");
    show();
    const std::vector<std::pair<const char*, const char*>> fields = {
        {"WdtTimeout", "4"},   {"WdtClear", "0"},        {"WdtMtmTimeout", "60"}, {"WdtMtsTimeout", "12"},
        {"LcdAutoOff", "0"},   {"LcdBrightness", "77"},  {"StartupDelay", "250"}, {"RefreshTime", "200"},
        {"BlinkCycle", "700"}, {"ReconnectionInterval", "9000"}, {"PicturesFolder", "Art"},
        {"NTPZone", "-8.5"},   {"NTPFreq", "30"},        {"NTPAddr", "time.example"},
    };
    for (const auto& [name, value] : fields)
        EXPECT_EQ(edit(name)->text(), QLatin1String(value)) << name;
    EXPECT_TRUE(box("StartupLED")->isChecked());
    EXPECT_FALSE(box("StartupBeep")->isChecked());
    EXPECT_FALSE(box("LcdOnBeep")->isChecked());
    EXPECT_FALSE(box("NewLadder")->isChecked());
    EXPECT_FALSE(box("FontScaling")->isChecked());
    EXPECT_TRUE(box("NTPEnable")->isChecked());
    EXPECT_TRUE(radio("French")->isChecked());
    EXPECT_EQ(combo("UserFlash")->currentText(), "256 (1 MB)");
    EXPECT_EQ(combo("Model")->currentText(), "ZNT-7000");
    EXPECT_EQ(combo("Orientation")->currentText(), "Landscape");
    EXPECT_TRUE(radio("FamilyZNT")->isChecked());
    EXPECT_EQ(child<QTabWidget>("Pages")->currentIndex(), 0);
    EXPECT_EQ(dlg->windowTitle(), "Project Configuration");
}

TEST_F(ProjectConfigTest, TheUserFlashListCountsBlocksWithTheirSizes)
{
    openProject("ZNT-7000", "Landscape");
    show();
    const QStringList flash = items("UserFlash");
    // The list has 1793 entries, for 0 through 1792 blocks of 4 KB each: 1 is 4 KB, 256 is 1 MB
    // and 1792 is 7 MB. Only some counts carry a size label, as the samples show.
    ASSERT_EQ(flash.size(), 1793);
    const std::vector<std::pair<int, const char*>> samples = {
        {0, "0 (None)"},   {1, "1 (4 KB)"},   {2, "2 (8 KB)"},     {3, "3"},          {4, "4 (16 KB)"},
        {8, "8 (32 KB)"},  {9, "9"},          {255, "255"},        {256, "256 (1 MB)"}, {1024, "1024 (4 MB)"},
        {1791, "1791"},    {1792, "1792 (7 MB)"},
    };
    for (const auto& [index, label] : samples)
        EXPECT_EQ(flash[index], QLatin1String(label)) << index;
}

// The model rules force values only when the model changes in the dialog: a
// model without the language and NTP options shows the project's own values.
TEST_F(ProjectConfigTest, ShowingKeepsTheProjectsValuesInDisabledControls)
{
    openProject("ZNT-4300", "Landscape", R"(    <Language Support="French" />
    <NTP Enable="True" FREQ="15" ZONE="1.00" ADDR="a" />)");
    show();
    // The language and NTP controls are disabled for this model but still show the project's
    // French and NTP on.
    EXPECT_TRUE(radio("French")->isChecked());
    EXPECT_FALSE(radio("French")->isEnabled());
    EXPECT_TRUE(box("NTPEnable")->isChecked());
    EXPECT_FALSE(box("NTPEnable")->isEnabled());
}

TEST_F(ProjectConfigTest, FamilyButtonsListTheirModels)
{
    openProject("ZNT-3500", "Landscape");  // discontinued, kept in the list as the current model
    show();
    // The discontinued ZNT-3500 is listed after the current ZNT models. Switching to ZNV lists its
    // four models, selects the first, and leaves only Landscape.
    EXPECT_EQ(items("Model"),
              QStringList({"ZNT-2800", "ZNT-4300", "ZNT-7000", "ZNT-7000-E", "ZNT-7000-64", "ZNT-3500"}));
    EXPECT_EQ(combo("Model")->currentText(), "ZNT-3500");
    radio("FamilyZNV")->setChecked(true);
    EXPECT_EQ(items("Model"), QStringList({"ZNV-3500", "ZNV-4300", "ZNV-10400", "ZNV-10400-64"}));
    EXPECT_EQ(combo("Model")->currentText(), "ZNV-3500");
    EXPECT_EQ(items("Orientation"), QStringList({"Landscape"}));
}

// ---- model rules ---------------------------------------------------------------------

TEST_F(ProjectConfigTest, OrientationStaysWhenTheNewModelHasItOtherwiseTheFirst)
{
    struct Case {
        const char* model;
        QStringList orientations;
        const char* chosen;
        THMIOrient projectOrient;
    };
    const std::vector<Case> cases = {
        {"ZNT-4300", {"Portrait", "Landscape", "PortraitFlip", "LandscapeFlip"}, "Landscape", hoLandscape},
        {"ZNT-2800", {"Portrait", "PortraitFlip"}, "Portrait", hoPortrait},
        {"ZNT-7000-64", {"Landscape", "LandscapeFlip"}, "Landscape", hoLandscape},
    };
    // Each case starts again from ZNT-7000 in Landscape. A model that has Landscape keeps it;
    // ZNT-2800 falls to its first orientation, Portrait. The project's orientation changes at
    // once, before OK.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        openProject("ZNT-7000", "Landscape");
        show();
        chooseModel(QLatin1String(k.model));
        EXPECT_EQ(items("Orientation"), k.orientations);
        EXPECT_EQ(combo("Orientation")->currentText(), QLatin1String(k.chosen));
        EXPECT_EQ(project().Orient(), k.projectOrient);
    }
}

TEST_F(ProjectConfigTest, ModelWithoutEthernetStoresTheRefreshTimeAsBlinkCycleAndNoReconnection)
{
    openProject("ZNT-7000", "Landscape", R"(    <Beep Touch="True" TCPTimeout="True" />
    <Refresh Time="200" ConnectingBlinkCycle="700" ReconnectionInterval="9000" />)");
    show();
    // ZNT-2800 zeroes and disables the blink cycle, reconnection and Modbus TCP master time-out
    // fields, and clears the TCP time-out beep.
    chooseModel("ZNT-2800");
    EXPECT_EQ(edit("BlinkCycle")->text(), "0");
    EXPECT_EQ(edit("ReconnectionInterval")->text(), "0");
    EXPECT_EQ(edit("WdtMtmTimeout")->text(), "0");
    for (QWidget* w : std::initializer_list<QWidget*>{edit("BlinkCycle"), edit("ReconnectionInterval"),
                                                     box("TcpTimeoutBeep"), edit("WdtMtmTimeout")})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_FALSE(box("TcpTimeoutBeep")->isChecked());
    dlg->accept();
    // On OK the blink cycle is stored as the refresh time, 200, although the field showed 0.
    EXPECT_EQ(project().HMI_COMM_BLINK_CYCLE, 200);
    EXPECT_EQ(project().HMI_COMM_RECONN_INTVL, 0);
    EXPECT_EQ(project().iCfgWdtMtmTimeout, 0);
    EXPECT_FALSE(project().bCfgTcpTimeoutBeep);
    EXPECT_TRUE(Platform::DecodeText(savedFile())
                    .contains(R"(<Refresh Time="200" ConnectingBlinkCycle="200" ReconnectionInterval="0" />)"));
}

TEST_F(ProjectConfigTest, EthernetModelsFillEmptyTimingFields)
{
    openProject("ZNT-7000", "Landscape");
    show();
    // The three timing fields are emptied so that the model change has to fill them.
    for (const char* name : {"BlinkCycle", "ReconnectionInterval", "WdtMtmTimeout"})
        edit(name)->clear();
    chooseModel("ZNT-4300");  // TCPIP, but BIX 1: no Modbus TCP master time-out
    // ZNT-4300 fills the emptied fields with 500 and 5000. Its master time-out stays 0 and
    // disabled, while ZNT-7000-64 fills it with 30 and enables it.
    EXPECT_EQ(edit("BlinkCycle")->text(), "500");
    EXPECT_EQ(edit("ReconnectionInterval")->text(), "5000");
    EXPECT_EQ(edit("WdtMtmTimeout")->text(), "0");
    EXPECT_FALSE(edit("WdtMtmTimeout")->isEnabled());
    edit("WdtMtmTimeout")->clear();
    chooseModel("ZNT-7000-64");  // BIX 2: CPU type 4
    EXPECT_EQ(edit("WdtMtmTimeout")->text(), "30");
    EXPECT_TRUE(edit("WdtMtmTimeout")->isEnabled());
}

TEST_F(ProjectConfigTest, ModelWithoutFullFirmwareForcesEnglishAndNTPOff)
{
    openProject("ZNT-7000", "Landscape", R"(    <Language Support="Russian" FontScaling="TRUE" />
    <NTP Enable="True" FREQ="15" ZONE="1.00" ADDR="a" />
    <UserFlash Size="8" />)");
    show();
    // Before the change, the Russian language is enabled, NTP is on and the checksum box is
    // disabled.
    EXPECT_TRUE(radio("Russian")->isEnabled());
    EXPECT_TRUE(box("NTPEnable")->isChecked());
    EXPECT_FALSE(box("Checksum")->isEnabled());
    chooseModel("ZNT-4300");  // BIX 1
    EXPECT_TRUE(radio("English")->isChecked());
    EXPECT_FALSE(radio("Russian")->isEnabled());
    EXPECT_FALSE(box("NTPEnable")->isChecked());
    EXPECT_FALSE(box("NTPEnable")->isEnabled());
    EXPECT_FALSE(child<QPushButton>("DST")->isEnabled());
    EXPECT_TRUE(box("Checksum")->isEnabled());
    EXPECT_TRUE(combo("UserFlash")->isEnabled());
    box("Checksum")->setChecked(true);
    // ZNT-2800 clears the checksum and disables user flash. Going back to ZNT-4300 before OK keeps
    // the project's 8 blocks.
    chooseModel("ZNT-2800");  // BIX 0
    EXPECT_FALSE(box("Checksum")->isChecked());
    EXPECT_FALSE(combo("UserFlash")->isEnabled());
    chooseModel("ZNT-4300");
    dlg->accept();
    EXPECT_EQ(project().tCfgLanguageSupport, English);
    EXPECT_FALSE(project().HMI_NTP_ENABLE);
    EXPECT_EQ(project().HMI_USER_FLASH, 8);
}

TEST_F(ProjectConfigTest, ModelsOfTheNoLedSeriesHaveNoLedIndicator)
{
    openProject("ZNT-7000", "Landscape", R"(    <Startup LED="True" Beep="True" Delay="100" />)");
    show();
    EXPECT_TRUE(box("StartupLED")->isEnabled());
    chooseModel("ZNT-4300");
    EXPECT_TRUE(box("StartupLED")->isChecked());
    // The ZNV family disables and clears the LED box; switching back to ZNT enables it again.
    radio("FamilyZNV")->setChecked(true);
    EXPECT_FALSE(box("StartupLED")->isEnabled());
    EXPECT_FALSE(box("StartupLED")->isChecked());
    radio("FamilyZNT")->setChecked(true);
    EXPECT_TRUE(box("StartupLED")->isEnabled());
}

TEST_F(ProjectConfigTest, BackupFieldsFollowTheirSwitches)
{
    openProject("ZNT-7000", "Landscape");
    show();
    struct Case {
        bool enable, current;
        bool dirEnabled, radiosEnabled, dirsEnabled;
    };
    // The output folder and the two radio buttons follow the enable switch. The folder list is
    // enabled only when backups are on and "specified" is chosen.
    const std::vector<Case> cases = {
        {true, true, true, true, false},
        {true, false, true, true, true},
        {false, false, false, false, false},
        {false, true, false, false, false},
    };
    for (const Case& k : cases) {
        box("BackupEnable")->setChecked(k.enable);
        radio(k.current ? "BackupCurrent" : "BackupSpecified")->setChecked(true);
        EXPECT_EQ(edit("BackupOutputDir")->isEnabled(), k.dirEnabled);
        EXPECT_EQ(radio("BackupCurrent")->isEnabled(), k.radiosEnabled);
        EXPECT_EQ(radio("BackupSpecified")->isEnabled(), k.radiosEnabled);
        EXPECT_EQ(edit("BackupDirs")->isEnabled(), k.dirsEnabled);
        for (QLineEdit* e : {edit("BackupOutputDir"), edit("BackupDirs")}) {
            // Called at once to find the label whose buddy is `e`. Each label must be enabled
            // exactly when its edit is.
            const auto* buddyOf = [&]() -> QLabel* {
                for (QLabel* l : dlg->findChildren<QLabel*>())
                    if (l->buddy() == e)
                        return l;
                return nullptr;
            }();
            ASSERT_NE(buddyOf, nullptr);
            EXPECT_EQ(buddyOf->isEnabled(), e->isEnabled()) << e->objectName().toStdString();
        }
    }
}

// ---- OK ------------------------------------------------------------------------------

TEST_F(ProjectConfigTest, OkWithoutChangesSavesTheProjectFileAndTheUserDefaults)
{
    openProject("ZNT-7000", "Landscape", R"(    <ConfigBeep BeepFreq="1234" BeepDuration="55" />)");
    // The project file is overwritten with junk after opening. OK must write the full project
    // again from memory.
    WriteTestFile(path, "stale");
    user().WriteString("HMI_Options", "HMI_BEEP_FREQ", "1");
    user().WriteString("NewProject", "Driver", "ZNT-2800");
    show();
    dlg->accept();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_TRUE(Platform::DecodeText(savedFile()).contains(R"(<ConfigBeep BeepFreq="1234" BeepDuration="55" />)"));
    // OK copies the project's beep frequency, model and orientation into the user settings, over
    // the values written just before.
    EXPECT_EQ(user().ReadInteger("HMI_Options", "HMI_BEEP_FREQ", 0), 1234);
    EXPECT_EQ(user().ReadString("NewProject", "Driver", ""), "ZNT-7000");
    EXPECT_EQ(user().ReadString("NewProject", "Orientation", ""), "Landscape");
    EXPECT_FALSE(dlg->PicturesFolderChanged());
    EXPECT_TRUE(dialogs.texts("error").isEmpty());
}

TEST_F(ProjectConfigTest, OkStoresTheFieldsByTheValueRules)
{
    openProject("ZNT-7000", "Landscape");
    show();
    const std::vector<std::pair<const char*, const char*>> typed = {
        {"WdtTimeout", "2"},      {"WdtClear", "3"},     {"WdtMtmTimeout", "5"},  {"WdtMtsTimeout", "x"},
        {"LcdAutoOff", "-1"},     {"BeepDuration", "long"},    {"RefreshTime", "50"},   {"NTPZone", "-3.5"},
        {"NTPFreq", "often"},     {"BeepFreq", "900"},   {"LcdBrightness", "20"},
    };
    // Entries that are not numbers or are out of range are replaced: "x" gives 60000, "-1" gives
    // 30, "long" gives 100, "often" gives 100 and refresh 50 gives 100. WdtTimeout "2" is stored
    // as 2000 ms, WdtClear "3" as 500 and WdtMtmTimeout "5" as 60000.
    for (const auto& [name, value] : typed)
        edit(name)->setText(QLatin1String(value));
    radio("Latin1s")->setChecked(true);
    box("NewLadder")->setChecked(false);
    combo("UserFlash")->setCurrentIndex(512);
    dlg->accept();
    const TProject& p = project();
    EXPECT_EQ(p.iCfgWdtTimeout, 2000);
    EXPECT_EQ(p.iCfgWdtClear, 500);
    EXPECT_EQ(p.iCfgWdtMtmTimeout, 60000);
    EXPECT_EQ(p.iCfgWdtMtsTimeout, 60000);
    EXPECT_EQ(p.iCfgLcdAutoOff, 30);
    EXPECT_EQ(p.iCfgBeepMs, 100);
    EXPECT_EQ(p.lCfgRefreshTimeMS, 100);
    EXPECT_DOUBLE_EQ(p.HMI_NTP_ZONE, -3.5);
    EXPECT_EQ(p.HMI_NTP_FREQ, 100);
    EXPECT_EQ(p.iCfgBeepFreq, 900);
    EXPECT_EQ(p.iCfgLcdBrightness, 20);
    EXPECT_EQ(p.tCfgLanguageSupport, Latin1s);
    EXPECT_EQ(p.HMI_LD_VER, 0);
    EXPECT_EQ(p.HMI_USER_FLASH, 512);
    EXPECT_EQ(user().ReadString("NewProject", "Language", ""), "Latin1s");
}

TEST_F(ProjectConfigTest, PicturesFolderIsCleanedAndItsChangeReported)
{
    struct Case {
        const char* typed;
        const char* stored;
        bool changed;
    };
    // "*", "?" and "/" each become "_". Both spellings of "[pictures]" count as no change, while
    // any other folder name is reported as changed.
    const std::vector<Case> cases = {
        {"My Pics*?/", "My Pics___", true},
        {"[pictures]", "[pictures]", false},
        {"[Pictures]", "[Pictures]", false},
        {"Bilder (2)", "Bilder (2)", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        openProject("ZNT-7000", "Landscape");
        show();
        edit("PicturesFolder")->setText(QLatin1String(k.typed));
        dlg->accept();
        EXPECT_EQ(edit("PicturesFolder")->text(), QLatin1String(k.stored));
        EXPECT_EQ(project().sCfgPicturesFolder, QLatin1String(k.stored));
        EXPECT_EQ(dlg->PicturesFolderChanged(), k.changed);
    }
}

TEST_F(ProjectConfigTest, ChangingTheModelRescalesTheActiveDocument)
{
    openProject("ZNT-3500", "Landscape");  // 320 x 240
    TFlexControl* c = documentWithControl(QRect(160, 120, 80, 60));
    show();
    // Going from 320 x 240 to 480 x 272, x 160 becomes 160*480/320 = 240 and y 120 becomes
    // 120*272/240 = 136. The size 80 x 60 becomes 120 x 68.
    chooseModel("ZNT-4300");  // 480 x 272
    dlg->accept();
    EXPECT_EQ(document->DocWidth(), px(480));
    EXPECT_EQ(document->DocHeight(), px(272));
    EXPECT_EQ(c->DocRect(), QRect(px(240), px(136), px(120), px(68)));
    EXPECT_EQ(project().DriverName(), "ZNT-4300");
    EXPECT_EQ(Tdm().PadType(), "ZNT-4300");
    EXPECT_EQ(Tdm().DocWidth(), 480);
    // The model name is expected in status field 0 as well as in the saved Driver element.
    EXPECT_TRUE(dialogs.texts("status0").contains("ZNT-4300"));
    EXPECT_TRUE(Platform::DecodeText(savedFile()).contains(R"(<Driver Name="ZNT-4300" Orientation="Landscape" />)"));
}

TEST_F(ProjectConfigTest, OrientationChangeAloneRescalesAndIsSaved)
{
    openProject("ZNT-4300", "Landscape");
    TFlexControl* c = documentWithControl(QRect(30, 17, 90, 34));
    show();
    // Landscape 480 x 272 to Portrait 272 x 480: x 30*272/480 = 17, y 17*480/272 = 30, width 90
    // becomes 51 and height 34 becomes 60.
    combo("Orientation")->setCurrentText("Portrait");
    dlg->accept();
    EXPECT_EQ(project().Orient(), hoPortrait);
    EXPECT_EQ(Tdm().PadDriver()->Orient(), hoPortrait);
    EXPECT_EQ(c->DocRect(), QRect(px(17), px(30), px(51), px(60)));
    EXPECT_TRUE(Platform::DecodeText(savedFile()).contains(R"(<Driver Name="ZNT-4300" Orientation="Portrait" />)"));
}

TEST_F(ProjectConfigTest, NoRescalingWhenTheSystemSettingSaysSoOrNoDocumentIsOpen)
{
    // With RUN/RunOnce set to "1", the document is not rescaled, but the model and size still
    // change.
    Tdm().SystemIni()->WriteString("RUN", "RunOnce", "1");
    openProject("ZNT-3500", "Landscape");
    TFlexControl* c = documentWithControl(QRect(160, 120, 80, 60));
    show();
    chooseModel("ZNT-4300");
    dlg->accept();
    EXPECT_EQ(c->DocRect(), QRect(px(160), px(120), px(80), px(60)));
    EXPECT_EQ(Tdm().PadType(), "ZNT-4300");
    EXPECT_EQ(Tdm().DocWidth(), 480);

    Tdm().SystemIni()->WriteString("RUN", "RunOnce", "0");
    // With no document open, OK changes the model and reports no error.
    document.reset();
    openProject("ZNT-3500", "Landscape");
    show();
    chooseModel("ZNT-4300");
    dlg->accept();
    EXPECT_EQ(Tdm().DocWidth(), 480);
    EXPECT_TRUE(dialogs.texts("error").isEmpty());
}

TEST_F(ProjectConfigTest, RescalingOverflowIsReportedAndLeavesTheDocument)
{
    openProject("ZNT-3500", "Landscape");
    TFlexControl* c = documentWithControl(QRect(10, 10, 20, 20));
    // A width of 2000000000 can no longer be held once it is scaled up to the larger model. The
    // error is "Integer overflow", the document keeps its width of 320, and the dialog is still
    // accepted.
    c->setWidth(2000000000);
    show();
    chooseModel("ZNT-7000");
    dlg->accept();
    EXPECT_EQ(dialogs.texts("error"), QStringList{"Integer overflow"});
    EXPECT_EQ(document->DocWidth(), px(320));
    EXPECT_EQ(c->Width(), 2000000000);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
}

// A model whose profile lists no orientation leaves the list empty and the
// project's orientation as it was.
TEST_F(ProjectConfigTest, ModelWithoutOrientationsKeepsTheProjectOrientation)
{
    // A profile with no orientations is added and listed under [Drivers] in the system settings.
    // Choosing it empties the orientation list but keeps LandscapeFlip in the project and the pad
    // driver.
    WriteTestFile(install->path("bin/Profiles/ZNT-9000.ini"),
                  "[System]\r\nBIX=2\r\n[Resources]\r\nInterfaces=TCPIP\r\n");
    const QString system = install->path("bin/velmaris.ini");
    WriteTestFile(system, ReadTestFile(system).replace("[Drivers]", "[Drivers]\r\nZNT-9000"));
    openProject("ZNT-7000", "LandscapeFlip");
    show();
    chooseModel("ZNT-9000");
    EXPECT_TRUE(items("Orientation").isEmpty());
    EXPECT_EQ(project().Orient(), hoLandscapeFlip);
    dlg->accept();
    EXPECT_EQ(project().DriverName(), "ZNT-9000");
    EXPECT_EQ(project().Orient(), hoLandscapeFlip);
    EXPECT_EQ(Tdm().PadDriver()->Orient(), hoLandscapeFlip);
}

// A new project's first save resets its options to the user's defaults; the
// values chosen in the dialog come after it.
TEST_F(ProjectConfigTest, ANewProjectKeepsTheValuesChosenInTheDialog)
{
    path = workPath("N/N.hxp");
    // A new project set up by hand. The frequency typed in the dialog must survive the first save,
    // which resets options to the user's defaults.
    Tdm().NewProject(path);
    project().setDriverName("ZNT-7000");
    project().setIsOpen(true);
    Tdm().SetPadType("ZNT-7000", hoLandscape);
    show();
    edit("BeepFreq")->setText("1500");
    dlg->accept();
    EXPECT_EQ(project().iCfgBeepFreq, 1500);
    EXPECT_TRUE(Platform::DecodeText(savedFile()).contains(R"(<ConfigBeep BeepFreq="1500" )"));
}

TEST_F(ProjectConfigTest, ASaveThatFailsIsReportedAndKeepsTheDialogOpen)
{
    openProject("ZNT-7000", "Landscape");
    show();
    // A folder where the project file should be: the file cannot be replaced.
    QFile::remove(path);
    QDir().mkpath(path + "/x");
    dlg->accept();
    EXPECT_EQ(dialogs.texts("error").size(), 1);
    EXPECT_TRUE(dlg->isVisible());
}

// ---- Cancel, keys, DST -----------------------------------------------------------------

TEST_F(ProjectConfigTest, CancelStoresNothingAndGivesBackTheOrientation)
{
    openProject("ZNT-7000", "Landscape");
    const QByteArray before = savedFile();
    const QByteArray userBefore = ReadTestFile(install->path("bin/UserConfig.ini"));
    const int beepFreq = project().iCfgBeepFreq;
    show();
    edit("BeepFreq")->setText("1500");
    // The change to ZNT-2800 moves the project to Portrait at once. Cancel must give back
    // Landscape and the model and beep settings, and write neither file.
    chooseModel("ZNT-2800");
    EXPECT_EQ(project().Orient(), hoPortrait);
    dlg->reject();
    EXPECT_EQ(dlg->result(), QDialog::Rejected);
    EXPECT_EQ(project().Orient(), hoLandscape);
    EXPECT_EQ(project().DriverName(), "ZNT-7000");
    EXPECT_EQ(project().iCfgBeepFreq, beepFreq);
    EXPECT_EQ(Tdm().PadType(), "ZNT-7000");
    EXPECT_EQ(savedFile(), before);
    EXPECT_EQ(ReadTestFile(install->path("bin/UserConfig.ini")), userBefore);
}

TEST_F(ProjectConfigTest, EnterAnywhereIsOkAndEscapeIsCancel)
{
    struct Case {
        const char* focus;
        Qt::Key key;
        QDialog::DialogCode result;
    };
    const std::vector<Case> cases = {
        {"BeepFreq", Qt::Key_Return, QDialog::Accepted},
        {"Model", Qt::Key_Enter, QDialog::Accepted},
        {"DST", Qt::Key_Return, QDialog::Accepted},
        {"NTPZone", Qt::Key_Escape, QDialog::Rejected},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.focus);
        openProject("ZNT-7000", "Landscape");
        show();
        QWidget* target = child<QWidget>(k.focus);
        // The page is found two parents above the target, so each target must sit two levels below
        // its tab page.
        child<QTabWidget>("Pages")->setCurrentWidget(target->parentWidget()->parentWidget());
        target->setFocus();
        QTest::keyClick(target, k.key);
        EXPECT_EQ(dlg->result(), k.result);
        EXPECT_FALSE(dlg->isVisible());
    }
    // Return on the DST button closes the dialog without showing its message.
    EXPECT_TRUE(dialogs.texts("information").isEmpty());
}

TEST_F(ProjectConfigTest, DSTExplainsWhereDaylightSavingComesFrom)
{
    openProject("ZNT-7000", "Landscape");
    show();
    // The DST button only explains its options in an information message; nothing in the dialog
    // changes.
    child<QPushButton>("DST")->click();
    EXPECT_EQ(dialogs.texts("information"),
              QStringList{"DST function:\r\n1. Program by user in C mode, please refer API reference\r\n"
                          "2. Find a NTP server that supported DST"});
}

} // namespace
