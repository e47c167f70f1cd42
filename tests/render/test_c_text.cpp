// Project texts inside generated C, put through the host compiler in strict
// ISO mode (where trigraphs are on) with every warning an error: a string
// literal holds the text byte for byte, and a comment holding the text stays
// a comment.
#include "ProgramRun.h"
#include "TestInstall.h"
#include "project/uCText.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every control character, quotes, backslashes, comment marks, trigraphs and
// letters outside ASCII, and code that must not escape a comment.
QString hostileText()
{
    QString text;
    for (ushort u = 1; u < 0x20; ++u)
        text += QChar(u);
    text += QChar(0x7F);
    text += QStringLiteral("\"'\\ ?\?= ?\?/ ?\?' ?\?( ?\?! ?\?? */ static int escaped[-1]; /* \u00DCber \u20AC\n#error escaped\n\\");
    return text;
}

} // namespace

TEST(CText, StringLiteralsAndCommentsKeepTheTextThroughTheCompiler)
{
    const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
    if (gcc.isEmpty())
        GTEST_SKIP() << "gcc is not installed";
    const QString text = hostileText();
    QTemporaryDir dir;
    const QString source = QStringLiteral("#include <stdio.h>\n"
                                          "static const char s[] = \"%1\";\n"
                                          "// %2\n"
                                          "/* %2 */\n"
                                          "int main(void) { fwrite(s, 1, sizeof s - 1, stdout); return 0; }\n")
                               .arg(CStringLiteralText(text), CCommentText(text));
    WriteTestFile(dir.filePath("text.c"), source.toUtf8());
    const TProgramRun compiled = RunProgram(gcc, {"-std=c11", "-pedantic", "-Wall", "-Wextra", "-Werror", "text.c", "-o", "text"},
                                            dir.path());
    ASSERT_EQ(compiled.ExitCode, 0) << compiled.Text().toStdString() << source.toStdString();
    const TProgramRun run = RunProgram(dir.filePath("text"), {}, dir.path());
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_EQ(run.Out, text.toUtf8());
}
