#pragma once

// The real audio source on its own thread inside an engine whose other
// components record or collect: the output stage and the file writer keep
// every block they are handed (as interleaved floats) and give the credit
// back. Shared by the tests and the benchmark.

#include "engine/core/kernel/EkObject.h"
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/core/thread/EkThread.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/source/EkStreamingAudioSource.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "tests/engine/streaming/engine/EkStreamingEngineTestSupport.h"
#include "tests/engine/streaming/EkStreamingTestFakes.h"
#include "tests/engine/streaming/source/EkVideoSourceEngineRig.h"
#include "tests/support/EkGuiApplication.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Interleaved samples of any buffer format, scaled to [-1, 1].
inline std::vector<float> EkInterleavedFloats(IEkAudioSamples* samples)
{
    SEkAudioSampleBuffers buffers = {};
    samples->GetSampleBuffers(&buffers);
    const int32_t count = samples->GetActualSampleCount();
    const int32_t channels = samples->GetChannelCount();
    const int32_t format = samples->GetSampleFormat();
    const bool planar = EkIsPlanarSampleFormat(format);
    const int32_t packed = planar ? format - 5 : format;
    std::vector<float> values;
    values.reserve(size_t(count) * size_t(channels));
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t c = 0; c < channels; ++c) {
            const uint8_t* plane = buffers.planes[planar ? c : 0];
            const size_t index = planar ? size_t(i) : size_t(i) * size_t(channels) + size_t(c);
            switch (packed) {
            case EK_SAMPLE_FMT_U8:
                values.push_back((float(plane[index]) - 128.0f) / 128.0f);
                break;
            case EK_SAMPLE_FMT_S16:
                values.push_back(float(reinterpret_cast<const int16_t*>(plane)[index]) / 32768.0f);
                break;
            case EK_SAMPLE_FMT_S32:
                values.push_back(
                    float(double(reinterpret_cast<const int32_t*>(plane)[index]) / 2147483648.0));
                break;
            case EK_SAMPLE_FMT_FLT:
                values.push_back(reinterpret_cast<const float*>(plane)[index]);
                break;
            default:
                values.push_back(float(reinterpret_cast<const double*>(plane)[index]));
                break;
            }
        }
    }
    return values;
}

// One block as the output stage or the file writer received it.
struct SEkReceivedBlock {
    int64_t time = 0;
    int32_t format = -1;
    int32_t rate = 0;
    int32_t channels = 0;
    int32_t count = 0;
    std::vector<float> samples;
};

// The output stage and the file writer of the rig: keeps the blocks and,
// unless holding, returns each one's credit at once.
class EkAudioBlockSink : public CEkObject,
                         public IEkStreamingOutputStage,
                         public IEkStreamingFileWriterComponent {
public:
    EkAudioBlockSink()
    {
        m_thread.setObjectName(CEkString("File Writer Thread"));
        m_thread.start();
        moveToThread(&m_thread);
    }
    ~EkAudioBlockSink() override
    {
        m_thread.quit();
        m_thread.wait();
    }
    void attach(CEkStreamingEngine* engine) { m_engine = engine; }

    CEkObject* receiver() override { return this; }
    void setStopFlag(bool) override {}
    void stop(uint32_t) override {}
    void postStart(const SEkFileWriterStart&) override {}
    void start(CEkStreamingTimeline*, int64_t, CEkTimeRemap*, bool) override {}
    void stop() override {}
    void pushFrame(IEkVideoFrame*, int64_t, CEkStreamingVideoFrameInfo*) override {}
    void endOfStream() override {}
    void pushAudioSamples(IEkAudioSamples* samples, int64_t streamTime) override
    {
        receive(samples, streamTime);
    }
    bool postAudioSamples(IEkAudioSamples* samples, int64_t streamTime) override
    {
        receive(samples, streamTime);
        return true;
    }

    // Without keeping, blocks are only counted (for the benchmark).
    void keepSamples(bool keep) { m_keep = keep; }
    // While holding, credits stay with the sink until release.
    void hold(bool holding) { m_holding = holding; }
    void releaseHeld()
    {
        int32_t held = 0;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            held = std::exchange(m_held, 0);
        }
        for (int32_t i = 0; i < held; ++i)
            m_engine->requestNextAudioSamples();
    }
    size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_blocks.size();
    }
    bool ended() const { return m_ended.load(); }
    std::vector<SEkReceivedBlock> blocks() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_blocks;
    }
    // Every sample received, interleaved, in order.
    std::vector<float> samples() const
    {
        std::vector<float> all;
        for (const SEkReceivedBlock& block : blocks())
            all.insert(all.end(), block.samples.begin(), block.samples.end());
        return all;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_blocks.clear();
        m_ended = false;
    }

protected:
    void customEvent(CEkEvent* event) override
    {
        if (event->type() == EkFileWriterAudioEndEventType)
            m_ended = true;
    }

private:
    void receive(IEkAudioSamples* samples, int64_t time)
    {
        SEkReceivedBlock block;
        block.time = time;
        block.format = samples->GetSampleFormat();
        block.rate = samples->GetSampleRate();
        block.channels = samples->GetChannelCount();
        block.count = samples->GetActualSampleCount();
        if (m_keep)
            block.samples = EkInterleavedFloats(samples);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_blocks.push_back(std::move(block));
            if (m_holding) {
                ++m_held;
                return;
            }
        }
        m_engine->requestNextAudioSamples();
    }

    CEkStreamingEngine* m_engine = nullptr;
    CEkThread m_thread;
    mutable std::mutex m_mutex;
    std::vector<SEkReceivedBlock> m_blocks;
    std::atomic<bool> m_holding{false};
    std::atomic<bool> m_keep{true};
    int32_t m_held = 0;
    std::atomic<bool> m_ended{false};
};

// The engine's face of the audio source, filled once the source exists
// (the source needs the engine, the engine its components).
class EkAudioSourceSlot : public IEkStreamingAudioSourceComponent {
public:
    CEkObject* receiver() override { return source; }
    void setStopFlag(bool raised) override { source->setFlag(raised); }
    void stop(uint32_t stopFlags) override { source->stop(stopFlags); }
    void addTimelineState(uint32_t id) override { source->addTimelineState(id); }
    void removeTimelineState(uint32_t id) override { source->removeTimelineState(id); }

    CEkStreamingAudioSource* source = nullptr;
};

// An audio clip of a test timeline.
struct SEkAudioTestClip {
    uint32_t track = 0;
    std::string path;
    int64_t in = 0;
    int64_t out = 0;
    int64_t trimIn = 0;
    // -1: as long as the clip; other lengths change the speed.
    int64_t trimOut = -1;
    bool keepPitch = false;
    bool loop = false;
    // A nested engine timeline instead of a file, when above 0.
    int32_t nestedTimeline = 0;
    float leftGain = 1.0f;
    float rightGain = 1.0f;
    // The clip hands out its file's probe, as a project clip does.
    bool probed = false;
};

// A crossfade ("audio_fading") from the clip starting at sourceIn to the
// next clip of the track, drawn over [in, out).
struct SEkAudioTestTransition {
    uint32_t track = 0;
    int64_t sourceIn = 0;
    int64_t in = 0;
    int64_t out = 0;
};

class EkAudioSourceRig {
public:
    EkAudioSourceRig()
        : m_videoSource("Video Source Thread", "video source", m_journal),
          m_videoProcessor("Video Processor Thread", "video processor", m_journal)
    {
        EkEnsureGuiApplication();
        EkEnsureQtEventHandler();
        EkRegisterBuiltinEffectsOnce();
        SEkStreamingEngineComponents components;
        components.videoSource = &m_videoSource;
        components.audioSource = &m_slot;
        components.videoProcessor = &m_videoProcessor;
        components.output = &sink;
        components.fileWriter = &sink;
        engine = std::make_unique<CEkStreamingEngine>(0, components);
        for (EkRecordingComponent* component : {&m_videoSource, &m_videoProcessor})
            component->watch(engine->interruption());
        sink.attach(engine.get());
        m_thread.setObjectName(CEkString("Audio Source Thread"));
        m_thread.start();
        source = new CEkStreamingAudioSource(engine.get());
        source->moveToThread(&m_thread);
        m_slot.source = source;
    }
    ~EkAudioSourceRig()
    {
        stopSource();
        m_thread.quit();
        m_thread.wait();
        delete source;
        engine.reset();
    }

    // The engine timeline id of a timeline of the clips at the rate; 0 when
    // refused.
    uint32_t addTimeline(const std::vector<SEkAudioTestClip>& clips, uint32_t sampleRate = 48000,
                         uint32_t channels = 2,
                         const std::vector<SEkAudioTestTransition>& transitions = {})
    {
        SEkVideoResolution video;
        video.imageWidth = 64;
        video.imageHeight = 36;
        CEkEngineTimeline description(video, {25, 1}, 0, sampleRate, channels, &m_timelineCallback);
        uint32_t tracks = 0;
        for (const SEkAudioTestClip& clip : clips) {
            while (tracks <= clip.track) {
                description.appendAudioTrack();
                ++tracks;
            }
            m_clipCallbacks.emplace_back(new CFakeClipCallback);
            m_clipCallbacks.back()->leftGain = clip.leftGain;
            m_clipCallbacks.back()->rightGain = clip.rightGain;
            if (clip.probed) {
                const CEkString path(clip.path.c_str());
                m_clipCallbacks.back()->fileInfo = [path](SEkAVFileInfo* info) {
                    return EkGetAVFileInfo(path, info, false, 0, nullptr);
                };
            }
            const int64_t trimOut =
                clip.trimOut < 0 ? clip.trimIn + clip.out - clip.in : clip.trimOut;
            const bool added =
                clip.nestedTimeline > 0
                    ? description.addTimelineClipToAudioTrack(
                          clip.track, clip.nestedTimeline, clip.in, clip.out, clip.trimIn, trimOut,
                          -1, clip.keepPitch, clip.loop, m_clipCallbacks.back().get())
                    : description.addAudioClip(clip.track, CEkString(clip.path.c_str()), clip.in,
                                               clip.out, clip.trimIn, trimOut, -1, clip.keepPitch,
                                               clip.loop, m_clipCallbacks.back().get());
            if (!added)
                return 0;
        }
        for (const SEkAudioTestTransition& transition : transitions) {
            if (!description.addAudioTransition(
                    transition.track, transition.sourceIn, transition.in, transition.out,
                    CEkByteArray("audio_fading"), &m_transitionCallback))
                return 0;
        }
        const uint32_t id = engine->nextTimelineId();
        return engine->addEngineTimeline(&description, id) ? id : 0;
    }

    // Starts the source in the engine state (3 playback, 5 export) as the
    // state manager would, after stopping what ran.
    void start(uint32_t timelineId, int64_t from, int64_t to, uint32_t state)
    {
        stopSource();
        sink.clear();
        engine->setState(state, 0, false);
        CEkObject::postEvent(source, new CEkAudioSourceStartPlaybackEvent(timelineId, from, to));
    }
    // Waits until the sink holds `count` blocks; false after a minute.
    bool waitForBlocks(size_t count)
    {
        return EkWaitUntil([&] { return sink.count() >= count; });
    }
    bool waitForEnd()
    {
        return EkWaitUntil([&] { return sink.ended(); });
    }
    void stopSource()
    {
        source->setFlag(true);
        source->stop(0);
        source->setFlag(false);
        engine->setState(0, 0, false);
    }

    EkAudioBlockSink sink;
    std::unique_ptr<CEkStreamingEngine> engine;
    CEkStreamingAudioSource* source = nullptr;

private:
    EkEngineJournal m_journal;
    EkRecordingComponent m_videoSource;
    EkRecordingComponent m_videoProcessor;
    EkAudioSourceSlot m_slot;
    CEkThread m_thread;
    CFakeTimelineCallback m_timelineCallback;
    CFakeTransitionCallback m_transitionCallback;
    std::deque<std::unique_ptr<CFakeClipCallback>> m_clipCallbacks;
};

// The mono mix of the left and right channels' absolute values in windows of
// `window` frames: where the sound is.
inline std::vector<float> EkWindowLevels(const std::vector<float>& interleaved, int channels,
                                         size_t window)
{
    std::vector<float> levels;
    const size_t frames = interleaved.size() / size_t(channels);
    for (size_t start = 0; start + window <= frames; start += window) {
        float peak = 0.0f;
        for (size_t i = start; i < start + window; ++i)
            for (int c = 0; c < channels; ++c)
                peak = std::max(peak, std::fabs(interleaved[i * size_t(channels) + size_t(c)]));
        levels.push_back(peak);
    }
    return levels;
}

// The frame index of the first sample louder than the threshold; -1 when none.
inline int64_t EkFirstLoudFrame(const std::vector<float>& interleaved, int channels,
                                float threshold)
{
    for (size_t i = 0; i < interleaved.size(); ++i)
        if (std::fabs(interleaved[i]) > threshold)
            return int64_t(i / size_t(channels));
    return -1;
}
