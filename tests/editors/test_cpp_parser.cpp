// The declaration parser on tricky C: which declarations it records, with
// their kind, type, name, arguments and lines; files, includes and logging.
#include "CaseName.h"
#include "ParserTesting.h"

#include "editors/CppTokenizer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One parse of a text under a file name, with the statements expected in Describe's form: kind and
// type, name, arguments, line, and the line of the matching declaration or definition.
struct TParseCase {
    std::string Name;
    const char* FileName;  // its extension decides between header and C file
    const char* Text;
    QStringList Expected;
};

const TParseCase ParseCases[] = {
    {"PrototypeAndDefinitionInAHeader", "unit.h", "int f(int a);\n\nint f(int a)\n{\n  return a;\n}\n",
     {"Function int|f|(int a)|1|3"}},
    {"PrototypeAndDefinitionInACFile", "unit.c", "int f(int a);\n\nint f(int a)\n{\n  return a;\n}\n",
     {"Function int|f|(int a)|3|3"}},
    {"PrototypesOfACFileAreDropped", "unit.c", "void later(void);\nint n;\n", {"Variable int|n||2|2"}},
    {"StaticFunction", "unit.c", "static void g(void)\n{\n}\n", {"Function static void|g|(void)|1|1"}},
    {"PointerResult", "unit.h", "char *name_of(int id);\nconst char **names(void);",
     {"Function char *|name_of|(int id)|1|1", "Function char **|names|(void)|2|2"}},
    {"FunctionPointerMemberIsNoFunction", "unit.h", "struct S {\n  int (*cb)(int);\n  int n;\n};",
     {"Class struct|S||1|1", "Variable int|n||3|3"}},
    {"FunctionPointerTypedefIsNoFunction", "unit.h", "typedef void (*handler_t)(int);\nvoid h(handler_t f);",
     {"Function void|h|(handler_t f)|2|2"}},
    {"DefinesWithContinuationLines", "unit.h",
     "#define SQUARE(x) \\\n  ((x) * (x))\n#define ONE 1\nint use(void);\n#define TWO() \\\n  { f(); }\nint more(void);",
     {"Function int|use|(void)|4|4", "Function int|more|(void)|7|7"}},
    {"CommentsInsideDeclarations", "unit.h",
     "int /* result */ sum(int a, /* b */ int b) /* tail */;\n// int commented(void);\n/* int gone(void); */",
     {"Function int|sum|(int a, int b)|1|1"}},
    {"KAndRDefinition", "unit.c", "int old(a, b)\n  int a;\n  char *b;\n{\n  int local;\n  return a;\n}\nint after;",
     {"Function int|old|(a, b)|1|1", "Variable int|after||8|8"}},
    {"BodiesAreSkipped", "unit.c",
     "void run(void)\n{\n  int i;\n  for (i = 0; i < 3; i++) { step(i); }\n  struct T { int t; } v;\n}\nint tail;",
     {"Function void|run|(void)|1|1", "Variable int|tail||7|7"}},
    {"UnterminatedBody", "unit.h", "void open(void) {\n  int x;\n  if (x) {\n", {"Function void|open|(void)|1|1"}},
    {"UnterminatedCommentEndsTheText", "unit.h", "int a(void);\n/* int b(void);", {"Function int|a|(void)|1|1"}},
    {"UnterminatedStringEndsTheText", "unit.h", "int a(void);\nchar *s = \"x; int b(void);",
     {"Function int|a|(void)|1|1", "Variable char *|s||2|2"}},
    {"EnumsWithValuesAndArrays", "unit.h", "enum color { RED = 1, GREEN, BLUE = 1 << 2 };\nenum { FIRST, LIST[3] };",
     {"Enum enum color|RED||1|1", "Enum enum color|GREEN||1|1", "Enum enum color|BLUE||1|1", "Enum enum|FIRST||2|2",
      "Enum enum|LIST|[3]|2|2"}},
    {"StructWithBitFields", "unit.h", "struct flags {\n  unsigned ready : 1;\n  unsigned error : 1, busy : 2;\n};",
     {"Class struct|flags||1|1", "Variable unsigned|ready||2|2", "Variable unsigned|error||3|3",
      "Variable unsigned|busy||3|3"}},
    {"TypedefStruct", "unit.h", "typedef struct tag_point {\n  int x, y;\n} point_t, *point_p;\nint after;",
     {"Class typedef struct|tag_point||1|1", "Class typedef struct|point_t||3|3", "Class typedef struct *|point_p||3|3",
      "Variable int|x||2|2", "Variable int|y||2|2", "Variable int|after||4|4"}},
    {"OtherTypedefsAreSkipped", "unit.h", "typedef unsigned char BYTE;\ntypedef enum { ON, OFF } state_t;\nBYTE b;",
     {"Variable BYTE|b||3|3"}},
    {"ForwardDeclaredStruct", "unit.h", "struct later;\nstruct later\n{\n  int v;\n};",
     {"Class struct|later||1|2", "Variable int|v||4|4"}},
    {"VariablesWithInitializers", "unit.h", "int counter = 0, limit = f(1, 2);\nconst char *name = \"x\";\nint table[4];",
     {"Variable int|counter||1|1", "Variable int|limit||1|1", "Variable char *|name||2|2", "Variable int|table|[4]|3|3"}},
    {"ExternAndStaticVariables", "unit.h", "extern int shared;\nstatic int hidden;",
     {"Variable int|shared||1|1", "Variable static int|hidden||2|2"}},
    {"AttributesAfterTheArguments", "unit.h",
     "int print(const char *, ...) __attribute__((format(printf, 1, 2)));\n"
     "void *xmalloc(unsigned n) __malloc_like __alloc_size(1) _NOTHROW;\nint pure(void) PURE;",
     {"Function int|print|(const char *, ...)|1|1", "Function void *|xmalloc|(unsigned n)|2|2",
      "Function int|pure|(void)|3|3"}},
    {"MacroCallBeforeADeclarationIsNoFunction", "unit.h", "DECLARE(x)\nint y;",
     {"Variable int|y||2|2"}},
    {"MemberAccessIsNoFunction", "unit.c", "int v = s.f(1);\nx->call(2);\nint w;",
     {"Variable int|v||1|1", "Variable int|w||3|3"}},
    {"LinkageBlockKeepsTheLevel", "unit.h", "#ifdef __cplusplus\nextern \"C\" {\n#endif\nint api(void);\n#ifdef __cplusplus\n}\n#endif\nint next(void);",
     {"Function int|api|(void)|4|4", "Function int|next|(void)|8|8"}},
    {"FloatNumbersInAnInitializerList", "unit.h", "float k[] = {1.5, 2.5};\nint after(void);",
     {"Function int|after|(void)|2|2"}},
};

// Runs each ParseCases entry as its own test.
class ParserCase : public ::testing::TestWithParam<TParseCase> {};

// The text is passed in directly; the file name only picks header or C-file handling by its
// extension.
TEST_P(ParserCase, RecordsTheExpectedDeclarations)
{
    TCppParser parser;
    parser.ParseText(QString::fromUtf8(GetParam().Text), QString::fromUtf8(GetParam().FileName));
    EXPECT_EQ(Describe(parser), GetParam().Expected);
}

// The fourth argument builds each instance's test name through TNamedCase.
INSTANTIATE_TEST_SUITE_P(Parser, ParserCase, ::testing::ValuesIn(ParseCases), TNamedCase());

// _ParentID indexes Statements(), with a negative value for none, shown as "-". Members of a
// nested structure get that structure as parent and are listed after the member declared with it,
// so b follows in. Every member is ssClassLocal and scsPublic, while file-level names are ssGlobal
// with scsNone.
TEST(Parser, StructureMembersHaveTheStructureAsParent)
{
    TCppParser parser;
    parser.ParseText(QStringLiteral("struct outer {\n  int a;\n  struct inner { int b; } in;\n  int c;\n};\nint d;"),
                     QStringLiteral("u.h"));
    QStringList found;
    for (const auto& st : parser.Statements()) {
        const QString parent = st->_ParentID < 0 ? QStringLiteral("-") : parser.Statements()[size_t(st->_ParentID)]->_Command;
        found << st->_Command + QLatin1Char('<') + parent + QLatin1Char(' ') + StatementScopeStr(st->_Scope) +
                     QLatin1Char(' ') + StatementClassScopeStr(st->_ClassScope);
    }
    EXPECT_EQ(found, QStringList({"outer<- ssGlobal scsNone", "a<outer ssClassLocal scsPublic",
                                  "inner<outer ssClassLocal scsPublic", "in<outer ssClassLocal scsPublic",
                                  "b<inner ssClassLocal scsPublic", "c<outer ssClassLocal scsPublic",
                                  "d<- ssGlobal scsNone"}));
}

// The braces of extern "C" add no level: api, v and after are the only three statements, all
// ssGlobal.
TEST(Parser, WhatALinkageBlockHoldsIsAtFileLevel)
{
    TCppParser parser;
    parser.ParseText(QStringLiteral("extern \"C\" {\nint api(void);\nint v;\n}\nint after;"), QStringLiteral("u.h"));
    ASSERT_EQ(parser.Statements().size(), 3u);
    for (const auto& st : parser.Statements())
        EXPECT_EQ(st->_Scope, ssGlobal) << st->_Command.toStdString();
}

// The extension checks ignore case and accept .c, .cc, .cpp and .h, .hh, .hpp; .txt and a name
// without an extension are neither.
TEST(Parser, TextFormsOfTheKindsAndScopes)
{
    EXPECT_EQ(StatementKindStr(skFunction), "Function");
    EXPECT_EQ(StatementKindStr(skPreprocessor), "Preprocessor");
    EXPECT_EQ(StatementScopeStr(ssClassLocal), "ssClassLocal");
    EXPECT_EQ(StatementClassScopeStr(scsProtected), "scsProtected");
    EXPECT_TRUE(IsCfile("a/b.CPP") && IsCfile("x.c") && IsCfile("x.cc"));
    EXPECT_TRUE(IsHfile("a/b.H") && IsHfile("x.hpp") && IsHfile("x.hh"));
    EXPECT_FALSE(IsCfile("x.h") || IsHfile("x.c") || IsHfile("x.txt") || IsCfile("c"));
}

class ParserFiles : public ::testing::Test {
protected:
    // Returns the full path; the QFile closes when it leaves scope, so the file is complete before
    // the parser opens it.
    QString write(const QString& name, const QByteArray& text)
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return f.fileName();
    }
    QTemporaryDir dir;
    TCppTokenizer tokenizer;
    TCppParser parser;
    void SetUp() override { parser.setTokenizer(&tokenizer); }
};

// A C file is scanned after its header; the definition completes the
// header's prototype. Names are opened as given; compared in lower case.
TEST_F(ParserFiles, ACFileCompletesItsHeadersPrototypes)
{
    const QString header = write("Frame_Main.h", "int on_press(int id);\nint only_declared(void);\n");
    QDir(dir.path()).mkdir("Inc");
    const QString helpers = write("Inc/Helpers.h", "");
    // The second include uses a backslash and a subfolder, and is resolved from the C file's
    // folder.
    const QString source = write("Frame_Main.c", "#include \"Frame_Main.h\"\n#include \"Inc\\Helpers.h\"\nint on_press(int id)\n{\n  return id;\n}\n");
    parser.Parse(source);
    EXPECT_EQ(Describe(parser), QStringList({"Function int|on_press|(int id)|1|3", "Function int|only_declared|(void)|2|2"}));
    const TStatement& st = *parser.Statements().front();
    EXPECT_EQ(st._FileName, header.toLower());
    EXPECT_EQ(st._DeclImplFileName, source.toLower());
    // Both paths are stored lower-cased, the header before the C file.
    EXPECT_EQ(parser.ScannedFiles(), QStringList({header.toLower(), source.toLower()}));
    ASSERT_EQ(parser.Includes().size(), 2u);
    // The second include record belongs to the C file; IncludeFiles lists each resolved path in
    // quotes, each one followed by a comma.
    EXPECT_EQ(parser.Includes()[1].BaseFile, source.toLower());
    EXPECT_EQ(parser.Includes()[1].IncludeFiles, "\"" + header.toLower() + "\",\"" + helpers.toLower() + "\",")
        << "completed from the file's folder";
}

// A file of another extension, a missing file, an empty file and an empty path all give no
// statements; with Enabled false, even a valid header is not parsed.
TEST_F(ParserFiles, OtherFilesAndMissingFilesYieldNothing)
{
    parser.Parse(write("notes.txt", "int f(void);"));
    parser.Parse(dir.filePath("missing.h"));
    parser.Parse(write("empty.h", ""));
    parser.Parse(QString());
    EXPECT_TRUE(parser.Statements().empty());
    parser.Enabled = false;
    parser.Parse(write("off.h", "int f(void);"));
    EXPECT_TRUE(parser.Statements().empty());
}

// The lines are written to a temporary file named hmi*.c in the temp folder, whose lower-cased
// path becomes the statement's file name; the file is deleted after parsing.
TEST_F(ParserFiles, LinesAreParsedAsATemporaryCFile)
{
    parser.Parse(QStringList({"int handler(void)", "{", "  return 0;", "}"}));
    ASSERT_EQ(Describe(parser), QStringList({"Function int|handler|(void)|1|1"}));
    const QFileInfo file(parser.Statements().front()->_FileName);
    EXPECT_EQ(file.absolutePath(), QDir::tempPath().toLower());
    EXPECT_TRUE(file.fileName().startsWith("hmi") && file.fileName().endsWith(".c")) << file.fileName().toStdString();
    for (const QString& left : QDir::temp().entryList({"hmi*.c"}, QDir::Files))
        EXPECT_NE(left.toLower(), file.fileName()) << "removed afterwards";
}

// Reset(true) empties the statements but keeps counting identifiers, so the same lines parsed
// again get IDs from lastId + 1; Reset(false) starts again from 0.
TEST_F(ParserFiles, AKeepingResetRemovesEverythingAndIdentifiersGoOn)
{
    const QStringList lines = {"int a(void);", "void b(void) {}", "int c;"};
    parser.Parse(lines);
    const QStringList first = Describe(parser);
    const int lastId = parser.Statements().back()->_ID;
    parser.Reset(true);
    EXPECT_TRUE(parser.Statements().empty());
    parser.Parse(lines);
    EXPECT_EQ(Describe(parser), first);
    EXPECT_EQ(parser.Statements().front()->_ID, lastId + 1);
    parser.Reset(false);
    parser.Parse(lines);
    EXPECT_EQ(parser.Statements().front()->_ID, 0);
}

// Each message begins with "[parser   ]: ". After the start and file messages comes one line per
// statement, with a kind mark (-P- preprocessor, -C- structure, -V- variable, -M- member
// function), its line number and its text. The #define is logged as an unknown definition, and
// timing messages close the log.
TEST_F(ParserFiles, LogsTheParseWhenAsked)
{
    QStringList log;
    parser.OnLogStatement = [&log](const QString& msg) { log << msg; };
    parser.LogStatements = true;
    const QString file = write("log.h", "#include <stdio.h>\n#define X 1\nstruct S {\n  int v;\n  int f(void);\n};\n");
    parser.Parse(file);
    ASSERT_GE(log.size(), 8);
    EXPECT_EQ(log[0], "[parser   ]: Starting.");
    EXPECT_EQ(log[1], "[parser   ]: Parsing " + file);
    EXPECT_EQ(log.mid(2, 5), QStringList({"[parser   ]: -P-    1 #include <stdio.h>", "[parser   ]: Unknown definition: #define X 1",
                                          "[parser   ]: -C-    3 struct S", "[parser   ]: -V-    4   int v",
                                          "[parser   ]: -M-    5   int f (void)"}));
    EXPECT_TRUE(log[7].startsWith("[parser   ]: Done in ")) << log[7].toStdString();
    EXPECT_TRUE(log.back().startsWith("[parser   ]: Total parsing done in ")) << log.back().toStdString();
}

} // namespace
