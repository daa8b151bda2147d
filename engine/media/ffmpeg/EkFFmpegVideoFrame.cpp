/*
 * Turns a decoded AVFrame into an engine video frame: by reference where the engine holds the
 * pixel format, by conversion to 8-bit 4:2:0 or RGBA where it does not.
 * EkCreateVideoFrameFromAVFrame checks the input, picks one of the two ways and then tags the
 * result with the matrix, range, primaries and transfer of the source frame. The conversion is
 * given the same matrix and range as the tags, so both have to keep coming from yuvMatrixOf and
 * isFullRange. The source frame stays the caller's either way.
 */
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/media/ffmpeg/EkFFmpegFrameWrappers.h"
#include "engine/media/ffmpeg/EkFFmpegPictureConversion.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/frames/EkBaseVideoFrame.h"
#include "engine/render/frames/EkHostImageBlock.h"
#include "engine/render/frames/EkHostVideoFrame.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/frames/EkVideoFrameHdrInfo.h"
#include "engine/render/image/EkPixelFormat.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/mastering_display_metadata.h>
#include <libavutil/rational.h>
}

namespace {

// A decoded picture whose pixel format the engine holds, kept as a clone.
class CEkFFMpegVideoFrame : public CEkBaseVideoFrame {
public:
    // Takes over the frame, which the destructor frees, so the caller passes a clone and must not
    // free it. The pixel format is the engine's value, not the AVPixelFormat.
    CEkFFMpegVideoFrame(AVFrame* frame, int32_t pixelFormat, const SEkRational& pixelAspectRatio,
                        int32_t displayRotation, const SEkRational& proxyScale)
        : m_frame(frame)
    {
        m_pixelFormat = pixelFormat;
        m_memoryLocation = EkMemoryLocationHost;
        m_imagePosition = {frame->width, frame->height, 0, 0};
        m_pixelAspectRatio = pixelAspectRatio;
        m_displayRotation = displayRotation;
        m_proxyScale = proxyScale;
    }

    // Lends the clone's own plane pointers without copying, so they hold only while this object
    // lives. Strides come from FFmpeg and can be wider than the picture: rows have to be stepped
    // by lineSizes. Planes that a format lacks are null, as the last two are for P010.
    EkResult GetHostPlanes(SEkImagePlanes* planes) override
    {
        if (!planes)
            return EkErrNullPointer;
        for (int i = 0; i < 4; ++i) {
            planes->planes[i] = m_frame->data[i];
            planes->lineSizes[i] = m_frame->linesize[i];
        }
        return EkOk;
    }
    CXraTexture* GetTexture() override { return nullptr; }

private:
    ~CEkFFMpegVideoFrame() override { av_frame_free(&m_frame); }

    AVFrame* m_frame;
};

// The picture in the engine's 8-bit 4:2:0 planes, or in straight RGBA when it
// carries alpha, written in the YUV matrix and range its frame is tagged with.
EkResult convertedFrame(const AVFrame* frame, const SEkRational& ratio, int32_t rotation,
                        const SEkRational& proxyScale, int32_t yuvMatrix, bool fullRange,
                        bool withAlpha, IEkVideoFrame** result)
{
    const uint32_t width = uint32_t(frame->width);
    const uint32_t height = uint32_t(frame->height);
    const int32_t format = withAlpha ? EK_PIXFMT_RGBA : EK_PIXFMT_YUV420P;
    constexpr uint32_t kRowAlignment = 4;
    // The size here and the layout below must be given the same format, dimensions and row
    // alignment, or the planes would not match the block.
    void* block = EkAllocHostImageBlock(EkcImageBufferSize(format, width, height, kRowAlignment));
    if (!block)
        return EkErrOutOfMemory;
    SEkImagePlanes planes;
    EkcGetImagePlanesLayout(&planes, static_cast<uint8_t*>(block), format, width, height,
                            kRowAlignment);
    const EkResult converted = withAlpha
                                   ? EkConvertAVFrameToRgba(frame, planes, yuvMatrix, fullRange)
                                   : EkConvertAVFrameToYuv420P(frame, planes, yuvMatrix, fullRange);
    // No frame object holds the block yet, so a failed conversion has to free it here.
    if (EkFailed(converted)) {
        EkFreeHostImageBlock(block);
        return converted;
    }
    *result = new CEkHostVideoFrameWrapper(block, planes, format, frame->width, frame->height,
                                           ratio, rotation, proxyScale);
    return EkOk;
}

// Untagged video follows the players' convention: a standard-definition
// picture (narrower than 1280 and at most 576 lines) was made for BT.601, a
// larger one for BT.709. Reading SD as BT.709 turns full green into 216.
bool isStandardDefinition(const AVFrame* frame)
{
    return frame->width < 1280 && frame->height <= 576;
}

// The size decides only when the matrix is unspecified: an untagged 720x576 picture gets BT.601,
// an untagged 1024x768 one BT.709 because it has more than 576 lines. A tag not listed here gives
// BT.709 at any size.
int32_t yuvMatrixOf(const AVFrame* frame)
{
    switch (frame->colorspace) {
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
        return EkYuvColorMatrixBt601;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return EkYuvColorMatrixBt2020;
    case AVCOL_SPC_UNSPECIFIED:
        return isStandardDefinition(frame) ? EkYuvColorMatrixBt601 : EkYuvColorMatrixBt709;
    default:
        return EkYuvColorMatrixBt709;
    }
}

// The YUVJ formats mean full range by themselves, so they count even when color_range is
// unspecified.
bool isFullRange(const AVFrame* frame)
{
    const int format = frame->format;
    return frame->color_range == AVCOL_RANGE_JPEG || format == AV_PIX_FMT_YUVJ420P ||
           format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P;
}

// Mastering maximum luminance and maximum content light level, 1000 each
// unless the frame's side data says otherwise (the last entry of a kind wins).
void setHdrInfo(const AVFrame* frame, IEkVideoFrame* result)
{
    float info[2] = {1000.0f, 1000.0f};
    for (int i = 0; i < frame->nb_side_data; ++i) {
        const AVFrameSideData* side = frame->side_data[i];
        if (side->type == AV_FRAME_DATA_MASTERING_DISPLAY_METADATA) {
            const auto* mastering = reinterpret_cast<const AVMasteringDisplayMetadata*>(side->data);
            // With a zero denominator there is no usable ratio and the default of 1000 stays. A
            // luminance of 6000000/10000 gives 600.
            if (mastering->has_luminance && mastering->max_luminance.den != 0)
                info[0] = float(av_q2d(mastering->max_luminance));
        }
        else if (side->type == AV_FRAME_DATA_CONTENT_LIGHT_LEVEL) {
            info[1] = float(reinterpret_cast<const AVContentLightMetadata*>(side->data)->MaxCLL);
        }
    }
    EkSetVideoFrameHdrInfo(result, info);
}

// The matrix is set on every frame, the other attributes only where they apply, so code reading
// them has to treat a missing one as "not so". The transfer value is 1 for PQ (SMPTE 2084) and 2
// for HLG; HDR luminance is attached for these two alone.
void setColorAttributes(const AVFrame* frame, bool nonPremultiplied, IEkVideoFrame* result)
{
    if (nonPremultiplied)
        result->SetAttribute(EkFrameAttrNonPremultiplied, true);
    EkSetFrameYuvColorMatrix(result, yuvMatrixOf(frame));
    if (frame->color_primaries == AVCOL_PRI_BT2020)
        result->SetAttribute(EkFrameAttrColorPrimaries, 1);
    if (isFullRange(frame))
        result->SetAttribute(EkFrameAttrFullRangeYuv, true);
    if (frame->color_trc == AVCOL_TRC_SMPTE2084 || frame->color_trc == AVCOL_TRC_ARIB_STD_B67) {
        result->SetAttribute(EkFrameAttrColorTransfer,
                             frame->color_trc == AVCOL_TRC_SMPTE2084 ? 1 : 2);
        setHdrInfo(frame, result);
    }
}

// The 10-bit formats the engine can hold as they are; they are converted only when the caller asks
// for it.
bool isDeepFormat(int32_t engineFormat)
{
    return engineFormat == EK_PIXFMT_YUV420P10 || engineFormat == EK_PIXFMT_YUV422P10 ||
           engineFormat == EK_PIXFMT_P010;
}

} // namespace

// Writes the result only on success, so after an error the caller's pointer is unchanged.
EkResult EkCreateVideoFrameFromAVFrame(const AVFrame* frame, int32_t displayRotation,
                                       bool nonPremultiplied, bool convertDeepFormats,
                                       IEkVideoFrame** result, const SEkRational& proxyScale)
{
    if (!frame || !result)
        return EkErrNullPointer;
    if (frame->format == AV_PIX_FMT_NONE) {
        ekCritical("Pixel format(%d) of AVFrame is not supported!", frame->format);
        return EkErrInvalidArg;
    }
    // Checked before convertedFrame casts the sizes to unsigned, where a negative one would become
    // a huge buffer size.
    if (frame->width <= 0 || frame->height <= 0) {
        ekCritical("Invalid AVFrame size!");
        return EkErrInvalidArg;
    }
    const SEkRational ratio =
        EkPixelAspectRatioOf(frame->width, frame->height, frame->sample_aspect_ratio);
    const int32_t engineFormat = EkFromAVPixelFormat(static_cast<AVPixelFormat>(frame->format));
    IEkVideoFrame* wrapped = nullptr;
    // A YUV420P10 frame, for example, is converted to 8 bits when convertDeepFormats is set and
    // cloned at full depth when it is not.
    if (engineFormat == EK_PIXFMT_NONE || (convertDeepFormats && isDeepFormat(engineFormat))) {
        const EkResult converted = convertedFrame(
            frame, ratio, displayRotation, proxyScale, yuvMatrixOf(frame), isFullRange(frame),
            EkPixelFormatHasAlpha(static_cast<AVPixelFormat>(frame->format)), &wrapped);
        if (EkFailed(converted))
            return converted;
    }
    else {
        // The clone refers to the same reference-counted picture buffers, so the caller may free
        // its frame while the engine frame is in use.
        AVFrame* clone = av_frame_clone(frame);
        if (!clone) {
            ekCritical("Failed to clone AVFrame!");
            return EkErrOutOfMemory;
        }
        wrapped = new CEkFFMpegVideoFrame(clone, engineFormat, ratio, displayRotation, proxyScale);
    }
    setColorAttributes(frame, nonPremultiplied, wrapped);
    *result = wrapped;
    return EkOk;
}
