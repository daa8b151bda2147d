// The file writer's frames and buffers: conversion to what the media file
// writer takes, audio cut into the encoder's frames, and the interleaved
// writing that gives every item's request back to its source.
#include "engine/streaming/writer/EkStreamingFileWriter.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/audio/EkAudioCopier.h"
#include "engine/effects/audio/EkAudioEffect.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/effects/geometry/EkGpuResizer.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/ffmpeg/EkFFmpegChannelLayout.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameFences.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/engine/EkStreamingEngine.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace {

// Name of the property that tells a pipelined writer how many audio requests a frame stands for.
constexpr char kPipeRequestCount[] = "pipe-res-cnt";
constexpr int32_t kYuvMatrixBt2020 = 2;

// The struct is cleared first, so its entries start out null before the buffer fills it in.
SEkAudioSampleBuffers planesOf(IEkAudioSamples* samples)
{
    SEkAudioSampleBuffers planes{};
    samples->GetSampleBuffers(&planes);
    return planes;
}

} // namespace

// Each frame carries one request from the source. A frame that fails before it reaches the queue
// gives the request back here; once queued, that is left to the writing side. The result is that
// of the pump, so true means nothing failed, not that this frame has been written.
bool CEkStreamingFileWriter::QueueVideoFrame(IEkVideoFrame* frame, int64_t time)
{
    if (frame->GetMemoryLocation() != EkMemoryLocationGpu) {
        ekCritical("We currently only support GPU input frame!");
        m_engine->requestNextVideoFrame();
        return false;
    }
    EkUnknownPtr<IEkVideoFrame> prepared = PrepareVideoFrame(frame);
    if (!prepared) {
        m_engine->requestNextVideoFrame();
        return false;
    }
    EkUnknownPtr<IEkVideoFrame> queued;
    if (m_gpuInput) {
        if (prepared.get() != frame)
            EkAttachSyncObjectToVideoFrame(frame);
        queued = std::move(prepared);
    }
    else {
        // Modes 1 and 2 both count as HDR. Without HDR the matrix and transfer go in as 0 and the
        // light levels as null.
        const bool hdr = m_hdrMode != 0;
        IEkVideoFrame* converted = nullptr;
        if (EkFailed(EkConvertVideoFrameWithColorInfo(
                prepared.get(), gpu().resourceManager(), m_inputPixelFormat,
                hdr ? kYuvMatrixBt2020 : 0, hdr ? m_transferKind : 0, hdr ? m_lightLevels : nullptr,
                &converted)) ||
            !converted) {
            m_engine->requestNextVideoFrame();
            return false;
        }
        queued.reset(converted);
    }
    // Queued times count from the start of the export: with a start of 2000, a frame at 2500 is
    // queued at 500. The interleaving, the progress and the end check all work on this scale.
    m_videoQueue.push_back({std::move(queued), time - m_start});
    return PumpWriter(false, false);
}

// Gives back the same frame with one more reference when it already fits the output, otherwise a
// new frame drawn by the resizer. The caller compares pointers to tell the two apart. Null means
// failure, and the caller then returns the request.
EkUnknownPtr<IEkVideoFrame> CEkStreamingFileWriter::PrepareVideoFrame(IEkVideoFrame* frame)
{
    SEkImagePosition rect;
    SEkRational aspect, proxy;
    frame->GetImagePosition(&rect);
    frame->GetPixelAspectRatio(&aspect);
    frame->GetProxyScale(&proxy);
    const bool mirror = m_flags & EkFileWriterMirror;
    // Everything has to match, not just the size: a frame of the right size that is off centre,
    // rotated or to be mirrored still goes through the resizer.
    if (uint32_t(rect.width) == m_video.imageWidth &&
        uint32_t(rect.height) == m_video.imageHeight && rect.centerX == 0 && rect.centerY == 0 &&
        aspect == m_video.imagePAR && proxy == m_video.proxyScale &&
        frame->GetDisplayRotation() == 0 && !mirror) {
        // The smart pointer takes over a reference instead of adding one, so the caller's frame
        // needs its own here; without it the frame would be released once too often.
        frame->AddRef();
        return EkUnknownPtr<IEkVideoFrame>(frame);
    }
    IEkVideoEffectResourceManager* manager = gpu().resourceManager();
    IEkVideoEffect* resizerObject = nullptr;
    if (EkFailed(manager->GetGpuResizerEffect(&resizerObject)) || !resizerObject)
        return nullptr;
    const EkUnknownPtr<IEkVideoEffect> resizer(resizerObject);
    EkUnknownPtr<IEkEffectSettings> settings;
    // Settings are made only for mirroring; otherwise the resizer is run with null settings.
    if (mirror) {
        IEkEffectSettings* settingsObject = nullptr;
        if (EkFailed(resizer->CreateSettings(&settingsObject)) || !settingsObject)
            return nullptr;
        settings.reset(settingsObject);
        settings->SetBooleanVal(EkGpuResizerParamMirror, true);
    }
    SEkImagePosition size;
    size.width = int32_t(m_video.imageWidth);
    size.height = int32_t(m_video.imageHeight);
    // Half-float input stays half-float, so its range and precision survive the resize; every
    // other format is drawn to 8-bit RGBA.
    const int32_t format = frame->GetPixelFormat() == EK_PIXFMT_TEXTURE_RGBA16F
                               ? EK_PIXFMT_TEXTURE_RGBA16F
                               : EK_PIXFMT_TEXTURE_RGBA8;
    IEkVideoFrame* output = nullptr;
    if (EkFailed(gpu().gpuAllocator()->AllocateVideoFrame(format, size, m_video.imagePAR,
                                                          m_video.proxyScale, 0, &output)) ||
        !output)
        return nullptr;
    EkUnknownPtr<IEkVideoFrame> resized(output);
    SEkEffectOutputSpec spec;
    spec.width = size.width;
    spec.height = size.height;
    spec.pixelAspectRatio = m_video.imagePAR;
    spec.proxyScale = m_video.proxyScale;
    IEkVideoFrame* inputs[] = {frame};
    if (EkFailed(EkRenderVideoEffectToFrame(resizer.get(), inputs, 1, settings.get(), nullptr, 0,
                                            &spec, resized.get())))
        return nullptr;
    return resized;
}

// Picks the cheapest way to the output format. A buffer that matches is passed on with a new
// reference, a different rate goes to the resampler, which changes format and channels in the same
// pass, and a difference in format or channels alone goes to the copier effect.
EkUnknownPtr<IEkAudioSamples> CEkStreamingFileWriter::ConvertAudioSamples(IEkAudioSamples* samples)
{
    const bool sameRate = samples->GetSampleRate() == m_audio.sampleRate;
    if (samples->GetSampleFormat() == m_audio.sampleFormat &&
        samples->GetChannelCount() == m_audio.channelCount) {
        if (!sameRate)
            return ResampleAudioSamples(samples);
        samples->AddRef();
        return EkUnknownPtr<IEkAudioSamples>(samples);
    }
    if (!sameRate)
        return ResampleAudioSamples(samples);
    IEkAudioEffect* copierObject = nullptr;
    if (EkFailed(m_audioResources->GetAudioCopierEffect(&copierObject)) || !copierObject)
        return nullptr;
    const EkUnknownPtr<IEkAudioEffect> copier(copierObject);
    IEkEffectSettings* settingsObject = nullptr;
    if (EkFailed(copier->CreateSettings(&settingsObject)) || !settingsObject)
        return nullptr;
    const EkUnknownPtr<IEkEffectSettings> settings(settingsObject);
    settings->SetMenuVal(EkAudioCopierParamSampleFormat, uint32_t(m_audio.sampleFormat));
    settings->SetIntVal(EkAudioCopierParamChannelCount, m_audio.channelCount);
    IEkAudioSamples* inputs[] = {samples};
    IEkAudioSamples* output = nullptr;
    if (EkFailed(copier->Render(inputs, 1, settings.get(), nullptr, 0, &output)) || !output)
        return nullptr;
    return EkUnknownPtr<IEkAudioSamples>(output);
}

// The context is made at the first buffer that needs it and kept, because it holds samples back
// from one call to the next; a new one for each buffer would lose them at every join. Input rate,
// format and layout are set from that first buffer.
EkUnknownPtr<IEkAudioSamples> CEkStreamingFileWriter::ResampleAudioSamples(IEkAudioSamples* samples)
{
    const int32_t inputRate = samples->GetSampleRate();
    if (!m_resampler) {
        m_resampler = swr_alloc();
        if (!m_resampler)
            return nullptr;
        AVChannelLayout inputLayout = EkGetDefaultChannelLayout(samples->GetChannelCount());
        AVChannelLayout outputLayout = EkGetDefaultChannelLayout(m_audio.channelCount);
        av_opt_set_int(m_resampler, "in_sample_rate", inputRate, 0);
        av_opt_set_int(m_resampler, "out_sample_rate", m_audio.sampleRate, 0);
        av_opt_set_sample_fmt(m_resampler, "in_sample_fmt",
                              EkToAVSampleFormat(samples->GetSampleFormat()), 0);
        av_opt_set_sample_fmt(m_resampler, "out_sample_fmt",
                              EkToAVSampleFormat(m_audio.sampleFormat), 0);
        av_opt_set_chlayout(m_resampler, "in_chlayout", &inputLayout, 0);
        av_opt_set_chlayout(m_resampler, "out_chlayout", &outputLayout, 0);
        // The options hold their own copies of the layouts, so the local ones can be released
        // before the context is initialised.
        av_channel_layout_uninit(&inputLayout);
        av_channel_layout_uninit(&outputLayout);
        const int initialised = swr_init(m_resampler);
        if (initialised < 0) {
            ekCritical() << "swr_init() failed due to " << EkAVErrorText(initialised).c_str();
            // This also sets the member to null, so the next buffer starts again with a new
            // context instead of using a half-made one.
            swr_free(&m_resampler);
            return nullptr;
        }
    }
    const int32_t count = samples->GetActualSampleCount();
    const int64_t delayed = swr_get_delay(m_resampler, m_audio.sampleRate);
    const int64_t capacity = std::max<int64_t>(
        1, av_rescale_rnd(count + delayed, m_audio.sampleRate, inputRate, AV_ROUND_UP));
    IEkAudioSamples* allocated = nullptr;
    if (EkFailed(m_audioAllocator->AllocateAudioSamples(
            uint32_t(m_audio.sampleFormat), m_audio.sampleRate, int32_t(capacity),
            uint32_t(m_audio.channelCount), &allocated)) ||
        !allocated)
        return nullptr;
    EkUnknownPtr<IEkAudioSamples> output(allocated);
    const SEkAudioSampleBuffers in = planesOf(samples);
    SEkAudioSampleBuffers out = planesOf(output.get());
    // Output beyond the capacity stays inside the context and comes out with a later call.
    const int converted = swr_convert(m_resampler, out.planes, int(capacity),
                                      const_cast<const uint8_t**>(in.planes), count);
    if (converted < 0) {
        ekCritical("swr_convert failed!");
        return nullptr;
    }
    // The resampler may give fewer samples than were allocated, even none while its filter fills,
    // so the real count has to be stored.
    output->SetActualSampleCount(converted);
    return output;
}

// Writes as much as the mode allows. Live output empties both queues, a pipelined writer is handed
// everything at once, and otherwise the stream that is behind goes next. The drain flags then let
// out what interleaving held back.
bool CEkStreamingFileWriter::PumpWriter(bool drainVideo, bool drainAudio)
{
    int written = 0;
    if (!m_pipelined && live()) {
        // A recording writes what it has as it comes, without interleaving.
        while (WriteNextVideoFrame() > 0) {
        }
        while (WriteNextAudioSamples(false) > 0) {
        }
        return true;
    }
    if (!m_pipelined) {
        // The first video frame goes before any audio. After that audio is next while its end lies
        // before the last video time: with video at 40 and audio ending at 30 audio is written, at
        // 40 video is. When the chosen stream has nothing ready the loop stops, even if the other
        // has items, so neither runs ahead.
        for (;;) {
            bool audio = false;
            // A stream that has ended no longer holds the other one back.
            if (m_flags & EkWriterNoVideo || (m_videoEnded && m_videoQueue.empty()))
                audio = true;
            else if (m_flags & EkWriterNoAudio || m_audioEnded || m_lastVideoTime == EkNoTime)
                audio = false;
            else
                audio = m_lastAudioEnd == EkNoTime || m_lastAudioEnd < m_lastVideoTime;
            written = audio ? WriteNextAudioSamples(false) : WriteNextVideoFrame();
            if (written < 0)
                return false;
            if (written == 0)
                break;
        }
    }
    if (drainVideo || m_pipelined)
        while ((written = WriteNextVideoFrame()) > 0) {
        }
    if (written < 0)
        return false;
    if (!drainAudio && !m_pipelined)
        return true;
    // Only here can the repacker be told that no more audio follows; the other calls ask for audio
    // with false.
    while ((written = WriteNextAudioSamples(drainAudio)) > 0) {
    }
    return written == 0;
}

int CEkStreamingFileWriter::WriteNextVideoFrame()
{
    if (m_videoQueue.empty())
        return 0;
    // The frame leaves the queue before it is written, so a failed write is not tried again.
    SQueued<IEkVideoFrame> queued = std::move(m_videoQueue.front());
    m_videoQueue.pop_front();
    // Without a pipeline the request goes back before the write, so the source can work on the
    // next frame meanwhile. A pipelined writer asks through the callback instead, and the request
    // is returned here only if the write fails; doing both would return it twice.
    if (!m_pipelined)
        m_engine->requestNextVideoFrame();
    const EkResult result = m_fileWriter->WriteVideoFrame(queued.item.get(), queued.time);
    if (EkFailed(result)) {
        ekCritical("WriteVideoFrame() failed! errno%d", result);
        if (m_pipelined)
            m_engine->requestNextVideoFrame();
        return -1;
    }
    m_lastVideoTime = queued.time;
    reportProgressAt(queued.time);
    if (live())
        m_engine->notifyRecordingDuration(m_captureDeviceIndex, queued.time, m_start);
    return 1;
}

// The frame time counts from the start, so the end is made relative too. With a range of 1000 to
// 2000 and frames lasting 300, a frame at 700 ends exactly at the end and is kept, while one at
// 701 is dropped.
bool CEkStreamingFileWriter::audioFrameAfterEnd(int64_t time) const
{
    return (m_flags & EkFileWriterDropAudioAfterEnd) &&
           m_end - m_start < time + m_audioFrameDuration;
}

void CEkStreamingFileWriter::giveBackAudioRequests(int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        m_engine->requestNextAudioSamples();
}

// Takes one encoder frame from the repacker and settles the requests of the source buffers it
// accounts for. Nothing ready (0) and failure (below 0) are passed on unchanged.
int CEkStreamingFileWriter::WriteNextAudioSamples(bool final)
{
    CEkAudioFrameRepacker::SFrame frame;
    const int made = m_audioFrames.next(final, &frame);
    if (made <= 0)
        return made;
    const bool afterEnd = audioFrameAfterEnd(frame.time);
    // A dropped frame never reaches the writer, so its requests are returned here even when
    // pipelined.
    if (!m_pipelined || afterEnd)
        giveBackAudioRequests(frame.taken);
    // Counts as progress, so the pump goes on to the next frame instead of stopping.
    if (afterEnd)
        return 1;
    if (m_pipelined)
        frame.samples->SetProperty(kPipeRequestCount, CEkVariant(frame.taken));
    if (!writeAudioFrame(frame.samples.get(), frame.time, frame.taken))
        return -1;
    // Progress follows the video when there is any; audio moves it only in an export without
    // video.
    if (m_flags & EkWriterNoVideo)
        reportProgressAt(m_lastAudioEnd);
    return 1;
}

bool CEkStreamingFileWriter::writeAudioFrame(IEkAudioSamples* frame, int64_t time, int32_t requests)
{
    const EkResult result = m_fileWriter->WriteAudioSamples(&frame, &time);
    if (EkFailed(result)) {
        ekCritical("WriteAudioSamples() failed! errno=0x%d", result);
        // Without a pipeline the caller has already returned these requests before the write.
        if (m_pipelined)
            giveBackAudioRequests(requests);
        return false;
    }
    // Audio is tracked by where it ends and video by where its last frame starts; the interleaving
    // compares these two.
    m_lastAudioEnd = time + m_audioFrameDuration;
    return true;
}
