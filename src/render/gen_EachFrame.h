#pragma once
// The per-frame step of a render: one C file per frame (_<frame Name>.c,
// named as FrameSourceFileName says) and the frame's user header
// (__<frame name in lower case>.h, created only when missing); the frames'
// image arrays go to the image data text.
#include "project/uFStrings.h"

class TFlexCustomScheme;
struct TRenderContext;

// The text of imagedata.c and imagedata.h, appended piece by piece while the
// frames are rendered and written once they are all done (UTF-8 without
// byte-order mark).
struct TImageDataText {
    TFStrings C;
    TFStrings H;
};

// Renders one frame; AFrameNumber is its position in the frame list counted from 1.
void RenderEachFrame(const TRenderContext& AContext, TFlexCustomScheme* AFrame, int AFrameNumber,
                     TImageDataText& AImages);
