#pragma once
// The per-frame step of a render: one C file per frame (_<frame Name>.c,
// named as FrameSourceFileName says) and the frame's user header
// (__<frame name in lower case>.h, created only when missing); the frames'
// image arrays go to the image data text.
#include <QString>

struct TFrameRender;

// The text of one frame's C file.
QString FrameText(const TFrameRender& AFrame);
// Writes the frame's C file and creates its user header when missing.
void RenderEachFrame(const TFrameRender& AFrame);
