#pragma once
// A panel with an active history for widget tests, frames of either program
// style, widgets made as the IDE makes them, and reading property values.
#include "DocumentTestClasses.h"
#include "document/uFlexHistory.h"
#include "document/uFlexWidget.h"


class WidgetTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        history()->setActive(true);
    }
    TFlexPanelHistory* history() const { return panel.PanelHistory(); }
    // A new frame of the given program style (a frame takes its style from
    // its file or, when the IDE makes it, from the project).
    TFlexScheme* frameWithStyle(TProgramStyle style)
    {
        TFlexScheme* f = addFrame();
        panel.BeginLoading();
        f->setProgramStyle(style);
        panel.EndLoading();
        return f;
    }
    TFlexWidget* widget(const QString& cls, TFlexScheme* on = nullptr, const QRect& r = QRect(10000, 10000, 60000, 30000))
    {
        return dynamic_cast<TFlexWidget*>(panel.CreateControl(cls, r.left(), r.top(), r.width(), r.height(), on, nullptr, false));
    }
    // The document as it would be saved.
    QByteArray text() { return SaveBytes(panel); }
    QImage paint(TFlexControl* c) { return PaintControl(c); }
};

// The value of "Name" or "Name.Sub" in its text form (lines joined by CR LF);
// "<missing>" when the control has no such property.
inline QString ValueOf(TFlexControl* c, const QString& path)
{
    TCustomProp* prop = c->Props()->ByName(path.section('.', 0, 0));
    return prop ? prop->GetPropValue(path.section('.', 1)).toText() : QStringLiteral("<missing>");
}

inline void SetValue(TFlexControl* c, const QString& name, const PropValue& value)
{
    c->Props()->ByName(name)->SetPropValue(QString(), value);
}
