/*
 * Turns decoded units into what the conversion writer takes, and posts them to it. Video frames
 * are cropped to the output's shape, scaled and converted to the writer's pixel format; audio is
 * resampled if its rate differs and gets new continuous times. StartPass must come before the
 * units of a pass, since crop, resampler and counters last for one pass. The two streams meet in
 * m_lastOutputVideoTime, which limits the audio once the video has ended. A unit that is not
 * posted gives its credit back to the worker.
 */
#include "engine/export/conversion/EkFileConvertMediaProcessing.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/effects/audio/EkAudioEffect.h"
#include "engine/export/conversion/EkFileConvertEngineWorker.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/ffmpeg/EkFFmpegChannelLayout.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/image/EkImageScaler.h"
#include "engine/render/image/EkPixelFormat.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

namespace {

// The formats the writers take from a conversion; any other becomes YUV420P.
bool IsConvertOutputFormat(int32_t format)
{
    return format == EK_PIXFMT_YUV420P || format == EK_PIXFMT_NV12 || format == EK_PIXFMT_NV21 ||
           format == EK_PIXFMT_YUV420P10 || format == EK_PIXFMT_P010;
}

// How far plane 1 and 2 move for a crop at (x, y): bytes per chroma sample
// pair step and whether the chroma rows are halved.
struct SCropLayout {
    int32_t lumaBytes;   // bytes per pixel of plane 0
    int32_t chromaBytes; // bytes per step of x / 2 in planes 1 and 2
    bool halfRows;       // chroma rows are y / 2
    int planes;
};

// Fills the layout for formats whose planes can be moved to a crop; returns false and leaves it
// untouched for others.
bool CropLayoutOf(int32_t format, SCropLayout* layout)
{
    switch (format) {
    case EK_PIXFMT_YUV420P:
        *layout = {1, 1, true, 3};
        return true;
    case EK_PIXFMT_YUV420P10:
        *layout = {2, 2, true, 3};
        return true;
    case EK_PIXFMT_YUV422P:
        *layout = {1, 1, false, 3};
        return true;
    case EK_PIXFMT_YUV422P10:
        *layout = {2, 2, false, 3};
        return true;
    case EK_PIXFMT_NV12:
    case EK_PIXFMT_NV21:
        *layout = {1, 2, true, 2};
        return true;
    // One step of x / 2 covers an interleaved pair of 2-byte samples. At x = 16 both planes move
    // 32 bytes.
    case EK_PIXFMT_P010:
        *layout = {2, 4, true, 2};
        return true;
    case EK_PIXFMT_YUYV422:
    case EK_PIXFMT_UYVY422:
        // x is even: two pixels share four bytes.
        *layout = {2, 0, false, 1};
        return true;
    case EK_PIXFMT_GRAY8:
        *layout = {1, 0, false, 1};
        return true;
    case EK_PIXFMT_RGB24:
    case EK_PIXFMT_BGR24:
        *layout = {3, 0, false, 1};
        return true;
    case EK_PIXFMT_ARGB:
    case EK_PIXFMT_RGBA:
    case EK_PIXFMT_BGRA:
        *layout = {4, 0, false, 1};
        return true;
    default:
        return false;
    }
}

// Converts a sample count at a rate to microseconds: 24000 samples at 48000 Hz are 500000. The
// rate must not be zero.
int64_t MicrosecondsOfSamples(int64_t count, int32_t rate)
{
    return EkRescaleRational(count, SEkRational{1, rate}, SEkRational{1, 1000000});
}

} // namespace

SEkConvertCropRect EkComputeConvertCrop(int32_t width, int32_t height, int32_t outputWidth,
                                        int32_t outputHeight)
{
    // Starts as the whole frame, which is also the answer when a size is zero or negative.
    SEkConvertCropRect crop{0, 0, width, height};
    if (width <= 0 || height <= 0 || outputWidth <= 0 || outputHeight <= 0)
        return crop;
    const double ratio = double(outputWidth) / outputHeight;
    // The source is at least as wide as the output shape, so the sides are cut; otherwise top and
    // bottom. For 1920x1080 into 1080x1920 the ratio is 0.5625, the width 607 and x 656; the width
    // then becomes 606.
    if (double(width) / height >= ratio) {
        crop.width = int32_t(height * ratio);
        crop.x = (width - crop.width) / 2;
    }
    else {
        crop.height = int32_t(width / ratio);
        crop.y = (height - crop.height) / 2;
    }
    // Rounding down moves the window only towards the top left and shrinks it, so it stays inside
    // the frame. Even values keep x / 2 and y / 2 exact for the chroma planes.
    crop.x &= ~15;
    crop.y &= ~1;
    crop.width &= ~1;
    crop.height &= ~1;
    // A very thin source can round to nothing: 1000x2 into a 1:2 shape gives width 1, then 0.
    if (crop.width < 2 || crop.height < 2)
        return SEkConvertCropRect{0, 0, width, height};
    return crop;
}

// Changes only the plane pointers; the line sizes stay, since rows keep their distance in memory.
// The caller must still pass the crop's size to whatever reads the planes.
bool EkOffsetPlanesToCrop(SEkImagePlanes* planes, int32_t format, int32_t x, int32_t y)
{
    SCropLayout layout;
    if (!CropLayoutOf(format, &layout))
        return false;
    // The products are widened to 64 bits before they are added to the pointer.
    planes->planes[0] += int64_t(x) * layout.lumaBytes + int64_t(y) * planes->lineSizes[0];
    const int32_t chromaY = layout.halfRows ? y / 2 : y;
    // For NV12 at (656, 2) plane 0 moves 656 bytes and two rows, plane 1 moves 328 * 2 bytes and
    // one row.
    for (int plane = 1; plane < layout.planes; ++plane)
        planes->planes[plane] +=
            int64_t(x / 2) * layout.chromaBytes + int64_t(chromaY) * planes->lineSizes[plane];
    return true;
}

// The reverse path receives this object while it is still being built: members declared after
// m_reverse are not initialised yet, so its constructor must not use them.
CEkFileConvertMediaProcessing::CEkFileConvertMediaProcessing(CEkFileConvertEngineWorker& worker)
    : m_worker(worker), m_reverse(worker, *this)
{
    EkcInitImageConverter(&m_imageConverter);
}

CEkFileConvertMediaProcessing::~CEkFileConvertMediaProcessing()
{
    FreeResampler();
    EkcReleaseImageConverter(&m_imageConverter);
}

void CEkFileConvertMediaProcessing::FreeResampler()
{
    // swr_free also sets the pointer to null, which makes the next resampling build a new context
    // and a second call harmless.
    if (m_resampler)
        swr_free(&m_resampler);
}

void CEkFileConvertMediaProcessing::StartPass()
{
    // The context is configured from the first buffer it resamples, so one left from an earlier
    // pass could have the wrong rates, format or channels.
    FreeResampler();
    m_cropComputed = false;
    m_writerSynchronised = false;
    m_lastOutputVideoTime = 0;
    m_audioSamplesSent = 0;
    if (m_worker.pass().readerFlags & EkConvertReaderReverse)
        m_reverse.StartPass();
}

void CEkFileConvertMediaProcessing::StopPass()
{
    // Runs for forward passes too, although StartPass sets up the reverse path only for reverse
    // ones.
    m_reverse.StopPass();
}

// Takes over the caller's reference: the event's pointer releases it. The time is kept because
// ProcessAudioSample compares audio with it after the video has ended.
void CEkFileConvertMediaProcessing::PostVideoFrameToWriter(IEkVideoFrame* frame, int64_t outputTime)
{
    m_lastOutputVideoTime = outputTime;
    m_worker.PostToWriter(new CEkFileConvertVideoFrameEvent(frame, outputTime, 0));
}

void CEkFileConvertMediaProcessing::EndVideoStream()
{
    // From here on ProcessVideoFrame drops frames, and ProcessAudioSample stops at the last posted
    // video time.
    m_worker.mutablePass().videoEnded = true;
    m_worker.PostToWriter(new CEkEvent(EkConvertWriterVideoEnded));
}

bool CEkFileConvertMediaProcessing::ProcessVideoFrame(IEkVideoFrame* frame, int64_t timestamp,
                                                      int32_t flag)
{
    const SEkFileConvertPass& pass = m_worker.pass();
    if (pass.videoEnded) {
        m_worker.ReturnVideoCredit(false);
        return true;
    }
    // The reverse path gets null frames and times past the range as well, so this must stay ahead
    // of the end test below.
    if (pass.readerFlags & EkConvertReaderReverse)
        return m_reverse.ProcessReverseSegment(frame, timestamp, flag);
    // The range excludes its end: with pass.to at 5000000 a frame at 5000000 ends the stream. A
    // null frame is the reader's end of stream.
    if (!frame || timestamp >= pass.to) {
        ekDebug() << "ProcessVideoFrame video stream is eos!" << (long long)timestamp << " "
                  << (long long)pass.to;
        EndVideoStream();
        m_worker.ReturnVideoCredit(true);
        return true;
    }
    IEkVideoFrame* processed = PreprocessVideoFrame(frame);
    if (!processed) {
        ekCritical() << "PreprocessVideoFrame error!";
        m_worker.ReturnVideoCredit(true);
        return false;
    }
    // Output times count from the start of the range: a frame at 2500000 with pass.from at 2000000
    // goes out at 500000. No credit is returned here for a posted frame.
    PostVideoFrameToWriter(processed, timestamp - pass.from);
    return true;
}

const SEkConvertCropRect& CEkFileConvertMediaProcessing::CropFor(int32_t width, int32_t height)
{
    // The crop of the pass's first frame is kept; a later frame too small for
    // it gets its own, so that no read leaves the frame.
    const bool fits = m_crop.x + m_crop.width <= width && m_crop.y + m_crop.height <= height;
    // The flag is needed because the initial empty crop would fit every frame. The returned
    // reference is to m_crop, so the next call may change what it shows.
    if (!m_cropComputed || !fits) {
        const SEkVideoResolution& output = m_worker.pass().video;
        m_crop = EkComputeConvertCrop(width, height, int32_t(output.imageWidth),
                                      int32_t(output.imageHeight));
        m_cropComputed = true;
    }
    return m_crop;
}

// Returns a reference the caller owns: the given frame itself if nothing has to change, else a new
// one. Null also covers a failed allocation or scaling.
IEkVideoFrame* CEkFileConvertMediaProcessing::PreprocessVideoFrame(IEkVideoFrame* frame)
{
    if (!frame)
        return nullptr;
    // Done once per pass, before the format is asked for below. Without the wait the answer could
    // predate the writer's start.
    if (!m_writerSynchronised) {
        // Once the writer has handled its start it has chosen its input format.
        m_worker.SyncWithWriter();
        m_writerSynchronised = true;
    }
    const SEkVideoResolution& output = m_worker.pass().video;
    SEkImagePosition rect;
    frame->GetImagePosition(&rect);
    SEkRational aspect, proxy;
    frame->GetPixelAspectRatio(&aspect);
    frame->GetProxyScale(&proxy);
    const int32_t sourceFormat = frame->GetPixelFormat();
    int32_t target = m_worker.WriterInputPixelFormat();
    // -1 states no preference, so the source format is kept if it is one of the accepted outputs.
    if (target == -1)
        target = sourceFormat;
    if (!IsConvertOutputFormat(target))
        target = EK_PIXFMT_YUV420P;

    // Size, position, pixel aspect, proxy scale and format must all match to pass the frame on
    // without a copy.
    if (rect.width == int32_t(output.imageWidth) && rect.height == int32_t(output.imageHeight) &&
        rect.centerX == 0 && rect.centerY == 0 && aspect == output.imagePAR &&
        proxy == output.proxyScale && sourceFormat == target) {
        frame->AddRef();
        return frame;
    }

    const SEkConvertCropRect& crop = CropFor(rect.width, rect.height);
    IEkVideoFrame* result = nullptr;
    SEkImagePosition size;
    size.width = int32_t(output.imageWidth);
    size.height = int32_t(output.imageHeight);
    IEkVideoFrameAllocator* allocator = m_worker.hostVideoFrameAllocator();
    if (!allocator ||
        EkFailed(allocator->AllocateVideoFrame(target, size, output.imagePAR, output.proxyScale,
                                               frame->GetDisplayRotation(), &result)))
        return nullptr;

    SEkImagePlanes source;
    frame->GetHostPlanes(&source);
    // Moves the local copy of the pointers, so the source frame itself is unchanged. The crop's
    // width and height go to the scaler separately.
    EkOffsetPlanesToCrop(&source, sourceFormat, crop.x, crop.y);
    // Must come before the query below, which reads the matrix and range from the result. For
    // sources that are not YUV the result keeps its own colour information.
    if (EkcIsYuvPixelFormat(sourceFormat))
        EkCopyVideoFrameYuvColorInfo(frame, result);
    int32_t matrix = 0;
    bool fullRange = false;
    EkGetVideoFrameYuvColorInfo(result, &matrix, &fullRange);
    SEkImagePlanes destination;
    result->GetHostPlanes(&destination);
    if (!EkcScaleImage(&m_imageConverter, &source, sourceFormat, uint32_t(crop.width),
                       uint32_t(crop.height), &destination, target, output.imageWidth,
                       output.imageHeight, matrix, fullRange ? 1 : 0)) {
        // A frame the scaler refused holds no picture: it must not be encoded.
        result->Release();
        return nullptr;
    }
    return result;
}

// The given buffer stays the caller's; the event gets its own reference. A posted buffer's credit
// is not returned here.
bool CEkFileConvertMediaProcessing::ProcessAudioSample(IEkAudioSamples* samples, int64_t timestamp)
{
    SEkFileConvertPass& pass = m_worker.mutablePass();
    if (pass.audioEnded) {
        m_worker.ReturnAudioCredit(false);
        return true;
    }
    // Audio from the PCM cache runs from 0.
    const int64_t end = pass.reverseCacheAudio ? pass.to - pass.from : pass.to;
    // The end of the stream comes without samples and with no time to use.
    const bool ended = !samples || timestamp >= end;
    const int64_t position =
        ended ? 0 : (pass.reverseCacheAudio ? timestamp : timestamp - pass.from);
    // The audio never outlasts the written video.
    const bool beyondVideo = !ended && pass.videoEnded && position > m_lastOutputVideoTime;
    // The video limit applies only after videoEnded, as more frames may come until then. With the
    // last frame at 4960000, audio at 4960000 still passes and audio at 4970000 ends the stream.
    if (ended || beyondVideo) {
        ekDebug() << "ProcessAudioSample is eos";
        pass.audioEnded = true;
        m_worker.PostToWriter(new CEkEvent(EkConvertWriterAudioEnded));
        m_worker.ReturnAudioCredit(true);
        return true;
    }
    IEkAudioSamples* output = samples;
    if (samples->GetSampleRate() != pass.audio.sampleRate) {
        output = ResampleAudioSamples(samples, pass.audio.sampleRate);
        if (!output) {
            // No event will carry the dropped buffer. The sample count is not advanced either, so
            // the next buffer follows without a gap in time.
            m_worker.ReturnAudioCredit(true);
            return true;
        }
    }
    else {
        // The event releases one reference; the resampled buffer brings its own, the unchanged one
        // needs it added.
        output->AddRef();
    }
    // Continuous times whatever the source's were.
    const int64_t outputTime = MicrosecondsOfSamples(m_audioSamplesSent, pass.audio.sampleRate);
    // Added after the time was taken, so a buffer starts where the previous one ended: the first
    // at 0, the one after 48000 samples at 48000 Hz at 1000000. Counting samples keeps rounding
    // errors from adding up.
    m_audioSamplesSent += output->GetActualSampleCount();
    m_worker.PostToWriter(new CEkFileConvertAudioSamplesEvent(output, outputTime, 0));
    return true;
}

IEkAudioSamples* CEkFileConvertMediaProcessing::ResampleAudioSamples(IEkAudioSamples* samples,
                                                                     int32_t targetRate)
{
    const int32_t sourceRate = samples->GetSampleRate();
    const int32_t count = samples->GetActualSampleCount();
    // The rounded output count: 1024 samples from 44100 to 48000 Hz give 1114.56, so 1115. Invalid
    // rates or an empty buffer give 0 and are refused below.
    const int32_t expected = sourceRate > 0 && targetRate > 0
                                 ? int32_t(count / (double(sourceRate) / targetRate) + 0.5)
                                 : 0;
    if (expected <= 0) {
        ekCritical() << "current sample rate is invalid! sampleRate:" << targetRate;
        return nullptr;
    }
    const int32_t format = samples->GetSampleFormat();
    const int32_t channels = samples->GetChannelCount();
    IEkAudioSamplesAllocator* allocator = m_worker.hostAudioSamplesAllocator();
    IEkAudioSamples* output = nullptr;
    if (!allocator ||
        EkFailed(allocator->AllocateAudioSamples(uint32_t(format), targetRate, expected + 10,
                                                 uint32_t(channels), &output)))
        return nullptr;
    // One context serves successive buffers, because its filter carries samples over from one to
    // the next. Only the rate changes; format and channel layout are the same on both sides.
    if (!m_resampler) {
        m_resampler = swr_alloc();
        if (!m_resampler) {
            output->Release();
            return nullptr;
        }
        AVChannelLayout layout = EkGetDefaultChannelLayout(channels);
        av_opt_set_int(m_resampler, "in_sample_rate", sourceRate, 0);
        av_opt_set_int(m_resampler, "out_sample_rate", targetRate, 0);
        av_opt_set_sample_fmt(m_resampler, "in_sample_fmt", EkToAVSampleFormat(format), 0);
        av_opt_set_sample_fmt(m_resampler, "out_sample_fmt", EkToAVSampleFormat(format), 0);
        av_opt_set_chlayout(m_resampler, "in_chlayout", &layout, 0);
        av_opt_set_chlayout(m_resampler, "out_chlayout", &layout, 0);
        // The options hold their own copies of the layout.
        av_channel_layout_uninit(&layout);
        const int initialised = swr_init(m_resampler);
        if (initialised < 0) {
            ekCritical() << "swr_init() failed due to " << EkAVErrorText(initialised).c_str();
            // A context that failed to initialise must not stay in m_resampler, or the next call
            // would skip the setup and use it.
            FreeResampler();
            output->Release();
            return nullptr;
        }
    }
    SEkAudioSampleBuffers in, out;
    samples->GetSampleBuffers(&in);
    output->GetSampleBuffers(&out);
    const int converted = swr_convert(m_resampler, out.planes, expected + 10,
                                      const_cast<const uint8_t**>(in.planes), count);
    // Zero is no error: the resampler may still hold the whole input in its filter. The caller
    // drops the buffer in either case.
    if (converted <= 0) {
        if (converted < 0)
            ekCritical() << "swr_convert failed!";
        output->Release();
        return nullptr;
    }
    output->SetActualSampleCount(converted);
    return output;
}
