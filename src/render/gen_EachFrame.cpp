#include "render/gen_EachFrame.h"

#include "render/uRenderState.h"

QString FrameText(const TFrameRender& AFrame)
{
    // The frame's C text comes with the frame writer.
    (void)AFrame;
    return QString();
}

void RenderEachFrame(const TFrameRender& AFrame)
{
    (void)AFrame;
}
