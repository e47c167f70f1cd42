#pragma once
// Paint boxes: an area that a user handler draws into on the panel.
#include "document/uFlexWidget.h"

class TFlexPaintBox : public TFlexWidget {
    FLEX_CONTROL_CLASS(TFlexPaintBox)
public:
    using TFlexWidget::TFlexWidget;
    QString Proto() const override { return QStringLiteral("tWidget *pWidget, tContext *pContext"); }
    QStringList EventNames() const override { return {"OnPaint"}; }
    bool HasTagName() const override { return false; }

protected:
    void CreateProperties() override;
    // A canvas with a brush stroke across it.
    void PaintWidget(QPainter& Canvas, const TPaintContext& Context) override;
};
