// What each warp pass copies beneath its draw: the whole of its source, or,
// for a distortion batch followed by a zoom batch, only the pixels each of
// the two needs.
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

// The pixels the lookup's runs (device boxes) cover, and a pixel more.
std::vector<SEkWarpPixels> runPixels(const std::vector<SEkWarpBounds>& runs, int32_t width,
                                     int32_t height)
{
    std::vector<SEkWarpPixels> pixels;
    for (const SEkWarpBounds& run : runs) {
        const SEkWarpBounds box{(run.minX + 1.0f) * 0.5f, (run.minY + 1.0f) * 0.5f,
                                (run.maxX + 1.0f) * 0.5f, (run.maxY + 1.0f) * 0.5f};
        const SEkWarpPixels r = EkWarpPixelsOf(box, true, width, height);
        if (r.width > 0 && r.height > 0)
            pixels.push_back(r);
    }
    return pixels;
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
                       m_pairCopies.zoomReads))
        m_pairCopies.input = input;
}

EkResult CEkBaseWarpEffect::copyBeneathLookup(IEkVideoFrame* source, IEkVideoFrame* target,
                                              const std::vector<SEkWarpBounds>& runs)
{
    CXraTexture* from = source->GetTexture();
    CXraTexture* to = target->GetTexture();
    if (source != m_pairCopies.input || !sameTexels(from, to))
        return copyFrame(source, target, resourceManager());
    SEkImagePosition rect;
    target->GetImagePosition(&rect);
    m_pairCopies.drawn = runPixels(runs, rect.width, rect.height);
    std::vector<SEkWarpPixels> needed = m_pairCopies.drawn;
    needed.insert(needed.end(), m_pairCopies.zoomReads.begin(), m_pairCopies.zoomReads.end());
    const EkResult copied = copyPixels(from, to, needed);
    if (EkSucceeded(copied))
        m_pairCopies.lookedUp = target;
    return copied;
}

EkResult CEkBaseWarpEffect::copyBeneathZoom(IEkVideoFrame* source, IEkVideoFrame* target)
{
    if (source != m_pairCopies.lookedUp)
        return copyFrame(source, target, resourceManager());
    // The plan matched the input's texels with the output's, the lookup
    // with its frame's. The input goes first: its copy waits for no draw.
    const EkResult copied = copyFrame(m_pairCopies.input, target, resourceManager());
    return EkFailed(copied)
               ? copied
               : copyPixels(source->GetTexture(), target->GetTexture(), m_pairCopies.drawn);
}
