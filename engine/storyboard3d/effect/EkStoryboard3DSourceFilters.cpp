// The storyboard filters of image sources: every filtered source is rendered
// once per frame, and input frames with the same filters share one result.
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkVideoFrameRect.h"
#include "engine/storyboard/effects/chain/EkStoryboardEffectLists.h"
#include "engine/storyboard/effects/chain/EkStoryboardFilterChain.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/scene/EkStoryboard3DImageSource.h"

namespace {

// The pointers are borrowed from the source's owning list and keep its order, so the vector must
// not outlive the source or a change to its effects.
std::vector<SEkStoryboardEffectInfo*> filtersOf(const CEkStoryboard3DImageSource& source)
{
    std::vector<SEkStoryboardEffectInfo*> effects;
    for (const auto& effect : source.effects)
        effects.push_back(effect.get());
    return effects;
}

bool isInput(const CEkStoryboard3DImageSource& source)
{
    // Sources of one input type start from the same input frame, so type and filters are enough to
    // compare them. A file or sequence source would need its path compared as well.
    return source.type == CEkStoryboard3DImageSource::FirstInput ||
           source.type == CEkStoryboard3DImageSource::SecondInput;
}

// The canvas rectangle of a picture the filters see, centred on the origin.
SEkRect boundsOf(IEkVideoFrame* frame)
{
    SEkImagePosition rect;
    SEkRational pixelAspectRatio{1, 1};
    SEkRational proxyScale{1, 1};
    frame->GetImagePosition(&rect);
    frame->GetPixelAspectRatio(&pixelAspectRatio);
    frame->GetProxyScale(&proxyScale);
    return EkVideoFrameRectToScaledBounds(rect, pixelAspectRatio, proxyScale);
}

SEkRect boundsOf(CXraTexture* texture)
{
    // A bare texture brings no image position, aspect ratio or proxy scale, so zero offsets and
    // 1:1 ratios take their place.
    const SXraSize size = texture->GetSize();
    return EkVideoFrameRectToScaledBounds({size.width, size.height, 0, 0}, {1, 1}, {1, 1});
}

} // namespace

// Replaces the picture in `texture` in place. On entry it holds the unfiltered picture, and an
// early return without a shared result leaves it so.
void CEkStoryboard3D::filterSourceTexture(SEkStoryboard3DFrameState& frame,
                                          CEkStoryboard3DEffectContext* context,
                                          const CEkStoryboard3DImageSource& source,
                                          SEkStoryboard3DSourceTexture& texture)
{
    if (source.effects.empty() || !texture.texture || !m_filterChain || !context)
        return;
    const std::vector<SEkStoryboardEffectInfo*> effects = filtersOf(source);
    if (isInput(source)) {
        // prepareSourceTextures stores a source only after its filtering has returned, so the
        // entries met here are finished. Two FirstInput sources with equivalent filters thus cost
        // one chain run: the second copies texture, frame and format flag from the first.
        for (const auto& [other, prepared] : frame.sourceTextures) {
            if (other->type == source.type && !other->effects.empty() &&
                EkStoryboardEffectListsEquivalent(filtersOf(*other), effects, frame.time,
                                                  frame.time, context->expressionVariables())) {
                texture = prepared;
                return;
            }
        }
    }
    CEkVideoFrameRef filtered;
    if (texture.frame)
        EkApplyStoryboardFilterChain(m_filterChain.get(), effects, context->filterInstances(),
                                     frame.time, frame.sdrGain, frame.resourceFolder,
                                     texture.frame.get(), boundsOf(texture.frame.get()),
                                     filtered.receive());
    else
        m_filterChain->render(effects, context->filterInstances(), frame.time, frame.sdrGain,
                              frame.resourceFolder, texture.texture.Get(),
                              boundsOf(texture.texture.Get()), nullptr, filtered.receive());
    // Counts chain runs, including one that yields no frame. Shared results have returned above
    // and do not count.
    ++m_sourceFilterRuns;
    // Without a frame to filter the picture stays as it is.
    if (!filtered)
        return;
    // The texture is taken before the move empties `filtered`. The format flag is then read anew,
    // because the filters may change the format and prepareSourceTextures picks the colour gain by
    // it.
    texture.texture = CXraRef<CXraTexture>(filtered->GetTexture());
    texture.frame = std::move(filtered);
    texture.halfFloat = texture.texture && texture.texture->GetFormat() == XraFormatRGBA16F;
}
