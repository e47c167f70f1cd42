// Property lists: names, change protocol, read-only and stored tests, and the
// property items of the document text format.
#include "document/uFlexComplexProps.h"
#include "document/uFlexFiler.h"
#include "document/uFlexPropKinds.h"
#include "document/uHistory.h"
#include "project/uErrors.h"

#include <QBuffer>
#include <gtest/gtest.h>

// Google Test looks up PrintTo by argument type, so a failed comparison of QString values shows
// the text in quotes instead of raw bytes.
[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
// A string list is printed as its items joined by "|", which keeps a whole list on one failure
// line.
[[maybe_unused]] static void PrintTo(const QStringList& l, std::ostream* os) { *os << l.join("|").toStdString(); }
// This lets the test bodies stream a QString straight into the message that follows EXPECT_EQ.
[[maybe_unused]] static std::ostream& operator<<(std::ostream& os, const QString& s) { return os << s.toStdString(); }

namespace {

// Runs the given save step against a filer that writes into memory and returns the text as lines,
// so each test can compare the saved output line by line.
QStringList saveLines(const std::function<void(TFlexFiler*)>& save)
{
    // The bytes outlive the inner scope: the buffer and filer are destroyed before the text is
    // read back.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        TFlexFiler filer(&buffer, ppSave);
        save(&filer);
        // Flush is called while the filer still exists so that any buffered text reaches the byte
        // array.
        filer.Flush();
    }
    // The filer ends lines with CRLF, so the final line break leaves an empty string after the
    // split. That empty string is removed so the expectations list only real lines.
    QStringList lines = QString::fromUtf8(bytes).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Saves the whole list with an empty prefix. When force is true, every property is written, even
// those that DontStore or an OnPropStored handler would otherwise hold back.
QStringList saveList(TPropList& list, bool force = false)
{
    return saveLines([&](TFlexFiler* f) { list.SaveToFiler(f, "", force); });
}

// The inverse of saveLines: it joins the lines with CRLF and loads them. The context text and the
// optional refs list are passed straight to LoadFromFiler, so tests can see how the reading
// depends on them.
void loadList(TPropList& list, const QStringList& lines, const QString& context = QString(),
              TPropRefList* refs = nullptr)
{
    QByteArray bytes = lines.join("\r\n").toUtf8();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    TFlexFiler filer(&buffer, ppLoad);
    list.LoadFromFiler(&filer, QString(), refs, context);
}

// A document with controls found by identifier, frames and object lists by name.
class FakeDoc : public TPropOwner {
public:
    // A minimal owner that reports a name and an ID. These are the only two things the lookups
    // below match on.
    struct Control : TPropOwner {
        QString name;
        quint32 id;
        Control(QString n, quint32 i) : name(std::move(n)), id(i) {}
        QString OwnerName() const override { return name; }
        quint32 OwnerID() const override { return id; }
    };
    // The controls are held by unique_ptr, so the raw pointer that add returns stays valid when
    // the vector grows.
    std::vector<std::unique_ptr<Control>> controls;
    Control* add(const QString& name, quint32 id)
    {
        controls.push_back(std::make_unique<Control>(name, id));
        return controls.back().get();
    }
    QString DocumentName() const override { return "Doc"; }
    // A linear search that returns the first control with the ID, or nullptr when none matches.
    TPropOwner* FindControlByID(quint32 ID) const override
    {
        for (auto& c : controls)
            if (c->id == ID)
                return c.get();
        return nullptr;
    }
    // Frames are matched by exact, case-sensitive name equality on the control name.
    TPropOwner* FindScheme(const QString& Name) const override
    {
        for (auto& c : controls)
            if (c->name == Name)
                return c.get();
        return nullptr;
    }
    // The unique name is the control name followed by its decimal ID. For example, "Box" with ID 7
    // matches "Box7".
    TPropOwner* FindObjectList(const QString& UniqName) const override
    {
        for (auto& c : controls)
            if (c->name + QString::number(c->id) == UniqName)
                return c.get();
        return nullptr;
    }
};

} // namespace

// Reserved words are refused in any letter case, except that "End" passes while "end" is refused.
// Reserved words and duplicates are both reported with the same "already exist" message.
TEST(PropList, RefusesReservedAndDuplicateNames)
{
    struct Case {
        const char* name;
        bool accepted;
    } cases[] = {{"width", false}, {"WIDTH", false}, {"object", false}, {"end", false},
                 {"flexbinary", false}, {"document", false}, {"End", true}, {"Height", true}};
    for (const Case& c : cases) {
        TPropList list;
        // Each case starts with "Width" already present, so "width" and "WIDTH" test the
        // case-insensitive duplicate rule.
        new TIntProp(&list, "Width");
        if (c.accepted) {
            EXPECT_NO_THROW(new TIntProp(&list, c.name)) << c.name;
            continue;
        }
        try {
            new TIntProp(&list, c.name);
            ADD_FAILURE() << c.name << " accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString("Property %1 already exist").arg(c.name));
        }
        // A refused name leaves nothing behind: the count stays at the one preexisting property.
        EXPECT_EQ(list.Count(), 1);
    }
}

// Properties are saved in name order, not creation order. Lookup by name ignores letter case.
TEST(PropList, EnumeratesAndSavesAlphabetically)
{
    TPropList list;
    auto* width = new TIntProp(&list, "Width");
    new TIntProp(&list, "Aux");
    new TBoolProp(&list, "Enabled");
    width->setValue(5);
    EXPECT_EQ(saveList(list), QStringList({"Aux = 0", "Enabled = False", "Width = 5"}));
    EXPECT_EQ(list.ByName("wIdTh"), width);

    // An empty style drops psVisible. The list is kept in name order (Aux 0, Enabled 1, Width 2),
    // so hiding Width leaves Aux and Enabled at the same visible and real indices, and Width has
    // no visible index.
    width->setStyle({});  // not visible
    EXPECT_EQ(list.VisibleCount(), 2);
    EXPECT_EQ(list.GetRealIndex(1), 1);
    EXPECT_EQ(list.VisibleIndexOf(width), -1);
    EXPECT_EQ(list.GetVisibleIndex(1), 1);
}

// Scalable properties show pixels but store thousandths of a pixel. Height and Width given zero or
// a negative number become 20000 (20 pixels). Left and Top keep negative values, so "-5" gives
// -5000.
TEST(PropScalable, EnteredPixelsAndDisplay)
{
    struct Case {
        const char* name;
        const char* entered;
        qint32 stored;
    } cases[] = {{"Height", "0", 20000}, {"Width", "-3", 20000}, {"Left", "-5", -5000},
                 {"Top", "12", 12000}, {"Height", "7", 7000}};
    for (const Case& c : cases) {
        TPropList list;
        auto* p = new TIntProp(&list, c.name);
        p->setStyle({psVisible, psScalable});
        p->setDisplayValue(c.entered);
        EXPECT_EQ(p->Value(), c.stored) << c.name << " " << c.entered;
    }
    TPropList list;
    auto* p = new TIntProp(&list, "Left");
    p->setStyle({psVisible, psScalable});
    // A stored 12500 is 12.5 pixels and is shown as "13".
    p->setValue(12500);
    EXPECT_EQ(p->DisplayValue(), "13");
    // Text that is not a number is refused. So is 99999999 pixels, which would be 99999999000
    // stored units, past the 32-bit range. After both failures the old value 12500 remains.
    EXPECT_THROW(p->setDisplayValue("ab"), Exception);
    EXPECT_THROW(p->setDisplayValue("99999999"), Exception);
    EXPECT_EQ(p->Value(), 12500);

    // The unsigned scalable kind accepts a fraction: "1.5" pixels is stored as 1500. Negative text
    // is refused when it is set through SetPropValue with an empty sub-name.
    auto* id = new TLongWordProp(&list, "Width");
    id->setStyle({psVisible, psScalable});
    id->setDisplayValue("1.5");
    EXPECT_EQ(id->Value(), 1500u);
    EXPECT_THROW(id->SetPropValue("", PropValue("-1")), Exception);
}

// Text is matched against the item names without regard to letter case. The "…Justify" spellings
// select the matching item. Unknown text leaves the preset index 1 ("Left") unchanged.
TEST(PropEnum, TextSelectsItem)
{
    struct Case {
        const char* text;
        const char* selected;
    } cases[] = {{"RightJustify", "Right"}, {"LeftJustify", "Left"}, {"center", "Center"},
                 {"Middle", "Left"} /* unknown: unchanged */};
    for (const Case& c : cases) {
        TPropList list;
        auto* p = new TEnumProp(&list, "Alignment");
        p->SetEnumType({"Center", "Left", "Right"});
        p->setEnumIndex(1);
        p->SetPropValue("", PropValue(c.text));
        EXPECT_EQ(p->EnumName(), c.selected) << c.text;
    }
}

// Setting a color reports a change even when the value is the same, and it does so without a
// before-change call. An integer reports nothing for an equal value. For a different value it
// makes a before-change call and then a change call, so the counts go from 1/0 to 2/1.
TEST(PropChange, ColorAlwaysNotifiesIntegerOnlyOnChange)
{
    TPropList list;
    auto* color = new TColorProp(&list, "Color");
    auto* aux = new TIntProp(&list, "Aux");
    int before = 0, changed = 0;
    list.OnPropBeforeChanged = [&](TPropList*, TCustomProp*) { ++before; };
    list.OnPropChanged = [&](TPropList*, TCustomProp*) { ++changed; };
    color->setValue(0);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(before, 0);
    aux->setValue(0);
    EXPECT_EQ(changed, 1);
    aux->setValue(3);
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(before, 1);
    // Colors are shown as "0x" followed by six hex digits.
    EXPECT_EQ(color->DisplayValue(), "0x000000");
}

TEST(PropChange, BeforeChangeHandlerAdjustsStoredValue)
{
    TPropList list;
    auto* aux = new TIntProp(&list, "Aux");
    // The before-change handler may rewrite the pending value. Here it doubles it, so setting 4
    // stores 8.
    list.OnPropBeforeChanged = [&](TPropList*, TCustomProp*) { aux->setBeforeValue(aux->BeforeValue() * 2); };
    aux->setValue(4);
    EXPECT_EQ(aux->Value(), 8);
}

// A loaded value overrides a read-only property only when all three conditions hold: a history is
// attached, the state is undo or redo, and ignoring read-only is switched on. In every other case
// the value stays 1.
TEST(PropReadOnly, UndoRestoresOldValueOnlyWithHistory)
{
    struct Case {
        bool history;
        THistoryState state;
        bool ignoreReadOnly;
        qint32 expected;
    } cases[] = {{true, hsUndo, true, 7}, {true, hsRedo, true, 7}, {false, hsUndo, true, 1},
                 {true, hsIdle, true, 1}, {true, hsUndo, false, 1}};
    for (const Case& c : cases) {
        THistory history;
        TPropList list;
        auto* p = new TIntProp(&list, "Version");
        p->setValue(1);
        p->setStyle({psVisible, psReadOnly});
        if (c.history)
            list.setHistory(&history);
        list.setHistoryStateForList(c.state);
        list.setHistoryIgnoreReadOnly(c.ignoreReadOnly);
        p->setValue(9);  // a setter outside loading is always refused
        EXPECT_EQ(p->Value(), 1);
        loadList(list, {"Version = 7"});
        EXPECT_EQ(p->Value(), c.expected) << c.history << " " << c.state;
    }
}

// B is held back by psDontStore and C by the OnPropStored veto. Forcing the save writes all three.
TEST(PropStored, DontStoreEventsAndForce)
{
    TPropList list;
    new TIntProp(&list, "A");
    auto* b = new TIntProp(&list, "B");
    b->setStyle({psVisible, psDontStore});
    new TIntProp(&list, "C");
    list.OnPropStored = [](TPropList*, TCustomProp* p, bool& stored, const QString&) {
        stored = p->Name() != "C";
    };
    EXPECT_EQ(saveList(list), QStringList({"A = 0"}));
    EXPECT_EQ(saveList(list, true), QStringList({"A = 0", "B = 0", "C = 0"}));
}

// A value is quoted when it is empty of meaning bare: it contains a space or tab, or it starts
// with a space, "(" or "{". An embedded quote is not doubled. A trailing ")" or an "=" stays bare,
// and an empty value leaves nothing after "= ". Each saved line reads back to the original value,
// including "'q'" saved as ''q''.
TEST(PropItems, SimpleValuesQuotedAndReadBack)
{
    struct Case {
        QString value;
        QString line;
    } cases[] = {{"plain", "S = plain"},     {"it's", "S = 'it's'"},   {"a b", "S = 'a b'"},
                 {"(x", "S = '(x'"},         {"{x", "S = '{x'"},       {"tab\there", "S = 'tab\there'"},
                 {"", "S = "},               {"x)", "S = x)"},         {" lead", "S = ' lead'"},
                 {"'q'", "S = ''q''"},       {"a=b", "S = a=b"}};
    for (const Case& c : cases) {
        TPropList list;
        auto* s = new TStrProp(&list, "S");
        s->setValue(c.value);
        QStringList lines = saveList(list);
        EXPECT_EQ(lines, QStringList{c.line}) << c.value;
        // The value is reset first, so the check after loading proves that the load wrote it.
        s->setValue("other");
        loadList(list, lines);
        EXPECT_EQ(s->Value(), c.value);
    }
}

TEST(PropItems, ListsAndHexData)
{
    TPropList list;
    auto* hint = new TStrListProp(&list, "Hint");
    QByteArray data;
    // Forty bytes give 80 hex digits. They are written as one line of 64 digits (32 bytes) and one
    // line of 16 digits.
    for (int i = 0; i < 40; ++i)
        data.append(char(i * 7));
    PropValue stored;
    auto* bin = new TDataProp(&list, "Data");
    bin->OnGetPropData = [&](TDataProp*, PropValue& d) { d = stored; };
    bin->OnSetPropData = [&](TDataProp*, const PropValue& d) { stored = d; };

    // A null value from OnGetPropData writes no Data line, while an empty string list still writes
    // "( )".
    EXPECT_EQ(saveList(list), QStringList({"Hint = ( )"}));  // no data: no line
    // An empty but non-null byte array differs from a null value: it writes the empty braces.
    stored = QByteArray();
    EXPECT_EQ(saveList(list), QStringList({"Data = { }", "Hint = ( )"}));

    hint->setItems({"one", "it's two"});
    stored = data;
    QStringList lines = saveList(list);
    QString hex = QString::fromLatin1(data.toHex().toUpper());
    // Each list item is quoted on its own line with a two-space indent. The closing bracket joins
    // the last item, and hex lines end the same way with " }".
    EXPECT_EQ(lines, QStringList({"Data = {", "  " + hex.left(64), "  " + hex.mid(64) + " }", "Hint = (",
                                  "  'one'", "  'it's two' )"}));
    hint->setItems({});
    stored = PropValue();
    loadList(list, lines);
    EXPECT_EQ(hint->Items(), QStringList({"one", "it's two"}));
    EXPECT_EQ(stored, PropValue(data));
}

// Each row gives the input lines, the load context and the values expected in Hint, Text, Aux and
// After afterwards.
TEST(PropItems, ReadingTable)
{
    struct Case {
        const char* what;
        QStringList lines;
        QString context;
        QStringList hint;
        QString text;
        QStringList textList;
        qint32 aux;
        qint32 after;
    } cases[] = {
        {"multi-line list", {"Hint = (", "'a'", "'b' )", "After = 1"}, "", {"a", "b"}, "", {}, 0, 1},
        {"list, non-item lines ignored", {"Hint = ('x'", "junk", "'y' )"}, "", {"x", "y"}, "", {}, 0, 0},
        {"raw Text of CheckBox", {"Text = Hello world"}, "CheckBox", {}, "", {"Hello world"}, 0, 0},
        {"raw Text of CheckBox1", {"Text = Hello world"}, "CheckBox1", {}, "", {}, 0, 0},
        {"quoted Text of CheckBox", {"Text = 'Hello world'"}, "CheckBox", {}, "", {}, 0, 0},
        {"Tag read as Aux", {"Tag = 5", "After = 2"}, "", {}, "", {}, 5, 2},
        {"unknown names skipped", {"Nothing = (", "'a'", "'b' )", "After = 3"}, "", {}, "", {}, 0, 3},
        {"unknown block skipped", {"property Nope", "X = 1", "property Deeper", "end", "end", "After = 4"},
         "", {}, "", {}, 0, 4},
        {"object block skipped", {"object Box1: THMIBox", "Aux = 9", "end", "After = 5"}, "", {}, "", {}, 0, 5},
        {"end stops", {"After = 6", "end", "Aux = 1"}, "", {}, "", {}, 0, 6},
    };
    // Each row starts from a fresh list with all four properties at their defaults.
    for (const Case& c : cases) {
        TPropList list;
        auto* hint = new TStrListProp(&list, "Hint");
        auto* text = new TStrListProp(&list, "Text");
        auto* aux = new TIntProp(&list, "Aux");
        auto* after = new TIntProp(&list, "After");
        // The rows show the reading rules. List items need no indent, and unquoted lines inside a
        // list are skipped. Raw unquoted Text becomes one item only for the exact context
        // "CheckBox", and the quoted form there gives no items. "Tag" feeds Aux. Unknown list,
        // property and object blocks are skipped up to their matching end, and a bare "end" stops
        // reading.
        loadList(list, c.lines, c.context);
        EXPECT_EQ(hint->Items(), c.hint) << c.what;
        EXPECT_EQ(text->Items(), c.textList) << c.what;
        EXPECT_EQ(aux->Value(), c.aux) << c.what;
        EXPECT_EQ(after->Value(), c.after) << c.what;
    }
}

TEST(PropItems, GoToFrameRenameAndRawStringProp)
{
    FakeDoc doc;
    doc.add("Main", 4);
    TPropList list(&doc);
    auto* go = new TSchemeRefProp(&list, "GoToFrame");
    auto* text = new TStrProp(&list, "Text");
    // "Reference" is read into the GoToFrame property. With no refs list, the frame name is
    // resolved at once through FindScheme to ID 4. In context "CheckBox1" a plain string property
    // takes unquoted text whole.
    loadList(list, {"Reference = Main", "Text = Hello world"}, "CheckBox1");
    EXPECT_EQ(go->TargetID(), 4u);
    EXPECT_EQ(text->Value(), "Hello world");
    // Saving uses the current names and the normal quoting rule, not the form that was read.
    EXPECT_EQ(saveList(list), QStringList({"GoToFrame = Main", "Text = 'Hello world'"}));
}

TEST(PropItems, MalformedValuesFailCleanly)
{
    TPropList list;
    PropValue stored;
    auto* bin = new TDataProp(&list, "Data");
    bin->OnSetPropData = [&](TDataProp*, const PropValue& d) { stored = d; };
    auto* aux = new TIntProp(&list, "Aux");

    // In each hex line, an odd trailing digit is dropped. So "0A0B0" gives 0A0B, and together with
    // FF the result is 0A0BFF.
    loadList(list, {"Data = {", "0A0B0", "FF }"});  // odd last digit of a line is ignored
    EXPECT_EQ(stored.asBytes(), QByteArray::fromHex("0A0BFF"));
    EXPECT_THROW(loadList(list, {"Data = {", "0AXY }"}), Exception);
    // The content of an unknown block is not parsed as hex, so bad digits there are not an error.
    EXPECT_NO_THROW(loadList(list, {"Other = {", "ZZ }"}));  // unknown property: ignored
    // Non-numeric text, an out-of-range number and a name with no "=" all throw the general
    // Exception.
    EXPECT_THROW(loadList(list, {"Aux = twelve"}), Exception);
    EXPECT_THROW(loadList(list, {"Aux = 99999999999"}), Exception);
    EXPECT_THROW(loadList(list, {"Aux"}), Exception);  // no "=": an empty text
    // An unclosed block raises EFlexDataError, whether or not the property is known.
    EXPECT_THROW(loadList(list, {"Data = {"}), EFlexDataError);  // not closed: damage
    EXPECT_THROW(loadList(list, {"Other = (", "'a'"}), EFlexDataError);
    // None of the failed loads above changed Aux.
    EXPECT_EQ(aux->Value(), 0);
}

// A complex property is written as a "property … end" block. The blocks are in name order, but the
// sub-properties inside follow their declared order (Style, PropStyle, Width), and defaults are
// left out. BeginCap was never changed, so it writes no block. White is written in decimal, and
// the bitmap bytes as hex.
TEST(PropComplex, SubPropertiesInDeclaredOrderDefaultsSkipped)
{
    TPropList list;
    auto* cap = new TLineCapProp(&list, "BeginCap");
    auto* pen = new TPenProp(&list, "Pen");
    auto* brush = new TBrushProp(&list, "Brush");
    pen->setWidth(2000);
    pen->setPenStyle(psDash);
    brush->setColor(clWhite);
    brush->setBitmapData(QByteArray("BM", 2));
    EXPECT_EQ(saveList(list),
              QStringList({"property Brush", "  Color = 16777215", "  PropStyle = [psVisible]", "  Bitmap = {",
                           "    424D }", "end", "property Pen", "  Style = psDash", "  PropStyle = [psVisible]",
                           "  Width = 2000", "end"}));
    (void)cap;

    // a bitmap with a link name is not written; loading restores the values
    brush->SetPropValue("BitmapLinkName", PropValue("lib\\pic.bmp"));
    // Once a link name is set, the bitmap bytes are no longer written.
    QStringList lines = saveList(list);
    EXPECT_FALSE(lines.join("|").contains("Bitmap = {"));
    TPropList copy;
    auto* brush2 = new TBrushProp(&copy, "Brush");
    auto* pen2 = new TPenProp(&copy, "Pen");
    // A second Brush block is appended to the saved lines. Its unknown sub-name is skipped, its
    // Style updates the brush, and the earlier Color and link name survive.
    loadList(copy, lines + QStringList{"property Brush", "Unknown = 1", "Style = bsCross", "end"});
    EXPECT_EQ(brush2->Color(), clWhite);
    EXPECT_EQ(brush2->LinkName(), "lib\\pic.bmp");
    EXPECT_EQ(brush2->BrushStyle(), bsCross);
    EXPECT_EQ(pen2->Width(), 2000);
    EXPECT_EQ(pen2->PenStyle(), psDash);
    // PenMode was never saved, so it keeps its default of pmCopy.
    EXPECT_EQ(pen2->PenMode(), pmCopy);
}

// A complex property with nothing stored writes no block at all.
TEST(PropComplex, BlockOmittedWhenNothingStored)
{
    TPropList list;
    new TLineCapProp(&list, "EndCap");
    auto* font = new TFontProp(&list, "Font");
    EXPECT_TRUE(saveList(list).isEmpty());
    // The style set is written in a fixed order whatever the order of the input text. The font
    // name is quoted because it contains a space.
    font->SetPropValue("Style", PropValue("[fsItalic, fsBold]"));
    font->setFontName("DejaVu Sans");
    EXPECT_EQ(saveList(list), QStringList({"property Font", "  Name = 'DejaVu Sans'", "  Style = [fsBold, fsItalic]",
                                           "end"}));
    // Vetoing every sub-property (any non-empty sub name) leaves the block empty, so it is
    // omitted.
    list.OnPropStored = [](TPropList*, TCustomProp*, bool& stored, const QString& sub) { stored = sub.isEmpty(); };
    EXPECT_TRUE(saveList(list).isEmpty());
}

// Each font code is applied in turn to the same property, and its family is checked. A code that
// starts with a comma gives an empty family.
TEST(PropComplex, FontAndPictureDetails)
{
    struct Case {
        const char* code;
        const char* family;
    } cases[] = {{"Crimson Pro,Regular,12", "Crimson Pro"}, {"Roboto", "Cm"}, {",Bold,9", ""}};
    TPropList list;
    auto* font = new TFontProp(&list, "Font");
    for (const Case& c : cases) {
        font->setHMIFontCodeString(c.code);
        EXPECT_EQ(font->HMIFontFamily(), c.family);
    }
    // 12 points at 96 dpi is 12 × 96 / 72 = 16 pixels, which is 16000 in thousandths.
    EXPECT_EQ(font->SizeInUnits(), 16000);  // 12 pt at 96 dpi

    auto* pic = new TPictureProp(&list, "Picture");
    pic->setGraphic("TBitmap", QByteArray("data"));
    EXPECT_EQ(pic->GraphicClassName(), "TBitmap");
    EXPECT_EQ(pic->GraphicData(), QByteArray("data"));
    // A graphic whose data announces more than it holds clears both the class name and the data
    // instead of keeping a partial value.
    pic->SetPropValue("Graphic", PropValue(QByteArray("\x40TB", 3)));  // announces more than it holds
    EXPECT_EQ(pic->GraphicClassName(), "");
    EXPECT_EQ(pic->GraphicData(), QByteArray());
    // With a link name set, the graphic is saved as empty braces.
    pic->setLinkName("lib");
    QStringList lines = saveList(list);
    EXPECT_TRUE(lines.contains("  Graphic = { }")) << lines.join("|").toStdString();
}

// BrushStyle has no value of its own: it reads and writes the BrushStyle of the "Brush" property
// in the same list.
TEST(PropBrushStyle, FollowsOwnersBrush)
{
    TPropList list;
    auto* brush = new TBrushProp(&list, "Brush");
    auto* style = new TBrushStyleProp(&list, "BrushStyle");
    // With the brush color set to none, the style reads "Solid".
    EXPECT_EQ(style->EnumName(), "Solid");  // color none
    brush->setColor(clWhite);
    style->SetPropValue("", PropValue("Clear"));
    EXPECT_EQ(brush->BrushStyle(), bsClear);
    EXPECT_EQ(style->EnumName(), "Clear");
}

// References met while loading are recorded in refs instead of being applied. Aux is applied at
// once. ResolveAllRefs then applies them in reverse order of recording (GoToFrame before Source),
// and alias 5→7 maps the stored ID 5 to the control with ID 7.
TEST(PropRef, DeferredValuesResolvedLastToFirst)
{
    FakeDoc doc;
    doc.add("Box", 7);
    doc.add("Main", 2);
    TPropList list(&doc);
    auto* link = new TLinkProp(&list, "Source");
    auto* frame = new TSchemeRefProp(&list, "GoToFrame");
    new TIntProp(&list, "Aux");
    QStringList order;
    list.OnPropChanged = [&](TPropList*, TCustomProp* p) { order << p->Name(); };
    TPropRefList refs;
    refs.AddIDAlias(5, 7);
    loadList(list, {"Source = \\5:Box\\Width", "GoToFrame = Main", "Aux = 1"}, "", &refs);
    // Only the two reference properties are recorded. The link target stays 0 until the references
    // are resolved.
    EXPECT_EQ(refs.Count(), 2);
    EXPECT_EQ(link->TargetID(), 0u);
    EXPECT_EQ(order, QStringList({"Aux"}));
    refs.ResolveAllRefs();
    EXPECT_EQ(order, QStringList({"Aux", "GoToFrame", "Source"}));
    EXPECT_EQ(link->TargetID(), 7u);
    EXPECT_EQ(link->GetPropValue("").asString(), "\\7:Box\\Width");
    EXPECT_EQ(frame->TargetID(), 2u);
    // After resolving, the alias table is empty, so the alias lookup returns 0.
    EXPECT_EQ(refs.GetIDAlias(5), 0u);  // tables dropped
}

// Destroying the list removes its pending entries from refs. Resolving afterwards then finds
// nothing to apply.
TEST(PropRef, DestroyedListLeavesNoDanglingReference)
{
    TPropRefList refs;
    {
        FakeDoc doc;
        TPropList list(&doc);
        new TLinkProp(&list, "Source");
        loadList(list, {"Source = \\1:X"}, "", &refs);
        EXPECT_EQ(refs.Count(), 1);
    }
    EXPECT_EQ(refs.Count(), 0);
    EXPECT_NO_THROW(refs.ResolveAllRefs());
}

// For a repeated stored ID the first pair stays, and an ID with no alias gives 0.
TEST(PropRef, IdAliases)
{
    TPropRefList refs;
    refs.AddIDAlias(3, 3);
    refs.AddIDAlias(4, 9);
    refs.AddIDAlias(4, 10);  // the first pair stays
    struct Case {
        quint32 stored, actual;
    } cases[] = {{3, 3}, {4, 9}, {5, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(refs.GetIDAlias(c.stored), c.actual) << c.stored;
}

// A link path is an optional document name, a backslash, the ID, a colon and the name, then
// optionally a backslash and the property. Backslashes and control characters are dropped from the
// name, so "Bo\\x\x01y" becomes "Boxy". A document name containing quotes is wrapped in quotes,
// with each inner quote doubled.
TEST(PropRef, LinkPathText)
{
    struct Case {
        quint32 id;
        QString name, prop, doc, path;
    } cases[] = {
        {12, "Box1", "", "", "\\12:Box1"},
        {3, "Bo\\x\x01y", "Width", "", "\\3:Boxy\\Width"},
        {5, "A", "", "Other", "Other\\5:A"},
        {5, "A", "", "My \"Doc\"", "\"My \"\"Doc\"\"\"\\5:A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatLinkPath(c.id, c.name, c.prop, c.doc), c.path);
        TLinkPath parsed;
        ASSERT_TRUE(ParseLinkPath(c.path, parsed)) << c.path.toStdString();
        EXPECT_EQ(parsed.ID, c.id);
        EXPECT_EQ(parsed.DocName, c.doc);
        EXPECT_EQ(parsed.PropName, c.prop);
    }
    TLinkPath parsed;
    // These are refused: a path with no leading backslash, a non-numeric ID, a missing colon and
    // an unclosed quote.
    for (const char* bad : {"Box", "\\x:Box", "\\12Box", "\"unterminated\\1:A"})
        EXPECT_FALSE(ParseLinkPath(bad, parsed)) << bad;

    // a link into another document is kept as it was read
    FakeDoc doc;
    // A link into another document is not resolved against this owner, so it is read back as the
    // same text.
    TPropList list(&doc);
    auto* link = new TLinkProp(&list, "Source");
    link->SetPropValue("", PropValue("Other\\5:A"));
    EXPECT_EQ(link->GetPropValue("").asString(), "Other\\5:A");
}

// Assign copies values by matching name. A property found only in the source is ignored. A
// DontStore target is still written, a read-only target keeps 0, and a complex Pen takes its
// width.
TEST(PropAssign, CopiesValuesAndSkipsReadOnlyTargets)
{
    TPropList source, target;
    auto* sHint = new TStrListProp(&source, "Hint");
    auto* sAux = new TIntProp(&source, "Aux");
    auto* sColor = new TColorProp(&source, "Color");
    auto* sPen = new TPenProp(&source, "Pen");
    auto* sOnly = new TIntProp(&source, "OnlyInSource");
    sHint->setItems({"x"});
    sAux->setValue(4);
    sColor->setValue(255);
    sPen->setWidth(3000);
    sOnly->setValue(1);
    auto* tHint = new TStrListProp(&target, "Hint");
    auto* tAux = new TIntProp(&target, "Aux");
    auto* tColor = new TColorProp(&target, "Color");
    auto* tPen = new TPenProp(&target, "Pen");
    tAux->setStyle({psVisible, psDontStore});  // stored-ness does not matter when copying
    tColor->setStyle({psVisible, psReadOnly});
    target.Assign(&source);
    EXPECT_EQ(tHint->Items(), QStringList{"x"});
    EXPECT_EQ(tAux->Value(), 4);
    EXPECT_EQ(tColor->Value(), 0);
    EXPECT_EQ(tPen->Width(), 3000);

    // The single-property Assign copies just that one value.
    auto* tAux2 = new TIntProp(&target, "Aux2");
    auto* sAux2 = new TIntProp(&source, "Aux2");
    sAux2->setValue(6);
    tAux2->Assign(sAux2);
    EXPECT_EQ(tAux2->Value(), 6);
}

// Loading can be nested, and the mode returns to none only after a matching EndLoadSave for each
// Begin. Entering the other mode while one is active is refused with the messages shown.
TEST(PropList, DataModeConflicts)
{
    auto expectRefused = [](const std::function<void()>& enter, const QString& message) {
        try {
            enter();
            ADD_FAILURE() << message;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
    };
    TPropList list;
    list.BeginLoading();
    list.BeginLoading();
    EXPECT_EQ(list.DataMode(), plmLoading);
    expectRefused([&] { list.BeginSaving(); }, "Can't switch to saving mode");
    list.EndLoadSave();
    list.EndLoadSave();
    EXPECT_EQ(list.DataMode(), plmNone);
    list.BeginSaving();
    expectRefused([&] { list.BeginLoading(); }, "Can't switch to loading mode");
    list.EndLoadSave();
}
