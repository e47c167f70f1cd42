// The macro table and template expander (TQV, qq).
#include "project/uQQ.h"

#include <gtest/gtest.h>
#include <ostream>

// Readable QString values in failure messages (internal linkage: no clash
// with other test files).
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

struct MacroCase {
    const char* templ;
    const char* expected;
};

class MacroTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qv.setValue("A", "x");
        qv.setValue("b", "y z");
    }
    TQV qv;
};

} // namespace

// The worked examples of the expansion rules, plus the rules they illustrate.
TEST_F(MacroTest, ExpandsTheWorkedExamples)
{
    const MacroCase cases[] = {
        // the specification's table
        {"a$A", "ax"},
        {"${A}1", "x1"},
        {"$A1", ""},            // the name is A1, which is not set
        {"$b$A", "y zx"},
        {"$unknown!", "!"},
        {"cost $& 5", "cost $ 5"},
        {"$$A", "$x"},          // the first $ has an empty name and is copied
        {"${A", "${A"},         // unclosed brace: copied unchanged
        // more of the same rules
        {"", ""},
        {"$", "$"},
        {"a$", "a$"},
        {"$!", "$!"},           // a character that cannot start a name
        {"${&}", "$"},          // "&" between braces
        {"${&", "${&"},
        {"${}", "$"},           // braces taken, empty name: the macro character alone
        {"$&A", "$A"},
        {"${a}", "x"},          // names ignore case
        {"$B", "y z"},
        {"$A_1 $A-1", " x-1"},  // "_" belongs to a name, "-" does not
        {"$$$A", "$$x"},
        {"${b}${A}", "y zx"},
        {"${A }", "${A }"},     // the closing brace must follow the name at once
        {"\u00e9$A\u00e9", "\u00e9x\u00e9"},
    };
    for (const MacroCase& c : cases)
        EXPECT_EQ(qv.Execute(QString::fromUtf8(c.templ)), QString::fromUtf8(c.expected)) << "template: " << c.templ;
}

TEST_F(MacroTest, ExpansionIsNotRecursive)
{
    qv.setValue("C", "$A${b}");
    EXPECT_EQ(qv.Execute("[$C]"), "[$A${b}]");
}

TEST_F(MacroTest, EmptyValueRemovesTheName)
{
    EXPECT_EQ(qv.Count(), 2);
    qv.setValue("a", "");
    EXPECT_EQ(qv.Count(), 1);
    EXPECT_EQ(qv.value("A"), "");
    EXPECT_EQ(qv.Execute("[$A]"), "[]");
    qv.setValue("N", 42);
    EXPECT_EQ(qv.value("n"), "42");
}

TEST_F(MacroTest, PushPopRestoresTheTable)
{
    qv.Push();
    qv.setValue("A", "1");
    qv.setValue("new", "2");
    qv.Push();
    qv.setValue("b", "");
    EXPECT_EQ(qv.Execute("$A$new$b"), "12");
    qv.Pop();
    EXPECT_EQ(qv.Execute("$A$new$b"), "12y z");
    qv.Pop();
    EXPECT_EQ(qv.Execute("$A$new$b"), "xy z");
    qv.Pop();  // empty stack: nothing happens
    EXPECT_EQ(qv.Execute("$A$new$b"), "xy z");

    qv.Push();
    qv.setValue("A", "changed");
    qv.ClearStack();
    qv.Pop();
    EXPECT_EQ(qv.value("A"), "changed");
}

TEST_F(MacroTest, MacroCharacterCanBeChanged)
{
    qv.setMacroChar(QLatin1Char('#'));
    EXPECT_EQ(qv.Execute("#A $A ##b"), "x $A #y z");
}

TEST(GlobalMacros, FreeQqUsesTheGlobalTable)
{
    TQV& g = GlobalQV();
    g.Clear();
    g.ClearStack();
    g.setValue("Name", "frame1");
    EXPECT_EQ(qq("void ${name}_init(void);"), "void frame1_init(void);");
    g.Clear();
    EXPECT_EQ(qq("$Name"), "");
}
