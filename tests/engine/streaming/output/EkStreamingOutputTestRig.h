#pragma once

#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/effects/audio/EkAudioEffect.h"
#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/audio_output/EkAudioOutputBackend.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/output/EkStreamingOutput.h"
#include "tests/engine/streaming/engine/EkStreamingEngineTestSupport.h"
#include "tests/engine/streaming/EkStreamingTestTimeline.h"
#include "tests/engine/streaming/output/EkVirtualStreamingClock.h"
#include "tests/support/EkGuiApplication.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

// An output stage on a virtual clock, with its audio output on the paced
// null device (paced by the same clock and recording what it plays), behind
// an engine over recording components in playback of timeline 9 to live
// window 3. Make it after EkEnsureOutputRigEnvironment.
// A block of 1024 stereo s16 samples at 44.1 kHz, all of one value.
inline IEkAudioSamples* EkMakeTestAudioBlock(IEkAudioSamplesAllocator* allocator)
{
    IEkAudioSamples* samples = nullptr;
    allocator->AllocateAudioSamples(EK_SAMPLE_FMT_S16, 44100, 1024, 2, &samples);
    SEkAudioSampleBuffers buffers{};
    samples->GetSampleBuffers(&buffers);
    std::fill_n(reinterpret_cast<int16_t*>(buffers.planes[0]), 2048, int16_t(1000));
    samples->SetActualSampleCount(1024);
    return samples;
}

// The stream time of the index-th such block, in microseconds.
inline int64_t EkTestAudioBlockTime(int64_t index)
{
    return (index * 1024 * 1000000 + 22050) / 44100;
}

inline void EkEnsureOutputRigEnvironment()
{
    EkEnsureGuiApplication();
    ASSERT_TRUE(EkEnsureQtEventHandler());
}

class EkStreamingOutputRig {
public:
    static constexpr int64_t kStartClock = 1000;

    // Without `withDevice` the audio output has no device description.
    explicit EkStreamingOutputRig(uint32_t engineFlags,
                                  EkAudioOutputBackend backend = EkAudioOutputPacedNull,
                                  bool withDevice = true)
        : recorder(std::make_shared<CEkPlayedAudioRecorder>()), engineRig(engineFlags),
          description(EkLoadTimelineCases("timelines.json")[0])
    {
        description.applyOps();
        engineRig.engine->addEngineTimeline(&description.description(), 9);
        timeline = engineRig.engine->findEngineTimeline(9);
        engineRig.engine->setState(EkStreamingEnginePlayback, 0, false);
        engineRig.engine->setCurrentIds(9, 3);

        SEkAudioOutputTarget target;
        target.backend = backend;
        if (backend == EkAudioOutputAlsa)
            target.alsaPcmName = "ek_no_such_pcm";
        target.monotonicNs = [this] { return clock.now() * 1000000; };
        target.recorder = recorder;
        CEkAbstractAudioOutputDeviceInfo* info = CreateAudioOutputDeviceInfo(target);
        output = std::make_unique<CEkStreamingOutput>(engineRig.engine.get(), &clock,
                                                      withDevice ? EkAudioOutputDeviceOf(info)
                                                                 : SEkAudioOutputDevice());
        info->release();
        output->start(EkTimeCriticalPriority);
        clock.set(kStartClock);

        EkCreateHostVideoFrameAllocator(0, &m_frameAllocator);
        CreateHostAudioSamplesAllocator(&m_samplesAllocator);
    }

    ~EkStreamingOutputRig()
    {
        output->stop();
        output->quit();
        output->wait();
        output.reset();
        engineRig.engine->setState(EkStreamingEngineStopped, 0, false);
        engineRig.engine->removeEngineTimeline(9);
        m_frameAllocator->Release();
        m_samplesAllocator->Release();
    }

    // Audio blocks pushed after this start follow each other from its start
    // time on.
    void startPlayback(bool lowLatency = false, int64_t startTime = 0)
    {
        m_blocksStartTime = startTime;
        m_pushedBlocks = 0;
        output->start(timeline, startTime, nullptr, lowLatency);
    }

    void pushFrame(int64_t streamTime)
    {
        IEkVideoFrame* frame = nullptr;
        m_frameAllocator->AllocateVideoFrame(0, SEkImagePosition{16, 16, 8, 8}, {1, 1}, {1, 1}, 0,
                                             &frame);
        output->pushFrame(frame, streamTime, nullptr);
        frame->Release();
    }

    // Blocks of 1024 stereo s16 samples, each of one constant value, from the
    // stream start on.
    void pushBlocks(int count)
    {
        for (int i = 0; i < count; ++i) {
            IEkAudioSamples* samples = EkMakeTestAudioBlock(m_samplesAllocator);
            output->pushAudioSamples(samples,
                                     m_blocksStartTime + EkTestAudioBlockTime(m_pushedBlocks++));
            samples->Release();
        }
    }

    // The callback's lines that begin with the prefix, once the bridge has
    // delivered the engine's reports.
    std::vector<std::string> reports(const std::string& prefix)
    {
        QCoreApplication::processEvents();
        std::vector<std::string> lines;
        for (const std::string& line : engineRig.journal.lines())
            if (line.compare(0, prefix.size(), prefix) == 0)
                lines.push_back(line);
        return lines;
    }

    // Waits until the line was reported; false after ten seconds.
    bool awaitReport(const std::string& line)
    {
        for (int i = 0; i < 10000; ++i) {
            const std::vector<std::string> lines = reports(line);
            if (std::find(lines.begin(), lines.end(), line) != lines.end())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Milliseconds on the clock at which the first buffer holding sound
    // began to play; -1 when none did.
    int64_t firstSoundStart() const
    {
        const int64_t ns = firstSoundStartNs(0);
        return ns < 0 ? -1 : ns / 1000000;
    }
    // Nanoseconds on the clock at which the first buffer holding sound
    // began to play from the clock's millisecond `from` on; -1 when none did.
    int64_t firstSoundStartNs(int64_t from) const
    {
        for (const SEkPlayedAudioBuffer& buffer : recorder->buffers())
            if (buffer.startNs >= from * 1000000 &&
                std::any_of(buffer.bytes.begin(), buffer.bytes.end(),
                            [](uint8_t b) { return b != 0; }))
                return buffer.startNs;
        return -1;
    }

    // Waits until the device was given sound or silence that plays on to
    // the clock's millisecond `until`; false after ten seconds. The output
    // tops up its silence only when its thread runs, which on a busy machine
    // can be many clock steps late.
    bool awaitAudioQueuedUntil(int64_t until) const
    {
        for (int i = 0; i < 10000; ++i) {
            for (const SEkPlayedAudioBuffer& buffer : recorder->buffers()) {
                const int64_t frameBytes =
                    int64_t(buffer.format.channelCount) * buffer.format.sampleSize / 8;
                const int64_t frames =
                    frameBytes > 0 ? int64_t(buffer.bytes.size()) / frameBytes : 0;
                if (buffer.startNs + frames * 1000000000 / buffer.format.sampleRate >=
                    until * 1000000)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    EkVirtualStreamingClock clock;
    std::shared_ptr<CEkPlayedAudioRecorder> recorder;
    EkRecordingEngine engineRig;
    CTestTimeline description;
    CEkStreamingTimeline* timeline = nullptr;
    std::unique_ptr<CEkStreamingOutput> output;

private:
    IEkVideoFrameAllocator* m_frameAllocator = nullptr;
    IEkAudioSamplesAllocator* m_samplesAllocator = nullptr;
    int64_t m_pushedBlocks = 0;
    int64_t m_blocksStartTime = 0;
};
