#pragma once

// A clip played through a streaming context into a visible live window
// widget, with an account of what became of its frames: painted, or reported
// through the playback delay callback. Shared by the live window tests and
// the frame accounting benchmark; runs under an X server with EGL.
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"
#include "tests/engine/streaming/livewindow/EkLiveWindowGpu.h"
#include "tests/support/EkEventLoopWait.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <set>
#include <string>
#include <thread>
#include <vector>

constexpr int64_t kEkAccountFrameMilliseconds = 40;
// Without delay feedback the output stage reports only frames later than
// this, and still shows them.
constexpr int64_t kEkOutputStageReportFloor = 500;

// Makes a 25 fps clip of the size and length with a tone, with ffmpeg.
inline bool EkMakeAccountedClip(const std::string& path, int width, int height, int seconds)
{
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=size=" +
                                std::to_string(width) + "x" + std::to_string(height) +
                                ":rate=25 -f lavfi -i sine=frequency=440:sample_rate=48000 -t " +
                                std::to_string(seconds) +
                                " -pix_fmt yuv420p -c:v libx264 -preset ultrafast -c:a aac '" +
                                path + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

// Records each frame that a paint put on the screen.
class CEkShownFramesWidget : public CEkLiveWindowWidget {
public:
    std::set<int64_t> shown;

protected:
    void paintGL() override
    {
        const bool waiting = hasUnshownVideoFrame();
        CEkLiveWindowWidget::paintGL();
        if (waiting && !hasUnshownVideoFrame())
            shown.insert(videoFrameStreamTime());
    }
};

class CEkPlaybackDelayReports : public CEkDummyStreamingContextCallback {
public:
    void onPlaybackEOF(CEkProjTimeline*) override { ended = true; }
    void onPlaybackDelayed(CEkProjTimeline*, int64_t milliseconds, bool video) override
    {
        if (video)
            videoDelays.push_back(milliseconds);
    }
    bool ended = false;
    std::vector<int64_t> videoDelays;
};

struct SEkFrameAccount {
    bool played = false;
    int64_t frames = 0;
    int64_t shown = 0;
    // Reports of frames that never reached the screen, and their delays.
    int64_t dropped = 0;
    std::vector<int64_t> dropDelays;
    // The output stage's reports of frames it showed very late.
    int64_t lateShown = 0;
};

// Plays the whole clip (25 fps) in a visible widget of the clip's size. The
// GUI thread takes its events every `consumerPause`, or as they come when it
// is zero; after the end it waits until the last frame is painted.
inline SEkFrameAccount EkPlayIntoLiveWindow(const std::string& clip, uint32_t width,
                                            uint32_t height, std::chrono::milliseconds consumerPause)
{
    SEkFrameAccount account;
    EkLiveWindowApplication();
    EkRegisterBuiltinEffectsOnce();
    CEkStreamingContext* context = CEkStreamingContext::init({}, 0x40);
    if (!context)
        return account;
    CEkPlaybackDelayReports reports;
    context->setCallback(&reports);
    CEkProjTimeline* timeline = nullptr;
    CEkProjVideoTrack* track = nullptr;
    CEkShownFramesWidget widget;
    widget.resize(int(width), int(height));
    widget.show();
    const auto deliverEventsFor = [](int milliseconds) {
        EkProcessEventsUntil([] { return false; }, milliseconds);
    };
    if (context->createTimeline(SEkVideoResolution{width, height}, {25, 1},
                                {48000, EK_SAMPLE_FMT_S16, 2}, &timeline, 0) &&
        timeline->appendVideoTrack(&track) == 0 && track->appendClip(CEkString(clip.c_str())) == 0 &&
        context->connectTimelineWithLiveWindow(timeline, &widget)) {
        account.frames = timeline->getDuration() / (kEkAccountFrameMilliseconds * 1000);
        deliverEventsFor(200);
        if (context->playbackTimeline(timeline, 0, -1, CEkStreamingContext::ProxyModeFull, 0, 0)) {
            const auto giveUp = std::chrono::steady_clock::now() +
                                std::chrono::milliseconds(account.frames * 120 + 30000);
            while (!reports.ended && std::chrono::steady_clock::now() < giveUp) {
                if (consumerPause.count() > 0) {
                    QCoreApplication::processEvents();
                    std::this_thread::sleep_for(consumerPause);
                }
                else {
                    // Positions and frames wake it up to the end.
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                }
            }
            // The last frame is overtaken by none: once it is painted, every
            // report of the frames before it has been posted.
            const int64_t last = (account.frames - 1) * kEkAccountFrameMilliseconds * 1000;
            if (reports.ended)
                EkProcessEventsUntil([&] { return widget.shown.count(last) != 0; },
                                     int(std::chrono::duration_cast<std::chrono::milliseconds>(
                                             giveUp - std::chrono::steady_clock::now())
                                             .count()));
            deliverEventsFor(100);
            account.played = reports.ended && widget.shown.count(last);
        }
    }
    if (track)
        track->release();
    account.shown = int64_t(widget.shown.size());
    for (int64_t delay : reports.videoDelays) {
        if (delay > kEkOutputStageReportFloor) {
            ++account.lateShown;
            continue;
        }
        ++account.dropped;
        account.dropDelays.push_back(delay);
    }
    context->setCallback(nullptr);
    context->removeLiveWindow(&widget);
    if (timeline) {
        context->removeTimeline(timeline);
        timeline->release();
    }
    CEkStreamingContext::close();
    return account;
}
