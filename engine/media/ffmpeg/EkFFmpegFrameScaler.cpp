/*
 * Shrinks a decoded picture by one factor to the smallest size that covers the request, into a new
 * frame that the caller must free. Each check that can refuse the job returns null before anything
 * is allocated, and the source frame is left unchanged throughout. The scaler context lives in the
 * object, is reused from call to call and is freed with it.
 */
#include "engine/media/ffmpeg/EkFFmpegFrameScaler.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/render/image/EkPixelFormat.h"

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/rational.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cmath>

namespace {

// None for a picture with alpha in a format the engine does not hold: 4:2:0
// would drop the alpha, so such a picture is converted at its own size.
AVPixelFormat scaledFormat(AVPixelFormat format)
{
    // Tested before alpha, so a format with alpha that the engine holds, such as RGBA, is scaled
    // in its own format.
    if (sws_isSupportedOutput(format) && EkFromAVPixelFormat(format) != EK_PIXFMT_NONE)
        return format;
    if (EkPixelFormatHasAlpha(format))
        return AV_PIX_FMT_NONE;
    return AV_PIX_FMT_YUV420P;
}

} // namespace

CEkFFmpegFrameScaler::~CEkFFmpegFrameScaler()
{
    sws_freeContext(m_context);
}

AVFrame* CEkFFmpegFrameScaler::scaleDown(const AVFrame* frame, int width, int height)
{
    const int fromWidth = frame->width;
    const int fromHeight = frame->height;
    if (width <= 0 || height <= 0 || fromWidth <= 0 || fromHeight <= 0)
        return nullptr;
    // The larger ratio makes both sides cover the request: 1920x1080 for 640x480 gives max(0.333,
    // 0.444), hence 854x480.
    const double factor = std::max(double(width) / fromWidth, double(height) / fromHeight);
    if (factor >= 1.0)
        return nullptr;
    // Rounded up, so that the picture never falls short of the size asked.
    const int toWidth = std::max(1, int(std::ceil(fromWidth * factor - 1e-6)));
    // Taking off 1e-6 keeps floating-point noise from turning an exact 480 into 481.
    const int toHeight = std::max(1, int(std::ceil(fromHeight * factor - 1e-6)));
    // Rounding up can bring a short side back to full size: 3x1000 at factor 0.9 is still 3 wide,
    // so it is not scaled.
    if (toWidth >= fromWidth || toHeight >= fromHeight)
        return nullptr;

    const AVPixelFormat fromFormat = static_cast<AVPixelFormat>(frame->format);
    const AVPixelFormat toFormat = scaledFormat(fromFormat);
    if (toFormat == AV_PIX_FMT_NONE)
        return nullptr;
    // Returns the same context while sizes and formats stay the same; otherwise it frees the old
    // one and makes another, so the old pointer must be overwritten.
    m_context = sws_getCachedContext(m_context, fromWidth, fromHeight, fromFormat, toWidth,
                                     toHeight, toFormat, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!m_context) {
        ekCritical("sws_getCachedContext() failed!");
        return nullptr;
    }
    AVFrame* made = av_frame_alloc();
    if (!made)
        return nullptr;
    made->format = toFormat;
    made->width = toWidth;
    made->height = toHeight;
    // The buffer call needs the format and size set above. The copied properties include the
    // source's sample aspect ratio, which is replaced below.
    if (av_frame_get_buffer(made, 0) < 0 || av_frame_copy_props(made, frame) < 0 ||
        sws_scale(m_context, frame->data, frame->linesize, 0, fromHeight, made->data,
                  made->linesize) != toHeight) {
        av_frame_free(&made);
        return nullptr;
    }
    const SEkRational ratio =
        EkPixelAspectRatioOf(fromWidth, fromHeight, frame->sample_aspect_ratio);
    // Square pixels going from 1920x1080 to 854x480 become 1280:1281, which makes up for the width
    // rounded up from 853.33. The products are 64-bit because they can pass 32 bits before
    // reduction.
    av_reduce(&made->sample_aspect_ratio.num, &made->sample_aspect_ratio.den,
              int64_t(ratio.num) * fromWidth * toHeight, int64_t(ratio.den) * fromHeight * toWidth,
              INT32_MAX);
    return made;
}
