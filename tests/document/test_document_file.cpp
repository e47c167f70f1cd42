// The document file: saving, loading, the clipboard text and damaged input.
#include "DocumentPrefixes.h"
#include "DocumentTestClasses.h"
#include "TestInstall.h"
#include "document/uFlexFiler.h"
#include "project/uErrors.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <set>

namespace {

// Splits on CR LF and drops empty pieces, so a blank line in the saved text leaves no entry and
// indexes below count only non-empty lines. Text that uses LF alone would come back as a single
// item.
QStringList Lines(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes).split("\r\n", Qt::SkipEmptyParts);
}

// Both pointers stay null until BuildSample runs, so only the tests that call it may use them.
class DocumentFile : public PanelTest {
protected:
    // Two layers, two frames, a group with children, a clone of a control,
    // a multi-line hint and user data.
    void BuildSample()
    {
        // The name set on Schemes() is written as the first saved line, "document Sample".
        panel.Schemes()->setName("Sample");
        // The second hint line holds single quotes, so the round trip must keep quoted text
        // unchanged.
        panel.Schemes()->Hint()->setItems({"first comment line", "second 'quoted' line"});
        panel.Schemes()->UserData()->setItems({"key=value"});
        // This second layer is the one given to onTop below; after loading, it is found again
        // under the name "Layer2".
        TFlexLayer* top = TFlexControl::Create<TFlexLayer>(&panel, panel.Layers());
        frame()->setName("Main");
        source = panel.CreateControl("TFlexControl", 10000, 20000, 30000, 40000);
        // The empty third hint item checks that a trailing empty line of a multi-line value
        // survives saving and loading.
        source->Hint()->setItems({"line one", "line two", ""});
        source->UserData()->setItems({"a=1", "b=2"});
        TFlexControl* group = create("TFlexGroup", 50000, 50000);
        TFlexControl* child = TFlexControl::Create<TFlexControl>(&panel, group);
        child->SetDocRect(QRect(60000, 70000, 5000, 5000));
        // The clone's link is saved as "Source = \<ID>:<Name>". After loading it is matched by
        // identifier.
        clone = static_cast<TFlexClone*>(create("TFlexClone"));
        clone->setSource(source);
        TFlexScheme* second = addFrame();
        second->setName("Settings");
        // onTop is the only control on the second frame, so after loading it is
        // Scheme(1)->Control(0).
        TFlexControl* onTop = panel.CreateControl("TFlexCheckBoxWidget", 1000, 1000, 0, 0, second, top);
        onTop->Props()->ByName("Transparency")->SetPropValue({}, qint32(30));
        onTop->Props()->ByName("Aux")->SetPropValue({}, qint32(-4));
        // GoToFrame names the first frame. After loading, it shows up as the control's Reference()
        // to Scheme(0).
        onTop->Props()->ByName("GoToFrame")->SetPropValue({}, QString("Main"));
        // Both flags are set away from their defaults, so the saved text must hold "Selectable =
        // False" and "Moveable = False".
        onTop->setSelectable(false);
        top->setMoveable(false);
    }

    TFlexControl* source = nullptr;
    TFlexClone* clone = nullptr;
};

TEST_F(DocumentFile, SaveLoadSaveGivesTheSameBytes)
{
    BuildSample();
    // Saving the reloaded panel must give the same bytes. Any property lost, reordered or written
    // differently on the second save breaks this.
    const QByteArray first = SaveBytes(panel);
    TFlexPanel other;
    LoadBytes(other, first);
    // A freshly loaded document counts as unmodified.
    EXPECT_FALSE(other.Modified());
    EXPECT_EQ(SaveBytes(other), first);
    EXPECT_EQ(other.Schemes()->Name(), "Sample");
    EXPECT_EQ(other.Schemes()->Count(), 2);
    EXPECT_EQ(other.Layers()->Count(), 2);
    EXPECT_EQ(other.ActiveScheme()->Name(), "Main");
    auto* loadedClone = dynamic_cast<TFlexClone*>(other.FindControl(clone->Name()));
    ASSERT_TRUE(loadedClone);
    ASSERT_TRUE(loadedClone->Source());
    // The clone in the other panel points at a control with the original source's identifier, so
    // the link was rebuilt from the stored ID.
    EXPECT_EQ(loadedClone->Source()->ID(), source->ID());
    EXPECT_EQ(other.FindControlByID(source->ID())->Hint()->Items(), source->Hint()->Items());
    TFlexControl* onTop = other.Schemes()->Scheme(1)->Control(0);
    EXPECT_EQ(onTop->Layer()->Name(), "Layer2");
    EXPECT_EQ(onTop->Reference(), other.Schemes()->Scheme(0));
}

TEST_F(DocumentFile, GrammarOfTheSavedDocument)
{
    BuildSample();
    // Each level of nesting adds two spaces of indentation, so the indentation of a line tells its
    // depth.
    const QStringList lines = Lines(SaveBytes(panel));
    EXPECT_EQ(lines.first(), "document Sample");
    EXPECT_EQ(lines.last(), "end");
    // The connector gap comes right after the document line. Its default is written as 8000, while
    // the document properties report it as 8.
    EXPECT_EQ(lines.at(1), "  ConnectorsMinGap = 8000");
    const int mainAt = int(lines.indexOf("  object Main: THMIFrame"));
    ASSERT_GT(mainAt, 0);
    // Layer blocks are written before frame blocks.
    EXPECT_GT(mainAt, lines.indexOf("  object Layer2: THMILayer"));  // layers come first
    EXPECT_EQ(lines.at(mainAt + 1), "    ProgramStyle = SoftPLC");
    // Searching for the two-space "  end" after the frame's opening line finds the end of Main,
    // because the ends of nested blocks carry more indentation.
    const int mainEnd = int(lines.indexOf("  end", mainAt));
    // Exactly two ProgramStyle lines are expected within Main's block.
    EXPECT_EQ(lines.mid(mainAt, mainEnd - mainAt).filter("ProgramStyle = ").size(), 2);
    EXPECT_TRUE(lines.contains("      Source = \\" + QString::number(source->ID()) + ":" + source->Name()));
    EXPECT_TRUE(lines.contains("    Moveable = False"));
    EXPECT_TRUE(lines.contains("      Selectable = False"));
    EXPECT_TRUE(lines.contains("  Hint = ("));
    EXPECT_FALSE(lines.filter("ShowHint").size());  // True is not written
    EXPECT_TRUE(lines.contains("  Version = 150"));
}

// The object list is created before A and B. It is still expected after them, both in the saved
// text and in the frame's child order read after saving.
TEST_F(DocumentFile, ObjectListsAreSavedAfterTheOtherChildren)
{
    TFlexControl* list = TFlexControl::Create<TFlexObjectList>(&panel, frame(), layer());
    TFlexControl* a = create();
    TFlexControl* b = create();
    a->setName("A");
    b->setName("B");
    const QStringList lines = Lines(SaveBytes(panel));
    const int listAt = int(lines.indexOf("    object ObjectList: THMIObjectList"));
    EXPECT_LT(lines.indexOf("    object A: TFlexControl"), lines.indexOf("    object B: TFlexControl"));
    EXPECT_LT(lines.indexOf("    object B: TFlexControl"), listAt);
    EXPECT_EQ(frame()->IndexOf(a), 0);
    EXPECT_EQ(frame()->IndexOf(b), 1);
    EXPECT_EQ(frame()->IndexOf(list), 2);
}

// The header, the layer and Box are well formed. Around them sit blocks the loader must pass over:
// a widget with a property block and a nested object, an object line without a class, unknown
// values and an unknown property block inside Box, a layer inside a frame, Cut ended by a blank
// line instead of "end", and a plain control at document level.
const char* const kDocumentWithStrangers =
    "document Doc\r\n"
    "  Width = 100000\r\n"
    "  object Layer1: THMILayer\r\n"
    "    ID = 2\r\n"
    "  end\r\n"
    "  object Main: THMIFrame\r\n"
    "    ProgramStyle = Standard\r\n"
    "    object Radio: THMIRadioGroupWidget\r\n"
    "      ID = 3\r\n"
    "      property Font\r\n"
    "        Name = Arial\r\n"
    "      end\r\n"
    "      object Inner: THMIBox\r\n"
    "      end\r\n"
    "    end\r\n"
    "    object NoClass\r\n"
    "    end\r\n"
    "    object Box: TFlexControl\r\n"
    "      ID = 4\r\n"
    "      Layer = Layer1\r\n"
    "      Hint = (\r\n"
    "        'a'\r\n"
    "        'b' )\r\n"
    "      Unknown = 5\r\n"
    "      property Unknown\r\n"
    "        X = 1\r\n"
    "      end\r\n"
    "    end\r\n"
    "    object Loose: THMILayer\r\n"
    "    end\r\n"
    "    object Cut: TFlexControl\r\n"
    "      ID = 5\r\n"
    "\r\n"
    "    object After: TFlexControl\r\n"
    "      ID = 6\r\n"
    "    end\r\n"
    "  end\r\n"
    "  object Orphan: TFlexControl\r\n"
    "  end\r\n"
    "end\r\n";

TEST_F(DocumentFile, UnknownAndMisplacedBlocksAreSkipped)
{
    LoadBytes(panel, kDocumentWithStrangers);
    // The document-level Width before the first object is still applied.
    EXPECT_EQ(panel.DocWidth(), 100000);
    ASSERT_EQ(panel.Schemes()->Count(), 1);
    TFlexControl* main = panel.Schemes()->Control(0);
    QStringList names;
    for (int i = 0; i < main->Count(); ++i)
        names << main->Control(i)->Name();
    // A blank line ends the block of Cut, so After is a child of the frame.
    EXPECT_EQ(names, QStringList({"Box", "Cut", "After"}));
    // The THMILayer block inside the frame adds no layer.
    EXPECT_EQ(panel.Layers()->Count(), 1);
    TFlexControl* box = main->Control(0);
    EXPECT_EQ(box->Hint()->Items(), QStringList({"a", "b"}));
    // "Layer = Layer1" is resolved by name to the only layer.
    EXPECT_EQ(box->Layer(), panel.Layers()->Control(0));
    // Orphan lies outside any frame, so no control is made for it.
    EXPECT_EQ(panel.FindControl("Orphan"), nullptr);
    EXPECT_EQ(static_cast<TFlexScheme*>(main)->ProgramStyle(), ps_Standard_C);
}

// BuildSample runs first, so every refused text must throw the sample away. The cases are a wrong
// first keyword, no bytes at all, the clipboard header (which only pasting accepts) and a blank
// line before "document".
TEST_F(DocumentFile, BadFirstLineFailsAndLeavesANewDocument)
{
    BuildSample();
    for (const char* text : {"garbage\r\nend\r\n", "", "clipboard\r\nend\r\n", "\r\ndocument X\r\n"}) {
        try {
            LoadBytes(panel, text);
            ADD_FAILURE() << text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), "Data format error") << text;
        }
        // After each failure the panel holds a fresh document: one empty frame, one layer, the
        // name "Document" and no hint.
        EXPECT_EQ(panel.Schemes()->Count(), 1);
        EXPECT_EQ(panel.Layers()->Count(), 1);
        EXPECT_EQ(panel.Schemes()->Name(), "Document");
        EXPECT_TRUE(panel.Schemes()->Hint()->Items().isEmpty());
        EXPECT_EQ(panel.Schemes()->Scheme(0)->Count(), 0);
    }
}

// A value that is not a number aborts the whole load. The panel is left with a fresh empty
// document and no longer reports that it is loading.
TEST_F(DocumentFile, BadValueEndsTheLoadWithANewDocument)
{
    EXPECT_THROW(LoadBytes(panel, "document D\r\n  object Main: THMIFrame\r\n    object B: TFlexControl\r\n"
                                  "      Left = abc\r\n    end\r\n  end\r\nend\r\n"),
                 Exception);
    EXPECT_EQ(panel.Schemes()->Count(), 1);
    EXPECT_EQ(panel.Schemes()->Scheme(0)->Count(), 0);
    EXPECT_FALSE(panel.IsLoading());
}

TEST_F(DocumentFile, EveryPrefixOfADocumentLoadsOrIsRefused)
{
    // The sample is used so that cut points fall inside nested blocks, multi-line hints and the
    // clone's link.
    BuildSample();
    ExpectEachPrefixLoadsOrIsRefused(SaveBytes(panel));
}

TEST_F(DocumentFile, PastedSelectionGetsNewIdentifiersAndLinksFollow)
{
    BuildSample();
    panel.Select(source);
    panel.Select(clone);
    // The copied text starts with "clipboard" instead of "document" and ends with "end".
    const QByteArray text = panel.CopyToText();
    const QStringList lines = Lines(text);
    EXPECT_EQ(lines.first(), "clipboard");
    EXPECT_EQ(lines.last(), "end");

    // A document whose identifiers already include the copied ones.
    TFlexPanel target;
    target.NewDocument();
    std::vector<TFlexControl*> existing;
    for (int i = 0; i < 8; ++i)
        existing.push_back(target.CreateControl("TFlexControl", 0, 0, 1000, 1000));
    // Pasting into a document that already holds controls must not reuse an identifier taken
    // there.
    target.PasteFromText(text);
    ASSERT_EQ(target.SelectedCount(), 2);
    TFlexControl* pastedSource = target.Selected(0);
    auto* pastedClone = dynamic_cast<TFlexClone*>(target.Selected(1));
    ASSERT_TRUE(pastedClone);
    EXPECT_EQ(pastedSource->Hint()->Items(), source->Hint()->Items());
    for (TFlexControl* c : existing)
        EXPECT_NE(c->ID(), pastedSource->ID());
    // The pasted clone points at the pasted copy, not at the original control, so links are
    // remapped to the new identifiers.
    EXPECT_EQ(pastedClone->Source(), pastedSource);
    // Pasted controls land on the target's active layer and active frame, whatever layer and frame
    // they came from.
    EXPECT_EQ(pastedSource->Layer(), target.ActiveLayer());
    EXPECT_EQ(pastedSource->Parent(), target.ActiveScheme());
    EXPECT_TRUE(target.Modified());
}

TEST_F(DocumentFile, NothingSelectedCopiesNothing)
{
    // With nothing selected, the result is empty bytes, not even the clipboard header.
    EXPECT_TRUE(panel.CopyToText().isEmpty());
}

TEST_F(DocumentFile, BinaryFormLoadsToTheSameText)
{
    BuildSample();
    const QByteArray text = SaveBytes(panel);
    panel.SaveAsBinary = true;
    const QByteArray binary = SaveBytes(panel);
    // The binary form opens with the text line "flexbinary". Loading it turns SaveAsBinary on in
    // the loading panel.
    ASSERT_TRUE(binary.startsWith("flexbinary\r\n"));
    TFlexPanel other;
    LoadBytes(other, binary);
    EXPECT_TRUE(other.SaveAsBinary);
    other.SaveAsBinary = false;
    // Saving the reloaded binary document as text must give the original text, so both forms carry
    // the same content.
    EXPECT_EQ(SaveBytes(other), text);
}

TEST_F(DocumentFile, SaveToFileReplacesTheFileAndReportsFailure)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("frame.hwd");
    // The file already holds "old", so the check below shows it was replaced, not appended to.
    WriteTestFile(path, "old");
    BuildSample();
    panel.SaveToFile(path);
    EXPECT_FALSE(panel.Modified());
    EXPECT_EQ(ReadTestFile(path), SaveBytes(panel));
    TFlexPanel other;
    other.LoadFromFile(path);
    EXPECT_EQ(other.Schemes()->Name(), "Sample");
    // A missing directory on save and a missing file on load both raise EFileError.
    EXPECT_THROW(panel.SaveToFile(dir.filePath("missing/frame.hwd")), EFileError);
    EXPECT_THROW(other.LoadFromFile(dir.filePath("missing.hwd")), EFileError);
}

} // namespace

// Hand-written and older files may hold no identifiers: every control then
// takes one from the pool when loading ends, after the stored ones, so a
// frame reference survives saving and pasting such text keeps its links.
TEST_F(DocumentFile, ControlsLoadedWithoutIdentifiersTakeFreeOnes)
{
    // LF-only line ends. Only Kept has an ID, and Go refers to Other by name through GoToFrame.
    const QByteArray text = "document Doc\n"
                            "  object Layer1: THMILayer\n  end\n"
                            "  object Main: THMIFrame\n"
                            "    object Go: THMIBox\n      GoToFrame = Other\n      Layer = Layer1\n    end\n"
                            "    object Kept: THMIBox\n      ID = 3\n      Layer = Layer1\n    end\n"
                            "  end\n"
                            "  object Other: THMIFrame\n  end\n"
                            "end\n";
    LoadBytes(panel, text);
    std::set<quint32> ids;
    for (const char* name : {"Layer1", "Main", "Go", "Kept", "Other"}) {
        // Layers are looked up with FindLayer, all other controls with FindControl.
        TFlexControl* c = QLatin1String(name) == QLatin1String("Layer1") ? panel.FindLayer(QLatin1String(name))
                                                                         : panel.FindControl(QLatin1String(name));
        ASSERT_NE(c, nullptr) << name;
        EXPECT_NE(c->ID(), 0u) << name;
        ids.insert(c->ID());
    }
    // Five distinct non-zero identifiers, with Kept still holding 3, show that the assigned ones
    // skip every stored ID.
    EXPECT_EQ(ids.size(), 5u);
    EXPECT_EQ(panel.FindControl(QStringLiteral("Kept"))->ID(), 3u);
    const QByteArray saved = SaveBytes(panel);
    EXPECT_TRUE(saved.contains("GoToFrame = Other")) << saved.constData();
    TFlexPanel again;
    LoadBytes(again, saved);
    // A second load and save gives the same bytes, so the assigned identifiers were written out.
    EXPECT_EQ(SaveBytes(again), saved);
}
