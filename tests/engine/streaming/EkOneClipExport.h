#pragma once

// Exports a timeline of one clip through the streaming context and waits
// for the context to report the end of the export.
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoClip.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"

#include <QCoreApplication>

#include <functional>
#include <string>

// `duration` microseconds of `clip` from `start` on a timeline of width x
// height at 25 frames a second, written to `output` at that height with the
// export's configuration and compile flags, after `prepare` has dressed the
// clip; `finished` runs once the export has ended, while the engine still
// holds the timeline. The context's result (0 on success), or -1 when the
// timeline could not be built, `prepare` failed or the export did not start.
inline int32_t EkExportOneClip(const std::string& clip, int width, int height,
                               const std::string& output,
                               const std::function<bool(CEkProjVideoClip*)>& prepare,
                               const EkVariantMap& configuration = {}, int64_t duration = 1000000,
                               uint32_t compileFlags = 0,
                               const std::function<void()>& finished = {}, int64_t start = 0)
{
    struct SExportEnd : CEkDummyStreamingContextCallback {
        void onCompileCompleted(CEkProjTimeline*, bool, int32_t code, const CEkString&,
                                int32_t) override
        {
            result = code;
            completed = true;
        }
        int32_t result = -1;
        bool completed = false;
    } end;
    CEkStreamingContext* context = CEkStreamingContext::init({}, 0x40);
    if (!context)
        return -1;
    context->setCallback(&end);
    CEkProjTimeline* timeline = nullptr;
    bool started = false;
    if (context->createTimeline(SEkVideoResolution{uint32_t(width), uint32_t(height)}, {25, 1},
                                {48000, EK_SAMPLE_FMT_S16, 2}, &timeline, 0)) {
        CEkProjVideoTrack* track = nullptr;
        CEkProjVideoClip* videoClip = nullptr;
        if (timeline->appendVideoTrack(&track) == 0) {
            if (track->appendClip(CEkString(clip.c_str())) == 0)
                videoClip = static_cast<CEkProjVideoClip*>(track->getClipByIndex(0));
            track->release();
        }
        context->setCustomCompileVideoHeight(height);
        started =
            videoClip && prepare(videoClip) &&
            context->compileTimeline(timeline, start, start + duration, CEkString(output.c_str()),
                                     256, 1, 1.0f, configuration, compileFlags);
        while (started && !end.completed)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (started && finished)
            finished();
        context->removeTimeline(timeline);
        timeline->release();
    }
    context->setCallback(nullptr);
    CEkStreamingContext::close();
    return started ? end.result : -1;
}
