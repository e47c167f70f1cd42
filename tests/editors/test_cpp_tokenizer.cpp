// The C tokenizer on tricky C: which pieces become tokens, their text after
// clean-up and the line each starts on.
#include "CaseName.h"

#include "editors/CppTokenizer.h"

#include <QBuffer>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Googletest looks for a PrintTo overload to show values in failure messages; this one prints a
// QString as quoted UTF-8 text, as in the QString comparisons of the tests below.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// The tokens without the end marker as "text@line", joined by " | ".
QString Describe(const std::vector<TToken>& tokens)
{
    QStringList parts;
    // The loop stops one short of the end so the end marker is left out; writing the bound as i +
    // 1 < size instead of i < size - 1 keeps an empty vector from wrapping the unsigned size
    // round.
    for (size_t i = 0; i + 1 < tokens.size(); ++i)
        parts << tokens[i].Text + QLatin1Char('@') + QString::number(tokens[i].Line);
    return parts.join(QStringLiteral(" | "));
}

// Tokenizes the text and answers its description, first checking that even empty or blank text
// leaves a token, the end marker, whose text is empty.
QString Tokens(const QString& text)
{
    TCppTokenizer tokenizer;
    tokenizer.TokenizeText(text);
    EXPECT_FALSE(tokenizer.Tokens().empty());
    // The guard keeps back() from being called on an empty vector after the expectation above has
    // failed.
    if (!tokenizer.Tokens().empty()) {
        EXPECT_TRUE(tokenizer.Tokens().back().Text.isEmpty()) << "the last token is the end marker";
    }
    return Describe(tokenizer.Tokens());
}

struct TTokenCase {
    std::string Name;
    const char* Text;
    // An empty Expected means only the end marker came out.
    const char* Expected;
};

// As the cases show, a value after = is dropped, an argument list is one token with comments
// removed and blanks made one, literals outside argument lists vanish, and each token carries the
// line it starts on: "(int a,\n int b)" is at 1 and the ";" after it at 2.
const TTokenCase TokenCases[] = {
    {"InitializerWithBlanks", "int a = 5;", "int@1 | a@1 | ;@1"},
    {"InitializerWithoutBlanks", "int a=5;", "int@1 | a@1 | ;@1"},
    {"SeveralInitializers", "int a = f(1, 2), b = {3};", "int@1 | a@1 | ,@1 | b@1 | {@1 | 3@1 | }@1 | ;@1"},
    {"FunctionHeadAndBrace", "void f(int x)\n{", "void@1 | f@1 | (int x)@1 | {@2"},
    {"PointerMarkStaysOnTheName", "char *name;", "char@1 | *name@1 | ;@1"},
    {"ArraySuffixJoinsTheName", "int buf [10][2];", "int@1 | buf[10][2]@1 | ;@1"},
    {"DefineWithContinuationLine", "#define MAX(a, b) \\\n    ((a) > (b) ? (a) : (b))\nint x;",
     "#define MAX(a, b) ((a) > (b) ? (a) : (b))@1 | int@3 | x@3 | ;@3"},
    {"DefineWithLineComment", "#define ONE 1 // one\nint y;", "#define ONE 1 @1 | int@2 | y@2 | ;@2"},
    {"DefineWithBlockCommentOverLines", "#define TWO 2 /* a\n b */\nint z;", "#define TWO 2 @1 | int@3 | z@3 | ;@3"},
    {"LiteralsNeverBecomeTokens", "puts(\"a;b{c}\");\nchar c = '}';\nx = \"q\";",
     "puts@1 | (\"a;b{c}\")@1 | ;@1 | char@2 | c@2 | ;@2 | x@3 | ;@3"},
    {"EscapedQuoteInsideArguments", "f(\"a\\\")b\", ')');", "f@1 | (\"a\\\")b\", ')')@1 | ;@1"},
    {"CommentsInsideADeclaration", "int /* count */ n; // trailing\nlong m;", "int@1 | n@1 | ;@1 | long@2 | m@2 | ;@2"},
    {"CommentsInsideArguments", "int sum(int a, /* second */\n        int b);", "int@1 | sum@1 | (int a, int b)@1 | ;@2"},
    {"BlanksInsideArgumentsBecomeOne", "f(int\t  a,\n   char b);", "f@1 | (int a, char b)@1 | ;@2"},
    {"FunctionPointer", "int (*cb)(int);", "int@1 | (*cb)@1 | (int)@1 | ;@1"},
    {"ScopedName", "int A::B::f(void);", "int@1 | A::B::f@1 | (void)@1 | ;@1"},
    {"MemberAccess", "a->b = 1; s.c;", "a->@1 | b@1 | ;@1 | s.@1 | c@1 | ;@1"},
    {"MemberOfACallResult", "f(x).y = 2; g(x)->z;", "f@1 | (x)@1 | ;@1 | g@1 | (x)@1 | ;@1"},
    {"Numbers", "{ 1.5, 0x1FL, 42 }", "{@1 | 1.@1 | 5@1 | ,@1 | 0x1FL@1 | ,@1 | 42@1 | }@1"},
    {"EnumWithValuesAndArray", "enum E { A = 1 << 2, B[2], C };",
     "enum@1 | E@1 | {@1 | A@1 | ,@1 | B[2]@1 | ,@1 | C@1 | }@1 | ;@1"},
    {"BitField", "unsigned x : 3;", "unsigned@1 | x@1 | :@1 | 3@1 | ;@1"},
    {"CrLfLines", "int a;\r\nint b;\r\n", "int@1 | a@1 | ;@1 | int@2 | b@2 | ;@2"},
    {"BlankLinesCount", "\n\n\nint a;", "int@4 | a@4 | ;@4"},
    {"TemplateArguments", "map<int, char> m;", "map<int, char>@1 | m@1 | ;@1"},
    {"ShiftBelongsToTheWord", "cout << x << y;", "cout << x << y@1 | ;@1"},
    {"UnterminatedString", "int a; char *s = \"abc", "int@1 | a@1 | ;@1 | char@1 | *s@1"},
    {"UnterminatedComment", "int a; /* never closed\nint b;", "int@1 | a@1 | ;@1"},
    {"UnterminatedArguments", "void f(int a,\n int b", "void@1 | f@1 | (int a, int b@1"},
    {"EmptyText", "", ""},
    {"OnlyBlanks", " \t\r\n ", ""},
};

// The fixture has no members; each entry of TokenCases becomes one run of YieldsTheExpectedTokens.
class TokenizerCase : public ::testing::TestWithParam<TTokenCase> {};

TEST_P(TokenizerCase, YieldsTheExpectedTokens)
{
    // Converted to std::string so that it compares with the case's const char* text.
    EXPECT_EQ(Tokens(QString::fromUtf8(GetParam().Text)).toStdString(), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Tokenizer, TokenizerCase, ::testing::ValuesIn(TokenCases), TNamedCase());

TEST(Tokenizer, AnArgumentListLongerThanTheScratchBufferYieldsNoToken)
{
    // list(n) gives a list of exactly n characters, the parentheses included: list(5) is "(xxx)".
    const auto list = [](int length) { return QLatin1Char('(') + QString(length - 2, QLatin1Char('x')) + QLatin1Char(')'); };
    const QString fits = list(TCppTokenizer::MaxArgListLength);
    // A list of exactly MaxArgListLength characters still becomes a token; one character more
    // drops the list, while "f" and ";" around it stay.
    EXPECT_EQ(Tokens("f" + fits + ";"), "f@1 | " + fits + "@1 | ;@1");
    EXPECT_EQ(Tokens("f" + list(TCppTokenizer::MaxArgListLength + 1) + ";"), "f@1 | ;@1");
}

TEST(Tokenizer, TheTextEndsAtItsFirstNul)
{
    // The NUL ends the text, so "int b;" after it is never seen.
    EXPECT_EQ(Tokens(QStringLiteral("int a;") + QChar(0) + QStringLiteral("int b;")), "int@1 | a@1 | ;@1");
    const QString text = QStringLiteral("int c;");
    TCppTokenizer tokenizer;
    tokenizer.Tokenize(text.constData());  // QString's own data is NUL-terminated
    EXPECT_EQ(Describe(tokenizer.Tokens()), "int@1 | c@1 | ;@1");
}

TEST(Tokenizer, TheEndMarkerHasTheLastLine)
{
    TCppTokenizer tokenizer;
    tokenizer.TokenizeText(QStringLiteral("int a;\n\nint b;\n"));
    ASSERT_FALSE(tokenizer.Tokens().empty());
    // The text has three lines; the newline at its end starts no fourth, so the marker carries 3.
    EXPECT_EQ(tokenizer.Tokens().back().Line, 3);
}

TEST(Tokenizer, FilesAreReadAsUtf8UnlessAByteOrderMarkSaysOtherwise)
{
    QTemporaryDir dir;
    // The QFile closes when the lambda returns, so the bytes are written before Tokenize opens the
    // file by the name it answers.
    const auto write = [&dir](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    TCppTokenizer tokenizer;
    // The three bytes before the text are the UTF-8 byte order mark; they yield no token, and the
    // multibyte letters come through whole.
    tokenizer.Tokenize(write("utf8.h", "\xEF\xBB\xBF" "f(\"gr\xC3\xBC\xC3\x9F" "e\");"));
    EXPECT_EQ(Describe(tokenizer.Tokens()), QString::fromUtf8("f@1 | (\"grüße\")@1 | ;@1"));
    // FF FE is the UTF-16 little-endian byte order mark, followed by the QString's own UTF-16
    // units.
    QByteArray utf16("\xFF\xFE");
    const QString wide = QStringLiteral("long w;");
    utf16.append(reinterpret_cast<const char*>(wide.utf16()), wide.size() * 2);
    tokenizer.Tokenize(write("utf16.h", utf16));
    EXPECT_EQ(Describe(tokenizer.Tokens()), "long@1 | w@1 | ;@1");
    // The byte E9 is no valid UTF-8, yet it is read, as é.
    tokenizer.Tokenize(write("latin1.h", "f(\"caf\xE9\");"));
    EXPECT_EQ(Describe(tokenizer.Tokens()), QString::fromUtf8("f@1 | (\"café\")@1 | ;@1"));

    // An empty or missing file leaves no tokens at all, not even the end marker that empty text
    // gets, and the tokens of the run before are gone.
    tokenizer.Tokenize(write("empty.h", ""));
    EXPECT_TRUE(tokenizer.Tokens().empty());
    tokenizer.Tokenize(dir.filePath("missing.h"));
    EXPECT_TRUE(tokenizer.Tokens().empty());
}

TEST(Tokenizer, AStreamIsReadFromItsStartAsUtf16)
{
    const QString text = QStringLiteral("int s;");
    // UTF-16 units without a byte order mark; seeking past the first two characters still yields
    // "int", since reading starts from the stream's beginning.
    QByteArray bytes(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    buffer.seek(4);
    TCppTokenizer tokenizer;
    tokenizer.Tokenize(&buffer);
    EXPECT_EQ(Describe(tokenizer.Tokens()), "int@1 | s@1 | ;@1");
}

TEST(Tokenizer, LogsEveryTokenAndAMissingStream)
{
    TCppTokenizer tokenizer;
    QStringList log;
    tokenizer.OnLogToken = [&log](const QString& msg) { log << msg; };
    // With LogTokens off, neither the missing stream nor the tokens reach OnLogToken.
    tokenizer.Tokenize(static_cast<QIODevice*>(nullptr));
    tokenizer.TokenizeText(QStringLiteral("int a;"));
    EXPECT_TRUE(log.isEmpty()) << "logging is off by default";

    tokenizer.LogTokens = true;
    tokenizer.Tokenize(static_cast<QIODevice*>(nullptr));
    EXPECT_TRUE(tokenizer.Tokens().empty());
    tokenizer.TokenizeText(QStringLiteral("\nint a;"));
    EXPECT_EQ(log, QStringList({"[tokenizer]: Non-existent stream.", "[tokenizer]: Idx:    0 Line:    2 Token: int",
                                "[tokenizer]: Idx:    1 Line:    2 Token: a", "[tokenizer]: Idx:    2 Line:    2 Token: ;",
                                "[tokenizer]: Idx:    3 Line:    2 Token: "}));
}

TEST(Tokenizer, ReportsProgressOverTheText)
{
    TCppTokenizer tokenizer;
    std::vector<std::pair<int, int>> calls;
    // For TokenizeText the file name is empty; the second argument stays at 6, the text's length.
    tokenizer.OnProgress = [&calls](const QString& file, int total, int current) {
        EXPECT_TRUE(file.isEmpty());
        calls.emplace_back(total, current);
    };
    tokenizer.TokenizeText(QStringLiteral("int a;"));
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), std::make_pair(0, 6));
    EXPECT_EQ(calls.back(), std::make_pair(0, 6));
    // The first value reaches 6 in the second-to-last call and goes back to 0 in the last.
    EXPECT_EQ(calls[calls.size() - 2], std::make_pair(6, 6)) << "the whole text consumed";
}

} // namespace
