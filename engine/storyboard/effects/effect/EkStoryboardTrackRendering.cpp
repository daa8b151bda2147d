// How the storyboard draws its tracks and groups: each track's picture is
// found, filtered and drawn as a bordered quad, blended straight into the
// output or, for the modes fixed-function blending cannot do, drawn apart
// and composited.
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkRenderTexturePool.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/render/worker/EkEffectSequenceTextureCache.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard/effects/chain/EkHeldUnknown.h"
#include "engine/storyboard/effects/chain/EkStoryboardFilterChain.h"
#include "engine/storyboard/effects/chain/EkStoryboardImageMotion.h"
#include "engine/storyboard/effects/effect/EkGlyphMotion.h"
#include "engine/storyboard/effects/effect/EkStoryboard.h"
#include "engine/storyboard/effects/effect/EkStoryboardDrawRecord.h"
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"
#include "engine/storyboard/effects/effect/EkStoryboardFrameState.h"
#include "engine/storyboard/effects/effect/EkStoryboardGeometry.h"
#include "engine/storyboard/effects/effect/EkStoryboardSourceGroups.h"
#include "engine/storyboard/effects/effect/EkStoryboardTrackQuad.h"

#include <algorithm>
#include <cmath>
#include <memory>

// A track's picture for one draw: a texture, and the frame holding it when
// it came through the filter chain.
struct SEkStoryboardTrackSource {
    // Holds a reference for as long as the texture below is in use; empty when a loaded picture is
    // drawn unfiltered.
    CEkHeldUnknown<IEkVideoFrame> frame;
    // The frame's own texture when `frame` is set, otherwise the loaded picture. Null means there
    // is nothing to draw.
    CXraRef<CXraTexture> texture;
};

namespace {

// Storyboard blending modes drawn straight into the output.
constexpr int32_t kScreen = 3;
constexpr int32_t kExclusion = 5;

// Modes 0 to 4 blend in place for every target, except 3, which like 5 needs target 0. So mode 4
// with target 1 answers true, mode 3 with target 1 false, and modes 6 or -1 false; drawTrack
// composites those that answer false.
bool drawsDirectly(int32_t blendingMode, int32_t target)
{
    if (blendingMode == kScreen || blendingMode == kExclusion)
        return target == 0;
    return blendingMode >= 0 && blendingMode <= 4;
}

// Display aspect of a frame. A pixel aspect ratio with a zero or negative part counts as square:
// 1440 x 1080 with 4:3 pixels gives 1.333 x 1.333 = 1.778. Without a positive height the answer is
// 0.
float aspectOf(const SEkImagePosition& rect, const SEkRational& pixelAspectRatio)
{
    if (rect.height <= 0)
        return 0.0f;
    const float par = pixelAspectRatio.den > 0 && pixelAspectRatio.num > 0
                          ? float(pixelAspectRatio.num) / float(pixelAspectRatio.den)
                          : 1.0f;
    return float(rect.width) / float(rect.height) * par;
}

float aspectOf(CXraTexture* texture)
{
    const SXraSize size = texture->GetSize();
    return size.height > 0 ? float(size.width) / float(size.height) : 0.0f;
}

// Scene rectangles have y pointing up, so top is the larger value: top 540, bottom -540, left -960
// and right 960 give 1.778. A flat or inverted rectangle gives 0.
float rectAspect(const SEkRect& rect)
{
    return rect.top > rect.bottom ? (rect.right - rect.left) / (rect.top - rect.bottom) : 0.0f;
}

// An input video track without a size: the scene rectangle brought to the
// input's aspect by the fit mode.
SEkRect inputVideoRect(const SEkStoryboardFrameState& frame, int32_t fitMode, float aspect)
{
    const float w = float(frame.sceneWidth), h = float(frame.sceneHeight);
    // Centred on the origin with y up: a 1920 x 1080 scene becomes left -960, top 540, right 960,
    // bottom -540.
    const SEkRect scene{-w / 2.0f, h / 2.0f, w / 2.0f, -h / 2.0f};
    // Written as a negated comparison so that a NaN aspect also falls back to the whole scene,
    // along with zero and negative ones.
    if (fitMode == 2 || !(aspect > 0.0f))
        return scene;
    SEkRect fitted;
    scene.panAndScan(aspect, 1.0f, 0.0f, fitMode == 1 ? 1.0f : 0.0f, &fitted);
    return fitted;
}

// The quad's corners in output pixels, y down.
void recordPlacement(SEkStoryboardDrawRecord& record, const CEkMatrix4x4& mvp, const SEkRect& rect,
                     const SEkImagePosition& output)
{
    const CEkPointF positions[4] = {CEkPointF(rect.left, rect.top),
                                    CEkPointF(rect.left, rect.bottom),
                                    CEkPointF(rect.right, rect.top),
                                    CEkPointF(rect.right, rect.bottom)};
    for (size_t i = 0; i < 4; ++i) {
        // Clip space runs from -1 to 1 with y up. For a 1920 x 1080 output, clip (-1, 1) becomes
        // pixel (0, 0) and clip (0, 0) becomes (960, 540).
        const CEkPointF clip = mvp.map(positions[i]);
        record.corners[i] = CEkPointF((clip.x + 1.0f) * 0.5f * float(output.width),
                                      (1.0f - clip.y) * 0.5f * float(output.height));
    }
}

// Both extents must be missing. A rectangle that lacks just its width or just its height answers
// false, so prepareTrackSource does not replace it with the scene's rectangle.
bool hasNoSize(const SEkRect& rect)
{
    return rect.left >= rect.right && rect.bottom >= rect.top;
}

} // namespace

// Names a track's picture for loading and for the draw record. `absolute` may be null; when given,
// it tells whether the source already is a full path or content address, which for an image file
// means the resource folder is not put in front.
CEkString CEkStoryboard::sourcePathOf(const SRenderPass& pass,
                                      const SEkStoryboardTrackInstance& track,
                                      bool* absolute) const
{
    const bool given = track.source.startsWith(CEkLatin1String("/")) ||
                       track.source.startsWith(CEkLatin1String("content://"));
    if (absolute)
        *absolute = given;
    switch (track.sourceType) {
    case SEkStoryboardTrack::ImageFile:
        return given ? track.source : pass.frame->resourceFolder + track.source;
    case SEkStoryboardTrack::CafSequence:
        return pass.frame->resourceFolder + track.source;
    case SEkStoryboardTrack::ExternalImage: {
        // ":$" with 1 or less names the first image; above 3 none.
        const int32_t n = track.externalIndex <= 1 ? 1 : track.externalIndex;
        // Parameter ids of the external images lie 100 apart: index 3 reads ParamExtImage1 + 200,
        // while 4 yields an empty path, which makes prepareTrackSource draw nothing.
        return n <= 3 ? pass.settings->GetStringVal(CEkStoryboardDesc::ParamExtImage1 +
                                                    (n - 1) * 100)
                      : CEkString();
    }
    case SEkStoryboardTrack::InputVideo:
        // A marker, not a file: the picture comes from the pass's input frame.
        return CEkString(":1");
    case SEkStoryboardTrack::ExternalInputVideo:
        return CEkString(":!1");
    default:
        return CEkString();
    }
}

// Answers a transparent black frame with the format, rectangle and ratios of `like`, holding one
// reference for the caller, or null when a step fails. The clearing matters because drawTrackQuad
// keeps what its target already holds, so leftover pixels would show through around the tracks.
IEkVideoFrame* CEkStoryboard::allocateFrameLike(IEkVideoFrame* like)
{
    IEkVideoFrameAllocator* allocator = nullptr;
    if (!resourceManager() ||
        EkFailed(resourceManager()->GetGpuVideoFrameAllocator(&allocator)) || !allocator)
        return nullptr;
    SEkImagePosition rect;
    SEkRational pixelAspectRatio{1, 1}, proxyScale{1, 1};
    like->GetImagePosition(&rect);
    like->GetPixelAspectRatio(&pixelAspectRatio);
    like->GetProxyScale(&proxyScale);
    IEkVideoFrame* frame = nullptr;
    allocator->AllocateVideoFrame(like->GetPixelFormat(), rect, pixelAspectRatio, proxyScale, 0,
                                  &frame);
    // The allocator's reference is given back on every path from here, whether or not a frame came
    // out.
    allocator->Release();
    CXraContext* context = CXraContext::GetCurrentContext();
    // A frame that has no texture or cannot be cleared is released and reported as null, so
    // callers need one test for all failures.
    if (frame && (!context || !frame->GetTexture() ||
                  !context->ClearTexture(frame->GetTexture(), SEkColor{0, 0, 0, 0}, 0, 0, 0, 0,
                                         0, 0))) {
        frame->Release();
        return nullptr;
    }
    return frame;
}

// Draws the entries in list order, later ones over earlier ones. `current` is passed as a holder
// because drawTrack may replace the frame in it with a composite; the next entry must then draw
// onto that new frame.
void CEkStoryboard::drawItems(const SRenderPass& pass, SEkStoryboardInstanceList& items,
                              CEkHeldUnknown<IEkVideoFrame>& current)
{
    for (SEkStoryboardInstanceEntry& entry : items) {
        if (!entry.isGroup()) {
            if (entry.track)
                drawTrack(pass, *entry.track, current);
            continue;
        }
        SEkStoryboardGroupInstance& group = *entry.group;
        CEkHeldUnknown<IEkVideoFrame> groupFrame;
        // A group without a frame is left out; its siblings are still drawn.
        if (!renderTrackGroup(pass, group, groupFrame))
            continue;
        // The group's picture drawn as a track over the scene viewport with
        // the group's placement, opacity and alpha pattern.
        SEkStoryboardTrackInstance groupTrack;
        groupTrack.sourceType = SEkStoryboardTrack::NoSource;
        // The group's time drives its alpha pattern, since drawTrackQuad evaluates pattern
        // parameters at the track's local time.
        groupTrack.localTime = group.time;
        groupTrack.transform = group.transform;
        groupTrack.opacity = group.opacity;
        groupTrack.disableAntiAliasing = false;
        groupTrack.rect = pass.frame->sceneViewport;
        groupTrack.alpha = group.alpha;
        // A borrowed pointer without a reference of its own. It stays valid because groupFrame
        // outlives the drawTrack call below; prepareTrackSource reads this slot back for NoSource
        // tracks.
        groupTrack.rendererState[0] = groupFrame.get();
        drawTrack(pass, groupTrack, current);
    }
}

// Draws the children onto a fresh transparent frame and then filters the finished picture as a
// whole. Calls itself through drawItems for nested groups, each level holding its own frame.
// Answers false just when no frame could be allocated.
bool CEkStoryboard::renderTrackGroup(const SRenderPass& pass, SEkStoryboardGroupInstance& group,
                                     CEkHeldUnknown<IEkVideoFrame>& groupFrame)
{
    // The group's frame shows the scene viewport like the output does, so
    // the rectangle that puts it back is the viewport, whatever the fit.
    const SEkRect& viewport = pass.frame->sceneViewport;
    groupFrame.reset(allocateFrameLike(pass.output));
    if (!groupFrame)
        return false;
    // May put a different frame into groupFrame when a child is composited, so the filters below
    // must read the holder afterwards.
    drawItems(pass, group.children, groupFrame);
    if (!group.filters.empty() && m_filterChain) {
        CEkHeldUnknown<IEkVideoFrame> filtered;
        EkApplyStoryboardFilterChain(m_filterChain.get(), group.filters,
                                     pass.context->instanceContexts(), group.time,
                                     pass.frame->gain, pass.frame->resourceFolder, groupFrame.get(),
                                     viewport, filtered.out());
        // A chain that yields nothing leaves the unfiltered picture in place instead of losing the
        // group.
        if (filtered)
            groupFrame.reset(filtered.take());
    }
    return true;
}

// Finds the track's picture by one of three routes: a loaded texture is sent through the filter
// chain, an input video is filtered or shared within its source group, and a group's frame is
// taken as it is. Also completes track.rect and may multiply track.transform, both of which
// drawTrackQuad reads, so it has to run before the draw and once per prepared instance.
bool CEkStoryboard::prepareTrackSource(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                                       SEkStoryboardTrackSource& source)
{
    SEkStoryboardFrameState& frame = *pass.frame;
    CXraTexture* loaded = nullptr;
    // True while the picture is a bare texture that still has to pass the filter chain below.
    // Video and group sources already end as frames and clear it.
    bool chained = true;
    SEkStoryboardImageMotion motion;
    switch (track.sourceType) {
    case SEkStoryboardTrack::ImageFile: {
        bool absolute = false;
        const CEkString path = sourcePathOf(pass, track, &absolute);
        SEkEffectOutputSpec hint;
        hint.width = frame.outputRect.width;
        hint.height = frame.outputRect.height;
        hint.pixelAspectRatio = frame.outputPixelAspectRatio;
        hint.proxyScale = frame.outputProxyScale;
        int32_t rotation = 0;
        bool subImage = false;
        // The rotation is requested just for tracks with a region of interest, since the image
        // motion is its sole user here.
        loadImageTexture(path, absolute, &hint, &loaded, track.roi.hasROI ? &rotation : nullptr,
                         &subImage);
        if (track.roi.hasROI) {
            motion.enabled = 1;
            // When the loader reports a sub-image, mode 0 replaces the track's own region mode.
            motion.mode = subImage ? 0u : uint32_t(track.roi.roiMode);
            const SEkRect* rois[2] = {&track.roi.startROI, &track.roi.endROI};
            float* targets[2] = {motion.startRoi, motion.endRoi};
            for (int i = 0; i < 2; ++i) {
                targets[i][0] = rois[i]->left;
                targets[i][1] = rois[i]->top;
                targets[i][2] = rois[i]->right;
                targets[i][3] = rois[i]->bottom;
            }
            motion.width = track.roi.roiWidth;
            motion.height = track.roi.roiHeight;
            motion.duration = track.roi.roiDuration;
            motion.displayRotation = rotation;
            motion.scale = frame.inputScale;
        }
        break;
    }
    case SEkStoryboardTrack::ExternalImage: {
        const CEkString path = sourcePathOf(pass, track);
        // Leaves `loaded` null, so the track is dropped after the switch. This happens for an
        // index above 3 or a parameter without a value.
        if (path.isEmpty())
            break;
        if (EkIsCafSource(path))
            getSourceTexture(path, true, track.localTime, &loaded);
        else if (m_imageCache)
            m_imageCache->getImageTexture(path, &loaded, nullptr);
        break;
    }
    case SEkStoryboardTrack::CafSequence: {
        if (!m_sequenceCache)
            break;
        const CEkString path = sourcePathOf(pass, track);
        // A track following the caption's glyphs shows the middle of the
        // current glyph's frame; otherwise, or without a glyph, its own time.
        int64_t timeUs = std::llround(track.localTime * 1000.0);
        int32_t glyphFrame = 0;
        if (getGlyphSequenceFrame(pass, track, &glyphFrame))
            EkSequenceFrameMiddleUs(glyphFrame, m_sequenceCache->getFrameCount(path),
                                    m_sequenceCache->getFrameRate(path), &timeUs);
        SEkSequenceFrameTexture sequenceFrame;
        // Take hands the texture's reference over to `loaded`; it is adopted again after the
        // switch, as for the other loaded pictures.
        if (m_sequenceCache->getFrameTexture(path, timeUs, track.cafLoopMode, &sequenceFrame))
            loaded = sequenceFrame.texture.Take();
        break;
    }
    case SEkStoryboardTrack::InputVideo:
    case SEkStoryboardTrack::ExternalInputVideo: {
        const bool second = track.sourceType == SEkStoryboardTrack::ExternalInputVideo;
        IEkVideoFrame* video = second ? pass.second : pass.input;
        if (!video)
            return false;
        SEkImagePosition rect;
        SEkRational pixelAspectRatio{1, 1};
        video->GetImagePosition(&rect);
        video->GetPixelAspectRatio(&pixelAspectRatio);
        // The main input's aspect comes from the bounds in the frame state, the second input's
        // from its own image rectangle and pixel aspect ratio.
        const float aspect = second ? aspectOf(rect, pixelAspectRatio)
                                    : rectAspect(frame.inputBounds);
        // The fill mode applies to a main input without any size. The second input, and a main
        // input with one extent given, have their rectangle completed from the aspect instead.
        if (hasNoSize(track.rect) && !second)
            track.rect = inputVideoRect(
                frame, int32_t(pass.settings->GetMenuVal(CEkStoryboardDesc::ParamFillMode)),
                aspect);
        else if (track.rect.isEmpty())
            EkCompleteStoryboardRect(track.rect, aspect);
        // Tracks of the main input that name the same source group share one filtered frame. The
        // first one runs its filters and stores the result; later ones take that frame, so their
        // own filters, local time and rectangle do not affect its content. The second input never
        // takes part.
        const bool grouped = !second && !track.sourceGroupName.isEmpty();
        if (IEkVideoFrame* shared = grouped ? pass.sourceGroups->find(track.sourceGroupName)
                                            : nullptr)
            CEkHeldUnknown<IEkVideoFrame>::share(shared, source.frame);
        else {
            EkApplyStoryboardFilterChain(m_filterChain.get(), track.filters,
                                         pass.context->instanceContexts(), track.localTime,
                                         frame.gain, frame.resourceFolder, video, track.rect,
                                         source.frame.out());
            // Stored only when the chain produced a frame, so after a failure the next track of
            // the group tries again.
            if (grouped && source.frame)
                pass.sourceGroups->store(track.sourceGroupName, source.frame.get());
        }
        chained = false;
        break;
    }
    case SEkStoryboardTrack::NoSource:
        // Takes a reference of its own to the group's frame. An empty slot leaves the source
        // without a texture, and the function answers false.
        if (auto* groupFrame = static_cast<IEkVideoFrame*>(track.rendererState[0]))
            CEkHeldUnknown<IEkVideoFrame>::share(groupFrame, source.frame);
        chained = false;
        break;
    default: // text is drawn by the text drawing, which has no picture here
        return false;
    }

    if (chained) {
        if (!loaded)
            return false;
        // Takes over the reference that the loading call handed out, so each exit below drops it
        // unless source.texture keeps it.
        const auto texture = CXraRef<CXraTexture>::Adopt(loaded);
        // Must come before the filter chain, which is given the rectangle. An empty one is
        // completed from the picture's own aspect.
        if (track.rect.isEmpty())
            EkCompleteStoryboardRect(track.rect, aspectOf(texture.Get()));
        if (m_filterChain)
            m_filterChain->render(track.filters, pass.context->instanceContexts(),
                                  track.localTime, frame.gain, frame.resourceFolder, texture.Get(),
                                  track.rect, motion.enabled ? &motion : nullptr,
                                  source.frame.out());
        // Without a chain, or when the chain gives no frame, the loaded picture is drawn
        // unfiltered.
        if (!source.frame)
            source.texture = texture;
    }
    // From here on the texture belongs to the frame, and the holder in `source` keeps that frame
    // alive until the draw is done.
    if (source.frame)
        source.texture.Reset(source.frame.get()->GetTexture());

    // The alpha pattern's pictures are loaded here so that the draw finds them.
    if (track.alpha.alphaPattern) {
        const CEkString* paths[2] = {&track.alpha.alphaSource, &track.alpha.alphaChannelSource};
        const bool sequences[2] = {track.alpha.alphaSourceIsCaf,
                                   track.alpha.alphaChannelSourceIsCaf};
        for (int i = 0; i < 2; ++i) {
            // An empty path has no picture to load, and ":1" names the input rather than a file in
            // the resource folder.
            if (paths[i]->isEmpty() || *paths[i] == CEkLatin1String(":1"))
                continue;
            CXraTexture* preloaded = nullptr;
            const CEkString path = frame.resourceFolder + *paths[i];
            if (sequences[i])
                getSourceTexture(path, true, track.localTime, &preloaded);
            else if (m_imageCache)
                m_imageCache->getImageTexture(path, &preloaded, nullptr);
            // Just the loading matters here, so the reference is dropped at once; drawTrackQuad
            // asks for the same path and time again. A failed load is not an error yet, but makes
            // that later draw answer false.
            if (preloaded)
                preloaded->release();
        }
    }
    // Multiplies the track's transform in place. Preparing the same instance twice would apply the
    // sticker's placement twice.
    if (frame.stickerMode)
        track.transform *= frame.stickerTransform;
    return source.texture.Get() != nullptr;
}

// Takes one track from placement to output. Text has its own path; other tracks are placed on
// their glyph if they follow one, get their picture, and are then blended onto `current` directly
// or through two extra frames. A track that fails on the way is skipped and `current` keeps the
// earlier tracks.
void CEkStoryboard::drawTrack(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                              CEkHeldUnknown<IEkVideoFrame>& current)
{
    SEkStoryboardFrameState& frame = *pass.frame;
    // With in-place rendering a track showing the main input is skipped with a warning; the other
    // tracks are still drawn.
    if (frame.inPlace && track.sourceType == SEkStoryboardTrack::InputVideo) {
        ekWarning("Storyboard: Drawing input video is not permitted for in-place rendering!");
        return;
    }
    if (track.textLayout) {
        drawTextTrack(pass, track, current);
        return;
    }
    // A track that follows a glyph but cannot be placed on one is not drawn at all.
    if (track.glyph.hasGlyphMotion && !placeTrackOnGlyph(pass, track))
        return;
    SEkStoryboardTrackSource source;
    if (!prepareTrackSource(pass, track, source))
        return;

    const int32_t blendIndex = EkStoryboardBlendIndex(track.blendingMode);
    if (drawsDirectly(track.blendingMode, frame.target)) {
        drawTrackQuad(pass, track, source.texture.Get(), current.get(), blendIndex, false);
        return;
    }
    // `drawn` receives the track alone over transparent black, `composed` the blend of it with the
    // picture so far. A separate result frame is needed because the blend reads `current`.
    CEkHeldUnknown<IEkVideoFrame> drawn;
    drawn.reset(allocateFrameLike(current.get()));
    CEkHeldUnknown<IEkVideoFrame> composed;
    composed.reset(allocateFrameLike(current.get()));
    if (!drawn || !composed || !m_filterChain)
        return;
    drawTrackQuad(pass, track, source.texture.Get(), drawn.get(), blendIndex, true);
    // The order carries meaning: the picture so far comes first with mode 0, the track second with
    // its own blending mode.
    IEkVideoFrame* layers[2] = {current.get(), drawn.get()};
    // Only a successful composite replaces the frame. On failure `composed` is dropped and later
    // tracks continue on the old picture.
    if (EkSucceeded(m_filterChain->composite(layers, 2, track.localTime, {0, track.blendingMode},
                                             composed.get())))
        current.reset(composed.take());
}

// Draws one textured quad onto `target` and answers whether the GPU pass ran. An alpha pattern can
// add a mask picture, an alpha picture or both, which decides the program, the uniform block, the
// vertex layout and the texture slots; these four must stay in step. `separatePass` does not
// change the drawing, it is noted in the draw record.
bool CEkStoryboard::drawTrackQuad(const SRenderPass& pass, SEkStoryboardTrackInstance& track,
                                  CXraTexture* source, IEkVideoFrame* target, int32_t blendIndex,
                                  bool separatePass)
{
    SEkStoryboardFrameState& frame = *pass.frame;
    CEkExpressionVarCtx* vars = pass.context->expressionVariables();
    SEkStoryboardEffectInfo* pattern = track.alpha.alphaPattern;
    const bool masked = pattern && !track.alpha.alphaSource.isEmpty();
    const bool alphaChannel = pattern && !track.alpha.alphaChannelSource.isEmpty();
    // A pattern that names neither picture gives nothing to draw with, so the track is left out.
    if (pattern && !masked && !alphaChannel)
        return false;
    const auto patternTexture = [&](const CEkString& path, bool sequence) {
        CXraTexture* texture = nullptr;
        getSourceTexture(frame.resourceFolder + path, sequence, track.localTime, &texture);
        return CXraRef<CXraTexture>::Adopt(texture);
    };
    CXraRef<CXraTexture> mask, alpha;
    // A mask that cannot be loaded drops the track; drawing it unmasked would show parts the
    // pattern should hide. The alpha picture below is treated alike.
    if (masked && !(mask = patternTexture(track.alpha.alphaSource, track.alpha.alphaSourceIsCaf)))
        return false;
    if (alphaChannel && !(alpha = patternTexture(track.alpha.alphaChannelSource,
                                                 track.alpha.alphaChannelSourceIsCaf)))
        return false;

    const CEkStoryboardPipelines::Program program =
        masked ? (alphaChannel ? CEkStoryboardPipelines::MaskedAlphaImage
                               : CEkStoryboardPipelines::MaskedImage)
               : (alphaChannel ? CEkStoryboardPipelines::AlphaImage
                               : CEkStoryboardPipelines::Image);
    CXraGraphicsPipelineState* pipeline = m_pipelines.get(program, blendIndex, frame.target);
    if (!pipeline || !m_uniformPool || !m_vertexPool || !target || !target->GetTexture())
        return false;
    const auto uniforms = CXraRef<CXraBuffer>::Adopt(m_uniformPool->acquire());
    const auto vertices = CXraRef<CXraBuffer>::Adopt(m_vertexPool->acquire());
    if (!uniforms || !vertices)
        return false;

    const SEkRect& rect = track.rect;
    const bool video = track.sourceType == SEkStoryboardTrack::InputVideo;
    // The track's transform places the quad in the scene, then the projection takes it to clip
    // space.
    const CEkMatrix4x4 mvp = frame.projection * CEkMatrix4x4(track.transform);
    SEkStoryboardDrawRecord record;
    record.program = program;
    record.blendingMode = track.blendingMode;
    record.blendIndex = blendIndex;
    record.separatePass = separatePass;
    record.halfFloat = frame.target == 1;
    record.opacity = float(track.opacity);
    // The main input video is drawn with gain 1; other sources, the second input included, use the
    // frame's gain.
    record.rgbGain = video ? 1.0f : frame.gain;
    record.antiAliased = !track.disableAntiAliasing;
    // The values are written one after another, so their order and types are the layout the
    // shader's uniform block has to match. Insert or move a field on both sides together.
    const bool written =
        EkWriteUniforms(
            uniforms.Get(), 0, kPooledUniformBytes, [&](CXraUniformBlockWriter& writer) {
                writer.WriteMat4(mvp);
                // The size of one output pixel in clip space, which is 2 wide: a 1920 pixel output
                // gives 2 / 1920, about 0.00104.
                writer.WriteVec2(2.0f / float(frame.outputRect.width),
                                 2.0f / float(frame.outputRect.height));
                writer.WriteFloat(record.antiAliased ? 0.5f : 0.0f);
                writer.WriteFloat(record.opacity);
                writer.WriteFloat(record.rgbGain);
                // The programs without a mask take no border values, so their block ends here.
                if (!masked)
                    return;
                const auto value = [&](const char* name) {
                    return float(pattern->getFloatParam(CEkString(name), track.localTime, vars));
                };
                float low = 0.0f, high = 0.0f;
                EkComputeProgressEdge(value("progress"), value("border"), &low, &high);
                const float half = (high - low) / 2.0f;
                // The solid part of the border, measured from its middle. Edges 0.4 and 0.6 give
                // half 0.1, and a softness of 0.25 gives solid 0.075.
                const float solid = (1.0f - value("borderColorSoftness")) * half;
                record.lowProgressEdge = low;
                record.middleProgressEdge = (low + high) / 2.0f;
                record.highProgressEdge = high;
                const char* colour[4] = {"borderColorRed", "borderColorGreen", "borderColorBlue",
                                         "borderColorAlpha"};
                for (int c = 0; c < 4; ++c)
                    record.borderColor[c] = value(colour[c]);
                record.solidColorBorder = solid;
                // Keeps the soft limit at least 0.001 above the solid one. With half 0.1 and
                // softness 0, solid is 0.1 and soft becomes 0.101; equal limits would leave a fade
                // of zero width.
                record.softColorBorder = std::max(half, solid + 0.001f);
                writer.WriteFloat(record.lowProgressEdge);
                writer.WriteFloat(record.middleProgressEdge);
                writer.WriteFloat(record.highProgressEdge);
                writer.WriteVec4(record.borderColor[0], record.borderColor[1],
                                 record.borderColor[2], record.borderColor[3]);
                writer.WriteFloat(record.solidColorBorder);
                writer.WriteFloat(record.softColorBorder);
            }) != 0;

    // Each texture gets coordinates for its own orientation, since picture, mask and alpha may be
    // stored differently.
    const SEkStoryboardCorners image = EkStoryboardTextureCorners(EkIsBottomUp(source));
    SEkStoryboardCorners maskCorners, alphaCorners;
    // The sets go into the vertices in the order picture, mask, alpha, the same order as the
    // texture slots below.
    const SEkStoryboardCorners* sets[3] = {&image};
    int32_t setCount = 1;
    if (masked) {
        maskCorners = EkAlphaPatternCorners(pattern, track.localTime, vars, rectAspect(rect),
                                            EkIsBottomUp(mask.Get()));
        sets[setCount++] = &maskCorners;
    }
    if (alphaChannel) {
        // The alpha picture covers the whole rectangle; the pattern's placement moves the mask
        // alone.
        alphaCorners = EkStoryboardTextureCorners(EkIsBottomUp(alpha.Get()));
        sets[setCount++] = &alphaCorners;
    }
    {
        // The inner block ends the mapping before the pass reads the buffer. The mapped range must
        // hold the largest quad, three coordinate sets or 480 bytes.
        CXraMappedBuffer mapped(vertices.Get(), 0, kPooledVertexBytes);
        if (!written || !mapped.Data())
            return false;
        EkWriteStoryboardQuad(static_cast<float*>(mapped.Data()), rect, sets, setCount);
    }

    SEkGpuEffectPass draw;
    draw.pipeline = pipeline;
    CXraSampler* sampler = m_linearSamplers[0].Get();
    draw.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(
                         0, XraStageVertexBit | XraStageFragmentBit, uniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, source,
                                                            sampler)};
    if (masked)
        draw.bindings.push_back(
            SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, mask.Get(), sampler));
    // The alpha picture moves up to slot 2 when there is no mask, matching the program chosen
    // above.
    if (alphaChannel)
        draw.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            masked ? 3 : 2, XraStageFragmentBit, alpha.Get(), sampler));
    draw.vertices = vertices.Get();
    draw.indices = m_quadIndexBuffer.Get();
    draw.count = kEkStoryboardQuadIndexCount;
    draw.target = target->GetTexture();
    draw.width = frame.outputRect.width;
    draw.height = frame.outputRect.height;
    // Keeps what the target already holds, so the track blends over the earlier ones. New frames
    // must therefore be cleared before their first draw.
    draw.loadAction = XraLoadKeep;
    const bool drawn = EkSucceeded(EkRunGpuEffectPass(draw));
    // The observer hears of successful draws only, and the rest of the record is filled in just
    // when one is set.
    if (drawn && m_drawObserver) {
        recordPlacement(record, mvp, rect, frame.outputRect);
        record.rect = rect;
        const CEkTransform& t = track.transform;
        // Row by row with the translation in the third row: dx and dy are elements 6 and 7, m33 is
        // element 8.
        const float matrix[9] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(),
                                 t.m23(), t.dx(),  t.dy(),  t.m33()};
        std::copy(matrix, matrix + 9, record.transform);
        record.sourceType = track.sourceType;
        record.sourcePath = sourcePathOf(pass, track);
        record.sourceWidth = int32_t(source->GetSize().width);
        record.sourceHeight = int32_t(source->GetSize().height);
        record.sourceBottomUp = EkIsBottomUp(source);
        record.sourceCoordinates = image;
        if (masked) {
            record.maskPath = frame.resourceFolder + track.alpha.alphaSource;
            record.maskBottomUp = EkIsBottomUp(mask.Get());
            record.maskCoordinates = maskCorners;
        }
        if (alphaChannel) {
            record.alphaPath = frame.resourceFolder + track.alpha.alphaChannelSource;
            record.alphaBottomUp = EkIsBottomUp(alpha.Get());
            record.alphaCoordinates = alphaCorners;
        }
        m_drawObserver(record);
    }
    return drawn;
}
