// Object lists: where their entries are found, the drawing the editor shows
// (and its fallback), lists with the same images, the references that go
// with a deleted list, and texts turned into pictures.
#include "DocumentTestClasses.h"
#include "TestInstall.h"
#include "document/uDrawingLib.h"
#include "document/uFlexCheckBoxWidget.h"
#include "document/uFlexHistory.h"
#include "document/uFlexPicture.h"
#include "document/uFlexRadioButton.h"
#include "document/uFlexTextPushButton.h"
#include "document/uTextToPictures.h"
#include "project/uDM.h"
#include "project/uErrors.h"
#include "project/uProject.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Matches the 0x00FF00 fill given to the drawings and widgets below.
const QRgb Green = qRgb(0, 255, 0);
// Pixel colour the fallback drawing shows at offset (4, 8) inside an object list.
const QRgb FallbackFace = qRgb(0xC8, 0x2F, 0x2F);

// Fixture with an open document whose picture paths name a Demo project under the work path, and
// whose history is active so each test can count undo steps.
class ObjectListTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        RegisterTestControls();
        panel.NewDocument();
        panel.PanelHistory()->setActive(true);
        panel.PicturePaths.ProjectDir = workPath("Demo");
        panel.PicturePaths.ProjectName = "Demo";
        // Tests write straight into the [Pictures] folder, so it is made up front.
        QDir().mkpath(pictures());
    }
    QString pictures() const { return workPath("Demo/[Pictures]"); }
    // Images folder of the test installation, where entries without the [Pictures] prefix are
    // looked up.
    QString images() const { return install->bin() + "Images"; }
    TFlexScheme* frame() const { return static_cast<TFlexScheme*>(panel.ActiveScheme()); }
    // Rectangles are in document units, 1000 per pixel: the default is 60 x 30 px at (10, 10) px.
    TFlexControl* create(const QString& cls, const QRect& r = QRect(10000, 10000, 60000, 30000), TFlexScheme* on = nullptr)
    {
        return panel.CreateControl(cls, r.left(), r.top(), r.width(), r.height(), on, nullptr, false);
    }
    TFlexObjectList* list(const QStringList& entries)
    {
        auto* l = static_cast<TFlexObjectList*>(create("TFlexObjectList"));
        l->Objects()->setItems(entries);
        return l;
    }
    // A drawing file holding a filled box of Size pixels.
    static void writeDrawing(const QString& file, qint32 color, const QSize& size)
    {
        // A separate scratch panel builds the box, so the document under test gains no controls;
        // Size is in pixels and multiplied by 1000 into document units.
        TFlexPanel scratch;
        scratch.NewDocument();
        auto* box = TFlexControl::Create<TFlexBox>(&scratch, scratch.ActiveScheme(), scratch.ActiveLayer());
        box->SetDocRect(QRect(QPoint(0, 0), size * 1000));
        box->BrushStyleProp()->setEnumIndex(0);
        box->setFillColor(color);
        QDir().mkpath(QFileInfo(file).absolutePath());
        // The item file holds just the box.
        SaveLibItemFile(file, std::vector<TFlexControl*>{box});
    }
    QImage paint(TFlexControl* c) { return PaintControl(c); }
    TFlexPanelHistory* history() const { return panel.PanelHistory(); }

    // Members are built in declaration order, so panel exists before view and editor take its
    // address.
    TFlexPanel panel;
    TFlexView view{&panel};
    TFlexEditor editor{&panel, &view};
};

} // namespace

// ----------------------------------------------------------- entries

TEST_F(ObjectListTest, EntriesResolveInThePicturesFolderOrInImages)
{
    // Only the file's name matters for resolving, so its content is a placeholder.
    WriteTestFile(pictures() + "/Start.hwd", "x");
    TPicturePaths paths = PicturePathsOf(&panel);
    EXPECT_EQ(paths.ImagesDir, images());
    struct Case {
        const char* entry;
        QString file;
    };
    // Entries use backslashes and any letter case; the result takes the case of what exists on
    // disk, and a missing file keeps the entry's file name under the existing folder.
    const Case cases[] = {
        {"[Pictures]\\Start.hwd", pictures() + "/Start.hwd"},
        {"[PICTURES]\\start.HWD", pictures() + "/Start.hwd"},  // letter case ignored
        {"button(m)\\cancelmf1.hwd", images() + "/Button(M)/CancelMF1.hwd"},
        {"Button(M)\\Missing.hwd", images() + "/Button(M)/Missing.hwd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveObjectListEntry(c.entry, paths), QDir::cleanPath(c.file)) << c.entry;
    // PicturesFolder replaces the folder that the [Pictures] token stands for under the project
    // directory.
    paths.PicturesFolder = "Pics";
    EXPECT_EQ(ResolveObjectListEntry("[pictures]\\Start.hwd", paths), workPath("Demo/Pics/Start.hwd"));
    paths.ProjectDir.clear();
    // Without a project directory a [Pictures] entry cannot be placed and resolves to an empty
    // string.
    EXPECT_EQ(ResolveObjectListEntry("[Pictures]\\Start.hwd", paths), QString());
}

TEST_F(ObjectListTest, PathsComeFromTheOpenProjectUnlessTheDocumentWasTold)
{
    // A fresh panel given no picture paths takes them from the open project: its directory, its
    // pictures folder setting and the base name of its file.
    Tdm().NewProject(workPath("Plant/Plant.hxp"));
    Tdm().Project()->sCfgPicturesFolder = "Art";
    TFlexPanel plain;
    const TPicturePaths paths = PicturePathsOf(&plain);
    EXPECT_EQ(QDir::cleanPath(paths.ProjectDir), workPath("Plant"));
    EXPECT_EQ(paths.PicturesFolder, "Art");
    EXPECT_EQ(paths.ProjectName, "Plant");
    // The fixture panel was given Demo explicitly, so the open project does not override it.
    EXPECT_EQ(PicturePathsOf(&panel).ProjectName, "Demo");
}

TEST_F(ObjectListTest, SameImagesCompareEntriesIgnoringCase)
{
    TFlexObjectList* a = list({"[Pictures]\\On.hwd", "[Pictures]\\Off.hwd"});
    struct Case {
        QStringList entries;
        bool fit;
        bool hiColor;
        bool same;
    };
    // Only the first case matches a, with the entries in another letter case and the same fit and
    // colour flags; a different flag, order or entry count breaks the match.
    const Case cases[] = {
        {{"[PICTURES]\\on.hwd", "[pictures]\\OFF.HWD"}, true, true, true},
        {{"[Pictures]\\On.hwd", "[Pictures]\\Off.hwd"}, false, true, false},
        {{"[Pictures]\\On.hwd", "[Pictures]\\Off.hwd"}, true, false, false},
        {{"[Pictures]\\Off.hwd", "[Pictures]\\On.hwd"}, true, true, false},
        {{"[Pictures]\\On.hwd"}, true, true, false},
    };
    for (const Case& c : cases) {
        TFlexObjectList* b = list(c.entries);
        b->Props()->ByName("FitToWidget")->SetPropValue({}, c.fit);
        b->Props()->ByName("HiColor")->SetPropValue({}, c.hiColor);
        EXPECT_EQ(a->HasSameImages(b), c.same) << c.entries.join(",").toStdString();
        // Each case is checked both ways, so the comparison must be symmetric.
        EXPECT_EQ(b->HasSameImages(a), c.same);
    }
}

// ----------------------------------------------------------- preview

TEST_F(ObjectListTest, AMissingFirstEntryShowsTheFallbackDrawing)
{
    // The first entry decides the preview; since it is missing, the fallback drawing from Images
    // is used even though a second entry follows.
    TFlexObjectList* missing = list({"[Pictures]\\Gone.hwd", "[Pictures]\\Start.hwd"});
    EXPECT_EQ(missing->PreviewFile(), QDir::cleanPath(images() + "/Button(M)/CancelMF1.hwd"));
    // Document units to pixels: the painted image uses the panel's pixel coordinates, so probe
    // points are offset from the list's top-left corner.
    const QPoint at = missing->DocRect().topLeft() / 1000;
    EXPECT_EQ(paint(missing).pixel(at + QPoint(4, 8)), FallbackFace);

    // A 20 x 10 px green box; offset (4, 4) from the list's corner lies inside it.
    writeDrawing(pictures() + "/Start.hwd", 0x00FF00, QSize(20, 10));
    TFlexObjectList* found = list({"[Pictures]\\Start.hwd"});
    EXPECT_EQ(found->PreviewFile(), pictures() + "/Start.hwd");
    EXPECT_EQ(paint(found).pixel(at + QPoint(4, 4)), Green);
}

TEST_F(ObjectListTest, WidgetsShowTheFirstDrawingOfTheirList)
{
    writeDrawing(pictures() + "/Start.hwd", 0x00FF00, QSize(20, 10));
    TFlexObjectList* pictures = list({"[Pictures]\\Start.hwd"});
    // Widget at (10, 10) px, 60 x 30 px, so its centre is (40, 25).
    auto* button = static_cast<TFlexWidget*>(create("TFlexTextPushButton", QRect(10000, 10000, 60000, 30000)));
    button->RefObjectProp()->setTarget(pictures);
    const QImage topLeft = paint(button);
    // By default the 20 x 10 px drawing sits at the widget's top-left, covering (10..29, 10..19)
    // px, so (12, 12) is green and the centre is not.
    EXPECT_EQ(topLeft.pixel(12, 12), Green);
    EXPECT_NE(topLeft.pixel(40, 25), Green);

    auto* check = static_cast<TFlexCheckBoxWidget*>(create("TFlexCheckBoxWidget", QRect(10000, 10000, 60000, 30000)));
    check->RefObjectProp()->setTarget(pictures);
    // Centred, the drawing covers (30..49, 20..29) px, which reverses which of the two probe
    // points is green.
    check->Props()->ByName("DisplayType")->SetPropValue({}, QString("WidgetCenter"));
    const QImage centred = paint(check);
    EXPECT_EQ(centred.pixel(40, 25), Green);
    EXPECT_NE(centred.pixel(12, 12), Green);
}

TEST_F(ObjectListTest, ADrawingThatShowsItselfIsNotPaintedInsideItself)
{
    // The saved item holds an object list whose only entry is the item's own file; painting must
    // stop the recursion yet still draw something, so the probed pixel is not plain white.
    TFlexPanel scratch;
    scratch.NewDocument();
    auto* loop = TFlexControl::Create<TFlexObjectList>(&scratch, scratch.ActiveScheme(), scratch.ActiveLayer());
    loop->Objects()->setItems({"Loop\\Loop.hwd"});
    QDir().mkpath(images() + "/Loop");
    SaveLibItemFile(images() + "/Loop/Loop.hwd", std::vector<TFlexControl*>{loop});
    // The entry differs only in letter case from the saved file and still resolves to it.
    TFlexObjectList* outer = list({"loop\\loop.hwd"});
    const QImage image = paint(outer);
    EXPECT_NE(image.pixel(outer->DocRect().topLeft() / 1000 + QPoint(16, 16)), qRgb(255, 255, 255));
}

// ------------------------------------------------ creation and deletion

TEST_F(ObjectListTest, ANewListGoesToTheBackOfItsFrameInOneStep)
{
    // Creating a list after two boxes still puts it at index 0, the back, and the whole creation
    // is one history step.
    create("TFlexBox");
    create("TFlexBox");
    const int steps = history()->ActionCount();
    TFlexControl* made = create("TFlexObjectList");
    EXPECT_EQ(frame()->IndexOf(made), 0);
    EXPECT_EQ(history()->ActionCount(), steps + 1);
    // Undo and redo recreate the control, so it is found again by ID rather than by pointer.
    const quint32 id = made->ID();
    ASSERT_TRUE(history()->Undo());
    EXPECT_EQ(panel.FindControlByID(id), nullptr);
    ASSERT_TRUE(history()->Redo());
    EXPECT_EQ(frame()->IndexOf(panel.FindControlByID(id)), 0);
}

TEST_F(ObjectListTest, DeletingAListClearsEveryReferenceToItUndoably)
{
    // References come from four places: a widget on the first frame, the first frame itself, a
    // second frame, and a radio button inside a group on that second frame.
    TFlexObjectList* pictures = list({"[Pictures]\\Start.hwd"});
    auto* button = static_cast<TFlexWidget*>(create("TFlexTextPushButton"));
    button->RefObjectProp()->setTarget(pictures);
    TFlexScheme* second = TFlexControl::Create<TFlexScheme>(&panel, panel.Schemes());
    TFlexControl* group = create("TFlexGroup", QRect(0, 0, 10000, 10000), second);
    auto* inner = TFlexControl::Create<TFlexRadioButton>(&panel, group);
    inner->RefObjectProp()->setTarget(pictures);
    frame()->setRefObject(pictures);  // the default frame: every frame takes it
    ASSERT_EQ(second->RefObject(), pictures);
    // Saved text before the deletion, compared after undo to prove every reference came back.
    const QByteArray before = SaveBytes(panel);
    const int steps = history()->ActionCount();

    const quint32 id = pictures->ID();
    pictures->Free();
    // Deleting the list and clearing all four references together make one history step.
    EXPECT_EQ(history()->ActionCount(), steps + 1);
    for (TObjectListRefProp* ref : {button->RefObjectProp(), frame()->RefObjectProp(), second->RefObjectProp(),
                                    inner->RefObjectProp()})
        EXPECT_EQ(ref->TargetID(), 0u);
    // The identifier goes to the next control; no reference may follow it.
    EXPECT_EQ(create("TFlexBox")->ID(), id);
    EXPECT_EQ(button->RefObjectList(), nullptr);
    // The first undo removes the new box, the second restores the list and its references.
    ASSERT_TRUE(history()->Undo());
    ASSERT_TRUE(history()->Undo());
    EXPECT_EQ(SaveBytes(panel), before);
    // The restored list is found through its reused ID.
    EXPECT_EQ(button->RefObjectList(), panel.FindControlByID(id));
}

// Deleting, through the editor, a group that contains the list clears references to that list as
// well.
TEST_F(ObjectListTest, DeletingAGroupHoldingAListClearsTheReferences)
{
    auto* button = static_cast<TFlexWidget*>(create("TFlexTextPushButton"));
    TFlexControl* group = create("TFlexGroup", QRect(0, 0, 10000, 10000));
    auto* inner = TFlexControl::Create<TFlexObjectList>(&panel, group);
    button->RefObjectProp()->setTarget(inner);
    panel.UnselectAll();
    panel.Select(group);
    editor.DeleteSelected();
    EXPECT_EQ(button->RefObjectProp()->TargetID(), 0u);
    ASSERT_TRUE(history()->Undo());
    EXPECT_NE(button->RefObjectList(), nullptr);
}

// ------------------------------------------------ texts turned into pictures

TEST_F(ObjectListTest, TextLinesBecomeDrawingsAndTheWidgetsList)
{
    auto* button = static_cast<TFlexTextPushButton*>(create("TFlexTextPushButton", QRect(10000, 10000, 60000, 30000)));
    // Two text lines give two drawings, numbered from 0.
    button->Text()->setItems({"Start", "Stop"});
    button->setFillColor(0x00FF00);
    // File names join the project name, the widget's unique name and the line index, e.g.
    // Demo_<name>_0.hwd.
    const QString base = "Demo_" + button->UniqName() + "_";
    const int steps = history()->ActionCount();

    TFlexObjectList* made = ConvertTextToPictures(button);
    ASSERT_TRUE(made);
    // Writing the files, creating the list and linking it form one history step.
    EXPECT_EQ(history()->ActionCount(), steps + 1);
    EXPECT_EQ(made->Objects()->Items(),
              QStringList({"[Pictures]\\" + base + "0.hwd", "[Pictures]\\" + base + "1.hwd"}));
    EXPECT_EQ(button->RefObjectList(), made);
    // The new list goes into the widget's frame, at the back.
    EXPECT_EQ(made->Parent(), frame());
    EXPECT_EQ(frame()->IndexOf(made), 0);
    TDrawingLib drawing;
    drawing.LoadFromFile(pictures() + "/" + base + "1.hwd");
    ASSERT_EQ(drawing.ActiveLibItem()->Count(), 1);
    TFlexControl* group = drawing.ActiveLibItem()->Control(0);
    EXPECT_EQ(group->ClassName(), "TFlexGroup");
    // Each drawing has the widget's size in pixels and holds one group with one picture.
    EXPECT_EQ(QSize(drawing.Width(), drawing.Height()), QSize(60, 30));
    ASSERT_EQ(group->Count(), 1);
    auto* picture = dynamic_cast<TFlexPicture*>(group->Control(0));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Image().size(), QSize(60, 30));
    EXPECT_EQ(picture->Image().pixel(1, 1), Green);  // the widget's fill
    // An empty line renders differently from "Stop", so the text itself is drawn.
    EXPECT_NE(RenderTextLine(button, "Stop"), RenderTextLine(button, QString()));

    // A second conversion replaces the list; undo brings the first one back.
    const quint32 firstId = made->ID();
    ASSERT_TRUE(ConvertTextToPictures(button));
    // The frame holds the button and only the newest list; the first list was removed.
    EXPECT_EQ(frame()->Count(), 2);
    ASSERT_TRUE(history()->Undo());
    EXPECT_EQ(button->RefObjectList()->ID(), firstId);
    ASSERT_TRUE(history()->Undo());
    // The second undo takes back the first conversion, leaving the button with no list and the
    // frame with only the button.
    EXPECT_EQ(button->RefObjectList(), nullptr);
    EXPECT_EQ(frame()->Count(), 1);
}

TEST_F(ObjectListTest, ConvertingKeepsAListOthersUseAndNamesFilesSafely)
{
    auto* radio = static_cast<TFlexRadioButton*>(create("TFlexRadioButton"));
    // A name with path separators must still give a file directly inside [Pictures].
    radio->setName("../up/x");
    auto* other = static_cast<TFlexWidget*>(create("TFlexCheckBoxWidget"));
    TFlexObjectList* shared = list({"[Pictures]\\Shared.hwd"});
    radio->RefObjectProp()->setTarget(shared);
    other->RefObjectProp()->setTarget(shared);
    ASSERT_TRUE(ConvertTextToPictures(radio));
    // The list still used by the other widget is kept when the radio button gets its new list.
    EXPECT_EQ(other->RefObjectList(), shared);
    const QString name = TextPictureFileName("Demo", radio, 0);
    EXPECT_FALSE(name.contains('/'));
    EXPECT_TRUE(QFileInfo::exists(pictures() + "/" + name));
    // A radio button's pictures are white whatever its fill.
    radio->setFillColor(0x00FF00);
    EXPECT_EQ(RenderTextLine(radio, QString()).pixel(0, 0), qRgb(255, 255, 255));
}

TEST_F(ObjectListTest, ConvertingNeedsLinesAndAProjectFolder)
{
    auto* button = static_cast<TFlexTextPushButton*>(create("TFlexTextPushButton"));
    button->Text()->setItems({});
    const int steps = history()->ActionCount();
    // With no lines the conversion returns null without throwing or recording a step.
    EXPECT_EQ(ConvertTextToPictures(button), nullptr);
    button->Text()->setItems({"Go"});
    panel.PicturePaths.ProjectDir.clear();
    // Without a project directory there is nowhere to write the files, so the conversion throws.
    EXPECT_THROW(ConvertTextToPictures(button), Exception);
    EXPECT_EQ(history()->ActionCount(), steps + 1);  // only the text edit
    // The failed conversion also leaves the button unlinked.
    EXPECT_EQ(button->RefObjectList(), nullptr);
}
