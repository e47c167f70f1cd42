#pragma once
// The registered classes of document tests, a panel with a new document (and
// an editor over a view of it) and the document's file bytes.
#include "document/uFlexEditor.h"
#include "document/uFlexGrid.h"
#include "document/uFlexGroup.h"
#include "document/uFlexLayer.h"
#include "document/uFlexObjectList.h"
#include "document/uFlexPanel.h"
#include "document/uFlexRegistration.h"
#include "document/uFlexScheme.h"
#include "document/uFlexView.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

// The document as its file would hold it.
inline QByteArray SaveBytes(TFlexPanel& panel)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    panel.SaveToStream(&buffer);
    return buffer.data();
}

// Loads a document from its file bytes.
inline void LoadBytes(TFlexPanel& panel, const QByteArray& bytes)
{
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    panel.LoadFromStream(&buffer);
}

// A control painted at 100 % on a white 200 x 200 pixel image.
inline QImage PaintControl(TFlexControl* Control)
{
    QImage image(200, 200, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Control->Paint(painter, TPaintContext());
    return image;
}

inline void RegisterTestControls()
{
    RegisterStoredClassNames();
    RegisterFlexControls();
}

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTestControls();
        panel.NewDocument();
    }
    TFlexScheme* frame() const { return static_cast<TFlexScheme*>(panel.ActiveScheme()); }
    TFlexLayer* layer() const { return panel.ActiveLayer(); }
    TFlexControl* create(const QString& cls = QStringLiteral("TFlexControl"), qint32 left = 0, qint32 top = 0)
    {
        return panel.CreateControl(cls, left, top, 10000, 10000);
    }
    TFlexScheme* addFrame()
    {
        return TFlexControl::Create<TFlexScheme>(&panel, panel.Schemes());
    }

    TFlexPanel panel;
    TFlexView view{&panel};
    TFlexEditor editor{&panel, &view};
};
