#include "render/uRenderEngine.h"

// The emitters of the widget kinds come with the widget renderer.
std::shared_ptr<IRenderEngine> RenderEngine(TFlexControl* AControl, const TFrameRender& AFrame)
{
    return std::make_shared<TRenderEngine>(AControl, AFrame);
}
