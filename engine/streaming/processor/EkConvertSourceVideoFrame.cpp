/*
 * Redraws a decoded GPU frame into a target geometry: the picture is turned upright, placed, and,
 * where bars would show and the description asks for it, laid over a blurred copy of itself. The
 * placement is first worked out as plain numbers in an SPlacement, either from two motion regions
 * or from the aspects, and only then handed to the transform effect as settings. Frames, effects
 * and settings made on the way sit in counted holders, and take() is what passes a frame on to the
 * caller. No state is kept between calls.
 */
#include "engine/streaming/processor/EkConvertSourceVideoFrame.h"

#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkFitVideoFrame.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/media/frames/EkSourceVideoFrameDesc.h"
#include "engine/render/frames/EkFrameGeometry.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkVideoFrameRect.h"

#include <algorithm>
#include <cmath>

namespace {

using SEffect = SEkCountedHolder<IEkVideoEffect>;
using SSettings = SEkCountedHolder<IEkEffectSettings>;
using SFrame = SEkCountedHolder<IEkVideoFrame>;

// The transform helper's parameters.
enum EkTransformParam : int32_t {
    kScaleX = 100,
    kScaleY = 200,
    kRotation = 300,
    kAnchorX = 400,
    kAnchorY = 500,
    kTranslationX = 600,
    kTranslationY = 700,
    kOpacity = 800,
    kBackground = 1700,
    kRegionLeft = 1800,
    kRegionTop = 1900,
    kRegionRight = 2000,
    kRegionBottom = 2100,
    kFill = 2200,
};
// The resizer fills the frame with the picture for the blurred background.
constexpr int32_t kResizerPosition = 200;
constexpr int32_t kResizerFitFactor = 300;
// Goes in as the mode argument of the resizer's Render call, while the two ids above name
// settings.
constexpr int32_t kResizerPlaceByAspect = 0x101;
constexpr int32_t kBlurStrength = 100;
constexpr double kBackgroundBlurStrength = 64.0;
// Bars over a blurred background darken it.
constexpr SEkColor kBlurredBackgroundShade{0.0f, 0.0f, 0.0f, 0.2f};
// Display aspects this close count as the same picture shape.
constexpr float kSameAspectTolerance = 0.05f;
// Image clips zoom by a tenth over their length.
constexpr float kMotionZoom = 1.1f;

bool isGpuFrame(IEkVideoFrame* frame)
{
    return frame && frame->GetMemoryLocation() == EkMemoryLocationGpu;
}

// Half-float sources stay in a half-float texture, so their range isn't cut down to eight bits.
int32_t textureFormatLike(IEkVideoFrame* frame)
{
    return EkcIsHalfFloatTexturePixelFormat(frame->GetPixelFormat()) ? EK_PIXFMT_TEXTURE_RGBA16F
                                                                     : EK_PIXFMT_TEXTURE_RGBA8;
}

// A zero denominator counts as 1:1, which keeps the aspect sums from dividing by zero.
double ratioValue(const SEkRational& ratio)
{
    return ratio.den ? double(ratio.num) / double(ratio.den) : 1.0;
}

float width(const SEkRect& rect)
{
    return rect.right - rect.left;
}

float height(const SEkRect& rect)
{
    return rect.top - rect.bottom;
}

// Regions are normalised to -1..1 and have to pass through here before they can be set against a
// frame rectangle.
SEkRect toBounds(const SEkRect& region, const SEkRect& bounds)
{
    return {EkNdcToBoundsX(region.left, bounds), EkNdcToBoundsY(region.top, bounds),
            EkNdcToBoundsX(region.right, bounds), EkNdcToBoundsY(region.bottom, bounds)};
}

// Progress is not clamped: values outside 0 to 1 run past the ends.
float lerp(float from, float to, float progress)
{
    return from + (to - from) * progress;
}

// Where the picture goes in the output and whether it leaves part of the
// output uncovered.
struct SPlacement {
    SEkRectMapping mapping;
    // Stays false for motion between regions; only placeByAspect sets it, when it takes the larger
    // scale.
    bool fill = false;
    bool partial = false;
};

// Image motion between two regions of the picture.
SPlacement placeByRegions(const SEkRect& src, const SEkRect& dst,
                          const CEkSourceVideoFrameDesc& description, float targetAspect)
{
    SEkRect start = description.motionStartRegion;
    SEkRect end = description.motionEndRegion;
    // The turn works on normalised values, so it comes before the mapping to bounds.
    if (description.extraRotation != 0) {
        const bool turnCentre = description.flags & EkSourceFrameRegionRotation;
        const float sourceAspect = width(src) / height(src);
        start = EkRotateMotionRegion(start, description.extraRotation, turnCentre, targetAspect,
                                     sourceAspect);
        end = EkRotateMotionRegion(end, description.extraRotation, turnCentre, targetAspect,
                                   sourceAspect);
    }
    // With motion off the progress is pinned to 0, which freezes the picture on the start region.
    const float progress =
        (description.flags & EkSourceFrameMotionOff) ? 0.0f : description.motionProgress;
    SPlacement placement;
    EkInterpolateRectMapping(src, dst, toBounds(start, src), toBounds(end, src), progress,
                             &placement.mapping);
    placement.partial = placement.mapping.outsideBounds;
    return placement;
}

// Fit, or fill for nearly the same shape, with the image clips' zoom.
SPlacement placeByAspect(IEkVideoFrame* original, const SEkRect& src, const SEkRect& dst,
                         const SEkVideoResolution& target,
                         const CEkSourceVideoFrameDesc& description, int32_t motionMode)
{
    SEkImagePosition rect;
    original->GetImagePosition(&rect);
    SEkRational par{1, 1}, proxy{1, 1};
    original->GetPixelAspectRatio(&par);
    original->GetProxyScale(&proxy);
    const int32_t rotation = original->GetDisplayRotation();
    const bool sideways = rotation == 1 || rotation == 3;
    double inputAspect = ratioValue(par) * rect.width / rect.height;
    // The size was read from the frame before it was turned, while src describes the upright one.
    // A sideways 1920x1080 frame with square pixels goes from 1.778 to 0.5625 here.
    if (sideways)
        inputAspect = 1.0 / inputAspect;
    const double targetAspect =
        ratioValue(target.imagePAR) * target.imageWidth / target.imageHeight;
    // A frame that already has the target's geometry needs no crop; fit and fill would give it the
    // same scale.
    const bool differs = uint32_t(rect.width) != target.imageWidth ||
                         uint32_t(rect.height) != target.imageHeight || !(par == target.imagePAR) ||
                         !(proxy == target.proxyScale) || rotation != 0;

    SPlacement placement;
    const float fitScale = std::min(height(dst) / height(src), width(dst) / width(src));
    // Fill crops a thin edge where fit would show thin bars. With square pixels, 864x480 in
    // 1920x1080 has aspects 1.8 and 1.778, within the tolerance, so the larger of 2.25 and 2.222
    // is used and the width of 1944 loses 24. A 1440x1080 picture has 1.333, too far off, so it
    // keeps the smaller scale of 1 and gets bars at the sides.
    placement.fill = std::fabs(inputAspect - targetAspect) <= kSameAspectTolerance && differs &&
                     !(description.flags & EkSourceFrameNoAmbiguousCrop);
    const float scale =
        placement.fill ? std::max(height(dst) / height(src), width(dst) / width(src)) : fitScale;
    float shown = scale;
    if (!(description.flags & EkSourceFrameMotionOff)) {
        // Mode 1 zooms out, the other modes zoom in. With a scale of 2, mode 1 runs from 2.2 down
        // to 2 and is at 2.1 halfway. For progress between 0 and 1 the picture is never smaller
        // than the plain scale, so the zoom opens no new bars.
        shown = motionMode == 1 ? lerp(kMotionZoom * scale, scale, description.motionProgress)
                                : lerp(scale, kMotionZoom * scale, description.motionProgress);
    }
    SEkRectMapping& mapping = placement.mapping;
    mapping.scaleX = mapping.scaleY = shown;
    mapping.sourceCenterX = (src.left + src.right) / 2.0f;
    mapping.sourceCenterY = (src.top + src.bottom) / 2.0f;
    mapping.offsetX = -mapping.sourceCenterX;
    mapping.offsetY = -mapping.sourceCenterY;
    // Compares the shapes and not the current zoom, so the answer holds for the whole clip and the
    // background doesn't switch partway through the motion.
    placement.partial = std::fabs(width(dst) / height(dst) - width(src) / height(src)) > 0.001f;
    return placement;
}

// The uncropped region is -1, 1, 1, -1 for left, top, right and bottom. A right side of 0.9995 is
// within the tolerance, 0.99 is a crop.
bool regionOfInterestCrops(const SEkRect& region)
{
    const auto away = [](float value, float edge) { return std::fabs(value - edge) > 0.001f; };
    return away(region.left, -1.0f) || away(region.top, 1.0f) || away(region.right, 1.0f) ||
           away(region.bottom, -1.0f);
}

void setTransform(IEkEffectSettings* settings, const SPlacement& placement,
                  const CEkSourceVideoFrameDesc& description, bool blurredBackground,
                  bool halfFloat)
{
    const float* colour = description.backgroundColor;
    // The shade is mostly transparent, so the blurred layer that composeOverBlur puts underneath
    // shows through the bars.
    settings->SetColorVal(kBackground, blurredBackground
                                           ? kBlurredBackgroundShade
                                           : SEkColor{colour[0], colour[1], colour[2], colour[3]});
    if (halfFloat)
        settings->SetSdrToHdrGain(description.hdrGain);
    settings->SetBooleanVal(kFill, placement.fill);
    settings->SetFloatVal(kScaleX, placement.mapping.scaleX);
    settings->SetFloatVal(kScaleY, placement.mapping.scaleY);
    // Zero because the input is already upright and any extra turn has been worked into the motion
    // regions.
    settings->SetFloatVal(kRotation, 0.0);
    settings->SetFloatVal(kAnchorX, placement.mapping.sourceCenterX);
    settings->SetFloatVal(kAnchorY, placement.mapping.sourceCenterY);
    settings->SetFloatVal(kTranslationX, placement.mapping.offsetX);
    settings->SetFloatVal(kTranslationY, placement.mapping.offsetY);
    const SEkRect& region = description.regionOfInterest;
    settings->SetFloatVal(kRegionLeft, region.left);
    settings->SetFloatVal(kRegionTop, region.top);
    settings->SetFloatVal(kRegionRight, region.right);
    settings->SetFloatVal(kRegionBottom, region.bottom);
    settings->SetFloatVal(kOpacity, description.opacity);
}

EkResult renderOne(IEkVideoEffect* effect, IEkEffectSettings* settings, IEkVideoFrame* input,
                   IEkVideoFrame* output, int32_t mode = 0)
{
    return effect->Render(&input, 1, output, settings, nullptr, mode);
}

EkResult allocateLike(IEkVideoFrameAllocator* allocator, IEkVideoFrame* output,
                      IEkVideoFrame** frame)
{
    SEkImagePosition rect;
    SEkRational par{1, 1}, proxy{1, 1};
    output->GetImagePosition(&rect);
    output->GetPixelAspectRatio(&par);
    output->GetProxyScale(&proxy);
    return allocator->AllocateVideoFrame(output->GetPixelFormat(), rect, par, proxy, 0, frame);
}

// The picture filled into a frame of the output's kind, blurred, with the
// transformed picture laid over it; the result is that frame.
IEkVideoFrame* composeOverBlur(IEkVideoFrame* input, IEkVideoFrame* transformed,
                               IEkVideoEffectResourceManager* manager,
                               IEkVideoFrameAllocator* allocator)
{
    SFrame background, blurred;
    SEffect resizer, blur, compositor;
    SSettings resizerSettings, blurSettings;
    // The order inside this chain matters: an effect has to be there before its settings can be
    // created, and the first failure skips the rest.
    if (EkFailed(allocateLike(allocator, transformed, &background.object)) ||
        EkFailed(allocateLike(allocator, transformed, &blurred.object)) ||
        EkFailed(manager->GetGpuResizerEffect(&resizer.object)) ||
        EkFailed(resizer.object->CreateSettings(&resizerSettings.object)) ||
        EkFailed(manager->GetFastBlurEffect(&blur.object)) ||
        EkFailed(blur.object->CreateSettings(&blurSettings.object)) ||
        EkFailed(manager->GetGpuCompositorEffect(&compositor.object)))
        return nullptr;
    resizerSettings.object->SetFloatVal(kResizerPosition, 0.0);
    resizerSettings.object->SetFloatVal(kResizerFitFactor, 1.0);
    blurSettings.object->SetFloatVal(kBlurStrength, kBackgroundBlurStrength);
    IEkVideoFrame* layers[] = {blurred.object, transformed};
    // Two frames are enough: background takes the enlarged picture, is blurred into the second
    // frame, and is then overwritten with the composite. That works because the compositor's
    // layers are blurred and transformed, not the frame it writes.
    if (EkFailed(renderOne(resizer.object, resizerSettings.object, input, background.object,
                           kResizerPlaceByAspect)) ||
        EkFailed(renderOne(blur.object, blurSettings.object, background.object, blurred.object)) ||
        EkFailed(compositor.object->Render(layers, 2, background.object, nullptr, nullptr, 0)))
        return nullptr;
    return background.take();
}

} // namespace

IEkVideoFrame* EkRenderFrameUpright(IEkVideoFrame* frame, IEkVideoEffectResourceManager* manager,
                                    IEkVideoFrameAllocator* allocator)
{
    if (!isGpuFrame(frame))
        return nullptr;
    const int32_t rotation = frame->GetDisplayRotation();
    // Other values mean there is no turn to undo. The added reference lets the caller release the
    // result the same way whether or not a new frame was made.
    if (rotation < 1 || rotation > 3) {
        frame->AddRef();
        return frame;
    }
    SEkImagePosition rect;
    SEkVideoResolution upright;
    frame->GetImagePosition(&rect);
    frame->GetPixelAspectRatio(&upright.imagePAR);
    frame->GetProxyScale(&upright.proxyScale);
    upright.imageWidth = uint32_t(rect.width);
    upright.imageHeight = uint32_t(rect.height);
    // A half turn keeps the size. A sideways turn keeps the pixel aspect, so the sides are
    // corrected by it: 720x576 at 16:15 shows as 768 by 576 and becomes 540x768, which shows as
    // 576 by 768. The minimum of 1 prevents an empty frame.
    if (rotation != 2) {
        const double par = ratioValue(upright.imagePAR);
        upright.imageWidth = uint32_t(std::max(1.0, std::floor(rect.height / par + 0.5)));
        upright.imageHeight = uint32_t(std::max(1.0, std::floor(rect.width * par + 0.5)));
    }
    IEkVideoFrame* result = nullptr;
    if (EkFailed(EkFitVideoFrame(frame, upright, manager, allocator, true, SEkFrameFitOptions(),
                                 &result)))
        return nullptr;
    return result;
}

SEkRect EkRotateMotionRegion(const SEkRect& region, int32_t quarterTurns, bool turnCentre,
                             float targetAspect, float sourceAspect)
{
    float w = region.right - region.left;
    float h = region.top - region.bottom;
    float cx = (region.left + region.right) / 2.0f;
    float cy = (region.top + region.bottom) / 2.0f;
    if (turnCentre) {
        // Four minus the turns makes the rotation clockwise with y up: one quarter turn moves a
        // centre of (0.5, 0.2) to (0.2, -0.5). Rounding gives exactly -1, 0 or 1, without the
        // small errors that multiples of pi leave.
        const double angle = (4 - quarterTurns) * M_PI / 2.0;
        const float c = float(std::round(std::cos(angle)));
        const float s = float(std::round(std::sin(angle)));
        const float x = cx * c - cy * s;
        cy = cx * s + cy * c;
        cx = x;
    }
    // A sideways turn has to give the region the target's shape again. Normalised sides are
    // relative to the source, so the region shows with an aspect of w / h * sourceAspect. With w
    // 1, target 1.778 and source 0.5625, h becomes 0.316, and 1 / 0.316 * 0.5625 is 1.778 again.
    // The recomputed side is never longer than the kept one.
    if (quarterTurns == 1 || quarterTurns == 3) {
        if (targetAspect >= sourceAspect)
            h = w / targetAspect * sourceAspect;
        else
            w = targetAspect * h / sourceAspect;
    }
    SEkRect turned{cx - w / 2.0f, cy + h / 2.0f, cx + w / 2.0f, cy - h / 2.0f};
    // Moves a span without resizing it: -1.2 to 0.4 becomes -1.0 to 0.6. Only a span of at most 2
    // ends up fully inside.
    const auto shiftInside = [](float& low, float& high) {
        if (low < -1.0f) {
            high += -1.0f - low;
            low = -1.0f;
        }
        else if (high > 1.0f) {
            low -= high - 1.0f;
            high = 1.0f;
        }
    };
    shiftInside(turned.left, turned.right);
    shiftInside(turned.bottom, turned.top);
    return turned;
}

IEkVideoFrame* EkConvertSourceVideoFrame(IEkVideoFrame* frame, const SEkVideoResolution& target,
                                         IEkVideoEffectResourceManager* manager,
                                         IEkVideoFrameAllocator* allocator,
                                         const CEkSourceVideoFrameDesc& description)
{
    if (!isGpuFrame(frame) || !manager || !allocator)
        return nullptr;
    SFrame input;
    // For an unrotated source this is the same frame with one more reference, which the holder
    // owns.
    input.object = EkRenderFrameUpright(frame, manager, allocator);
    if (!input.object)
        return nullptr;

    SEkImagePosition inputRect;
    SEkRational inputPar{1, 1}, inputProxy{1, 1};
    input.object->GetImagePosition(&inputRect);
    input.object->GetPixelAspectRatio(&inputPar);
    input.object->GetProxyScale(&inputProxy);
    const SEkRect src = EkVideoFrameRectToScaledBounds(inputRect, inputPar, inputProxy);
    const SEkImagePosition targetRect{int32_t(target.imageWidth), int32_t(target.imageHeight), 0,
                                      0};
    const SEkRect dst =
        EkVideoFrameRectToScaledBounds(targetRect, target.imagePAR, target.proxyScale);
    // Sub-images do not move between regions: modes above 1 fall back to 0, which placeByAspect
    // treats as a zoom in.
    int32_t motionMode = description.motionMode;
    if ((description.flags & EkSourceFrameSubImage) && motionMode > 1)
        motionMode = 0;
    // placeByAspect gets the original frame, not the upright one, because it reads the rotation to
    // tell whether the frame differs from the target.
    SPlacement placement = motionMode == 2
                               ? placeByRegions(src, dst, description, width(dst) / height(dst))
                               : placeByAspect(frame, src, dst, target, description, motionMode);
    // A cropped region can leave output uncovered even where the placement alone would fill it.
    if (regionOfInterestCrops(description.regionOfInterest))
        placement.partial = true;
    const bool blurredBackground = placement.partial && description.backgroundMode == 1;

    const bool halfFloat = EkcIsHalfFloatTexturePixelFormat(input.object->GetPixelFormat());
    SEffect transform;
    SSettings settings;
    SFrame transformed;
    // A failure here hands back the upright picture at its own size, so the caller cannot take the
    // target geometry for granted. Failures after this point give null.
    if (EkFailed(manager->GetGpuTransform2DEffect(&transform.object)) ||
        EkFailed(transform.object->CreateSettings(&settings.object)) || !settings.object ||
        EkFailed(allocator->AllocateVideoFrame(textureFormatLike(input.object), targetRect,
                                               target.imagePAR, target.proxyScale, 0,
                                               &transformed.object)))
        return input.take();
    setTransform(settings.object, placement, description, blurredBackground, halfFloat);
    if (EkFailed(renderOne(transform.object, settings.object, input.object, transformed.object)))
        return nullptr;
    if (!blurredBackground)
        return transformed.take();
    return composeOverBlur(input.object, transformed.object, manager, allocator);
}
