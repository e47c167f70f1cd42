// The emitters' lines compile against the kit's headers without a warning:
// the kit project's two frames (every widget kind, bound to tags in one
// frame and calling user handlers in the other) put together as their frame
// files and _frame0.h hold them, for the panel and for the host.
#include "test_emitters_fixture.h"

#include "PanelBuildFixture.h"

#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The user's handlers that the "Standard" frame names, as its user header declares them.
const char* const UserHandlers = R"(void UserBackClick(tWidget *pWidget);
void UserTick(tWidget *pWidget);
void UserPlot(tWidget *pWidget, tContext *pContext);
void UserSlider(tWidget *pWidget, long lValue);
void UserCheck(tWidget *pWidget, unsigned long bSelected);
void UserRadio(tWidget *pWidget, unsigned char ucValue);
void UserHot(tWidget *pWidget);
)";

// The picture arrays the picture pass writes for the "SoftPLC" frame.
const char* const Pictures = R"(static const unsigned char * ImageArr_Jog12[] = { 0, 0 };
const unsigned char * Pump6_ObjectList90[] = { 0, 0 };
const unsigned char * Count11_objectlist[] = { 0 };
const unsigned char * Fan15_ObjectList16[] = { 0, 0, 0 };
)";

const QStringList PanelFlags = {"-mcpu=cortex-m4", "-mthumb", "-mfloat-abi=hard", "-mfpu=fpv4-sp-d16"};

TToolRun Compile(const QString& compiler, const QStringList& targetFlags, const QString& source)
{
    return RunTool(compiler,
                   targetFlags + QStringList{"-std=gnu11", "-Os", "-Wall", "-Werror", "-I" + QFileInfo(source).absolutePath(),
                                             QStringLiteral("-I" VELMARIS_SOURCE_DIR "/kit/include"), "-c", source, "-o",
                                             source + ".o"},
                   QFileInfo(source).absolutePath());
}

} // namespace

TEST_F(EmitterTest, TheLinesOfEveryKindCompileAgainstTheKit)
{
    const QString cross = QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc"));
    if (cross.isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed: the emitted lines are not compiled";
    buildKitFrames();
    QTemporaryDir out;

    // _frame0.h: the kit, the tags of the dictionary and the widgets' declarations.
    TFStrings header;
    header.Add(QStringLiteral("#include \"velmaris_kit.h\""));
    QStringList tags;
    QStringList bindings[2];
    TFlexScheme* const frames[] = {main, setup};
    for (int n = 0; n < 2; ++n)
        frames[n]->ForEachChild([&](TFlexControl* control) {
            const auto* widget = dynamic_cast<TFlexWidget*>(control);
            if (!widget || !widget->TagNameProp() || widget->TagNameProp()->Value().isEmpty())
                return;
            const QString tag = widget->TagNameProp()->Value();
            if (!tags.contains(tag))
                tags << tag;
            bindings[n] << QStringLiteral("  %1_display_%2(pv);").arg(widget->UniqName(), tag);
        });
    for (const QString& tag : tags)
        header.Add(QStringLiteral("extern HVAR %s;"), tag);
    header.AddStrings(lines(main, rmDeclareHeader, 1));
    header.AddStrings(lines(setup, rmDeclareHeader, 2));
    header.SaveToFile(out.filePath("frames.h"), TTextEncoding::Utf8);
    ASSERT_FALSE(bindings[0].isEmpty());

    for (int n = 0; n < 2; ++n) {
        TFlexScheme* frame = frames[n];
        const int number = n + 1;
        TFStrings c;
        c.Add(QStringLiteral("#include \"frames.h\""));
        c.Add(QString::fromUtf8(n == 0 ? Pictures : UserHandlers));
        c.AddStrings(lines(frame, rmDeclareWidget, number));
        c.Add(QStringLiteral("void hmi_InitFrameWidgets%d(void)"), number);
        c.Add(QStringLiteral("{"));
        c.AddStrings(lines(frame, rmAddWidget, number));
        c.Add(QStringLiteral("}"));
        c.Add(QStringLiteral("void hmi_FreeFrameWidgets%d(void)"), number);
        c.Add(QStringLiteral("{"));
        c.AddStrings(lines(frame, rmRemoveWidget, number));
        c.Add(QStringLiteral("}"));
        c.AddStrings(lines(frame, rmDeclareFunction, number));
        // The frame's tag bindings call the display functions.
        c.Add(QStringLiteral("void frame%d_bindings(PVAR pv)"), number);
        c.Add(QStringLiteral("{"));
        c.AddStrings(bindings[n]);
        c.Add(QStringLiteral("}"));
        const QString source = out.filePath(QStringLiteral("_%1.c").arg(frame->Name()));
        c.SaveToFile(source);
        SCOPED_TRACE(source.toStdString());
        const TToolRun panel = Compile(cross, PanelFlags, source);
        EXPECT_EQ(panel.exitCode, 0) << panel.text().toStdString();
        const TToolRun host = Compile(QStandardPaths::findExecutable(QStringLiteral("gcc")), {}, source);
        EXPECT_EQ(host.exitCode, 0) << host.text().toStdString();
    }
}
