// The value editors as the inspector opens them: the property's Edit() runs
// the registered dialog, a stand-in for the modal loop fills it in and
// answers OK or Cancel, and the document and its history are compared.
#include "TestInstall.h"

#include "document/uFlexBox.h"
#include "document/uFlexComplexProps.h"
#include "document/uFlexCurve.h"
#include "document/uFlexHistory.h"
#include "document/uFlexObjectList.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPicture.h"
#include "document/uFlexPropKinds.h"
#include "document/uFlexScheme.h"
#include "document/uFlexRegistration.h"
#include "document/uFlexText.h"
#include "document/uFlexTextPushButton.h"
#include "project/uIniObject.h"
#include "project/uDM.h"
#include "ui/uBrushPropForm.h"
#include "ui/uColorBoxSE.h"
#include "ui/uCustomFontDialogForm.h"
#include "ui/uLineCapPropForm.h"
#include "ui/uPenPropForm.h"
#include "ui/uPicturePropForm.h"
#include "ui/uSpinEditSE.h"
#include "ui/uStrListPropForm.h"
#include "ui/uUserDataForm.h"
#include "ui/uValueEditors.h"

#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTableWidget>

namespace {

// The fixture registers the stored classes, the flex controls and the value editors, with a
// callback in place of the modal loop, then builds one panel holding a box, a curve, a picture, a
// text push button and a text.
class ValueEditorsTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        RegisterStoredClassNames();
        RegisterFlexControls();
        // Every dialog an editor opens passes through here. It is counted in shown and answered by
        // the current test's fill; when no fill is set, every dialog is rejected.
        RegisterValueEditors(Tdm(), [this](QDialog& d) {
            ++shown;
            return fill ? fill(d) : int(QDialog::Rejected);
        });
        panel.NewDocument();
        // The picture paths point at a Demo project inside the work folder. The "[Pictures]"
        // subfolder is created so that text drawn as pictures has somewhere to be written.
        panel.PicturePaths.ProjectDir = workPath("Demo");
        panel.PicturePaths.ProjectName = "Demo";
        QDir().mkpath(workPath("Demo/[Pictures]"));
        box = panel.CreateControl("TFlexBox", 10000, 10000, 60000, 30000);
        curve = panel.CreateControl("TFlexCurve", 0, 0, 40000, 40000);
        picture = static_cast<TFlexPicture*>(panel.CreateControl("TFlexPicture", 0, 0, 20000, 20000));
        button = static_cast<TFlexTextPushButton*>(panel.CreateControl("TFlexTextPushButton", 10000, 50000, 60000, 30000));
        label = static_cast<TFlexText*>(panel.CreateControl("TFlexText", 0, 90000, 40000, 10000));
        // The history is made active and cleared only after the controls exist, so creating them
        // counts as no step and each test starts from zero steps.
        panel.PanelHistory()->setActive(true);
        panel.PanelHistory()->Clear();
    }
    TFontProp* textFont() const { return label->Font(); }
    void TearDown() override
    {
        UnregisterValueEditors();
        DataModuleTest::TearDown();
    }
    // The whole panel is saved to memory. Comparing these bytes shows whether anything in the
    // document changed, without checking each property.
    QByteArray text()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        panel.SaveToStream(&buffer);
        return buffer.data();
    }
    // Counts the object list controls in the active scheme. It shows that a text's list was
    // deleted from the scheme rather than only detached from the button.
    int objectLists() const
    {
        int n = 0;
        for (int i = 0; i < panel.ActiveScheme()->Count(); ++i)
            n += panel.ActiveScheme()->Control(i)->IsObjectList() ? 1 : 0;
        return n;
    }
    int steps() const { return panel.PanelHistory()->ActionCount(); }
    template <typename F>
    static F& as(QDialog& d)
    {
        // A dialog of the wrong type fails the test and reports the expected type's name.
        auto* form = dynamic_cast<F*>(&d);
        EXPECT_NE(form, nullptr) << typeid(F).name();
        return *form;
    }

    TFlexPanel panel;
    TFlexControl* box = nullptr;
    TFlexControl* curve = nullptr;
    TFlexPicture* picture = nullptr;
    TFlexTextPushButton* button = nullptr;
    TFlexText* label = nullptr;
    // Fills the shown dialog in and answers for it.
    std::function<int(QDialog&)> fill;
    // This count includes dialogs opened from within another editor, such as the font chooser
    // opened by the text editor.
    int shown = 0;
};

// Both helpers assume the control is a TFlexBox.
TPenProp* penOf(TFlexControl* c) { return static_cast<TFlexBox*>(c)->Pen(); }
TBrushProp* brushOf(TFlexControl* c) { return static_cast<TFlexBox*>(c)->Brush(); }

// One editor: the property it opens on, a check that the dialog shows the
// current value, the user's edit in the dialog, and a check of the result.
struct EditorCase {
    const char* name;
    // The property is fetched anew for each Edit() call rather than kept from before the case
    // runs.
    std::function<TCustomProp*()> prop;
    std::function<void()> before;  // sets the value the dialog must show
    // shows runs only on the cancel pass, edit runs on both passes, and edited checks the property
    // after the OK pass.
    std::function<void(QDialog&)> shows;
    std::function<void(QDialog&)> edit;
    std::function<void()> edited;
};

TEST_F(ValueEditorsTest, EachEditorShowsTheValueWritesItAsOneStepAndCancelChangesNothing)
{
    auto* cap = static_cast<TFlexCurve*>(curve)->EndCap();
    const std::vector<EditorCase> cases = {
        {"pen", [&] { return penOf(box); },
         [&] { penOf(box)->setWidth(3000); penOf(box)->setPenStyle(psDot); penOf(box)->setColor(0x0000FF); },
         [&](QDialog& d) {
             auto& f = as<TPenPropForm>(d);
             EXPECT_EQ(f.windowTitle(), "Pen properties");
             EXPECT_EQ(f.panPenWidth->value(), 3);
             EXPECT_EQ(f.cbStyle->currentText(), "Dot");
             EXPECT_EQ(f.panPenColor->Color(), 0x0000FF);
         },
         [&](QDialog& d) {
             auto& f = as<TPenPropForm>(d);
             f.cbStyle->setCurrentText("DashDot");
             f.panPenWidth->setValue(5);
             f.panPenColor->setColor(0x123456);
             f.cbJoin->setCurrentText("Miter");
             f.cbMode->setCurrentText("Xor");
         },
         [&] {
             EXPECT_EQ(penOf(box)->PenStyle(), psDashDot);
             EXPECT_EQ(penOf(box)->Width(), 5000);
             EXPECT_EQ(penOf(box)->Color(), 0x123456);
             EXPECT_EQ(penOf(box)->PenJoin(), pjMiter);
             EXPECT_EQ(penOf(box)->PenMode(), pmXor);
         }},
        {"brush", [&] { return brushOf(box); }, [&] { brushOf(box)->setColor(0x00FF00); },
         [&](QDialog& d) {
             auto& f = as<TBrushPropForm>(d);
             EXPECT_EQ(f.windowTitle(), "Brush properties");
             EXPECT_EQ(f.tabMethod->currentIndex(), 0);
             EXPECT_EQ(f.panBrushColor->Color(), 0x00FF00);
         },
         [&](QDialog& d) {
             auto& f = as<TBrushPropForm>(d);
             f.tabMethod->setCurrentIndex(1);
             f.cbGradStyle->setCurrentText("Elliptic");
             f.panGradBegin->setColor(0x0000FF);
             f.panGradEnd->setColor(0xFF0000);
         },
         [&] {
             EXPECT_EQ(brushOf(box)->BrushMethod(), bmGradient);
             EXPECT_EQ(brushOf(box)->GradientStyle(), gsElliptic);
             EXPECT_EQ(brushOf(box)->BeginColor(), 0x0000FF);
             EXPECT_EQ(brushOf(box)->EndColor(), 0xFF0000);
         }},
        {"line cap", [&] { return cap; }, [&] { cap->setCapShape(lcSquare); },
         [&](QDialog& d) {
             auto& f = as<TLineCapPropForm>(d);
             EXPECT_EQ(f.windowTitle(), "Line cap property");
             // The cap list's rows follow the cap shape enum, so the row index equals lcSquare.
             EXPECT_EQ(f.lbCapStyle->currentRow(), int(lcSquare));
             // A size is used only with its box checked.
             EXPECT_FALSE(f.panSize->isEnabled());
             f.chFixedSize->setChecked(true);
             EXPECT_TRUE(f.panSize->isEnabled());
         },
         [&](QDialog& d) {
             auto& f = as<TLineCapPropForm>(d);
             f.lbCapStyle->setCurrentRow(lcDiamond);
             f.chFixedSize->setChecked(true);
             f.panSize->setValue(12);
             f.chFixedFill->setChecked(true);
             f.panFillColor->setColor(0x00FFFF);
         },
         [&] {
             EXPECT_EQ(cap->CapShape(), int(lcDiamond));
             EXPECT_TRUE(cap->IsFixedSize());
             EXPECT_EQ(cap->CapSize(), 12000);
             EXPECT_TRUE(cap->IsFixedFillColor());
             EXPECT_EQ(cap->Fill(), 0x00FFFF);
         }},
        {"user data", [&] { return box->UserData(); }, [&] { box->UserData()->setItems({"a=1", "b=x=y"}); },
         [&](QDialog& d) {
             auto& f = as<TUserDataForm>(d);
             EXPECT_EQ(f.windowTitle(), "User defined data");
             ASSERT_EQ(f.grid->rowCount(), 2);
             EXPECT_EQ(f.grid->item(1, 0)->text(), "b");
             EXPECT_EQ(f.grid->item(1, 1)->text(), "x=y");
         },
         [&](QDialog& d) {
             auto& f = as<TUserDataForm>(d);
             // Trace with rows a=1 and b=x=y: selecting row 1 and moving it up gives b, a; a
             // second move leaves it at the top; AddPair appends row 2, filled as c=3; deleting
             // row 1 (a) leaves b=x=y and c=3.
             f.grid->setCurrentCell(1, 0);
             f.MoveCurrent(-1);
             f.MoveCurrent(-1);  // already at the top: stays
             f.AddPair();
             f.grid->item(2, 0)->setText("c");
             f.grid->item(2, 1)->setText("3");
             f.grid->setCurrentCell(1, 0);
             f.DeleteCurrent();
         },
         [&] { EXPECT_EQ(box->UserData()->Items(), QStringList({"b=x=y", "c=3"})); }},
        {"text lines", [&] { return button->Text(); }, [&] { button->Text()->setItems({"Start", "Stop"}); },
         [&](QDialog& d) {
             auto& f = as<TStrListPropForm>(d);
             EXPECT_EQ(f.windowTitle(), "Edit Text");
             EXPECT_EQ(f.memText->toPlainText(), "Start\nStop");
             EXPECT_FALSE(f.chTextAsImage->isChecked());
         },
         [&](QDialog& d) { as<TStrListPropForm>(d).memText->setPlainText("Go\n\nHalt"); },
         [&] { EXPECT_EQ(button->Text()->Items(), QStringList({"Go", "", "Halt"})); }},
        {"colour", [&] { return static_cast<TFlexBox*>(box)->OutlineColorProp(); },
         [&] { static_cast<TFlexBox*>(box)->setOutlineColor(0x204060); },
         [&](QDialog& d) { EXPECT_EQ(as<QColorDialog>(d).currentColor(), QColor(0x60, 0x40, 0x20)); },
         [&](QDialog& d) {
             QColorDialog::setCustomColor(3, QColor(1, 2, 3));
             as<QColorDialog>(d).setCurrentColor(QColor(0x11, 0x22, 0x33));
         },
         [&] {
             EXPECT_EQ(static_cast<TFlexBox*>(box)->OutlineColor(), 0x332211);
             // A custom colour set during the edit is expected in the user config as the hex text
             // "010203" after OK.
             EXPECT_EQ(Tdm().UserConfigIni()->ReadString("ColorDialogCustomColor", "ColorD", ""), "010203");
         }},
        {"panel font", [&] { return button->Font(); },
         [&] { button->Font()->setHMIFontCodeString("Cmss,Bold,14,255"); },
         [&](QDialog& d) {
             auto& f = as<TCustomFontDialogForm>(d);
             f.show();
             EXPECT_EQ(f.FontCodeStr, "Cmss,Bold,14,255");
             EXPECT_EQ(f.edFamily->text(), "Cmss");
         },
         [&](QDialog& d) {
             auto& f = as<TCustomFontDialogForm>(d);
             f.show();
             f.lbStyle->setCurrentItem(f.lbStyle->findItems("Italic", Qt::MatchExactly).value(0));
             f.lbSize->setCurrentItem(f.lbSize->findItems("20", Qt::MatchExactly).value(0));
             f.accept();
         },
         [&] {
             // Only the style and size fields of the code string change; the family and the last
             // field stay as before. The desktop font name comes from the panel family Cmss.
             EXPECT_EQ(button->Font()->HMIFontCodeString(), "Cmss,Italic,20,255");
             EXPECT_EQ(button->Font()->Size(), 20);
             EXPECT_TRUE(button->Font()->HasStyle(fsItalic));
             EXPECT_EQ(button->Font()->FontName(), "CMU Sans Serif");
         }},
        {"desktop font", [&] { return textFont(); },
         [&] {
             // A text drawn as a picture has a desktop font.
             label->setTextAsImage(true);
             // A failed ASSERT here returns only from this lambda, not from the test.
             ASSERT_FALSE(textFont()->InHMI());
         },
         [&](QDialog& d) { EXPECT_EQ(as<QFontDialog>(d).currentFont().pointSize(), textFont()->Size()); },
         [&](QDialog& d) {
             QFont font("DejaVu Serif", 17);
             font.setBold(true);
             as<QFontDialog>(d).setCurrentFont(font);
         },
         [&] {
             EXPECT_EQ(textFont()->FontName(), "DejaVu Serif");
             EXPECT_EQ(textFont()->Size(), 17);
             EXPECT_TRUE(textFont()->HasStyle(fsBold));
         }},
    };
    for (const EditorCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.before();
        // The history is cleared after before() runs, so setting the starting value is not counted
        // as a step.
        panel.PanelHistory()->Clear();
        const QByteArray original = text();

        // Cancel: property and history unchanged.
        fill = [&](QDialog& d) {
            c.shows(d);
            c.edit(d);
            return int(QDialog::Rejected);
        };
        EXPECT_FALSE(c.prop()->Edit());
        EXPECT_EQ(text(), original);
        EXPECT_EQ(steps(), 0);

        // OK: the value written as one undo step that restores the old text.
        fill = [&](QDialog& d) {
            c.edit(d);
            return int(QDialog::Accepted);
        };
        EXPECT_TRUE(c.prop()->Edit());
        c.edited();
        EXPECT_EQ(steps(), 1);
        const QByteArray changed = text();
        EXPECT_NE(changed, original);
        // Undo must give back exactly the bytes from before the edit, and Redo exactly the bytes
        // after it.
        ASSERT_TRUE(panel.PanelHistory()->Undo());
        EXPECT_EQ(text(), original);
        ASSERT_TRUE(panel.PanelHistory()->Redo());
        EXPECT_EQ(text(), changed);
    }
}

// ---------------------------------------------------------------- pictures

// Writes a picture with netpbm's tools through a shell pipe.
void netpbm(const QString& pipeline)
{
    // The pipeline runs through sh -c and may take up to 20 seconds. A failing exit code reports
    // the tool's standard error.
    QProcess shell;
    shell.start("sh", {"-c", pipeline});
    ASSERT_TRUE(shell.waitForFinished(20000));
    ASSERT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
}

TEST_F(ValueEditorsTest, LoadedPicturesProposeTheirMaskColour)
{
    const QString single = workPath("single.png"), alpha = workPath("alpha.png"), bitmap = workPath("plain.bmp");
    // 3 x 2, the top row the transparent colour, the bottom row blue.
    netpbm(QString("cd '%1' && ppmmake rgb:10/20/30 3 1 > t.ppm && ppmmake rgb:00/00/ff 3 1 > b.ppm && "
                   "pnmcat -tb t.ppm b.ppm | pnmtopng -transparent rgb:10/20/30 > single.png")
               .arg(work.path()));
    // An ARGB image carries an alpha channel rather than a single transparent colour, so the
    // editor is expected not to mark it as masked.
    QImage withAlpha(3, 2, QImage::Format_ARGB32);
    withAlpha.fill(qRgba(200, 0, 0, 128));
    withAlpha.setPixel(0, 1, qRgba(0x40, 0x50, 0x60, 255));
    ASSERT_TRUE(withAlpha.save(alpha, "PNG"));
    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(qRgb(9, 9, 9));
    opaque.setPixel(0, 1, qRgb(0x01, 0x02, 0x03));
    ASSERT_TRUE(opaque.save(bitmap, "BMP"));

    const struct {
        QString file;
        bool masked;
        qint32 mask;
    } cases[] = {
        {single, true, 0x302010},   // the PNG's transparent colour
        {alpha, false, 0x605040},   // an alpha channel: the bottom-left pixel
        {bitmap, false, 0x030201},  // no transparency: the bottom-left pixel
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        panel.PanelHistory()->Clear();
        fill = [&](QDialog& d) {
            auto& f = as<TPicturePropForm>(d);
            EXPECT_EQ(f.windowTitle(), "Select picture");
            EXPECT_TRUE(f.LoadFromFile(c.file));
            EXPECT_EQ(f.chTransparent->isChecked(), c.masked);
            EXPECT_EQ(f.panMaskColor->Color(), c.mask);
            // The column count chosen in the dialog is stored in ColumnCount.
            f.panCols->setValue(3);
            return int(QDialog::Accepted);
        };
        ASSERT_TRUE(picture->Picture()->Edit());
        EXPECT_EQ(steps(), 1);
        // Whatever the source format, the picture is stored as a "TBitmap".
        EXPECT_EQ(picture->Picture()->GraphicClassName(), "TBitmap");
        EXPECT_EQ(picture->Picture()->IsMasked(), c.masked);
        EXPECT_EQ(picture->Picture()->TransparentColor(), c.mask);
        EXPECT_EQ(picture->Picture()->ColumnCount(), 3);
        // Kept as an opaque bitmap: hidden pixels keep their colour.
        const QImage kept = DecodeGraphic(picture->Picture()->GraphicData());
        ASSERT_EQ(kept.size(), QSize(3, 2));
        EXPECT_FALSE(kept.hasAlphaChannel());
        // For the masked PNG the transparent colour is found in the top row at (0, 0). For the
        // others the proposed colour is the bottom-left pixel at (0, 1).
        EXPECT_EQ(NumberToColor(c.mask).rgb(), kept.pixel(0, c.masked ? 0 : 1));
    }

    // Clear empties the picture.
    fill = [&](QDialog& d) {
        as<TPicturePropForm>(d).Clear();
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(picture->Picture()->Edit());
    EXPECT_TRUE(picture->Picture()->IsEmpty());
}

TEST_F(ValueEditorsTest, BrushPatternKeepsTheBitmapAndALinkOnlyWhenAsked)
{
    const QString file = workPath("tile.bmp");
    QImage tile(4, 2, QImage::Format_RGB32);
    tile.fill(qRgb(1, 2, 3));
    ASSERT_TRUE(tile.save(file, "BMP"));
    // The bitmap is kept in both passes; the file name is stored as a link only when the link box
    // is checked, and is empty otherwise.
    for (bool link : {false, true}) {
        SCOPED_TRACE(link ? "link" : "bitmap");
        fill = [&](QDialog& d) {
            auto& f = as<TBrushPropForm>(d);
            EXPECT_TRUE(f.LoadPattern(file));
            // Tab 2 is the bitmap page, as bmBitmap in the result shows.
            f.tabMethod->setCurrentIndex(2);
            f.chLink->setChecked(link);
            f.cbDisplay->setCurrentText("Stretch");
            return int(QDialog::Accepted);
        };
        ASSERT_TRUE(brushOf(box)->Edit());
        EXPECT_EQ(brushOf(box)->BrushMethod(), bmBitmap);
        EXPECT_EQ(brushOf(box)->Display(), bdStretch);
        EXPECT_EQ(brushOf(box)->LinkName(), link ? file : QString());
        const QImage kept = QImage::fromData(brushOf(box)->BitmapData(), "BMP");
        EXPECT_EQ(kept.size(), QSize(4, 2));
    }
}

// ------------------------------------------------------ text as pictures

TEST_F(ValueEditorsTest, TextAsImageBuildsTheObjectListAndClearingItRemovesIt)
{
    button->Text()->setItems({"Start", "Stop"});
    panel.PanelHistory()->Clear();
    // answer() installs a fill that copies its arguments, since fill is called later by Edit(). It
    // checks that the text-as-image box is offered and shown in the expected state before it
    // applies the new answer.
    const auto answer = [&](bool asImage, const QString& lines, bool shownChecked) {
        fill = [=, this](QDialog& d) {
            auto& f = as<TStrListPropForm>(d);
            EXPECT_TRUE(f.chTextAsImage->isVisibleTo(&f));
            EXPECT_EQ(f.chTextAsImage->isChecked(), shownChecked);
            f.chTextAsImage->setChecked(asImage);
            f.memText->setPlainText(lines);
            return int(QDialog::Accepted);
        };
    };
    // One picture entry is expected per line, named "[Pictures]\Demo_" + unique name + "_" + line
    // index + ".hwd"; two lines give _0.hwd and _1.hwd.
    const QString base = "[Pictures]\\Demo_" + button->UniqName() + "_";

    answer(true, "Start\nStop", false);
    ASSERT_TRUE(button->Text()->Edit());
    ASSERT_TRUE(button->RefObjectList());
    EXPECT_EQ(button->RefObjectList()->Objects()->Items(), QStringList({base + "0.hwd", base + "1.hwd"}));
    EXPECT_EQ(steps(), 1);

    const struct {
        const char* name;
        bool asImage;
        QString lines;
    } removing[] = {{"unchecked", false, "Start\nStop"}, {"no lines", true, ""}};
    for (const auto& c : removing) {
        SCOPED_TRACE(c.name);
        panel.PanelHistory()->Clear();
        answer(c.asImage, c.lines, true);
        ASSERT_TRUE(button->Text()->Edit());
        EXPECT_EQ(button->RefObjectList(), nullptr);
        EXPECT_EQ(objectLists(), 0);
        EXPECT_EQ(steps(), 1);
        // Undo brings the list back, so the next case again starts with a list that is shown as
        // checked.
        ASSERT_TRUE(panel.PanelHistory()->Undo());
        ASSERT_TRUE(button->RefObjectList());
    }

    // A list the widget shows for other reasons is not the text's to remove.
    auto* own = static_cast<TFlexObjectList*>(panel.CreateControl("TFlexObjectList", 0, 0, 10000, 10000));
    own->Objects()->setItems({"Button(M)\\CancelMF1.hwd"});
    button->RefObjectProp()->setTarget(own);
    answer(false, "Start", false);
    ASSERT_TRUE(button->Text()->Edit());
    EXPECT_EQ(button->RefObjectList(), own);
}

TEST_F(ValueEditorsTest, TheTextsPanelFontIsWrittenInTheSameStep)
{
    // Two dialogs pass through this fill: the font chooser that ChooseFont() opens from within the
    // text editor, and the text editor itself, which is why shown ends at 2.
    fill = [&](QDialog& d) {
        if (auto* font = dynamic_cast<TCustomFontDialogForm*>(&d)) {
            font->show();
            EXPECT_EQ(font->FontCodeStr, "Crimson Pro,Regular,12,0");
            font->lbFamily->setCurrentItem(font->lbFamily->findItems("Cmtt", Qt::MatchExactly).value(0));
            font->accept();
            return int(QDialog::Accepted);
        }
        auto& f = as<TStrListPropForm>(d);
        f.ChooseFont();  // the panel font while the text is not a picture
        // The editor shows the family's desktop font from the table.
        EXPECT_EQ(f.memText->font().family(), QFont("CMU Typewriter Text").family());
        f.memText->setPlainText("Run");
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(button->Text()->Edit());
    EXPECT_EQ(shown, 2);
    // The new font and the new text are written as one history step, so a single Undo also puts
    // the old font back.
    EXPECT_EQ(button->Font()->HMIFontCodeString(), "Cmtt,Regular,12,0");
    EXPECT_EQ(button->Font()->FontName(), "CMU Typewriter Text");
    EXPECT_EQ(button->Text()->Items(), QStringList({"Run"}));
    EXPECT_EQ(steps(), 1);
    ASSERT_TRUE(panel.PanelHistory()->Undo());
    EXPECT_EQ(button->Font()->HMIFontCodeString(), "Crimson Pro,Regular,12");
}

TEST_F(ValueEditorsTest, PicturesWithoutAProjectFolderAreReportedAndTheLinesKept)
{
    // The dialog recorder is attached so that the error raised by the missing project folder can
    // be counted.
    Tdm().setDialogs(&dialogs);
    panel.PicturePaths.ProjectDir.clear();
    fill = [&](QDialog& d) {
        auto& f = as<TStrListPropForm>(d);
        f.chTextAsImage->setChecked(true);
        f.memText->setPlainText("Run");
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(button->Text()->Edit());
    EXPECT_EQ(dialogs.texts("error").size(), 1);
    EXPECT_EQ(button->Text()->Items(), QStringList({"Run"}));
    EXPECT_EQ(button->RefObjectList(), nullptr);
    Tdm().setDialogs(nullptr);
}

TEST_F(ValueEditorsTest, TextOfOtherControlsOffersNoPictures)
{
    fill = [&](QDialog& d) {
        auto& f = as<TStrListPropForm>(d);
        EXPECT_FALSE(f.chTextAsImage->isVisibleTo(&f));
        f.memText->setPlainText("k=v");
        return int(QDialog::Accepted);
    };
    // A plain string list property on a box, rather than a push button's text, must not offer the
    // text-as-image box.
    auto* lines = new TStrListProp(box->Props(), "Notes");
    ASSERT_TRUE(lines->Edit());
    EXPECT_EQ(lines->Items(), QStringList({"k=v"}));
}

} // namespace
