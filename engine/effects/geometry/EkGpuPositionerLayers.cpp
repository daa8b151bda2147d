// The positioner's two layers: the background (solid, blurred or an image)
// and the foreground (the clip fitted, transformed or wrapped).
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkHalfFloatFrame.h"
#include "engine/effects/geometry/EkGpuPositioner.h"
#include "engine/effects/geometry/EkGpuPositionerContext.h"
#include "engine/effects/geometry/EkGpuPositionerFrames.h"
#include "engine/project/params/EkFxArbitraryData.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/frames/EkFrameGeometry.h"
#include "engine/render/image/EkVideoFrameRect.h"

namespace {

using Param = CEkGpuPositionerDesc::Param;

// The proxy scale belongs to the geometry: a full-scale frame of the pixel
// size of an output that holds a smaller canvas at a larger scale (a 1440 x
// 1080 picture exported from a 960 x 720 timeline) covers more of the canvas
// than the output, and still needs fitting.
bool sameGeometry(IEkVideoFrame* a, IEkVideoFrame* b)
{
    // All three properties must match exactly. A match lets drawForeground skip fitting
    // altogether, so a false match would show the clip at the wrong size.
    SEkImagePosition rectA, rectB;
    SEkRational ratioA, ratioB, proxyA, proxyB;
    a->GetImagePosition(&rectA);
    b->GetImagePosition(&rectB);
    a->GetPixelAspectRatio(&ratioA);
    b->GetPixelAspectRatio(&ratioB);
    a->GetProxyScale(&proxyA);
    b->GetProxyScale(&proxyB);
    return EkIsSameVideoFrameRect(rectA, rectB) && ratioA == ratioB && proxyA == proxyB;
}

// A blurred background, or one drawn by the image slot, lies under the clip.
bool hasBackgroundLayer(IEkEffectSettings* settings)
{
    // A blur radius below 1, say 0.5, counts as no layer: drawBackground then does nothing, even
    // though the mode still says blur.
    const uint32_t mode = settings->GetMenuVal(Param::ParamBackgroundMode);
    return mode == CEkGpuPositionerDesc::BackgroundImage ||
           (mode == CEkGpuPositionerDesc::BackgroundBlur &&
            settings->GetFloatVal(Param::ParamBackgroundBlurRadius) >= 1.0);
}

} // namespace

// With `post` the layer gets a frame of its own, returned in `*background` for compositing;
// otherwise it is painted straight into `output` and `*background` stays null. `*drawn` tells
// whether a layer exists, so EkOk alone does not. The returned frame belongs to `frames` and must
// not be released by the caller.
EkResult CEkGpuPositioner::drawBackground(IEkVideoFrame* input, IEkVideoFrame* output,
                                          IEkEffectSettings* settings,
                                          CEkGpuPositionerContext* context, bool post,
                                          CFrames& frames, IEkVideoFrame** background, bool* drawn)
{
    *background = nullptr;
    *drawn = false;
    if (!hasBackgroundLayer(settings))
        return EkOk; // a solid colour clears the foreground's target
    // The target: the output, or a frame of its own for the compositor.
    IEkVideoFrame* target = output;
    // Without `post` the target stays the output and nothing is allocated. A failed allocation
    // leaves `target` null, which keep ignores, so keeping it before the status is returned does
    // no harm.
    const auto allocateTarget = [&](int32_t pixelFormat) {
        if (!post)
            return EkOk;
        const EkResult status = allocateFrame(output, pixelFormat, &target);
        if (EkFailed(status))
            ekCritical("alloc video frame error!");
        frames.keep(target);
        return status;
    };
    EkResult status = EkOk;
    if (settings->GetMenuVal(Param::ParamBackgroundMode) == CEkGpuPositionerDesc::BackgroundImage) {
        if (EkFailed(status = allocateTarget(output->GetPixelFormat())))
            return status;
        // A missing image does not fail the render: the result is EkOk with `*drawn` false and no
        // background frame. A failed allocation just above, by contrast, is returned as an error.
        if (EkFailed(renderSlot(target, target, settings, context, false, 5))) {
            ekCritical("Render background image failed!");
            return EkOk;
        }
    }
    else {
        IEkVideoFrame* resized = nullptr;
        // Output geometry with the input's pixel format: the picture is first brought to the
        // canvas shape, then blurred from this frame into the target.
        if (EkFailed(status = allocateFrame(output, input->GetPixelFormat(), &resized))) {
            ekCritical("alloc video frame error!");
            return status;
        }
        frames.keep(resized);
        if (settings->GetBooleanVal(Param::ParamBackgroundRotation)) {
            const float rotation = float(settings->GetFloatVal(Param::ParamRotation));
            // Turning the clip exposes the canvas corners, so it is enlarged until they are
            // covered. At 90 degrees a 1920 x 1080 clip on a canvas of that size is scaled by
            // about 1.78.
            const float cover = EkPositionerCoverScale(EkVideoFrameScaledBounds(input),
                                                       EkVideoFrameScaledBounds(resized), rotation);
            // Only scale and rotation are set. Translation, anchor and opacity keep their
            // defaults, so moving or fading the clip leaves its blurred background alone.
            SPositionedDraw draw;
            draw.frame = input;
            draw.target = resized;
            draw.transform.scaleX = draw.transform.scaleY = cover;
            draw.transform.rotation = rotation;
            if (EkFailed(status = positionedDraw(draw))) {
                ekCritical("Render transform for resize error!");
                return status;
            }
        }
        else if (EkFailed(status = resize(input, resized, EkPositionerFillPanAndScan, 0.0f, 1.0f,
                                          nullptr))) {
            ekCritical("Render Resize error!");
            return status;
        }
        if (EkFailed(status = allocateTarget(input->GetPixelFormat())))
            return status;
        const float radius = float(settings->GetFloatVal(Param::ParamBackgroundBlurRadius));
        if (EkFailed(status = blur(resized, target, radius))) {
            ekCritical("Render fast blur error!");
            return status;
        }
    }
    *drawn = true;
    // Handed out only for compositing; without `post` the layer is already in the output.
    if (post)
        *background = target;
    return EkOk;
}

// The clip passes through the mask, then the animation slots, then fitting and drawing; each stage
// replaces `frame` with its result, and the original input is never drawn into. `background` says
// that a layer is already in place. `*foreground` is set only on success and is borrowed: it is
// either `output` or a frame owned by `frames`.
EkResult CEkGpuPositioner::drawForeground(IEkVideoFrame* input, IEkVideoFrame* output,
                                          IEkEffectSettings* settings,
                                          CEkGpuPositionerContext* context, bool post,
                                          bool background, CFrames& frames,
                                          IEkVideoFrame** foreground)
{
    IEkVideoFrame* frame = input;
    EkResult status = EkOk;
    CEkFxArbitraryData* region = nullptr;
    settings->GetArbDataVal(Param::ParamMaskRegionInfo, &region);
    // Only the presence of a region matters here, so its reference is given back at once;
    // applyShapeMask reads the region again for itself.
    if (region) {
        region->release();
        IEkVideoFrame* masked = nullptr;
        // The masked copy keeps the input's geometry, so the later fit comes out as it would for
        // the unmasked clip.
        if (EkFailed(status = allocateFrame(input, input->GetPixelFormat(), &masked))) {
            ekCritical("alloc video frame error!");
            return status;
        }
        frames.keep(masked);
        // A mask that cannot be drawn leaves nothing worth positioning.
        if (EkFailed(status = applyShapeMask(input, masked, settings)))
            return status;
        frame = masked;
    }
    int32_t fill = int32_t(settings->GetMenuVal(Param::ParamFillMode));
    bool resizing = true;
    // Slot 1 runs before slot 3, and `frame` is both the source and the place for the result, so
    // with both active the second animates the first one's picture. An inactive slot leaves the
    // frame as it was.
    for (const int32_t slot : {1, 3}) {
        if (!isSlotActive(settings, slot, nullptr, nullptr, nullptr))
            continue;
        if (EkFailed(status =
                         renderAnimation(frame, output, settings, context, slot, frames, &frame))) {
            ekCritical("Render in animation error!");
            return status;
        }
    }
    // A frame of the output's geometry needs no fitting.
    if (sameGeometry(frame, output)) {
        fill = EkPositionerFillNone;
        resizing = false;
    }
    IEkVideoFrame* target = output;
    // The layer is kept apart from the output until it is composited, in a frame with the output's
    // geometry and format.
    if (post) {
        if (EkFailed(status = allocateFrame(output, output->GetPixelFormat(), &target))) {
            ekCritical("alloc video frame error!");
            return status;
        }
        frames.keep(target);
    }
    const uint32_t wrap = settings->GetMenuVal(Param::ParamWrapMode);
    // A wrapped draw covers the whole output and places the picture through texture coordinates,
    // so fitting cannot be folded into its transform. The clip is therefore resized into an
    // output-shaped frame first, unless it already has that shape.
    if (wrap == CEkGpuPositionerDesc::WrapMirror || wrap == CEkGpuPositionerDesc::WrapRepeat) {
        IEkVideoFrame* source = frame;
        if (resizing) {
            if (EkFailed(status = allocateFrame(output, output->GetPixelFormat(), &source))) {
                ekCritical("alloc video frame error!");
                return status;
            }
            frames.keep(source);
            if (EkFailed(status = resize(frame, source, fill,
                                         float(settings->GetFloatVal(Param::ParamPanValue)),
                                         float(settings->GetFloatVal(Param::ParamScanValue)),
                                         nullptr))) {
                ekCritical("Render Resize error!");
                return status;
            }
        }
        if (EkFailed(status = wrappedDraw(source, target, settings, !post))) {
            ekCritical("Render transform error!");
            return status;
        }
    }
    else {
        // At most one of the two flags is set. Drawing straight to the output, the clip either
        // brings the background colour itself or blends over the layer already there; with `post`
        // it does neither, since the frame is a separate layer.
        const bool drawColor = !background && !post;
        const bool blendOver = background && !post;
        const bool multisample = settings->GetBooleanVal(Param::ParamMultiSample);
        // Without `post`, a blur or image mode must skip this clear, because the target is then
        // the output and may already hold the background.
        if ((post || settings->GetMenuVal(Param::ParamBackgroundMode) ==
                         CEkGpuPositionerDesc::BackgroundSolid) &&
            multisample)
            CXraContext::GetCurrentContext()->ClearTexture(target->GetTexture(), SEkColor(), 0, 0,
                                                           0, 0, 0, 0);
        if (EkFailed(status = preparePositionedDraw(frame, target, settings, fill, drawColor,
                                                    blendOver))) {
            ekCritical("Render transform error!");
            return status;
        }
    }
    *foreground = target;
    return EkOk;
}

// Combines the user's transform with the fit into a single draw, so the positioned path needs no
// intermediate resized frame. With EkPositionerFillNone the user's values are used as they are.
EkResult CEkGpuPositioner::preparePositionedDraw(IEkVideoFrame* frame, IEkVideoFrame* target,
                                                 IEkEffectSettings* settings, int32_t fill,
                                                 bool drawColor, bool blendOver)
{
    SPositionedDraw draw;
    draw.frame = frame;
    draw.target = target;
    draw.drawColor = drawColor;
    draw.blendOver = blendOver;
    draw.multisample = settings->GetBooleanVal(Param::ParamMultiSample);
    if (drawColor)
        settings->GetColorVal(Param::ParamBackgroundColor, &draw.color);
    // The order must match the region array, where indexes 0 and 2 are read as x and 1 and 3 as y.
    const int32_t regionIds[4] = {Param::ParamRegionLeft, Param::ParamRegionTop,
                                  Param::ParamRegionRight, Param::ParamRegionBottom};
    for (size_t i = 0; i < 4; ++i)
        draw.transform.region[i] = float(settings->GetFloatVal(regionIds[i]));

    // Starts as scale 1 and offset 0, which changes nothing in the sums below when no fit is
    // calculated.
    SEkPositionerFit fit;
    if (fill != EkPositionerFillNone) {
        float pan = float(settings->GetFloatVal(Param::ParamPanValue));
        float scan = float(settings->GetFloatVal(Param::ParamScanValue));
        if (fill == EkPositionerFillAspectFit) {
            SEkImagePosition rect;
            SEkDisplayAspectTarget canvas;
            target->GetImagePosition(&rect);
            target->GetPixelAspectRatio(&canvas.pixelAspectRatio);
            target->GetProxyScale(&canvas.proxyScale);
            canvas.width = rect.width;
            canvas.height = rect.height;
            // Stays false unless the check sets it, which leaves the aspect fit in force.
            bool close = false;
            // A nearly equal shape fills the canvas rather than leave thin bars.
            EkIsDisplayAspectClose(frame, canvas, false, &close);
            if (close) {
                // Scan 1 selects the larger scale. If 1920 x 1080 is judged close to a 1920 x 1088
                // canvas, the scale is 1088 / 1080 rather than 1, trading 4-unit bars above and
                // below for about 7 units cropped at each side.
                fill = EkPositionerFillPanAndScan;
                pan = 0.0f;
                scan = 1.0f;
            }
        }
        fit = EkPositionerFit(EkVideoFrameScaledBounds(frame), frame->GetDisplayRotation(),
                              EkVideoFrameScaledBounds(target), fill, pan, scan);
    }
    SEkPositionerTransform& transform = draw.transform;
    // The user's scale is relative to the fitted size: 1.5 on a fit of 0.5625 gives 0.84375.
    transform.scaleX = float(settings->GetFloatVal(Param::ParamScaleX)) * fit.scaleX;
    transform.scaleY = float(settings->GetFloatVal(Param::ParamScaleY)) * fit.scaleY;
    transform.rotation = float(settings->GetFloatVal(Param::ParamRotation));
    // The offset is taken from the anchor and added to the translation, so it cancels in their sum
    // and survives only in the first move by minus the anchor. The frame is thus shifted before
    // scaling and still turns about the user's anchor. A frame centred at x 100 has offset -100;
    // with anchor and translation 0 these become 100 and -100, and its centre lands on 0.
    transform.anchorX = float(settings->GetFloatVal(Param::ParamAnchorX)) - fit.offsetX;
    transform.anchorY = float(settings->GetFloatVal(Param::ParamAnchorY)) - fit.offsetY;
    transform.translateX = float(settings->GetFloatVal(Param::ParamTransX)) + fit.offsetX;
    transform.translateY = float(settings->GetFloatVal(Param::ParamTransY)) + fit.offsetY;
    transform.opacity = float(settings->GetFloatVal(Param::ParamOpacity));
    // Brings the background colour to the level of a half-float target. Alpha is left out because
    // it is coverage, not light, and this must follow the reading of the colour above.
    if (EkIsHalfFloatFrame(target)) {
        const float gain = settings->GetSdrToHdrGain();
        draw.color.red *= gain;
        draw.color.green *= gain;
        draw.color.blue *= gain;
    }
    return positionedDraw(draw);
}
