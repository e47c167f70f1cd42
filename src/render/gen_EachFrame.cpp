#include "render/gen_EachFrame.h"

void RenderEachFrame(const TRenderContext& AContext, TFlexCustomScheme* AFrame, int AFrameNumber,
                     TImageDataText& AImages)
{
    // The frame's C text, its widgets and drawings come with the frame renderer.
    (void)AContext;
    (void)AFrame;
    (void)AFrameNumber;
    (void)AImages;
}
