#pragma once
// What the generators of one frame's file share while it is written: the
// render's context, its pictures (image registry, image data, the marks of
// transparent object lists) and its panel fonts, and the frame itself.
class TFlexCustomScheme;
class TImageRender;
class TPanelFonts;
struct TRenderContext;

struct TFrameRender {
    const TRenderContext& Render;
    TImageRender& Images;
    const TPanelFonts& Fonts;
    TFlexCustomScheme* Frame = nullptr;
    int FrameNumber = 0;  // the frame's position in the frame list, from 1
};
