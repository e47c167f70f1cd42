// "velmaris ladder": the generated C of one ladder program on standard output,
// with the tags of a project or without; messages that the IDE shows in a box
// go to standard error without stopping; refused programs, missing files and
// wrong arguments end with a message and a non-zero exit code.
#include "CliFixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

const QByteArray Project = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<xml>\r\n<Project Version =\"1.4\">\r\n"
                           "  <Virtual>\r\n      <IO Type=\"DI\" Name=\"X1\" />\r\n      <IO Type=\"DO\" Name=\"Y1\" />\r\n"
                           "  </Virtual>\r\n  <Configuration>\r\n    <Ladder Version=\"0\" />\r\n  </Configuration>\r\n"
                           "</Project>\r\n</xml>\r\n";

QByteArray ladder(const QByteArray& contact, const QByteArray& coil, const QByteArray& more = QByteArray())
{
    return "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<xml>\r\n<Rung>\r\n  <Head Label=\"\"/>\r\n  <ContactSeries>\r\n    " +
           contact + "\r\n" + more + "  </ContactSeries>\r\n  <CoilSeries>\r\n    " + coil +
           "\r\n  </CoilSeries>\r\n  <Tail />\r\n</Rung>\r\n</xml>\r\n";
}

const char* const WorkedRung = R"(static BYTE r0_s1_c0(BYTE en)
{
  if (!en) return 0;
  return (VAR_VALUE(X1)?1:0);
}

static BYTE r0_s1(BYTE en)
{
  en &= r0_s1_c0(en);
  return en;
}

static BYTE r0_s2_coil0(BYTE en)
{
  return (en);
}

static BYTE r0_s2(BYTE en)
{
      VAR_WRITE_DEVICE(Y1, r0_s2_coil0(en));
  return en;
}

//@rung0
static BYTE r0(BYTE en)
{
  en &= r0_s1(en);
  return r0_s2(en);
}
//====================================

static rung_func __rung_table[] =
{
  r0,
};



BYTE ladder_main_ldx(BYTE en)
{
  g_NextRung = 0;
  while (g_NextRung < 1) {
    __rung_table[g_NextRung++](en);
	if (g_NextRung < 0) break;
  }
  return 0;
}

)";

class CliLadderTest : public CliFixture {
protected:
    void SetUp() override
    {
        CliFixture::SetUp();
        WriteTestFile(path("P.hxp"), Project);
    }

    QString path(const QString& name) const { return install.path("Projects/P/" + name); }

    TRun run(const QStringList& args) { return CliFixture::run(QStringList{"ladder"} + args, install.path("Projects/P")); }
};

} // namespace

TEST_F(CliLadderTest, PrintsTheProgramWithTheProjectsTags)
{
    WriteTestFile(path("Main.ldx"), ladder(R"(<Contact Type="0" VarType="DI" VarName="X1" />)", R"(<Coil Type="0" VarName="Y1"/>)"));
    TRun r = run({"Main.ldx", "--project", path("P.hxp")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, WorkedRung);
    EXPECT_EQ(r.err, "");

    // Without the project the names find no tags: the contact is open, the coil writes nothing.
    r = run({path("Main.ldx")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("  if (!en) return 0;\n  return 0;\n}")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("\n    r0_s2_coil0(en);\n")) << r.out.toStdString();
}

// The project's ladder option (0: plain style) applies; a block that is not
// configured is reported on standard error and compiles as "return 1;".
TEST_F(CliLadderTest, MessagesOfTheCompilerGoToStandardError)
{
    WriteTestFile(path("Main.ldx"),
                  ladder(R"(<Contact Type="0" VarType="DI" VarName="X1" />)", R"(<Coil Type="2" VarName="Y1"/>)",
                         "    <Function Name=\"TON\" Category=\"Timer\" DisplayName=\"TON\" Rows=\"2\">\r\n"
                         "    </Function>\r\n"));
    const TRun r = run({"Main.ldx", "--project", "P.hxp"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("//@TON\nstatic BYTE r0_s1_f1(BYTE en)\n{\nreturn 1;\n}\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("    if (en) {\n         VAR_WRITE_DEVICE(Y1, 1);\n    }\n")) << r.out.toStdString();
    EXPECT_EQ(r.err, "warning: Function Block [TON] is missed or not well configured.\nSo, it is disabbled by Velmaris "
                     "currently.\n\nPlease select and configure it again.\n");
}

TEST_F(CliLadderTest, FailuresEndWithAMessage)
{
    WriteTestFile(path("Set.ldx"), ladder(R"(<Contact Type="0" />)", R"(<Coil Type="2" />)"));
    struct Case {
        QStringList args;
        int exitCode;
        const char* message;
    };
    const Case cases[] = {
        {{"Set.ldx"}, 1, "The ladder program Set.ldx cannot be compiled.\n\nRung 1: a set coil has no variable.\n"},
        {{"Gone.ldx"}, 1, "Gone.ldx"},
        {{"Set.ldx", "--project", "Gone.hxp"}, 1, "Gone.hxp"},
        {{}, 2, "Usage: velmaris ladder <file.ldx> [--project <project.hxp>]\n"},
        {{"Set.ldx", "--project"}, 2, "Usage: velmaris ladder"},
        {{"Set.ldx", "Other.ldx"}, 2, "Usage: velmaris ladder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const TRun r = run(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_EQ(r.out, "");
    }
}
