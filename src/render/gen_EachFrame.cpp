#include "render/gen_EachFrame.h"

void RenderEachFrame(TFlexCustomScheme* AFrame, int AFrameNumber, TProject* AProject, TImageDataText& AImages)
{
    // The frame's C text, its widgets and drawings come with the frame renderer.
    (void)AFrame;
    (void)AFrameNumber;
    (void)AProject;
    (void)AImages;
}
