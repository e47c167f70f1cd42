// Comparing the system's names and file paths: names ignore letter case by
// the Unicode folding rules; paths also take either separator.
#include "project/uNameCompare.h"

#include <gtest/gtest.h>

namespace {

struct TPairCase {
    const char* a;
    const char* b;
    bool same;
};

QString text(const char* s) { return QString::fromUtf8(s); }

} // namespace

// The hash key must agree with the comparison, or a name found by one is
// missed by the other (INI sections, language texts, ladder tags).
TEST(NameCompare, NamesAndTheirKeysAgreeOnWhatIsTheSame)
{
    for (const TPairCase& c : {TPairCase{"Pump_ERROR", "pump_error", true},
                               TPairCase{"Ölstand", "ÖLSTAND", true},
                               TPairCase{"σ", "ς", true},  // folding, not lower case, makes them one
                               TPairCase{"Tag1", "Tag10", false},
                               TPairCase{"Tag 1", "Tag1", false},
                               TPairCase{"", "", true}}) {
        EXPECT_EQ(SameName(text(c.a), text(c.b)), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(NameKey(text(c.a)) == NameKey(text(c.b)), c.same) << c.a << " / " << c.b;
    }
}

TEST(NameCompare, NamesSortIgnoringCase)
{
    EXPECT_LT(CompareNames(u"apple", u"Banana"), 0);
    EXPECT_GT(CompareNames(u"Cherry", u"banana"), 0);
    EXPECT_EQ(IndexOfName({"Portrait", "Landscape", "landscape"}, u"LANDSCAPE"), 1);
    EXPECT_EQ(IndexOfName({"Portrait"}, u"Portrait2"), -1);
}

TEST(NameCompare, PathsTakeEitherSeparatorAndIgnoreCase)
{
    for (const TPairCase& c : {TPairCase{"Main.hwd", "main.HWD", true},
                               TPairCase{"[Pictures]\\Button.hwd", "[pictures]/button.hwd", true},
                               TPairCase{"sub\\\\a.c", "sub/a.c", true},
                               TPairCase{"sub/", "sub", true},
                               TPairCase{"Ä.c", "ä.c", true},
                               TPairCase{"/", "", false},
                               TPairCase{"/a.c", "a.c", false},
                               TPairCase{"sub/a.c", "suba.c", false},
                               TPairCase{"Main.hwd", "Main.hwd.bak", false}})
        EXPECT_EQ(SamePath(text(c.a), text(c.b)), c.same) << c.a << " / " << c.b;
}

TEST(NameCompare, ExtensionsIgnoreCaseAndNeedTheirDot)
{
    EXPECT_TRUE(HasExtension(u"Main.HWD", ".hwd"));
    EXPECT_TRUE(HasExtension(u"sub\\user.h", ".h"));
    EXPECT_FALSE(HasExtension(u"Mainhwd", ".hwd"));
    EXPECT_FALSE(HasExtension(u"Main.hwd.bak", ".hwd"));
}
