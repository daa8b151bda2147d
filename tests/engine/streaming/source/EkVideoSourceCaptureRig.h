#pragma once

// The engine of the source's rig in its capture state: nothing in the system
// starts capture, so the tests post the source's events and put the engine
// in its capture state themselves.

#include "engine/core/kernel/EkEvent.h"
#include "engine/streaming/engine/EkStreamingComponentEvents.h"
#include "engine/streaming/engine/EkStreamingEngineEvents.h"
#include "tests/engine/streaming/source/EkVideoSourceTestRig.h"

#include <gtest/gtest.h>

// Frames for live window 7; Reports (built with the engine) hears the
// engine's reports.
constexpr uint32_t kEkCaptureLiveWindow = 7;

template <class Reports>
class TEkVideoSourceCaptureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(rig.engine);
        // Setting the callback stops the engine: first.
        rig.engine->setCallback(&reports);
        rig.engine->setState(EkStreamingEngineCapturePreview, 0, false);
        rig.engine->setCurrentIds(0, kEkCaptureLiveWindow);
        CEkObject::postEvent(rig.engine->components().videoProcessor->receiver(),
                             new CEkEvent(EkVideoProcessorStartEventType));
    }

    void post(CEkEvent* event)
    {
        CEkObject::postEvent(rig.engine->components().videoSource->receiver(), event);
    }

    // True once the live window has that many frames.
    bool waitForFrames(size_t count)
    {
        return EkWaitUntil([&] { return reports.liveWindow().size() >= count; });
    }

    void TearDown() override
    {
        if (rig.engine)
            rig.engine->setCallback(&rig.reports);
    }

    EkVideoSourceRig rig;
    Reports reports{rig.engine.get()};
};
