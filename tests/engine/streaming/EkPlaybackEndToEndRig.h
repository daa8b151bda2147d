#pragma once

// A real engine playing a flash-and-beep clip (a white frame and a 40 ms
// 1 kHz beep at the start of every second) from a video and an audio track,
// with the sound going to the device the process-wide target names. It
// records when each frame was presented and, through the paced null
// device's recorder, what was played and when. Shared by the tests and the
// A/V sync benchmark.

#include "engine/core/kernel/EkElapsedTimer.h"
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/media/audio_output/EkAudioOutputBackend.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineCallback.h"
#include "tests/engine/streaming/EkStreamingTestFakes.h"
#include "tests/support/EkGuiApplication.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Makes the clip of `seconds` seconds at the path with ffmpeg; true on success.
inline bool EkMakeFlashAndBeepClip(const std::string& path, int seconds)
{
    const std::string d = std::to_string(seconds);
    const std::string command =
        "ffmpeg -nostdin -v error -y -f lavfi -i \"color=c=black:s=1280x720:r=25:d=" + d +
        ",drawbox=c=white:t=fill:enable='lt(mod(n,25),1)'\" -f lavfi -i "
        // The beep is computed per sample: a filter's enable option is read
        // once per audio frame of 1024 samples, which would start the beeps
        // up to 21 ms after their second.
        "\"aevalsrc='0.125*sin(2*PI*1000*t)*lt(mod(t,1),0.04)':s=48000:d=" +
        d +
        "\" -c:v libx264 -preset ultrafast "
        "-pix_fmt yuv420p -c:a pcm_s16le -shortest \"" +
        path + "\" >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// The clip's audio as ffmpeg resamples it to the rate, mono of the left channel.
inline std::vector<float> EkReferenceAudio(const std::string& clip, const std::string& raw,
                                           int rate)
{
    const std::string command = "ffmpeg -nostdin -v error -y -i \"" + clip + "\" -ar " +
                                std::to_string(rate) + " -ac 2 -f s16le \"" + raw +
                                "\" >/dev/null 2>&1";
    std::vector<float> samples;
    if (std::system(command.c_str()) != 0)
        return samples;
    std::ifstream file(raw, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)),
                            std::istreambuf_iterator<char>());
    const auto* values = reinterpret_cast<const int16_t*>(bytes.data());
    for (size_t i = 0; i + 1 < bytes.size() / 2; i += 2)
        samples.push_back(values[i] / 32768.0f);
    return samples;
}

// Sample positions where a beep begins: a sample above the threshold after
// at least half a second of quiet.
inline std::vector<int64_t> EkBeepOnsets(const std::vector<float>& samples, int rate)
{
    std::vector<int64_t> onsets;
    int64_t quiet = rate;
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::fabs(samples[i]) > 0.05f) {
            if (quiet >= rate / 2)
                onsets.push_back(int64_t(i));
            quiet = 0;
        }
        else {
            ++quiet;
        }
    }
    return onsets;
}

// Pearson correlation of two equally long runs.
inline double EkCorrelation(const float* a, const float* b, size_t count)
{
    double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
    for (size_t i = 0; i < count; ++i) {
        sa += a[i];
        sb += b[i];
        saa += double(a[i]) * a[i];
        sbb += double(b[i]) * b[i];
        sab += double(a[i]) * b[i];
    }
    const double n = double(count);
    const double cov = sab - sa * sb / n;
    const double var = (saa - sa * sa / n) * (sbb - sb * sb / n);
    return var > 0 ? cov / std::sqrt(var) : 0.0;
}

// The engine's reports: presented frames with their monotonic time, the end.
class EkPlaybackReports : public IEkStreamingEngineCallback {
public:
    void onLiveWindowFrame(IEkVideoFrame*, int64_t streamTime, uint32_t,
                           CEkStreamingVideoFrameInfo*) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.push_back({streamTime, EkMonotonicNanoseconds()});
    }
    void onPlaybackPreloadingCompletion(uint32_t) override {}
    void onFirstVideoFramePresented(uint32_t) override {}
    void onPlaybackTimelinePosition(uint32_t, int64_t) override {}
    void onPlaybackStopped(uint32_t) override {}
    void onPlaybackEOF(uint32_t) override { ended = true; }
    void onCompileProgress(uint32_t, int32_t) override {}
    void onCompileFloatProgress(uint32_t, float) override {}
    void onCompileCompleted(uint32_t, bool, int32_t, const CEkString&, int32_t) override {}
    void onStreamingEngineStateChanged(uint32_t) override {}
    void onPlaybackException(uint32_t, int32_t, const CEkString&) override {}
    void onStreamingError(int32_t, const CEkString&) override {}
    void onPlaybackDelayed(uint32_t, int64_t, bool) override {}
    void onSeekingTimelinePosition(uint32_t, int64_t) override {}
    void onWebWaitingStatus(int32_t, bool) override {}
    void onAudioOutputLevels(uint32_t, double, double, int64_t) override {}
    void onCaptureDeviceCapsReady(int32_t, const SEkCaptureDeviceCaps&) override {}
    void onCaptureDeviceAutoFocusComplete(bool, int32_t) override {}
    void onCaptureDeviceNotice(int32_t) override {}
    void onCaptureRecordingDuration(int32_t, int64_t, int64_t) override {}
    void onCaptureRecordingFinished(int32_t) override {}
    void onCaptureRecordingError(int32_t) override {}

    struct Presented {
        int64_t streamTime;
        int64_t monotonicNs;
    };
    std::vector<Presented> frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    std::atomic<bool> ended{false};

private:
    mutable std::mutex m_mutex;
    std::vector<Presented> m_frames;
};

class EkPlaybackEndToEndRig {
public:
    // The target is set before the engine describes its device.
    explicit EkPlaybackEndToEndRig(const SEkAudioOutputTarget& target)
    {
        EkEnsureGuiApplication();
        EkEnsureQtEventHandler();
        EkRegisterBuiltinEffectsOnce();
        EkSetAudioOutputTarget(target);
        engine.reset(CEkStreamingEngine::create(0));
        if (engine)
            engine->setCallback(&reports);
    }
    ~EkPlaybackEndToEndRig()
    {
        if (engine) {
            engine->stop(0);
            engine.reset();
        }
        EkSetAudioOutputTarget(SEkAudioOutputTarget());
    }

    // Plays the whole clip of `seconds` seconds to live window 1; true once
    // its end was reported.
    bool play(const std::string& clip, int seconds)
    {
        SEkVideoResolution video;
        video.imageWidth = 1280;
        video.imageHeight = 720;
        CEkEngineTimeline description(video, {25, 1}, 0, 48000, 2, &m_timelineCallback);
        const int64_t end = int64_t(seconds) * 1000000;
        const CEkString path(clip.c_str());
        description.appendVideoTrack(&m_trackCallback, false);
        description.appendAudioTrack();
        if (!description.addVideoClip(0, path, 0, end, 0, end, false, &m_videoClip, 0) ||
            !description.addAudioClip(0, path, 0, end, 0, end, -1, false, false, &m_audioClip))
            return false;
        const uint32_t id = engine->nextTimelineId();
        if (!engine->addEngineTimeline(&description, id))
            return false;
        if (!engine->playbackTimeline(id, 0, end, 1, video, 0, nullptr, 0))
            return false;
        const auto giveUp =
            std::chrono::steady_clock::now() + std::chrono::seconds(seconds * 3 + 30);
        while (!reports.ended && std::chrono::steady_clock::now() < giveUp) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        QCoreApplication::processEvents();
        engine->stop(0);
        engine->removeEngineTimeline(id);
        return reports.ended;
    }

    EkPlaybackReports reports;
    std::unique_ptr<CEkStreamingEngine> engine;

private:
    CFakeTimelineCallback m_timelineCallback;
    CFakeTrackCallback m_trackCallback;
    CFakeClipCallback m_videoClip;
    CFakeClipCallback m_audioClip;
};

// What the recorder holds as one run of left-channel samples (s16 stereo),
// with the monotonic time of its first sample.
struct SEkPlayedRun {
    std::vector<float> samples;
    // Each buffer's first sample index and when it began to play.
    std::vector<std::pair<size_t, int64_t>> bufferStarts;
    int rate = 0;

    // When the sample at the index was played, on the monotonic clock.
    int64_t playedAtNs(size_t index) const
    {
        auto buffer = bufferStarts.begin();
        for (auto it = bufferStarts.begin(); it != bufferStarts.end() && it->first <= index; ++it)
            buffer = it;
        return buffer->second + int64_t(index - buffer->first) * 1000000000 / rate;
    }
};
inline SEkPlayedRun EkPlayedRun(const CEkPlayedAudioRecorder& recorder)
{
    SEkPlayedRun run;
    for (const SEkPlayedAudioBuffer& buffer : recorder.buffers()) {
        run.rate = buffer.format.sampleRate;
        run.bufferStarts.push_back({run.samples.size(), buffer.startNs});
        const auto* values = reinterpret_cast<const int16_t*>(buffer.bytes.data());
        for (size_t i = 0; i + 1 < buffer.bytes.size() / 2; i += 2)
            run.samples.push_back(values[i] / 32768.0f);
    }
    return run;
}
