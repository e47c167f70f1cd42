// The installation: folders, settings files, panel-model profiles, the module
// and function-block catalogues, all read from a private copy of data/.
#include "ReadOnlyFolder.h"
#include "TestInstall.h"
#include "project/uDM.h"
#include "project/uIniObject.h"
#include "project/uItemTreeView.h"
#include "project/ULang.h"
#include "project/uPadDriver.h"
#include "project/uProject.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Tests use the base fixture's private installation copy (install), the recorder of dialog and
// status calls (dialogs), workPath and the data module reached through Tdm().
class InstallationTest : public DataModuleTest {
protected:
    // Starts the data module again on the same installation.
    TDataModule& restart()
    {
        // The old module goes first so that the new one reads every settings file from disk again;
        // tests use this to prove that a setter persisted and not just changed memory.
        DestroyTdm();
        TDataModule& dm = CreateTdm(install->bin());
        // The fresh module is given the same recorder, so status texts and warnings it raises land
        // where the tests read them.
        dm.setDialogs(&dialogs);
        return dm;
    }
    // The list starts with a stale entry, so each comparison also proves that GetModels clears the
    // list rather than appending to it.
    static QStringList models(int series, const QString& keep)
    {
        // keep names a model that must appear even if it is not current; ModelLists shows it is
        // added only to its own series and never twice.
        QStringList ss{"stale entry"};
        Tdm().GetModels(ss, series, keep);
        return ss;
    }
    TMemoryTreeView tree;  // outlives the project, which goes with the data module
};

TEST_F(InstallationTest, FoldersAndSettingsFiles)
{
    const TDataModule& dm = Tdm();
    EXPECT_EQ(dm.BinDir(), install->bin());
    EXPECT_EQ(dm.RootDir(), install->root());
    EXPECT_EQ(dm.FBDir(), install->bin() + "FunctionBlock/");
    EXPECT_EQ(dm.ModulesDir(), install->bin() + "Modules/");
    EXPECT_EQ(dm.SystemIni()->FileName(), install->bin() + "velmaris.ini");
    EXPECT_EQ(dm.UserConfigIni()->FileName(), install->bin() + "UserConfig.ini");
    EXPECT_EQ(dm.LadderIni()->FileName(), install->bin() + "FunctionBlock/Category.ini");
    // EnvPath is expected to be the process's PATH unchanged.
    EXPECT_EQ(dm.EnvPath(), qEnvironmentVariable("PATH"));

    // The shipped settings: the model of [HMI], portrait, both programming kinds on.
    EXPECT_EQ(dm.PadType(), "ZNT-7000");
    // The shipped ZNT-7000 is portrait, hence 480 wide by 800 high; the landscape case in
    // ProfileFileAndDocumentSize gives 800 by 480.
    EXPECT_EQ(dm.PadDriver()->Orient(), hoPortrait);
    EXPECT_EQ(dm.DocWidth(), 480);
    EXPECT_EQ(dm.DocHeight(), 800);
    EXPECT_TRUE(dm.EnableSoftPLC());
    EXPECT_TRUE(dm.EnableExpressC());
    EXPECT_EQ(dm.ProgrammingType(), 1);
    EXPECT_EQ(dm.Location(), install->root() + "Projects");
    EXPECT_EQ(dm.Controller(), "EthernetController");
    EXPECT_TRUE(dm.ApplicationTitle().startsWith(QStringLiteral("Velmaris STD " VELMARIS_VERSION " (")));
}

TEST_F(InstallationTest, MissingFilesGiveDefaults)
{
    // The list mixes files and folders, so the ternary picks removeRecursively for a folder and
    // QFile::remove for a file.
    for (const char* file : {"velmaris.ini", "UserConfig.ini", "FunctionBlock", "Modules", "Profiles", "Conf"})
        QFileInfo(install->bin() + file).isDir() ? QDir(install->bin() + file).removeRecursively()
                                                  : QFile::remove(install->bin() + file);
    // Only a restart makes the module notice the removals; the one built in SetUp has already read
    // them.
    TDataModule& dm = restart();
    // With no velmaris.ini and no profiles the model falls back to "default" and the document to
    // 240 by 320, the same size ProfileFileAndDocumentSize gets for a model without a profile.
    EXPECT_EQ(dm.PadType(), "default");
    EXPECT_EQ(dm.DocWidth(), 240);
    EXPECT_EQ(dm.DocHeight(), 320);
    // No profile means no orientation is offered at all, yet the download interface still defaults
    // to Ethernet.
    EXPECT_TRUE(dm.PadDriver()->OrientSet().isEmpty());
    EXPECT_EQ(dm.PadDriver()->DefaultDownloadInterface(), diEthernet);
    EXPECT_TRUE(dm.EnableSoftPLC() && dm.EnableExpressC());
    EXPECT_EQ(dm.ProgrammingType(), 1);
    // With the catalogues gone every list comes back empty, and the stale entries prove each call
    // cleared its list first.
    EXPECT_TRUE(models(0, "ZNT-4300").isEmpty());
    QStringList ss{"stale entry"};
    dm.GetDeviceSeriesList(ss, "MTCPM");
    EXPECT_TRUE(ss.isEmpty());
    dm.GetAioTypeCodes("NEX_series", "NEX-AI8_AI", ss);
    EXPECT_TRUE(ss.isEmpty());
    // Seven highlighter entries are still returned even with Conf removed; SyntaxColours shows
    // they then carry default colours.
    EXPECT_EQ(dm.LoadHighlighters().size(), 7);
    EXPECT_EQ(dm.getLangFile(), install->bin() + "language/English.lng");
}

// Traced from the table: ENABLE_SOFTPLC=1 turns the ladder flag off and anything else leaves it
// on; ENABLE_EXPRESS_C=1 turns the C flag off only when ENABLE_SOFTPLC is not 1, so 1/1 gives
// ladder off and C on.
TEST_F(InstallationTest, ProgrammingSwitches)
{
    struct Case {
        const char* softPLC;  // nullptr: key absent
        const char* expressC;
        bool ladder, c;
    };
    const Case cases[] = {
        {nullptr, nullptr, true, true}, {"0", "0", true, true}, {"1", "0", false, true},
        {"0", "1", true, false},        {"1", "1", false, true}, {"x", nullptr, true, true},
    };
    for (const Case& c : cases) {
        // The trace shows "-" for an absent key, so a failure names the case that broke.
        SCOPED_TRACE(std::string(c.softPLC ? c.softPLC : "-") + "/" + (c.expressC ? c.expressC : "-"));
        // Fetched anew on each pass because restart at the end of the previous pass destroyed the
        // module that owned the earlier reference.
        TIniObject& sys = *Tdm().SystemIni();
        // Both keys are deleted first so that each case starts from absent keys and not from the
        // previous case's values.
        sys.DeleteKey("HMI", "ENABLE_SOFTPLC");
        sys.DeleteKey("HMI", "ENABLE_EXPRESS_C");
        if (c.softPLC)
            sys.WriteString("HMI", "ENABLE_SOFTPLC", c.softPLC);
        if (c.expressC)
            sys.WriteString("HMI", "ENABLE_EXPRESS_C", c.expressC);
        // The keys written above reach the new module only through this restart.
        const TDataModule& dm = restart();
        EXPECT_EQ(dm.EnableSoftPLC(), c.ladder);
        EXPECT_EQ(dm.EnableExpressC(), c.c);
    }
}

TEST_F(InstallationTest, UserSettingsAreWrittenBack)
{
    TDataModule& dm = Tdm();
    // Each setter must write to the user settings file, since the values are read back by a
    // brand-new module after restart.
    dm.setProgrammingType(2);
    dm.setAutoUSBMode(true);
    dm.setShowDiscontinuedModels(true);
    dm.setLocation("/srv/panels");

    const TDataModule& again = restart();
    EXPECT_EQ(again.ProgrammingType(), 2);
    EXPECT_TRUE(again.AutoUSBMode());
    EXPECT_TRUE(again.ShowDiscontinuedModels());
    EXPECT_EQ(again.Location(), "/srv/panels");
}

// Per-model facts of the profiles and the system settings.
TEST_F(InstallationTest, ProfilesPerModel)
{
    // The full set of four orientations, shared by the models whose profiles list them all.
    const QSet<THMIOrient> all{hoPortrait, hoLandscape, hoPortraitFlip, hoLandscapeFlip};
    struct Case {
        const char* model;
        // The columns are the CPU type, the external flash size in megabytes, the number of
        // download interfaces and the Sabrix value.
        int cpu, flashMB, interfaces, sabrix;
        bool valid;
        TDownloadInterface download;
        QSet<THMIOrient> orients;
        // Without a project no address is known, so the status text is just the interface name, or
        // "Serial: COM1" for a serial model.
        const char* text;  // without a project
    };
    const Case cases[] = {
        {"ZNT-2800", 3, 0, 1, 0, true, diSerial, {hoPortrait, hoPortraitFlip}, "Serial: COM1"},
        {"ZNT-4300", 3, 8, 1, 0, true, diEthernet, all, "Ethernet"},
        {"ZNT-5700", 4, 0, 1, 0, true, diEthernet, {hoLandscape, hoPortrait}, "Ethernet"},  // earlier generation
        {"ZNT-7000", 4, 16, 2, 1, true, diEthernet, all, "Ethernet"},
        {"ZNT-7000-64", 4, 64, 2, 1, true, diEthernet, {hoLandscape, hoLandscapeFlip}, "Ethernet"},
        {"ZNT-7000-E", 4, 16, 2, 1, true, diEthernet, all, "Ethernet"},  // profile of the ZNT-7000
        {"ZNV-3500", 4, 0, 1, 0, true, diUSB, {hoLandscape}, "USB"},
        {"ZNV-4300", 3, 8, 1, 0, true, diEthernet, {hoLandscape, hoPortrait}, "Ethernet"},
        {"ZNV-10400-64", 4, 64, 1, 1, true, diEthernet, {hoLandscape, hoPortrait}, "Ethernet"},
        // lists ignore case except "DualInterface"; the profile file is found whatever its case
        {"znt-7000", 4, 16, 1, 1, true, diEthernet, all, "Ethernet"},
        {"ZNX-9000", 3, 0, 1, 0, false, diEthernet, {}, "Ethernet"},  // no profile at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        // TPadDriver is built straight from the model name, with no data module involved.
        const TPadDriver pad(c.model);
        // PadType always echoes the name given, even for a lower-case name or a model with no
        // profile.
        EXPECT_EQ(pad.PadType(), c.model);
        EXPECT_EQ(pad.CPUType(), c.cpu);
        EXPECT_EQ(pad.ExternalFlashSizeMB(), c.flashMB);
        EXPECT_EQ(pad.TotalDownloadInterfaces(), c.interfaces);
        EXPECT_EQ(pad.Sabrix(), c.sabrix);
        // Only the model with no profile file is invalid, and it still answers with defaults: CPU
        // 3, Ethernet, no orientations.
        EXPECT_EQ(pad.ModelNameIsValid(), c.valid);
        EXPECT_EQ(pad.DefaultDownloadInterface(), c.download);
        EXPECT_EQ(pad.OrientSet(), c.orients);
        EXPECT_EQ(pad.Text(), c.text);
        // A new driver always starts in portrait, even when its profile offers only landscape, as
        // ZNV-3500's does.
        EXPECT_EQ(pad.Orient(), hoPortrait);
    }
}

TEST_F(InstallationTest, ProfileFileAndDocumentSize)
{
    // "bin\profiles\<model>.ini" finds bin/Profiles/<model>.ini; EqDrivers picks the file, not the name.
    TPadDriver mapped("ZNT-7000-E");
    EXPECT_EQ(mapped.PadType(), "ZNT-7000-E");
    // IniName points at the ZNT-7000 file while PadType keeps "ZNT-7000-E", so settings come from
    // the mapped profile but the name shown is the requested one.
    EXPECT_EQ(mapped.IniName(), install->bin() + "Profiles/ZNT-7000.ini");
    EXPECT_TRUE(mapped.HiColor2());
    EXPECT_EQ(mapped.GetInterfaces(), "TCPIP,COM1,COM2,COM3");
    // ReadData returns a whole profile section as text, so the check looks for one line within it.
    EXPECT_TRUE(mapped.ReadData("Resources").contains("Protocols=MTCPM,MTCPS,MRTUM,MRTUS,MASCM,MASCS,QLNK"));

    struct Case {
        const char* model;
        THMIOrient orient;
        int width, height;
    };
    // A document size is 240 by 320 whenever the orientation has no section in the profile:
    // hoNone, ZNV-3500 portrait and every orientation of the model with no profile.
    const Case cases[] = {
        {"ZNT-7000", hoLandscape, 800, 480},   {"ZNT-7000", hoPortraitFlip, 480, 800},
        {"ZNT-7000", hoNone, 240, 320},        {"ZNV-3500", hoPortrait, 240, 320},  // not listed: no section
        {"ZNV-3500", hoLandscape, 320, 240},   {"ZNX-9000", hoLandscape, 240, 320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + OrientName(c.orient).toStdString());
        // SetPadType replaces the module's driver, so PadDriver() is read again after each call.
        Tdm().SetPadType(c.model, c.orient);
        // The requested orientation is kept even when the profile does not list it.
        EXPECT_EQ(Tdm().PadDriver()->Orient(), c.orient);
        EXPECT_EQ(Tdm().DocWidth(), c.width);
        EXPECT_EQ(Tdm().DocHeight(), c.height);
    }
    // After the loop the driver is the one for ZNX-9000, whose profile file does not exist.
    EXPECT_FALSE(QFileInfo::exists(Tdm().PadDriver()->IniName()));
    // The recorder keeps every status text, so last() is the one the final SetPadType produced:
    // the model in status0 and the interface in status1.
    EXPECT_EQ(dialogs.texts("status0").last(), "ZNX-9000");
    EXPECT_EQ(dialogs.texts("status1").last(), "Ethernet");
}

// The download interface shown in the status bar, and the settings section it
// uses, once a project with its own INI is open.
TEST_F(InstallationTest, DownloadInterfaceTextWithProject)
{
    // The project needs the tree view, and NewFile gives it the INI that the status text reads its
    // address from.
    Tdm().InitProject(&tree);
    Tdm().Project()->NewFile(workPath("p.hxp"));
    TIniObject& ini = *Tdm().Project()->INI();
    struct Case {
        const char* model;
        QStringList ethernet;  // key=value lines of the project's "EthernetController"
        const char* text;
        const char* controller;
    };
    // An empty section gives the default IP and MAC; DL_SEL=1 still shows Ethernet on the
    // single-interface ZNT-4300 but switches the two-interface ZNT-7000 to USB, and lower-case
    // dl_sel works too.
    const Case cases[] = {
        {"ZNT-4300", {}, "Ethernet: [IP:192.168.1.100], [MAC:02:00:00:10:00:01]", "EthernetController"},
        {"ZNT-4300", {"IP=10.0.0.5", "MAC=02:00:00:aa:bb:cc"}, "Ethernet: [IP:10.0.0.5], [MAC:02:00:00:aa:bb:cc]",
         "EthernetController"},
        {"ZNT-4300", {"DL_SEL=1"}, "Ethernet: [IP:192.168.1.100], [MAC:02:00:00:10:00:01]", "EthernetController"},
        {"ZNT-7000", {"dl_sel=1"}, "USB", "EthernetController"},
        {"ZNT-2800", {}, "Serial: COM1", "SerialController"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model + (" " + c.ethernet.join(' ')).toStdString());
        // The section is replaced and not merged: the third case expects the default IP again
        // after the second case wrote 10.0.0.5.
        ini.WriteSectionLines("EthernetController", c.ethernet);
        Tdm().SetPadType(c.model, hoLandscape);
        EXPECT_EQ(dialogs.texts("status0").last(), c.model);
        EXPECT_EQ(dialogs.texts("status1").last(), c.text);
        EXPECT_EQ(Tdm().Controller(), c.controller);
    }
}

TEST_F(InstallationTest, ModelLists)
{
    // Current models of each series, in the order GetModels returns them.
    const QStringList currentZNT{"ZNT-2800", "ZNT-4300", "ZNT-7000", "ZNT-7000-E", "ZNT-7000-64"};
    const QStringList currentZNV{"ZNV-3500", "ZNV-4300", "ZNV-10400", "ZNV-10400-64"};
    EXPECT_EQ(models(0, ""), currentZNT);
    EXPECT_EQ(models(1, ""), currentZNV);
    // Series 1 and 2 give the same ZNV list.
    EXPECT_EQ(models(2, ""), currentZNV);
    // A discontinued model being kept stays in its own series' list only.
    EXPECT_EQ(models(0, "ZNT-5700"), currentZNT + QStringList({"ZNT-5700"}));
    EXPECT_EQ(models(1, "ZNT-5700"), currentZNV);
    // Keeping a model that is already current does not add it twice.
    EXPECT_EQ(models(0, "ZNT-4300"), currentZNT);

    Tdm().setShowDiscontinuedModels(true);
    // Shown discontinued models follow the current ones, and the kept ZNT-5700 appears once, not
    // again at the end.
    EXPECT_EQ(models(0, "ZNT-5700"), currentZNT + QStringList({"ZNT-3500", "ZNT-5700"}));
    EXPECT_EQ(models(1, ""), currentZNV + QStringList({"ZNV-5700", "ZNV-8400"}));
}

TEST_F(InstallationTest, ModuleCatalogue)
{
    struct Case {
        const char* protocol;
        QStringList series;
    };
    // Protocol names ignore case ("mrtum"), and a protocol with no series gives an empty list.
    const Case cases[] = {
        {"MTCPM", {"NEX_series", "User_Define(MTCPM)"}},
        {"mrtum", {"RDX_series", "User_Define(MRTUM)"}},
        {"MASCM", {"ASX_series", "User_Define(MASCM)"}},
        {"QLNK", {"QGX_series"}},
        {"MTCPS", {"Profiles(MTCPS)"}},
        {"XYZ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.protocol);
        // The stale entry shows the list is cleared before it is filled.
        QStringList ss{"stale entry"};
        Tdm().GetDeviceSeriesList(ss, c.protocol);
        EXPECT_EQ(ss, c.series);
    }
    EXPECT_EQ(Tdm().GetDeviceSeriesProtocol("QGX_series"), "QLNK");
    EXPECT_EQ(Tdm().GetDeviceSeriesProtocol("No_series"), "");

    // Series names ignore case here as well, since "rdx_series" finds the RDX catalogue.
    const auto rdx = Tdm().CreateDeviceSeriesIni("rdx_series");
    ASSERT_TRUE(rdx);
    EXPECT_EQ(rdx->ReadString("Category", "RDX-AI4W", "-"), "RDX-AI4");
    // ReadSectionEx returns a section's lines in file order, key=value lines and bare lines alike;
    // only the first two are compared.
    EXPECT_EQ(rdx->ReadSectionEx("RDX-DI8").mid(0, 2),
              (QStringList{"DESCRIPTION=8-ch isolated digital input, Modbus RTU", "DI,0,7"}));
    // User-defined series and an empty name have no catalogue file, so no object is returned.
    EXPECT_FALSE(Tdm().CreateDeviceSeriesIni("User_Define(MTCPM)"));
    EXPECT_FALSE(Tdm().CreateDeviceSeriesIni(""));
}

TEST_F(InstallationTest, AnalogTypeCodes)
{
    struct Case {
        const char* series;
        const char* key;
        int count;
        const char* first;
    };
    // Each case gives the number of lines expected and the first one; a null first means no lines
    // at all.
    const Case cases[] = {
        {"NEX_series", "NEX-AI8_AI", 7, "08 +/-10V"},     // through EqSettings
        {"NEX_series", "nex-ai8p_ai", 7, "08 +/-10V"},    // keys ignore case
        {"RDX_series", "RDX-AIO22_AO", 3, "32 0~10V"},    // no EqSettings entry: the section itself
        {"RDX_series", "RDX-DI8_AI", 0, nullptr},
        {"No_series", "X_AI", 0, nullptr},
        {"", "NEX-AI8_AI", 0, nullptr},
        {"NEX_series", "", 0, nullptr},
        {"RDX_series/../NEX_series", "NEX-AI8_AI", 0, nullptr},  // a series name never leads elsewhere
        {"..", "NEX-AI8_AI", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.series) + " " + c.key);
        QStringList ss{"stale entry"};
        Tdm().GetAioTypeCodes(c.series, c.key, ss);
        // ASSERT stops the case on a wrong count, so first() is never called on an empty list.
        ASSERT_EQ(ss.size(), c.count);
        if (c.first) {
            EXPECT_EQ(ss.first(), c.first);
        }
    }
    // A line with a gain: code, "*", gain digit, then the text the tag editor shows.
    QStringList ss;
    Tdm().GetAioTypeCodes("NEX_series", "NEX-AI8_AI", ss);
    // The third line of NEX-AI8_AI carries a gain and matches the pattern used in
    // CatalogueDataIsConsistent.
    EXPECT_EQ(ss[2], "0A*3 +/-1V");
}

// Every catalogue series and its models are complete: a description for every
// model, a template for every model group, well-formed type-code lines.
TEST_F(InstallationTest, CatalogueDataIsConsistent)
{
    // A type-code line is two upper-case hex digits, optionally "*" and a gain from 0 to 5, a
    // blank and then text; "0A*3 +/-1V" fits, "0a 1V" does not.
    const QRegularExpression typeCode(QStringLiteral("^[0-9A-F]{2}(\\*[0-5])? \\S"));
    // The catalogue is opened directly, so the test does not depend on how the data module reads
    // it.
    const TIniObject catalogue(Tdm().ModulesDir() + "Modules.ini");
    for (const QString& series : catalogue.ReadSectionEx("Category")) {
        SCOPED_TRACE(series.toStdString());
        EXPECT_FALSE(catalogue.ReadString(series, "Protocol", "").isEmpty());
        const auto ini = Tdm().CreateDeviceSeriesIni(series);
        // Series imported by hand have no catalogue file, so that is checked before the ASSERT
        // that needs one.
        if (catalogue.ReadString(series, "Import", "") == "Manual") {
            EXPECT_FALSE(ini);
            continue;
        }
        ASSERT_TRUE(ini);
        // ReadSection gives the model names, the keys of the series' own Category section; each
        // one's value names its group, if any.
        for (const QString& model : ini->ReadSection("Category")) {
            SCOPED_TRACE(model.toStdString());
            EXPECT_FALSE(ini->ReadString(model, "DESCRIPTION", "").isEmpty());
            const QString group = ini->ReadString("Category", model, "");
            // A group must itself be one of the listed models.
            EXPECT_TRUE(group.isEmpty() || ini->ReadSection("Category").contains(group));
            // The panel's own slave profiles have templates too: they tie the tags to the slave's buffers.
            EXPECT_TRUE(QFile::exists(Tdm().ModulesDir() + series + "/" + (group.isEmpty() ? model : group) + "/IO.hsf"));
            for (const char* kind : {"_AI", "_AO"}) {
                QStringList codes;
                Tdm().GetAioTypeCodes(series, model + kind, codes);
                for (const QString& line : codes)
                    EXPECT_TRUE(typeCode.match(line).hasMatch()) << line.toStdString();
            }
        }
    }
}

TEST_F(InstallationTest, FunctionBlockFiles)
{
    // The function-block categories, in the order the file lists them.
    EXPECT_EQ(Tdm().LadderIni()->ReadSectionEx("Category"), (QStringList{"Timer", "Counter", "Trigger", "Bistable", "Compare", "Math"}));
    // "timer" in lower case still finds the TON block and its row count.
    EXPECT_EQ(Tdm().CreateFBINI("timer", "")->ReadString("TON", "Rows", ""), "2");

    // LoadFunction also takes names in any case.
    const QString code = Tdm().LoadFunction("timer", "ton", "fb");
    EXPECT_TRUE(code.startsWith("  static unsigned long ulStart = 0;\r\n"));
    EXPECT_TRUE(code.endsWith("  return bQ;\r\n"));
    // Every line ending is CR LF: there are as many "\n" as "\r\n".
    EXPECT_EQ(code.count("\n"), code.count("\r\n"));
    // A successful load raises no dialog.
    EXPECT_TRUE(dialogs.calls.empty());

    // A missing block gives an empty string and one warning naming the file that was tried, built
    // from the arguments as given.
    EXPECT_EQ(Tdm().LoadFunction("Timer", "TOFF", "FB"), "");
    EXPECT_EQ(dialogs.texts("warning"),
              QStringList{LangStr("Misc.MsgFBNotFound") + install->bin() + "FunctionBlock/Timer/TOFF/FB.hsf"});
}

TEST_F(InstallationTest, LanguageFileIsStoredRelative)
{
    // The default language file is English under bin.
    EXPECT_EQ(Tdm().getLangFile(), install->bin() + "language/English.lng");
    struct Case {
        QString given, stored;
    };
    // An absolute path under bin loses the bin prefix, and forward slashes become backslashes;
    // getLangFile then turns it back into a full path with forward slashes.
    const Case cases[] = {
        {"language\\Deutsch.lng", "language\\Deutsch.lng"},
        {install->bin() + "language/Francais.lng", "language\\Francais.lng"},
        {"language/English.lng", "language\\English.lng"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given.toStdString());
        Tdm().setLangFile(c.given);
        EXPECT_EQ(Tdm().UserConfigIni()->ReadString("System", "LangFile", ""), c.stored);
        EXPECT_EQ(Tdm().getLangFile(), install->bin() + QString(c.stored).replace('\\', '/'));
    }
}

TEST_F(InstallationTest, SyntaxColours)
{
    const auto colours = Tdm().LoadHighlighters();
    ASSERT_EQ(colours.size(), 7);
    EXPECT_EQ(colours[0].name, "Comment");
    // Colours are 0xRRGGBB values: 0x008000 is green.
    EXPECT_EQ(colours[0].foreground, 0x008000u);
    EXPECT_TRUE(colours[0].italic);
    EXPECT_TRUE(colours[2].bold);  // Keyword

    // Without the syntax file every entry falls back to black text on white.
    QFile::remove(install->bin() + "Conf/GlobalSyntax.ini");
    for (const auto& c : Tdm().LoadHighlighters()) {
        EXPECT_EQ(c.foreground, 0u);
        EXPECT_EQ(c.background, 0xFFFFFFu);
    }
}

// A read-only installation keeps the user's settings under $XDG_CONFIG_HOME,
// starting from a copy of the installed file.
TEST_F(InstallationTest, UserSettingsMoveToXdgWhenBinIsReadOnly)
{
    // A temporary folder stands in for the user's configuration home for the length of this test.
    QTemporaryDir config;
    const QByteArray oldXdg = qgetenv("XDG_CONFIG_HOME");
    const bool hadXdg = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    const QString bin = install->bin();
    const QByteArray installed = ReadTestFile(bin + "UserConfig.ini");
    // The destructor puts XDG_CONFIG_HOME back, or unsets it, even when an ASSERT below ends the
    // test early.
    struct RestoreXdg {
        bool had;
        QByteArray value;
        ~RestoreXdg()
        {
            if (had)
                qputenv("XDG_CONFIG_HOME", value);
            else
                qunsetenv("XDG_CONFIG_HOME");
        }
    } restore{hadXdg, oldXdg};
    const TReadOnlyFolder readOnly(bin);
    // The rest only means something if bin really could not be written, so a non-empty error stops
    // the test.
    ASSERT_EQ(readOnly.Error(), QString());

    TDataModule& dm = restart();
    // The per-user copy lives in a "velmaris" folder under XDG_CONFIG_HOME.
    const QString perUser = config.path() + "/velmaris/UserConfig.ini";
    EXPECT_EQ(dm.UserConfigIni()->FileName(), perUser);
    // The first start copies the installed file byte for byte.
    EXPECT_EQ(ReadTestFile(perUser), installed);

    dm.setProgrammingType(2);
    // The setting survives a restart through the per-user copy, while the installed file stays as
    // it was.
    EXPECT_EQ(restart().ProgrammingType(), 2);
    EXPECT_EQ(ReadTestFile(bin + "UserConfig.ini"), installed);
}

} // namespace
