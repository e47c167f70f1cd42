// Carrying an edited property over to other controls: each kind of value is
// copied by its own rule, and nothing but the named property changes.
#include "DocumentTestClasses.h"
#include "document/uFlexComplexProps.h"
#include "document/uPropsCopy.h"

namespace {

// Adds name lookups to the panel fixture. The casts assume the named property is of that kind and
// do not check it.
class PropsCopyTest : public PanelTest {
protected:
    TCustomProp* prop(TFlexControl* c, const char* name) { return c->Props()->ByName(QLatin1String(name)); }
    TStrListProp* lines(TFlexControl* c, const char* name) { return static_cast<TStrListProp*>(prop(c, name)); }
    TFontProp* font(TFlexControl* c) { return static_cast<TFontProp*>(prop(c, "Font")); }
};

// arrange prepares the source and target properties, copied is the result CopyPropValue must
// return, and check inspects the target afterwards.
struct TCopyCase {
    const char* what;
    const char* sourceClass;
    const char* targetClass;
    const char* prop;
    std::function<void(TCustomProp* Source, TCustomProp* Target)> arrange;
    bool copied;
    // What the target holds afterwards.
    std::function<void(TCustomProp* Source, TCustomProp* Target)> check;
};

// Compares the shown text, which works for colors and enumerations alike.
void sameDisplay(TCustomProp* s, TCustomProp* t) { EXPECT_EQ(t->DisplayValue(), s->DisplayValue()); }
void strValue(TCustomProp* p, const char* v) { static_cast<TStrProp*>(p)->setValue(QLatin1String(v)); }
void setLines(TCustomProp* p, QStringList v) { static_cast<TStrListProp*>(p)->setItems(v); }

TEST_F(PropsCopyTest, EachKindIsCopiedByItsRule)
{
    // Note the rows that return false: a string or list that differs only in letter case is not
    // copied, and the target keeps its own casing. A size is copied between different control
    // classes as pixels, so 35 becomes 35000.
    const TCopyCase cases[] = {
        {"a color through its display value", "TFlexBox", "TFlexBox", "FillColor",
         [](TCustomProp* s, TCustomProp*) { s->setDisplayValue("0x0000ff"); }, true, sameDisplay},
        {"an enumeration item", "TFlexText", "TFlexText", "Alignment",
         [](TCustomProp* s, TCustomProp*) { s->setDisplayValue("Right"); }, true, sameDisplay},
        {"a size in pixels", "TFlexBox", "TFlexEllipse", "Left",
         [](TCustomProp* s, TCustomProp*) { s->setDisplayValue("35"); }, true,
         [](TCustomProp*, TCustomProp* t) { EXPECT_EQ(static_cast<TIntProp*>(t)->Value(), 35000); }},
        {"a string", "TFlexText", "TFlexText", "Text",
         [](TCustomProp* s, TCustomProp* t) { strValue(s, "Start"); strValue(t, "Stop"); }, true, sameDisplay},
        {"a string that differs only in case", "TFlexText", "TFlexText", "Text",
         [](TCustomProp* s, TCustomProp* t) { strValue(s, "Start"); strValue(t, "START"); }, false,
         [](TCustomProp*, TCustomProp* t) { EXPECT_EQ(t->DisplayValue(), "START"); }},
        {"the lines of a string list", "TFlexBox", "TFlexText", "Hint",
         [](TCustomProp* s, TCustomProp*) { setLines(s, {"first", "second"}); }, true,
         [](TCustomProp*, TCustomProp* t) { EXPECT_EQ(static_cast<TStrListProp*>(t)->Items(), QStringList({"first", "second"})); }},
        {"lines whose text differs only in case", "TFlexBox", "TFlexBox", "Hint",
         [](TCustomProp* s, TCustomProp* t) { setLines(s, {"Hello"}); setLines(t, {"HELLO"}); }, false,
         [](TCustomProp*, TCustomProp* t) { EXPECT_EQ(static_cast<TStrListProp*>(t)->Items(), QStringList({"HELLO"})); }},
        {"a font with its panel-font settings", "TFlexText", "TFlexText", "Font",
         [](TCustomProp* s, TCustomProp*) {
             // The panel-font settings are set together with the ordinary font fields, and the
             // check expects all of them on the target.
             auto* f = static_cast<TFontProp*>(s);
             f->setFontName("Roboto Condensed");
             f->setSize(14);
             f->setInHMI(true);
             f->setHMIFontCodeString("Roboto,14,Bold");
         },
         true,
         [](TCustomProp*, TCustomProp* t) {
             auto* f = static_cast<TFontProp*>(t);
             EXPECT_EQ(f->FontName(), "Roboto Condensed");
             EXPECT_EQ(f->Size(), 14);
             EXPECT_TRUE(f->InHMI());
             EXPECT_EQ(f->HMIFontCodeString(), "Roboto,14,Bold");
         }},
        {"a picture whole", "TFlexPicture", "TFlexPicture", "Picture",
         [](TCustomProp* s, TCustomProp*) { static_cast<TPictureProp*>(s)->setGraphic("TBitmap", QByteArray("BM\x01\x02\x03", 5)); },
         true,
         [](TCustomProp* s, TCustomProp* t) {
             // A picture is compared by its whole byte form, not by class name alone.
             EXPECT_EQ(static_cast<TPictureProp*>(t)->GraphicBytes(), static_cast<TPictureProp*>(s)->GraphicBytes());
         }},
    };
    for (const TCopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        TFlexControl* source = create(QLatin1String(c.sourceClass));
        // The target is placed at a different position so that copying Left shows a real change.
        TFlexControl* target = create(QLatin1String(c.targetClass), 50000, 50000);
        c.arrange(prop(source, c.prop), prop(target, c.prop));
        // The return value reports whether the target was written.
        EXPECT_EQ(CopyPropValue(prop(source, c.prop), prop(target, c.prop)), c.copied);
        c.check(prop(source, c.prop), prop(target, c.prop));
    }
}

// Only the named property of the other controls is written: the source's own
// control and controls lacking the property are left alone, and so is every
// other property of the targets.
TEST_F(PropsCopyTest, OnlyTheNamedPropertyOfOtherControlsIsWritten)
{
    // The last two arguments of create are left and top, as the check that box3's Left stays 60000
    // confirms.
    TFlexControl* box1 = create("TFlexBox");
    TFlexControl* box2 = create("TFlexBox", 30000, 0);
    TFlexControl* box3 = create("TFlexBox", 60000, 0);
    TFlexControl* ellipse = create("TFlexEllipse", 90000, 0);
    // box2 is given a distinct fill color, and its name is saved, so the test can show that those
    // stay as they were.
    prop(box2, "FillColor")->setDisplayValue("0x00ff00");
    const QString box2Name = box2->Name();
    prop(box1, "Roundness")->setDisplayValue("7");

    // Of the four controls, box1 is the source's own control and the ellipse has no Roundness, so
    // only box2 and box3 are written, which gives 2.
    EXPECT_EQ(CopyPropToControls(prop(box1, "Roundness"), {box1, box2, box3, ellipse}), 2);

    for (TFlexControl* box : {box2, box3})
        EXPECT_EQ(prop(box, "Roundness")->DisplayValue(), "7");
    EXPECT_EQ(prop(box2, "FillColor")->DisplayValue(), "0x00ff00");
    EXPECT_EQ(box2->Name(), box2Name);
    EXPECT_EQ(box3->Left(), 60000);
    // The ellipse really lacks the property, which is why it was skipped.
    EXPECT_EQ(ellipse->Props()->ByName("Roundness"), nullptr);
}

TEST_F(PropsCopyTest, ReadOnlyTargetsAreLeftAlone)
{
    TFlexControl* box = create("TFlexBox");
    prop(box, "Left")->setDisplayValue("40");
    // A layer's position is fixed.
    EXPECT_FALSE(CopyPropValue(prop(box, "Left"), prop(layer(), "Left")));
    // A refused copy leaves the layer at its original position of 0.
    EXPECT_EQ(layer()->Left(), 0);
}

} // namespace
