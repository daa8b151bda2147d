/*
 * Fills planes supplied by the caller from a decoded picture of the same size, choosing the route
 * by pixel format. Two ten-bit formats go to the engine's converters, 4:1:1 is resampled here, and
 * everything else, like all RGBA output, goes through FFmpeg's scaler. The matrix and range
 * arguments matter only on the scaler route; the others leave the samples in the source's own
 * matrix and range. The destination planes must already be allocated large enough.
 */
#include "engine/media/ffmpeg/EkFFmpegPictureConversion.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/image/EkImageConverter.h"

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstring>

namespace {

// Copies only pointers and line sizes, so the result is valid only as long as the frame's buffers
// are.
SEkImagePlanes planesOf(const AVFrame* frame)
{
    SEkImagePlanes planes;
    for (int i = 0; i < 4; ++i) {
        planes.planes[i] = frame->data[i];
        planes.lineSizes[i] = frame->linesize[i];
    }
    return planes;
}

// One 4:2:0 chroma row from one or two full-height 4:1:1 rows: each source
// sample (the mean of the pair) fills two destination samples.
void widenChromaRow(const uint8_t* first, const uint8_t* second, uint8_t* destination,
                    int sourceSamples, int destinationSamples)
{
    for (int i = 0; i < sourceSamples; ++i) {
        // The sum is computed as int, so it cannot overflow a byte; the mean rounds down, 100 and
        // 103 giving 101.
        const uint8_t value = uint8_t((first[i] + second[i]) >> 1);
        // The bound matters when the width is not a multiple of four: 5 pixels have 2 source and 3
        // destination samples, so the second source sample is written only once.
        for (int k = 0; k < 2 && 2 * i + k < destinationSamples; ++k)
            destination[2 * i + k] = value;
    }
}

// 4:1:1 chroma has a quarter of the width and the full height, 4:2:0 half of each, so chroma is
// doubled across and halved down while luma is copied unchanged.
void yuv411ToYuv420(const AVFrame* frame, const SEkImagePlanes& destination)
{
    const int width = frame->width;
    const int height = frame->height;
    // Copied row by row because the line sizes of source and destination may differ and may
    // include padding.
    for (int row = 0; row < height; ++row)
        std::memcpy(destination.planes[0] + row * destination.lineSizes[0],
                    frame->data[0] + row * frame->linesize[0], size_t(width));
    // Both counts round up so that a partial group at the right edge keeps its chroma: 720 pixels
    // give 180 and 360 samples, 718 give 180 and 359.
    const int sourceSamples = (width + 3) / 4;
    const int destinationSamples = (width + 1) / 2;
    for (int plane = 1; plane <= 2; ++plane) {
        const uint8_t* source = frame->data[plane];
        const int sourceLine = frame->linesize[plane];
        for (int row = 0; row < (height + 1) / 2; ++row) {
            const uint8_t* first = source + 2 * row * sourceLine;
            // An odd height leaves the last row alone: it pairs with itself.
            const uint8_t* second = 2 * row + 1 < height ? first + sourceLine : first;
            widenChromaRow(first, second,
                           destination.planes[plane] + row * destination.lineSizes[plane],
                           sourceSamples, destinationSamples);
        }
    }
}

// Any matrix other than BT.601 and BT.2020 is treated as BT.709.
int swsColorSpaceOf(int32_t yuvMatrix)
{
    switch (yuvMatrix) {
    case EkYuvColorMatrixBt601:
        return SWS_CS_ITU601;
    case EkYuvColorMatrixBt2020:
        return SWS_CS_BT2020;
    default:
        return SWS_CS_ITU709;
    }
}

// Input and output have the same size, so the scaler only changes the pixel format and chroma
// layout. The context is made for this call alone and freed before the row count is checked, so
// both outcomes release it.
EkResult scaleInto(const AVFrame* frame, const SEkImagePlanes& destination, AVPixelFormat format,
                   int32_t yuvMatrix, bool fullRange)
{
    SwsContext* context = sws_getCachedContext(
        nullptr, frame->width, frame->height, static_cast<AVPixelFormat>(frame->format),
        frame->width, frame->height, format, SWS_POINT, nullptr, nullptr, nullptr);
    if (!context) {
        ekCritical("sws_getCachedContext() failed!");
        return EkErrUnexpected;
    }
    // Left to itself the scaler squeezes full-range YUV into the studio
    // range and turns RGB into BT.601, while the frame is tagged with the
    // source's range and matrix: the planes are written to match the tags.
    const int* coefficients = sws_getCoefficients(swsColorSpaceOf(yuvMatrix));
    // Source and destination get the same matrix and range, so YUV samples are not shifted on the
    // way to YUV. The last three values are neutral: brightness 0, and contrast and saturation of
    // 1.0 in 16.16 fixed point.
    sws_setColorspaceDetails(context, coefficients, fullRange, coefficients, fullRange, 0, 1 << 16,
                             1 << 16);
    const int rows = sws_scale(context, frame->data, frame->linesize, 0, frame->height,
                               destination.planes, destination.lineSizes);
    sws_freeContext(context);
    if (rows != frame->height) {
        // Rows the scaler did not write would reach the screen as garbage.
        ekCritical("sws_scale() return 0!");
        return EkErrUnexpected;
    }
    return EkOk;
}

} // namespace

EkResult EkConvertAVFrameToYuv420P(const AVFrame* frame, const SEkImagePlanes& destination,
                                   int32_t yuvMatrix, bool fullRange)
{
    const SEkImagePlanes source = planesOf(frame);
    // The engine's converters and the 4:1:1 route report no failure; only the scaler route can
    // return an error.
    switch (frame->format) {
    case AV_PIX_FMT_YUV420P10LE:
        EkcYuv420P10ToYuv420P(&source, &destination, uint32_t(frame->width),
                              uint32_t(frame->height));
        return EkOk;
    case AV_PIX_FMT_YUV422P10LE:
        EkcYuv422P10ToYuv420P(&source, &destination, uint32_t(frame->width),
                              uint32_t(frame->height));
        return EkOk;
    case AV_PIX_FMT_YUV411P:
        yuv411ToYuv420(frame, destination);
        return EkOk;
    default:
        return scaleInto(frame, destination, AV_PIX_FMT_YUV420P, yuvMatrix, fullRange);
    }
}

EkResult EkConvertAVFrameToRgba(const AVFrame* frame, const SEkImagePlanes& destination,
                                int32_t yuvMatrix, bool fullRange)
{
    // RGBA is a single interleaved plane, so only the first destination plane is written.
    return scaleInto(frame, destination, AV_PIX_FMT_RGBA, yuvMatrix, fullRange);
}
