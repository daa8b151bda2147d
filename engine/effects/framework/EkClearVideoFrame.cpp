/*
 * Blanks a video frame by the route that suits where its pixels live. A GPU frame gets an empty
 * render pass whose load action does the clearing, so it needs a current render context. A host
 * frame gets a zero RGBA image converted into its own pixel format.
 */
#include "engine/effects/framework/EkClearVideoFrame.h"

#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkImageConverter.h"
#include "engine/render/image/EkPixelFormat.h"

#include <vector>

namespace {

EkResult clearTexture(CXraTexture* texture)
{
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!texture || !context)
        return EkErrNoRenderContext;
    // The target is made before encoding begins, so a failure here leaves no command encoding
    // open.
    auto target = CXraRef<CXraGraphicsRenderTarget>::Adopt(
        CXraGraphicsRenderTarget::Create(SXraColorAttachment::FromTexture(texture), nullptr, 0));
    if (!target)
        return EkErrGpuResource;
    target->colorLoadAction = XraLoadClear;
    CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
    if (!commands)
        return EkErrNoRenderContext;
    // Nothing is drawn between begin and end: the clear load action set above does all the work.
    commands->BeginGraphicsPass(target.Get(), 0);
    commands->EndGraphicsPass();
    context->EndCommandEncoding();
    return EkOk;
}

EkResult clearHostImage(IEkVideoFrame* frame)
{
    SEkImagePosition rect;
    frame->GetImagePosition(&rect);
    // An empty rectangle has no pixels to clear and counts as success.
    if (rect.width <= 0 || rect.height <= 0)
        return EkOk;
    const uint32_t width = uint32_t(rect.width), height = uint32_t(rect.height);
    // The vector starts zeroed, and zero RGBA is transparent black. Converting it gives true black
    // in every target format, where plain zero bytes would not: in YUV, for instance, zero chroma
    // is not neutral. The source planes point into this buffer, so it has to outlive the
    // conversion.
    std::vector<uint8_t> zero(EkcImageBufferSize(EK_PIXFMT_RGBA, width, height, 1));
    SEkImagePlanes source, destination;
    EkcGetImagePlanesLayout(&source, zero.data(), EK_PIXFMT_RGBA, width, height, 1);
    frame->GetHostPlanes(&destination);
    SEkImageConverter state;
    EkcInitImageConverter(&state);
    const bool converted = EkcConvertImage(&state, &source, EK_PIXFMT_RGBA, width, height,
                                           &destination, frame->GetPixelFormat(), 0, 0);
    // Released before the result is looked at, so a failed conversion gives its state back too.
    EkcReleaseImageConverter(&state);
    return converted ? EkOk : EkErrUnexpected;
}

} // namespace

EkResult EkClearVideoFrame(IEkVideoFrame* frame)
{
    if (!frame)
        return EkErrNullPointer;
    if (frame->GetMemoryLocation() == EkMemoryLocationGpu)
        return clearTexture(frame->GetTexture());
    return clearHostImage(frame);
}
