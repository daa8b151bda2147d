/*
 * Moves video frames between host memory and the GPU by borrowing copier effects and allocators
 * from the resource manager. Uploads allocate a GPU frame and fill it through the copy function,
 * which may first convert the source on the host into something the GPU copier takes. Downloads
 * run the other way: the GPU copier writes a host frame, and a second host conversion follows when
 * it cannot write the requested format. Colours, gain and light levels travel as frame attributes,
 * so they are set before the render that needs them. New frames stay in local holders until the
 * work has succeeded, and only then go to the caller.
 */
#include "engine/effects/framework/EkVideoFrameTransfers.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/frames/EkVideoFrameHdrInfo.h"
#include "engine/render/image/EkPixelFormat.h"

#include <algorithm>
#include <vector>

namespace {

// This is a range test on the numeric order of the enumerators. Every format from EK_PIXFMT_ARGB
// to EK_PIXFMT_TEXTURE_RGBA16F counts as having alpha, so a format inserted between the two
// changes the answer.
bool hasAlpha(int32_t format)
{
    return format >= EK_PIXFMT_ARGB && format <= EK_PIXFMT_TEXTURE_RGBA16F;
}

// A frame of the format with the other frame's geometry and rotation.
EkResult allocateLike(IEkVideoFrameAllocator* allocator, IEkVideoFrame* like, int32_t format,
                      IEkVideoFrame** frame)
{
    SEkImagePosition rect;
    SEkRational ratio, proxy;
    like->GetImagePosition(&rect);
    like->GetPixelAspectRatio(&ratio);
    like->GetProxyScale(&proxy);
    return allocator->AllocateVideoFrame(format, rect, ratio, proxy, like->GetDisplayRotation(),
                                         frame);
}

// A host frame of the format with the other frame's geometry, from the
// manager's host allocator.
EkResult allocateHostLike(IEkVideoEffectResourceManager* manager, IEkVideoFrame* like,
                          int32_t format, IEkVideoFrame** frame)
{
    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    EkResult result = manager->GetHostVideoFrameAllocator(&allocator.object);
    // The manager answers EkOk with a null pointer when it has no host allocator. That case
    // becomes an error here, before allocateLike would dereference the null.
    if (EkSucceeded(result) && !allocator.object)
        result = EkErrNullPointer;
    if (EkSucceeded(result))
        result = allocateLike(allocator.object, like, format, frame);
    return result;
}

} // namespace

EkResult EkGetRequiredGpuAllocator(IEkVideoEffectResourceManager* manager,
                                   IEkVideoFrameAllocator** allocator)
{
    *allocator = nullptr;
    const EkResult result = manager->GetGpuVideoFrameAllocator(allocator);
    // Only a successful call that yields no allocator goes on to the log line. A failure, such as
    // a call from the wrong thread, is returned with its own code.
    if (EkFailed(result) || *allocator)
        return result;
    ekCritical("No GPU video frame allocator in the video effect resource manager!");
    return EkErrGpuResource;
}

EkResult EkConvertHostVideoFrame(IEkVideoFrame* source, IEkVideoEffectResourceManager* manager,
                                 int32_t format, IEkVideoFrame** frame)
{
    SEkCountedHolder<IEkVideoEffect> copier;
    SEkCountedHolder<IEkVideoFrame> made;
    EkResult result = manager->GetHostCopierEffect(&copier.object);
    if (EkSucceeded(result))
        result = allocateHostLike(manager, source, format, &made.object);
    if (EkFailed(result))
        return result;
    // The colour description is put on the new frame before Render, so the copier already finds it
    // on its destination. A grey source gets a fixed one instead of a copy of its own.
    if (source->GetPixelFormat() == EK_PIXFMT_GRAY8) {
        EkSetVideoFrameYuvColorInfo(made.object, EkYuvColorMatrixBt601, 1);
    }
    else {
        EkCopyVideoFrameYuvColorInfo(source, made.object);
    }
    result = copier.object->Render(&source, 1, made.object, nullptr, nullptr, 0);
    if (EkFailed(result))
        return result;
    *frame = made.take();
    return EkOk;
}

namespace {

float sdrToHdrGain(IEkVideoFrame* frame)
{
    bool ok = false;
    // A missing or non-numeric attribute leaves ok false and gives 1.0, which the caller's "above
    // 1" test treats as no gain.
    const float gain = frame->GetAttribute("sdr-to-hdr-rgb-gain").toFloat(&ok);
    return ok ? gain : 1.0f;
}

} // namespace

EkResult EkCopyHostFrameToGpuFrame(IEkVideoFrame* source, IEkVideoEffectResourceManager* manager,
                                   IEkVideoFrame* destination)
{
    if (!source || !manager || !destination)
        return EkErrNullPointer;
    if (source->GetMemoryLocation() != EkMemoryLocationHost ||
        destination->GetMemoryLocation() != EkMemoryLocationGpu)
        return EkErrInvalidArg;
    SEkCountedHolder<IEkVideoEffect> copier;
    EkResult result = manager->GetHostGpuCopierEffect(&copier.object);
    if (EkFailed(result))
        return result;
    // Read now, while source is still the caller's frame. It may be replaced below by a converted
    // frame, to which EkConvertHostVideoFrame does not pass this attribute on.
    const float gain = sdrToHdrGain(source);
    std::vector<int32_t> formats;
    copier.object->GetSupportedPixelFormats(0, &formats);

    const int32_t format = source->GetPixelFormat();
    const int32_t destinationFormat = destination->GetPixelFormat();
    // Three-byte RGB is opaque like YUV: the copier supplies the alpha, and
    // the host copier has no conversion from it to a four-byte format.
    const bool opaque =
        EkcIsYuvPixelFormat(format) || format == EK_PIXFMT_RGB24 || format == EK_PIXFMT_BGR24;
    // Being in the copier's list is not enough: a format that is not opaque must also agree with
    // the destination about alpha. A listed RGB24 source passes for either kind of destination.
    const bool taken = std::find(formats.begin(), formats.end(), format) != formats.end() &&
                       (opaque || hasAlpha(format) == hasAlpha(destinationFormat));
    SEkCountedHolder<IEkVideoFrame> converted;
    if (!taken) {
        int32_t intermediate = hasAlpha(destinationFormat) ? EK_PIXFMT_RGBA : EK_PIXFMT_RGB24;
        if (format == EK_PIXFMT_GRAY8) {
            intermediate = EK_PIXFMT_YUV420P;
        }
        else if (EkcIsYuvPixelFormat(format)) {
            // An unlisted YUV source stays YUV if it can, taking the first YUV format the copier
            // lists. With a list of RGBA then YUV420P, a YUV422P10 source becomes YUV420P. Without
            // a YUV entry the first listed format is used, and with an empty list the source's
            // own.
            const auto yuv = std::find_if(formats.begin(), formats.end(), EkcIsYuvPixelFormat);
            intermediate = yuv != formats.end() ? *yuv : formats.empty() ? format : formats[0];
        }
        result = EkConvertHostVideoFrame(source, manager, intermediate, &converted.object);
        if (EkFailed(result))
            return result;
        // Only the local pointer changes. The holder declared outside the block keeps the
        // converted frame alive until Render below has used it.
        source = converted.object;
    }

    SEkCountedHolder<IEkEffectSettings> settings;
    // Settings remain null unless both conditions hold. A gain of 2.0 is passed on for a
    // half-float destination and ignored for an 8-bit one.
    if (destinationFormat == EK_PIXFMT_TEXTURE_RGBA16F && gain > 1.0f) {
        result = copier.object->CreateSettings(&settings.object);
        if (EkFailed(result))
            return result;
        settings.object->SetSdrToHdrGain(gain);
    }
    return copier.object->Render(&source, 1, destination, settings.object, nullptr, 0);
}

EkResult EkUploadVideoFrameToGpu(IEkVideoFrame* source, IEkVideoEffectResourceManager* manager,
                                 IEkVideoFrame** frame)
{
    if (!source || !manager || !frame)
        return EkErrNullPointer;
    if (source->GetMemoryLocation() == EkMemoryLocationGpu)
        return EkErrInvalidArg;
    SEkCountedHolder<IEkVideoFrameAllocator> allocator;
    EkResult result = EkGetRequiredGpuAllocator(manager, &allocator.object);
    if (EkFailed(result))
        return result;
    // The choice also decides whether an SDR-to-HDR gain can act, because
    // EkCopyHostFrameToGpuFrame applies it only to half-float destinations.
    const int32_t format = source->GetAttribute("upload-to-gpu-half-float").toBool()
                               ? EK_PIXFMT_TEXTURE_RGBA16F
                               : EK_PIXFMT_TEXTURE_RGBA8;
    SEkCountedHolder<IEkVideoFrame> made;
    result = allocateLike(allocator.object, source, format, &made.object);
    if (EkSucceeded(result))
        result = EkCopyHostFrameToGpuFrame(source, manager, made.object);
    if (EkFailed(result))
        return result;
    *frame = made.take();
    return EkOk;
}

EkResult EkConvertVideoFrameWithColorInfo(IEkVideoFrame* source,
                                          IEkVideoEffectResourceManager* manager,
                                          int32_t pixelFormat, int32_t yuvColorMatrix,
                                          int32_t transferCharacteristic,
                                          const float* hdrLuminances, IEkVideoFrame** frame)
{
    if (!source || !manager || !frame)
        return EkErrNullPointer;
    *frame = nullptr;
    if (source->GetMemoryLocation() != EkMemoryLocationGpu)
        return EkErrInvalidArg;
    // The formats "host_gpu_copier" writes; others go through YUV420P.
    const int32_t written[] = {EK_PIXFMT_YUV420P,   EK_PIXFMT_YUYV422,   EK_PIXFMT_RGBA,
                               EK_PIXFMT_YUV420P10, EK_PIXFMT_YUV422P10, EK_PIXFMT_P010};
    // A request for P010 is downloaded directly in one step. A request for RGB24 is not in the
    // list, so the picture is downloaded as YUV420P and converted on the host afterwards.
    const int32_t first =
        std::find(std::begin(written), std::end(written), pixelFormat) != std::end(written)
            ? pixelFormat
            : EK_PIXFMT_YUV420P;
    SEkCountedHolder<IEkVideoEffect> copier;
    SEkCountedHolder<IEkVideoFrame> downloaded;
    EkResult result = allocateHostLike(manager, source, first, &downloaded.object);
    if (EkSucceeded(result))
        result = manager->GetHostGpuCopierEffect(&copier.object);
    if (EkFailed(result))
        return result;
    // What the copier needs to pack the picture: the matrix of a YUV target
    // and, for HDR output, the transfer and the two light levels (kept as
    // values: the caller's record need not outlive the frame).
    if (EkcIsYuvPixelFormat(first))
        EkSetFrameYuvColorMatrix(downloaded.object, yuvColorMatrix);
    // Zero means "not given": the attribute is then left unset rather than written as 0.
    if (transferCharacteristic != 0)
        downloaded.object->SetAttribute(EkFrameAttrColorTransfer,
                                        CEkVariant(transferCharacteristic));
    if (hdrLuminances)
        EkSetVideoFrameHdrInfo(downloaded.object, hdrLuminances);
    // No settings are passed, so the attributes set above are the only way the matrix, transfer
    // and light levels reach the copier.
    result = copier.object->Render(&source, 1, downloaded.object, nullptr, nullptr, 0);
    if (EkFailed(result))
        return result;
    if (first == pixelFormat) {
        *frame = downloaded.take();
        return EkOk;
    }
    // The host copier carries the YUV colours over to a YUV target.
    SEkCountedHolder<IEkVideoFrame> converted;
    result = EkConvertHostVideoFrame(downloaded.object, manager, pixelFormat, &converted.object);
    if (EkFailed(result))
        return result;
    // EkConvertHostVideoFrame sets no HDR information on the frame it makes, so the light levels
    // are carried over here when the downloaded frame has them.
    float luminances[2];
    if (EkGetVideoFrameHdrInfo(downloaded.object, luminances))
        EkSetVideoFrameHdrInfo(converted.object, luminances);
    *frame = converted.take();
    return EkOk;
}

EkResult EkConvertVideoFrame(IEkVideoFrame* source, IEkVideoEffectResourceManager* manager,
                             int32_t pixelFormat, IEkVideoFrame** frame)
{
    // The zero transfer and the null pointer leave their attributes unset, but matrix 0 is still
    // written to a YUV download.
    return EkConvertVideoFrameWithColorInfo(source, manager, pixelFormat, 0, 0, nullptr, frame);
}
