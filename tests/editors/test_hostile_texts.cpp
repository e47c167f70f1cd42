// Texts that would cost quadratic time or deep recursion in a naive scanner
// (every word or token looking ahead to the end), each of about a million
// characters, and garbage: the tokenizer and the parser (of a header and of
// a C file) must simply end, the tokens with their end marker.
#include "CaseName.h"

#include "editors/CppParser.h"
#include "editors/CppTokenizer.h"

#include <gtest/gtest.h>

namespace {

// Pseudo-random characters of an alphabet (the same text in every run).
QString Garbage(int length, const QString& alphabet)
{
    QString text;
    text.reserve(length);
    quint32 seed = 777;
    for (int i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        text += alphabet[qsizetype((seed >> 16) % quint32(alphabet.size()))];
    }
    return text;
}

QString AllCodes(int length)
{
    QString codes;
    for (char16_t c = 1; c < 0x180; ++c)
        codes += QChar(c);
    return Garbage(length, codes);
}

struct THostileText {
    std::string Name;
    QString Text;
};

const THostileText HostileTexts[] = {
    {"UnclosedTemplates", QStringLiteral("a<").repeated(500000)},
    {"ScopeChain", QStringLiteral("a::").repeated(300000)},
    {"UnclosedBrackets", QStringLiteral("x[").repeated(500000)},
    {"UnclosedParentheses", QStringLiteral("(").repeated(1000000)},
    {"ContinuedDirective", QStringLiteral("#\\\n").repeated(300000)},
    {"Quotes", QStringLiteral("'\"").repeated(500000)},
    {"Initializers", QStringLiteral("=(").repeated(500000)},
    {"CommentMarks", QStringLiteral("/*/").repeated(300000)},
    {"Shifts", QStringLiteral("a << ").repeated(200000)},
    {"Operators", QStringLiteral("operator+(").repeated(100000)},
    {"Words", QStringLiteral("a ").repeated(300000)},
    {"CallsInARow", QStringLiteral("f(x) w(x) ").repeated(100000)},
    {"OpenStructures", QStringLiteral("struct a { ").repeated(100000)},
    {"OpenTypedefStructures", QStringLiteral("typedef struct { ").repeated(60000)},
    {"OpenBraces", QStringLiteral("{ ").repeated(300000)},
    {"CloseBraces", QStringLiteral("} ").repeated(300000)},
    {"Commas", QStringLiteral("a, ").repeated(300000)},
    {"OpenEnums", QStringLiteral("enum { ").repeated(100000)},
    {"OldStyleHeads", QStringLiteral("f(a) int a; ").repeated(80000)},
    {"Members", QStringLiteral("x. ").repeated(300000)},
    {"PunctuationGarbage", Garbage(1000000, QStringLiteral(" \n(){};,:#*&[]=<>.-abc_12\"'/\\"))},
    {"CodeGarbage", AllCodes(1000000)},
};

class HostileText : public ::testing::TestWithParam<THostileText> {};

TEST_P(HostileText, EndsInLinearTime)
{
    TCppTokenizer tokenizer;
    tokenizer.TokenizeText(GetParam().Text);
    ASSERT_FALSE(tokenizer.Tokens().empty());
    EXPECT_TRUE(tokenizer.Tokens().back().Text.isEmpty());
    for (const char* name : {"hostile.h", "hostile.c"}) {
        TCppParser parser;
        parser.setTokenizer(&tokenizer);
        parser.ParseText(GetParam().Text, QString::fromLatin1(name));
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, HostileText, ::testing::ValuesIn(HostileTexts), TNamedCase());

} // namespace
