// What each warp pass copies beneath its draw: the whole of its source, or,
// for a distortion batch followed by a zoom batch, the input into the output
// once, with the lookup drawn over it there and only what the zoom reads
// kept in the lookup's own frame.
#include "engine/effects/beauty/face/EkBaseWarpEffect.h"

#include "engine/effects/beauty/face/EkWarpRegion.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <algorithm>

namespace {

// Whether `from`'s texels can be copied into `to` as they are. A bottom-up
// source already holds its rows the way a drawn copy would lay them out.
bool sameTexels(CXraTexture* from, CXraTexture* to)
{
    return from && to && EkIsBottomUp(from) && from->GetFormat() == to->GetFormat() &&
           from->GetSize().width == to->GetSize().width &&
           from->GetSize().height == to->GetSize().height && from->GetSampleCount() < 2 &&
           to->GetSampleCount() < 2;
}

// Copies the texels of `rects` (counted from the picture's top row) from
// one texture into the same places of another whose texels match.
EkResult copyPixels(CXraTexture* from, CXraTexture* to, const std::vector<SEkWarpPixels>& rects)
{
    if (rects.empty())
        return EkOk;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!context)
        return EkErrNoRenderContext;
    CXraCommandBuffer* commands = context->BeginCommandEncoding(0);
    if (!commands)
        return EkErrUnexpected;
    for (const SEkWarpPixels& r : rects)
        commands->CopyTexture(from, 0, 0, r.x, r.y, r.width, r.height, to, 0, 0, r.x, r.y);
    context->EndCommandEncoding();
    return EkOk;
}

// A copy of the whole of `source` into `target`: its texels as they are
// when the two textures match, instead of drawing every pixel again.
EkResult copyFrame(IEkVideoFrame* source, IEkVideoFrame* target,
                   IEkVideoEffectResourceManager* manager)
{
    CXraTexture* from = source->GetTexture();
    if (!sameTexels(from, target->GetTexture()) || !CXraContext::GetCurrentContext())
        return EkCopyGpuVideoFrame(source, target, manager);
    return copyPixels(from, target->GetTexture(),
                      {{0, 0, from->GetSize().width, from->GetSize().height}});
}

// Pixels with one more on each side, within the picture.
SEkWarpPixels widened(const SEkWarpPixels& r, int32_t width, int32_t height)
{
    const int32_t left = std::max(0, r.x - 1), top = std::max(0, r.y - 1);
    const int32_t right = std::min(width, r.x + r.width + 1);
    const int32_t bottom = std::min(height, r.y + r.height + 1);
    return {left, top, right - left, bottom - top};
}

// The pixels a zoom batch (`lenses` in the texture space of a bottom-up
// source) looks up: each lens's own pixels, and a pixel more for the
// filter's neighbours. False when some lookup may land elsewhere: a lens
// looks up outside its ellipse, or two lenses' pixels overlap, so that a
// pixel bent by both may be sent beyond either.
bool zoomReadPixels(const SEkWarpMesh& lenses, int32_t width, int32_t height,
                    std::vector<SEkWarpPixels>& reads)
{
    for (size_t k = 0; k < lenses.size(); ++k)
        if (!EkWarpLensLooksUpInside(lenses, k, width, height))
            return false;
    const std::vector<SEkWarpPixels> own =
        EkWarpLensPixels(lenses, 0, lenses.size(), true, width, height);
    if (!EkWarpPixelsApart(own))
        return false;
    reads.clear();
    for (const SEkWarpPixels& r : own)
        if (r.width > 0 && r.height > 0)
            reads.push_back(widened(r, width, height));
    return true;
}

} // namespace

EkResult CEkBaseWarpEffect::drawOverCopy(IEkVideoFrame* source, IEkVideoFrame* target,
                                         SEkGpuEffectPass& pass)
{
    const EkResult copied = copyFrame(source, target, resourceManager());
    if (EkFailed(copied) || pass.count == 0)
        return copied;
    pass.loadAction = XraLoadKeep;
    return EkRunGpuEffectPass(pass);
}

void CEkBaseWarpEffect::planPairCopies(IEkVideoFrame* input, IEkVideoFrame* output,
                                       const SEkWarpMesh& distortion, const SEkWarpMesh& zoom)
{
    m_pairCopies = SPairCopies();
    if (distortion.size() == 0 || distortion.size() > size_t(kMaxBatch) || zoom.size() == 0 ||
        zoom.size() > size_t(kMaxBatch) || !sameTexels(input->GetTexture(), output->GetTexture()))
        return;
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    // The zoom reads the lookup's frame, which is drawn bottom-up.
    if (zoomReadPixels(EkWarpInTextureSpace(zoom, true), rect.width, rect.height,
                       m_pairCopies.zoomReads)) {
        m_pairCopies.input = input;
        m_pairCopies.output = output;
    }
}

EkResult CEkBaseWarpEffect::drawLookup(IEkVideoFrame* source, IEkVideoFrame* target,
                                       SEkGpuEffectPass& pass)
{
    const bool pair = source == m_pairCopies.input;
    IEkVideoFrame* drawn = pair ? m_pairCopies.output : target;
    pass.target = drawn->GetTexture();
    EkResult result = drawOverCopy(source, drawn, pass);
    if (EkFailed(result) || !pair)
        return result;
    // The zoom reads the lookup's frame, made like the output, only there.
    result = sameTexels(drawn->GetTexture(), target->GetTexture())
                 ? copyPixels(drawn->GetTexture(), target->GetTexture(), m_pairCopies.zoomReads)
                 : copyFrame(drawn, target, resourceManager());
    if (EkSucceeded(result))
        m_pairCopies.lookedUp = target;
    return result;
}

EkResult CEkBaseWarpEffect::copyBeneathZoom(IEkVideoFrame* source, IEkVideoFrame* target)
{
    // The lookup drew into the output over a copy of the input already.
    if (source == m_pairCopies.lookedUp && target == m_pairCopies.output)
        return EkOk;
    return copyFrame(source, target, resourceManager());
}
