#pragma once

// Exports a timeline through the engine manager and waits for the engine to
// report the end of the export.
#include "app/shell/KSEngineManager.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "tests/support/EkEventLoopWait.h"

#include <cstdint>
#include <string>

// Whether the timeline, from start to end (microseconds; the whole of it when
// end is negative), was written to the path at the output height, with the
// export's configuration (the timeline's own frame rate without one).
inline bool KSExportTimeline(CKSEngineManager* manager, CKSTimeline* timeline,
                             const std::string& path, int height, int64_t start = 0,
                             int64_t end = -1, const EkVariantMap& configuration = {})
{
    struct Completion : CEkDummyStreamingContextCallback {
        void onCompileCompleted(CEkProjTimeline*, bool, int32_t code, const CEkString&,
                                int32_t) override
        {
            result = code;
            done = true;
        }
        int32_t result = -1;
        bool done = false;
    };
    // The manager refuses a null callback, so the context keeps this one
    // after the export: it must outlive the call, or the engine's next
    // report (a seek's state change) would reach a dead object.
    static Completion completion;
    completion = Completion();
    if (manager->setStreamingContextCallback(&completion) != 0)
        return false;
    const bool started =
        manager->compileTimeline(timeline, start, end < 0 ? timeline->getDuration() : end,
                                 QString::fromStdString(path), height, configuration, 0x800);
    if (started)
        EkProcessEventsUntil([&] { return completion.done; }, 180000);
    return started && completion.done && completion.result == 0;
}
