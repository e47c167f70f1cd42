#pragma once
// Small control classes standing in for the widgets in document tests, and a
// panel with a new document.
#include "uFlexGrid.h"
#include "uFlexGroup.h"
#include "uFlexLayer.h"
#include "uFlexPanel.h"
#include "uFlexScheme.h"

#include <QBuffer>
#include <gtest/gtest.h>

class TTestCheckBoxWidget : public TFlexControl {
    FLEX_CONTROL_CLASS(TFlexCheckBoxWidget)
public:
    using TFlexControl::TFlexControl;
};

class TTestObjectList : public TFlexControl {
    FLEX_CONTROL_CLASS(TFlexObjectList)
public:
    using TFlexControl::TFlexControl;
};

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

inline void RegisterTestControls()
{
    RegisterStoredClassNames();
    RegisterFlexControls();
    RegisterFlexControl<TTestCheckBoxWidget>(QStringLiteral("TFlexCheckBoxWidget"));
    RegisterFlexControl<TTestObjectList>(QStringLiteral("TFlexObjectList"));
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
};
