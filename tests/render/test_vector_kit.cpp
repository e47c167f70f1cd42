// The drawing functions against the firmware kit: every panel font name the
// font table can lead to is one the kit's build declares, and a frame's
// drawing function with texts in several fonts compiles for the panel
// without warnings and, run on the host, draws what it says (its non-ASCII
// texts with their own letters).
#include "test_vector_fixture.h"

#include "document/uFlexComplexProps.h"
#include "project/uIniFont.h"
#include "project/uIniObject.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <set>

namespace {

// The build tree (the program's folder is one of its folders).
QString BuildPath(const QString& relative)
{
    QDir build = QFileInfo(QStringLiteral(VELMARIS_PROGRAM)).dir();
    build.cdUp();
    return build.filePath(relative);
}

const QString FontDir = BuildPath(QStringLiteral("kit/fonts"));
const QString KitInclude = TTestInstall::sourceDir() + QStringLiteral("/kit/include");

// The names the kit's generated font header declares, without "g_pFont".
std::set<QString> KitFontNames()
{
    std::set<QString> names;
    QFile file(FontDir + QStringLiteral("/hmi_panel_font_names.inc"));
    if (!file.open(QIODevice::ReadOnly))
        return names;
    static const QRegularExpression line(QStringLiteral("^HMI_PANEL_FONT_NAME\\((\\w+)\\)"));
    for (const QByteArray& text : file.readAll().split('\n'))
        if (const QRegularExpressionMatch m = line.match(QString::fromUtf8(text).trimmed()); m.hasMatch())
            names.insert(m.captured(1));
    return names;
}

struct TRun {
    int exitCode = -1;
    QString output;
};

TRun RunProgram(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAll())};
}

class VectorKitTest : public VectorTest {
protected:
    void SetUp() override
    {
        VectorTest::SetUp();
        if (KitFontNames().empty())
            GTEST_SKIP() << "the kit's panel fonts were not built (fonts or FreeType missing)";
    }

    // The frame's drawing functions in a C file of the kit, written as the
    // frame files are (UTF-8 with byte-order mark).
    QString writeFrameSource(const QTemporaryDir& dir)
    {
        TFStrings source;
        source.Add(QStringLiteral("#include \"velmaris_kit.h\""));
        source.NewLine();
        source.AddStrings(functions());
        const QString file = dir.filePath(QStringLiteral("frame.c"));
        source.SaveToFile(file);
        return file;
    }

    static QStringList compileFlags()
    {
        return {"-std=gnu11", "-Os", "-Wall", "-Werror", "-I" + KitInclude, "-I" + FontDir};
    }
};

// Every family of every language list (with one the table does not know and
// one in another letter case), in each style and at every desktop size, with
// and without font scaling, on models with and without the extended fonts:
// each name the frame code gets is declared by the kit.
TEST_F(VectorKitTest, EveryPanelFontNameExistsInTheKit)
{
    const std::set<QString> declared = KitFontNames();
    const TIniObject table(context.Vector.FontTable);
    QStringList families = {QStringLiteral("Cm"), QStringLiteral("Unknown Family"), QStringLiteral("crimson pro")};
    for (TLanguageSupport language : {English, Russian, Latin1s, French})
        families += FontFamilies(table, language);
    families.removeDuplicates();
    const char* const styles[] = {"[]", "[fsBold]", "[fsItalic]", "[fsBold,fsItalic]"};
    TFontProp* font = text()->Font();
    std::set<QString> missing;
    int names = 0;
    for (TLanguageSupport language : {English, Russian, Latin1s, French})
        for (bool scaling : {true, false})
            for (bool ebModel : {true, false}) {
                context.Vector.Language = language;
                context.Vector.FontScaling = scaling;
                context.Vector.EbFontModel = ebModel;
                const TPanelFonts fonts(context);
                for (const QString& family : families)
                    for (const char* style : styles) {
                        font->setHMIFontCodeString(family + QStringLiteral(",Regular,12"));
                        font->SetPropValue(QStringLiteral("Style"), PropValue(QString::fromLatin1(style)));
                        for (int size = 1; size <= 72; ++size, ++names) {
                            font->setSize(size);
                            const QString name = fonts.PanelFontName(font);
                            if (!name.startsWith(QStringLiteral("g_pFont")) || !declared.count(name.mid(7)))
                                missing.insert(name);
                        }
                    }
            }
    EXPECT_GT(names, 50000);
    EXPECT_TRUE(missing.empty()) << missing.size() << " names the kit lacks, e.g. " << missing.begin()->toStdString();
}

// A frame of texts in six families (the extended one among them), bold
// italic and non-ASCII, with shapes and a group.
class FrameOnTheKit : public VectorKitTest {
protected:
    void SetUp() override
    {
        VectorKitTest::SetUp();
        if (IsSkipped())
            return;
        context.Vector.EbFontModel = true;
        context.Vector.FillPolygon = true;
        auto* box = add<TFlexBox>("Box", 10, 20, 100, 50);
        box->BrushStyleProp()->setEnumIndex(0);
        box->setFillColor(0x00FF00);
        box->setOutlineColor(0x0000FF);
        auto* circle = add<TFlexCircle>("Circle", 200, 10, 41, 41);
        circle->setFillColor(0xFF0000);
        circle->setOutlineColor(0x00FFFF);
        add<TFlexEllipse>("Ellipse", 250, 10, 60, 30);
        addText("Centre", "F\u00fcllstand", "Cmss,Bold Italic,14", 30, 130, 120, 20, taCenter)
            ->Font()
            ->SetPropValue("Style", PropValue(QStringLiteral("[fsBold,fsItalic]")));
        addText("Right", "\"Level\" 100%", "Cmtt,Regular,12", 30, 160, 120, 20, taRight);
        addText("Small", "caps", "Cmsc,Bold,12", 200, 160, 80, 20)
            ->Font()
            ->SetPropValue("Style", PropValue(QStringLiteral("[fsBold]")));
        addText("Wide", "\u0416", "Tolvek_eb_,Regular,26", 300, 160, 80, 40)->Font()->setSize(26);
        addCurve("Polygon", {{0, 0}, {20000, 0}, {20000, 20000}}, true)->Brush()->setColor(0x808080);
        addCurve("Polyline", {{0, 0}, {400, 300}, {10000, 10000}, {20000, 0}});
        // Drawn by the frame below the display; the probe calls its function at the origin.
        group = add<TFlexGroup>("Group", 0, 0, 0, 0);
        sample = addText("Sample", "Temp\u00e9rature", "Cm,Regular,12", 0, 300, 150, 30, taLeft, group);
        sample->Font()->setColor(0xFFFFFF);
    }

    TFlexGroup* group = nullptr;
    TFlexText* sample = nullptr;
};

TEST_F(FrameOnTheKit, CompilesForThePanelWithoutWarnings)
{
    const QString crossGcc = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc"));
    if (crossGcc.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
    QTemporaryDir dir;
    const QString source = writeFrameSource(dir);
    const TRun run = RunProgram(crossGcc,
                         QStringList{"-mcpu=cortex-m4", "-mthumb", "-mfloat-abi=hard", "-mfpu=fpv4-sp-d16"} +
                             compileFlags() + QStringList{"-c", source, "-o", dir.filePath("frame.o")},
                         dir.path());
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // The fonts of the frame: five families, bold italic kept (a listed family).
    const QString lines = functions().join('\n');
    for (const char* font : {"g_pFontCmss18bi", "g_pFontCmtt18", "g_pFontCmsc18b", "g_pFontTolvek_eb_32", "g_pFontCm18"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(font))) << font;
}

// The host run draws the group with the sample text at the origin and
// compares it with the same text drawn directly, and with the text whose
// accented letter is a question mark (what a font without the letter shows).
const char* const HostProbe = R"(#include "velmaris_kit.h"
#include <stdio.h>

void @SAMPLE@(tContext *pContext, int ox, int oy);
void @FRAME@(tContext *pContext, int ox, int oy);

static unsigned long s_pulShot[150 * 30];

static void clear(tContext *pContext)
{
  tRectangle sAll = {0, 0, 399, 239};
  GrContextForegroundSet(pContext, 0);
  GrRectFill(pContext, &sAll);
}

static void shoot(void)
{
  for (long y = 0; y < 30; y++)
    for (long x = 0; x < 150; x++)
      s_pulShot[y * 150 + x] = hmi_DisplayPixelGet(x, y);
}

static const char *compare(void)
{
  long lInked = 0;
  for (long y = 0; y < 30; y++)
    for (long x = 0; x < 150; x++) {
      if (s_pulShot[y * 150 + x] != hmi_DisplayPixelGet(x, y))
        return "differs";
      lInked += s_pulShot[y * 150 + x] != 0;
    }
  return lInked ? "same" : "blank";
}

int main(void)
{
  tContext sContext;
  hmi_DisplayInit(400, 240, HMI_FB_RGB888);
  GrContextInit(&sContext, HMI_DISPLAY_DRIVER_PTR);
  clear(&sContext);
  @SAMPLE@(&sContext, 0, 0);
  shoot();
  clear(&sContext);
  GrContextFontSet(&sContext, g_pFontCm18);
  GrContextForegroundSet(&sContext, 0xFFFFFF);
  hmi_DrawString(&sContext, "Temp\xC3\xA9rature", -1, 0, @PADDING@, 0);
  printf("accented=%s", compare());
  clear(&sContext);
  GrContextForegroundSet(&sContext, 0xFFFFFF);
  hmi_DrawString(&sContext, "Temp?rature", -1, 0, @PADDING@, 0);
  printf(" question=%s", compare());
  clear(&sContext);
  @FRAME@(&sContext, 0, 0);
  printf(" box=%06lx,%06lx,%06lx,%06lx", hmi_DisplayPixelGet(10, 20), hmi_DisplayPixelGet(50, 40),
         hmi_DisplayPixelGet(109, 69), hmi_DisplayPixelGet(110, 70));
  printf(" circle=%06lx,%06lx,%06lx\n", hmi_DisplayPixelGet(219, 29), hmi_DisplayPixelGet(199, 29),
         hmi_DisplayPixelGet(198, 29));
  return 0;
}
)";

TEST_F(FrameOnTheKit, DrawsOnTheHostAsTheCallsSay)
{
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    const QString library = BuildPath(QStringLiteral("kit/libvelmaris_kit.a"));
    ASSERT_TRUE(QFileInfo::exists(library)) << "build velmaris_kit_host first";
    QTemporaryDir dir;
    const QString source = writeFrameSource(dir);
    const QString probe = dir.filePath(QStringLiteral("probe.c"));
    WriteTestFile(probe, QString::fromLatin1(HostProbe)
                             .replace("@SAMPLE@", "hmi_render" + group->UniqName() + "Vector")
                             .replace("@FRAME@", "hmi_render" + frame()->UniqName() + "Vector")
                             .replace("@PADDING@", QString::number(TPanelFonts(context).PaddingSize(sample->Font())))
                             .toUtf8());
    const QStringList files = {source, probe, library, "-lm", "-o", dir.filePath("probe")};
    const TRun build = RunProgram(gcc, compileFlags() + files + HostLinkFlags(), dir.path());
    ASSERT_EQ(build.exitCode, 0) << build.output.toStdString();
    const TRun run = RunProgram(dir.filePath(QStringLiteral("probe")), {}, dir.path());
    EXPECT_EQ(run.output.trimmed(),
              "accented=same question=differs box=ff0000,00ff00,ff0000,000000 circle=0000ff,ffff00,000000");
}

} // namespace
