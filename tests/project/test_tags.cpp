// Tags: the tag element, its reading rules, name checks, editing, creating
// and deleting tags, and the tag collections.
#include "ItemText.h"
#include "TestInstall.h"

#include "project/uDevice.h"
#include "project/uDM.h"
#include "project/uIOItem.h"
#include "project/uItemTreeView.h"
#include "project/ULang.h"
#include "project/uProject.h"
#include "project/uWriter.h"
#include "project/uXML.h"

namespace {

// Parses the XML with loadRung and lets a new tag read its attributes from the result. The caller
// owns the returned tag.
std::unique_ptr<TIOItem> LoadTag(const QString& xml)
{
    TXML parser;
    auto tag = std::make_unique<TIOItem>();
    tag->LoadData(parser.loadRung(xml));
    return tag;
}

// One row per case. dst feeds SourceType, raw feeds ShortName, cnst feeds ConstDefine, addr feeds
// Address, force feeds ForceWrite, range feeds RangeType and gain feeds GainCode. expected is the
// ElementText the tag must produce.
struct TagValues {
    TIOType type;
    const char* name;
    qint32 dst, def;
    const char* raw;
    qint32 cnst, addr, force;
    const char* binding;
    const char* range;
    qint32 gain;
    const char* comment;
    const char* expected;
};

} // namespace

TEST(TagElement, WritesOptionalAttributesInOrderAndOnlyWhenTheyApply)
{
    // The expected strings show the attribute order Type, Name, DST, Default, RawName, Const or
    // StartAddress, Force, Binding, Range, Gain, Comment. A zero number or an empty text is left
    // out. Special characters in names and values are written as entities.
    const std::vector<TagValues> cases = {
        {ioVirtual, "T1", 0, 0, "", 0, 0, 0, "", "", 0, "", R"(<IO Type="Virtual" Name="T1" />)"},
        {ioAI, "Dev_AI0", 2, 5, "AI0", 0, 12, 1, "Src", "0A", 3, "level",
         R"(<IO Type="AI" Name="Dev_AI0" DST="2" Default="5" RawName="AI0" StartAddress="12" Force="1" Binding="Src" Range="0A" Gain="3" Comment="level" />)"},
        // A constant writes its marker only: no address, force-write or binding.
        {ioVirtual, "Dev_ERROR", 0, 1, "ERROR", 1, 12, 1, "Src", "", 0, "",
         R"(<IO Type="Virtual" Name="Dev_ERROR" Default="1" RawName="ERROR" Const="1" />)"},
        // Type code and gain belong to analog channels only.
        {ioDI, "Dev_DI0", 0, 0, "DI0", 0, 0, 0, "", "0A", 3, "", R"(<IO Type="DI" Name="Dev_DI0" RawName="DI0" />)"},
        {ioAO, "Dev_AO0", 0, 0, "", 0, 0, 0, "", "05", 0, "", R"(<IO Type="AO" Name="Dev_AO0" Range="05" />)"},
        {ioAIO, "Dev_AIO0", 0, 0, "", 0, 0, 0, "", "", 4, "", R"(<IO Type="AIO" Name="Dev_AIO0" Gain="4" />)"},
        {ioVirtual, "C", 0, 0, "", 0, 0, 0, "", "", 0, R"(a<b & "c" 'd' >)",
         R"(<IO Type="Virtual" Name="C" Comment="a&lt;b &amp; &quot;c&quot; &apos;d&apos; &gt;" />)"},
        // A stray quote in a name must not break the file.
        {ioVirtual, R"(Bad"Name)", 0, 0, "", 0, 0, 0, "x\"y", "", 0, "",
         R"(<IO Type="Virtual" Name="Bad&quot;Name" Binding="x&quot;y" />)"},
        {ioDO, "Neg", 0, -3, "", 0, 0, 0, "", "", 0, "", R"(<IO Type="DO" Name="Neg" Default="-3" />)"},
    };
    for (const TagValues& c : cases) {
        // A fresh tag for each row, so no field carries over from the previous case.
        TIOItem t;
        t.IOType = c.type;
        t.IOName = QString::fromUtf8(c.name);
        t.SourceType = c.dst;
        t.DefaultValue = c.def;
        t.ShortName = QString::fromUtf8(c.raw);
        t.ConstDefine = c.cnst;
        t.Address = c.addr;
        t.ForceWrite = c.force;
        t.IOBinding = QString::fromUtf8(c.binding);
        t.RangeType = QString::fromUtf8(c.range);
        t.GainCode = c.gain;
        t.IOComment = QString::fromUtf8(c.comment);
        EXPECT_EQ(t.ElementText(), QString::fromUtf8(c.expected)) << c.name;
        // Read back, the element gives the same tag.
        EXPECT_EQ(LoadTag(t.ElementText())->ElementText(), t.ElementText()) << c.name;
    }
}

TEST(TagElement, IsWrittenWithSixBlanksWhateverTheIndentation)
{
    TIOItem t;
    t.IOType = ioDI;
    t.IOName = "X";
    // Whatever the indentation depth passed in, the tag line starts with six blanks and ends with
    // CR LF.
    for (int tabs : {0, 1, 4})
        EXPECT_EQ(WrittenText(t, tabs), QString("      <IO Type=\"DI\" Name=\"X\" />\r\n")) << tabs;
}

TEST(TagElement, ReadingAppliesDefaultsAndTheConstantRule)
{
    struct Case {
        const char* xml;
        const char* canonical;  // the element as written back
    };
    // Type is read without regard to letter case ("ai" becomes AI). A missing or unknown type
    // reads as Virtual. Const="0" leaves address, force-write and binding in place, and an element
    // named Folder is still read as a tag.
    const std::vector<Case> cases = {
        {R"(<IO Type="Bogus" Name="A" />)", R"(<IO Type="Virtual" Name="A" />)"},
        {R"(<IO Name="A" />)", R"(<IO Type="Virtual" Name="A" />)"},
        {R"(<IO Type="unknown" Name="A" />)", R"(<IO Type="Virtual" Name="A" />)"},
        {R"(<IO Type="ai" Name="A" Range="0A" />)", R"(<IO Type="AI" Name="A" Range="0A" />)"},
        // Const=1: address, force-write and binding are not read.
        {R"(<IO Type="DI" Name="K" Const="1" Binding="Other" StartAddress="7" Force="1" />)",
         R"(<IO Type="DI" Name="K" Const="1" />)"},
        {R"(<IO Type="DI" Name="K" Const="0" Binding="Other" StartAddress="7" Force="1" />)",
         R"(<IO Type="DI" Name="K" StartAddress="7" Force="1" Binding="Other" />)"},
        // Malformed numbers read as 0; codes outside their tables are kept
        // as stored (the render refuses them where it would use them).
        {R"(<IO Type="AI" Name="N" DST="x" Default="1e3" Gain="" StartAddress="" />)", R"(<IO Type="AI" Name="N" />)"},
        {R"(<IO Type="AI" Name="N" DST="3" Gain="5" />)", R"(<IO Type="AI" Name="N" DST="3" Gain="5" />)"},
        {R"(<IO Type="AI" Name="N" DST="4" Gain="9" />)", R"(<IO Type="AI" Name="N" DST="4" Gain="9" />)"},
        {R"(<IO Type="AO" Name="N" DST="-1" Gain="-2" />)", R"(<IO Type="AO" Name="N" DST="-1" Gain="-2" />)"},
        {R"(<IO Type="Virtual" Name="N" DST="2147483647" />)", R"(<IO Type="Virtual" Name="N" DST="2147483647" />)"},
        // The element's own name is not checked.
        {R"(<Folder Type="DO" Name="F" />)", R"(<IO Type="DO" Name="F" />)"},
        {R"(<IO Type="Virtual" Name="C" Comment="a&lt;b &amp; &quot;q&quot;" />)",
         R"(<IO Type="Virtual" Name="C" Comment="a&lt;b &amp; &quot;q&quot;" />)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadTag(QString::fromUtf8(c.xml))->ElementText(), QString::fromUtf8(c.canonical)) << c.xml;
}

TEST(TagElement, ConstantWithBindingLoadsWithoutBinding)
{
    // Checks the constant rule at field level: binding, address and force-write stay at their
    // empty or zero values when Const is 1.
    auto t = LoadTag(R"(<IO Type="Virtual" Name="K" Const="1" Binding="Other" StartAddress="7" Force="1" />)");
    EXPECT_EQ(t->ConstDefine, 1);
    EXPECT_TRUE(t->IOBinding.isEmpty());
    EXPECT_EQ(t->Address, 0);
    EXPECT_EQ(t->ForceWrite, 0);
}

TEST(TagElement, CloneCopiesEverythingButTheAddress)
{
    auto t = LoadTag(R"(<IO Type="AI" Name="A" DST="1" Default="4" RawName="AI0" StartAddress="9" Force="1" Binding="B" Range="0C" Gain="2" Comment="c" />)");
    // The clone gets address 0 and no parent.
    const auto c = t->Clone();
    EXPECT_EQ(c->Address, 0);
    EXPECT_EQ(c->FParent, nullptr);
    // Zeroing the source's address makes both texts leave out StartAddress. Equal texts then show
    // that every other field was copied.
    t->Address = 0;
    EXPECT_EQ(c->ElementText(), t->ElementText());
}

// ---- tags in a project ------------------------------------------------------------

class TagProjectTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // The project is built on the fixture's tree view and named p.hxp in the work folder. It
        // has one device with channel tag Motor_DI0, and a Virtual section with Zeta and a folder
        // Group that holds Inner.
        Tdm().InitProject(&tree);
        project()->setProjectFileName(workPath("p.hxp"));
        load(R"(<Project Version="1.4">
  <Program><Logic Type="" Name="main.ldx" /></Program>
  <Connections><Connection Name="eth" Interface="TCPIP" Protocol="TCPIP" IP="10.0.0.2" Port="502" /></Connections>
  <Devices>
    <Device Name="Motor" Connection="eth" Series="NEX_series" Model="NEX-DI16">
      <IO Type="DI" Name="Motor_DI0" RawName="DI0" />
    </Device>
  </Devices>
  <Virtual>
    <IO Type="Virtual" Name="Zeta" />
    <Folder Name="Group"><IO Type="Virtual" Name="Inner" /></Folder>
  </Virtual>
</Project>)");
        // Refresh fills the tree view, which gives the nodes that virtualNodeTexts and the tree
        // checks read.
        project()->Refresh();
        // The ladder file refers to Motor_DI0 and Zeta, so a rename that reaches the ladder shows
        // up in its text.
        WriteTestFile(workPath("main.ldx"), R"(<Ladder><Contact VarName="Motor_DI0" /><Coil VarName="Zeta" /></Ladder>)");
    }

    void load(const QString& xml)
    {
        TXML parser;
        // Adds what the XML holds to the current project and keeps the members already loaded.
        project()->LoadData(parser.loadRung(xml));
    }
    TProject* project() const { return Tdm().Project(); }
    TVirtualCollection* virtuals() const { return project()->VirtualItems(); }
    // The first tag of the first device, Motor_DI0 in the project built by SetUp.
    TIOItem* channelTag() const { return project()->DeviceItems()->Device(0)->IOItems()->IO(0); }
    QString ladder() const { return QString::fromUtf8(ReadTestFile(workPath("main.ldx"))); }
    QStringList virtualNodeTexts() const
    {
        QStringList r;
        // The texts of the Virtual node's children, in the order the tree holds them.
        for (const auto& n : static_cast<TMemoryTreeNode*>(virtuals()->FTreeNode)->children)
            r << n->text;
        return r;
    }

    TMemoryTreeView tree;
};

TEST_F(TagProjectTest, NewVirtualTagIsCheckedAgainstEveryTagIgnoringCase)
{
    struct Case {
        const char* typed;
        bool ok;        // the dialog's answer
        bool created;
        bool warned;
    };
    // Names are checked against every tag without regard to case: the device channel tag and a tag
    // inside a folder clash alike. An all-blank name is refused. A cancelled dialog creates
    // nothing and shows no warning.
    const std::vector<Case> cases = {
        {"motor_di0", true, false, true},  // a channel tag in other letter case
        {"INNER", true, false, true},      // a virtual tag inside a folder
        {"   ", true, false, true},
        {"Level", false, false, false},    // cancelled
        {"Alpha", true, true, false},
    };
    for (const Case& c : cases) {
        dialogs.calls.clear();
        // The stub sets type DI on purpose. The check further down shows that a new virtual tag
        // still ends up as ioVirtual.
        dialogs.tagDialog = [&c](TIOItem* tag, const QString&, const QString&, bool) {
            tag->IOName = QString::fromUtf8(c.typed);
            tag->IOType = ioDI;
            return c.ok;
        };
        const int before = virtuals()->Count();
        TVirtualItem* tag = NewVirtualTag(virtuals());
        EXPECT_EQ(tag != nullptr, c.created) << c.typed;
        EXPECT_EQ(virtuals()->Count(), before + (c.created ? 1 : 0)) << c.typed;
        const QStringList expectedWarnings =
            c.warned ? QStringList{LangStr("Misc.MsgInvalidTagName")} : QStringList{};
        EXPECT_EQ(dialogs.texts("warning"), expectedWarnings) << c.typed;
        if (tag) {
            EXPECT_EQ(tag->IOType, ioVirtual);
        }
    }
    // The new tag has its node, and the Virtual node is sorted and expanded.
    EXPECT_EQ(virtualNodeTexts(), (QStringList{"Alpha", "Group", "Zeta"}));
    EXPECT_TRUE(static_cast<TMemoryTreeNode*>(virtuals()->FTreeNode)->expanded);
    // Creating a tag marks the project as changed.
    EXPECT_FALSE(Tdm().isSaved);
}

TEST_F(TagProjectTest, EditingAChannelTagPropagatesARealRenameOnly)
{
    struct Case {
        const char* newName;
        bool propagated;
    };
    // "Start" is a real rename. "START" then differs from the current name only in letter case, so
    // it is applied to the tag and its node but not passed on to widgets or the ladder.
    const std::vector<Case> cases = {{"Start", true}, {"START", false}};
    // Holds the tag's name before each edit, the old half of the expected "old->new" record.
    QString current = "Motor_DI0";
    for (const Case& c : cases) {
        dialogs.calls.clear();
        const QString before = ladder();
        dialogs.tagDialog = [&c](TIOItem* tag, const QString&, const QString&, bool) {
            tag->IOName = QString::fromUtf8(c.newName);
            return true;
        };
        channelTag()->DblClick();
        // The edit dialog gets the device's series and model and allows the name to be edited.
        EXPECT_EQ(dialogs.texts("editTag"), QStringList{"NEX_series|NEX-DI16|editable"});
        EXPECT_EQ(channelTag()->IOName, QString::fromUtf8(c.newName));
        EXPECT_EQ(tree.text(channelTag()->FTreeNode), QString::fromUtf8(c.newName));
        if (c.propagated) {
            EXPECT_EQ(dialogs.texts("changeTagNameInWidgets"), QStringList{current + "->" + c.newName});
            EXPECT_TRUE(ladder().contains(QString("VarName=\"%1\"").arg(c.newName))) << ladder().toStdString();
        } else {
            EXPECT_TRUE(dialogs.texts("changeTagNameInWidgets").isEmpty());
            EXPECT_EQ(ladder(), before);
        }
        current = QString::fromUtf8(c.newName);
    }
}

TEST_F(TagProjectTest, CancelledEditChangesNothing)
{
    // The stub changes the name on the tag it is given and then cancels. No propagation may
    // follow, and the project stays saved.
    dialogs.tagDialog = [](TIOItem* tag, const QString&, const QString&, bool) {
        tag->IOName = "Changed";
        return false;
    };
    const QString before = ladder();
    // The first member of the Virtual collection, the tag Zeta.
    TIOItem* zeta = virtuals()->IO(0);
    zeta->Edit();
    EXPECT_TRUE(dialogs.texts("changeTagNameInWidgets").isEmpty());
    EXPECT_EQ(ladder(), before);
    EXPECT_TRUE(Tdm().isSaved);
}

TEST_F(TagProjectTest, VirtualEditForcesTheTypeAndNoDeviceModel)
{
    TIOItem* zeta = virtuals()->IO(0);
    // Zeta is given an analog type first. The dialog must still see ioVirtual, with empty series
    // and model.
    zeta->IOType = ioAI;
    TIOType seen = ioUnknown;
    dialogs.tagDialog = [&seen](TIOItem* tag, const QString&, const QString&, bool) {
        seen = tag->IOType;
        return true;
    };
    zeta->DblClick();
    EXPECT_EQ(seen, ioVirtual);
    EXPECT_EQ(dialogs.texts("editTag"), QStringList{"||editable"});
}

TEST_F(TagProjectTest, EditDummyLocksTheNameAndPropagatesNothing)
{
    TIOItem dummy;
    dummy.IOName = "Motor_DI0";
    dialogs.tagDialog = [](TIOItem* tag, const QString&, const QString&, bool) {
        tag->IOName = "Other";
        return true;
    };
    // Editing a tag that belongs to no project locks the name field. It returns the dialog's
    // answer and passes no rename on.
    EXPECT_TRUE(dummy.EditDummy("NEX_series", "NEX-AI8"));
    EXPECT_EQ(dialogs.texts("editTag"), QStringList{"NEX_series|NEX-AI8|locked"});
    EXPECT_TRUE(dialogs.texts("changeTagNameInWidgets").isEmpty());
}

TEST_F(TagProjectTest, VirtualTagsAreDeletedAfterConfirmationChannelTagsAtOnce)
{
    TIOItem* zeta = virtuals()->IO(0);
    // Answering No keeps the tag: the collection still holds Zeta and the folder Group.
    dialogs.answers = {TDialogAnswer::No};
    EXPECT_FALSE(DeleteTag(zeta));
    EXPECT_EQ(virtuals()->Count(), 2);

    dialogs.answers = {TDialogAnswer::Yes};
    EXPECT_TRUE(DeleteTag(zeta));
    EXPECT_EQ(virtuals()->Count(), 1);
    // After the deletion only the folder remains, in the collection and in the tree. Both attempts
    // asked the same question.
    EXPECT_EQ(virtualNodeTexts(), QStringList{"Group"});
    EXPECT_EQ(dialogs.texts("question"), (QStringList{"Are you sure?", "Are you sure?"}));

    // A tag inside a folder is a virtual tag too.
    auto* folder = static_cast<THMICollection*>(virtuals()->getItems(0));
    dialogs.answers = {TDialogAnswer::No};
    EXPECT_FALSE(DeleteTag(static_cast<TIOItem*>(folder->getItems(0))));

    dialogs.calls.clear();
    TIOCollection* tags = project()->DeviceItems()->Device(0)->IOItems();
    const int count = tags->Count();
    // A channel tag is deleted without a question and marks the project as changed.
    EXPECT_TRUE(DeleteTag(channelTag()));
    EXPECT_EQ(tags->Count(), count - 1);
    EXPECT_TRUE(dialogs.texts("question").isEmpty());
    EXPECT_FALSE(Tdm().isSaved);
}

TEST_F(TagProjectTest, CheckValidIgnoresTheTagItself)
{
    TIOItem* zeta = virtuals()->IO(0);
    EXPECT_TRUE(zeta->CheckValid());
    // "zeta" clashes only with the tag itself when case is ignored, so the check still passes with
    // no warning.
    zeta->IOName = "zeta";
    EXPECT_TRUE(zeta->CheckValid());
    EXPECT_TRUE(dialogs.texts("warning").isEmpty());
}

TEST_F(TagProjectTest, IdentifierRuleShowsItsThreePartMessage)
{
    for (const char* valid : {"Valid_1", "_x"})
        EXPECT_TRUE(CheckTagIdentifier(valid)) << valid;
    EXPECT_TRUE(dialogs.texts("warning").isEmpty());
    // A name that starts with a digit is refused. The message joins three texts: a blank line
    // after the first, one line break after the second.
    EXPECT_FALSE(CheckTagIdentifier("9lives"));
    EXPECT_EQ(dialogs.texts("warning"),
              QStringList{LangStr("Misc.MsgInvalidName1") + "\n\n" + LangStr("Misc.MsgInvalidName2") + "\n"
                          + LangStr("Misc.MsgInvalidName3")});
}

TEST_F(TagProjectTest, VirtualCollectionLoadsFoldersAndWritesAtTheWritersIndentation)
{
    // Loading adds to the collection: b and folder Lower follow Zeta and Group. The lowercase
    // folder element is read as a folder, while the Folder element nested inside it becomes a tag.
    load(R"(<Project><Virtual>
  <IO Type="Virtual" Name="b" />
  <folder Name="Lower"><IO Name="c" /><Folder Name="Nested" /></folder>
</Virtual></Project>)");
    // Loading adds to the collection: the earlier members stay.
    ASSERT_EQ(virtuals()->Count(), 4);
    EXPECT_NE(dynamic_cast<TVirtualItem*>(virtuals()->getItems(2)), nullptr);
    auto* folder = dynamic_cast<TFolderCollection*>(virtuals()->getItems(3));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->FolderName(), "Lower");
    ASSERT_EQ(folder->Count(), 2);
    EXPECT_NE(dynamic_cast<TVirtualItem*>(folder->getItems(0)), nullptr);
    EXPECT_NE(dynamic_cast<TVirtualItem*>(folder->getItems(1)), nullptr);  // a nested folder element is a tag

    // Removes the original Zeta and Group, leaving only the loaded members for the written text.
    virtuals()->Delete(0);
    virtuals()->Delete(0);
    // At indentation 1 the Virtual element is written with two blanks and Folder with four. Tags
    // always get six, as the six-blank test shows.
    EXPECT_EQ(WrittenText(*virtuals(), 1),
              "  <Virtual>\r\n"
              "      <IO Type=\"Virtual\" Name=\"b\" />\r\n"
              "    <Folder Name=\"Lower\">\r\n"
              "      <IO Type=\"Virtual\" Name=\"c\" />\r\n"
              "      <IO Type=\"Virtual\" Name=\"Nested\" />\r\n"
              "    </Folder>\r\n"
              "  </Virtual>\r\n");
}

TEST_F(TagProjectTest, RefreshSortsTheWholeSubtree)
{
    // Adds b and a folder A holding z and m after the existing Zeta and Group.
    load(R"(<Project><Virtual><IO Name="b" /><Folder Name="A"><IO Name="z" /><IO Name="m" /></Folder></Virtual></Project>)");
    // Removing the old nodes first means Refresh rebuilds the whole subtree. The expected order A,
    // b, Group, Zeta shows the sort ignores letter case, and inside folder A, m comes before z.
    tree.deleteChildren(virtuals()->FTreeNode);
    virtuals()->Refresh();
    EXPECT_EQ(virtualNodeTexts(), (QStringList{"A", "b", "Group", "Zeta"}));
    const auto& folderNode = static_cast<TMemoryTreeNode*>(virtuals()->FTreeNode)->children[0];
    ASSERT_EQ(folderNode->children.size(), 2u);
    EXPECT_EQ(folderNode->children[0]->text, "m");
}

TEST_F(TagProjectTest, TagBuildingOperations)
{
    TIOCollection* tags = virtuals();
    // Adding to the Virtual collection makes a virtual item whatever type is passed, with the
    // collection as its parent.
    TIOItem* added = tags->AddIO(3, ioDO, "DO0", "Added", "", 1, 0, 1, 0);
    EXPECT_NE(dynamic_cast<TVirtualItem*>(added), nullptr);  // the collection's kind
    EXPECT_EQ(added->FParent, tags);

    // Index 0 inserts at the front. Index 99, past the end, appends.
    TIOItem* first = tags->InsertIO(0, 0, ioAI, "AI0", "First", "0A", 0, 0, 0, 2);
    EXPECT_EQ(tags->IO(0), first);
    TIOItem* last = tags->InsertIO(99, 0, ioDI, "DI0", "Last", "", 0, 0, 0, 0);
    EXPECT_EQ(tags->IO(tags->Count() - 1), last);

    TIOItem src;
    src.IOName = "Ignored";
    src.ShortName = "Ignored";
    src.SourceType = 3;
    src.Address = 40;
    src.IOType = ioAO;
    src.DefaultValue = 7;
    src.ConstDefine = 1;
    src.RangeType = "05";
    src.GainCode = 1;
    src.IOComment = "note";
    first->SourceType = 2;
    // The name, the raw name AI0 and the DST of 2 are kept, while the other fields come from src.
    // Address 40 is copied but not written, because Const="1" leaves out StartAddress.
    tags->UpdateIO_NoName(0, src);
    EXPECT_EQ(first->ElementText(),
              R"(<IO Type="AO" Name="First" DST="2" Default="7" RawName="AI0" Const="1" Range="05" Gain="1" Comment="note" />)");
    EXPECT_EQ(first->Address, 40);
    tags->UpdateIO_NoName(-1, src);  // out of range: nothing happens
    tags->UpdateIO_NoName(tags->Count(), src);
}
