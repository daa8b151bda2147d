#pragma once

// A real engine for the video source: its host frames, its reports and
// timelines built straight from descriptions, shared by the tests and the
// benchmark (which has no test paths).

#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/core/text/EkString.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/media/capture/EkCaptureDeviceCaps.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/streaming/timeline/EkEngineTimeline.h"
#include "engine/streaming/engine/EkStreamingEngine.h"
#include "engine/streaming/engine/EkStreamingEngineCallback.h"
#include "engine/streaming/processor/EkStreamingVideoFrameGrabberCallback.h"
#include "engine/streaming/source/EkStreamingVideoSource.h"
#include "tests/engine/streaming/EkStreamingTestFakes.h"
#include "tests/support/EkGuiApplication.h"

#include <QCoreApplication>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

constexpr int64_t kEkSecond = 1000000;

// Runs ffmpeg (quiet, overwriting) with the arguments; true on success.
inline bool EkRunFfmpeg(const std::string& arguments)
{
    return std::system(("ffmpeg -nostdin -v error -y " + arguments + " >/dev/null 2>&1").c_str()) ==
           0;
}

// ffmpeg's frame of a file at a time through a filter, as packed RGBA.
inline std::string EkReferenceFrame(const std::string& folder, const std::string& clip,
                                    double seconds, const std::string& filter)
{
    const std::string path = folder + "/reference.rgba";
    if (!EkRunFfmpeg("-ss " + std::to_string(seconds) + " -i '" + clip + "' -frames:v 1 -vf " +
                     filter + " -pix_fmt rgba -f rawvideo '" + path + "'"))
        return {};
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Peak signal-to-noise ratio of the colour channels of two RGBA pictures.
inline double EkRgbaPsnr(const std::string& a, const std::string& b)
{
    if (a.empty() || a.size() != b.size())
        return 0.0;
    double squares = 0.0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3)
            continue;
        const double d = double(uint8_t(a[i])) - double(uint8_t(b[i]));
        squares += d * d;
        ++count;
    }
    return squares == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 * double(count) / squares);
}

// Waits on the GUI thread, handling the engine's reports, until the test
// holds; false after a minute (a hung pipeline, not a timing check).
inline bool EkWaitUntil(const std::function<bool()>& test)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!test()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    QCoreApplication::processEvents();
    return true;
}

// One finished frame the engine handed to the host: packed RGBA (empty when
// the engine had no frame) at its stream time.
struct SEkGrabbedFrame {
    int64_t time = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::string rgba;
};

// Takes the engine's host frames (seeks with flag 0x1, playback with 0x4).
class EkFrameGrabber : public IEkStreamingVideoFrameGrabberCallback {
public:
    int32_t grabbedPixelFormat() override { return EK_PIXFMT_RGBA; }
    void onVideoFrameGrabbed(IEkVideoFrame* frame, int64_t streamTime) override
    {
        SEkGrabbedFrame grabbed;
        grabbed.time = streamTime;
        SEkImagePosition size;
        SEkImagePlanes planes;
        if (frame && EkSucceeded(frame->GetImagePosition(&size)) &&
            EkSucceeded(frame->GetHostPlanes(&planes))) {
            grabbed.width = size.width;
            grabbed.height = size.height;
            if (keepPixels)
                grabbed.rgba.reserve(size_t(size.width) * size_t(size.height) * 4);
            for (int32_t row = 0; keepPixels && row < size.height; ++row)
                grabbed.rgba.append(reinterpret_cast<const char*>(planes.planes[0]) +
                                        size_t(row) * size_t(planes.lineSizes[0]),
                                    size_t(size.width) * 4);
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.push_back(std::move(grabbed));
    }
    size_t count() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames.size();
    }
    std::vector<SEkGrabbedFrame> frames() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    // The stream times so far, without the pixels: waits poll this, since
    // copying every frame each poll holds the lock the engine's hand-over
    // needs and slows the very playback being waited for.
    std::vector<int64_t> times() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<int64_t> times;
        times.reserve(m_frames.size());
        for (const SEkGrabbedFrame& frame : m_frames)
            times.push_back(frame.time);
        return times;
    }
    void clear()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_frames.clear();
    }

    // Off, frames are recorded without their pixels (the benchmark's
    // playback measures the engine, not copies of its output).
    std::atomic<bool> keepPixels{true};

private:
    mutable std::mutex m_mutex;
    std::vector<SEkGrabbedFrame> m_frames;
};

// The engine's reports on the GUI thread that the source's tests read.
class EkEngineReports : public IEkStreamingEngineCallback {
public:
    // On the video processor's thread.
    void onLiveWindowFrame(IEkVideoFrame* frame, int64_t streamTime, uint32_t liveWindowId,
                           CEkStreamingVideoFrameInfo*) override
    {
        SEkImagePosition size;
        frame->GetImagePosition(&size);
        std::lock_guard<std::mutex> lock(m_mutex);
        liveWindowFrames.push_back(
            std::to_string(liveWindowId) + " " + std::to_string(streamTime) + " " +
            std::to_string(size.width) + "x" + std::to_string(size.height) +
            (frame->GetMemoryLocation() == EkMemoryLocationGpu ? " gpu" : ""));
    }
    std::vector<std::string> liveWindow() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return liveWindowFrames;
    }
    void onPlaybackPreloadingCompletion(uint32_t) override {}
    void onFirstVideoFramePresented(uint32_t) override {}
    void onPlaybackTimelinePosition(uint32_t, int64_t) override {}
    void onPlaybackStopped(uint32_t) override {}
    void onPlaybackEOF(uint32_t) override {}
    void onCompileProgress(uint32_t, int32_t) override {}
    void onCompileFloatProgress(uint32_t, float) override {}
    void onCompileCompleted(uint32_t, bool, int32_t, const CEkString&, int32_t) override {}
    void onStreamingEngineStateChanged(uint32_t) override {}
    void onPlaybackException(uint32_t, int32_t code, const CEkString& text) override
    {
        exceptions.push_back(std::to_string(code) + " " + text.toUtf8().constData());
    }
    void onStreamingError(int32_t, const CEkString&) override {}
    void onPlaybackDelayed(uint32_t, int64_t, bool) override {}
    void onSeekingTimelinePosition(uint32_t, int64_t) override { ++seekPositions; }
    void onWebWaitingStatus(int32_t, bool) override {}
    void onAudioOutputLevels(uint32_t, double, double, int64_t) override {}
    void onCaptureDeviceCapsReady(int32_t deviceIndex, const SEkCaptureDeviceCaps& caps) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        captureCaps.emplace_back(deviceIndex, caps);
    }
    void onCaptureDeviceAutoFocusComplete(bool succeeded, int32_t deviceIndex) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        autoFocus.emplace_back(deviceIndex, succeeded);
    }
    std::vector<std::pair<int32_t, SEkCaptureDeviceCaps>> capsReports() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return captureCaps;
    }
    std::vector<std::pair<int32_t, bool>> autoFocusReports() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return autoFocus;
    }
    // Recording reports on the GUI thread: "started 0", "duration 0 <time>
    // <start>", "finished 0", "error 0".
    void onCaptureDeviceNotice(int32_t deviceIndex) override
    {
        recordingReports.push_back("started " + std::to_string(deviceIndex));
    }
    void onCaptureRecordingDuration(int32_t deviceIndex, int64_t duration,
                                    int64_t startTime) override
    {
        recordingReports.push_back("duration " + std::to_string(deviceIndex) + " " +
                                   std::to_string(duration) + " " + std::to_string(startTime));
    }
    void onCaptureRecordingFinished(int32_t deviceIndex) override
    {
        recordingReports.push_back("finished " + std::to_string(deviceIndex));
    }
    void onCaptureRecordingError(int32_t deviceIndex) override
    {
        recordingReports.push_back("error " + std::to_string(deviceIndex));
    }
    std::vector<std::string> recordingReports;

    std::vector<std::string> exceptions;
    int seekPositions = 0;

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> liveWindowFrames;
    std::vector<std::pair<int32_t, SEkCaptureDeviceCaps>> captureCaps;
    std::vector<std::pair<int32_t, bool>> autoFocus;
};

// A clip of a test timeline.
struct SEkTestClip {
    SEkTestClip() = default;
    SEkTestClip(uint32_t track, std::string path, int64_t in, int64_t out)
        : track(track), path(std::move(path)), in(in), out(out)
    {
    }
    uint32_t track = 0;
    std::string path;
    int64_t in = 0;
    int64_t out = 0;
    int64_t trimIn = 0;
    // -1: as long as the clip; shorter or longer trims change the speed.
    int64_t trimOut = -1;
    int32_t repeatMode = 0;
    // A still image shown from in to out.
    bool image = false;
    // The clip's file information and keyframes come from probing the file,
    // as a project clip's do.
    bool probed = false;
    std::map<std::string, CEkVariant> properties;
};

// A real engine on EGL with its own components, the host frame grabber and
// the report callback; timelines are built straight from descriptions.
class EkVideoSourceRig {
public:
    EkVideoSourceRig()
    {
        EkEnsureGuiApplication();
        EkEnsureQtEventHandler();
        EkRegisterBuiltinEffectsOnce();
        engine.reset(CEkStreamingEngine::create(0));
        if (!engine)
            return;
        engine->setCallback(&reports);
        engine->setHostFrameCallback(&grabber);
    }
    ~EkVideoSourceRig()
    {
        if (!engine)
            return;
        engine->stop(0);
        engine->setHostFrameCallback(nullptr);
        engine.reset();
    }

    // The engine timeline id of a timeline of the clips; 0 when refused.
    uint32_t addTimeline(const std::vector<SEkTestClip>& clips, uint32_t width = 1280,
                         uint32_t height = 720, SEkRational frameRate = {25, 1})
    {
        SEkVideoResolution video;
        video.imageWidth = width;
        video.imageHeight = height;
        CEkEngineTimeline description(video, frameRate, 0, 48000, 2, &m_timelineCallback);
        uint32_t tracks = 0;
        for (const SEkTestClip& clip : clips) {
            while (tracks <= clip.track) {
                m_trackCallbacks.emplace_back();
                description.appendVideoTrack(&m_trackCallbacks.back(), false);
                ++tracks;
            }
            m_clipCallbacks.emplace_back(new CFakeClipCallback);
            m_clipCallbacks.back()->properties = clip.properties;
            if (clip.probed)
                probe(*m_clipCallbacks.back(), CEkString(clip.path.c_str()));
            const int64_t trimOut =
                clip.trimOut < 0 ? clip.trimIn + clip.out - clip.in : clip.trimOut;
            const CEkString path(clip.path.c_str());
            const bool added = clip.image
                                   ? description.addImageClip(clip.track, path, clip.in, clip.out,
                                                              m_clipCallbacks.back().get())
                                   : description.addVideoClip(
                                         clip.track, path, clip.in, clip.out, clip.trimIn, trimOut,
                                         false, m_clipCallbacks.back().get(), clip.repeatMode);
            if (!added)
                return 0;
        }
        const uint32_t id = engine->nextTimelineId();
        return engine->addEngineTimeline(&description, id) ? id : 0;
    }
    SEkVideoResolution resolution(uint32_t width = 1280, uint32_t height = 720) const
    {
        SEkVideoResolution video;
        video.imageWidth = width;
        video.imageHeight = height;
        return video;
    }
    // A seek whose frame comes to the grabber; false when none came.
    bool grabAt(uint32_t timelineId, int64_t time, SEkGrabbedFrame* frame, uint32_t flags = 0x8)
    {
        grabber.clear();
        if (!engine->seekTimeline(timelineId, time, 0, resolution(), 0x1 | flags))
            return false;
        if (!EkWaitUntil([&] { return grabber.count() > 0; }))
            return false;
        *frame = grabber.frames().front();
        return !frame->rgba.empty();
    }

    // The engine's video source; touch it only while the engine is stopped.
    CEkStreamingVideoSource* source() const
    {
        return dynamic_cast<CEkStreamingVideoSource*>(engine->components().videoSource);
    }

    // An exact seek for the grabber, waited for by its time; earlier frames
    // stay recorded.
    bool seekAndWait(uint32_t timelineId, int64_t time, const SEkVideoResolution& size)
    {
        if (!engine->seekTimeline(timelineId, time, 0, size, 0x1 | 0x8))
            return false;
        return EkWaitUntil([&] {
            const std::vector<int64_t> times = grabber.times();
            return !times.empty() && times.back() == time;
        });
    }

    EkFrameGrabber grabber;
    EkEngineReports reports;
    std::unique_ptr<CEkStreamingEngine> engine;

private:
    static void probe(CFakeClipCallback& callback, const CEkString& path)
    {
        callback.fileInfo = [path](SEkAVFileInfo* info) {
            return EkGetAVFileInfo(path, info, false, 0, nullptr);
        };
        callback.keyframeInfo = [path](bool collectKeyframeTimes, IEkAVFileExtraInfo** info) {
            return DetectVideoFileKeyframeInterval(path, collectKeyframeTimes, info);
        };
    }

    CFakeTimelineCallback m_timelineCallback;
    std::deque<CFakeTrackCallback> m_trackCallbacks;
    std::deque<std::unique_ptr<CFakeClipCallback>> m_clipCallbacks;
};
