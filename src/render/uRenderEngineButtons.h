#pragma once
// The emitters of the widgets that are pressed and released: text push
// buttons, bit buttons and hot spots. Each has a click handler (pressed) and
// a release handler; bound to a tag it writes 1 on press and 0 on release,
// and with a target frame its release switches to that frame.
#include "render/uRenderEngine.h"

class TFlexTextPushButton;
class TFlexBitButton;
class TFlexHotSpotWidget;

// What the three kinds' handlers share.
class TButtonRenderEngine : public TWidgetRenderEngine {
public:
    using TWidgetRenderEngine::TWidgetRenderEngine;

protected:
    // The head, the user's "OnClick" handler ("Standard") or the tag write
    // of 1 ("SoftPLC"; written, at ATagIndent blanks) and the end of the
    // click handler.
    void ClickHandler(TFStrings& AText, const QString& AHead, int ATagIndent) const;
    // "void hmi_OnURelease(Proto)" and "{".
    void ReleaseHead(TFStrings& AText) const;
    // The release handler of the buttons: the user's "OnRelease" handler,
    // then the switch to the target frame or else the tag write of 0
    // (written, at ATagIndent blanks); "}" and an empty line.
    void ReleaseHandler(TFStrings& AText, int ATagIndent) const;
    // The user's "OnRelease" handler ("Standard" style).
    void ReleaseEvent(TFStrings& AText) const;
    // The switch to the target frame, at AIndent blanks (none without a target).
    void GotoTarget(TFStrings& AText, int AIndent) const;
    // The tag write of AValue, written at AIndent blanks (none without a tag).
    void TagWrite(TFStrings& AText, int AIndent, const QString& AValue) const;
    // "hmi_OnUClick"
    QString ClickHandlerName() const { return Handler(QStringLiteral("Click")); }
    // The declarations of the click handler (named AClick) and the release
    // handler, and an empty line.
    void HandlerDeclarations(TFStrings& AText, const QString& AClick) const;
};

class TTextPushButtonRenderEngine : public TButtonRenderEngine {
public:
    TTextPushButtonRenderEngine(TFlexTextPushButton* AButton, const TFrameRender& AFrame);
    void DeclareWidget(TFStrings& AText) override;
    void DeclareFunction(TFStrings& AText) override;
    void DeclareHeader(TFStrings& AText) override;

private:
    QString StyleText(const TWidgetImageList& AImages) const;
    TFlexTextPushButton* FButton;
};

class TFlexBitButtonRenderEngine : public TButtonRenderEngine {
public:
    TFlexBitButtonRenderEngine(TFlexBitButton* AButton, const TFrameRender& AFrame);
    void DeclareWidget(TFStrings& AText) override;
    void DeclareFunction(TFStrings& AText) override;
    void DeclareHeader(TFStrings& AText) override;
};

class TFlexHotSpotWidgetRenderEngine : public TButtonRenderEngine {
public:
    TFlexHotSpotWidgetRenderEngine(TFlexHotSpotWidget* AHotSpot, const TFrameRender& AFrame);
    void DeclareWidget(TFStrings& AText) override;
    void DeclareFunction(TFStrings& AText) override;
    void DeclareHeader(TFStrings& AText) override;
};
