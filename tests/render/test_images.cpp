// Pictures as C arrays: the 16-bit encoding, the completion of the
// converter's palette forms, the names of drawing arrays, and the passes over
// a frame with the installation's real converters (bmp2ppm over netpbm, our
// pnmtoc); the arrays are decoded by the host build of the panel kit.
#include "test_images_fixture.h"

#include "document/uFlexBitButton.h"
#include "document/uFlexLabelWidget.h"
#include "document/uFlexText.h"
#include "project/uErrors.h"
#include "render/uImageEncode.h"

#include <QBuffer>
#include <QtEndian>
#include <thread>

namespace {

const QRgb Black = qRgb(0, 0, 0);
const QRgb White = qRgb(255, 255, 255);
const QRgb Red = qRgb(255, 0, 0);
const QRgb Green = qRgb(0, 255, 0);
const QRgb Blue = qRgb(0, 0, 255);

// An image of one row per text, one pixel per letter: K black, W white,
// R red, G green, B blue.
QImage Pixels(const QStringList& rows)
{
    // The width comes from the first text. Every row must be at least that long, since rows[y][x]
    // is read for each x. Any letter other than K, W, R or G draws blue.
    QImage image(int(rows.first().size()), int(rows.size()), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const char c = rows[y][x].toLatin1();
            image.setPixel(x, y, c == 'K' ? Black : c == 'W' ? White : c == 'R' ? Red : c == 'G' ? Green : Blue);
        }
    return image;
}

// Every byte of an encoded array is written followed by a comma, so the comma count equals the
// byte count. The tests compare this count with ByteCount and with the declared array lengths.
int Commas(const QStringList& lines)
{
    return int(lines.join(QString()).count(QLatin1Char(',')));
}

} // namespace

// ------------------------------------------------------------ 16-bit encoding

TEST(HiColorEncoding, RowsOfSevenPixelsWrapAfterSixAcrossRowEnds)
{
    // Traced: the format byte 0x10, width 7 as 0x07, 0x00 and height 2 as 0x02, 0x00, low byte
    // first. Then come 14 pixels of two bytes each, red 0xF800 written as 0x00, 0xF8. A line holds
    // six pixels and the wrap ignores row ends: six reds, then the green closing row one with five
    // blues, then the last two blues. 5 + 28 = 33 bytes.
    const TImageLines data = EncodeHiColor(Pixels({"RRRRRRG", "BBBBBBB"}), false, 0);
    const QString red = "0x00, 0xF8, ", green = "0xE0, 0x07, ", blue = "0x1F, 0x00, ";
    EXPECT_EQ(data.Lines, QStringList({"0x10,", "0x07, 0x00, ", "0x02, 0x00, ", red.repeated(6), green + blue.repeated(5),
                                       blue.repeated(2)}));
    EXPECT_EQ(data.ByteCount, 5 + 2 * 14);
    EXPECT_EQ(data.ByteCount, Commas(data.Lines));
}

TEST(HiColorEncoding, TransparencyNamesTheTransparentColourAfterTheFormatByte)
{
    // With transparency the format byte differs and three bytes follow it, the last two being the
    // transparent red in 16-bit form. Width 1 and height 2 follow, then white 0xFFFF and red. That
    // makes 5 + 3 + 4 = 12 bytes.
    const TImageLines data = EncodeHiColor(Pixels({"W", "R"}), true, Red);
    EXPECT_EQ(data.Lines, QStringList({"0x30,", "0x0F, 0x00, 0xF8, ", "0x01, 0x00, ", "0x02, 0x00, ",
                                       "0xFF, 0xFF, 0x00, 0xF8, "}));
    EXPECT_EQ(data.ByteCount, 5 + 3 + 2 * 2);
}

TEST(HiColorEncoding, KeepsTheTopBitsOfEachComponent)
{
    // Red and blue keep their top 5 bits and green its top 6. In the first call 0x08 >> 3 = 1 for
    // red and blue, and 0x04 >> 2 = 1 for green, giving 0x0821. The values 0x07 and 0x03 lie just
    // below those steps, so every component drops to 0.
    EXPECT_EQ(Rgb565(qRgb(0x08, 0x04, 0x08)), 0x0821u);
    EXPECT_EQ(Rgb565(qRgb(0x07, 0x03, 0x07)), 0u);
    EXPECT_EQ(Rgb565(qRgb(0x12, 0x34, 0x56)), (0x12u >> 3) << 11 | (0x34u >> 2) << 5 | (0x56u >> 3));
}

// ------------------------------------------------- completing the converter's text

namespace {

// As the case names show, the first flag of options swaps the two colours, the second asks for
// transparency and the third is the transparent colour. An empty initialiser asks for neither.
struct CompletionCase {
    const char* name;
    QStringList converted;  // what the converter wrote
    QStringList bitmap;     // the bitmap it was given (Pixels)
    TPaletteOptions options;
    QStringList expected;   // the data lines
};

// The data a 1-bit converter writes after its format line. It begins with width 3 and height 2 as
// two little-endian 16-bit values, matching the 3×2 bitmaps of the cases that use it.
const QStringList OneBitData = {"    3, 0, 2, 0,", "    64, 160,"};

// Appends the shared data lines after the lines the completion puts in place of the format line,
// so each case states only its head.
QStringList With(const QStringList& head, const QStringList& tail = OneBitData)
{
    return head + tail;
}

} // namespace

TEST(PaletteCompletion, Cases)
{
    const CompletionCase cases[] = {
        {"black and white, black first (the worked example)", With({"1BPP_UNCOMP"}), {"KWK", "WKW"}, {},
         With({"    1,", "    0,", "    0, 0, 0,", "    255, 255, 255,"})},
        {"two colours without the transparent one lose transparency", With({"1BPP_COMP"}), {"RGR", "GRG"},
         {false, true, Blue}, With({"    129,", "    0,", "    0, 0, 255,", "    0, 255, 0,"})},
        {"colour B transparent", With({"1BPP_UNCOMP"}), {"RGR", "GRG"}, {false, true, Green},
         With({"    33,", "    1,", "    0, 0, 255,", "    0, 255, 0,"})},
        {"one colour gets the transparent colour as B", With({"1BPP_UNCOMP"}), {"GGG", "GGG"}, {false, true, Red},
         With({"    33,", "    1,", "    0, 255, 0,", "    0, 0, 255,"})},
        {"one colour that is the transparent one", With({"1BPP_UNCOMP"}), {"RRR", "RRR"}, {false, true, Red},
         With({"    33,", "    0,", "    0, 0, 255,", "    0, 0, 255,"})},
        {"white text on red, swapped", With({"1BPP_UNCOMP"}), {"RWR", "RRW"}, {true, true, Red},
         With({"    33,", "    16,", "    255, 255, 255,", "    0, 0, 255,"})},
        {"black text on white, swapped", With({"1BPP_COMP"}), {"KWW", "WWW"}, {true, true, White},
         With({"    161,", "    17,", "    255, 255, 255,", "    0, 0, 0,"})},
        {"4 bits: the transparent colour's palette entry",
         {"4BPP_UNCOMP", "    3, 0, 1, 0, 2, 0, 0, 255, 0, 255, 0, 255, 0, 0,", "    1, 32,"}, {"RGB"},
         {false, true, Blue},
         {"    36, 15,", "    255, 2,", "    3, 0, 1, 0, 2, 0, 0, 255, 0, 255, 0, 255, 0, 0,", "    1, 32,"}},
        {"8 bits compressed, transparent colour not in the palette",
         {"8BPP_COMP", "    1, 0, 1, 0, 0,", "    0, 0, 255,", "    0, 0,"}, {"R"}, {false, true, White},
         {"    168, 15,", "    255, 255,", "    1, 0, 1, 0, 0,", "    0, 0, 255,", "    0, 0,"}},
        {"4 bits without transparency", {"4BPP_COMP", "    1, 0, 1, 0, 0, 0, 0, 255,", "    0,"}, {"R"}, {},
         {"    132,", "    1, 0, 1, 0, 0, 0, 0, 255,", "    0,"}},
        {"an unknown format stays as written", {"16BPP", "    1, 2,"}, {"R"}, {true, true, Red},
         {"16BPP", "    1, 2,"}},
    };
    // ByteCount is compared with the commas of the expected lines. The inserted lines must
    // therefore carry exactly one comma per byte they add, and an unknown format passes through
    // unchanged.
    for (const CompletionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TImageLines data = CompleteConverted(c.converted, Pixels(c.bitmap), c.options);
        EXPECT_EQ(data.Lines, c.expected);
        EXPECT_EQ(data.ByteCount, Commas(c.expected));
    }
}

TEST(PaletteCompletion, DamagedConverterTextNeverReadsPastItsEnd)
{
    // The palette size announces more entries than the text holds.
    const TImageLines data = CompleteConverted({"8BPP_UNCOMP", "    1, 0, 1, 0, 200, 0, 0,"}, Pixels({"R"}),
                                               {false, true, Red});
    // The second line is the same one the transparent-colour-not-in-palette case produces. The
    // completion therefore stops at the end of the short text instead of reading the 200 entries
    // it announces.
    EXPECT_EQ(data.Lines.value(1), "    255, 255,");
    // An empty converter text has no format line to complete, so no lines and no bytes come back.
    EXPECT_TRUE(CompleteConverted({}, Pixels({"R"}), {}).Lines.isEmpty());
}

// ------------------------------------------------------------ drawing names

TEST(DrawingArrayNames, Cases)
{
    // Across the cases: a drawing under the project folder gets IGF_ plus its folder path, and the
    // project folder may end with a separator or not. One under the installation's Images folder
    // gets HGF_. Any other keeps its whole path. Separators, blanks, "-", "(", ")" and a letter
    // outside ASCII each become "_", as Grün gives Gr_n. The size ends the name.
    struct Case {
        const char* project;
        const char* file;
        int width, height;
        const char* expected;
    } cases[] = {
        {"/home/u/Demo/", "/home/u/Demo/[Pictures]/Start.hwd", 80, 40, "IGF_Pictures_Start_80x40"},
        {"/home/u/Demo", "/home/u/Demo/Pics/Start.hwd", 1, 2, "IGF_Pics_Start_1x2"},
        {"/home/u/Demo/", "/opt/velmaris/bin/Images/Button(M)/CancelMF1.hwd", 64, 32, "HGF_Button_M__CancelMF1_64x32"},
        {"C:\\Demo\\", "C:\\Demo\\[Pictures]\\a b.HWD", 5, 6, "IGF_Pictures_a_b_HWD_5x6"},
        {"/home/u/Demo/", "/srv/bin/images/x-1.hwd", 2, 2, "_srv_bin_images_x_1_2x2"},
        {"/home/u/Demo/", "/home/u/Demo/[Pictures]/Grün.hwd", 3, 3, "IGF_Pictures_Gr_n_3x3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(DrawingArrayName(QString::fromUtf8(c.project), QString::fromUtf8(c.file), c.width, c.height),
                  c.expected);
    }
}

// ------------------------------------------------------------ the frame image pass

TEST_F(ImageRenderTest, HiColorPictureIsTheWorkedExample)
{
    TFlexPicture* picture = addPicture(frame, "Picture", 5, Pixels({"RG"}), true);
    ASSERT_EQ(picture->UniqName(), "Picture5");
    TFStrings text;
    // The pass adds no frame text for a plain picture. The array holds format, width 2, height 1
    // and two pixels: 5 + 2 × 2 = 9 bytes. This length appears both in the len comment and in the
    // header's declaration.
    images().RenderFrameImages(frame, text);
    EXPECT_EQ(text.Count(), 0);
    EXPECT_EQ(images().Data().C.Encoded(TTextEncoding::Utf8),
              "const unsigned char pucImage_Picture5[] = \r\n{\r\n0x10,\r\n0x02, 0x00, \r\n0x01, 0x00, \r\n"
              "0x00, 0xF8, 0xE0, 0x07, \r\n};  // len=9\r\n");
    EXPECT_EQ(images().Data().H.Encoded(TTextEncoding::Utf8), "extern const unsigned char pucImage_Picture5[9];\r\n");
    EXPECT_EQ(images().Registry().Resolve("pucImage_Picture5"), "pucImage_Picture5");
}

TEST_F(ImageRenderTest, BlackAndWhitePictureGoesThroughTheConverters)
{
    // A picture without HiColor goes through bmp2ppm and pnmtoc. The completion then puts the four
    // lines of the worked 1-bit example before the converter's data, which starts with width 5 and
    // height 3.
    addPicture(frame, "Picture", 7, Pixels({"KWKWK", "WKWKW", "KKWWK"}), false);
    TFStrings text;
    images().RenderFrameImages(frame, text);
    const QStringList lines = arrayLines("pucImage_Picture7");
    ASSERT_GE(lines.size(), 5);
    EXPECT_EQ(lines.mid(0, 4), QStringList({"    1,", "    0,", "    0, 0, 0,", "    255, 255, 255,"}));
    EXPECT_TRUE(lines[4].startsWith("    5, 0, 3, 0,")) << lines[4].toStdString();
    // The four inserted lines hold 1 + 1 + 3 + 3 = 8 bytes, so everything after them is the
    // converter's data, counted unchanged.
    EXPECT_EQ(Commas(lines), 8 + Commas(lines.mid(4)));
    EXPECT_EQ(declaredLength("pucImage_Picture7"), Commas(lines));
    expectDrawnAsSource("pucImage_Picture7", Pixels({"KWKWK", "WKWKW", "KKWWK"}));
}

TEST_F(ImageRenderTest, ConvertedPicturesDrawAsTheirSourceOnTheKit)
{
    // 240 colours (8 bits), four colours (4 bits), and masked pictures whose
    // mask colour is not drawn.
    QImage gradient(40, 6, QImage::Format_RGB32);
    // Red changes with each column and green with each row, so each of the 40 × 6 pixels has a
    // colour of its own.
    for (int y = 0; y < gradient.height(); ++y)
        for (int x = 0; x < gradient.width(); ++x)
            gradient.setPixel(x, y, qRgb(x * 6, y * 40, 255 - x - y));
    addPicture(frame, "Many", 11, gradient, false);
    addPicture(frame, "Four", 12, Pixels({"RGBW", "WBGR"}), false);
    TFlexPicture* masked = addPicture(frame, "Masked", 13, Pixels({"RGR", "GGR"}), false);
    setMask(masked, 0x0000FF);  // red
    TFlexPicture* maskedHi = addPicture(frame, "MaskedHi", 14, Pixels({"RGR", "GGR"}), true);
    setMask(maskedHi, 0x0000FF);
    TFStrings text;
    images().RenderFrameImages(frame, text);
    expectDrawnAsSource("pucImage_Many11", gradient);
    expectDrawnAsSource("pucImage_Four12", Pixels({"RGBW", "WBGR"}));
    expectDrawnAsSource("pucImage_Masked13", Pixels({"RGR", "GGR"}), Red);
    expectDrawnAsSource("pucImage_MaskedHi14", Pixels({"RGR", "GGR"}), Red);
}

TEST_F(ImageRenderTest, IdenticalPicturesShareTheFirstOnesArrayAcrossFrames)
{
    // A sits inside a group on the first frame and B on the second frame; both have the same
    // pixels, depth and no mask, so B uses A's array. C differs in colour depth and D in its mask,
    // so each gets an array of its own.
    TFlexScheme* second = addFrame("Second");
    TFlexGroup* group = addGroup(frame);
    addPicture(group, "A", 20, Pixels({"RG", "GR"}), false);
    addPicture(second, "B", 21, Pixels({"RG", "GR"}), false);
    addPicture(second, "C", 22, Pixels({"RG", "GR"}), true);  // another colour depth
    TFlexPicture* d = addPicture(second, "D", 23, Pixels({"RG", "GR"}), false);
    setMask(d, 0x00FF00);  // transparent where A is not
    TFStrings text;
    images().RenderFrameImages(frame, text);
    images().RenderFrameImages(second, text);
    // Only the first picture of each kind declares an array. The registry sends B to A's name and
    // A to itself, and marks D transparent for its mask.
    EXPECT_EQ(declaredArrays(), QStringList({"pucImage_A20", "pucImage_C22", "pucImage_D23"}));
    EXPECT_EQ(images().Registry().Resolve("pucImage_B21"), "pucImage_A20");
    EXPECT_EQ(images().Registry().Resolve("pucImage_A20"), "pucImage_A20");
    EXPECT_TRUE(images().Registry().Transparent("pucImage_D23"));
}

TEST_F(ImageRenderTest, PicturesOfOneRowAreNeverIdentical)
{
    // Two identical one-row pictures still get two arrays, and B resolves to its own name, so
    // sharing is never tried for a picture of one row.
    addPicture(frame, "A", 30, Pixels({"RGB"}), true);
    addPicture(frame, "B", 31, Pixels({"RGB"}), true);
    TFStrings text;
    images().RenderFrameImages(frame, text);
    EXPECT_EQ(declaredArrays(), QStringList({"pucImage_A30", "pucImage_B31"}));
    EXPECT_EQ(images().Registry().Resolve("pucImage_B31"), "pucImage_B31");
}

TEST_F(ImageRenderTest, WhiteTextOnRedIsStoredSwapped)
{
    auto* caption = add<TFlexText>(frame, "Caption", 40, QRect(4, 6, 60, 24));
    caption->setAutoSize(false);
    caption->setText("Hi!");
    caption->Font()->setFontName("DejaVu Sans");
    caption->Font()->setSize(12);
    caption->Font()->setColor(0xFFFFFF);
    caption->setTextAsImage(true);
    TFStrings text;
    images().RenderFrameImages(frame, text);
    const QStringList lines = arrayLines("pucImage_Caption40");
    ASSERT_GE(lines.size(), 5);
    // 33 and 161 are what the completion cases give for an uncompressed and a compressed 1-bit
    // converter text, so either choice of the converter passes.
    EXPECT_TRUE(lines[0] == "    33," || lines[0] == "    161,") << lines[0].toStdString();
    EXPECT_EQ(lines[1], "    16,");
    EXPECT_EQ(lines[2], "    255, 255, 255,");
    EXPECT_EQ(lines[3], "    0, 0, 255,");
    // On the panel the red background is not drawn and the text is white.
    const QImage result = drawn("pucImage_Caption40", QSize(caption->Width() / 1000, caption->Height() / 1000));
    int white = 0;
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = result.pixel(x, y);
            // 0xFF000000 adds full alpha to the 24-bit colours, as the decoded pixels carry it.
            // Every pixel must be either the not-drawn colour or white, so the red background
            // never shows.
            ASSERT_TRUE(p == (0xFF000000u | NotDrawn) || p == (0xFF000000u | White)) << x << "," << y;
            white += p == (0xFF000000u | White);
        }
    EXPECT_GT(white, 20);
}

TEST_F(ImageRenderTest, BitButtonFacesAndTheirTable)
{
    // A bit button gets a normal and a pressed face, each with its own array, plus a static table
    // listing them in that order. The two faces must decode to different images.
    add<TFlexBitButton>(frame, "Go", 50, QRect(10, 10, 40, 20));
    TFStrings text;
    images().RenderFrameImages(frame, text);
    EXPECT_EQ(text.StringList(), QStringList({"static const unsigned char * ImageArr_Go50[] = ", "{",
                                              "pucImage_Go50, ", "pucImagePress_Go50", "};"}));
    EXPECT_EQ(declaredArrays(), QStringList({"pucImage_Go50", "pucImagePress_Go50"}));
    EXPECT_NE(drawn("pucImage_Go50", QSize(40, 20)), drawn("pucImagePress_Go50", QSize(40, 20)));
}

TEST_F(ImageRenderTest, UnreadablePictureNamesFrameAndControl)
{
    // The text "not a png" stored as PNG data cannot be decoded. The error must name the frame
    // Main and the control's unique name Photo60.
    TFlexPicture* picture = addPicture(frame, "Photo", 60, Pixels({"R"}), false);
    picture->Picture()->setGraphic("TPngImage", "not a png");
    TFStrings text;
    try {
        images().RenderFrameImages(frame, text);
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains("\"Main\"")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("\"Photo60\"")) << e.Message().toStdString();
    }
}

// ------------------------------------------------------------ object lists

TEST_F(ImageRenderTest, SingleImageListNamesItsArrayTwice)
{
    // The drawing holds one 30×10 green box. A list of a single drawing still fills both entries
    // of the push button's table with it, and the table name ends in the button's size.
    writeBoxesDrawing("Plate", {{QRect(0, 0, 30, 10), 0x00FF00}});
    TFlexObjectList* list = addList(frame, "Faces", 71, {"[Pictures]\\Plate.hwd"});
    auto* button = add<TFlexTextPushButton>(frame, "Start", 70, QRect(5, 5, 30, 10));
    button->RefObjectProp()->setTarget(list);
    TFStrings text;
    images().RenderObjectListArrays(frame, text);
    EXPECT_EQ(text.StringList(), QStringList({"const unsigned char * Start70_Faces71_30x10[] = {",
                                              "  IGF_Pictures_Plate_30x10,", "  IGF_Pictures_Plate_30x10", "};"}));
    // The drawing has no mask, so the list is not transparent and its table gets no background
    // entry.
    EXPECT_FALSE(images().IsTransparentList(list));
    expectDrawnAsSource("IGF_Pictures_Plate_30x10", filled(QSize(30, 10), Green));
}

TEST_F(ImageRenderTest, TwoFramesShowingOneDrawingShareItsArray)
{
    // The first list names the drawing twice, differing only in letter case, and the second
    // frame's list names it again. All of them must resolve to the one declared array.
    writeBoxesDrawing("Plate", {{QRect(0, 0, 30, 10), 0x00FF00}});
    TFlexScheme* second = addFrame("Second");
    TFlexObjectList* first = addList(frame, "Faces", 81, {"[Pictures]\\Plate.hwd", "[Pictures]\\plate.hwd"});
    first->Props()->ByName("HiColor")->SetPropValue(QString(), false);
    add<TFlexCheckBoxWidget>(frame, "Check", 80, QRect(0, 0, 30, 10))->RefObjectProp()->setTarget(first);
    TFlexObjectList* other = addList(second, "Faces", 83, {"[Pictures]\\Plate.hwd"});
    other->Props()->ByName("HiColor")->SetPropValue(QString(), false);
    add<TFlexSliderWidget>(second, "Slide", 82, QRect(50, 50, 30, 10))->RefObjectProp()->setTarget(other);
    TFStrings one, two;
    images().RenderObjectListArrays(frame, one);
    images().RenderObjectListArrays(second, two);
    EXPECT_EQ(declaredArrays(), QStringList({"IGF_Pictures_Plate_30x10"}));
    // The check box's table repeats the drawing for both entries. Unlike the push button's table,
    // it ends with a comma after the last entry.
    EXPECT_EQ(one.StringList(), QStringList({"const unsigned char * Check80_Faces81_30x10[] = {",
                                             "  IGF_Pictures_Plate_30x10,", "  IGF_Pictures_Plate_30x10,", "};"}));
    EXPECT_EQ(two.StringList().value(1), "  IGF_Pictures_Plate_30x10,");
    expectDrawnAsSource("IGF_Pictures_Plate_30x10", filled(QSize(30, 10), Green));
}

TEST_F(ImageRenderTest, TransparentDrawingAddsTheBackgroundBehindTheWidget)
{
    // A ring: a masked picture whose red corners are transparent, on a frame
    // whose background is red on the left half of the panel and blue on the right.
    writePictureDrawing("Ring", Pixels({"RGR", "GBG", "RGR"}), 0x0000FF);
    writeBoxesDrawing("Halves", {{QRect(0, 0, 240, 272), 0x0000FF}, {QRect(240, 0, 240, 272), 0xFF0000}});
    frame->setRefObject(addList(frame, "Back", 92, {"[Pictures]\\Halves.hwd"}));
    TFlexObjectList* list = addList(frame, "Rings", 91, {"[Pictures]\\Ring.hwd"});
    // With FitToWidget off the ring keeps its own 3×3 size, as its array name shows, instead of
    // the radio button's 8×6.
    list->Props()->ByName("FitToWidget")->SetPropValue(QString(), false);
    TFlexGroup* group = addGroup(frame);
    auto* radio = add<TFlexRadioButton>(group, "Choice", 90, QRect(236, 100, 8, 6));
    radio->RefObjectProp()->setTarget(list);
    // The radio button at x 236 with width 8 straddles the middle of the 480-wide panel at 240.
    // Its background cut-out therefore takes 4 columns from the left half and 4 from the right,
    // the RRRRBBBB row scaled to 8×6 below.
    ASSERT_EQ(radio->DocRect().topLeft(), QPoint(236000, 100000));
    TFStrings text;
    images().RenderObjectListArrays(frame, text);
    // Because the ring is transparent, the second entry is the background behind the widget, cut
    // from the frame's background drawing, rather than another face.
    EXPECT_EQ(text.StringList(), QStringList({"const unsigned char * Choice90_Rings91[] = {", "  IGF_Pictures_Ring_3x3,",
                                              "  Choice90_Rings91_1_pucImage_bkgnd,", "};"}));
    EXPECT_TRUE(images().IsTransparentList(list));
    EXPECT_TRUE(images().Registry().Transparent("IGF_Pictures_Ring_3x3"));
    expectDrawnAsSource("IGF_Pictures_Ring_3x3", Pixels({"RGR", "GBG", "RGR"}), Red);
    expectDrawnAsSource("Choice90_Rings91_1_pucImage_bkgnd", Pixels({"RRRRBBBB"}).scaled(8, 6));
}

TEST_F(ImageRenderTest, LabelWithoutFillOrListGetsItsCutOut)
{
    auto* label = add<TFlexLabelWidget>(frame, "Title", 95, QRect(1, 2, 4, 3));
    // With Fill off and no list, the label's table holds only its background cut-out: a 4×3 area
    // of the frame's colour at the label's place.
    label->Props()->ByName("Fill")->SetPropValue(QString(), false);
    frame->Props()->ByName("BackgroundColor")->SetPropValue(QString(), qint32(0xFF0000));  // blue
    TFStrings text;
    images().RenderObjectListArrays(frame, text);
    EXPECT_EQ(text.StringList(), QStringList({"const unsigned char * Title95_objectlist[] = {",
                                              "  Title95_objectlist_pucImage_bkgnd,", "};"}));
    expectDrawnAsSource("Title95_objectlist_pucImage_bkgnd", filled(QSize(4, 3), Blue));
}

TEST_F(ImageRenderTest, UnusableDrawingNamesFrameControlAndFile)
{
    QDir().mkpath(picturesFolder());
    // The four drawings cover four failures: missing, damaged, empty, and a folder bearing a
    // drawing's name. Each must throw an error naming the frame, the button and the file, and no C
    // lines may be written.
    WriteTestFile(picturesFolder() + "Damaged.hwd", "object Face: THMIBox\n  Width = 3\x01\x02 end of file");
    WriteTestFile(picturesFolder() + "Empty.hwd", "");
    QDir().mkpath(picturesFolder() + "Folder.hwd");
    const char* files[] = {"Gone.hwd", "Damaged.hwd", "Empty.hwd", "Folder.hwd"};
    // Ids go up by two per round so that every list and button gets a new unique name.
    quint32 id = 140;
    for (const char* file : files) {
        SCOPED_TRACE(file);
        TFlexObjectList* list = addList(frame, "Faces", ++id, {QStringLiteral("[Pictures]\\") + file});
        auto* button = add<TFlexTextPushButton>(frame, "Start", ++id, QRect(5, 5, 30, 10));
        button->RefObjectProp()->setTarget(list);
        TFStrings text;
        try {
            images().RenderObjectListArrays(frame, text);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            const std::string message = e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains("\"Main\"")) << message;
            EXPECT_TRUE(e.Message().contains("\"" + button->UniqName() + "\"")) << message;
            EXPECT_TRUE(e.Message().contains(file)) << message;
        }
        EXPECT_EQ(images().Data().C.Count(), 0);
        // Freeing both before the next round leaves the frame with only the next round's list and
        // button, so each error comes from one file alone.
        button->Free();
        list->Free();
    }
}

// ------------------------------------------------------------ frame background

TEST_F(ImageRenderTest, FrameBackgroundIsTheFirstDrawingAtPanelSize)
{
    // The 48×27 box is named and encoded at the 480×272 panel size. Only the first drawing of the
    // list counts; Other.hwd is never written and causes no error.
    writeBoxesDrawing("Sky", {{QRect(0, 0, 48, 27), 0xFF0000}});
    TFlexObjectList* list = addList(frame, "Back", 101, {"[Pictures]\\Sky.hwd", "[Pictures]\\Other.hwd"});
    frame->setRefObject(list);
    frame->setDefault(true);
    // The name comes from the drawing path and the panel size, here with the frame set as the
    // default.
    EXPECT_EQ(images().FrameBackgroundImageName(frame), "IGF_Pictures_Sky_480x272");
    images().RenderFrameBackgroundArray(frame);
    images().RenderFrameBackgroundArray(frame);
    EXPECT_EQ(declaredArrays(), QStringList({"IGF_Pictures_Sky_480x272"}));
    // Rendering the background twice declares one array. Its length is the 5 header bytes plus two
    // bytes for each of the 480 × 272 pixels.
    EXPECT_EQ(declaredLength("IGF_Pictures_Sky_480x272"), 5 + 2 * 480 * 272);
    // A frame whose background refers to no list gets an empty name.
    EXPECT_EQ(images().FrameBackgroundImageName(addFrame("Plain")), QString());
}

TEST_F(ImageRenderTest, DrawingOfThePictureLibraryIsNamedAfterItsPlaceInImages)
{
    // A drawing from the installation's Images folder is named with HGF_ and its place there. With
    // FitToWidget off it keeps its own 64×32 size although the button is 80×40.
    TFlexObjectList* list = addList(frame, "Cancel", 111, {"Button(M)\\CancelMF1.hwd"});
    list->Props()->ByName("FitToWidget")->SetPropValue(QString(), false);
    list->Props()->ByName("HiColor")->SetPropValue(QString(), false);
    add<TFlexTextPushButton>(frame, "Quit", 110, QRect(0, 0, 80, 40))->RefObjectProp()->setTarget(list);
    TFStrings text;
    images().RenderObjectListArrays(frame, text);
    EXPECT_EQ(text.StringList().value(1), "  HGF_Button_M__CancelMF1_64x32,");
    // The red face with rounded corners and the white cross, as the editor shows it.
    const QImage result = drawn("HGF_Button_M__CancelMF1_64x32", QSize(64, 32));
    // Three points are checked: on the face, on the cross, and at a corner outside the rounding,
    // which shows white.
    EXPECT_EQ(result.pixel(5, 16), qRgb(200, 47, 47));
    EXPECT_EQ(result.pixel(32, 16), White | 0xFF000000u);
    EXPECT_EQ(result.pixel(0, 0), White | 0xFF000000u);
}

TEST_F(ImageRenderTest, PicturesInTheFormatsUsersPutThere)
{
    // Three different pictures, so that none is taken for another.
    const QImage sources[] = {Pixels({"RGBW", "WKRG", "GGKB"}), Pixels({"KGBW", "WKRG", "GGKB"}),
                              Pixels({"WWWW", "KKKK", "WWWW"})};
    // For BMP and JPEG the stored graphic data begins with the file's length as a little-endian
    // 32-bit value, which the loop writes before the file. PNG data is stored as it is.
    const struct {
        const char* graphicClass;
        const char* format;
        bool lengthFirst;
    } formats[] = {{"TPngImage", "PNG", false}, {"TBitmap", "BMP", true}, {"TJPEGImage", "JPG", true}};
    quint32 id = 120;
    for (const auto& f : formats) {
        // The source is picked from id - 120 before id is raised at addPicture. The PNG therefore
        // gets sources[0] and the id 121, and so on.
        const QImage& source = sources[id - 120];
        QByteArray file;
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(source.save(&buffer, f.format, 100));
        QByteArray data = file;
        if (f.lengthFirst) {
            data = QByteArray(4, '\0') + file;
            qToLittleEndian<quint32>(quint32(file.size()), data.data());
        }
        TFlexPicture* picture = addPicture(frame, f.format, ++id, source, false);
        picture->Picture()->setGraphic(f.graphicClass, data);
    }
    TFStrings text;
    images().RenderFrameImages(frame, text);
    EXPECT_EQ(declaredArrays(), QStringList({"pucImage_PNG121", "pucImage_BMP122", "pucImage_JPG123"}));
    expectDrawnAsSource("pucImage_PNG121", sources[0]);
    expectDrawnAsSource("pucImage_BMP122", sources[1]);
    // A JPEG image keeps its size; its colours are the decoder's.
    const QImage jpeg = drawn("pucImage_JPG123", sources[2].size());
    // JPEG is lossy, so only light against dark is checked, at a point of the white row and one of
    // the black row.
    EXPECT_GT(qGray(jpeg.pixel(1, 0)), 200);
    EXPECT_LT(qGray(jpeg.pixel(1, 1)), 60);
}

TEST_F(ImageRenderTest, ConverterThatCannotBeFoundEndsTheRender)
{
    // If bmp2ppm can be found in PATH, the empty BinDir might not keep it from starting.
    if (!QStandardPaths::findExecutable("bmp2ppm").isEmpty())
        GTEST_SKIP() << "bmp2ppm is in PATH";
    QTemporaryDir empty;
    TRenderContext withoutTools = context();
    // An empty folder as BinDir leaves no converter to start. The error must name the picture and
    // bmp2ppm.
    withoutTools.Pictures.BinDir = empty.path() + "/";
    TImageRender render(withoutTools);
    addPicture(frame, "Photo", 130, Pixels({"RG", "GR"}), false);
    TFStrings text;
    try {
        render.RenderFrameImages(frame, text);
        FAIL() << "no error";
    } catch (const EFileError& e) {
        EXPECT_TRUE(e.Message().contains("\"Photo130\"")) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("bmp2ppm")) << e.Message().toStdString();
    }
    // Failing before the array is written leaves no C lines in the render's data.
    EXPECT_EQ(render.Data().C.Count(), 0);
}

// A render alone gives the reference lines. Two renders with their own TImageRender then convert
// the same frame with the same context at once, and both must give those lines without error.
TEST_F(ImageRenderTest, TwoRendersConvertAtOnceOnThreadsOfTheirOwn)
{
    addPicture(frame, "Photo", 150, Pixels({"RGBW", "WKRG"}), false);
    TFStrings text;
    images().RenderFrameImages(frame, text);
    const QStringList alone = images().Data().C.StringList();
    const TRenderContext renderContext = context();
    QStringList results[2];
    QString failures[2];
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back([&, i] {
            // The exception is caught inside the thread, since one leaving the thread function
            // would call std::terminate. Its message is kept for the check after join.
            try {
                TImageRender render(renderContext);
                TFStrings text;
                render.RenderFrameImages(frame, text);
                results[i] = render.Data().C.StringList();
            } catch (const Exception& e) {
                failures[i] = e.Message();
            }
        });
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(failures[i], QString());
        EXPECT_EQ(results[i], alone);
    }
}
