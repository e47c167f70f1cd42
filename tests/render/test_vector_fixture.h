#pragma once
// A frame document with shapes placed in pixels, and the render state that
// its drawing functions are written with: a context of the installation's
// font table (no project: the options are set by the tests), the image
// registry and the panel fonts.
#include "TestInstall.h"

#include "document/uFlexCurve.h"
#include "document/uFlexEllipse.h"
#include "document/uFlexGroup.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPicture.h"
#include "document/uFlexScheme.h"
#include "document/uFlexText.h"
#include "project/uFStrings.h"
#include "render/uDrawImage.h"
#include "render/uRenderContext.h"
#include "render/uRenderState.h"
#include "render/uRenderVector.h"

[[maybe_unused]] static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class VectorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        panel.NewDocument();
        frame()->setName(QStringLiteral("Main"));
        context.Document = &panel;
        context.Vector.FontTable = TTestInstall::sourceDir() + QStringLiteral("/data/Fonts/Fonts.ini");
    }

    TFlexScheme* frame() const { return static_cast<TFlexScheme*>(panel.ActiveScheme()); }

    // A control of class T in parent (the frame when null) with its
    // rectangle in pixels, named so that its UniqName is name + identifier.
    template <class T>
    T* add(const QString& name, int left, int top, int width, int height, TFlexControl* parent = nullptr)
    {
        T* control = TFlexControl::Create<T>(&panel, parent ? parent : frame(), panel.ActiveLayer());
        control->setName(name);
        if constexpr (std::is_base_of_v<TFlexText, T>)
            control->setAutoSize(false);
        control->setLeft(left * 1000);
        control->setTop(top * 1000);
        control->setWidth(width * 1000);
        control->setHeight(height * 1000);
        return control;
    }

    // A text in the panel font code, left-aligned unless said otherwise.
    TFlexText* addText(const QString& name, const QString& text, const QString& code, int left, int top, int width,
                       int height, TTextAlignment alignment = taLeft, TFlexControl* parent = nullptr)
    {
        auto* t = add<TFlexText>(name, left, top, width, height, parent);
        t->setText(text);
        t->Font()->setHMIFontCodeString(code);
        t->setAlignment(alignment);
        return t;
    }

    // A polyline (or, closed, a polygon) through points given in document units.
    TFlexCurve* addCurve(const QString& name, const std::vector<QPoint>& points, bool closed = false,
                         TFlexControl* parent = nullptr)
    {
        auto* c = TFlexControl::Create<TFlexCurve>(&panel, parent ? parent : frame(), panel.ActiveLayer());
        c->setName(name);
        TCurvePoints p;
        for (const QPoint& point : points) {
            p.Points.push_back(point);
            p.Types.push_back(ptNode);
        }
        p.Types.back() = closed ? ptEndNodeClose : ptEndNode;
        c->SetPoints(p);
        c->setIsSolid(closed);
        return c;
    }

    // A text control to hold fonts.
    TFlexText* text()
    {
        if (!FText)
            FText = add<TFlexText>(QStringLiteral("Fonts"), 0, 0, 10, 10);
        return FText;
    }

    // The drawing functions of a container (the frame when null), as lines.
    QStringList functions(TFlexControl* container = nullptr)
    {
        const TPanelFonts fonts(context);
        const TFrameRender state{context, images, fonts, frame(), 1};
        TFStrings lines;
        RenderVectorFunctions(lines, container ? container : frame(), state);
        return lines.StringList();
    }

    // The lines of a frame function between its head and its closing brace.
    QStringList body()
    {
        QStringList lines = functions();
        EXPECT_GE(lines.size(), 2);
        return lines.mid(1, lines.size() - 2);
    }

    TFlexPanel panel;
    TRenderContext context;
    TImageRender images{context};

private:
    TFlexText* FText = nullptr;
};
