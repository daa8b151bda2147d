/*
 * Resizes host images and changes their pixel format on the way. EkcScaleImage hands equal sizes
 * to the converter and equal scalable formats to EkcScaleImageDirect; for the rest
 * EkcBuildScalePlan orders one scale and up to two conversions, which then run in turn, each
 * reading what the one before wrote. Intermediate images live in the two scaling scratch buffers
 * of the state, so two calls must not use one state at the same time.
 */
#include "engine/render/image/EkImageScaler.h"

#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/image/EkPlaneScaler.h"
#include "engine/render/image/EkSamplePlanes.h"
#include "engine/render/image/EkScratchBuffer.h"

#include "engine/core/log/EkMessageLogger.h"

namespace {

// Asks with a dummy size of 1 x 1, since only the plane count matters here. YUV422P is ruled out
// by name, whatever EkcSamplePlanes reports for it, so a plan scales it in another format.
bool isDirectlyScalable(int32_t format)
{
    SEkSamplePlane planes[3];
    return format != EK_PIXFMT_YUV422P && EkcSamplePlanes(format, 1, 1, planes) != 0;
}

} // namespace

// If the routes exist, NV12 to RGBA gives scale, convert when shrinking and convert, scale when
// growing; YUYV422 to YUYV422 gives convert to YUV420P, scale, convert back.
int EkcBuildScalePlan(int32_t sourceFormat, int32_t destinationFormat, bool downscaling,
                      SEkScaleStep steps[3])
{
    const bool sourceDirect = isDirectlyScalable(sourceFormat);
    const bool targetDirect = isDirectlyScalable(destinationFormat);
    const int32_t base = EkcIsYuvPixelFormat(sourceFormat) ? EK_PIXFMT_YUV420P : EK_PIXFMT_RGBA;
    int count = 0;
    int32_t current = sourceFormat;
    // Looks up the route from the format reached so far, then moves current on for the next step.
    // A step is stored even without a route; the failed result ends the && chain and the whole
    // plan counts as 0.
    auto convert = [&](int32_t format) {
        steps[count++] = {EkScaleStepConvert, format};
        const bool routed = EkcFindConversionRoute(current, format);
        current = format;
        return routed;
    };
    auto scale = [&] {
        steps[count++] = {EkScaleStepScale, current};
        return true;
    };
    bool routed;
    // Scaling first needs a scalable source. It is chosen when shrinking, so that the conversion
    // handles fewer pixels, or when the target format cannot be scaled itself.
    const bool scaleFirst = sourceDirect && (downscaling || !targetDirect);
    const bool convertFirst = targetDirect && !scaleFirst;
    if (sourceFormat != destinationFormat && scaleFirst)
        routed = scale() && convert(destinationFormat);
    else if (sourceFormat != destinationFormat && convertFirst)
        routed = convert(destinationFormat) && scale();
    else
        routed =
            convert(base) && scale() && (destinationFormat == base || convert(destinationFormat));
    return routed ? count : 0;
}

// Planes are scaled in order and the first failure ends the loop, so after false the destination
// may already hold some new planes.
bool EkcScaleImageDirect(SEkImageConverter* state, const SEkImagePlanes* source, int32_t format,
                         uint32_t sourceWidth, uint32_t sourceHeight,
                         const SEkImagePlanes* destination, uint32_t destinationWidth,
                         uint32_t destinationHeight)
{
    SEkSamplePlane from[3], to[3];
    const int planeCount =
        isDirectlyScalable(format) ? EkcSamplePlanes(format, sourceWidth, sourceHeight, from) : 0;
    if (planeCount == 0) {
        EkDebugLogError("Direct scaling for pixel format %d is not supported!", format);
        return false;
    }
    EkcSamplePlanes(format, destinationWidth, destinationHeight, to);
    for (int plane = 0; plane < planeCount; ++plane)
        if (!EkcScalePlaneWithState(state, source->planes[plane], source->lineSizes[plane],
                                    from[plane].width, from[plane].rows, destination->planes[plane],
                                    destination->lineSizes[plane], to[plane].width, to[plane].rows,
                                    from[plane].sampleKind))
            return false;
    return true;
}

bool EkcScaleImage(SEkImageConverter* state, const SEkImagePlanes* source, int32_t sourceFormat,
                   uint32_t sourceWidth, uint32_t sourceHeight, const SEkImagePlanes* destination,
                   int32_t destinationFormat, uint32_t destinationWidth, uint32_t destinationHeight,
                   int matrix, int fullRange)
{
    if (sourceWidth == 0 || sourceHeight == 0 || destinationWidth == 0 || destinationHeight == 0)
        return false;
    if (sourceWidth == destinationWidth && sourceHeight == destinationHeight)
        return EkcConvertImage(state, source, sourceFormat, sourceWidth, sourceHeight, destination,
                               destinationFormat, matrix, fullRange);
    // The plan has no scale-only form: equal formats would be sent through the base format, so
    // this case must be caught before it.
    if (sourceFormat == destinationFormat && isDirectlyScalable(sourceFormat))
        return EkcScaleImageDirect(state, source, sourceFormat, sourceWidth, sourceHeight,
                                   destination, destinationWidth, destinationHeight);
    SEkScaleStep steps[3];
    // Judged by pixel count, not by side: 1920 x 1080 to 1000 x 2000 is downscaling (2,000,000 <
    // 2,073,600). The 64-bit products keep 65536 x 65536 from wrapping to 0.
    const bool downscaling =
        uint64_t(destinationWidth) * destinationHeight < uint64_t(sourceWidth) * sourceHeight;
    const int count = EkcBuildScalePlan(sourceFormat, destinationFormat, downscaling, steps);
    if (count == 0) {
        EkDebugLogError("Scaling image from pixel format %d to %d is not supported!", sourceFormat,
                        destinationFormat);
        return false;
    }
    // Outlives the loop body because current points into it during the next step.
    SEkImagePlanes images[2];
    const SEkImagePlanes* current = source;
    int32_t format = sourceFormat;
    uint32_t width = sourceWidth, height = sourceHeight;
    for (int i = 0; i < count; ++i) {
        const SEkScaleStep& step = steps[i];
        const uint32_t outWidth = step.kind == EkScaleStepScale ? destinationWidth : width;
        const uint32_t outHeight = step.kind == EkScaleStepScale ? destinationHeight : height;
        const SEkImagePlanes* out = destination;
        // Only the last step writes to the destination. Earlier ones alternate between scratch 0
        // and 1, so the middle step of three reads 0 and writes 1, never its own input.
        if (i + 1 < count) {
            if (!EkcEnsureScratchBuffer(
                    &state->scalingScratch[i % 2], &state->scalingScratchSize[i % 2],
                    EkcGetImageBufferSize(step.format, outWidth, outHeight, 64)))
                return false;
            // Format, size and the 64 must match the size request above, or the planes would not
            // fit the buffer.
            EkcSetupImagePlanes(&images[i % 2], state->scalingScratch[i % 2], step.format, outWidth,
                                outHeight, 64);
            out = &images[i % 2];
        }
        const bool done = step.kind == EkScaleStepScale
                              ? EkcScaleImageDirect(state, current, format, width, height, out,
                                                    outWidth, outHeight)
                              : EkcConvertImage(state, current, format, width, height, out,
                                                step.format, matrix, fullRange);
        if (!done)
            return false;
        current = out;
        // Right for both kinds: a scale step carries the format it works in, so format stays as it
        // was.
        format = step.format;
        width = outWidth;
        height = outHeight;
    }
    return true;
}
