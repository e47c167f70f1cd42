#pragma once
// Timers: a periodic event of the panel; an icon in the editor.
#include "document/uFlexWidget.h"

class TFlexTimer : public TFlexWidget {
    FLEX_CONTROL_CLASS(TFlexTimer)
public:
    using TFlexWidget::TFlexWidget;
    QStringList EventNames() const override { return {"OnExecute"}; }
    bool HasTagName() const override { return false; }
    // The period (milliseconds on the panel).
    qint32 Interval() const { return FIntervalProp->Value(); }

protected:
    void CreateProperties() override;
    bool IsFixedSize() const override { return true; }
    // A clock face.
    void PaintWidget(QPainter& Canvas, const TPaintContext& Context) override;

private:
    TIntProp* FIntervalProp = nullptr;
};
