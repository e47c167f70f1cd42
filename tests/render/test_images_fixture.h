#pragma once
// The picture step of a render on a frame document built in the test: the
// test installation gets the converters of the build tree (bmp2ppm, pnmtoc)
// in its bin folder, a project of the render fixture's model (480 x 272
// pixels) is open, and drawings are written into its pictures folder. What
// the arrays draw is read back from the host build of the panel kit: a probe
// program holding imagedata.c draws one array on an empty display and prints
// its pixels.
#include "RenderFixture.h"

#include "document/uDrawingLib.h"
#include "document/uFlexBox.h"
#include "document/uFlexCheckBoxWidget.h"
#include "document/uFlexGroup.h"
#include "document/uFlexObjectList.h"
#include "document/uFlexPicture.h"
#include "document/uFlexRadioButton.h"
#include "document/uFlexSliderWidget.h"
#include "document/uFlexTextPushButton.h"
#include "render/uDrawImage.h"
#include "render/uRenderContext.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <memory>
#include <optional>

// The colour of the probe's display where an array draws nothing.
inline const QRgb NotDrawn = qRgb(1, 2, 3);

class ImageRenderTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        RegisterStoredClassNames();
        linkConverters();
        openProject();
        frame = addFrame(QStringLiteral("Main"));
    }

    TFlexScheme* addFrame(const QString& name)
    {
        auto* f = TFlexControl::Create<TFlexScheme>(&document, document.Schemes());
        f->setName(name);
        return f;
    }

    // A control of class T named name with the identifier id at pixels.
    template <class T>
    T* add(TFlexControl* parent, const QString& name, quint32 id, const QRect& pixels)
    {
        T* c = TFlexControl::Create<T>(&document, parent);
        c->setName(name);
        c->setID(id);
        c->SetDocRect(QRect(pixels.topLeft() * 1000, pixels.size() * 1000));
        return c;
    }

    TFlexGroup* addGroup(TFlexControl* parent) { return TFlexControl::Create<TFlexGroup>(&document, parent); }

    // A picture of the image's size at (1, 1).
    TFlexPicture* addPicture(TFlexControl* parent, const QString& name, quint32 id, const QImage& image, bool hiColor)
    {
        auto* p = add<TFlexPicture>(parent, name, id, QRect(QPoint(1, 1), image.size()));
        p->SetImage(image);
        p->setHiColor(hiColor);
        return p;
    }

    static void setMask(TFlexPicture* picture, qint32 color)
    {
        picture->Picture()->SetPropValue(QStringLiteral("Masked"), true);
        picture->Picture()->SetPropValue(QStringLiteral("MaskColor"), color);
    }

    TFlexObjectList* addList(TFlexControl* parent, const QString& name, quint32 id, const QStringList& entries)
    {
        auto* l = add<TFlexObjectList>(parent, name, id, QRect(0, 0, 32, 32));
        l->Objects()->setItems(entries);
        return l;
    }

    QString picturesFolder() const { return Tdm().ProjectDir() + QStringLiteral("[Pictures]/"); }

    // A drawing of the pictures folder: filled boxes (rectangles in pixels,
    // document colours), grouped when there are several.
    void writeBoxesDrawing(const QString& name, const std::vector<std::pair<QRect, qint32>>& boxes) const
    {
        TFlexPanel scratch;
        scratch.NewDocument();
        TFlexControl* group = boxes.size() > 1 ? TFlexControl::Create<TFlexGroup>(&scratch, scratch.ActiveScheme(),
                                                                                   scratch.ActiveLayer())
                                               : nullptr;
        TFlexControl* box = nullptr;
        for (const auto& [rect, color] : boxes) {
            auto* b = TFlexControl::Create<TFlexBox>(&scratch, group ? group : scratch.ActiveScheme(), scratch.ActiveLayer());
            b->SetDocRect(QRect(rect.topLeft() * 1000, rect.size() * 1000));
            b->BrushStyleProp()->setEnumIndex(0);
            b->setFillColor(color);
            b->setOutlineColor(color);
            box = b;
        }
        if (group)
            static_cast<TFlexGroup*>(group)->RecomputeBounds();
        saveDrawing(name, group ? group : box);
    }

    // A drawing of the pictures folder: a group holding the image as a
    // picture masked with maskColor.
    void writePictureDrawing(const QString& name, const QImage& image, qint32 maskColor) const
    {
        TFlexPanel scratch;
        scratch.NewDocument();
        auto* group = TFlexControl::Create<TFlexGroup>(&scratch, scratch.ActiveScheme(), scratch.ActiveLayer());
        auto* picture = TFlexControl::Create<TFlexPicture>(&scratch, group, scratch.ActiveLayer());
        picture->SetDocRect(QRect(QPoint(0, 0), image.size() * 1000));
        picture->SetImage(image);
        setMask(picture, maskColor);
        group->RecomputeBounds();
        saveDrawing(name, group);
    }

    void saveDrawing(const QString& name, TFlexControl* drawing) const
    {
        QDir().mkpath(picturesFolder());
        SaveLibItemFile(picturesFolder() + name + QStringLiteral(".hwd"), std::vector<TFlexControl*>{drawing});
    }

    // The render's pictures, made on first use with the open project's context.
    TImageRender& images()
    {
        if (!imageRender) {
            renderContext = context();
            imageRender = std::make_unique<TImageRender>(renderContext);
        }
        return *imageRender;
    }

    // The names of the arrays declared in imagedata.h, in order.
    QStringList declaredArrays()
    {
        QStringList names;
        for (const QString& line : images().Data().H.StringList())
            names << line.section(QLatin1Char(' '), 4).section(QLatin1Char('['), 0, 0);
        return names;
    }

    // The byte count imagedata.h declares for an array; -1 when it declares none.
    int declaredLength(const QString& name)
    {
        const QString start = QStringLiteral("extern const unsigned char ") + name + QLatin1Char('[');
        for (const QString& line : images().Data().H.StringList())
            if (line.startsWith(start))
                return line.mid(start.size()).section(QLatin1Char(']'), 0, 0).toInt();
        return -1;
    }

    // The data lines of an array in imagedata.c.
    QStringList arrayLines(const QString& name)
    {
        const QStringList c = images().Data().C.StringList();
        const qsizetype at = c.indexOf(QStringLiteral("const unsigned char ") + name + QStringLiteral("[] = "));
        EXPECT_GE(at, 0) << name.toStdString() << " is not in imagedata.c";
        if (at < 0)
            return {};
        const qsizetype end = c.indexOf(QRegularExpression(QStringLiteral("^\\};  // len=\\d+$")), at);
        return c.mid(at + 2, end - at - 2);
    }

    static QImage filled(const QSize& size, QRgb color)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    // What the kit draws of an array on a display of size filled with NotDrawn.
    QImage drawn(const QString& name, const QSize& size)
    {
        if (!probe) {
            probe = std::make_unique<QTemporaryDir>();
            buildProbe();
        }
        QProcess run;
        run.start(probe->filePath(QStringLiteral("probe")),
                  {name, QString::number(size.width()), QString::number(size.height())});
        EXPECT_TRUE(run.waitForFinished(60000));
        const QStringList lines = QString::fromLatin1(run.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        EXPECT_EQ(run.exitCode(), 0) << name.toStdString() << ": " << run.readAllStandardError().toStdString();
        QImage image = filled(size, NotDrawn);
        for (int i = 0; i < lines.size() && i < size.width() * size.height(); ++i)
            image.setPixel(i % size.width(), i / size.width(), 0xFF000000u | lines[i].toUInt(nullptr, 16));
        return image;
    }

    // The array draws the source's pixels, except that the transparent colour is not drawn.
    void expectDrawnAsSource(const QString& name, const QImage& source, std::optional<QRgb> transparent = std::nullopt)
    {
        const QImage result = drawn(name, source.size());
        for (int y = 0; y < source.height(); ++y)
            for (int x = 0; x < source.width(); ++x) {
                const QRgb expected = transparent && source.pixel(x, y) == *transparent ? NotDrawn : source.pixel(x, y);
                ASSERT_EQ(result.pixel(x, y), 0xFF000000u | expected)
                    << name.toStdString() << " pixel " << x << "," << y;
            }
    }

    TFlexScheme* frame = nullptr;

private:
    // The converters of the build tree, as the installation holds them.
    void linkConverters()
    {
        ASSERT_TRUE(install->linkPictureConverters()) << "bmp2ppm or pnmtoc is missing: build the tools first";
    }

    // The probe: imagedata.c and imagedata.h with a table of the arrays,
    // linked with the kit's host library.
    void buildProbe()
    {
        QDir build = QFileInfo(QStringLiteral(VELMARIS_PROGRAM)).dir();
        build.cdUp();
        const TImageDataText& data = images().Data();
        WriteTestFile(probe->filePath(QStringLiteral("imagedata.c")), data.C.Encoded(TTextEncoding::Utf8));
        WriteTestFile(probe->filePath(QStringLiteral("imagedata.h")), data.H.Encoded(TTextEncoding::Utf8));
        QString table;
        for (const QString& name : declaredArrays())
            table += QStringLiteral("    {\"%1\", %1, sizeof %1},\n").arg(name);
        const QString program = QStringLiteral(
            "#include \"hmi_graphics.h\"\n#include \"imagedata.h\"\n#include \"imagedata.c\"\n"
            "#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n"
            "static const struct { const char *name; const unsigned char *image; unsigned long length; } images[] = {\n") +
            table + QStringLiteral("    {0, 0, 0}};\n"
            "int main(int argc, char **argv)\n{\n"
            "    long w = atol(argv[2]), h = atol(argv[3]), iw = 0, ih = 0;\n    tContext c;\n"
            "    hmi_EnableDrawings(1);\n    if (hmi_DisplayInit(w, h, HMI_FB_RGB888)) return 2;\n"
            "    GrContextInit(&c, HMI_DISPLAY_DRIVER_PTR);\n    hmi_SetForeground(&c, 0x010203);\n"
            "    hmi_FillRect(&c, 0, 0, w, h);\n"
            "    for (int i = 0; images[i].name; i++)\n        if (!strcmp(images[i].name, argv[1])) {\n"
            "            if (GrImageCheck(images[i].image, images[i].length, &iw, &ih) || iw != w || ih != h) {\n"
            "                fprintf(stderr, \"invalid image %ldx%ld\\n\", iw, ih);\n                return 3;\n            }\n"
            "            GrImageDraw(&c, images[i].image, 0, 0);\n        }\n"
            "    for (long y = 0; y < h; y++)\n        for (long x = 0; x < w; x++)\n"
            "            printf(\"%06lx\\n\", hmi_DisplayPixelGet(x, y));\n    return 0;\n}\n");
        WriteTestFile(probe->filePath(QStringLiteral("probe.c")), program.toUtf8());
        const QString gcc = QStandardPaths::findExecutable(QStringLiteral("gcc"));
        ASSERT_FALSE(gcc.isEmpty());
        QProcess compile;
        compile.setWorkingDirectory(probe->path());
        compile.setProcessChannelMode(QProcess::MergedChannels);
        compile.start(gcc, QStringList{"-std=gnu11", "-Wall", "-Werror", "-I" + TTestInstall::sourceDir() + "/kit/include",
                                       "probe.c", build.filePath("kit/libvelmaris_kit.a"), "-lm", "-o", "probe"} +
                               HostLinkFlags());
        ASSERT_TRUE(compile.waitForFinished(120000));
        ASSERT_EQ(compile.exitCode(), 0) << compile.readAll().toStdString();
    }

    TRenderContext renderContext;
    std::unique_ptr<TImageRender> imageRender;
    std::unique_ptr<QTemporaryDir> probe;
};
