#pragma once
// A frame editor window on a 400 x 300 pixel document, shown offscreen at
// 100 %, driven with QTest as a user drives it; points are document pixels.
#include "TestInstall.h"
#include "document/uFlexEditor.h"
#include "document/uFlexHistory.h"
#include "document/uFlexPanel.h"
#include "document/uFlexPanelMouse.h"
#include "document/uFlexScheme.h"
#include "project/uDM.h"
#include "ui/uFlexCanvas.h"
#include "ui/uFlexChildForm.h"

#include <QBuffer>
#include <QTest>
#include <memory>

constexpr qint32 px(int v) { return v * 1000; }
inline QRect pxRect(int x, int y, int w, int h) { return QRect(px(x), px(y), px(w), px(h)); }

class FrameEditorTest : public DataModuleTest {
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        RegisterStoredClassNames();
        form = openEditor();
    }
    void TearDown() override
    {
        form.reset();
        DataModuleTest::TearDown();
    }

    std::unique_ptr<TFlexChildForm> openEditor()
    {
        auto editor = std::make_unique<TFlexChildForm>(Tdm());
        editor->Document()->setDocWidth(px(400));
        editor->Document()->setDocHeight(px(300));
        editor->resize(640, 480);
        editor->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        editor->Canvas()->DocumentChanged();
        return editor;
    }

    TFlexPanel* doc() const { return form->Document(); }
    TFlexCustomScheme* frame() const { return doc()->ActiveScheme(); }
    QWidget* area() const { return form->Canvas()->viewport(); }
    // The area's pixel showing a document point given in pixels.
    QPoint at(int x, int y) const { return form->Canvas()->View().TransformPoint(px(x), px(y)); }

    // A control made as a user's earlier step (not part of what a case checks).
    TFlexControl* add(const QString& name, const QRect& r, const QString& cls = QStringLiteral("TFlexBox"))
    {
        TFlexControl* c = doc()->CreateControl(cls, r.left(), r.top(), r.width(), r.height(), nullptr, nullptr, false);
        c->setName(name);
        return c;
    }
    TFlexControl* named(const QString& name) const { return doc()->FindControl(name); }
    void select(std::initializer_list<const char*> names)
    {
        doc()->UnselectAll();
        for (const char* n : names)
            doc()->Select(named(QLatin1String(n)));
    }
    QString order() const
    {
        QStringList names;
        for (int i = 0; i < frame()->Count(); ++i)
            names << frame()->Control(i)->Name();
        return names.join(QLatin1Char(','));
    }

    QByteArray text(TFlexPanel* panel = nullptr) const
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        (panel ? panel : doc())->SaveToStream(&buffer);
        return buffer.data();
    }

    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(area(), Qt::LeftButton, mods, from);
        QTest::mouseMove(area(), (from + to) / 2);
        QTest::mouseMove(area(), to);
        QTest::mouseRelease(area(), Qt::LeftButton, mods, to);
    }
    // The screen centre of a resize handle of the selection.
    QPoint handle(TResizeCursor cursor) const
    {
        const QRect sel = form->Canvas()->View().TransformRect(form->Editor()->SelRect());
        return ResizeHandles(sel).at(size_t(cursor - rcrTopLeft)).center();
    }

    // The change just made is one undo step: undo gives Before back exactly, redo the change.
    void expectOneUndoStep(const QByteArray& before, int stepsBefore)
    {
        const QByteArray after = text();
        EXPECT_NE(after, before);
        EXPECT_EQ(doc()->History()->ActionIndex(), stepsBefore + 1);
        form->RunCommand(fcUndo);
        EXPECT_EQ(text(), before);
        form->RunCommand(fcRedo);
        EXPECT_EQ(text(), after);
    }

    std::unique_ptr<TFlexChildForm> form;
};
