// The make files of a render: frames.mk, default.mk and the resource files
// copied from the profile folder (the makefile with its defines, the image
// wrapper line).
#include "RenderFixture.h"

#include "render/gen_default_mk.h"

namespace {

// Builds a Configuration block with the given Language Support value and Ladder Version number.
// The frames.mk and makefile tests use it to choose their library lines and the ladder define.
QString configuration(const char* language, int ladderVersion)
{
    return QStringLiteral("  <Configuration>\r\n    <Language Support=\"%1\" FontScaling=\"TRUE\" />\r\n"
                          "    <Ladder Version=\"%2\" />\r\n  </Configuration>")
        .arg(QLatin1String(language))
        .arg(ladderVersion);
}

} // namespace

TEST_F(RenderTest, FramesMkOfTheWorkedExample)
{
    // Panel.hwd and user.h add no lines to frames.mk, user.c adds user.o, and the ladder program
    // Main.ldx adds ladder_main_ldx.o.
    openProject("  <Files>\r\n    <File Name=\"Panel.hwd\" />\r\n    <File Name=\"user.c\" />\r\n"
                "    <File Name=\"user.h\" />\r\n  </Files>\r\n"
                "  <Program>\r\n    <Logic Type=\"\" Name=\"Main.ldx\" />\r\n  </Program>\r\n"
                + configuration("English", 1));
    setFrames({"Main", "Setup"});
    render();
    // The order is fixed: _frame0.o, one object per frame in the order given, then _dict.o,
    // ladder.o, imagedata.o, the project's C files, the ladder programs, and last the library
    // lines.
    EXPECT_EQ(text("frames.mk"), "${TARGET}.axf: _frame0.o\r\n"
                                  "${TARGET}.axf: _Main.o\r\n"
                                  "${TARGET}.axf: _Setup.o\r\n"
                                  "${TARGET}.axf: _dict.o\r\n"
                                  "${TARGET}.axf: ladder.o\r\n"
                                  "${TARGET}.axf: imagedata.o\r\n"
                                  "${TARGET}.axf: user.o\r\n"
                                  "${TARGET}.axf: ladder_main_ldx.o\r\n"
                                  "${TARGET}.axf: ${ROOT}/lib/PANEL-X/libgr.a\r\n"
                                  "${TARGET}.axf: ${ROOT}/lib/commonlo.a\r\n");
}

TEST_F(RenderTest, FramesMkLibraryLinesFollowLanguageAndLadderVersion)
{
    struct Case {
        const char* language;
        int ladderVersion;
        QStringList libraries;
    };
    // Language picks the first library: English gives "libgr.a libgr.a" while Russian and Latin1s
    // keep the profile's libgrw line. Ladder version 1 turns the common library line into
    // commonlo, while version 0 leaves it as written.
    const Case cases[] = {
        {"Russian", 0, {"libgrw.a LIBGRW.A", "common.a commonmf.a", "lib/touch/x.a", "-Wl,${ROOT}/."}},
        {"English", 1, {"libgr.a libgr.a", "commonlo.a commonlomf.a", "lib/touch/x.a", "-Wl,${ROOT}/."}},
        {"Latin1s", 1, {"libgrw.a LIBGRW.A", "commonlo.a commonlomf.a", "lib/touch/x.a", "-Wl,${ROOT}/."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        openProject(configuration(c.language, c.ladderVersion));
        // Surrounding spaces are trimmed and the empty entry yields no line. $TOUCH_DRIVER becomes
        // touch, $ROOT becomes ${ROOT}, and $TARGET becomes empty, as the expected "-Wl,${ROOT}/."
        // shows.
        profileIni().WriteSectionLines("Library", {"  libgrw.a LIBGRW.A  ", "common.a commonmf.a", "",
                                                   "lib/$TOUCH_DRIVER/x.a", "-Wl,$ROOT/$TARGET."});
        render();
        // No files or program are listed, so only the four fixed object lines come before the
        // libraries.
        QStringList expected{"${TARGET}.axf: _frame0.o", "${TARGET}.axf: _dict.o", "${TARGET}.axf: ladder.o",
                             "${TARGET}.axf: imagedata.o"};
        for (const QString& l : c.libraries)
            expected << "${TARGET}.axf: " + l;
        EXPECT_EQ(lines("frames.mk"), expected);
    }
}

TEST_F(RenderTest, FramesMkNamesFrameFilesInTheLetterCaseFoundOnDisk)
{
    openProject();
    // An existing _MAIN.c makes frame Main appear as _MAIN.o. Setup has no file on disk and keeps
    // its own spelling.
    WriteTestFile(projectPath("_MAIN.c"), "");
    setFrames({"Main", "Setup"});
    render();
    // mid(1, 2) skips the leading _frame0.o line and takes the two frame lines.
    EXPECT_EQ(lines("frames.mk").mid(1, 2), QStringList({"${TARGET}.axf: _MAIN.o", "${TARGET}.axf: _Setup.o"}));
}

TEST_F(RenderTest, DefaultMkHoldsDownloadSettingsTargetAndRoot)
{
    struct Case {
        const char* name;
        const char* projectIni;
        const char* mac;
    };
    // The MAC comes from the project only when a [CFG] section gives it. An EthernetController MAC
    // in the .hini is ignored, and the system settings' value is expected instead.
    const Case cases[] = {
        {"MAC of the project", "[CFG]\r\nMAC=02:00:00:00:00:BB\r\n", "02:00:00:00:00:BB"},
        {"no CFG section: MAC of the system settings", "[EthernetController]\r\nMAC=02:00:00:00:00:CC\r\n",
         "02:00:00:00:00:AA"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTestFile(workPath("P/P.hini"), c.projectIni);
        openProject("  <Files>\r\n    <File Name=\"Panel.hwd\" />\r\n  </Files>");
        render();
        // The install root ends with a separator, which default.mk's ROOT line does not carry, so
        // chopped(1) removes it.
        const QString root = install->root().chopped(1);
        EXPECT_EQ(QString::fromUtf8(bytes("default.mk")),
                  QStringLiteral("PORT=3\r\nTARGET=Panel\r\nIP_ADDRESS=10.0.0.5\r\nETHERNET_ADDRESS=10.0.0.1\r\n"
                                 "MAC_ADDRESS=%1\r\nROOT=%2\r\n")
                      .arg(QLatin1String(c.mac), root));
    }
}

TEST(MakeRootPath, WindowsDrivesAndPosixFolders)
{
    // Forms covered: a drive letter "C:\" becomes "/C/" with its letter case kept, backslashes
    // become slashes, and a trailing separator is dropped. The separator stays when the path is
    // only a drive or "/".
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\Tools\\Panel\\", "/C/Tools/Panel"},
        {"D:\\", "/D/"},
        {"e:\\x", "/e/x"},
        {"/opt/velmaris/", "/opt/velmaris"},
        {"/", "/"},
    };
    for (const auto& [root, expected] : cases)
        EXPECT_EQ(MakeRootPath(root), QString(expected)) << root;
}

TEST_F(RenderTest, MakefileStartsWithTheBuildDefinesAndEveryWrapperLineIsUniform)
{
    openProject(configuration("English", 0));
    // With HMI_FW_CHKSUM=1 the wrapper line ends in 1. In the resource test below, where it is
    // unset, the same line ends in 0.
    systemIni().WriteString("HMI_Options", "HMI_FW_CHKSUM", "1");
    render();
    // Three defines come before the profile's makefile text: the wide font define, LD_VER_DEF from
    // ladder version 0 and MDL_NUM_DEF with the model number. The wrapper line is then replaced
    // whole by the uniform form.
    EXPECT_EQ(text("makefile"), "GRFT=GRLIB_ADD_WIDE_FONT_SUPPORT\r\n"
                                 "LD_VER_DEF=LAD_MODS_VER_0\r\n"
                                 "MDL_NUM_DEF=PANEL_X=7010\r\n"
                                 "# PANEL-X firmware\r\ninclude default.mk\r\ninclude frames.mk\r\n\r\n"
                                 "${TARGET}.axf:\r\n\tarm-none-eabi-gcc -o $@ $^\r\n"
                                 "\t@zapwrap.exe ${@:.axf=.bin} ${@:.axf=.bix} 1\r\n");
    // makefile.inc is not the makefile: no defines, but its wrapper line is rewritten too
    EXPECT_EQ(text("makefile.inc"), "imgd.bix: imgd.bin\r\n\t@zapwrap.exe ${@:.axf=.bin} ${@:.axf=.bix} 1\r\n");
}

TEST_F(RenderTest, ResourceFilesAreTakenAsListedAndWrittenInAscii)
{
    // "Makefile" is the makefile too; the template is found whatever its letter case.
    systemIni().WriteSectionLines("RenderResFiles", {"Makefile", "  ", "notes.txt"});
    // The file starts with a UTF-8 byte order mark and holds three non-ASCII characters of two or
    // three bytes each. The expected ASCII text drops the mark and turns each character into one
    // '?', not one per byte.
    WriteTestFile(profileFile("notes.txt"), "\xEF\xBB\xBF" "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\r\nzapwrap.exe\r\n");
    openProject();
    render();
    EXPECT_TRUE(lines("Makefile").startsWith("GRFT=GRLIB_ADD_WIDE_FONT_SUPPORT"));
    EXPECT_TRUE(lines("Makefile").contains("LD_VER_DEF=LAD_MODS_VER_1"));
    // A line that only contains zapwrap.exe is replaced by the full tab-indented wrapper line.
    EXPECT_EQ(text("notes.txt"), "Gr??e ?\r\n\t@zapwrap.exe ${@:.axf=.bin} ${@:.axf=.bix} 0\r\n");
}
