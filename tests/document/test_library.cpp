// Library item files, library collections, items made from a selection and
// copied back onto frames, the preview zoom and "Add to library ...".
#include "DocumentTestClasses.h"
#include "TestInstall.h"
#include "document/uFlexFiler.h"
#include "document/uFlexHistory.h"
#include "document/uFlexLibrary.h"
#include "project/uErrors.h"
#include "project/ULang.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <functional>
#include <set>

namespace {

// Each test starts from a new document on the panel. The view and editor are built on that panel,
// in declaration order after it.
class LibraryTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        RegisterTestControls();
        panel.NewDocument();
    }
    TFlexControl* create(const QString& cls, qint32 left, qint32 top, qint32 width = 10000, qint32 height = 10000)
    {
        // Sizes default to 10000 x 10000 document units, which is 10 x 10 pixels.
        return panel.CreateControl(cls, left, top, width, height, nullptr, nullptr, false);
    }
    // A group of a plain control and a check box, selected.
    TFlexGroup* makeGroup()
    {
        TFlexControl* a = create("TFlexControl", 5000, 7000);
        TFlexControl* b = create("TFlexCheckBoxWidget", 20000, 10000, 30000, 8000);
        // The hint items hold an apostrophe and a space, so the item file round trip carries such
        // text values.
        b->Hint()->setItems({"it's", "two words"});
        selectOnly({a, b});
        // The editor groups the current selection and returns the new group.
        return editor.Group();
    }
    void selectOnly(std::initializer_list<TFlexControl*> controls)
    {
        // Clearing the selection first leaves exactly the given controls selected.
        panel.UnselectAll();
        for (TFlexControl* c : controls)
            panel.Select(c);
    }
    std::set<quint32> ids(TFlexControl* root) const
    {
        // Collected in a set, duplicate identifiers collapse, so the size counts distinct ones.
        std::set<quint32> result;
        root->ForEachChild([&](TFlexControl* c) { result.insert(c->ID()); });
        return result;
    }
    QString libDir() const { return workPath("pics"); }

    TFlexPanel panel;
    TFlexView view{&panel};
    TFlexEditor editor{&panel, &view};
};

TEST_F(LibraryTest, ItemFileRoundTripKeepsBytesAndSize)
{
    TFlexGroup* group = makeGroup();
    SaveLibItemFile(workPath("a.hwd"), {group});
    const QByteArray first = ReadTestFile(workPath("a.hwd"));
    // The group is written under the class name THMIGroup, with CRLF line ends.
    ASSERT_TRUE(first.startsWith("object " + group->Name().toUtf8() + ": THMIGroup\r\n"));
    ASSERT_TRUE(first.endsWith("\r\nend\r\n"));

    TDrawingLib lib;
    lib.LoadFromFile(workPath("a.hwd"));
    ASSERT_EQ(lib.ActiveLibItem()->Count(), 1);
    EXPECT_EQ(lib.ActiveLibItem()->Control(0)->Count(), 2);
    // The library's size is the group's size in pixels, that is document units divided by 1000.
    EXPECT_EQ(lib.Width(), group->Width() / 1000);
    EXPECT_EQ(lib.Height(), group->Height() / 1000);
    lib.SaveToFile(workPath("b.hwd"));
    // Loading an item file and saving it again reproduces the original bytes.
    EXPECT_EQ(ReadTestFile(workPath("b.hwd")), first);
}

TEST_F(LibraryTest, ItemFileWithTwoBlocksLoadsBothAndSizesFromTheFirst)
{
    TFlexControl* a = create("TFlexControl", 0, 0, 12000, 34000);
    // Only the first block sets the size: 12000 x 34000 units gives 12 x 34 pixels, and the second
    // block's 99000 is ignored.
    TFlexControl* b = create("TFlexControl", 0, 0, 99000, 99000);
    SaveLibItemFile(workPath("two.hwd"), {a, b});
    TDrawingLib lib;
    lib.LoadFromFile(workPath("two.hwd"));
    EXPECT_EQ(lib.ActiveLibItem()->Count(), 2);
    EXPECT_EQ(lib.Width(), 12);
    EXPECT_EQ(lib.Height(), 34);
}

TEST_F(LibraryTest, DamagedItemFilesLeaveThePreviewEmpty)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        bool fails;
    };
    const std::vector<Case> cases{
        {"not an object", "document Doc\r\nend\r\n", true},
        {"empty", "", true},
        {"bad number", "object G: THMIGroup\r\n  Width = abc\r\nend\r\n", true},
        {"binary garbage", QByteArray("flexbinary\r\n\xff\xff\x7f\x00\x01", 17), true},
        {"truncated", "object G: THMIGroup\r\n  Width = 5000\r\n  object C: TFlexControl\r\n", true},
        {"unknown class", "object G: THMIUnknown\r\n  Width = 5000\r\nend\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTestFile(workPath("bad.hwd"), c.bytes);
        TDrawingLib lib;
        if (c.fails) {
            EXPECT_THROW(lib.LoadFromFile(workPath("bad.hwd")), Exception);
            // A failed load leaves the library empty with a width of 0.
            EXPECT_TRUE(lib.IsEmpty());
            EXPECT_EQ(lib.Width(), 0);
        } else {
            // An unknown class name does not make the load throw.
            EXPECT_NO_THROW(lib.LoadFromFile(workPath("bad.hwd")));
        }
    }
    TDrawingLib lib;
    // A missing item file is not an error and just leaves the library empty.
    EXPECT_NO_THROW(lib.LoadFromFile(workPath("missing.hwd")));
    EXPECT_TRUE(lib.IsEmpty());
}

TEST_F(LibraryTest, NewFromFlexMovesTheSelectionToTheOriginWithNewIdentifiers)
{
    TFlexControl* a = create("TFlexControl", 5000, 7000);
    TFlexControl* b = create("TFlexCheckBoxWidget", 20000, 10000, 30000, 8000);
    selectOnly({a, b});
    TFlexLibraries libs;
    TFlexLibrary* library = libs.New(workPath("lib.fxl"));
    TFlexLibItem* first = library->NewFromFlex(&panel);
    ASSERT_TRUE(first);
    // The selection spans x 5000 to 50000 and y 7000 to 18000, giving a 45000 x 11000 item.
    EXPECT_EQ(first->Width(), 45000);
    EXPECT_EQ(first->Height(), 11000);
    ASSERT_EQ(first->Count(), 2);
    EXPECT_EQ(first->Control(0)->BoundsRect(), QRect(0, 0, 10000, 10000));
    // Moving the selection to the origin shifts everything by (-5000, -7000), so b lands at
    // (15000, 3000).
    EXPECT_EQ(first->Control(1)->BoundsRect(), QRect(15000, 3000, 30000, 8000));
    EXPECT_EQ(first->Control(1)->ClassName(), "TFlexCheckBoxWidget");
    EXPECT_TRUE(library->Modified());
    // The panel itself is untouched.
    EXPECT_EQ(a->BoundsRect(), QRect(5000, 7000, 10000, 10000));

    TFlexLibItem* second = library->NewFromFlex(&panel);
    ASSERT_TRUE(second);
    std::set<quint32> both = ids(first);
    both.merge(ids(second));
    // Two items built from the same two controls must hold four distinct identifiers.
    EXPECT_EQ(both.size(), 4u) << "identifiers must be unique within the library";

    panel.UnselectAll();
    // With nothing selected no item is made.
    EXPECT_EQ(library->NewFromFlex(&panel), nullptr);
}

TEST_F(LibraryTest, MakeCopyPlacesSelectsAndUndoesAsOneStep)
{
    TFlexControl* a = create("TFlexControl", 5000, 7000);
    TFlexControl* b = create("TFlexControl", 20000, 10000);
    selectOnly({a, b});
    TFlexLibraries libs;
    TFlexLibItem* item = libs.New(workPath("lib.fxl"))->NewFromFlex(&panel);
    ASSERT_TRUE(item);
    const int before = panel.ActiveScheme()->Count();
    // History is switched on before the copy, so the copy is recorded as one undoable step.
    panel.PanelHistory()->setActive(true);

    const std::vector<TFlexControl*> copies = item->MakeCopy(&panel, 100000, 50000);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(panel.ActiveScheme()->Count(), before + 2);
    EXPECT_EQ(panel.SelectedCount(), 2);
    EXPECT_EQ(copies[0]->BoundsRect(), QRect(100000, 50000, 10000, 10000));
    // Each copy keeps its offset inside the item, added to the drop point: (100000 + 15000, 50000
    // + 3000).
    EXPECT_EQ(copies[1]->BoundsRect(), QRect(115000, 53000, 10000, 10000));
    std::set<quint32> all = ids(panel.ActiveScheme());
    EXPECT_EQ(all.size(), size_t(before + 2)) << "copies get identifiers of their own";
    for (TFlexControl* c : copies)
        EXPECT_EQ(c->Layer(), panel.ActiveLayer());

    // A single Undo removes both copies.
    ASSERT_TRUE(panel.PanelHistory()->Undo());
    EXPECT_EQ(panel.ActiveScheme()->Count(), before);
}

TEST_F(LibraryTest, AnchorIsStoredAndPositionIsFixed)
{
    TFlexControl* a = create("TFlexControl", 5000, 7000);
    selectOnly({a});
    TFlexLibraries libs;
    TFlexLibrary* library = libs.New(workPath("lib.fxl"));
    TFlexLibItem* item = library->NewFromFlex(&panel);
    EXPECT_FALSE(item->Anchor()->Enabled());
    item->Anchor()->setEnabled(true);
    item->Anchor()->setPosX(4000);
    item->Anchor()->setPosY(2500);
    item->setLeft(3000);
    // The item's position stays at 0, whatever is set.
    EXPECT_EQ(item->Left(), 0);
    libs.SaveLibrary(library);

    const QByteArray text = ReadTestFile(workPath("lib.fxl"));
    EXPECT_TRUE(text.contains("    property Anchor\r\n      Enabled = True\r\n      PosX = 4000\r\n      PosY = 2500\r\n"));
    // Since the position is fixed, no Left line is written for the item.
    EXPECT_FALSE(text.contains("\r\n    Left = ")) << text.constData();

    TFlexLibraries again;
    TFlexLibItem* loaded = again.LoadLibrary(workPath("lib.fxl"))->Item(0);
    EXPECT_TRUE(loaded->Anchor()->Enabled());
    EXPECT_EQ(loaded->Anchor()->PosX(), 4000);
    EXPECT_EQ(loaded->Anchor()->PosY(), 2500);
}

TEST_F(LibraryTest, LibraryFileRoundTripInTextAndBinaryForm)
{
    TFlexGroup* group = makeGroup();
    selectOnly({group});
    TFlexLibraries libs;
    TFlexLibrary* library = libs.New(workPath("Buttons.fxl"));
    library->NewFromFlex(&panel);
    library->NewFromFlex(&panel);
    libs.SaveLibrary(library);
    const QByteArray first = ReadTestFile(workPath("Buttons.fxl"));
    // The library's name in the file is the base name of its file name.
    ASSERT_TRUE(first.startsWith("library Buttons\r\n"));
    // Saving clears the modified flag.
    EXPECT_FALSE(library->Modified());

    TFlexLibraries again;
    TFlexLibrary* loaded = again.LoadLibrary(workPath("Buttons.fxl"));
    ASSERT_EQ(loaded->Count(), 2);
    EXPECT_EQ(loaded->Name(), "Buttons");
    loaded->setFilename(workPath("copy.fxl"));
    again.SaveLibrary(loaded);
    // A loaded library saved under another name gives the same bytes as the first save.
    EXPECT_EQ(ReadTestFile(workPath("copy.fxl")), first);

    {
        QFile file(workPath("binary.fxl"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        TFlexWriter filer(&file);
        filer.setBinary(true);
        library->SaveToFiler(&filer, QString());
        // The writer is flushed while the file is still open, before the block's end closes it.
        filer.Flush();
    }
    TFlexLibraries fresh;
    TFlexLibrary* binary = fresh.LoadLibrary(workPath("binary.fxl"));
    binary->setFilename(workPath("binary-as-text.fxl"));
    fresh.SaveLibrary(binary);
    // A library read in binary form and saved as text must match the first text save. The strings
    // are compared so a mismatch prints readable text.
    EXPECT_EQ(ReadTestFile(workPath("binary-as-text.fxl")).toStdString(), first.toStdString());
}

TEST_F(LibraryTest, DamagedLibraryFilesAddNothing)
{
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const std::vector<Case> cases{
        {"document instead", "document Doc\r\nend\r\n"},
        {"empty", ""},
        {"bad item number", "library L\r\n  object I: TFlexLibItem\r\n    Width = abc\r\n  end\r\nend\r\n"},
        {"binary garbage", QByteArray("flexbinary\r\n\x03\x00\xff\xff\xff\xff\xff\x7f", 20)},
    };
    TFlexLibraries libs;
    int changes = 0;
    libs.OnChange = [&] { ++changes; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTestFile(workPath("bad.fxl"), c.bytes);
        try {
            libs.LoadLibrary(workPath("bad.fxl"));
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            // The error names the library file that failed.
            EXPECT_TRUE(e.Message().contains("bad.fxl")) << e.what();
        }
        // A failed load adds no library to the collection.
        EXPECT_EQ(libs.Count(), 0);
    }
    EXPECT_THROW(libs.LoadLibrary(workPath("missing.fxl")), Exception);
    EXPECT_EQ(libs.Count(), 0);
    // Change notifications still fire at least once across these failed loads, even though the
    // count stays 0.
    EXPECT_GT(changes, 0);
}

// Library collections and items are read as regular files only: a link to a
// device is refused with the file's name and the reason.
TEST_F(LibraryTest, LibraryFilesLinkedToADeviceAreRefused)
{
    // Both names are symbolic links to /dev/null, one for each reader.
    ASSERT_TRUE(QFile::link("/dev/null", workPath("device.fxl")));
    ASSERT_TRUE(QFile::link("/dev/null", workPath("device.hwd")));
    TFlexLibraries libs;
    TDrawingLib lib;
    const std::pair<const char*, std::function<void()>> readers[] = {
        {"device.fxl", [&] { libs.LoadLibrary(workPath("device.fxl")); }},
        {"device.hwd", [&] { lib.LoadFromFile(workPath("device.hwd")); }},
    };
    for (const auto& [name, read] : readers) {
        try {
            read();
            ADD_FAILURE() << "no error for " << name;
        } catch (const Exception& e) {
            EXPECT_TRUE(e.Message().contains(name) && e.Message().contains("not a regular file")) << e.what();
        }
    }
    // The refused collection is not added.
    EXPECT_EQ(libs.Count(), 0);
}

TEST_F(LibraryTest, LibraryKeepsOnlyItems)
{
    WriteTestFile(workPath("mixed.fxl"),
                  "library L\r\n  object B: TFlexControl\r\n  end\r\n  object I: TFlexLibItem\r\n    Width = 5000\r\n  end\r\nend\r\n");
    TFlexLibraries libs;
    TFlexLibrary* library = libs.LoadLibrary(workPath("mixed.fxl"));
    // The plain TFlexControl block at library level is dropped and only the TFlexLibItem is kept.
    ASSERT_EQ(library->Count(), 1);
    EXPECT_EQ(library->Item(0)->Width(), 5000);
}

TEST(LibraryPreview, ZoomIsTheLargestWholePercentThatFits)
{
    struct Case {
        int itemW, itemH, w, h, zoom;
    };
    const std::vector<Case> cases{
        {100, 50, 200, 200, 200}, {100, 50, 50, 50, 50},  {300, 200, 100, 100, 33},
        {3, 3, 100, 100, 3333},   {0, 10, 100, 100, 100}, {1000, 1000, 5, 5, 1},
    };
    for (const Case& c : cases) {
        const int zoom = LibPreviewZoom(c.itemW, c.itemH, c.w, c.h);
        EXPECT_EQ(zoom, c.zoom) << c.itemW << "x" << c.itemH << " in " << c.w << "x" << c.h;
        // The fit is checked only above zoom 1, because the floor of 1 can overflow the area, as
        // in the 1000 in 5 case.
        if (c.itemW > 0 && zoom > 1) {
            EXPECT_LE(LibZoomed(c.itemW, zoom), c.w);
            EXPECT_LE(LibZoomed(c.itemH, zoom), c.h);
        }
    }
}

// Paints the outline of every child of an item, whatever its class.
class OutlinePainter {
public:
    OutlinePainter()
    {
        // The painter is installed for the object's lifetime, and the destructor clears it so
        // later tests draw without it.
        SetLibItemPainter([](QPainter& canvas, TFlexControl* item, const TPaintContext& context) {
            // A pen of width 0 draws one-pixel outlines whatever the zoom.
            canvas.setPen(QPen(Qt::black, 0));
            for (int i = 0; i < item->Count(); ++i)
                canvas.drawRect(context.MapRect(item->Control(i)->DocRect()));
        });
    }
    ~OutlinePainter() { SetLibItemPainter(nullptr); }
};

TEST_F(LibraryTest, DrawCentresTheItemInThePreview)
{
    TFlexControl* a = create("TFlexControl", 0, 0, 20000, 10000);
    SaveLibItemFile(workPath("r.hwd"), {a});
    TDrawingLib lib;
    lib.LoadFromFile(workPath("r.hwd"));
    OutlinePainter outlines;
    QImage target(120, 120, QImage::Format_ARGB32);
    target.fill(Qt::red);
    {
        QPainter p(&target);
        // The 20 x 10 pixel item fits 100 x 100 at 500% as 100 x 50 and is centred vertically. Its
        // top edge falls at y 35 in the image and its bottom at 85.
        lib.Draw(&p, 10, 10, 100, 100);  // zoom 500: 100 x 50 pixels at (0, 25)
    }
    // Outside the drawing rectangle the red fill is untouched. Inside, the background is white,
    // and only the outline differs from it.
    EXPECT_EQ(target.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(60, 20), QColor(Qt::white));
    EXPECT_NE(target.pixelColor(60, 35), QColor(Qt::white)) << "top edge of the item";
    EXPECT_EQ(target.pixelColor(60, 60), QColor(Qt::white));
}

TEST_F(LibraryTest, AddToLibraryAsksAndWrites)
{
    struct Case {
        const char* name;
        bool group;                       // a single group selected, else one plain control
        std::vector<TDialogAnswer> answers;
        QStringList inputs;
        bool existing;
        QStringList questions;            // language keys asked, in order
        bool written;
        const char* plainClass = "TFlexControl";  // the control selected when no group is
    };
    // These are the language keys. The dialogs show their translated text.
    const QString wrap = "Library.MsgSaveGroupObjectToLibrary", overwrite = "Library.MsgOverwriteFile";
    const std::vector<Case> cases{
        {"group", true, {}, {"Lamp"}, false, {}, true},
        {"plain control wrapped", false, {TDialogAnswer::Yes}, {"Lamp"}, false, {wrap}, true},
        {"single box wrapped", false, {TDialogAnswer::Yes}, {"Lamp"}, false, {wrap}, true, "TFlexBox"},
        {"wrapping refused", false, {TDialogAnswer::No}, {"Lamp"}, false, {wrap}, false},
        {"name cancelled", true, {}, {}, false, {}, false},
        {"overwrite refused", true, {TDialogAnswer::No}, {"Lamp"}, true, {overwrite}, false},
        {"overwrite confirmed", true, {TDialogAnswer::Yes}, {"Lamp"}, true, {overwrite}, true},
        {"path in the name", true, {}, {"../Lamp"}, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel.NewDocument();
        // Every case starts from a new document and an empty library folder, with only its own
        // scripted answers and name inputs.
        QDir(libDir()).removeRecursively();
        dialogs.calls.clear();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        dialogs.inputs.assign(c.inputs.begin(), c.inputs.end());
        if (c.existing)
            WriteTestFile(libDir() + "/Lamp.hwd", "old");
        TFlexControl* selected = c.group ? static_cast<TFlexControl*>(makeGroup()) : create(c.plainClass, 3000, 4000);
        selectOnly({selected});
        const int children = panel.ActiveScheme()->Count();

        const QString written = AddToLibrary(&panel, libDir());

        QStringList asked;
        for (const QString& text : dialogs.texts("question"))
            asked << (text == LangStr(wrap) ? wrap : text == LangStr(overwrite) ? overwrite : text);
        EXPECT_EQ(asked, c.questions);
        // Adding to the library leaves the document's children and the selected control's parent
        // unchanged.
        EXPECT_EQ(panel.ActiveScheme()->Count(), children) << "the document is left as it is";
        EXPECT_EQ(selected->Parent(), panel.ActiveScheme());
        // Nothing is written beside the library folder, which matters for the "../Lamp" case.
        EXPECT_FALSE(QFile::exists(workPath("Lamp.hwd")));
        if (!c.written) {
            EXPECT_TRUE(written.isEmpty());
            // When nothing is written, an existing Lamp.hwd survives and none is created.
            EXPECT_EQ(QFile::exists(libDir() + "/Lamp.hwd"), c.existing);
            continue;
        }
        // The returned path is compared in absolute form, so how it is spelled does not matter.
        EXPECT_EQ(QFileInfo(written).absoluteFilePath(), QFileInfo(libDir() + "/Lamp.hwd").absoluteFilePath());
        TDrawingLib lib;
        lib.LoadFromFile(written);
        ASSERT_EQ(lib.ActiveLibItem()->Count(), 1);
        TFlexControl* stored = lib.ActiveLibItem()->Control(0);
        EXPECT_EQ(stored->ClassName(), "TFlexGroup");
        // A single plain control, even a box, is stored wrapped in a group of one.
        EXPECT_EQ(stored->Count(), c.group ? 2 : 1);
        if (!c.group && stored->Count() == 1) {
            EXPECT_EQ(stored->Control(0)->ClassName(), c.plainClass);
        }
    }
}

TEST_F(LibraryTest, AddToLibraryProposesTheGroupName)
{
    TFlexGroup* group = makeGroup();
    selectOnly({group});
    dialogs.inputs = {"Lamp"};
    AddToLibrary(&panel, libDir());
    const QStringList input = dialogs.texts("input");
    ASSERT_EQ(input.size(), 1);
    // The name prompt carries the group's name after a "|" as the proposed answer.
    EXPECT_TRUE(input[0].endsWith("|" + group->Name())) << input[0].toStdString();
}

} // namespace
