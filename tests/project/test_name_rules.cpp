// The rules for names that reach make and C, as the render and the
// workspace commands apply them.
#include "project/uNameRules.h"

#include <gtest/gtest.h>

namespace {

// One rule input and the exact fault phrase the rule must return for it.
struct TRuleCase {
    const char* text;
    const char* fault;  // empty: allowed
};

// Each rule returns an empty text for an allowed input and a fault phrase otherwise; comparing as
// std::string makes a mismatch print both texts, followed by the input.
void expectFaults(QString (*rule)(const QString&), std::initializer_list<TRuleCase> cases)
{
    for (const TRuleCase& c : cases)
        EXPECT_EQ(rule(QString::fromUtf8(c.text)).toStdString(), c.fault) << c.text;
}

} // namespace

TEST(NameRules, MakeNamesAreOneWordThatMakeAndTheShellTakeAsItStands)
{
    // Plus, dot and hyphen pass inside a name, but a leading hyphen is refused; a blank and a tab
    // get their own phrases, other refused characters are quoted, and a non-ASCII character is
    // quoted as its UTF-8 text.
    expectFaults(MakeNameFault, {
        {"Pump+2.v1-a.c", ""},
        {"..", ""},  // a name, not a path: the callers refuse what leads elsewhere
        {"", "is empty"},
        {"-rf.c", "starts with \"-\""},
        {"a b.c", "holds a blank"},
        {"a\tb.c", "holds a control character"},
        {"a$b", "holds the character \"$\""},
        {"a#b", "holds the character \"#\""},
        {"a:b", "holds the character \":\""},
        {"a=b", "holds the character \"=\""},
        {"a%b", "holds the character \"%\""},
        {"a\"b", "holds a double quote"},
        {"a'b", "holds the character \"'\""},
        {"a\\", "holds the character \"\\\""},
        {"a(b)", "holds the character \"(\""},
        {"*.c", "holds the character \"*\""},
        {"a/b.c", "holds the character \"/\""},
        {"\xC3\xBC.c", "holds a character outside ASCII (\"\xC3\xBC\")"},
    });
}

TEST(NameRules, MakeValuesAreAddressesWithoutMakeSyntax)
{
    // Unlike a make name, a value may be empty and may hold colons, so MAC, IPv4 and IPv6 text
    // passes; a text with a trailing comment is refused at its first blank.
    expectFaults(MakeValueFault, {
        {"", ""},
        {"02:00:00:00:00:AA", ""},
        {"10.0.0.5", ""},
        {"fe80::1", ""},
        {"10.0.0.5 # x", "holds a blank"},
        {"$(shell id)", "holds the character \"$\""},
        {"a\\", "holds the character \"\\\""},
    });
}

TEST(NameRules, CIdentifiersAreAsciiNamesThatAreNoKeyword)
{
    // Keywords match with their letter case, so Int passes while int and _Bool are refused; a
    // digit is refused only at the start.
    expectFaults(CIdentifierFault, {
        {"_Level2", ""},
        {"Int", ""},
        {"", "is empty"},
        {"2nd", "starts with a digit"},
        {"a-b", "holds the character \"-\""},
        {"a\nb", "holds a control character"},
        {"F\xC3\xBCllstand", "holds a character outside ASCII (\"\xC3\xBC\")"},
        {"int", "is the C keyword \"int\""},
        {"_Bool", "is the C keyword \"_Bool\""},
    });
}

TEST(NameRules, IPv4AddressesAreFourNumbersUpTo255)
{
    const char* const fault = "is not an IPv4 address (four numbers from 0 to 255 separated by dots)";
    // The input is not trimmed, so a leading blank fails; a part above 255, too few or too many
    // parts and commas all give this same phrase.
    expectFaults(IPv4AddressFault, {
        {"0.0.0.0", ""},
        {"255.255.255.255", ""},
        {"10.0.0.256", fault},
        {"10.0.0", fault},
        {"10.0.0.1.2", fault},
        {"10,0,0,1", fault},
        {"", fault},
        {" 10.0.0.1", fault},
    });
}
