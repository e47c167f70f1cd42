// The test project's frames as the render writes them from Kit.hwd: their C
// files are the expected text, and the firmware draws what the frame
// document holds (shapes, pictures converted by the installation's tools,
// transparent button pictures over the frame's background, bit-button faces).
#include "KitTest.h"

#include <QFile>

namespace {

const unsigned long kWhite = 0xFFFFFF, kBlack = 0, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF,
                    kGrey = 0x808080, kYellow = 0xFFFF00, kCyan = 0x00FFFF;

QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Byte for byte: the frame files and the widget declarations of _frame0.h.
TEST(GeneratedFrames, AreTheExpectedText)
{
    for (const char* name : {"_Main.c", "_Setup.c", "_frame0.h"}) {
        SCOPED_TRACE(name);
        const QByteArray generated = FileBytes(QStringLiteral(KIT_PROJECT_DIR "/") + name);
        const QByteArray expected = FileBytes(QStringLiteral(VELMARIS_SOURCE_DIR "/tests/kit/expected/") + name);
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(generated.toStdString(), expected.toStdString());
    }
}

using FrameTest = ProjectTest;

struct PixelCase {
    long x, y;
    unsigned long colour;
    const char* what;
};

TEST_F(FrameTest, MainDrawsItsShapes)
{
    const PixelCase cases[] = {
        {250, 210, kBlack, "box outline"},
        {260, 210, kWhite, "box without fill"},
        {289, 209, kGreen, "circle fill"},
        {279, 209, kBlack, "circle outline"},
        {165, 207, kBlue, "ellipse fill"},
        {150, 207, kBlack, "ellipse outline"},
        {100, 225, kRed, "line start"},
        {200, 235, kRed, "line end"},
        {200, 202, kGrey, "polygon fill"},
        {190, 200, kBlack, "polygon outline"},
        {215, 200, kBlack, "polyline start"},
        {220, 205, kBlack, "polyline bend"},
        {222, 201, kWhite, "an open polyline is not filled"},
        {300, 2, kRed, "picture, first pixel"},
        {301, 2, kGreen, "picture, second pixel"},
        {305, 230, kYellow, "box in a group, at the group's place"},
        {300, 225, kBlack, "its outline"},
    };
    for (const PixelCase& c : cases)
        EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.what << " at " << c.x << ", " << c.y;
}

// Pixels of colour in the rectangle.
int Count(long left, long top, long right, long bottom, unsigned long colour)
{
    int n = 0;
    for (long y = top; y < bottom; ++y)
        for (long x = left; x < right; ++x)
            n += Pixel(x, y) == colour;
    return n;
}

TEST_F(FrameTest, TextsAreDrawnInTheirColours)
{
    EXPECT_GT(Count(100, 2, 140, 22, kBlack), 0) << "Plant, in the panel font";
    EXPECT_GT(Count(150, 2, 310, 22, kBlack), 0) << "Centre";
    const int red = Count(300, 10, 320, 30, kRed);
    EXPECT_GT(red, 0) << "the text drawn as an image";
    EXPECT_EQ(red + Count(300, 10, 320, 30, kWhite), 20 * 20) << "on the frame's background";
}

TEST_F(FrameTest, TransparentButtonPicturesShowTheBackground)
{
    // fan_off and fan_on: rows of the mask colour and of blue or cyan.
    EXPECT_EQ(Pixel(231, 140), kWhite) << "a masked row";
    EXPECT_EQ(Pixel(231, 141), kBlue);
    press(233, 142);
    EXPECT_EQ(VAR_VALUE(Fan), 1);
    EXPECT_EQ(Pixel(231, 140), kWhite) << "a masked row, pressed";
    EXPECT_EQ(Pixel(231, 141), kCyan);
    release();
    EXPECT_EQ(Pixel(231, 141), kBlue);
}

TEST_F(FrameTest, BitButtonShowsItsPressedFace)
{
    const int light = Count(230, 20, 290, 50, kWhite);
    press(260, 35);
    EXPECT_EQ(VAR_VALUE(Jog), 1);
    EXPECT_NE(Count(230, 20, 290, 50, kWhite), light);
    release();
    EXPECT_EQ(VAR_VALUE(Jog), 0);
    EXPECT_EQ(Count(230, 20, 290, 50, kWhite), light);
}

} // namespace
