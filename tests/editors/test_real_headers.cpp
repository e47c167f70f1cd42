// Real headers parse into the functions a user would complete: the kit's
// headers, the cross toolchain's C library headers, the shared frame header
// of a rendered project and a frame's user header. The compiler itself
// (its list of the prototypes it saw, -aux-info) tells which functions each
// header declares.
#include "ParserTesting.h"
#include "ProgramRun.h"
#include "TestInstall.h"

#include "RenderedExample.h"

#include "editors/CppTokenizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

namespace {

// The functions a compiler saw declared in each header while compiling a
// source that includes headers; empty when the compiler is missing or fails.
std::map<QString, QStringList> CompilerPrototypes(const QString& compiler, const QString& includes,
                                                  const QStringList& flags)
{
    std::map<QString, QStringList> byFile;
    const QString program = QStandardPaths::findExecutable(compiler);
    QTemporaryDir dir;
    if (program.isEmpty() || !dir.isValid())
        return byFile;
    QFile source(dir.filePath("probe.c"));
    if (!source.open(QIODevice::WriteOnly))
        return byFile;
    source.write(includes.toUtf8());
    source.close();
    const TProgramRun run = RunProgram(
        program, flags + QStringList{"-aux-info", dir.filePath("probe.aux"), "-fsyntax-only", source.fileName()}, dir.path());
    QFile aux(dir.filePath("probe.aux"));
    if (!run.Finished || run.ExitCode != 0 || !aux.open(QIODevice::ReadOnly))
        return byFile;
    // "/* /path/stdio.h:200:NC */ extern int printf (const char *, ...);"
    static const QRegularExpression line(QStringLiteral("^/\\* (\\S+):\\d+:\\w+ \\*/ .*?(\\w+) \\("));
    for (const QString& text : QString::fromUtf8(aux.readAll()).split(QLatin1Char('\n')))
        if (const QRegularExpressionMatch m = line.match(text); m.hasMatch())
            byFile[QFileInfo(m.captured(1)).canonicalFilePath()] << m.captured(2);
    return byFile;
}

const QStringList NotFunctionNames = {
    "if", "while", "for", "switch", "return", "sizeof", "int", "char", "void", "long", "short", "unsigned",
    "signed", "struct", "union", "enum", "typedef", "static", "extern", "const", "volatile", "inline",
    "__attribute__", "_ATTRIBUTE", "__asm__", "__asm", "_NOTHROW", "__THROW", "__malloc_like", "__result_use_check",
    "__alloc_size", "__alloc_size2", "__nonnull", "_BEGIN_STD_C", "_END_STD_C", "__BEGIN_DECLS", "__END_DECLS",
    "__extension__", "__inline__", "__inline", "_EXFUN", "_DEFUN", "_PARAMS", "__format__", "__printf__"};

// Parses a header and checks what a user completing names would see:
// names that are functions' (not keywords or qualifier macros), each at
// a line that shows it, nothing from inside a body; answers the names.
QStringList ParseRealHeader(const QString& path)
{
    TCppTokenizer tokenizer;
    TCppParser parser;
    parser.setTokenizer(&tokenizer);
    parser.Parse(path);
    EXPECT_EQ(parser.ScannedFiles(), QStringList{path.toLower()});
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_]\\w*$"));
    for (const auto& st : parser.Statements()) {
        EXPECT_NE(st->_Scope, ssLocal) << "inside a body: " << Describe(*st).toStdString();
        if (st->_Kind != skFunction)
            continue;
        const QString what = path.toStdString().c_str() + QStringLiteral(": ") + Describe(*st);
        EXPECT_TRUE(name.match(st->_Command).hasMatch()) << what.toStdString();
        EXPECT_FALSE(NotFunctionNames.contains(st->_Command)) << what.toStdString();
        const QString near = lines.mid(std::max(0, st->_Line - 4), std::min(st->_Line, 4)).join(QLatin1Char('\n'));
        EXPECT_TRUE(near.contains(QRegularExpression("\\b" + st->_Command + "\\s*\\(")))
            << what.toStdString() << "\n" << near.toStdString();
    }
    return FunctionNames(parser);
}

// Every function the compiler saw declared in one of the files is listed.
void ExpectAllListed(const std::map<QString, QStringList>& prototypes, const QStringList& files)
{
    for (const QString& file : files) {
        const QString path = QFileInfo(file).canonicalFilePath();
        const auto declared = prototypes.find(path);
        ASSERT_NE(declared, prototypes.end()) << "the compiler saw no prototype in " << path.toStdString();
        const QStringList listed = ParseRealHeader(path);
        for (const QString& function : declared->second)
            EXPECT_TRUE(listed.contains(function)) << path.toStdString() << ": " << function.toStdString();
    }
}

QString BuildDir()
{
    QDir build = QFileInfo(QStringLiteral(VELMARIS_PROGRAM)).dir();
    build.cdUp();
    return build.path();
}

} // namespace

TEST(RealHeaders, TheKitsHeadersListTheirFunctions)
{
    const QString include = TTestInstall::sourceDir() + "/kit/include";
    const auto prototypes = CompilerPrototypes("gcc", "#include \"velmaris_kit.h\"\n",
                                               {"-I" + include, "-I" + BuildDir() + "/kit/fonts"});
    if (prototypes.empty())
        GTEST_SKIP() << "gcc could not compile the kit's headers: nothing to compare with";
    QStringList headers;
    for (const QString& header : QDir(include).entryList({"*.h"}, QDir::Files))
        if (prototypes.count(QFileInfo(include + "/" + header).canonicalFilePath()))
            headers << include + "/" + header;
    EXPECT_GE(headers.size(), 8);
    ExpectAllListed(prototypes, headers);
    EXPECT_TRUE(ParseRealHeader(include + "/hmi_runtime.h").contains("hmi_GotoFrameByName"));
    EXPECT_TRUE(ParseRealHeader(include + "/hmi_modbus.h").contains("mtm_Register"));
}

TEST(RealHeaders, TheCrossToolchainsCLibraryHeadersListTheirFunctions)
{
    const auto prototypes =
        CompilerPrototypes("arm-none-eabi-gcc", "#include <stdio.h>\n#include <string.h>\n#include <stdlib.h>\n", {});
    QStringList headers;
    for (const auto& [file, names] : prototypes)
        for (const char* header : {"/stdio.h", "/string.h", "/stdlib.h"})
            if (file.endsWith(QLatin1String(header)) && !file.contains("/sys/"))
                headers << file;
    if (headers.size() != 3)
        GTEST_SKIP() << "the cross toolchain (arm-none-eabi-gcc with newlib) is not installed";
    ExpectAllListed(prototypes, headers);
    const QStringList all = ParseRealHeader(headers[0]) + ParseRealHeader(headers[1]) + ParseRealHeader(headers[2]);
    for (const char* function : {"printf", "fopen", "fclose", "sprintf", "memcpy", "strlen", "strcmp", "malloc", "free", "atoi"})
        EXPECT_TRUE(all.contains(function)) << function;
}

class RenderedHeaders : public RenderedExampleTest {
protected:
    void SetUp() override
    {
        RenderedExampleTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(renderCopy("examples/Bottling", "Bottling"));
        ASSERT_TRUE(QFileInfo::exists(Tdm().ProjectDir() + "_frame0.h"));
    }
};

TEST_F(RenderedHeaders, TheSharedFrameHeaderAndAFramesUserHeaderListTheirFunctions)
{
    const QString folder = Tdm().ProjectDir();
    const QString kit = TTestInstall::sourceDir() + "/kit/include";
    const auto prototypes = CompilerPrototypes("gcc", "#include \"_frame0.h\"\n#include \"__settings.h\"\n",
                                               {"-I" + folder, "-I" + kit, "-I" + BuildDir() + "/kit/fonts"});
    if (prototypes.empty())
        GTEST_SKIP() << "gcc could not compile the rendered headers: nothing to compare with";
    ExpectAllListed(prototypes, {folder + "_frame0.h", folder + "bottling.h"});
    // The user header defines the frame's handlers (static ones included);
    // the compiler lists only what it saw declared, so the handlers are named.
    const QStringList handlers = ParseRealHeader(folder + "__settings.h");
    for (const char* handler : {"ShowValues", "Settings5OnCreate", "Settings5OnShow", "Settings5OnHide", "GoHome"})
        EXPECT_TRUE(handlers.contains(handler)) << handler;
}
